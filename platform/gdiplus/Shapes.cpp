// The drawing calls of the simple shapes: each checks its numbers, builds its figure in the
// Graphics object's scratch path and hands it to the stroker or the filler.
// Invariants:
// - A refused call (null object, NaN or infinite number, bad count) returns InvalidParameter and
//   draws nothing; a negative width or height draws nothing and is no error.

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

namespace {

bool Finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!IsFinite(v)) return false;
  }
  return true;
}

GpPath& Scratch(GpGraphics* graphics) {
  ClearPath(graphics->scratch);
  return graphics->scratch;
}

// The shapes given by a box (and, for arcs and pies, two angles).
enum class eBoxShape { Rectangle, Ellipse, Arc, Pie };

void AppendBoxShape(GpPath& path, eBoxShape shape, double x, double y, double width, double height,
                    double startAngle, double sweepAngle) {
  switch (shape) {
    case eBoxShape::Rectangle:
      StartFigure(path, GpPointF{REAL(x), REAL(y)});
      LineTo(path, GpPointF{REAL(x + width), REAL(y)});
      LineTo(path, GpPointF{REAL(x + width), REAL(y + height)});
      LineTo(path, GpPointF{REAL(x), REAL(y + height)});
      CloseFigure(path);
      return;
    case eBoxShape::Ellipse:
      AppendEllipse(path, x, y, width, height);
      return;
    case eBoxShape::Arc:
      AppendArc(path, x, y, width, height, startAngle, sweepAngle, false);
      return;
    case eBoxShape::Pie:
      AppendPie(path, x, y, width, height, startAngle, sweepAngle);
      return;
  }
}

// An outline of zero width or height is still drawn (as a line); a fill of it covers nothing.
GpStatus StrokeBox(GpGraphics* graphics, GpPen* pen, eBoxShape shape, REAL x, REAL y, REAL width, REAL height,
                   REAL startAngle = 0, REAL sweepAngle = 0) {
  if (!graphics || !pen || !Finite({x, y, width, height, startAngle, sweepAngle}))
    return Fail(InvalidParameter);
  if (width < 0 || height < 0) return Ok;
  const GpRectF box{x, y, width, height};
  if (Status quick; shape == eBoxShape::Ellipse && StrokeEllipseQuick(graphics, pen, box, &quick))
    return quick;
  GpPath& path = Scratch(graphics);
  AppendBoxShape(path, shape, x, y, width, height, startAngle, sweepAngle);
  return StrokeFigures(graphics, pen, path, {shape == eBoxShape::Ellipse ? &box : nullptr});
}

GpStatus FillBox(GpGraphics* graphics, GpBrush* brush, eBoxShape shape, REAL x, REAL y, REAL width,
                 REAL height, REAL startAngle = 0, REAL sweepAngle = 0) {
  if (!graphics || !brush || !Finite({x, y, width, height, startAngle, sweepAngle}))
    return Fail(InvalidParameter);
  if (width <= 0 || height <= 0) return Ok;
  const GpRectF box{x, y, width, height};
  if (Status quick; shape == eBoxShape::Ellipse && FillEllipseQuick(graphics, brush, box, &quick))
    return quick;
  GpPath& path = Scratch(graphics);
  AppendBoxShape(path, shape, x, y, width, height, startAngle, sweepAngle);
  return FillFigures(graphics, brush, path, FillModeAlternate,
                     {shape == eBoxShape::Ellipse ? &box : nullptr});
}

bool ValidPoints(const GpPointF* points, INT count, INT least) {
  return points && count >= least && AllFinite(points, count);
}

void AppendPoints(GpPath& path, const GpPointF* points, INT count, bool closed) {
  StartFigure(path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(path, points[i]);
  if (closed) CloseFigure(path);
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2,
                                           REAL y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return GdipDrawLines(graphics, pen, points, 2);
}

GpStatus Gdiplus::DllExports::GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2,
                                            INT y2) {
  return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus Gdiplus::DllExports::GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                            INT count) {
  if (!graphics || !pen || !ValidPoints(points, count, 2)) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  AppendPoints(path, points, count, false);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                              INT count) {
  if (!graphics || !pen || !ValidPoints(points, count, 2)) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  AppendPoints(path, points, count, true);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                                              INT count, FillMode fillMode) {
  if (!graphics || !brush || !ValidPoints(points, count, 3)) return Fail(InvalidParameter);
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  AppendPoints(path, points, count, true);
  return FillFigures(graphics, brush, path, fillMode);
}

GpStatus Gdiplus::DllExports::GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                                REAL height) {
  return StrokeBox(graphics, pen, eBoxShape::Rectangle, x, y, width, height);
}

GpStatus Gdiplus::DllExports::GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                                 INT height) {
  return StrokeBox(graphics, pen, eBoxShape::Rectangle, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus Gdiplus::DllExports::GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y,
                                                REAL width, REAL height) {
  return FillBox(graphics, brush, eBoxShape::Rectangle, x, y, width, height);
}

GpStatus Gdiplus::DllExports::GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                              REAL height) {
  return StrokeBox(graphics, pen, eBoxShape::Ellipse, x, y, width, height);
}

GpStatus Gdiplus::DllExports::GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y,
                                              REAL width, REAL height) {
  return FillBox(graphics, brush, eBoxShape::Ellipse, x, y, width, height);
}

GpStatus Gdiplus::DllExports::GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                          REAL height, REAL startAngle, REAL sweepAngle) {
  return StrokeBox(graphics, pen, eBoxShape::Arc, x, y, width, height, startAngle, sweepAngle);
}

GpStatus Gdiplus::DllExports::GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                          REAL height, REAL startAngle, REAL sweepAngle) {
  return StrokeBox(graphics, pen, eBoxShape::Pie, x, y, width, height, startAngle, sweepAngle);
}

GpStatus Gdiplus::DllExports::GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                          REAL height, REAL startAngle, REAL sweepAngle) {
  return FillBox(graphics, brush, eBoxShape::Pie, x, y, width, height, startAngle, sweepAngle);
}
