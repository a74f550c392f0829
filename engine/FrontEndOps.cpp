// The engine operations the control front ends use beyond creation: taking button flags (with
// the link between an edit box's Return and the button it pressed), press repetition, a control's
// place, and the request that makes a parent forget a control's caller variables.
// Invariant: a flag both threads touch is read and cleared in one exchange; the link between an
// edit box and its button is taken the same way, so of two callers only one consumes the pair.
// Sections: Buttons, Places, Caller variables
#include <atomic>

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

std::atomic<int32_t> g_editLinkLock{0};

}  // namespace

CEditLinkGuard::CEditLinkGuard() {
  int32_t expected = 0;
  while (!g_editLinkLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
    expected = 0;
    Sleep(0);
  }
}

CEditLinkGuard::~CEditLinkGuard() { g_editLinkLock.store(0, std::memory_order_release); }

namespace {

stEngineControl_t* LiveButton(stEngineControl_t* record) {
  if (!record || record->kind != kKindButton || !record->IsLive()) return nullptr;
  return record;
}

}  // namespace

// [SECTION] Buttons

bool CWinEngine::TakeButtonPressed(stEngineControl_t* button, bool bPeek) {
  stEngineControl_t* r = LiveButton(button);
  if (!r) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  if (bPeek) return Flag(b.pressed) != 0;
  CEditLinkGuard pairing;
  if (!TakeFlag(b.pressed)) return false;
  // The Return that pressed the button is consumed with the press.
  int32_t linked = TakeFlag(b.pressedByEdit);
  if (linked > 0) {
    stEngineControl_t* edit = FindControl(linked);
    if (edit && edit->kind == kKindEditBox) {
      stEditBoxData_t& e = edit->Block<stEditBoxData_t>();
      SetFlag(e.keyEvent, uint8_t(0));
      SetFlag(e.returnPressed, uint8_t(0));
    }
  }
  return true;
}

bool CWinEngine::TakeButtonReleased(int id, bool bPeek) {
  stEngineControl_t* r = FindControlOfKind(id, kKindButton);
  if (!r) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  if (b.isCheckbox || b.isRadio) return false;
  return (bPeek ? Flag(b.released) : TakeFlag(b.released)) != 0;
}

bool CWinEngine::GetButtonChecked(int id) {
  stEngineControl_t* r = FindControlOfKind(id, kKindButton);
  return r && Flag(r->Block<stButtonData_t>().checked) != 0;
}

bool CWinEngine::SetButtonRepeat(int index, int unused, int interval) {
  (void)unused;
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindButton) return false;
  // The press handling reads both on the GUI thread: they change there, between two messages.
  bool set = false;
  GuiCallable store = [r, interval, &set] {
    stButtonData_t& b = r->Block<stButtonData_t>();
    b.repeatInterval = interval;
    b.autoRepeat = 1;
    set = true;
  };
  CallOnGuiThread(&store);
  return set;
}

// [SECTION] Places

int64_t CWinEngine::GetControlLocation(int index) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->hWnd) return 0;
  POINT p = r->GetLocation();
  return PackLowHigh(p.x, p.y);
}

// [SECTION] Caller variables

bool CWinEngine::DropControlHandle(HWND parent, HWND* handle) {
  if (!parent || !handle) return false;
  SendMessageW(parent, kEngineMessage, kRequestUnlinkVariables, (LPARAM)handle);
  return true;
}

}  // namespace Quor
