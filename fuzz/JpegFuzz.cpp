// JPEG data: the reader answers status 0 and a whole bitmap, or status 4 and an empty record;
// decoding the same data twice gives the same pixels (no state of one decode reaches the next); and
// an accepted image is no larger than its data can describe: each block of 64 samples costs at
// least one bit, and a component subsampled by the largest factors (4 x 4) still has a block per
// 16 blocks of pixels. (Data that stops early decodes, the rest filled; its size is still bounded.)
#include <cstdint>
#include <cstring>

#include "image/JpegDecode.h"
#include "support/FuzzCheck.h"
#include "support/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int status = -1;
  bool ok = false;
  Quor::stBitmap24_t b = Quor::ReadJpegMem(&status, data, size, &ok);
  QUOR_FUZZ_CHECK(status == (ok ? Quor::kJpegOk : Quor::kJpegFailed), "status and result disagree");
  QuorFuzz::CheckBitmap(b, ok, "jpeg");
  if (ok) {
    QUOR_FUZZ_CHECK((uint64_t)b.width * (uint64_t)b.height <= (uint64_t)size * 8 * 64 * 16,
                    "more pixels than the data can describe");
    int status2 = -1;
    bool ok2 = false;
    Quor::stBitmap24_t c = Quor::ReadJpegMem(&status2, data, size, &ok2);
    QUOR_FUZZ_CHECK(ok2 && c.width == b.width && c.height == b.height && c.size == b.size, "second decode");
    for (int y = 0; y < b.height; y++) {
      QUOR_FUZZ_CHECK(std::memcmp(c.memory + (size_t)y * c.stride, b.memory + (size_t)y * b.stride,
                                  (size_t)b.width * 3) == 0,
                      "second decode's pixels");
    }
    c.Free();
  }
  b.Free();
  return 0;
}
