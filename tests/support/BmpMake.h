// Making BMP file images in tests, including ones that say untrue things about themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Color.h"

namespace QuorTest {

// What a made BMP file says about itself; every field can be set to a lie.
struct stBmpLayout_t {
  int width = 5;
  int height = 3;
  int bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t infoBytes = 40;
  int64_t pixelOffset = -1;  // -1: just after the headers (and the masks)
  bool topDown = false;
};

// The byte a made file holds for channel c (blue, green, red, alpha) of pixel x in file row row.
unsigned char BmpChannel(int x, int row, int c);

// Little-endian store of the low bytes of v.
void PutLE(std::vector<unsigned char>& d, size_t at, uint32_t v, int bytes = 4);

// A BMP file image whose pixels follow BmpChannel, rows in file order. Bit fields (compression 3)
// get the plain blue-green-red-alpha masks.
std::vector<unsigned char> MakeBmp(const stBmpLayout_t& layout);

// A plain 24-bit BMP file image of width x height pixels, every one of them of that colour.
std::vector<unsigned char> SolidBmp(int width, int height, Quor::RgbColor colour);

}  // namespace QuorTest
