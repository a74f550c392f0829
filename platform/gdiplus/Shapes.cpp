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

void AppendRectangle(GpPath& path, double x, double y, double width, double height) {
  StartFigure(path, GpPointF{REAL(x), REAL(y)});
  LineTo(path, GpPointF{REAL(x + width), REAL(y)});
  LineTo(path, GpPointF{REAL(x + width), REAL(y + height)});
  LineTo(path, GpPointF{REAL(x), REAL(y + height)});
  CloseFigure(path);
}

enum class ArcKind { Arc, Pie };

GpStatus StrokeArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle, ArcKind kind) {
  if (!graphics || !pen || !Finite({x, y, width, height, startAngle, sweepAngle})) return Fail(InvalidParameter);
  if (width < 0 || height < 0) return Ok;
  GpPath& path = Scratch(graphics);
  if (kind == ArcKind::Pie) {
    AppendPie(path, x, y, width, height, startAngle, sweepAngle);
  } else {
    AppendArc(path, x, y, width, height, startAngle, sweepAngle, false);
  }
  return StrokeFigures(graphics, pen, path);
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return GdipDrawLines(graphics, pen, points, 2);
}

GpStatus Gdiplus::DllExports::GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus Gdiplus::DllExports::GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!graphics || !pen || !points || count < 2 || !AllFinite(points, count)) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  StartFigure(path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(path, points[i]);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                                REAL height) {
  if (!graphics || !pen || !Finite({x, y, width, height})) return Fail(InvalidParameter);
  if (width < 0 || height < 0) return Ok;
  GpPath& path = Scratch(graphics);
  AppendRectangle(path, x, y, width, height);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                                 INT height) {
  return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus Gdiplus::DllExports::GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                                REAL height) {
  if (!graphics || !brush || !Finite({x, y, width, height})) return Fail(InvalidParameter);
  if (width <= 0 || height <= 0) return Ok;
  GpPath& path = Scratch(graphics);
  AppendRectangle(path, x, y, width, height);
  return FillFigures(graphics, brush, path, FillModeAlternate);
}

GpStatus Gdiplus::DllExports::GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                              REAL height) {
  if (!graphics || !pen || !Finite({x, y, width, height})) return Fail(InvalidParameter);
  if (width < 0 || height < 0) return Ok;
  GpPath& path = Scratch(graphics);
  AppendEllipse(path, x, y, width, height);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                              REAL height) {
  if (!graphics || !brush || !Finite({x, y, width, height})) return Fail(InvalidParameter);
  if (width <= 0 || height <= 0) return Ok;
  GpPath& path = Scratch(graphics);
  AppendEllipse(path, x, y, width, height);
  return FillFigures(graphics, brush, path, FillModeAlternate);
}

GpStatus Gdiplus::DllExports::GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!graphics || !pen || !points || count < 2 || !AllFinite(points, count)) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  StartFigure(path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(path, points[i]);
  CloseFigure(path);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                                              INT count, FillMode fillMode) {
  if (!graphics || !brush || !points || count < 3 || !AllFinite(points, count)) return Fail(InvalidParameter);
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return Fail(InvalidParameter);
  GpPath& path = Scratch(graphics);
  StartFigure(path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(path, points[i]);
  CloseFigure(path);
  return FillFigures(graphics, brush, path, fillMode);
}

GpStatus Gdiplus::DllExports::GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                                          REAL startAngle, REAL sweepAngle) {
  return StrokeArc(graphics, pen, x, y, width, height, startAngle, sweepAngle, ArcKind::Arc);
}

GpStatus Gdiplus::DllExports::GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                                          REAL startAngle, REAL sweepAngle) {
  return StrokeArc(graphics, pen, x, y, width, height, startAngle, sweepAngle, ArcKind::Pie);
}

GpStatus Gdiplus::DllExports::GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                          REAL height, REAL startAngle, REAL sweepAngle) {
  if (!graphics || !brush || !Finite({x, y, width, height, startAngle, sweepAngle})) return Fail(InvalidParameter);
  if (width <= 0 || height <= 0) return Ok;
  GpPath& path = Scratch(graphics);
  AppendPie(path, x, y, width, height, startAngle, sweepAngle);
  return FillFigures(graphics, brush, path, FillModeAlternate);
}
