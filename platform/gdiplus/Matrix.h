// The world transform of a Graphics object: translation and rotation, prepended or appended, and
// its reset.
// Invariants:
// - Positive angles turn clockwise on the screen, because y grows downwards.
// - Inside a graphics container the reset goes back to the transform the container began with.
#pragma once

#include "platform/gdiplus/Types.h"

namespace Gdiplus {

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

namespace DllExports {

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, MatrixOrder order);
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);

}  // namespace DllExports
}  // namespace Gdiplus

typedef Gdiplus::MatrixOrder GpMatrixOrder;
