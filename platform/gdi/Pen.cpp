// Pens.
#include "platform/gdi/Pen.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/GdiInternal.h"

using namespace Gdi;

namespace {

// Widths past any surface are held here, so that the ring a wide pen draws around a shape (its
// edges moved out and in by the width) stays inside int.
constexpr int kMaxPenWidth = 1 << 16;

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  StartGdi();
  const int kind = style & PS_STYLE_MASK;
  if (kind > PS_ALTERNATE || kind == PS_USERSTYLE) return nullptr;
  auto p = std::make_shared<CPenObj>(false);
  p->style = (DWORD)kind;
  p->width = std::clamp(width, 1, kMaxPenWidth);  // 0 and below mean one pixel
  // Dashed styles exist only as thin pens; wider ones draw solid.
  if (p->width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT) p->style = PS_SOLID;
  p->color = color & 0xFFFFFF;
  return (HPEN)AddObject(p);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  CDcLock d(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->state.dcPenColor, color & 0xFFFFFF);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen((int)pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  StartGdi();
  const int kind = (int)(style & PS_STYLE_MASK);
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) || kind == PS_USERSTYLE ||
      kind > PS_ALTERNATE || styleCount != 0 || styles)
    return nullptr;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Cosmetic pens are one pixel wide, as the width of a cosmetic pen must be.
  if (!geometric && width != 1) return nullptr;
  auto p = std::make_shared<CPenObj>(true);
  p->style = style;
  p->width = geometric ? std::max<int>((int)std::min<DWORD>(width, (DWORD)kMaxPenWidth), 1) : 1;
  p->color = brush->lbColor & 0xFFFFFF;
  p->brushStyle = brush->lbStyle;
  return (HPEN)AddObject(p);
}
