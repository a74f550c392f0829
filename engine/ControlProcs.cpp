// The procedures of the engine's control superclasses: every message of a toolkit control passes
// the common frame (find the record, stamp the handler, offer the raw hook, the kind's own
// processing, teardown at WM_DESTROY) and then goes to the system control's own procedure.
// Invariants:
// - A message of a window whose record is gone, inactive or dying goes to the base procedure
//   unprocessed; WM_DESTROY of a dying record still tears it down.
// - Flags read by the caller's thread are set whole through std::atomic_ref (engine/ControlBlocks.h).
// - The break accelerator's command, sent to the focused control, goes to the parent window's
//   command path, where the application's Control+C switch decides.
// Button press timeline (flags the caller reads):
//   WM_LBUTTONDOWN  -> pressed, pressedPeek set; checked inverted; event 6 for the parent
//   WM_LBUTTONUP    -> released set; event 6
//   caller          -> reads and clears pressed / released
// Sections: Common frame, Buttons, Edit boxes, Sliders, Class procedures
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/ControlProcs.h"
#include "engine/GuiThread.h"

namespace Quor {

namespace {

constexpr int kHandled = 0;  // the kind's processing answered: return c.result
constexpr int kGoesOn = 1;   // on to the base procedure

// [SECTION] Common frame

template <class H>
void Stamp(stEngineControl_t* r) {
  if (!r->IsLive()) return;
  CHandlerCall<H> call(&r->Block<H*>());
  if (call.handler())
    call.handler()->SetContext(r->userIdGiven ? r->userId : -1, r->name.GetText(), r->attachedFrontEnd);
}

template <class H>
int OfferRaw(stEngineControl_t* r, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!r->IsLive()) return 0;
  CHandlerCall<H> call(&r->Block<H*>());
  if (!call.handler()) return 0;
  return call.handler()->OnMessage(msg, wParam, lParam, result);
}

void RaiseForParent(stWinMsgContext_t& c, int code) {
  HWND parent = c.record->hParent;
  c.engine->RaiseEvent(code, parent, c.parentRecord);
}

// WM_DESTROY of a control: the record is torn down, then the front end hears of it once.
void TearDown(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  // A tip of a control that goes must not stay on the screen.
  if (r->tipShown && r->hoverCallback && r->hoverHost)
    r->hoverCallback(r->hoverHost, false, r->hoverText.GetText());
  r->tipShown = 0;
  void* user = r->callbackUser;
  ControlCallback callback = r->callback.exchange(nullptr, std::memory_order_acq_rel);
  if (r->kind == kKindButton) r->Block<stButtonData_t>().focusFunc = nullptr;
  if (r->engine) r->engine->DestroyControlRecord(r);
  r->callbackUser = nullptr;
  if (callback) callback(user);
}

// [SECTION] Hover tips
// A button or slider with a hover text shows it through its hover callback once the mouse has
// rested on it for a second; the tip goes when the mouse moves on or the control is pressed. While
// the tip shows, the control holds the capture, so the move that ends it arrives wherever it is.

constexpr DWORD kHoverTipMs = 1000;

bool HoverTipEnabled(const stEngineControl_t* r) {
  return r->hoverTextSet && r->hoverCallback && r->hoverHost && r->hoverText.GetTextOrNull();
}

// Ends a shown tip unless the mouse is still where it appeared (point -1: in any case). True
// unless it stayed.
bool EndHoverTip(stWinMsgContext_t& c, stEngineControl_t* r, LPARAM point) {
  if (point != -1 && r->tipShown && point == r->tipPoint) return false;
  if (r->tipShown) {
    r->hoverCallback(r->hoverHost, false, r->hoverText.GetText());
    r->tipShown = 0;
    if (GetCapture() == c.hwnd) ReleaseCapture();
  }
  return true;
}

// Starts the wait for the mouse to rest; false when a tip shows and the mouse has not moved.
bool ArmHoverTip(stWinMsgContext_t& c, stEngineControl_t* r, LPARAM point) {
  if (!EndHoverTip(c, r, point)) return false;
  TRACKMOUSEEVENT track{sizeof(track), TME_HOVER, c.hwnd, kHoverTipMs};
  TrackMouseEvent(&track);
  return true;
}

void BeginHoverTip(stWinMsgContext_t& c, stEngineControl_t* r, LPARAM point) {
  r->tipPoint = point;
  r->hoverCallback(r->hoverHost, true, r->hoverText.GetText());
  r->tipShown = 1;
  SetCapture(c.hwnd);
}

// [SECTION] Buttons

void StopTracking(stWinMsgContext_t& c, stButtonData_t& b) {
  if (!b.tracking) return;
  TRACKMOUSEEVENT track{sizeof(track), TME_CANCEL | TME_HOVER | TME_LEAVE, c.hwnd, 0};
  TrackMouseEvent(&track);
  b.tracking = 0;
}

void StartTracking(stWinMsgContext_t& c, stButtonData_t& b, DWORD flags, DWORD hoverTime) {
  TRACKMOUSEEVENT track{sizeof(track), flags, c.hwnd, hoverTime};
  b.tracking = TrackMouseEvent(&track) ? 1 : 0;
}

// A drawn button's background: the backdrop window's pixels for a transparent button that has
// one, the pixels under a radio button (taken again when it moved since), else its face colour.
void EraseButton(stWinMsgContext_t& c, stButtonData_t& b) {
  HDC dc = (HDC)c.wParam;
  RECT area{};
  GetClientRect(c.hwnd, &area);
  stEngineWindow_t* backdropWindow =
      b.transparent && b.bgWindowId ? c.engine->FindWindowById(b.bgWindowId) : nullptr;
  if (backdropWindow) {
    stBitmap24_t backdrop = CaptureBackBuffer(c.engine, backdropWindow, 0, 0, area.right, area.bottom);
    DrawBitmap24(dc, backdrop, 0, 0, area.right, area.bottom);
    bool drawn = backdrop.pixels != nullptr;
    backdrop.Free();
    if (drawn) return;
  } else if (b.isRadio && b.hasBackground && b.background.pixels) {
    RECT now = RectInParent(c.hwnd);
    if (!EqualRect(&now, &b.backgroundRect) && c.record->window)
      CaptureButtonBackground(c.engine, c.record->window, b, c.hwnd);
    if (b.background.pixels) {
      DrawBitmap24(dc, b.background, 0, 0, area.right, area.bottom);
      return;
    }
  }
  HBRUSH brush = CreateSolidBrush(b.bgColor);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// Validates the edit boxes of the button's validation group, in every window holding a group of
// that name; false at the first invalid one (its message was shown).
bool ValidateGroup(CWinEngine* engine, const char* name) {
  int cursor = 0;
  while (stGroupNode_t* g = engine->FindGroupByName(name, &cursor)) {
    for (int i = 0; i < g->memberCount; i++) {
      stEngineControl_t* member = engine->FindControl(g->members[i].index);
      if (!member || member->kind != kKindEditBox) continue;
      if (member->Block<stEditBoxData_t>().Validate(true) != 0) return false;
    }
  }
  return true;
}

}  // namespace

// The press of a button (mouse, Space, Return of a linked edit box): 0 when a validation failed
// and the press is cancelled, 1 when the base procedure goes on.
static int ButtonPressed(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  stButtonData_t& b = r->Block<stButtonData_t>();
  if (b.validateGroup && b.validateGroupSet && !ValidateGroup(c.engine, b.validateGroup)) {
    c.result = 0;
    return 0;
  }
  int answer = CallButtonHandler(r, [](CButtonHandler* h) { return h->OnButtonPress(); });
  // A handler that ignores the press lets the base procedure have it unprocessed.
  if (answer == 0) return 1;
  bool pushButton = !b.isCheckbox && !b.isRadio;
  if (pushButton && b.autoRepeat && !b.tracking)
    StartTracking(c, b, TME_HOVER | TME_LEAVE, (DWORD)b.repeatInterval);
  b.lastMessage = (int)c.msg;
  b.lastWParam = (int64_t)c.wParam;
  b.lastLParam = (int64_t)c.lParam;
  EndHoverTip(c, r, -1);
  b.tipArmed = 0;
  if (b.isRadio && Flag(b.checked)) {
    if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnButtonPress(); });
    return 1;
  }
  int32_t now = !Flag(b.checked);
  SetFlag(b.checked, now);
  if (answer != 2) {
    // A press given by an edit box's Return is recorded only while that Return is still pending:
    // a caller that took the Return already took this press with it.
    bool recorded = true;
    {
      CEditLinkGuard pairing;
      if ((c.wParam & kPressFromEditBox) && Flag(b.pressedByEdit) <= 0)
        recorded = false;
      else
        SetFlag(b.pressed, int32_t(1));
    }
    if (recorded) SetFlag(b.pressedPeek, int32_t(1));
    if (b.linkPressed || b.linkChecked) {
      if (b.linkPressed && recorded) std::atomic_ref<bool>(*b.linkPressed).store(true);
      if (b.linkChecked) std::atomic_ref<bool>(*b.linkChecked).store(now != 0);
      if (b.linkFunc) b.linkFunc(b.linkArg1, b.linkArg2);
    }
  }
  if (b.isRadio && r->window) r->window->UncheckRadioGroup(r);
  if (b.isCheckbox || b.isRadio) {
    SendMessageW(c.hwnd, BM_SETCHECK, now ? BST_CHECKED : BST_UNCHECKED, 0);
    b.Redraw();
  }
  if (b.closeOnPress) SendMessageW(b.closeOnPress, WM_CLOSE, 0, 0);
  if (answer != 2) RaiseForParent(c, 6);
  if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnButtonPress(); });
  return 1;
}

namespace {

int ButtonMessage(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  stButtonData_t& b = r->Block<stButtonData_t>();
  UINT msg = c.msg;
  for (;;) {
    switch (msg) {
      case WM_PAINT:
        // A button is painted whole, background first: its face and backdrop are drawn as one.
        InvalidateRect(c.hwnd, nullptr, TRUE);
        return kGoesOn;
      case WM_ERASEBKGND: {
        c.result = 1;
        if (b.ownerDrawn && !b.drawnByStyle) EraseButton(c, b);
        return kHandled;
      }
      case WM_CAPTURECHANGED:
        // The tip holds the capture while it shows; whoever takes it ends the tip.
        EndHoverTip(c, r, -1);
        return kGoesOn;
      case WM_SETCURSOR:
        if (!Flag(b.hot)) {
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, c.hwnd, 0};
          if (TrackMouseEvent(&track)) SetFlag(b.hot, int32_t(1));
          InvalidateRect(c.hwnd, nullptr, TRUE);
        }
        return kGoesOn;
      case WM_CHAR: {
        int ch = (int)(c.wParam & 0xFF);
        int answer = CallButtonHandler(r, [ch](CButtonHandler* h) { return h->OnKey(ch); });
        if (answer == 0) return kGoesOn;
        if (c.wParam == ' ' || c.wParam == '\r') {
          msg = WM_LBUTTONDOWN;
          continue;
        }
        if (answer == 3) CallButtonHandlerAgain(r, [ch](CButtonHandler* h) { return h->OnKey(ch); });
        return kGoesOn;
      }
      case WM_MOUSEMOVE: {
        int answer = CallButtonHandler(r, [](CButtonHandler* h) { return h->OnMouseMove(0, 0); });
        if (answer == 0) return kGoesOn;
        if (c.wParam & MK_LBUTTON)
          b.tipArmed = 0;
        else if (HoverTipEnabled(r))
          b.tipArmed = ArmHoverTip(c, r, c.lParam) ? 1 : 0;
        if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnMouseMove(0, 0); });
        return kGoesOn;
      }
      case WM_LBUTTONDOWN:
        if (ButtonPressed(c) == 0) return kHandled;
        return kGoesOn;
      case WM_LBUTTONUP: {
        bool wasTracking = b.tracking;
        StopTracking(c, b);
        int answer = CallButtonHandler(r, [](CButtonHandler* h) { return h->OnButtonUp(); });
        if (answer == 0) return kGoesOn;
        if (answer != 2) {
          SetFlag(b.released, int32_t(1));
          RaiseForParent(c, 6);
        }
        if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnButtonUp(); });
        if (wasTracking) InvalidateRect(c.hwnd, nullptr, FALSE);
        return kGoesOn;
      }
      case WM_LBUTTONDBLCLK: {
        if (!b.acceptDoubleClick) {
          msg = WM_LBUTTONDOWN;
          continue;
        }
        int answer = CallButtonHandler(r, [](CButtonHandler* h) { return h->OnDoubleClick(); });
        if (answer != 0) {
          EndHoverTip(c, r, -1);
          b.tipArmed = 0;
        }
        if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnDoubleClick(); });
        return kGoesOn;
      }
      case WM_MOUSEHOVER:
        if (b.tracking && (GetKeyState(VK_LBUTTON) < 0) && !b.isCheckbox && !b.isRadio) {
          StartTracking(c, b, TME_HOVER | TME_LEAVE, 25);
          int answer = CallButtonHandler(r, [](CButtonHandler* h) { return h->OnButtonPress(); });
          if (answer == 1 || answer == 3) {
            SetFlag(b.pressed, int32_t(1));
            RaiseForParent(c, 6);
          }
          if (answer == 3) CallButtonHandlerAgain(r, [](CButtonHandler* h) { return h->OnButtonPress(); });
        } else if (!b.tracking && b.tipArmed && HoverTipEnabled(r)) {
          BeginHoverTip(c, r, c.lParam);
        }
        return kGoesOn;
      case WM_MOUSELEAVE:
        StopTracking(c, b);
        SetFlag(b.hot, int32_t(0));
        InvalidateRect(c.hwnd, nullptr, TRUE);
        return kGoesOn;
      case kEngineMessage:
        c.result = 0;
        if (c.wParam == kRequestSetFocus) SetFocus(c.hwnd);
        if (c.wParam == kRequestButtonMove && c.lParam) {
          auto* move = reinterpret_cast<const stButtonMove_t*>(c.lParam);
          c.result = b.MoveTo(move->x, move->y, move->keepPlacement != 0);
        }
        if (c.wParam == kRequestButtonFont && c.lParam)
          c.engine->SetButtonFont(r, reinterpret_cast<const char*>(c.lParam));
        return kHandled;
      default:
        return kGoesOn;
    }
  }
}

// [SECTION] Edit boxes

bool IsEditBox(HWND hwnd) {
  wchar_t cls[32] = {};
  return GetClassNameW(hwnd, cls, 31) > 0 && std::wcscmp(cls, L"ce_KirEditBox") == 0;
}

void MoveFocusByTab(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  bool backwards = GetKeyState(VK_SHIFT) < 0;
  HWND first = nullptr;
  for (HWND next = GetNextDlgGroupItem(parent, hwnd, backwards); next && next != first;
       next = GetNextDlgGroupItem(parent, next, backwards)) {
    if (!first) first = next;
    if (next == hwnd) break;
    if (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP) {
      SetFocus(next);
      // A box reached by Tab has its whole text selected, so typing replaces it.
      if (IsEditBox(next)) SendMessageW(next, EM_SETSEL, 0, -1);
      return;
    }
  }
}

// The box's text is accepted: the caller's mirrors get it.
// The text goes first and the Return byte last, so a caller that sees the byte finds the text.
void MirrorText(stEditBoxData_t& e) {
  if (e.textMirror && e.textMirrorSize > 0) e.GetText(e.textMirror, e.textMirrorSize);
  if (e.returnMirror) std::atomic_ref<char>(*e.returnMirror).store(1, std::memory_order_release);
}

int EditChar(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  stEditBoxData_t& e = r->Block<stEditBoxData_t>();
  c.result = 0;
  if (e.readOnly) return kHandled;
  int ch = (int)(c.wParam & 0xFF);
  int answer = CallEditHandler(r, [ch](CEditBoxHandler* h) { return h->OnKey(ch); });
  if (answer == 0) return kGoesOn;
  WPARAM key = c.wParam;
  if (key == '\t') {
    MoveFocusByTab(c.hwnd);
    return kHandled;
  }
  if (key == 27) {
    e.Clear();
    return kHandled;
  }
  if (e.numbersOnly) {
    // Digits and the signs of a number; Return, Backspace and DEL (Control+Backspace) for editing.
    bool passes =
        (key >= '0' && key <= '9') || key == '-' || key == '.' || key == '\r' || key == '\b' || key == 127;
    if (!passes) return kHandled;
  }
  bool isReturn = key == '\r' && (!e.multiline || e.wantReturn);
  if (isReturn) {
    if (e.Validate(true) != 0) return kHandled;
    MirrorText(e);
    if (e.buttonName && !e.linkedButton) {
      // Only a button may be pressed by name: another kind's block is no button block.
      if (stEngineControl_t* button = c.engine->FindControlByName(e.buttonName, kKindButton)) {
        c.engine->NoteLink(c.record, button);
        e.hLinkedButton = button->hWnd;
        // The caller's thread reads the link when it takes the Return.
        std::atomic_ref<stEngineControl_t*>(e.linkedButton).store(button, std::memory_order_release);
      }
    }
  }
  bool pressesButton = isReturn && e.linkedButton && e.hLinkedButton && e.linkedButton->IsLive();
  if (answer != 2) {
    // The Return and the link to the press it is about to give are recorded as one, so that a
    // caller taking the Return meanwhile takes the coming press with it.
    CEditLinkGuard pairing;
    if (pressesButton) SetFlag(e.linkedButton->Block<stButtonData_t>().pressedByEdit, (int32_t)r->index);
    SetFlag(e.keyEvent, uint8_t(1));
    if (isReturn) SetFlag(e.returnPressed, uint8_t(1));
    e.lastChar = (uint8_t)ch;
    e.lastCharCode = (uint16_t)key;
  }
  if (answer != 2) RaiseForParent(c, 18);
  if (isReturn) {
    if (pressesButton) SendMessageW(e.hLinkedButton, WM_LBUTTONDOWN, kPressFromEditBox, 0);
    return kHandled;
  }
  if (answer == 3) CallEditHandlerAgain(r, [ch](CEditBoxHandler* h) { return h->OnKey(ch); });
  return kGoesOn;
}

void EditWheel(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  stEditBoxData_t& e = r->Block<stEditBoxData_t>();
  int delta = (int16_t)HIWORD(c.wParam);
  int steps = delta / -120;
  int answer = CallEditHandler(r, [steps](CEditBoxHandler* h) { return h->OnMouseWheel(steps); });
  if (answer == 0 || answer == 2) return;
  e.wheelSteps = steps;
  if (!e.floatWheel && !e.intWheel) {
    SetFlag(e.wheelMoved, uint8_t(1));
  } else if (steps != 0) {
    char text[49] = {};
    e.GetText(text, sizeof(text));
    bool rejected = false;
    char out[64];
    if (e.floatWheel) {
      double v = std::atof(text);
      v = steps < 0 ? v - steps * e.floatStep1 : v + steps * e.floatStep2;
      if (e.floatWheelMax > e.floatWheelMin && (v < e.floatWheelMin || v > e.floatWheelMax)) {
        v = v < e.floatWheelMin ? e.floatWheelMin : e.floatWheelMax;
        rejected = true;
      }
      std::snprintf(out, sizeof(out), "%g", v);
    } else {
      long long n = std::atoll(text);
      n = steps < 0 ? n - (long long)steps * e.intStep1 : n + (long long)steps * e.intStep2;
      if (e.hasMin && n < e.intWheelMin) n = e.intWheelMin, rejected = true;
      if (e.hasMax && n > e.intWheelMax) n = e.intWheelMax, rejected = true;
      std::snprintf(out, sizeof(out), "%lld", n);
    }
    SetWindowTextA(c.hwnd, out);
    if (rejected) {
      SetFlag(e.wheelMoved, uint8_t(1));
    } else {
      SetFlag(e.returnPressed, uint8_t(1));
      MirrorText(e);
    }
  }
  // Raised in the box's window, as a key is: a step stands for a Return, and the window's handler
  // (a panel that follows its boxes) must hear of it as it hears of a Return.
  RaiseForParent(c, 18);
  if (answer == 3) CallEditHandlerAgain(r, [steps](CEditBoxHandler* h) { return h->OnMouseWheel(steps); });
}

int EditMessage(stWinMsgContext_t& c) {
  switch (c.msg) {
    case WM_CHAR:
      return EditChar(c);
    case WM_MOUSEWHEEL:
      EditWheel(c);
      return kGoesOn;
    case WM_KEYDOWN:
      // The key itself, with Control down now: a Control flag kept between messages would go
      // stale when Control is let go elsewhere.
      if (c.wParam == 'C' && GetKeyState(VK_CONTROL) < 0) c.engine->ForwardBreakKey(c.record->hParent);
      return kGoesOn;
    case EM_SETSEL:
      SetFocus(c.hwnd);
      return kGoesOn;
    default:
      return kGoesOn;
  }
}

// [SECTION] Sliders

int WrapInto(int value, int low, int high) {
  int period = high - low + 1;
  int offset = (value - low) % period;
  if (offset < 0) offset += period;
  return low + offset;
}

int TrackbarMessage(stWinMsgContext_t& c) {
  stEngineControl_t* r = c.record;
  stSliderData_t& s = r->Block<stSliderData_t>();
  switch (c.msg) {
    case WM_SETFOCUS:
      c.result = 0;
      SendMessageW(c.hwnd, WM_UPDATEUISTATE, MAKEWPARAM(s.noFocusBox ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS),
                   0);
      return kHandled;
    case WM_PAINT:
      // Painted whole: the title and value text lie over the captured background rows.
      InvalidateRect(c.hwnd, nullptr, TRUE);
      return kGoesOn;
    case WM_ERASEBKGND:
      c.result = 1;
      return kHandled;
    case WM_LBUTTONDBLCLK: {
      SetFlag(s.doubleClicked, uint8_t(1));
      SendMessageW(c.hwnd, TBM_GETTHUMBRECT, 0, (LPARAM)&s.thumbRect);
      POINT p{GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)};
      if (PtInRect(&s.thumbRect, p)) {
        SetFlag(s.thumbDoubleClicked, uint8_t(1));
        RaiseForParent(c, 22);
      } else {
        SendMessageW(c.hwnd, WM_LBUTTONDOWN, c.wParam, c.lParam);
      }
      c.result = 0;
      return kHandled;
    }
    case WM_MOUSEMOVE:
      if (HoverTipEnabled(r)) ArmHoverTip(c, r, c.lParam);
      return kGoesOn;
    case WM_MOUSEHOVER:
      if (HoverTipEnabled(r)) BeginHoverTip(c, r, c.lParam);
      return kGoesOn;
    case WM_MOUSEWHEEL: {
      if (HoverTipEnabled(r)) ArmHoverTip(c, r, c.lParam);
      int delta = (int16_t)HIWORD(c.wParam);
      int low = s.minInt, high = s.maxInt;
      if (LOWORD(c.wParam) & MK_CONTROL) {
        int steps = delta / -120;
        int pos = (int)SendMessageW(c.hwnd, TBM_GETPOS, 0, 0) + steps;
        if (s.wrap && low < high) pos = WrapInto(pos, low, high);
        pos = pos < low ? low : pos > high ? high : pos;
        if (pos != Flag(s.position)) {
          SetFlag(s.position, (int32_t)pos);
          s.ValueFromPosition(pos);
          SetFlag(s.moved, kSliderMovedAll);
          SendMessageW(c.hwnd, TBM_SETPOS, TRUE, pos);
          LRESULT length = SendMessageW(c.hwnd, TBM_GETTHUMBLENGTH, 0, 0);
          SendMessageW(c.hwnd, TBM_SETTHUMBLENGTH, (WPARAM)length, 0);
          InvalidateRect(c.hwnd, nullptr, FALSE);
          RaiseForParent(c, 11);
        }
        c.result = 0;
        return kHandled;
      }
      if (s.wrap && low < high && delta / 120 != 0) {
        // The trackbar's own step (one line per notch, toward the minimum for a notch away) would
        // stop at the end; a step past an end is made here, wrapped, instead of as well.
        int now = (int)SendMessageW(c.hwnd, TBM_GETPOS, 0, 0);
        int stepped = now - delta / 120;
        if (stepped < low || stepped > high) {
          int pos = WrapInto(stepped, low, high);
          SendMessageW(c.hwnd, TBM_SETPOS, TRUE, pos);
          SetFlag(s.position, (int32_t)pos);
          s.ValueFromPosition(pos);
          SetFlag(s.moved, kSliderMovedAll);
          InvalidateRect(c.hwnd, nullptr, FALSE);
          RaiseForParent(c, 11);
          c.result = 0;
          return kHandled;
        }
      }
      return kGoesOn;
    }
    default:
      return kGoesOn;
  }
}

// [SECTION] Class procedures

// The common frame of every kind's dispatcher: H is its handler type, Process its own processing.
template <class H, int (*Process)(stWinMsgContext_t&), void (stEngineControl_t::*StampHandler)()>
LRESULT DispatchControlMessage(int slot, stWinMsgContext_t& c, stEngineControl_t* r, HWND hwnd, UINT msg,
                               WPARAM wParam, LPARAM lParam) {
  WNDPROC base = SuperclassBaseProc(slot);
  c.hwnd = hwnd;
  c.wParam = wParam;
  c.lParam = lParam;
  c.msg = msg;
  c.record = r;
  c.block = r->kindBlock;
  c.window = r->window;
  c.engine = r->engine;
  c.parentRecord = r->window ? r->window->controlRecord : nullptr;
  if (!c.engine) return CallWindowProcW(base, hwnd, msg, wParam, lParam);

  (r->*StampHandler)();
  LRESULT hooked = 0;
  int raw = OfferRaw<H>(r, msg, wParam, lParam, &hooked);
  if (raw == 2) return CallWindowProcW(base, hwnd, msg, wParam, lParam);
  if (raw == 1) return hooked;
  if (msg == WM_DESTROY) {
    TearDown(c);
    return CallWindowProcW(base, hwnd, msg, wParam, lParam);
  }
  if (Process(c) == kHandled) return c.result;
  if (raw == 3 && msg != WM_NCDESTROY) OfferRaw<H>(r, msg, wParam, lParam, &hooked);
  return CallWindowProcW(base, hwnd, msg, wParam, lParam);
}

int NoProcessing(stWinMsgContext_t&) { return kGoesOn; }

// The kinds' dispatchers.
LRESULT DispatchButtonMessage(stWinMsgContext_t& c, stEngineControl_t* r, HWND h, UINT m, WPARAM w,
                              LPARAM l) {
  return DispatchControlMessage<CButtonHandler, ButtonMessage, &stEngineControl_t::StampButtonHandler>(
      kSuperButton, c, r, h, m, w, l);
}
LRESULT DispatchEditMessage(stWinMsgContext_t& c, stEngineControl_t* r, HWND h, UINT m, WPARAM w, LPARAM l) {
  return DispatchControlMessage<CEditBoxHandler, EditMessage, &stEngineControl_t::StampEditHandler>(
      kSuperEdit, c, r, h, m, w, l);
}
LRESULT DispatchTrackbarMessage(stWinMsgContext_t& c, stEngineControl_t* r, HWND h, UINT m, WPARAM w,
                                LPARAM l) {
  return DispatchControlMessage<CSliderHandler, TrackbarMessage, &stEngineControl_t::StampSliderHandler>(
      kSuperTrackbar, c, r, h, m, w, l);
}
LRESULT DispatchListBoxMessage(stWinMsgContext_t& c, stEngineControl_t* r, HWND h, UINT m, WPARAM w,
                               LPARAM l) {
  return DispatchControlMessage<CListBoxHandler, NoProcessing, &stEngineControl_t::StampListBoxHandler>(
      kSuperListBox, c, r, h, m, w, l);
}
LRESULT DispatchComboBoxMessage(stWinMsgContext_t& c, stEngineControl_t* r, HWND h, UINT m, WPARAM w,
                                LPARAM l) {
  return DispatchControlMessage<CComboBoxHandler, NoProcessing, &stEngineControl_t::StampComboBoxHandler>(
      kSuperComboBox, c, r, h, m, w, l);
}

using ControlDispatcher = LRESULT (*)(stWinMsgContext_t&, stEngineControl_t*, HWND, UINT, WPARAM, LPARAM);

// The superclass procedure for one kind: messages of a window without a bound record go to the
// base procedure, the others to the kind's dispatcher with a fresh context.
template <ControlDispatcher Dispatch>
LRESULT ControlFrame(int slot, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC base = SuperclassBaseProc(slot);
  auto* r = reinterpret_cast<stEngineControl_t*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  bool bound = r && (r->active || r->destroying) && (!r->destroying || msg == WM_DESTROY) &&
               r->hWnd == hwnd && (r->kind != kKindButton || r->window);
  if (!bound)
    return base ? CallWindowProcW(base, hwnd, msg, wParam, lParam)
                : DefWindowProcW(hwnd, msg, wParam, lParam);

  // The break accelerator reaches the focused control; the parent decides what it means.
  if (msg == WM_COMMAND && LOWORD(wParam) == kCtrlCCommand && HIWORD(wParam) == 1 && r->hParent)
    return SendMessageW(r->hParent, WM_COMMAND, wParam, 0);

  stWinMsgContext_t c;
  return Dispatch(c, r, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ButtonClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ControlFrame<DispatchButtonMessage>(kSuperButton, h, m, w, l);
}
LRESULT CALLBACK EditClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ControlFrame<DispatchEditMessage>(kSuperEdit, h, m, w, l);
}
LRESULT CALLBACK TrackbarClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ControlFrame<DispatchTrackbarMessage>(kSuperTrackbar, h, m, w, l);
}
LRESULT CALLBACK ListBoxClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ControlFrame<DispatchListBoxMessage>(kSuperListBox, h, m, w, l);
}
LRESULT CALLBACK ComboBoxClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ControlFrame<DispatchComboBoxMessage>(kSuperComboBox, h, m, w, l);
}

}  // namespace

void stEngineControl_t::StampButtonHandler() { Stamp<CButtonHandler>(this); }
void stEngineControl_t::StampEditHandler() { Stamp<CEditBoxHandler>(this); }
void stEngineControl_t::StampSliderHandler() { Stamp<CSliderHandler>(this); }
void stEngineControl_t::StampListBoxHandler() { Stamp<CListBoxHandler>(this); }
void stEngineControl_t::StampComboBoxHandler() { Stamp<CComboBoxHandler>(this); }

WNDPROC ControlClassProc(int slot) {
  switch (slot) {
    case kSuperButton:
      return ButtonClassProc;
    case kSuperEdit:
      return EditClassProc;
    case kSuperTrackbar:
      return TrackbarClassProc;
    case kSuperListBox:
      return ListBoxClassProc;
    case kSuperComboBox:
      return ComboBoxClassProc;
    default:
      return nullptr;
  }
}

stEngineControl_t* CWinEngine::FindControlByName(const char* name, int kind) {
  if (!name || !*name) return nullptr;
  for (stEngineControl_t* r = controlList.load(); r; r = r->next)
    if (r->IsLive() && r->kind == kind && r->name.GetText() && strcasecmp(r->name.GetText(), name) == 0)
      return r;
  return nullptr;
}

void CWinEngine::ForwardBreakKey(HWND parent) {
  // The application's Control+C switch decides, as it does for the accelerator.
  if (!g_ctrlCTerminate.load(std::memory_order_acquire) || breakOverride) return;
  if (parent) SendMessageW(parent, WM_SYSCOMMAND, 32, 0);
}

// [SECTION] Button block

HBRUSH stButtonData_t::GetBrush(HDC dc) {
  if (!dc || (hBrush && !colorsChanged)) return hBrush;
  HBRUSH made = CreateSolidBrush(bgColor);
  SelectObject(dc, made);
  if (hBrush) DeleteObject(hBrush);
  hBrush = made;
  colorsChanged = 0;
  return made;
}

void stButtonData_t::Redraw() {
  if (redrawHeld || !self) return;
  self->RefreshRect(true);
  InvalidateRect(self->hWnd, nullptr, TRUE);
}

}  // namespace Quor
