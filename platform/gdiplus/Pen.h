// Pens: colour or brush, width, line caps at both ends (also custom and arrow caps), and joins.
// Invariants:
// - Widths are in world units; width 0 draws one device pixel whatever the transform.
// - A pen keeps its own copies of its brush and custom caps; deleting those afterwards does not
//   change the pen.
// - Cap sizes of anchors and custom caps scale with the pen width: an anchor is twice the width
//   across (at least 4 world units), a custom cap's path unit is one pen width.
#pragma once

#include "platform/gdiplus/Types.h"

namespace Gdiplus {

enum Unit { UnitWorld = 0, UnitPixel = 2 };

enum LineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
};

enum DashCap { DashCapFlat = 0 };

enum LineJoin {
  LineJoinMiter = 0,
  LineJoinBevel = 1,
  LineJoinRound = 2,
  LineJoinMiterClipped = 3,
};

namespace DllExports {

GpStatus GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, Unit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
// Setting plain caps drops the pen's custom caps, as setting a custom cap replaces the plain one.
GpStatus GdipSetPenLineCap197819(GpPen* pen, LineCap startCap, LineCap endCap, DashCap dashCap);
GpStatus GdipSetPenLineJoin(GpPen* pen, LineJoin lineJoin);
GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);

// A filled triangle whose tip is the line's end: `height` pen widths long and `width` pen widths
// across its base. The line stops at the base.
GpStatus GdipCreateAdjustableArrowCap(REAL height, REAL width, BOOL isFilled, GpAdjustableArrowCap** cap);
// A cap drawn from a path in cap space: x across the line, y outward along it, one unit per pen
// width. Only filled caps are offered (`strokePath` must be null). The line is shortened by
// `baseInset` pen widths under the cap.
GpStatus GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, LineCap baseCap, REAL baseInset,
                                 GpCustomLineCap** customCap);
GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap);

}  // namespace DllExports
}  // namespace Gdiplus

typedef Gdiplus::Unit GpUnit;
typedef Gdiplus::LineCap GpLineCap;
typedef Gdiplus::DashCap GpDashCap;
typedef Gdiplus::LineJoin GpLineJoin;
