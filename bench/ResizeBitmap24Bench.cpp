// Shrinking a full-screen picture with the area-averaging resize, beside pixman's separable box
// filter on a picture of the same size (its own 32-bit layout). The resize runs on every scaled
// image a script shows, so it should stay close to a tuned library. Target: within 2x of pixman.
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/Resize.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRounds = 20;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double TimeOurs(const Quor::stBitmap24_t& source, int w, int h) {
  Quor::CBitmap warm = Quor::ResizeBitmap24(source, w, h, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++) {
    bool ok = false;
    Quor::CBitmap out = Quor::ResizeBitmap24(source, w, h, &ok);
    if (!ok) return -1;
  }
  return Seconds(std::chrono::steady_clock::now() - t0) / kRounds;
}

double TimePixman(std::vector<uint32_t>& pixels, int w, int h) {
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
  std::vector<uint32_t> outPixels((size_t)w * h);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, outPixels.data(), w * 4);
  const double sx = (double)kWidth / w, sy = (double)kHeight / h;
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(src, &transform);
  int count = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++)
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
  double each = Seconds(std::chrono::steady_clock::now() - t0) / kRounds;
  free(params);
  pixman_image_unref(dst);
  pixman_image_unref(src);
  return each;
}

}  // namespace

int main() {
  Quor::CBitmap source(Quor::stBitmap24_t::Make(kWidth, kHeight));
  std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      unsigned char* p = source.pixels + (size_t)source.stride * y + 3 * x;
      p[0] = (unsigned char)(x * 7 + y);
      p[1] = (unsigned char)(y * 3);
      p[2] = (unsigned char)(x ^ y);
      pixels[(size_t)y * kWidth + x] = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
  const int sizes[][2] = {{960, 540}, {640, 360}};
  for (const auto& s : sizes) {
    double ours = TimeOurs(source, s[0], s[1]);
    double theirs = TimePixman(pixels, s[0], s[1]);
    std::printf("%dx%d -> %dx%d: ResizeBitmap24 %.2f ms, pixman box %.2f ms, ratio %.2f (target <= 2)\n",
                kWidth, kHeight, s[0], s[1], ours * 1e3, theirs * 1e3, ours / theirs);
  }
  return 0;
}
