// The "SCROLLBAR" class.
// Gestures and their notices:
//   thumb press, moves, release     SB_THUMBTRACK per change of the track position, then
//                                   SB_THUMBPOSITION with the last one, SB_ENDSCROLL
//   track press                     SB_PAGEUP / SB_PAGEDOWN toward the pointer; at release SB_ENDSCROLL
//   capture lost                    ends a gesture like a release
//   wheel                           not handled: it goes on to the parent
// Sections: Messages, Gestures, Painting, Entry points
#include "platform/controls/ScrollBar.h"

#include <algorithm>

#include "platform/base/Fail.h"
#include "platform/gdi/Brush.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"

namespace Plat {

LRESULT CALLBACK ScrollBarBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CScrollBar(h); });
}

// [SECTION] Messages

LRESULT CScrollBar::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case SBM_SETSCROLLINFO:
      return OnSetInfo((const SCROLLINFO*)lParam, wParam != 0);
    case SBM_GETSCROLLINFO:
      return OnGetInfo((SCROLLINFO*)lParam);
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
    case WM_SIZE:
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole bar
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

// The highest position: the range less all but one line of the page, as on Windows.
int CScrollBar::MaxPos() const {
  int last = m_max - std::max((int)m_page - 1, 0);
  return std::max(last, m_min);
}

int CScrollBar::Clamp(int pos) const { return std::clamp(pos, m_min, MaxPos()); }

void CScrollBar::Fit(int pos) {
  // The part counts from 0 and needs a page of at least one; a page of 0 still leaves every
  // position up to m_max reachable.
  int page = std::max((int)m_page, 1);
  int total = MaxPos() - m_min + page;
  m_part.Set(Client(), Vertical(), total, page, pos - m_min);
}

LRESULT CScrollBar::OnSetInfo(const SCROLLINFO* info, bool redraw) {
  if (!info || info->cbSize != sizeof(SCROLLINFO)) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (info->fMask & SIF_RANGE) {
    m_min = info->nMin;
    m_max = std::max(info->nMax, info->nMin);
  }
  if (info->fMask & SIF_PAGE) {
    // A page longer than the range is the whole range.
    long long span = (long long)m_max - m_min + 1;
    m_page = (UINT)std::min<long long>(info->nPage, span);
  }
  if (info->fMask & SIF_POS) m_pos = info->nPos;
  m_pos = Clamp(m_pos);
  if (!m_part.Dragging()) m_trackPos = m_pos;
  if (redraw) Redraw();
  return m_pos;
}

BOOL CScrollBar::OnGetInfo(SCROLLINFO* info) const {
  if (!info || info->cbSize != sizeof(SCROLLINFO)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!(info->fMask & SIF_ALL)) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = m_min;
    info->nMax = m_max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = m_page;
  if (info->fMask & SIF_POS) info->nPos = m_pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_trackPos;
  return TRUE;
}

// [SECTION] Gestures

bool CScrollBar::Notify(int code, int pos) {
  bool withPos = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  SendToParent(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? (WORD)pos : 0),
               (LPARAM)Hwnd());
  return Alive();
}

void CScrollBar::OnPress(POINT p) {
  if (m_gesture || !Enabled()) return;
  Fit(m_pos);
  int pagedTo = 0;
  if (!m_part.Press(p, &pagedTo)) return;
  m_gesture = true;
  m_trackPos = m_pos;
  SetCapture(Hwnd());
  if (!Alive()) return;
  if (m_part.Dragging()) {
    Redraw();
    return;
  }
  pagedTo += m_min;
  if (pagedTo != m_pos) Notify(pagedTo < m_pos ? SB_PAGEUP : SB_PAGEDOWN);
}

void CScrollBar::OnMouseMove(POINT p) {
  if (!m_gesture || !m_part.Dragging()) return;
  int pos = m_min + m_part.DragTo(p);
  if (pos == m_trackPos) return;
  m_trackPos = pos;
  Redraw();
  Notify(SB_THUMBTRACK, pos);
}

void CScrollBar::EndGesture() {
  if (!m_gesture) return;
  m_gesture = false;
  bool dragged = m_part.Dragging();
  m_part.EndDrag();
  Redraw();
  if (dragged && !Notify(SB_THUMBPOSITION, m_trackPos)) return;
  if (!Notify(SB_ENDSCROLL)) return;
  m_trackPos = m_pos;
}

void CScrollBar::OnRelease() {
  if (!m_gesture) return;
  EndGesture();
  // Releasing the capture sends WM_CAPTURECHANGED, which finds no gesture left.
  if (Alive() && GetCapture() == Hwnd()) ReleaseCapture();
}

void CScrollBar::OnCaptureChanged() { EndGesture(); }

// [SECTION] Painting

void CScrollBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  RECT client = Client();
  FillSolid(dc, client, RGB(240, 240, 240));
  if (Enabled()) {
    Fit(m_part.Dragging() ? m_trackPos : m_pos);
    m_part.Paint(dc);
  }
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat

// [SECTION] Entry points

using namespace Plat;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (bar != SB_CTL) return Fail(ERROR_INVALID_PARAMETER, 0);
  return (int)SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw ? TRUE : FALSE, (LPARAM)info);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (bar != SB_CTL) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, (LPARAM)info) ? TRUE : FALSE;
}
