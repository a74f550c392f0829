// The "ComboBox" class.
// Open and closed, by what happens:
//   closed  press: open  | Up/Down, Home/End, PgUp/PgDn, wheel: choose | F4, Alt+Down: open
//   open    press on the combo box or outside the list: closed, nothing picked (the list has the
//           capture and tells us) | release on an item: picked | Up/Down...: hot item
//           | Return, F4, Alt+Up: hot item picked | Escape, focus lost, capture lost: closed
// Sections: Messages, Layout, Open and closed, Painting
#include "platform/controls/ComboBox.h"

#include <algorithm>

#include "platform/base/Fail.h"
#include "platform/controls/ListBox.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace Plat;

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!IsWindow(combo)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, (LPARAM)info) != 0;
}

namespace Plat {

namespace {

constexpr int kMaxRows = 30;
constexpr int kFieldPadding = 3;  // above and below the text, inside the border
constexpr int kTextIndent = 5;

// The window's height less its client height.
int FrameHeight(DWORD style, DWORD exStyle) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r.bottom - r.top;
}

}  // namespace

LRESULT CALLBACK ComboBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CComboBox(h); });
}

// [SECTION] Messages

LRESULT CComboBox::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_CREATE:
      MakeList();
      FitHeight();
      break;
    case WM_DESTROY:
      if (m_list && IsWindow(m_list)) DestroyWindow(m_list);
      break;
    case CB_ADDSTRING:
      return ToList(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
      return ToList(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
      result = ToList(LB_DELETESTRING, wParam);
      Redraw();
      return result;
    case CB_RESETCONTENT:
      ToList(LB_RESETCONTENT);
      Redraw();
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count();
    case CB_SETCURSEL:
      result = ToList(LB_SETCURSEL, wParam);
      Redraw();
      return result;
    case CB_GETCURSEL:
      return Selection();
    case CB_GETLBTEXT:
      return ToList(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return ToList(LB_GETTEXTLEN, wParam);
    case CB_SHOWDROPDOWN:
      if (wParam)
        Open();
      else
        Close();
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return m_dropped;
    case CB_GETITEMHEIGHT:
      return (int)wParam == -1 ? FieldHeight() : ToList(LB_GETITEMHEIGHT);
    case CB_SETCUEBANNER:
      m_cue = lParam ? (LPCWSTR)lParam : L"";
      Redraw();
      return TRUE;
    case CB_GETCUEBANNER:
      if (!wParam || (int)lParam <= 0) return FALSE;
      m_cue.copy((LPWSTR)wParam, std::min(m_cue.size(), (size_t)lParam - 1));
      ((LPWSTR)wParam)[std::min(m_cue.size(), (size_t)lParam - 1)] = 0;
      return TRUE;
    case CB_GETCOMBOBOXINFO:
      return OnInfo((COMBOBOXINFO*)lParam);
    case kDropListPick:
      Pick((int)wParam);
      return 0;
    case kDropListCancel:
      Close();
      return 0;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging((WINDOWPOS*)lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove();
      return 0;
    case WM_MOUSELEAVE:
      m_hot = false;
      Redraw();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!OnKeyDown(wParam, msg == WM_SYSKEYDOWN)) break;
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(wParam, lParam);
      return 0;
    case WM_KILLFOCUS:
      Close();
      Redraw();
      return 0;
    case WM_ENABLE:
      if (!wParam) Close();
      Redraw();
      return 0;
    case WM_SETFOCUS:
    case WM_SIZE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole field
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

LRESULT CComboBox::ToList(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return m_list ? SendMessageW(m_list, msg, wParam, lParam) : (msg == LB_GETCOUNT ? 0 : LB_ERR);
}

void CComboBox::MakeList() {
  if (m_listMade) return;
  m_listMade = true;
  // A popup owned by the combo box's top-level window, so that it shows over everything there.
  m_list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"ComboLBox", L"",
                           WS_POPUP | WS_BORDER | (Style() & WS_VSCROLL), 0, 0, 10, 10, Hwnd(), nullptr,
                           nullptr, (LPVOID)Hwnd());
  if (m_list && Font()) SendMessageW(m_list, WM_SETFONT, (WPARAM)Font(), 0);
}

void CComboBox::OnFontChanged() {
  if (m_list) SendMessageW(m_list, WM_SETFONT, (WPARAM)Font(), 0);
  FitHeight();
}

LRESULT CComboBox::OnInfo(COMBOBOXINFO* info) const {
  if (!info) return FALSE;
  info->rcItem = FieldRect();
  info->rcButton = ButtonRect();
  info->stateButton = m_dropped ? STATE_SYSTEM_PRESSED : 0;
  info->hwndCombo = Hwnd();
  info->hwndItem = Hwnd();  // a drop-down list box has no edit field: the field is the combo box
  info->hwndList = m_list;
  return TRUE;
}

// [SECTION] Layout

int CComboBox::FieldHeight() const { return LineHeight(Font()) + 2 * kFieldPadding + 2; }

RECT CComboBox::ButtonRect() const {
  RECT client = Client();
  int width = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{std::max(client.left, client.right - 1 - width), 1, client.right - 1, client.bottom - 1};
}

RECT CComboBox::FieldRect() const {
  RECT client = Client();
  return RECT{1, 1, ButtonRect().left, client.bottom - 1};
}

void CComboBox::FitHeight() {
  RECT window;
  GetWindowRect(Hwnd(), &window);
  int height = FieldHeight() + FrameHeight(Style(), ExStyle());
  if (window.bottom - window.top == height) return;
  SetWindowPos(Hwnd(), nullptr, 0, 0, window.right - window.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CComboBox::OnWindowPosChanging(WINDOWPOS* pos) {
  if (pos && !(pos->flags & SWP_NOSIZE)) pos->cy = FieldHeight() + FrameHeight(Style(), ExStyle());
}

// [SECTION] Open and closed

void CComboBox::Open() {
  if (m_dropped || !m_list || !Enabled()) return;
  int rows = std::clamp(Count(), 1, kMaxRows);
  int itemHeight = (int)ToList(LB_GETITEMHEIGHT);
  RECT window;
  GetWindowRect(Hwnd(), &window);
  int screen = GetSystemMetrics(SM_CYSCREEN);
  int frame = FrameHeight(WS_POPUP | WS_BORDER, 0);
  int height = rows * itemHeight + frame;
  int y = window.bottom;
  if (y + height > screen) {
    if (window.top - height >= 0) {
      y = window.top - height;
    } else {
      rows = std::max(1, (screen - y - frame) / itemHeight);
      height = rows * itemHeight + frame;
    }
  }
  SetWindowPos(m_list, HWND_TOPMOST, window.left, y, window.right - window.left, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SendMessageW(m_list, kDropListSetHot, (WPARAM)Selection(), 0);
  m_dropped = true;
  // Every press now goes to the list, which closes on one outside itself.
  SetCapture(m_list);
  Redraw();
}

void CComboBox::Close() {
  if (!m_dropped) return;
  m_dropped = false;
  ShowWindow(m_list, SW_HIDE);
  if (GetCapture() == m_list) ReleaseCapture();
  Redraw();
}

void CComboBox::Pick(int index) {
  Close();
  if (index >= 0 && index < Count()) Choose(index);
}

void CComboBox::Choose(int index) {
  int count = Count();
  if (!count) return;
  index = std::clamp(index, 0, count - 1);
  if (index == Selection()) return;
  ToList(LB_SETCURSEL, (WPARAM)index);
  Redraw();
  NotifyParent(CBN_SELCHANGE);
}

void CComboBox::MoveHot(int index) {
  int count = Count();
  if (!count) return;
  SendMessageW(m_list, kDropListSetHot, (WPARAM)std::clamp(index, 0, count - 1), 0);
}

void CComboBox::OnPress() {
  if (!HasFocus()) {
    SetFocus(Hwnd());
    if (!Alive()) return;
  }
  if (m_dropped)
    Close();
  else
    Open();
}

void CComboBox::OnMouseMove() {
  if (m_hot) return;
  m_hot = true;
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, Hwnd(), 0};
  TrackMouseEvent(&t);
  Redraw();
}

bool CComboBox::OnKeyDown(WPARAM vk, bool alt) {
  if (alt) {
    if (vk != VK_DOWN && vk != VK_UP) return false;
    if (m_dropped)
      Pick((int)SendMessageW(m_list, kDropListGetHot, 0, 0));
    else
      Open();
    return true;
  }
  int page = std::max(1, std::min(Count(), kMaxRows) - 1);
  int current = m_dropped ? (int)SendMessageW(m_list, kDropListGetHot, 0, 0) : Selection();
  int index;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      index = current < 0 ? 0 : current - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      index = current + 1;
      break;
    case VK_PRIOR:
      index = current - page;
      break;
    case VK_NEXT:
      index = current + page;
      break;
    case VK_HOME:
      index = 0;
      break;
    case VK_END:
      index = Count() - 1;
      break;
    case VK_F4:
      if (m_dropped)
        Pick(current);
      else
        Open();
      return true;
    case VK_RETURN:
      if (!m_dropped) return false;
      Pick(current);
      return true;
    case VK_ESCAPE:
      if (!m_dropped) return false;
      Close();
      return true;
    default:
      return false;
  }
  if (m_dropped)
    MoveHot(index);
  else
    Choose(index);
  return true;
}

void CComboBox::OnWheel(WPARAM wParam, LPARAM lParam) {
  if (m_dropped) {
    SendMessageW(m_list, WM_MOUSEWHEEL, wParam, lParam);
    return;
  }
  int notches = WheelNotches(wParam, &m_wheelRest);
  // A notch away from the user goes to the item above.
  if (notches) Choose(Selection() - notches);
}

// [SECTION] Painting

void CComboBox::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  bool enabled = Enabled();
  HBRUSH brush = AskColours(dc, WM_CTLCOLORLISTBOX, NotifyTarget(), Hwnd(),
                            enabled ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_WINDOWTEXT);
  if (!Alive()) {
    EndPaint(Hwnd(), &ps);
    return;
  }
  RECT client = Client();
  FillRect(dc, &client, brush);
  COLORREF border = !enabled                    ? Look::kTrack
                    : (m_dropped || HasFocus()) ? Look::kAccent
                    : m_hot                     ? RGB(0, 0, 0)
                                                : Look::kBorder;
  HBRUSH frame = CreateSolidBrush(border);
  FrameRect(dc, &client, frame);
  DeleteObject(frame);
  int sel = Selection();
  std::wstring text;
  COLORREF colour = GetTextColor(dc);
  if (sel >= 0) {
    text.resize((size_t)std::max<LRESULT>(ToList(LB_GETTEXTLEN, (WPARAM)sel), 0) + 1);
    text.resize((size_t)std::max<LRESULT>(ToList(LB_GETTEXT, (WPARAM)sel, (LPARAM)text.data()), 0));
  } else {
    text = m_cue;
    colour = Look::kCue;
  }
  if (!enabled) colour = GetSysColor(COLOR_GRAYTEXT);
  RECT field = FieldRect();
  RECT label{field.left + kTextIndent, field.top, field.right, field.bottom};
  CFontScope font(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), (int)text.size(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  DrawChevron(dc, ButtonRect(), enabled ? RGB(64, 64, 64) : GetSysColor(COLOR_GRAYTEXT));
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat
