// The integer rasteriser behind the shape calls: it turns lines and shapes into horizontal pixel
// runs in device coordinates and knows nothing of colours, formats or clipping.
// Invariants:
// - Runs are half open, [x0, x1); rows outside `rows` are never produced, so a huge shape costs
//   only the rows that can be seen.
// - Thin lines choose one pixel per step of their major axis by rounding, a tie going to the smaller
//   coordinate, so the pixels do not depend on the direction the line is drawn in.
// - Filled polygons, discs and wide lines sample pixel centres, with ties going to the left and top
//   (right and bottom edges excluded, as for rectangles).
#pragma once

#include "platform/base/Types.h"

namespace Gdi {

class ISpanSink {
 public:
  virtual void Span(int y, int x0, int x1) = 0;

 protected:
  ~ISpanSink() = default;
};

// Rows [top, bottom) worth producing and columns [left, right) worth stepping through.
using stRasterBounds_t = RECT;

// A width-1 line from a to b; the pixel at b is left out unless includeLast.
void RasterThinLine(POINT a, POINT b, bool includeLast, const stRasterBounds_t& bounds, ISpanSink& out);

// The box [left, right) x [top, bottom) with quarter-ellipse corners of cornerWidth x cornerHeight
// pixels (the whole box for an ellipse, 0 for square corners): its one-pixel outline, the pixels
// inside the outline, and both together. Any of the sinks may be null.
void RasterRoundBox(const RECT& box, int cornerWidth, int cornerHeight, const stRasterBounds_t& bounds,
                    ISpanSink* outline, ISpanSink* interior, ISpanSink* filled);

// Polygons given as x, y pairs, counts[i] points each, filled even-odd or by winding number.
void RasterPolygons(const double* xy, const int* counts, int polygonCount, bool winding,
                    const stRasterBounds_t& bounds, ISpanSink& out);
void RasterDisc(double cx, double cy, double radius, const stRasterBounds_t& bounds, ISpanSink& out);
// A line of the given width through the centres of the pixels a and b, with round caps.
void RasterWideLine(POINT a, POINT b, int width, const stRasterBounds_t& bounds, ISpanSink& out);

}  // namespace Gdi
