// The engine side of the handler interfaces: the handler lock, detaching a destroyed handler, and
// the guarded, ordered calls of a window's handlers.
// Invariants:
// - A call is made only for a live record with a handler in the link; otherwise the caller goes on
//   as if the answer were 1 (event operations) or 0 (raw hook).
// - A window's secondary handler is called before its primary one, except in the second call after
//   an answer of 3 (the primary's after flag is set), which goes to the primary alone.
// Sections: Handler lock, Detaching, Window handler calls
#include "engine/Handlers.h"

#include "core/SpinLock.h"
#include "engine/CWinEngine.h"

namespace Quor {

// [SECTION] Handler lock

namespace {
CSpinLock g_handlerLock;
stHandlerCallLink_t* g_callsInFlight = nullptr;  // guarded by g_handlerLock
}  // namespace

void LockHandlers() { g_handlerLock.Lock(); }
void UnlockHandlers() { g_handlerLock.Unlock(); }

void BeginHandlerCall(stHandlerCallLink_t* call, CHandlerState* handler) {
  call->counted = handler;
  call->prev = nullptr;
  call->next = g_callsInFlight;
  if (g_callsInFlight) g_callsInFlight->prev = call;
  g_callsInFlight = call;
  handler->busy.fetch_add(1, std::memory_order_acq_rel);
}

void EndHandlerCall(stHandlerCallLink_t* call) {
  LockHandlers();
  if (call->prev)
    call->prev->next = call->next;
  else
    g_callsInFlight = call->next;
  if (call->next) call->next->prev = call->prev;
  if (call->counted) call->counted->busy.fetch_sub(1, std::memory_order_acq_rel);
  UnlockHandlers();
}

// [SECTION] Detaching

namespace {

// A window whose primary handler goes loses its secondary one with it; a secondary handler that
// goes is unlinked alone, so no message reaches a freed object. Under the handler lock.
void UnlinkWindowHandler(stWindowBlock_t& block, const CWindowHandler* handler) {
  if (block.primaryHandler == handler) {
    block.primaryHandler = nullptr;
    block.secondaryHandler = nullptr;
  } else if (block.secondaryHandler == handler) {
    block.secondaryHandler = nullptr;
  }
}

void ClearControlLinks(CWinEngine* engine, int kind, const void* handler) {
  if (!engine) return;
  for (stEngineControl_t* r = engine->controlList.load(std::memory_order_acquire); r;
       r = r->next.load(std::memory_order_acquire)) {
    if (!r->active || r->kind != kind) continue;
    void*& link = r->Block<void*>();
    if (link == handler) link = nullptr;
  }
}

}  // namespace

void CWinEngine::DetachButtonHandler(CWinEngine* engine, const CButtonHandler* handler) {
  ClearControlLinks(engine, kKindButton, handler);
}
void CWinEngine::DetachComboBoxHandler(CWinEngine* engine, const CComboBoxHandler* handler) {
  ClearControlLinks(engine, kKindComboBox, handler);
}
void CWinEngine::DetachEditBoxHandler(CWinEngine* engine, const CEditBoxHandler* handler) {
  ClearControlLinks(engine, kKindEditBox, handler);
}
void CWinEngine::DetachListBoxHandler(CWinEngine* engine, const CListBoxHandler* handler) {
  ClearControlLinks(engine, kKindListBox, handler);
}
void CWinEngine::DetachSliderHandler(CWinEngine* engine, const CSliderHandler* handler) {
  ClearControlLinks(engine, kKindSlider, handler);
}

void CWinEngine::DetachWindowHandler(CWinEngine* engine, const CWindowHandler* handler) {
  if (!engine) return;
  for (stEngineControl_t* r = engine->controlList.load(std::memory_order_acquire); r;
       r = r->next.load(std::memory_order_acquire)) {
    if (!r->active || r->kind != kKindWindow) continue;
    UnlinkWindowHandler(r->WindowBlock(), handler);
  }
}

void CHandlerState::Detach(int kind, const void* self) {
  CWinEngine* engine = engineLink;
  if (!engine) return;
  // A handler linked by one record alone is unlinked there; looked up before the handler lock is
  // taken, as every lookup is. A record that is no longer listed, or no longer active (torn down,
  // or its window closed), is one no call reaches: there is nothing to unlink and no reason to go
  // over the other records.
  const bool alone = !linkedElsewhere && linkedIndex >= 0;
  stEngineControl_t* own = alone ? engine->ListedControl(linkedIndex) : nullptr;
  LockHandlers();
  if (alone) {
    if (own && own->active && kind == 0 && own->kind == kKindWindow) {
      UnlinkWindowHandler(own->WindowBlock(), static_cast<const CWindowHandler*>(self));
    } else if (own && own->active && own->kind == kind) {
      void*& link = own->Block<void*>();
      if (link == self) link = nullptr;
    }
    kind = -1;  // done
  }
  switch (kind) {
    case -1:
      break;
    case 0:
      CWinEngine::DetachWindowHandler(engine, static_cast<const CWindowHandler*>(self));
      break;
    case kKindButton:
      CWinEngine::DetachButtonHandler(engine, static_cast<const CButtonHandler*>(self));
      break;
    case kKindComboBox:
      CWinEngine::DetachComboBoxHandler(engine, static_cast<const CComboBoxHandler*>(self));
      break;
    case kKindEditBox:
      CWinEngine::DetachEditBoxHandler(engine, static_cast<const CEditBoxHandler*>(self));
      break;
    case kKindListBox:
      CWinEngine::DetachListBoxHandler(engine, static_cast<const CListBoxHandler*>(self));
      break;
    case kKindSlider:
      CWinEngine::DetachSliderHandler(engine, static_cast<const CSliderHandler*>(self));
      break;
    default:
      ClearControlLinks(engine, kind, self);
      break;
  }
  UnlockHandlers();
  engineLink = nullptr;
  // No new call can start now. Calls in flight on the GUI thread finish before the object goes;
  // on the GUI thread itself they are this destructor's own callers.
  if (engine->OnGuiThread()) return;
  if (kind == 0) {
    while (busy.load(std::memory_order_acquire) > 0) Sleep(0);
    return;
  }
  const ULONGLONG start = GetTickCount64();
  while (busy.load(std::memory_order_acquire) > 0) {
    if (GetTickCount64() - start > kHandlerWaitMs) break;
    Sleep(0);
  }
  // The calls still running are left to finish on their own: their ends must not count down a
  // freed object.
  LockHandlers();
  for (stHandlerCallLink_t* call = g_callsInFlight; call; call = call->next)
    if (call->counted == this) call->counted = nullptr;
  UnlockHandlers();
}

// [SECTION] Window handler calls

namespace {

int CallOperation(CWindowHandler* h, int code, int64_t a, int64_t b, int64_t c, void* d) {
  int x = (int)a, y = (int)b;
  switch (code) {
    case 3:
      return h->OnKey(x, y);
    case 4:
      return h->OnClose();
    case 5:
      return h->OnMouseMove(x, y);
    case 6:
      return h->OnNCMouseMove(x, y);
    case 9:
      return h->OnMouseButtonUp(x, y);
    case 10:
      return h->OnMouseButtonDown(x, y);
    case 11:
      return h->OnNCMouseButtonDown(x, y);
    case 12:
      return h->OnMouseRButtonUp(x, y);
    case 13:
      return h->OnMouseRButtonDown(x, y);
    case 14:
      return h->OnKeyDown(x, y);
    case 15:
      return h->OnCaptureLost();
    case 16:
      return h->OnMouseWheel(x, y, (int)c);
    case 17:
      return h->OnWidgetMessage(d, x);
    case 18:
      return h->OnMenuItem(x);
    case 19:
      return h->OnSysCommand(x);
    case 20:
      return h->OnSysMenuItem(x);
    case 21:
      return h->OnEvent();
    case 22:
      return h->OnMoving(x, y);
    case 24:
      return h->OnSizing(x, y);
    case 25:
      return h->OnSize(x, y);
    case 26:
      return h->OnBroadcast(x);
    default:
      return 1;
  }
}

// Whether a link holds a handler, read under the lock its writers hold: a window closed on the
// script's thread clears its links while its last messages are handled here.
bool Linked(CWindowHandler* const* link) {
  LockHandlers();
  const bool linked = *link != nullptr;
  UnlockHandlers();
  return linked;
}

int CallOne(CWindowHandler* const* link, int code, int64_t a, int64_t b, int64_t c, void* d, bool* called) {
  CHandlerCall<CWindowHandler> call(link);
  if (!call.handler()) return 1;
  *called = true;
  return CallOperation(call.handler(), code, a, b, c, d);
}

}  // namespace

int stEngineControl_t::CallWindowHandler(int code, int64_t a, int64_t b, int64_t c, void* d) {
  if (!IsLive()) return 1;
  stWindowBlock_t& block = WindowBlock();
  bool secondFirst = false;
  if (kind == kKindWindow && Linked(&block.secondaryHandler)) {
    CHandlerCall<CWindowHandler> primary(&block.primaryHandler);
    secondFirst = !primary.handler() || !primary.handler()->afterFlag;
  }
  int answer = 1;
  bool called = false;
  if (secondFirst) {
    bool secondCalled = false;
    int second = CallOne(&block.secondaryHandler, code, a, b, c, d, &secondCalled);
    if (second == 2) return 2;
    if (secondCalled) answer = second;
  }
  int first = CallOne(&block.primaryHandler, code, a, b, c, d, &called);
  if (called) answer = first;
  return answer;
}

void stEngineControl_t::CallWindowHandlerAgain(int code, int64_t a, int64_t b, int64_t c, void* d) {
  if (!IsLive()) return;
  stWindowBlock_t& block = WindowBlock();
  {
    CHandlerCall<CWindowHandler> primary(&block.primaryHandler);
    // Without a primary handler there is nobody to call a second time.
    if (!primary.handler()) return;
    primary.handler()->SetAfterFlag(true);
  }
  bool called = false;
  CallOne(&block.primaryHandler, code, a, b, c, d, &called);
}

int stEngineControl_t::OfferRawMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!IsLive()) return 0;
  CHandlerCall<CWindowHandler> call(&WindowBlock().primaryHandler);
  if (!call.handler()) return 0;
  return call.handler()->OnMessage(msg, wParam, lParam, result);
}

namespace {

void RefreshInfo(stEngineControl_t* r, CWindowHandler* const* link) {
  if (!r->IsLiveWindow()) return;
  CHandlerCall<CWindowHandler> call(link);
  if (!call.handler()) return;
  call.handler()->SetMessageInfo(r->userIdGiven ? r->userId : -1, r->name.GetText(), r->attachedFrontEnd,
                                 false);
}

}  // namespace

void stEngineControl_t::RefreshHandlerInfo() { RefreshInfo(this, &WindowBlock().primaryHandler); }
void stEngineControl_t::RefreshSecondaryHandlerInfo() { RefreshInfo(this, &WindowBlock().secondaryHandler); }

}  // namespace Quor
