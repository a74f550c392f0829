// Control teardown and attachment: destroy callbacks and handlers attached by the front ends, the
// front end letting go of its control, and what the engine frees when a control's window goes.
// Invariants:
// - The caller's thread walks the list without a lock and a call may hold a record it took. A torn
//   down record leaves the list (so lookups cost what is open, not what was ever made), is
//   inactive, unbound from its window (user data 0) and keeps its readable fields until it is
//   reclaimed (engine/Reclaim.cpp), when nothing can hold it any more.
// - The destroy callback is taken with an exchange by whichever side ends the relation first
//   (teardown on the GUI thread, release on the caller's), so it runs at most once.
// - A window closed or let go is never shown again: its front ends inside are detached at once, on
//   the GUI thread, through the same callbacks, and the window is destroyed just after.
// Sections: Attachment, Release, Per-kind resources, Teardown
#include <algorithm>
#include <cstdlib>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"

namespace Quor {

// [SECTION] Attachment

bool CWinEngine::SetControlCallback(stEngineControl_t* record, void* argument, ControlCallback callback) {
  if (!record) return false;
  record->callbackUser = argument;
  record->callback.store(callback, std::memory_order_release);
  return true;
}

namespace {

template <class H>
bool Attach(CWinEngine* engine, int index, int kind, H* handler, void* served) {
  stEngineControl_t* record = engine->FindControl(index);
  if (!record || record->kind != kind) return false;
  H** link = &record->Block<H*>();
  if (handler) {
    handler->engineLink = engine;
    handler->served = served;
  }
  StoreNotedHandlerLink(link, handler, index);
  if (handler) handler->Init(served);
  return true;
}

}  // namespace

bool CWinEngine::SetButtonHandler(int index, CButtonHandler* handler, void* served) {
  return Attach(this, index, kKindButton, handler, served);
}
bool CWinEngine::SetEditHandler(int index, CEditBoxHandler* handler, void* served) {
  return Attach(this, index, kKindEditBox, handler, served);
}
bool CWinEngine::SetSliderHandler(int index, CSliderHandler* handler, void* served) {
  return Attach(this, index, kKindSlider, handler, served);
}
bool CWinEngine::SetListBoxHandler(int index, CListBoxHandler* handler, void* served) {
  return Attach(this, index, kKindListBox, handler, served);
}
bool CWinEngine::SetComboBoxHandler(int index, CComboBoxHandler* handler, void* served) {
  return Attach(this, index, kKindComboBox, handler, served);
}

bool CWinEngine::SetSecondaryHandler(int index, CWindowHandler* handler, void* served) {
  stEngineControl_t* record = FindControl(index);
  if (!record || record->kind != kKindWindow) return false;
  if (handler) {
    handler->engineLink = this;
    handler->served = served;
  }
  StoreNotedHandlerLink(&record->WindowBlock().secondaryHandler, handler, record->index);
  if (handler) handler->Init(served);
  return true;
}

// [SECTION] Release

bool CWinEngine::RemoveHooks(std::vector<stEventHook_t>& list, void* key) {
  // A hook marked to be skipped guards itself and the hooks after it: the removal ends there, and
  // the hook learns where it stands.
  for (;;) {
    auto it = std::find_if(list.begin(), list.end(),
                           [key](const stEventHook_t& hook) { return hook.ownerKey == key; });
    if (it == list.end()) break;
    if (it->skip) {
      it->index = (int)(it - list.begin());
      break;
    }
    list.erase(it);
  }
  return false;
}

bool CWinEngine::RemoveHooks(void* key) {
  RemoveHooks(hooks, key);
  hookCount = (int)hooks.size();
  return false;
}

bool CWinEngine::ReleaseControl(int index, void* owner) {
  stEngineControl_t* record = FindControl(index);
  if (!record) return false;
  if (owner && owner != record->callbackUser) return false;
  if (record->hWnd) ::ShowWindow(record->hWnd, SW_HIDE);
  record->destroying = 1;
  // Only the hooks this record owns go with it. The hook list belongs to the GUI thread (events
  // walk it, retiring windows change it), so the change is made there.
  bool removed = false;
  GuiCallable remove = [this, record, &removed] {
    RemoveHooks(record);
    removed = true;
  };
  CallOnGuiThread(&remove);
  if (!removed && OnGuiThread()) RemoveHooks(record);
  if (record->kind == kKindWindow && record->window) RemoveAutoUpdate(record->window);
  record->active = 0;
  record->callback.exchange(nullptr, std::memory_order_acq_rel);
  record->callbackUser = nullptr;
  // Nobody can reach a window whose front end let go: it would hold its pixels to the end.
  if (record->kind == kKindWindow) DestroyClosedWindow(record);
  return true;
}

bool CWinEngine::CloseControl(stEngineControl_t* record) {
  if (!record) return false;
  // Before the window itself is marked: a front end letting go tells its parent window to drop
  // the mirror pointers, which only a live window hears.
  if (record->kind == kKindWindow && record->IsLive()) DetachWindowControls(record);
  windowRegistry.MarkClosed(record->index);
  if (record->kind == kKindWindow && record->window) RemoveAutoUpdate(record->window);
  record->destroying = 1;
  if (record->kind == kKindWindow) {
    // The front end stays closed and is never called back: its owner may delete it before the
    // window's destruction below reaches it.
    record->callback.exchange(nullptr, std::memory_order_acq_rel);
    DestroyClosedWindow(record);
  }
  return true;
}

void CWinEngine::DestroyClosedWindow(stEngineControl_t* record) {
  HWND hwnd = record ? record->hWnd : nullptr;
  if (!hwnd) return;
  // Posted, so that a handler closing its own window finishes drawing first. Handles are never
  // reused, so a window destroyed meanwhile (with its parent) is simply no window any more.
  PostToGuiThread(new GuiCallable([hwnd] {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }));
}

// The front ends inside a closing window are told here, at once, rather than at the window's
// destruction just after: the script must find them unbound as soon as the close returns.
void CWinEngine::DetachWindowControls(stEngineControl_t* window) {
  HWND top = window ? window->hWnd : nullptr;
  if (!top) return;
  GuiCallable detach = [this, top] {
    auto inside = [top](const stEngineControl_t* r) {
      return r->IsLive() && r->hWnd && IsChild(top, r->hWnd);
    };
    // The records of the windows inside this one, found through its own tree rather than in a walk
    // of every record (the hidden windows' among them), oldest first as the list has them.
    auto recordsInside = [this, top] {
      std::vector<HWND> handles;
      EnumChildWindows(
          top,
          [](HWND hwnd, LPARAM out) {
            reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&handles));
      std::vector<stEngineControl_t*> records;
      {
        std::lock_guard<std::mutex> hold(lookupLock);
        for (HWND hwnd : handles) {
          auto found = recordsByHwnd.find(hwnd);
          if (found != recordsByHwnd.end())
            records.insert(records.end(), found->second.begin(), found->second.end());
        }
      }
      std::sort(records.begin(), records.end(),
                [](const stEngineControl_t* a, const stEngineControl_t* b) { return a->index < b->index; });
      records.erase(std::unique(records.begin(), records.end()), records.end());
      return records;
    };
    // Controls first, while the windows they sit in are live and still answer the front ends.
    for (stEngineControl_t* r : recordsInside()) {
      if (r->kind == kKindWindow || !inside(r)) continue;
      // Read before the take, as at WM_DESTROY: a release racing this one clears it after its take.
      void* user = r->callbackUser;
      ControlCallback callback = r->callback.exchange(nullptr, std::memory_order_acq_rel);
      if (callback) callback(user);
      // A control without a front end, or one whose front end kept it, is released all the same.
      if (r->IsLive()) ReleaseControl(r->index, nullptr);
    }
    for (stEngineControl_t* r : recordsInside()) {
      if (r->kind != kKindWindow || !inside(r)) continue;
      void* user = r->callbackUser;
      ControlCallback callback = r->callback.exchange(nullptr, std::memory_order_acq_rel);
      CloseControl(r);
      ::ShowWindow(r->hWnd, SW_HIDE);
      // The caller-side window unbinds, as when its window is destroyed.
      if (callback) callback(user);
    }
  };
  CallOnGuiThread(&detach);
}

// [SECTION] Per-kind resources

namespace {

void FreeText(char*& text) {
  std::free(text);
  text = nullptr;
}

void DeleteBrush(HBRUSH& brush) {
  if (brush) DeleteObject(brush);
  brush = nullptr;
}

}  // namespace

// Frees what a control block owns; the block stays readable with its texts empty. Used by the
// teardown and for a create template whose control was never made.
void FreeKindBlock(stEngineControl_t& record) {
  switch (record.kind) {
    case kKindButton: {
      stButtonData_t& b = record.Block<stButtonData_t>();
      b.caption.Free();
      b.captionNarrow.Free();
      b.background.Free();
      b.hasBackground = 0;
      FreeText(b.groupName);
      FreeText(b.radioGroupName);
      FreeText(b.validateGroup);
      b.styleName.Free();
      b.styleRegName.Free();
      FreeButtonImages(b);
      DeleteBrush(b.hBrush);
      if (b.hTheme) CloseThemeData(b.hTheme);
      b.hTheme = nullptr;
      break;
    }
    case kKindEditBox: {
      stEditBoxData_t& e = record.Block<stEditBoxData_t>();
      e.Cleanup();
      DeleteBrush(e.hBrush);
      break;
    }
    case kKindSlider: {
      stSliderData_t& s = record.Block<stSliderData_t>();
      s.background.Free();
      s.packedBackground.Forget();
      s.title.Free();
      FreeText(s.valuePrefix);
      FreeText(s.valueSuffix);
      DeleteBrush(s.hBrush);
      break;
    }
    case kKindListBox:
      DeleteBrush(record.Block<stListBoxData_t>().hBrush);
      break;
    case kKindComboBox: {
      stComboBoxData_t& c = record.Block<stComboBoxData_t>();
      c.cueBanner.Free();
      DeleteBrush(c.hBrush);
      break;
    }
    default:
      break;
  }
}

// [SECTION] Teardown

bool CWinEngine::DestroyControlRecord(stEngineControl_t* record) {
  // Only a listed record is torn down: the head, or one with a previous record (an unlinked record
  // has none).
  if (!record || (record != controlList.load() && !record->prev)) return false;
  if (!record->active && !record->destroying) return false;
  HWND hwnd = record->hWnd;
  if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  windowRegistry.MarkClosed(record->index);
  if (hwnd && record->kind != kKindWindow) ::ShowWindow(hwnd, SW_HIDE);
  if (record->kind == kKindComboBox && hwnd)
    std::erase_if(comboLists,
                  [hwnd](const stComboList_t& pair) { return pair.combo == hwnd || pair.list == hwnd; });
  if (record->kind == kKindListBox || record->kind == kKindComboBox) {
    // The brush may still be selected in a DC of the box: a stock brush takes its place first.
    if (hwnd) {
      HDC dc = GetDC(hwnd);
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      ReleaseDC(hwnd, dc);
    }
  }
  FreeKindBlock(*record);
  RemoveHooks(record);
  record->userId = -1;
  record->userIdGiven = 0;
  record->active = 0;
  record->destroying = 0;
  // The handle stays in the record: the caller's thread reads it without a lock, and an inactive
  // record is found by no lookup.
  UnlinkControlRecord(record);
  return true;
}

}  // namespace Quor
