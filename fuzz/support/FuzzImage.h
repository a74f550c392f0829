// Checks shared by the image readers' fuzz targets.
#pragma once

#include <cstddef>
#include <vector>

#include "core/Bitmap.h"
#include "resources/tools/ImageWrite.h"

namespace QuorFuzz {

// A refused image is an empty record; an accepted one is walkable, and every byte it claims (pixels
// and mask) is read, so that a block shorter than its record shows under the sanitizers.
void CheckBitmap(const Quor::stBitmap24_t& bitmap, bool accepted, const char* what);

// The picture of a record (memory row 0 is the picture's bottom row), top row first, red-green-blue.
Quor::stPixels_t PixelsOf(const Quor::stBitmap24_t& bitmap);

// True when the record shows exactly these pixels.
bool SamePixels(const Quor::stBitmap24_t& bitmap, const Quor::stPixels_t& picture);

}  // namespace QuorFuzz

namespace QuorFuzz {

// An 8-bit RGBA PNG of the record's pixels with its mask as alpha (255 where it has none), made
// with libpng's writer: the reader's own output, written back in the plainest form.
std::vector<unsigned char> EncodePngRgba(const Quor::stBitmap24_t& bitmap);

}  // namespace QuorFuzz
