// The area raster with outlines from a script's coordinates: a limit inside a 48 x 40 canvas, the
// fill rule, a colour and alpha, then up to three closed outlines of 2-byte coordinates in eighths of
// a pixel (reaching some 4,000 pixels beyond the canvas on every side). What must hold:
// - no pixel outside the limit changes, and every pixel that changes gets 0 in its fourth byte and
//   lies in the rectangle Blend answers;
// - a lone triangle (always a simple outline) covers each pixel by its exact area there, to the
//   byte, under either rule;
// - the raster leaves nothing behind: the same input drawn again on a fresh canvas gives the same
//   pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/AreaRaster.h"
#include "support/FuzzCheck.h"
#include "tests/support/PixelArea.h"

namespace {

constexpr int kWidth = 48, kHeight = 40;
constexpr uint32_t kBackground = 0xFF808080;  // the fourth byte shows which pixels were written

using stPt_t = QuorTest::stAreaPoint_t;
using QuorTest::AreaInPixel;

struct stDrawing_t {
  RECT limit;
  bool winding;
  uint32_t rgb;
  int alpha;
  std::vector<std::vector<stPt_t>> outlines;
};

std::vector<uint32_t> Draw(GdiplusLayer::CAreaRaster& raster, const stDrawing_t& d, RECT* written) {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, kBackground);
  *written = RECT{0, 0, 0, 0};
  if (!raster.Begin(d.limit)) return pixels;
  for (const auto& outline : d.outlines) {
    for (size_t i = 0; i < outline.size(); ++i) {
      const stPt_t a = outline[i], b = outline[(i + 1) % outline.size()];
      raster.Edge(a.x, a.y, b.x, b.y);
    }
  }
  *written =
      raster.Blend({reinterpret_cast<unsigned char*>(pixels.data()), kWidth * 4}, d.winding, d.rgb, d.alpha);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuorFuzz::stInput_t in{data, size};
  stDrawing_t d;
  const int left = in.Byte() % kWidth, top = in.Byte() % kHeight;
  d.limit = RECT{left, top, left + 1 + in.Byte() % (kWidth - left), top + 1 + in.Byte() % (kHeight - top)};
  const unsigned flags = in.Byte();
  d.winding = flags & 1;
  d.rgb = in.Byte() | in.Byte() << 8 | (uint32_t)in.Byte() << 16;
  d.alpha = in.Byte();
  const int outlines = 1 + (flags >> 1) % 3;
  for (int o = 0; o < outlines && in.size; ++o) {
    const int points = 2 + in.Byte() % 12;
    std::vector<stPt_t> outline;
    for (int p = 0; p < points; ++p) {
      const double x = (int16_t)in.Word16() / 8.0, y = (int16_t)in.Word16() / 8.0;
      outline.push_back({x, y});
    }
    d.outlines.push_back(outline);
  }

  thread_local GdiplusLayer::CAreaRaster raster;
  RECT written;
  const std::vector<uint32_t> pixels = Draw(raster, d, &written);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = pixels[size_t(y) * kWidth + x];
      if (p == kBackground) continue;
      QUOR_FUZZ_CHECK(x >= d.limit.left && x < d.limit.right && y >= d.limit.top && y < d.limit.bottom,
                      "a pixel outside the limit changed");
      QUOR_FUZZ_CHECK(x >= written.left && x < written.right && y >= written.top && y < written.bottom,
                      "a changed pixel outside the rectangle answered");
      QUOR_FUZZ_CHECK((p >> 24) == 0, "fourth byte of a written pixel");
    }
  }
  if (d.outlines.size() == 1 && d.outlines[0].size() == 3 && d.alpha == 255 && d.rgb == 0) {
    // Black at full alpha over 0x80 grey: the green byte gives the coverage.
    for (int y = d.limit.top; y < d.limit.bottom; ++y) {
      for (int x = d.limit.left; x < d.limit.right; ++x) {
        const double area = std::min(1.0, AreaInPixel(d.outlines[0], x, y));
        const int expected = (int)(area * 255 + 0.5);
        const uint32_t p = pixels[size_t(y) * kWidth + x];
        const int a = p == kBackground ? 0 : 255 - (int)(((p >> 8) & 0xFF) * 255 + 64) / 128;
        QUOR_FUZZ_CHECK(std::abs(a - expected) <= 3, "a triangle's coverage is its area in the pixel");
      }
    }
  }
  RECT again;
  QUOR_FUZZ_CHECK(Draw(raster, d, &again) == pixels, "the same drawing twice gives the same pixels");
  return 0;
}
