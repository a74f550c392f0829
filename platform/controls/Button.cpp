// The "Button" class.
// Pushed look, by what happens (m_pushed; the capture belongs to m_mouseDown):
//   mouse press      pushed, capture taken      | moves while captured: pushed only inside
//   mouse release    unpushed, capture released | released inside: BN_CLICKED
//   capture lost     unpushed, no click
//   sent press       pushed for kSentPressMs, no capture; a real release or the timer ends it
//   Space down / up  pushed / unpushed and BN_CLICKED; losing the focus unpushes
//   BM_SETSTATE      pushed as asked
// Sections: Messages, Mouse and keys, State, Painting
#include "platform/controls/Button.h"

#include <algorithm>
#include <string>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Theme.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"

namespace Plat {

namespace {

constexpr UINT_PTR kSentPressTimer = 1;
constexpr int kGlyphBox = 13;  // the theme's check box and radio glyph
constexpr int kGlyphGap = 6;   // between the glyph and the caption
constexpr UINT kSentPressMs = 100;

bool LeftButtonHeld() { return GetKeyState(VK_LBUTTON) & 0x8000; }

void TrackLeave(HWND hwnd) {
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd, 0};
  TrackMouseEvent(&t);
}

}  // namespace

LRESULT CALLBACK ButtonBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CButton(h); });
}

// [SECTION] Messages

LRESULT CButton::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_LBUTTONUP:
      OnRelease();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      return 0;
    case WM_MOUSELEAVE:
      if (m_hot) {
        m_hot = false;
        Redraw();
      }
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam != VK_SPACE) break;
      OnKey(msg, wParam);
      return 0;
    case WM_SETFOCUS:
      OnFocus(true);
      return 0;
    case WM_KILLFOCUS:
      OnFocus(false);
      return 0;
    case WM_TIMER:
      if (wParam != kSentPressTimer) break;
      OnTimer(wParam);
      return 0;
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_SETTEXT:
      result = Default(msg, wParam, lParam);
      Redraw();
      return result;
    case BM_GETCHECK:
      return m_check;
    case BM_SETCHECK:
      return OnSetCheck(wParam);
    case BM_GETSTATE:
      return m_check | (m_pushed ? BST_PUSHED : 0) | (HasFocus() ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole button
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

bool CButton::IsCheckKind() const {
  UINT k = Kind();
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

bool CButton::IsRadioKind() const {
  UINT k = Kind();
  return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// [SECTION] Mouse and keys

void CButton::OnPress() {
  if (!HasFocus()) {
    SetFocus(Hwnd());
    if (!Alive()) return;
  }
  if (!LeftButtonHeld()) {
    // Sent by other code (an edit box pressing its button on Return): no release will follow.
    SetPushed(true);
    if (Alive()) SetTimer(Hwnd(), kSentPressTimer, kSentPressMs, nullptr);
    return;
  }
  KillTimer(Hwnd(), kSentPressTimer);
  SetCapture(Hwnd());
  m_mouseDown = true;
  SetPushed(true);
}

void CButton::OnMouseMove(LPARAM lParam) {
  bool inside = Inside(Client(), PointOf(lParam));
  if (inside && !m_hot) {
    m_hot = true;
    TrackLeave(Hwnd());
    Redraw();
  }
  if (m_mouseDown && GetCapture() == Hwnd()) SetPushed(inside);
}

void CButton::OnRelease() {
  if (!m_mouseDown) {
    // A real release ends a sent press as well.
    if (m_pushed && !m_spaceDown) {
      KillTimer(Hwnd(), kSentPressTimer);
      SetPushed(false);
    }
    return;
  }
  m_mouseDown = false;
  bool clicked = m_pushed;
  if (GetCapture() == Hwnd()) ReleaseCapture();
  if (!Alive()) return;
  SetPushed(false);
  if (!Alive()) return;
  // Whoever handled the release may have ended the leave tracking that keeps the hover look.
  if (m_hot) TrackLeave(Hwnd());
  if (clicked) Click();
}

void CButton::OnCaptureChanged() {
  if (!m_mouseDown) return;
  m_mouseDown = false;
  SetPushed(false);
}

void CButton::OnKey(UINT msg, WPARAM) {
  if (msg == WM_KEYDOWN) {
    if (m_mouseDown || m_spaceDown) return;
    m_spaceDown = true;
    SetPushed(true);
    return;
  }
  if (!m_spaceDown) return;
  m_spaceDown = false;
  SetPushed(false);
  if (Alive()) Click();
}

void CButton::OnFocus(bool gained) {
  if (!gained && m_spaceDown) {
    m_spaceDown = false;
    SetPushed(false);
    if (!Alive()) return;
  }
  if (OwnerDrawn()) {
    CClientDc dc(Hwnd());
    DrawItem(ODA_FOCUS, dc.Dc());
    return;
  }
  Redraw();
}

void CButton::OnTimer(WPARAM id) {
  KillTimer(Hwnd(), id);
  if (!m_mouseDown && !m_spaceDown) SetPushed(false);
}

// [SECTION] State

LRESULT CButton::OnSetCheck(WPARAM state) {
  UINT check = (UINT)state & (BST_CHECKED | BST_INDETERMINATE);
  if (check == m_check) return 0;
  m_check = check;
  // An owner-drawn button is drawn again by its owner when the owner wants it.
  if (!OwnerDrawn()) Redraw();
  return 0;
}

void CButton::SetPushed(bool pushed) {
  if (pushed == m_pushed) return;
  m_pushed = pushed;
  if (OwnerDrawn()) {
    CClientDc dc(Hwnd());
    DrawItem(ODA_SELECT, dc.Dc());
    return;
  }
  Redraw();
}

void CButton::Click() { NotifyParent(BN_CLICKED); }

UINT CButton::ItemState() const {
  UINT s = 0;
  if (m_pushed) s |= ODS_SELECTED;
  if (HasFocus()) s |= ODS_FOCUS;
  if (!Enabled()) s |= ODS_DISABLED;
  if (m_hot) s |= ODS_HOTLIGHT;
  return s;
}

// [SECTION] Painting

void CButton::DrawItem(UINT action, HDC dc) {
  DRAWITEMSTRUCT item{ODT_BUTTON, (UINT)GetDlgCtrlID(Hwnd()), 0, action, ItemState(), Hwnd(), dc, Client(),
                      0};
  SendToParent(WM_DRAWITEM, item.CtlID, (LPARAM)&item);
}

void CButton::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  if (OwnerDrawn())
    DrawItem(ODA_DRAWENTIRE, dc);
  else
    Paint(dc);
  EndPaint(Hwnd(), &ps);
}

int CButton::ThemeState() const {
  if (IsCheckKind() || IsRadioKind()) {
    // Unchecked 1-4, checked 5-8, mixed 9-12: normal, hot, pressed, disabled.
    int base = m_check == BST_CHECKED ? 5 : m_check == BST_INDETERMINATE && IsCheckKind() ? 9 : 1;
    if (!Enabled()) return base + 3;
    if (m_pushed) return base + 2;
    return m_hot ? base + 1 : base;
  }
  if (!Enabled()) return PBS_DISABLED;
  if (m_pushed) return PBS_PRESSED;
  if (m_hot) return PBS_HOT;
  // The focused (or default) button carries the accent frame.
  return HasFocus() || (Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? PBS_DEFAULTED : PBS_NORMAL;
}

void CButton::Paint(HDC dc) {
  RECT client = Client();
  bool box = IsCheckKind() || IsRadioKind();
  // Check boxes and radio buttons sit on their parent's colours; push buttons have a face.
  HBRUSH brush = AskColours(dc, box ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN, NotifyTarget(), Hwnd(),
                            COLOR_BTNFACE, COLOR_BTNTEXT);
  if (!Alive()) return;
  FillRect(dc, &client, brush);
  int length = GetWindowTextLengthW(Hwnd());
  std::wstring text((size_t)length + 1, L'\0');
  text.resize((size_t)GetWindowTextW(Hwnd(), text.data(), length + 1));
  CFontScope font(dc, Font());
  int state = ThemeState();
  if (!box) {
    DrawThemeBackground(ButtonTheme(), dc, BP_PUSHBUTTON, state, &client, nullptr);
    DrawThemeText(ButtonTheme(), dc, BP_PUSHBUTTON, state, text.c_str(), (int)text.size(),
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &client);
    return;
  }
  int part = IsCheckKind() ? BP_CHECKBOX : BP_RADIOBUTTON;
  RECT glyph{0, 0, kGlyphBox, client.bottom};
  DrawThemeBackground(ButtonTheme(), dc, part, state, &glyph, nullptr);
  RECT label{kGlyphBox + kGlyphGap, 0, client.right, client.bottom};
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), (int)text.size(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (!HasFocus() || text.empty()) return;
  // The focus goes round the caption.
  RECT measured = label;
  DrawTextW(dc, text.c_str(), (int)text.size(), &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  int height = measured.bottom - measured.top;
  RECT focus{label.left - 1, (client.bottom - height) / 2 - 1, std::min(measured.right + 1, client.right),
             (client.bottom - height) / 2 + height + 1};
  DrawFocusRect(dc, &focus);
}

}  // namespace Plat
