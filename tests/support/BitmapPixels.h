// Reading colours out of bitmap records in tests: a record keeps its rows bottom row first, while
// the tests count y from the top, as a person looks at the picture.
#pragma once

#include <cstdlib>

#include "core/Bitmap.h"
#include "core/Color.h"

namespace QuorTest {

// The colour of picture pixel (x, y), y counted from the top.
inline Quor::RgbColor PixelFromTop(const Quor::stBitmap24_t& b, int x, int y) {
  const unsigned char* p = b.pixels + (size_t)(b.height - 1 - y) * (size_t)b.stride + (size_t)x * 3;
  return Quor::RgbColor(p[2], p[1], p[0]);
}

inline bool Same(Quor::RgbColor a, Quor::RgbColor b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Whether each channel of a lies within tolerance of b's.
inline bool Near(Quor::RgbColor a, Quor::RgbColor b, int tolerance = 0) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace QuorTest
