// Pictures as the packer stores them: 24-bit BMP file images and JPEG data.
// Invariants:
// - The BMP is the one layout the toolkit's BMP reader takes: 14 + 40 header bytes, pixels at byte
//   54, 24 bits, rows padded to four bytes, positive height, no palette and no compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quor {

// A picture held top row first, three bytes per pixel: red, green, blue.
struct stPixels_t {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  stPixels_t() = default;
  stPixels_t(int w, int h) : width(w), height(h), rgb((size_t)w * h * 3, 0) {}
  uint8_t* At(int x, int y) { return rgb.data() + ((size_t)y * width + x) * 3; }
  const uint8_t* At(int x, int y) const { return rgb.data() + ((size_t)y * width + x) * 3; }
};

// A BMP file image. Normally the picture's bottom row is stored first, as BMP files are; with
// topRowStoredFirst the picture's top row is the first stored row (memory row 0 of the bitmap
// record the reader makes), for skins whose users count stored rows from the top.
std::vector<uint8_t> EncodeBmp24(const stPixels_t& picture, bool topRowStoredFirst = false);

// JPEG data of pixels given top row first without padding, components 1 (grey), 3 (red, green,
// blue) or 4 (CMYK, written with the Adobe marker and so read back as inverted: 255 means no ink).
std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const uint8_t* pixels, int quality);
inline std::vector<uint8_t> EncodeJpeg(const stPixels_t& picture, int quality) {
  return EncodeJpeg(picture.width, picture.height, 3, picture.rgb.data(), quality);
}

}  // namespace Quor
