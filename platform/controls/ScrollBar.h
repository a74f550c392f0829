// The "SCROLLBAR" class (SB_CTL bars only; the layer draws no non-client bars): a range, a page
// and a position the owner sets with SetScrollInfo, and a thumb the user drags or pages.
// Invariants:
// - The bar never moves its own position: every gesture is told to the parent as WM_VSCROLL
//   (SBS_VERT) or WM_HSCROLL, and the parent answers with SetScrollInfo, as on Windows. While the
//   thumb is dragged the bar draws it at the track position, which GetScrollInfo answers with
//   SIF_TRACKPOS.
// - Every gesture (drag, track press) ends with SB_ENDSCROLL, also when the capture is lost.
#pragma once

#include "platform/base/Messages.h"
#include "platform/controls/ControlCommon.h"
#include "platform/controls/ScrollPart.h"

// The fields of info->fMask of the bar of hwnd; bar must be SB_CTL. Answers the position after
// the change (0 when nothing was set).
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
// Fills the fields of info->fMask; FALSE when hwnd is no scroll bar or bar is not SB_CTL.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);

namespace Plat {

class CScrollBar : public CControl {
 public:
  explicit CScrollBar(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Vertical() const { return Style() & SBS_VERT; }
  int MaxPos() const;
  int Clamp(int pos) const;
  // The drawing and hit-testing part for the thumb at pos.
  void Fit(int pos);

  LRESULT OnSetInfo(const SCROLLINFO* info, bool redraw);
  BOOL OnGetInfo(SCROLLINFO* info) const;
  void OnPress(POINT p);
  void OnMouseMove(POINT p);
  void OnRelease();
  void OnCaptureChanged();
  // Tells the parent code (with pos for the thumb codes); false when the bar was destroyed.
  bool Notify(int code, int pos = 0);
  void EndGesture();
  void OnPaint();

  int m_min = 0;
  int m_max = 100;
  UINT m_page = 0;
  int m_pos = 0;
  int m_trackPos = 0;
  CScrollPart m_part;
  bool m_gesture = false;  // a press is being held (drag or track)
};

}  // namespace Plat
