// Area-averaging resize of 24-bit bitmaps: every destination pixel is the weighted mean of the
// source area it covers.
// Invariants:
// - Both images are packed 24-bit rows at the standard stride (width x 3 rounded up to 4 bytes),
//   in the same row order; the resize never looks at which way up they are.
// - Weights are kept per destination row and per destination column (a pixel's weight is their
//   product), so memory grows with the image sides, never with the reduction factor.
#pragma once

#include "core/Bitmap.h"

namespace Quor {

// Resizes sourceWidth x sourceHeight pixels into destWidth x destHeight; false when a side is below
// 1, a pointer is null or the weight tables cannot be allocated (the destination is then untouched).
bool ResizeAreaAverage(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                       const unsigned char* source, unsigned char* dest);

// A new bitmap of width x height made from source. A side below 1, or a source without pixels or
// with an inconsistent record, gives an empty bitmap and ok false; ok is also false when the
// resize itself failed (the bitmap is then returned with unset pixels, and may be freed).
CBitmap ResizeBitmap24(const stBitmap24_t& source, int width, int height, bool* ok = nullptr);

}  // namespace Quor
