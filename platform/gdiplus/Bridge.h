// What the tests and benchmarks reach beyond the flat interface: a Graphics object on a plain
// pixel surface of their own, drawn on without a device context.
// Invariants:
// - The surface's pixels stay owned by the caller and must outlive every drawing call on it; the
//   Graphics only borrows them.
// - Rebinding keeps the Graphics state (transform, clip, containers, modes), as when a back buffer
//   is re-created at a new size.
#pragma once

#include "platform/gdiplus/Types.h"

namespace GdiplusLayer {

// 32-bit pixels, blue in the lowest byte and the top byte unused, the top row first: the layout of
// a top-down 32-bit device-independent bitmap.
struct stSurface_t {
  BYTE* bits;
  INT width;
  INT height;
  INT stride;  // bytes from one row to the next, a multiple of 4 and at least 4 * width
};

GpStatus CreateGraphicsOnSurface(const stSurface_t& surface, GpGraphics** graphics);
GpStatus RebindSurface(GpGraphics* graphics, const stSurface_t& surface);

}  // namespace GdiplusLayer
