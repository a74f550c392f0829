// The path record: figure building, the path calls, and replaying figures into cairo.
// Invariants:
// - A figure is a start point followed by line and Bezier points (three per curve); its last point
//   carries kPointClose when the figure is closed. A closed figure is never continued.
// - Every Add call checks all of its numbers before it adds anything, so a refused call leaves the
//   path as it was.
// Sections: Figures, Path calls, Drawing

#include <new>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

// [SECTION] Figures

bool GdiplusLayer::HasOpenFigure(const GpPath& path) {
  return !path.types.empty() && !(path.types.back() & kPointClose);
}

void GdiplusLayer::StartFigure(GpPath& path, GpPointF p) {
  path.points.push_back(p);
  path.types.push_back(kPointStart);
}

void GdiplusLayer::ContinueFigure(GpPath& path, GpPointF p) {
  if (!HasOpenFigure(path)) {
    StartFigure(path, p);
    return;
  }
  const GpPointF& last = path.points.back();
  if (last.X != p.X || last.Y != p.Y) LineTo(path, p);
}

void GdiplusLayer::LineTo(GpPath& path, GpPointF p) {
  path.points.push_back(p);
  path.types.push_back(kPointLine);
}

void GdiplusLayer::BezierTo(GpPath& path, GpPointF c1, GpPointF c2, GpPointF p) {
  path.points.insert(path.points.end(), {c1, c2, p});
  path.types.insert(path.types.end(), {kPointBezier, kPointBezier, kPointBezier});
}

void GdiplusLayer::CloseFigure(GpPath& path) {
  if (!path.types.empty()) path.types.back() |= kPointClose;
}

void GdiplusLayer::ClearPath(GpPath& path) {
  path.points.clear();
  path.types.clear();
}

void GdiplusLayer::EmitPath(cairo_t* cr, const GpPath& path) {
  const size_t n = path.points.size();
  const GpPointF* p = path.points.data();
  for (size_t i = 0; i < n; ++i) {
    BYTE type = path.types[i] & kPointTypeMask;
    if (type == kPointStart) {
      cairo_move_to(cr, p[i].X, p[i].Y);
    } else if (type == kPointBezier && i + 2 < n) {
      cairo_curve_to(cr, p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
      i += 2;
    } else {
      cairo_line_to(cr, p[i].X, p[i].Y);
    }
    if (path.types[i] & kPointClose) cairo_close_path(cr);
  }
}

// [SECTION] Path calls

GpStatus Gdiplus::DllExports::GdipCreatePath(FillMode brushMode, GpPath** path) {
  if (!path) return Fail(InvalidParameter);
  *path = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (brushMode != FillModeAlternate && brushMode != FillModeWinding) return Fail(InvalidParameter);
  GpPath* made = new (std::nothrow) GpPath;
  if (!made) return Fail(OutOfMemory);
  made->fillMode = brushMode;
  *path = made;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDeletePath(GpPath* path) {
  if (!path) return Fail(InvalidParameter);
  delete path;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipResetPath(GpPath* path) {
  if (!path) return Fail(InvalidParameter);
  ClearPath(*path);
  path->fillMode = FillModeAlternate;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipGetPointCount(GpPath* path, INT* count) {
  if (!path || !count) return Fail(InvalidParameter);
  *count = INT(path->points.size());
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return GdipAddPathLine2(path, points, 2);
}

GpStatus Gdiplus::DllExports::GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 1 || !AllFinite(points, count)) return Fail(InvalidParameter);
  ContinueFigure(*path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(*path, points[i]);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                                             REAL startAngle, REAL sweepAngle) {
  if (!path) return Fail(InvalidParameter);
  for (double v : {x, y, width, height, startAngle, sweepAngle}) {
    if (!IsFinite(v)) return Fail(InvalidParameter);
  }
  if (width <= 0 || height <= 0) return Fail(InvalidParameter);
  AppendArc(*path, x, y, width, height, startAngle, sweepAngle, true);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 4 || (count - 1) % 3 != 0 || !AllFinite(points, count)) {
    return Fail(InvalidParameter);
  }
  AppendBeziers(*path, points, count, true);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 2 || !AllFinite(points, count)) return Fail(InvalidParameter);
  AppendCardinal(*path, points, count, 0.5, false, true);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count,
                                                REAL tension) {
  if (!path || !points || count < 2 || !AllFinite(points, count)) return Fail(InvalidParameter);
  if (!IsFinite(tension)) return Fail(InvalidParameter);
  AppendCardinal(*path, points, count, tension, false, true);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path) return Fail(InvalidParameter);
  for (double v : {x, y, width, height}) {
    if (!IsFinite(v)) return Fail(InvalidParameter);
  }
  if (width < 0 || height < 0) return Fail(InvalidParameter);
  AppendEllipse(*path, x, y, width, height);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 3 || !AllFinite(points, count)) return Fail(InvalidParameter);
  StartFigure(*path, points[0]);
  for (INT i = 1; i < count; ++i) LineTo(*path, points[i]);
  CloseFigure(*path);
  return Ok;
}

// [SECTION] Drawing

GpStatus Gdiplus::DllExports::GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (!graphics || !pen || !path) return Fail(InvalidParameter);
  return StrokeFigures(graphics, pen, *path);
}

GpStatus Gdiplus::DllExports::GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (!graphics || !brush || !path) return Fail(InvalidParameter);
  return FillFigures(graphics, brush, *path, path->fillMode);
}
