// Drawing Bezier chains and cardinal splines (open and closed).
// Invariants:
// - A Bezier chain has 3k + 1 points (k >= 1); any other count is refused and draws nothing.
// - A cardinal spline passes through every point; tension 0 gives straight segments and the default
//   tension is 0.5.
#pragma once

#include "platform/gdiplus/Path.h"
#include "platform/gdiplus/Types.h"

namespace Gdiplus {
namespace DllExports {

GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension);
GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                              REAL tension);
GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count);
GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                              REAL tension, FillMode fillMode);

}  // namespace DllExports
}  // namespace Gdiplus
