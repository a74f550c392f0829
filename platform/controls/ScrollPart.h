// A scroll bar inside a control's client area (the layer draws no non-client scroll bars): a thin
// track along one edge with a thumb, scrolled by dragging the thumb or pressing the track.
// Layer-internal.
// Invariant: positions count units (items, lines or pixels) from 0 to total - page; the bar
// shows only when total exceeds page.
#pragma once

#include "platform/base/Types.h"

namespace Plat {

class CScrollPart {
 public:
  static constexpr int kWidth = 12;

  // area: the bar's rectangle in client coordinates.
  void Set(const RECT& area, bool vertical, int total, int page, int pos);
  bool Shown() const { return m_total > m_page && m_page > 0; }
  const RECT& Area() const { return m_area; }
  int MaxPos() const { return m_total > m_page ? m_total - m_page : 0; }

  // A press in the area: starts a thumb drag (true, *pos unchanged) or pages toward the press
  // (true, *pos the new position). False when p is outside the shown bar.
  bool Press(POINT p, int* pos);
  // While dragging: the position for the pointer at p.
  int DragTo(POINT p) const;
  bool Dragging() const { return m_dragging; }
  void EndDrag() { m_dragging = false; }

  void Paint(HDC dc) const;

 private:
  RECT Thumb() const;
  int Along(POINT p) const { return m_vertical ? p.y : p.x; }
  int Start() const { return m_vertical ? m_area.top : m_area.left; }
  int Length() const { return m_vertical ? m_area.bottom - m_area.top : m_area.right - m_area.left; }
  int ThumbLength() const;

  RECT m_area{};
  bool m_vertical = true;
  int m_total = 0;
  int m_page = 0;
  int m_pos = 0;
  bool m_dragging = false;
  int m_grab = 0;  // pointer less thumb start, along the bar
};

}  // namespace Plat
