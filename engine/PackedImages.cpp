#include "engine/PackedImages.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/PixelMemory.h"

namespace Quor {

bool stPackedImage_t::Pack(stBitmap24_t& image) {
  if (IsPacked() || !image.memory || image.memory != image.pixels || image.mask || image.width <= 0 ||
      image.height <= 0 || image.stride != (int)stBitmap24_t::StrideFor(image.width) ||
      (int64_t)image.size != (int64_t)image.stride * image.height)
    return false;
  uLongf size = compressBound((uLong)image.size);
  auto* work = static_cast<uint8_t*>(std::malloc(size));
  if (!work) return false;
  // These pictures are mostly runs of a few colours: the fastest level takes them to a small part.
  if (!Plat::DeflatePixels(work, &size, image.pixels, image.size)) {
    std::free(work);
    return false;
  }
  // Cut to what the compressed pixels take.
  bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!bytes) {
    std::free(work);
    return false;
  }
  std::memcpy(bytes, work, size);
  std::free(work);
  count = size;
  width = image.width;
  height = image.height;
  image.Free();
  return true;
}

bool stPackedImage_t::Unpack(stBitmap24_t& image) {
  if (!IsPacked()) return true;
  image.Free();
  bool ok = stBitmap24_t::Allocate(width, height, image);
  if (ok) {
    uLongf size = (uLongf)image.size;
    ok = uncompress(image.pixels, &size, bytes, (uLong)count) == Z_OK && size == (uLongf)image.size;
    if (!ok) image.Free();
  }
  Forget();
  return ok;
}

void stPackedImage_t::Forget() {
  std::free(bytes);
  bytes = nullptr;
  count = 0;
}

}  // namespace Quor
