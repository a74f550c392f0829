// The in-client scroll bar of the standard controls.
#include "platform/controls/ScrollPart.h"

#include <algorithm>

#include "platform/controls/ControlCommon.h"

namespace Plat {

namespace {

constexpr int kMinThumb = 16;
constexpr int kInset = 2;  // between the bar's edges and the thumb, across

}  // namespace

void CScrollPart::Set(const RECT& area, bool vertical, int total, int page, int pos) {
  m_area = area;
  m_vertical = vertical;
  m_total = std::max(total, 0);
  m_page = std::max(page, 0);
  m_pos = std::clamp(pos, 0, MaxPos());
}

int CScrollPart::ThumbLength() const {
  int length = Length();
  if (m_total <= 0) return length;
  return std::min(length, std::max(kMinThumb, (int)((long long)length * m_page / m_total)));
}

RECT CScrollPart::Thumb() const {
  int room = Length() - ThumbLength();
  int offset = MaxPos() > 0 ? (int)((long long)room * m_pos / MaxPos()) : 0;
  int start = Start() + offset;
  if (m_vertical) return RECT{m_area.left + kInset, start, m_area.right - kInset, start + ThumbLength()};
  return RECT{start, m_area.top + kInset, start + ThumbLength(), m_area.bottom - kInset};
}

bool CScrollPart::Press(POINT p, int* pos) {
  if (!Shown() || !Inside(m_area, p)) return false;
  RECT thumb = Thumb();
  int along = Along(p);
  int thumbStart = m_vertical ? thumb.top : thumb.left;
  if (along >= thumbStart && along < thumbStart + ThumbLength()) {
    m_dragging = true;
    m_grab = along - thumbStart;
    return true;
  }
  int step = std::max(1, m_page - 1);
  *pos = std::clamp(along < thumbStart ? m_pos - step : m_pos + step, 0, MaxPos());
  return true;
}

int CScrollPart::DragTo(POINT p) const {
  int room = Length() - ThumbLength();
  if (room <= 0) return 0;
  long long offset = Along(p) - m_grab - Start();
  long long pos = (offset * MaxPos() + room / 2) / room;
  return std::clamp((int)pos, 0, MaxPos());
}

void CScrollPart::Paint(HDC dc) const {
  if (!Shown()) return;
  FillSolid(dc, m_area, RGB(240, 240, 240));
  RECT thumb = Thumb();
  FillRounded(dc, thumb, 3, m_dragging ? Look::kBorder : Look::kThumb);
}

}  // namespace Plat
