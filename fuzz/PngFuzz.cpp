// PNG data: the reader refuses with an empty bitmap and its reason, or answers a whole bitmap with a
// mask; an accepted image is no larger than its compressed data can hold (deflate expands at most
// about 1032 times, and a pixel takes at least one bit); and the bitmap written back as a plain RGBA
// PNG reads as the same pixels and mask.
#include <cstdint>
#include <cstring>

#include "image/PngDecode.h"
#include "support/FuzzCheck.h"
#include "support/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quor::CPng png;
  bool ok = false;
  Quor::CBitmap b = png.ReadMem(data, size, &ok);
  QuorFuzz::CheckBitmap(b, ok, "png");
  if (!ok) {
    QUOR_FUZZ_CHECK(png.GetLastError() && *png.GetLastError(), "a refusal without its reason");
    return 0;
  }
  QUOR_FUZZ_CHECK(b.mask != nullptr, "no mask");
  QUOR_FUZZ_CHECK((uint64_t)b.width * (uint64_t)b.height <= (uint64_t)size * 8 * 1040,
                  "more pixels than the data can hold");
  std::vector<unsigned char> again = QuorFuzz::EncodePngRgba(b);
  Quor::CPng second;
  bool ok2 = false;
  Quor::CBitmap c = second.ReadMem(again.data(), again.size(), &ok2);
  QUOR_FUZZ_CHECK(ok2, second.GetLastError());
  QUOR_FUZZ_CHECK(c.width == b.width && c.height == b.height && c.stride == b.stride, "size written again");
  for (int y = 0; y < b.height; y++) {
    QUOR_FUZZ_CHECK(std::memcmp(c.memory + (size_t)y * c.stride, b.memory + (size_t)y * b.stride,
                                (size_t)b.width * 3) == 0,
                    "pixels written again");
  }
  QUOR_FUZZ_CHECK(std::memcmp(c.mask, b.mask, (size_t)b.width * b.height) == 0, "mask written again");
  return 0;
}
