// The edit box's operations by index: text, range, wheel stepping, colours, font, style, place,
// the flags the caller takes and the caller's Return mirror.
// Invariants:
// - The GUI thread reads the block's settings while it handles keys and the wheel, so every
//   setting changes on the GUI thread, between two messages; only flags (atomic exchanges) and
//   the window calls are made from the caller's thread.
// - Texts go to the caller as its own copies, never as pointers into the block.
// Sections: Lookup, Text, Range and wheel, Colours and style, Place, Flags and mirror
#include <cstdio>

#include "core/Points.h"
#include "engine/CWinEngine.h"

namespace Quor {

// [SECTION] Lookup

namespace {

stEngineControl_t* EditAt(CWinEngine* engine, int index) {
  stEngineControl_t* r = engine->FindControl(index);
  return r && r->kind == kKindEditBox ? r : nullptr;
}

// Runs fn(block) on the GUI thread (here when already there); false for a missing box.
template <class Fn>
bool ChangeOnGui(CWinEngine* engine, int index, Fn fn) {
  stEngineControl_t* r = EditAt(engine, index);
  if (!r) return false;
  bool done = false;
  GuiCallable change = [r, &fn, &done] {
    fn(r->Block<stEditBoxData_t>());
    done = true;
  };
  engine->CallOnGuiThread(&change);
  return done;
}

void Repaint(stEditBoxData_t& e) {
  if (e.holdDrawing || !e.hEdit) return;
  e.RefreshRect();
  InvalidateRect(e.hEdit, nullptr, TRUE);
}

}  // namespace

// [SECTION] Text

std::string CWinEngine::EditGetText(int index) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return {};
  stEditBoxData_t& e = r->Block<stEditBoxData_t>();
  std::string out(64, '\0');
  for (;;) {
    int length = e.GetText(out.data(), (int)out.size());
    if (length < (int)out.size()) {
      out.resize((size_t)length);
      return out;
    }
    // The text grew past the buffer (or was typed on meanwhile): read again with room for it.
    out.assign((size_t)length + 1, '\0');
  }
}

bool CWinEngine::EditSetText(int index, const char* text) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r || !text || !*text) return false;
  return SetWindowTextA(r->Block<stEditBoxData_t>().hEdit, text) != 0;
}

bool CWinEngine::EditClearText(int index) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return false;
  r->Block<stEditBoxData_t>().Clear();
  return true;
}

// [SECTION] Range and wheel

bool CWinEngine::EditSetMin(int index, int value) {
  return ChangeOnGui(this, index, [value](stEditBoxData_t& e) {
    e.minInt = value;
    e.minFloat = value;
    e.hasMin = 1;
    e.numbersOnly = 1;
    e.floatsOnly = 0;
  });
}

bool CWinEngine::EditSetMin(int index, double value) {
  return ChangeOnGui(this, index, [value](stEditBoxData_t& e) {
    e.minInt = TruncateToInt(value);
    e.minFloat = value;
    e.hasMin = 1;
    e.numbersOnly = 1;
    e.floatsOnly = 1;
  });
}

bool CWinEngine::EditSetMax(int index, int value) {
  return ChangeOnGui(this, index, [value](stEditBoxData_t& e) {
    e.maxInt = value;
    e.maxFloat = value;
    e.hasMax = 1;
    e.numbersOnly = 1;
    e.floatsOnly = 0;
  });
}

bool CWinEngine::EditSetMax(int index, double value) {
  return ChangeOnGui(this, index, [value](stEditBoxData_t& e) {
    e.maxInt = TruncateToInt(value);
    e.maxFloat = value;
    e.hasMax = 1;
    e.numbersOnly = 1;
    e.floatsOnly = 1;
  });
}

namespace {

// The wheel limits: the given range, narrowed to the box's own range where the box has one (and
// replaced by it where the given range is empty). Stored as the box's range afterwards.
template <class T>
void WheelLimits(bool hasMin, bool hasMax, T boxMin, T boxMax, T& low, T& high, bool& valid) {
  if (!hasMin) boxMin = 0;
  if (!hasMax) boxMax = 0;
  valid = low < high;
  if (hasMin && (!valid || low < boxMin)) low = boxMin;
  if (hasMax && (!valid || boxMax < high)) high = boxMax;
}

}  // namespace

bool CWinEngine::EditSetMouseWheel(int index, int first, int second, int low, int high) {
  return ChangeOnGui(this, index, [=](stEditBoxData_t& e) {
    int lo = low, hi = high;
    bool valid = false;
    WheelLimits<int32_t>(e.hasMin, e.hasMax, e.minInt, e.maxInt, lo, hi, valid);
    e.floatWheel = 0;
    e.intWheel = first != 0 && second != 0;
    e.intStep1 = first;
    e.intStep2 = second;
    e.intWheelMin = lo;
    e.intWheelMax = hi;
    e.minInt = lo;
    e.maxInt = hi;
    e.hasMin |= valid;
    e.hasMax |= valid;
    e.numbersOnly = 1;
    e.floatsOnly = 0;
  });
}

bool CWinEngine::EditSetMouseWheel(int index, double first, double second, double low, double high) {
  return ChangeOnGui(this, index, [=](stEditBoxData_t& e) {
    double lo = low, hi = high;
    bool valid = false;
    WheelLimits<double>(e.hasMin, e.hasMax, e.minFloat, e.maxFloat, lo, hi, valid);
    e.intWheel = 0;
    e.floatWheel = first != 0 && second != 0;
    e.floatStep1 = first;
    e.floatStep2 = second;
    e.floatWheelMin = lo;
    e.floatWheelMax = hi;
    e.minFloat = lo;
    e.maxFloat = hi;
    e.hasMin |= valid;
    e.hasMax |= valid;
    e.numbersOnly = 1;
    e.floatsOnly = 1;
  });
}

// [SECTION] Colours and style

bool CWinEngine::EditSetBgColor(int index, COLORREF colour) {
  return ChangeOnGui(this, index, [colour](stEditBoxData_t& e) {
    e.bgColor = colour;
    e.useDefaultColors = 0;
    e.brushDirty = 1;
    Repaint(e);
  });
}

bool CWinEngine::EditSetFgColor(int index, COLORREF colour) {
  return ChangeOnGui(this, index, [colour](stEditBoxData_t& e) {
    e.textColor = colour;
    e.useDefaultColors = 0;
    Repaint(e);
  });
}

bool CWinEngine::EditUseWinColors(int index, int* bg, int* fg) {
  return ChangeOnGui(this, index, [bg, fg](stEditBoxData_t& e) {
    HDC dc = e.window ? e.window->hDrawDC.load() : nullptr;
    if (dc) {
      e.bgColor = GetBkColor(dc);
      e.textColor = GetTextColor(dc);
    }
    if (bg) *bg = (int)e.bgColor;
    if (fg) *fg = (int)e.textColor;
    e.useDefaultColors = 0;
    e.brushDirty = 1;
    Repaint(e);
  });
}

bool CWinEngine::EditSetFont(int id, HFONT font) {
  if (!font) return false;
  stEngineControl_t* r = FindControlOfKind(id, kKindEditBox);
  if (!r) return false;
  return ChangeOnGui(this, id - 1, [this, r, font](stEditBoxData_t& e) {
    e.hFont = font;
    SendMessageW(e.hEdit, WM_SETFONT, (WPARAM)font, TRUE);
    FitEditBoxHeight(r, nullptr);
  });
}

namespace {

bool ChangeStyle(CWinEngine* engine, int index, DWORD bits, bool on) {
  return ChangeOnGui(engine, index, [bits, on](stEditBoxData_t& e) {
    LONG style = GetWindowLongW(e.hEdit, GWL_STYLE);
    style = on ? (style | (LONG)bits) : (style & ~(LONG)bits);
    SetWindowLongW(e.hEdit, GWL_STYLE, style);
    SetWindowPos(e.hEdit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Repaint(e);
  });
}

}  // namespace

bool CWinEngine::EditSetBorder(int index, bool bBorder) {
  return ChangeStyle(this, index, WS_BORDER, bBorder);
}

bool CWinEngine::EditSetAutoHScroll(int index, bool bScroll) {
  return ChangeStyle(this, index, ES_AUTOHSCROLL, bScroll);
}

bool CWinEngine::EditSetNumbersOnly(int index, bool bOnly) {
  return ChangeOnGui(this, index, [bOnly](stEditBoxData_t& e) { e.numbersOnly = bOnly; });
}

bool CWinEngine::EditSetRedraw(int index, bool bRedraw, bool bNow) {
  return ChangeOnGui(this, index, [bRedraw, bNow](stEditBoxData_t& e) {
    e.holdDrawing = !bRedraw;
    if (bRedraw && bNow) Repaint(e);
  });
}

bool CWinEngine::EditEnable(int index, bool bEnable) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return false;
  stEditBoxData_t& e = r->Block<stEditBoxData_t>();
  ::EnableWindow(e.hEdit, bEnable);
  return ChangeOnGui(this, index, [](stEditBoxData_t& box) { Repaint(box); });
}

// [SECTION] Place

bool CWinEngine::EditSetLocation(int index, int x, int y) {
  return ChangeOnGui(this, index, [x, y](stEditBoxData_t& e) {
    SetWindowPos(e.hEdit, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    e.RefreshRect();
    Repaint(e);
  });
}

bool CWinEngine::EditSetSize(int index, int width, int height) {
  return ChangeOnGui(this, index, [width, height](stEditBoxData_t& e) {
    int h = height;
    if (h == -1) {
      RECT now{};
      GetWindowRect(e.hEdit, &now);
      h = now.bottom - now.top;
    }
    SetWindowPos(e.hEdit, nullptr, 0, 0, width, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    e.RefreshRect();
    Repaint(e);
  });
}

bool CWinEngine::EditShow(int id, bool bShow) {
  stEngineControl_t* r = FindControlOfKind(id, kKindEditBox);
  if (!r) return false;
  ::ShowWindow(r->Block<stEditBoxData_t>().hEdit, bShow ? SW_SHOW : SW_HIDE);
  return true;
}

int64_t CWinEngine::EditGetLocation(int index) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r || !r->Block<stEditBoxData_t>().self) return 0;
  POINT p = r->GetLocation();
  return PackLowHigh(p.x, p.y);
}

int64_t CWinEngine::EditGetSize(int index) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r || !r->Block<stEditBoxData_t>().self) return 0;
  r->RefreshRect(true);
  return PackLowHigh(r->width, r->height);
}

int CWinEngine::EditGetWidth(int index) {
  stEngineControl_t* r = EditAt(this, index);
  return r ? r->width : 0;
}

int CWinEngine::EditGetHeight(int index) {
  stEngineControl_t* r = EditAt(this, index);
  return r ? r->height : 0;
}

int CWinEngine::EditGetUserID(int index) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return 0;
  return r->userIdGiven ? r->userId : -1;
}

// [SECTION] Flags and mirror

bool CWinEngine::EditWheelMoved(int index, bool bPeek) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return false;
  uint8_t& moved = r->Block<stEditBoxData_t>().wheelMoved;
  return (bPeek ? Flag(moved) : TakeFlag(moved)) != 0;
}

int CWinEngine::EditGetWheelSteps(int index) {
  stEngineControl_t* r = EditAt(this, index);
  return r ? Flag(r->Block<stEditBoxData_t>().wheelSteps) : 0;
}

bool CWinEngine::EditReturnPressed(int index, bool bPeek) {
  stEngineControl_t* r = EditAt(this, index);
  if (!r) return false;
  stEditBoxData_t& e = r->Block<stEditBoxData_t>();
  if (bPeek) return Flag(e.returnPressed) != 0;
  CEditLinkGuard pairing;
  if (!TakeFlag(e.returnPressed)) return false;
  SetFlag(e.keyEvent, uint8_t(0));
  // The press this Return gave its button goes with it, unless the button's link names another
  // box (or was already taken from the button's side).
  stEngineControl_t* button =
      std::atomic_ref<stEngineControl_t*>(e.linkedButton).load(std::memory_order_acquire);
  if (button && button->kind == kKindButton) {
    stButtonData_t& b = button->Block<stButtonData_t>();
    int32_t mine = r->index;
    if (std::atomic_ref<int32_t>(b.pressedByEdit).compare_exchange_strong(mine, 0, std::memory_order_acq_rel))
      SetFlag(b.pressed, int32_t(0));
  }
  return true;
}

bool CWinEngine::EditSetReturnMirror(int index, char* buffer, int size) {
  if (buffer && size < kReturnMirrorSize) return false;
  return ChangeOnGui(this, index, [buffer](stEditBoxData_t& e) {
    e.returnMirror = buffer;
    e.textMirror = buffer ? buffer + 1 : nullptr;
    e.textMirrorSize = buffer ? kReturnMirrorSize - 1 : 0;
    if (buffer) buffer[1] = 0;
  });
}

int CWinEngine::EditValidate(int index, bool bShowMessage) {
  stEngineControl_t* r = EditAt(this, index);
  return r ? r->Block<stEditBoxData_t>().Validate(bShowMessage) : -1;
}

}  // namespace Quor
