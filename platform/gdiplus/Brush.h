// Solid and linear-gradient brushes, and their deletion (path-gradient brushes are in
// PathGradient.h).
// Invariants:
// - A linear gradient needs two distinct ends (or a rectangle with width and height); otherwise its
//   creation fails and nothing is made.
// - The colour runs from the first end (0) to the second (1) and repeats beyond them by the wrap
//   mode; clamping is not offered for linear gradients.
#pragma once

#include "platform/gdiplus/Types.h"

namespace Gdiplus {

enum WrapMode {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

namespace DllExports {

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1, ARGB color2,
                              WrapMode wrapMode, GpLineGradient** lineGradient);
// The gradient runs at `angle` degrees across the rectangle; its two end lines, perpendicular to that
// direction, pass through opposite corners.
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                              BOOL isAngleScalable, WrapMode wrapMode,
                                              GpLineGradient** lineGradient);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, WrapMode wrapMode);
GpStatus GdipDeleteBrush(GpBrush* brush);

}  // namespace DllExports
}  // namespace Gdiplus

typedef Gdiplus::WrapMode GpWrapMode;
