// Per-window requests: message 1046 sent (or posted) to a toolkit window, with a sub-code in
// wParam. Each runs on the GUI thread inside the window procedure, under the window's paint lock.
// Invariants:
// - A request either returns (the context's result goes back to the sender, the default
//   procedure is skipped) or goes on to the default procedure, whose answer is 0.
// - Requests that replace the back buffer or refresh the client rectangle hold the draw lock, so
//   the caller's thread never draws into a buffer or with a size that is changing under it.
// Sections: Table, Size request, Drop shadow, Event notification
#include <algorithm>
#include <climits>

#include "engine/CWinEngine.h"
#include "engine/MessageDispatch.h"
#include "engine/ShadowWindow.h"

namespace Quor {

namespace {

constexpr int kReturns = 0;
constexpr int kGoesOn = 1;

int Low32(LPARAM value) { return (int)(int32_t)(uint32_t)(uintptr_t)value; }

void ZOrder(LPARAM target, HWND after) {
  SetWindowPos(reinterpret_cast<HWND>(target), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// [SECTION] Size request

int SizeRequest(stWinMsgContext_t& c) {
  stEngineWindow_t* w = c.window;
  auto* size = reinterpret_cast<stSizeRequest_t*>(c.lParam);
  if (!size) return kGoesOn;
  uint8_t sizingBefore = w->sizingAllowed;
  w->sizingAllowed = 1;
  bool notify = size->height < 0;
  w->heightNegative = notify;
  if (size->height < 0) size->height = -size->height;
  int width = size->width, height = size->height;

  SIZE frame = WindowFrameSize(c.hwnd);
  w->GrowBackBuffer({width, height}, {width - frame.cx, height - frame.cy});
  if (sizingBefore) {
    if (w->maxClientSize.cx < width) w->maxClientSize.cx = width;
    if (w->maxClientSize.cy < height) w->maxClientSize.cy = height;
  } else {
    w->maxClientSize = {width, height};
  }
  if (w->minClientSize.cx > w->maxClientSize.cx) w->minClientSize.cx = w->maxClientSize.cx;
  if (w->minClientSize.cy > w->maxClientSize.cy) w->minClientSize.cy = w->maxClientSize.cy;

  // A minimised or maximised window keeps showing as it is; the size is the one it comes back at,
  // as when its user sized it before minimising it.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if ((IsIconic(c.hwnd) || IsZoomed(c.hwnd)) && GetWindowPlacement(c.hwnd, &placement)) {
    RECT& normal = placement.rcNormalPosition;
    normal.right = (LONG)std::min<long long>((long long)normal.left + width, INT_MAX);
    normal.bottom = (LONG)std::min<long long>((long long)normal.top + height, INT_MAX);
    SetWindowPlacement(c.hwnd, &placement);
  } else {
    SetWindowPos(c.hwnd, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  {
    CDrawLock hold(w, 35);
    w->UpdateTextMetrics(nullptr, false);
  }
  c.result = 1;
  w->sizingAllowed = sizingBefore;

  if (notify) {
    int answer = c.record->CallWindowHandler(25, width, height);
    if (answer == 0) {
      // The window was sized all the same: the sender hears success, only the event is left out.
      w->heightNegative = 0;
      return kReturns;
    }
    // The count before the flag, as the other size notices do: a caller that sees the flag finds
    // the count that goes with it.
    w->resizeDoneCount++;
    w->resizeDone = 1;
    c.engine->RaiseEvent(13, c.hwnd, c.record);
    if (answer == 3) c.record->CallWindowHandlerAgain(25, width, height);
  }
  w->heightNegative = 0;
  return kReturns;
}

// [SECTION] Drop shadow

void MakeDropShadow(stWinMsgContext_t& c, bool bForce) {
  stEngineWindow_t* w = c.window;
  if (w->shadow) return;
  CWndShadow::Initialize(g_moduleInstance);
  auto* shadow = new CWndShadow();
  shadow->Create(c.hwnd, bForce);
  w->shadow = shadow;
}

// [SECTION] Event notification

void EventNotification(stWinMsgContext_t& c) {
  c.record->CallWindowHandler(21);
  CWinEngine* e = c.engine;
  const GuiCallable* callable;
  void (*function)(void* user, void* data);
  void* user;
  {
    std::lock_guard hold(e->eventLock);
    callable = e->eventCallable;
    function = e->eventFunction;
    user = e->eventPassEngine ? static_cast<void*>(e) : e->eventUser;
  }
  if (callable && *callable) {
    (*callable)();
  } else if (function) {
    function(user, nullptr);
  }
}

}  // namespace

// [SECTION] Table

int stWinMsgContext_t::OnEngineMessage() {
  result = 1;
  stEngineWindow_t* w = window;
  switch (wParam) {
    case kRequestSyncAck:
      w->syncAck = 1;
      return kGoesOn;
    case kRequestRaiseEvent:
      engine->RaiseEvent(Low32(lParam), hwnd, record);
      return kGoesOn;
    case kRequestDropShadow:
      MakeDropShadow(*this, lParam != 0);
      return kGoesOn;
    case kRequestBkColor:
      if (HDC dc = w->hDrawDC) SetBkColor(dc, (COLORREF)lParam);
      return kReturns;
    case kRequestTextColor:
      if (HDC dc = w->hDrawDC) ::SetTextColor(dc, (COLORREF)lParam);
      return kReturns;
    case kRequestSetFocus:
      SetFocus(reinterpret_cast<HWND>(lParam));
      return kGoesOn;
    case kRequestCompatibleDC:
      result = (LRESULT)RetryCompatibleDC(reinterpret_cast<HDC>(lParam));
      return kReturns;
    case kRequestCompatibleBitmap: {
      auto* request = reinterpret_cast<const stBitmapRequest_t*>(lParam);
      result = request ? (LRESULT)CreateCompatibleBitmap(request->dc, request->width, request->height) : 0;
      return kReturns;
    }
    case kRequestForeground:
      SetForegroundWindow(reinterpret_cast<HWND>(lParam));
      return kGoesOn;
    case kRequestCapture:
      if (GetForegroundWindow() != hwnd) SetForegroundWindow(hwnd);
      SetCapture(reinterpret_cast<HWND>(lParam));
      result = GetCapture() == hwnd ? 1 : 0;
      return kReturns;
    case kRequestReleaseCapture:
      ReleaseCapture();
      return kGoesOn;
    case kRequestWidgetMessage: {
      stWidgetMessage_t message;
      if (auto* given = reinterpret_cast<const stWidgetMessage_t*>(lParam)) {
        message = *given;
        // A posted block is the message's own copy; a sent one stays the sender's.
        if (given->posted) delete given;
      }
      if (message.otherWindow) engine->RaiseEvent(17, hwnd, record);
      record->CallWindowHandler(17, message.value, 0, 0, message.sender);
      return kGoesOn;
    }
    case kRequestEventNotification:
      EventNotification(*this);
      return kGoesOn;
    case kRequestPosition:
      if (auto* at = reinterpret_cast<const stPositionRequest_t*>(lParam))
        SetWindowPos(hwnd, nullptr, at->x, at->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
      return kGoesOn;
    case kRequestSize:
      return SizeRequest(*this);
    case kRequestUpdate:
      w->dirty = 1;
      w->Update(0, true, false);
      return kReturns;
    case kRequestZTop:
      ZOrder(lParam, HWND_TOP);
      return kGoesOn;
    case kRequestCanvasSize:
      if (auto* size = reinterpret_cast<const stSizeRequest_t*>(lParam))
        w->GrowBackBuffer({size->width, size->height});
      {
        CDrawLock hold(w, 35);
        w->UpdateTextMetrics(nullptr, false);
      }
      w->Cls(-1, -1);
      return kReturns;
    case kRequestFitCanvas:
      w->FitBackBufferToClient();
      return kReturns;
    case kRequestBkMode:
      if (w->hWindowDC) SetBkMode(w->hWindowDC, Low32(lParam));
      if (w->hBackDC) SetBkMode(w->hBackDC, Low32(lParam));
      return kGoesOn;
    case kRequestZTopMost:
      ZOrder(lParam, HWND_TOPMOST);
      return kGoesOn;
    case kRequestInvalidate:
      InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, TRUE);
      return kGoesOn;
    case kRequestUnlinkVariables:
      w->UnlinkControlVariables(reinterpret_cast<HWND*>(lParam));
      return kGoesOn;
    case kRequestUpdateTick:
      // The timer never waits for a caller that is drawing: the next tick tries again.
      if (w->TryLockDraw(19)) {
        w->Blit(false);
        w->UnlockDraw();
      }
      return kGoesOn;
    case kRequestSelectBitmap: {
      HBITMAP bitmap = reinterpret_cast<HBITMAP>(lParam);
      HDC dc = w->hDrawDC;
      HGDIOBJ previous = dc ? SelectObject(dc, bitmap ? bitmap : w->hBackBitmap) : nullptr;
      if (previous && previous != HGDI_ERROR) {
        w->ownBitmapSelected = bitmap ? 0 : 1;
        result = 1;
      } else {
        result = 0;
      }
      return kReturns;
    }
    case kRequestDwmFlush:
      DwmFlush();
      return kReturns;
    case kRequestZNoTopMost:
      ZOrder(lParam, HWND_NOTOPMOST);
      return kGoesOn;
    case kRequestMaximize:
      ShowWindow(reinterpret_cast<HWND>(lParam), SW_MAXIMIZE);
      engine->CountVisibleWindows(false);
      return kGoesOn;
    case kRequestMinimize:
      ShowWindow(reinterpret_cast<HWND>(lParam), SW_MINIMIZE);
      engine->CountVisibleWindows(false);
      return kGoesOn;
    case kRequestZBottom:
      ZOrder(lParam, HWND_BOTTOM);
      return kGoesOn;
    case kRequestBroadcast:
      record->CallWindowHandler(26, Low32(lParam));
      return kGoesOn;
    case kRequestMoveWindow:
      if (auto* move = reinterpret_cast<const stMoveRequest_t*>(lParam))
        SetWindowPos(move->hwnd, nullptr, move->x, move->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return kGoesOn;
    default:
      return kGoesOn;
  }
}

}  // namespace Quor
