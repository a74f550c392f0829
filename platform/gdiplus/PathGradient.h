// Path-gradient brushes: a colour at a centre point blending along straight rays into the colour of
// the path's boundary; nothing is painted outside the path.
// Invariants:
// - The brush keeps its own copy of the path's outline; the path may be deleted afterwards.
// - The centre point defaults to the centroid of the outline; for a circle it is kept inside the
//   circle, where the blend is defined.
#pragma once

#include "platform/gdiplus/Types.h"

namespace Gdiplus {
namespace DllExports {

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** polyGradient);
GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
// `*count` colours for the outline's points in order, the last one repeated for the points left;
// at least one and at most as many as the path has points.
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* color, INT* count);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point);
GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point);

}  // namespace DllExports
}  // namespace Gdiplus
