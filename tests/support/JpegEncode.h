// Making JPEG data in tests with libjpeg's compressor.
#pragma once

#include <vector>

namespace QuorTest {

// JPEG data of the pixels: top row first, no row padding, components per pixel 1 (grey), 3 (red,
// green, blue) or 4 (CMYK, written with the Adobe marker and so read as inverted: 255 means no ink).
std::vector<unsigned char> EncodeJpeg(int width, int height, int components,
                                      const std::vector<unsigned char>& pixels, int quality = 100);

}  // namespace QuorTest
