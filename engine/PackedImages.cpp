#include "engine/PackedImages.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace Quor {

bool stPackedImage_t::Pack(stBitmap24_t& image) {
  if (IsPacked() || !image.memory || image.memory != image.pixels || image.mask || image.width <= 0 ||
      image.height <= 0 || image.stride != (int)stBitmap24_t::StrideFor(image.width) ||
      (int64_t)image.size != (int64_t)image.stride * image.height)
    return false;
  uLongf size = compressBound((uLong)image.size);
  auto* work = static_cast<uint8_t*>(std::malloc(size));
  if (!work) return false;
  // The fastest level, with a small window and hash: these pictures are a few KB, mostly runs of
  // a few colours, and zlib's full state (some 256 KB to make and clear) would cost more than the
  // compressing.
  z_stream s{};
  bool ok = deflateInit2(&s, 1, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY) == Z_OK;
  if (ok) {
    s.next_in = image.pixels;
    s.avail_in = (uInt)image.size;
    s.next_out = work;
    s.avail_out = (uInt)size;
    ok = deflate(&s, Z_FINISH) == Z_STREAM_END;
    size = s.total_out;
    deflateEnd(&s);
  }
  if (!ok) {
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
