// Value types and object handles of the drawing layer's flat interface.
// Invariants:
// - Brushes and custom caps form small class families so that a derived handle (a line gradient, an
//   arrow cap) is accepted wherever its base is, as the toolkit passes them; the records behind the
//   handles are the layer's own.
// - Angles are in degrees, clockwise on the screen (y grows downwards); colours are ARGB with alpha
//   in the top byte.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdiplus/Status.h"

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef UINT GraphicsContainer;

struct PointF {
  REAL X;
  REAL Y;
};
struct Point {
  INT X;
  INT Y;
};
struct RectF {
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

}  // namespace Gdiplus

typedef Gdiplus::PointF GpPointF;
typedef Gdiplus::Point GpPoint;
typedef Gdiplus::RectF GpRectF;

struct GpGraphics;
struct GpPen;
struct GpPath;
struct GpFont;
struct GpStringFormat;

class GpBrush {
 public:
  virtual ~GpBrush() = default;

 protected:
  GpBrush() = default;
};
class GpSolidFill : public GpBrush {
 protected:
  GpSolidFill() = default;
};
class GpLineGradient : public GpBrush {
 protected:
  GpLineGradient() = default;
};
class GpPathGradient : public GpBrush {
 protected:
  GpPathGradient() = default;
};

class GpCustomLineCap {
 public:
  virtual ~GpCustomLineCap() = default;

 protected:
  GpCustomLineCap() = default;
};
class GpAdjustableArrowCap : public GpCustomLineCap {
 protected:
  GpAdjustableArrowCap() = default;
};
