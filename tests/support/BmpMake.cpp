// Making BMP file images in tests.
#include "support/BmpMake.h"

#include <algorithm>

namespace QuorTest {

// Builds BMP files in memory, giving each pixel byte a value worked out from its place so that
// swapped rows or channels show: x 1, row 0, channel 2 gives 7 + 160 + 1 = 168. MakeBmp sizes the
// buffer, writes the header fields through PutLE and fills in the pixels; SolidBmp takes such an
// image and paints over its pixels.
unsigned char BmpChannel(int x, int row, int c) { return (unsigned char)(x * 7 + row * 31 + c * 80 + 1); }

void PutLE(std::vector<unsigned char>& d, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) d[at + i] = (unsigned char)(v >> (8 * i));
}

std::vector<unsigned char> MakeBmp(const stBmpLayout_t& s) {
  bool is32 = s.bitsPerPixel == 32;
  // 24-bit rows are padded to a multiple of four bytes: a width of 5 gives 15, rounded up to 16.
  size_t rowBytes = is32 ? (size_t)s.width * 4 : ((size_t)s.width * 3 + 3) & ~(size_t)3;
  // A 40-byte header has no room for the masks, so they follow it; longer ones hold them inside.
  // Both ways they start at 14 + 40 = 54.
  bool masksAfterHeader = s.compression == 3 && s.infoBytes == 40;
  size_t headers = 14 + s.infoBytes + (masksAfterHeader ? 12 : 0);
  size_t offset = s.pixelOffset < 0 ? headers : (size_t)s.pixelOffset;
  // The larger of the two leaves room for the headers even when the claimed offset points into
  // them.
  std::vector<unsigned char> d(std::max(headers, offset) + rowBytes * s.height, 0);
  d[0] = 'B';
  d[1] = 'M';
  PutLE(d, 2, (uint32_t)d.size());
  PutLE(d, 10, (uint32_t)offset);
  PutLE(d, 14, s.infoBytes);
  PutLE(d, 18, (uint32_t)s.width);
  PutLE(d, 22, (uint32_t)(s.topDown ? -s.height : s.height));
  PutLE(d, 26, 1, 2);
  PutLE(d, 28, (uint32_t)s.bitsPerPixel, 2);
  PutLE(d, 30, s.compression);
  if (s.compression == 3) {
    PutLE(d, 54, 0x00FF0000);
    PutLE(d, 58, 0x0000FF00);
    PutLE(d, 62, 0x000000FF);
    if (s.infoBytes >= 56) PutLE(d, 66, 0xFF000000);
  }
  int channels = is32 ? 4 : 3;
  for (int row = 0; row < s.height; row++) {
    for (int x = 0; x < s.width; x++) {
      for (int c = 0; c < channels; c++) {
        d[offset + row * rowBytes + x * channels + c] = BmpChannel(x, row, c);
      }
    }
  }
  return d;
}

std::vector<unsigned char> SolidBmp(int width, int height, Quor::RgbColor colour) {
  stBmpLayout_t layout;
  layout.width = width;
  layout.height = height;
  std::vector<unsigned char> bytes = MakeBmp(layout);
  const size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
  // The pixels are the last part of the image, so their start is found from its end.
  const size_t start = bytes.size() - rowBytes * (size_t)height;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      unsigned char* p = bytes.data() + start + (size_t)y * rowBytes + (size_t)x * 3;
      p[0] = (unsigned char)colour.blue;
      p[1] = (unsigned char)colour.green;
      p[2] = (unsigned char)colour.red;
    }
  return bytes;
}

}  // namespace QuorTest
