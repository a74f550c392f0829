// The "msctls_trackbar32" class.
// Gestures and their notices (each code only when the position changed):
//   thumb press, moves, release     TB_THUMBTRACK per change, then TB_THUMBPOSITION, TB_ENDTRACK
//   channel press (held: repeats)   TB_PAGEUP / TB_PAGEDOWN toward the pointer, at release TB_ENDTRACK
//   key down (repeats), key up      TB_LINEUP/DOWN, TB_PAGEUP/DOWN, TB_TOP, TB_BOTTOM; key up TB_ENDTRACK
//   wheel turn                      TB_LINEUP (away from the user) or TB_LINEDOWN per notch, TB_ENDTRACK
//   capture lost                    ends a drag or paging press like a release
// With TBS_TOOLTIPS a tip beside the thumb shows the position from the press on the thumb to the
// end of the drag.
// Sections: Messages, Layout, Gestures, Painting
#include "platform/controls/Trackbar.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/WindowDc.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {

namespace {

constexpr UINT_PTR kPageTimer = 1;
constexpr UINT kPageDelayMs = 400;   // before a held channel press repeats
constexpr UINT kPageRepeatMs = 100;  // between repeats
constexpr int kEndMargin = 2;        // between the client edge and the thumb at either end
constexpr int kTopMargin = 2;        // above the thumb
constexpr int kLengthLessBody = 8;   // thumb length less the drawn thumb: room the tics share

RECT Swapped(const RECT& r) { return RECT{r.top, r.left, r.bottom, r.right}; }

}  // namespace

LRESULT CALLBACK TrackbarBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CTrackbar(h); });
}

// [SECTION] Messages

LRESULT CTrackbar::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case TBM_GETPOS:
      return m_pos;
    case TBM_GETRANGEMIN:
      return m_min;
    case TBM_GETRANGEMAX:
      return m_max;
    case TBM_SETPOS:
      m_pos = Clamp((int)lParam);
      if (wParam) Redraw();
      return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      return OnRange(msg, wParam, lParam);
    case TBM_CLEARSEL:
      if (wParam) Redraw();
      return 0;
    case TBM_SETPAGESIZE: {
      int old = PageSize();
      m_page = (int)lParam;
      return old;
    }
    case TBM_GETPAGESIZE:
      return PageSize();
    case TBM_SETLINESIZE: {
      int old = m_line;
      m_line = (int)lParam;
      return old;
    }
    case TBM_GETLINESIZE:
      return m_line;
    case TBM_GETTHUMBRECT:
      if (lParam) *(RECT*)lParam = Layout().thumb;
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *(RECT*)lParam = Layout().channel;
      return 0;
    case TBM_SETTHUMBLENGTH:
      if (!(Style() & TBS_FIXEDLENGTH)) return 0;
      m_thumbLength = std::max((int)wParam, kLengthLessBody + 1);
      Redraw();
      return 0;
    case TBM_GETTHUMBLENGTH:
      return m_thumbLength;
    case WM_UPDATEUISTATE:
      OnUiState(wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress(PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnRelease();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      return 0;
    case WM_TIMER:
      if (wParam != kPageTimer) break;
      OnPageTimer();
      return 0;
    case WM_KEYDOWN:
      if (!OnKeyDown(wParam)) break;
      return 0;
    case WM_KEYUP:
      OnKeyUp(wParam);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole trackbar
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_DESTROY:
      HideTip();
      break;
  }
  return Default(msg, wParam, lParam);
}

LRESULT CTrackbar::OnRange(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == TBM_SETRANGE) {
    m_min = (SHORT)LOWORD(lParam);
    m_max = (SHORT)HIWORD(lParam);
  } else if (msg == TBM_SETRANGEMIN) {
    m_min = (int)lParam;
  } else {
    m_max = (int)lParam;
  }
  m_pos = Clamp(m_pos);
  if (wParam) Redraw();
  return 0;
}

void CTrackbar::OnUiState(WPARAM wParam) {
  if (!(HIWORD(wParam) & UISF_HIDEFOCUS)) return;
  if (LOWORD(wParam) == UIS_SET)
    m_hideFocus = true;
  else if (LOWORD(wParam) == UIS_CLEAR)
    m_hideFocus = false;
  Redraw();
}

// [SECTION] Layout

int CTrackbar::PageSize() const { return m_page >= 0 ? m_page : std::max(1, (m_max - m_min) / 5); }

int CTrackbar::Clamp(int pos) const { return std::max(m_min, std::min(m_max, pos)); }

CTrackbar::stLayout_t CTrackbar::Layout() const {
  RECT client = Client();
  bool vertical = Vertical();
  int length = vertical ? client.bottom : client.right;
  int body = m_thumbLength - kLengthLessBody;
  int half = body / 2;
  stLayout_t l;
  l.first = kEndMargin + half;
  l.last = std::max(l.first, length - kEndMargin - (body - half));
  int span = m_max - m_min;
  int centre = span > 0 ? l.first + (int)((long long)(m_pos - m_min) * (l.last - l.first) / span) : l.first;
  int middle = kTopMargin + half;
  // Worked out lying down, then stood up for vertical trackbars.
  l.thumb = RECT{centre - half, kTopMargin, centre - half + body, kTopMargin + m_thumbLength};
  l.channel = RECT{l.first, middle - 2, l.last + 1, middle + 2};
  if (!(Style() & TBS_NOTICKS))
    l.tics = RECT{l.first, kTopMargin + body + 1, l.last + 1, kTopMargin + body + 4};
  if (vertical) {
    l.thumb = Swapped(l.thumb);
    l.channel = Swapped(l.channel);
    l.tics = Swapped(l.tics);
  }
  return l;
}

int CTrackbar::PositionAt(int along) const {
  stLayout_t l = Layout();
  int span = m_max - m_min;
  if (span <= 0 || l.last <= l.first) return m_min;
  long long offset = (long long)(along - l.first) * span;
  int width = l.last - l.first;
  // Rounded to the nearest position.
  long long pos = (offset >= 0 ? offset + width / 2 : offset - width / 2) / width;
  return Clamp(m_min + (int)pos);
}

// [SECTION] Gestures

bool CTrackbar::Notify(int code) {
  bool withPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  SendToParent(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? (WORD)m_pos : 0),
               (LPARAM)Hwnd());
  return Alive();
}

bool CTrackbar::MoveBy(int code, int pos) {
  pos = Clamp(pos);
  if (pos == m_pos) return true;
  m_pos = pos;
  Redraw();
  return Notify(code);
}

void CTrackbar::PageTowardPointer() {
  RECT t = Layout().thumb;
  int along = AlongOf(m_pagePoint);
  int start = Vertical() ? t.top : t.left;
  int end = Vertical() ? t.bottom : t.right;
  if (along >= start && along < end) return;  // the thumb has come to the pointer
  bool up = along < start;
  MoveBy(up ? TB_PAGEUP : TB_PAGEDOWN, up ? m_pos - PageSize() : m_pos + PageSize());
}

void CTrackbar::OnPress(POINT p) {
  if (!HasFocus()) {
    SetFocus(Hwnd());
    if (!Alive()) return;
  }
  if (m_dragging || m_paging) return;
  RECT thumb = Layout().thumb;
  if (Inside(thumb, p)) {
    m_dragging = true;
    m_dragOffset =
        AlongOf(p) - (Vertical() ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2);
    SetCapture(Hwnd());
    Redraw();
    ShowTip();
    return;
  }
  m_paging = true;
  m_pagePoint = p;
  SetCapture(Hwnd());
  PageTowardPointer();
  if (Alive() && m_paging) SetTimer(Hwnd(), kPageTimer, kPageDelayMs, nullptr);
}

void CTrackbar::OnMouseMove(POINT p) {
  if (m_paging) m_pagePoint = p;
  if (!m_dragging) return;
  RECT thumb = Layout().thumb;
  int centre = Vertical() ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
  // Moving the thumb by the pointer's offset from where it was grabbed, not to the pointer.
  int along = AlongOf(p) - m_dragOffset;
  if (along == centre) return;
  if (MoveBy(TB_THUMBTRACK, PositionAt(along))) ShowTip();
}

void CTrackbar::OnPageTimer() {
  SetTimer(Hwnd(), kPageTimer, kPageRepeatMs, nullptr);
  if (m_paging) PageTowardPointer();
}

void CTrackbar::OnRelease() { EndGesture(); }
void CTrackbar::OnCaptureChanged() { EndGesture(); }

void CTrackbar::EndGesture() {
  bool dragging = m_dragging;
  if (!dragging && !m_paging) return;
  m_dragging = m_paging = false;
  HideTip();
  KillTimer(Hwnd(), kPageTimer);
  if (GetCapture() == Hwnd()) ReleaseCapture();
  if (!Alive()) return;
  Redraw();
  if (dragging && !Notify(TB_THUMBPOSITION)) return;
  Notify(TB_ENDTRACK);
}

void CTrackbar::ShowTip() {
  if (!(Style() & TBS_TOOLTIPS) || !m_dragging || !Alive()) return;
  if (!m_tip) {
    m_tip =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_BORDER | SS_CENTER, 0,
                        0, 10, 10, Hwnd(), nullptr, nullptr, nullptr);
    if (!m_tip) return;
    SendMessageW(m_tip, WM_SETFONT, SendMessageW(Hwnd(), WM_GETFONT, 0, 0), 0);
  }
  wchar_t text[16];
  swprintf(text, 16, L"%d", m_pos);
  SetWindowTextW(m_tip, text);
  SIZE extent{0, 0};
  HDC dc = GetDC(m_tip);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(m_tip, WM_GETFONT, 0, 0));
  GetTextExtentPoint32W(dc, text, (int)wcslen(text), &extent);
  SelectObject(dc, old);
  ReleaseDC(m_tip, dc);
  int w = extent.cx + 8, h = extent.cy + 4;
  // Beside the thumb: above a horizontal trackbar, left of a vertical one.
  RECT thumb = Layout().thumb;
  POINT at = Vertical() ? POINT{thumb.left - w - 2, (thumb.top + thumb.bottom - h) / 2}
                        : POINT{(thumb.left + thumb.right - w) / 2, thumb.top - h - 2};
  ClientToScreen(Hwnd(), &at);
  SetWindowPos(m_tip, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CTrackbar::HideTip() {
  HWND tip = m_tip;
  m_tip = nullptr;
  if (tip) DestroyWindow(tip);
}

bool CTrackbar::OnKeyDown(WPARAM vk) {
  int code, target;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      code = TB_LINEUP, target = m_pos - m_line;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      code = TB_LINEDOWN, target = m_pos + m_line;
      break;
    case VK_PRIOR:
      code = TB_PAGEUP, target = m_pos - PageSize();
      break;
    case VK_NEXT:
      code = TB_PAGEDOWN, target = m_pos + PageSize();
      break;
    case VK_HOME:
      code = TB_TOP, target = m_min;
      break;
    case VK_END:
      code = TB_BOTTOM, target = m_max;
      break;
    default:
      return false;
  }
  m_keyDown = true;
  MoveBy(code, target);
  return true;
}

void CTrackbar::OnKeyUp(WPARAM vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      break;
    default:
      return;
  }
  if (!m_keyDown) return;
  m_keyDown = false;
  Notify(TB_ENDTRACK);
}

void CTrackbar::OnWheel(WPARAM wParam) {
  int steps = WheelNotches(wParam, &m_wheelRest);
  if (!steps) return;
  // A notch away from the user moves toward the minimum, as the toolkit's own wheel stepping does.
  for (int i = 0; i < std::abs(steps); i++) {
    bool up = steps > 0;
    if (!MoveBy(up ? TB_LINEUP : TB_LINEDOWN, up ? m_pos - m_line : m_pos + m_line)) return;
  }
  Notify(TB_ENDTRACK);
}

// [SECTION] Painting

void CTrackbar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  PaintBackground(dc);
  stLayout_t layout = Layout();
  UINT state = (HasFocus() ? CDIS_FOCUS : 0) | (Enabled() ? 0 : CDIS_DISABLED);
  NMCUSTOMDRAW cd{};
  cd.hdr = NMHDR{Hwnd(), (UINT_PTR)GetDlgCtrlID(Hwnd()), NM_CUSTOMDRAW};
  cd.hdc = dc;
  cd.rc = Client();
  cd.uItemState = state;
  auto ask = [&](DWORD stage) -> LRESULT {
    cd.dwDrawStage = stage;
    return SendToParent(WM_NOTIFY, cd.hdr.idFrom, (LPARAM)&cd);
  };
  LRESULT whole = ask(CDDS_PREPAINT);
  if (Alive() && !(whole & CDRF_SKIPDEFAULT)) {
    static const DWORD kParts[] = {TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB};
    for (DWORD part : kParts) {
      LRESULT item = CDRF_DODEFAULT;
      const RECT& rect = part == TBCD_TICS      ? layout.tics
                         : part == TBCD_CHANNEL ? layout.channel
                                                : layout.thumb;
      cd.dwItemSpec = part;
      cd.rc = rect;
      cd.uItemState = state | (part == TBCD_THUMB && m_dragging ? CDIS_SELECTED : 0);
      if (whole & CDRF_NOTIFYITEMDRAW) item = ask(CDDS_ITEMPREPAINT);
      if (!Alive()) break;
      if (!(item & CDRF_SKIPDEFAULT)) PaintPart(dc, part, layout);
      if ((whole & CDRF_NOTIFYITEMDRAW) && (item & CDRF_NOTIFYPOSTPAINT)) ask(CDDS_ITEMPOSTPAINT);
      if (!Alive()) break;
    }
    if (Alive()) PaintFocus(dc);
  }
  if (Alive() && (whole & CDRF_NOTIFYPOSTPAINT)) {
    cd.dwItemSpec = 0;
    cd.rc = Client();
    cd.uItemState = state;
    ask(CDDS_POSTPAINT);
  }
  EndPaint(Hwnd(), &ps);
}

void CTrackbar::PaintBackground(HDC dc) {
  RECT client = Client();
  HBRUSH brush = AskColours(dc, WM_CTLCOLORSTATIC, NotifyTarget(), Hwnd(), COLOR_BTNFACE, COLOR_BTNTEXT);
  if (Alive()) FillRect(dc, &client, brush);
}

void CTrackbar::PaintPart(HDC dc, DWORD part, const stLayout_t& l) {
  bool vertical = Vertical();
  bool enabled = Enabled();
  if (part == TBCD_TICS) {
    if (IsRectEmpty(&l.tics)) return;
    // A mark at each end of the range.
    for (int along : {l.first, l.last}) {
      RECT mark = vertical ? RECT{l.tics.left, along, l.tics.right, along + 1}
                           : RECT{along, l.tics.top, along + 1, l.tics.bottom};
      FillSolid(dc, mark, Look::kTick);
    }
    return;
  }
  RECT thumb = l.thumb;
  int body = m_thumbLength - kLengthLessBody;
  int centre = vertical ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
  if (part == TBCD_CHANNEL) {
    // The part up to the thumb shows the value in the accent colour.
    FillRounded(dc, l.channel, 2, Look::kTrack);
    RECT done = l.channel;
    (vertical ? done.bottom : done.right) = centre;
    if (enabled) FillRounded(dc, done, 2, Look::kAccent);
    return;
  }
  double radius = body / 2.0;
  double cx = vertical ? thumb.left + radius : centre + 0.5;
  double cy = vertical ? centre + 0.5 : thumb.top + radius;
  if (!enabled) {
    FillCircle(dc, cx, cy, radius, Look::kTrack, Look::kTrack);
    return;
  }
  COLORREF fill = m_dragging ? Look::kAccentPressed : Look::kAccent;
  FillCircle(dc, cx, cy, radius, RGB(255, 255, 255), fill);
  FillCircle(dc, cx, cy, radius - 3, fill, fill);
}

void CTrackbar::PaintFocus(HDC dc) {
  if (!HasFocus() || m_hideFocus) return;
  RECT client = Client();
  DrawFocusRect(dc, &client);
}

}  // namespace Plat
