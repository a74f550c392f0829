// The "msctls_trackbar32" class: a range, a position and a thumb the user drags, pages, steps with
// keys and turns with the wheel. Layer-internal.
// Invariants:
// - Every change the user makes is told to the parent (WM_HSCROLL, or WM_VSCROLL with TBS_VERT)
//   after the position has changed, one notice per change, and every gesture (drag, paging
//   press, key press, wheel turn) ends with TB_ENDTRACK. Messages that set the position never
//   notify.
// - The focus is asked for when painting, never remembered: the toolkit keeps WM_SETFOCUS.
// - WM_PAINT paints the whole client area (the toolkit answers WM_ERASEBKGND itself), asking the
//   parent with WM_CTLCOLORSTATIC and NM_CUSTOMDRAW: pre-paint, then tics, channel and thumb,
//   then post-paint.
#pragma once

#include "platform/controls/ControlCommon.h"

namespace Plat {

class CTrackbar : public CControl {
 public:
  explicit CTrackbar(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The layout, in client coordinates; "along" is x for horizontal trackbars, y for vertical ones.
  struct stLayout_t {
    int first = 0;  // along coordinates of the channel's ends: the thumb centre at min and max
    int last = 0;
    RECT channel{};
    RECT thumb{};
    RECT tics{};
  };

 private:
  bool Vertical() const { return Style() & TBS_VERT; }
  int PageSize() const;
  stLayout_t Layout() const;
  int AlongOf(POINT p) const { return Vertical() ? p.y : p.x; }
  int PositionAt(int along) const;
  int Clamp(int pos) const;

  LRESULT OnRange(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPress(POINT p);
  void OnMouseMove(POINT p);
  void OnRelease();
  void OnCaptureChanged();
  void OnPageTimer();
  bool OnKeyDown(WPARAM vk);
  void OnKeyUp(WPARAM vk);
  void OnWheel(WPARAM wParam);
  void OnUiState(WPARAM wParam);

  // Moves to pos (clamped); when it changed, repaints and tells the parent code. False when the
  // trackbar was destroyed by the notice. Notify: the notice alone.
  bool MoveBy(int code, int pos);
  bool Notify(int code);
  // One page of a channel press toward the pointer, unless the thumb is under it.
  void PageTowardPointer();
  void EndGesture();
  // The position tip of TBS_TOOLTIPS: a small window beside the thumb while it is dragged.
  void ShowTip();
  void HideTip();

  void OnPaint();
  void PaintBackground(HDC dc);
  void PaintPart(HDC dc, DWORD part, const stLayout_t& layout);
  void PaintFocus(HDC dc);

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_line = 1;
  int m_page = -1;  // -1: a fifth of the range
  int m_thumbLength = 21;
  bool m_hideFocus = false;
  // Gestures.
  bool m_dragging = false;
  int m_dragOffset = 0;  // pointer less thumb centre, along
  bool m_paging = false;
  POINT m_pagePoint{};
  bool m_keyDown = false;
  int m_wheelRest = 0;   // wheel delta not yet turned into steps
  HWND m_tip = nullptr;  // owned: destroyed when the drag ends or the trackbar goes
};

}  // namespace Plat
