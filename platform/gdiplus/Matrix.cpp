// The world transform calls: translation and rotation, prepended or appended, and the reset to the
// transform the innermost container began with.
// Invariants:
// - The world matrix is never singular and never holds NaN: every call checks its numbers first, so
//   cairo never receives a matrix it would refuse (which would kill the context).

#include <cmath>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

namespace {

// Puts `step` before (prepend: applied to the coordinates first) or after the world matrix.
void Combine(GpGraphics* g, const cairo_matrix_t& step, MatrixOrder order) {
  cairo_matrix_t result;
  if (order == MatrixOrderPrepend) {
    cairo_matrix_multiply(&result, &step, &g->world);
  } else {
    cairo_matrix_multiply(&result, &g->world, &step);
  }
  g->world = result;
}

bool ValidOrder(MatrixOrder order) { return order == MatrixOrderPrepend || order == MatrixOrderAppend; }

}  // namespace

GpStatus Gdiplus::DllExports::GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                                          MatrixOrder order) {
  if (!graphics || !ValidOrder(order) || !IsFinite(dx) || !IsFinite(dy)) return Fail(InvalidParameter);
  cairo_matrix_t step;
  cairo_matrix_init_translate(&step, dx, dy);
  Combine(graphics, step, order);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order) {
  if (!graphics || !ValidOrder(order) || !IsFinite(angle)) return Fail(InvalidParameter);
  // Reduce first so that whole turns come back exactly to where they started.
  double degrees = std::fmod(double(angle), 360.0);
  cairo_matrix_t step;
  if (degrees == 0) {
    return Ok;
  } else if (std::abs(degrees) == 90 || std::abs(degrees) == 180 || std::abs(degrees) == 270) {
    // Exact quarter turns keep integer coordinates integral.
    int quarter = int(std::lround((degrees < 0 ? degrees + 360 : degrees) / 90)) % 4;
    static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    cairo_matrix_init(&step, kCos[quarter], kSin[quarter], -kSin[quarter], kCos[quarter], 0, 0);
  } else {
    cairo_matrix_init_rotate(&step, degrees * M_PI / 180.0);
  }
  Combine(graphics, step, order);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipResetWorldTransform(GpGraphics* graphics) {
  if (!graphics) return Fail(InvalidParameter);
  graphics->world = graphics->base;
  return Ok;
}
