// What child controls report to their parent window: list and combo selections, slider scrolls,
// slider custom drawing, owner-drawn buttons, colour requests; and the window's system commands.
// Invariants:
// - The notifying control is found in the engine's list by its handle, never through its user
//   data; a handle that names no live toolkit control lets the message go on.
// - Recorded fields are set whole (std::atomic_ref) for the caller's thread to read and clear.
// Sections: Commands, Slider scroll, Custom drawing and owner drawing, Colour requests, System
// commands
#include <algorithm>

#include "engine/CWinEngine.h"
#include "engine/ControlProcs.h"

namespace Quor {

namespace {

constexpr int kReturns = 0;
constexpr int kGoesOn = 1;

}  // namespace

// [SECTION] Commands

int stWinMsgContext_t::OnControlCommand(stEngineControl_t* control) {
  int code = (int)HIWORD(wParam);
  HWND hwndControl = control->hWnd;
  if (control->kind == kKindComboBox && code == CBN_SELCHANGE) {
    int index = (int)SendMessageW(hwndControl, CB_GETCURSEL, 0, 0);
    int answer = CallComboBoxHandler(control, [index](CComboBoxHandler* h) { return h->OnSelect(index); });
    if (answer == 1 || answer == 3) {
      stComboBoxData_t& b = control->Block<stComboBoxData_t>();
      SetFlag(b.selection, (int32_t)index);
      SetFlag(b.selectionAgain, (int32_t)index);
      SetFlag(b.selectionChanged, uint8_t(1));
      engine->RaiseEvent(9, hwnd, record);
    }
    if (answer == 3 && control->IsLive()) {
      CHandlerCall<CComboBoxHandler> call(&control->Block<CComboBoxHandler*>());
      if (call.handler()) call.handler()->OnSelect(index);
    }
  } else if (control->kind == kKindListBox && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    stListBoxData_t& b = control->Block<stListBoxData_t>();
    int index = (int)SendMessageW(hwndControl, LB_GETCURSEL, 0, 0);
    if (code == LBN_SELCHANGE) {
      CallListBoxHandler(control, [index](CListBoxHandler* h) { return h->OnSelect(index); });
      SetFlag(b.selection, (int32_t)index);
    } else {
      int answer =
          CallListBoxHandler(control, [index](CListBoxHandler* h) { return h->OnDoubleClick(index); });
      if (answer == 1 || answer == 3) {
        SetFlag(b.doubleClicked, (int32_t)index);
        SetFlag(b.selection, (int32_t)index);
        SetFlag(b.doubleClickFlag, int32_t(1));
        engine->RaiseEvent(8, hwnd, record);
      }
      if (answer == 3 && control->IsLive()) {
        CHandlerCall<CListBoxHandler> call(&control->Block<CListBoxHandler*>());
        if (call.handler()) call.handler()->OnDoubleClick(index);
      }
    }
  }
  return kGoesOn;
}

// [SECTION] Slider scroll

int stWinMsgContext_t::OnHScroll() {
  stEngineControl_t* control = engine->ControlFromHwnd(window, reinterpret_cast<HWND>(lParam), false);
  if (!control || control->kind != kKindSlider) return kGoesOn;
  stSliderData_t& s = control->Block<stSliderData_t>();
  result = 0;
  HWND bar = control->hWnd;
  int old = Flag(s.position);
  int read = (int)SendMessageW(bar, TBM_GETPOS, 0, 0);
  int now = read;
  int low = (int)SendMessageW(bar, TBM_GETRANGEMIN, 0, 0),
      high = (int)SendMessageW(bar, TBM_GETRANGEMAX, 0, 0);
  if (GetAsyncKeyState(VK_CONTROL) != 0) {
    // With Control the thumb moves one position per notice, toward where it was dragged; the
    // step stays inside the range, so nothing records a position the trackbar cannot have.
    now = old < read ? old + 1 : old - 1;
    now = std::clamp(now, std::min(low, high), std::max(low, high));
    SendMessageW(bar, TBM_SETPOS, TRUE, now);
  }
  bool recorded = false;
  int endAnswer = 1, moveAnswer = 1;
  if (LOWORD(wParam) == SB_ENDSCROLL) {
    endAnswer =
        CallSliderHandler(control, [now, old](CSliderHandler* h) { return h->OnSliderEnd(now, old); });
    if (endAnswer != 0) {
      s.UpdateLinks(now);
      recorded = true;
    }
  }
  if (read != old) {
    moveAnswer =
        CallSliderHandler(control, [now, old](CSliderHandler* h) { return h->OnSliderMove(now, old); });
    if (moveAnswer != 0) {
      s.UpdateLinks(now);
      recorded = true;
    }
  }
  SetFlag(s.position, (int32_t)now);
  s.ValueFromPosition(now);
  // The moved flag after the position and value: a caller that sees it reads the new position.
  if (read != old && moveAnswer != 0) SetFlag(s.moved, kSliderMovedAll);
  if (recorded) {
    InvalidateRect(bar, nullptr, FALSE);
    engine->RaiseEvent(11, hwnd, record);
  }
  if (endAnswer == 3)
    CallSliderHandlerAgain(control, [now, old](CSliderHandler* h) { return h->OnSliderEnd(now, old); });
  if (moveAnswer == 3)
    CallSliderHandlerAgain(control, [now, old](CSliderHandler* h) { return h->OnSliderMove(now, old); });
  return kReturns;
}

// [SECTION] Custom drawing and owner drawing

int stWinMsgContext_t::OnNotify() {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return kGoesOn;
  stEngineControl_t* control = engine->ControlFromHwnd(window, header->hwndFrom, false);
  if (!control || control->kind != kKindSlider || header->code != (UINT)NM_CUSTOMDRAW) return kGoesOn;
  stWinMsgContext_t slider;
  slider.hwnd = control->hWnd;
  slider.wParam = wParam;
  slider.lParam = lParam;
  slider.msg = msg;
  slider.record = control;
  slider.block = control->kindBlock;
  slider.window = control->window;
  slider.engine = engine;
  slider.parentRecord = record;
  slider.reflected = 1;
  result = DispatchTrackbarNotify(slider, header);
  return kReturns;
}

int stWinMsgContext_t::OnDrawItem() {
  return engine->DrawButtonItem(window, msg, wParam, reinterpret_cast<DRAWITEMSTRUCT*>(lParam), &result);
}

// [SECTION] Colour requests

int stWinMsgContext_t::OnCtlColor() {
  HDC dc = reinterpret_cast<HDC>(wParam);
  HWND from = reinterpret_cast<HWND>(lParam);
  stEngineControl_t* control = engine->ControlFromHwnd(window, from, false);
  if (!control && msg == WM_CTLCOLORLISTBOX) {
    const CWinEngine::stComboList_t* pair = engine->FindComboByListHwnd(from);
    if (pair && pair->list == from) control = engine->ControlFromHwnd(window, pair->combo, false);
  }
  if (!control) return kGoesOn;
  HBRUSH brush = nullptr;
  auto colours = [dc](COLORREF background, COLORREF text) {
    SetBkColor(dc, background);
    SetTextColor(dc, text);
  };
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (control->kind == kKindComboBox) {
        stComboBoxData_t& b = control->Block<stComboBoxData_t>();
        brush = b.GetBrush(dc);
        colours(b.bgColor, b.textColor);
      } else if (control->kind == kKindEditBox && msg == WM_CTLCOLOREDIT) {
        stEditBoxData_t& e = control->Block<stEditBoxData_t>();
        colours(e.bgColor, e.textColor);
        if (!e.useDefaultColors) brush = e.GetBrush(dc);
      } else if (control->kind == kKindListBox && msg == WM_CTLCOLORLISTBOX) {
        stListBoxData_t& b = control->Block<stListBoxData_t>();
        brush = b.GetBrush(dc);
        colours(b.bgColor, b.textColor);
      }
      break;
    case WM_CTLCOLORBTN:
      if (control->kind == kKindButton && !control->Block<stButtonData_t>().drawnByStyle)
        brush = control->Block<stButtonData_t>().GetBrush(dc);
      break;
    case WM_CTLCOLORSTATIC:
      if (control->kind == kKindSlider) {
        stSliderData_t& s = control->Block<stSliderData_t>();
        if (s.brushStale || !s.hBrush) {
          HBRUSH made = CreateSolidBrush(s.bgColor);
          SelectObject(dc, made);
          if (s.hBrush) DeleteObject(s.hBrush);
          s.hBrush = made;
          s.brushStale = 0;
        }
        brush = s.disabled ? (HBRUSH)GetStockObject(GRAY_BRUSH) : s.hBrush;
      }
      break;
    default:
      break;
  }
  if (!brush) return kGoesOn;
  result = (LRESULT)brush;
  return kReturns;
}

namespace {

// A box's background brush, made again in its colour when the colour changed since.
HBRUSH FreshBrush(HDC dc, COLORREF colour, HBRUSH& brush, uint8_t& stale) {
  if (!dc || (brush && !stale)) return brush;
  HBRUSH made = CreateSolidBrush(colour);
  SelectObject(dc, made);
  if (brush) DeleteObject(brush);
  brush = made;
  stale = 0;
  return made;
}

}  // namespace

HBRUSH stComboBoxData_t::GetBrush(HDC dc) { return FreshBrush(dc, bgColor, hBrush, brushStale); }

HBRUSH stListBoxData_t::GetBrush(HDC dc) { return FreshBrush(dc, bgColor, hBrush, brushStale); }

// [SECTION] System commands

namespace {
std::atomic<SysCommandAction> g_sysCommandAction{nullptr};
}  // namespace

void SetSysCommandAction(SysCommandAction action) {
  g_sysCommandAction.store(action, std::memory_order_release);
}

int stWinMsgContext_t::OnSysCommand() {
  int command = (int)(wParam & 0xFFFF);
  bool menuItem = command >= 64 && command <= 114;
  int answer = record->CallWindowHandler(19, command);
  if (answer == 0) return kGoesOn;
  if (menuItem && record->CallWindowHandler(20, command) == 0) return kGoesOn;
  if (command == 32) TerminateProcess(GetCurrentProcess(), (UINT)-1);
  if (command == 48 || command == 16) {
    if (SysCommandAction action = g_sysCommandAction.load(std::memory_order_acquire)) action(command);
  }
  if (answer == 3) {
    record->CallWindowHandlerAgain(19, command);
    if (menuItem) record->CallWindowHandlerAgain(20, command);
  }
  return kGoesOn;
}

}  // namespace Quor
