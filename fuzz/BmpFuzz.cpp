// BMP file images: whatever the bytes, the reader refuses with an empty record or answers a whole
// one; an accepted image holds no more pixels than the file can store (uncompressed, at least three
// bytes each), and writing its pixels as a BMP and reading that back gives the same pixels.
#include <cstdint>

#include "core/BmpFile.h"
#include "support/FuzzCheck.h"
#include "support/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quor::stBitmap24_t b = Quor::ReadBmpFromMemory(data, size);
  bool accepted = b.memory != nullptr;
  QuorFuzz::CheckBitmap(b, accepted, "bmp");
  if (accepted) {
    QUOR_FUZZ_CHECK((uint64_t)b.width * (uint64_t)b.height * 3 <= size, "more pixels than the file holds");
    Quor::stPixels_t picture = QuorFuzz::PixelsOf(b);
    std::vector<uint8_t> again = Quor::EncodeBmp24(picture);
    Quor::stBitmap24_t c = Quor::ReadBmpFromMemory(again.data(), again.size());
    QUOR_FUZZ_CHECK(QuorFuzz::SamePixels(c, picture), "bmp written again reads differently");
    c.Free();
  }
  b.Free();
  return 0;
}
