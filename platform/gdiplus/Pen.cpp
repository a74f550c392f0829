// Pen and custom-cap objects and their calls; the stroking itself is in Stroke.cpp.
// Invariants:
// - A pen owns copies of what it was given (its brush as a cairo pattern, its custom caps), so the
//   originals may be deleted at once.
// - Cap shapes are kept in cap space (x across the line, y outward, one unit per pen width) and
//   placed at stroke time.
// Sections: Pens, Caps and joins, Custom caps

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

// [SECTION] Pens

GpPen::~GpPen() {
  if (pattern) cairo_pattern_destroy(pattern);
}

namespace {

bool ValidWidth(REAL width) { return IsFinite(width) && width >= 0; }
bool ValidUnit(Unit unit) { return unit == UnitWorld || unit == UnitPixel; }

bool ValidCap(LineCap cap) {
  switch (cap) {
    case LineCapFlat:
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
    case LineCapSquareAnchor:
    case LineCapRoundAnchor:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
      return true;
  }
  return false;
}

GpStatus MakePen(Unit unit, REAL width, std::unique_ptr<GpPen>& made, GpPen** pen) {
  if (!pen) return Fail(InvalidParameter);
  *pen = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!ValidWidth(width) || !ValidUnit(unit)) return Fail(InvalidParameter);
  made.reset(new (std::nothrow) GpPen);
  if (!made) return Fail(OutOfMemory);
  made->width = width;
  made->unit = unit;
  return Ok;
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen) {
  std::unique_ptr<GpPen> made;
  if (Status s = MakePen(unit, width, made, pen); s != Ok) return s;
  made->color = color;
  *pen = made.release();
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipCreatePen2(GpBrush* brush, REAL width, Unit unit, GpPen** pen) {
  std::unique_ptr<GpPen> made;
  if (Status s = MakePen(unit, width, made, pen); s != Ok) return s;
  if (auto* solid = dynamic_cast<stSolidFill_t*>(brush)) {
    made->color = solid->color;
  } else {
    made->pattern = CreateBrushPattern(brush);
    if (!made->pattern) return Fail(InvalidParameter);
  }
  *pen = made.release();
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDeletePen(GpPen* pen) {
  if (!pen) return Fail(InvalidParameter);
  delete pen;
  return Ok;
}

// [SECTION] Caps and joins

GpStatus Gdiplus::DllExports::GdipSetPenLineCap197819(GpPen* pen, LineCap startCap, LineCap endCap,
                                                      DashCap dashCap) {
  // Dash caps shape the ends of dashes; pens here are solid, so any of the three is accepted.
  int dash = int(dashCap);
  if (!pen || !ValidCap(startCap) || !ValidCap(endCap) || (dash != 0 && dash != 2 && dash != 3)) {
    return Fail(InvalidParameter);
  }
  pen->startCap = startCap;
  pen->endCap = endCap;
  pen->customStart.reset();
  pen->customEnd.reset();
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetPenLineJoin(GpPen* pen, LineJoin lineJoin) {
  if (!pen || lineJoin < LineJoinMiter || lineJoin > LineJoinMiterClipped) return Fail(InvalidParameter);
  pen->join = lineJoin;
  return Ok;
}

namespace {

GpStatus SetCustomCap(GpCustomLineCap* customCap, std::unique_ptr<stCapShape_t>& slot) {
  const stCapShape_t* shape = CapShapeOf(customCap);
  if (!shape) return Fail(InvalidParameter);
  std::unique_ptr<stCapShape_t> copy(new (std::nothrow) stCapShape_t(*shape));
  if (!copy) return Fail(OutOfMemory);
  slot = std::move(copy);
  return Ok;
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap) {
  if (!pen) return Fail(InvalidParameter);
  return SetCustomCap(customCap, pen->customStart);
}

GpStatus Gdiplus::DllExports::GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap) {
  if (!pen) return Fail(InvalidParameter);
  return SetCustomCap(customCap, pen->customEnd);
}

// [SECTION] Custom caps

const stCapShape_t* GdiplusLayer::CapShapeOf(const GpCustomLineCap* cap) {
  if (auto* arrow = dynamic_cast<const stArrowCap_t*>(cap)) return &arrow->shape;
  if (auto* custom = dynamic_cast<const stCustomCap_t*>(cap)) return &custom->shape;
  return nullptr;
}

namespace {

double FarthestPoint(const GpPath& path) {
  double farthest = 0;
  for (const GpPointF& p : path.points) farthest = std::max(farthest, std::hypot(double(p.X), double(p.Y)));
  return farthest;
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipCreateAdjustableArrowCap(REAL height, REAL width, BOOL isFilled,
                                                           GpAdjustableArrowCap** cap) {
  if (!cap) return Fail(InvalidParameter);
  *cap = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!IsFinite(height) || !IsFinite(width) || height < 0 || width < 0) return Fail(InvalidParameter);
  // FIXME: an open arrow (its outline stroked by the pen) is not offered.
  if (!isFilled) return Fail(NotImplemented);
  auto* made = new (std::nothrow) stArrowCap_t;
  if (!made) return Fail(OutOfMemory);
  GpPath& fill = made->shape.fill;
  StartFigure(fill, GpPointF{0, 0});
  LineTo(fill, GpPointF{width / 2, -height});
  LineTo(fill, GpPointF{-width / 2, -height});
  CloseFigure(fill);
  made->shape.inset = height;
  made->shape.extent = FarthestPoint(fill);
  *cap = made;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, LineCap baseCap,
                                                      REAL baseInset, GpCustomLineCap** customCap) {
  if (!customCap) return Fail(InvalidParameter);
  *customCap = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!fillPath || fillPath->points.empty() || !IsFinite(baseInset) || baseInset < 0)
    return Fail(InvalidParameter);
  // FIXME: stroked caps and base caps other than flat are not offered.
  if (strokePath || baseCap != LineCapFlat) return Fail(NotImplemented);
  auto* made = new (std::nothrow) stCustomCap_t;
  if (!made) return Fail(OutOfMemory);
  made->shape.fill = *fillPath;
  made->shape.inset = baseInset;
  made->shape.extent = FarthestPoint(made->shape.fill);
  *customCap = made;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDeleteCustomLineCap(GpCustomLineCap* customCap) {
  if (!customCap) return Fail(InvalidParameter);
  delete customCap;
  return Ok;
}
