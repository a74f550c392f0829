// Paths: figures of lines and Bezier curves built up by the Add calls, then filled or stroked as one.
// Invariants:
// - Lines, arcs, Bezier chains and curves continue the last figure while it is open, joined by a
//   line from its last point; ellipses and polygons always add a closed figure of their own.
// - Filling closes open figures; stroking does not.
#pragma once

#include "platform/gdiplus/Types.h"

namespace Gdiplus {

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

namespace DllExports {

GpStatus GdipCreatePath(FillMode brushMode, GpPath** path);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, INT* count);

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle);
GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count);
// A cardinal spline of the given tension (0 gives straight segments), as the stroked curves take
// it; a non-finite tension is refused.
GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);

}  // namespace DllExports
}  // namespace Gdiplus

typedef Gdiplus::FillMode GpFillMode;
