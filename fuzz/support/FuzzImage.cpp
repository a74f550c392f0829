#include "support/FuzzImage.h"

#include "support/FuzzCheck.h"

namespace QuorFuzz {

using Quor::stBitmap24_t;
using Quor::stPixels_t;

void CheckBitmap(const stBitmap24_t& b, bool accepted, const char* what) {
  if (!accepted) {
    QUOR_FUZZ_CHECK(b.IsEmpty(), what);
    return;
  }
  QUOR_FUZZ_CHECK(b.IsWalkable(), what);
  unsigned sum = 0;
  for (int i = 0; i < b.size; i++) sum += b.memory[i];
  if (b.mask) {
    for (int i = 0; i < b.width * b.height; i++) sum += b.mask[i];
  }
  // Keeps the reads from being optimised away.
  volatile unsigned sink = sum;
  (void)sink;
}

stPixels_t PixelsOf(const stBitmap24_t& b) {
  stPixels_t p(b.width, b.height);
  for (int y = 0; y < b.height; y++) {
    const unsigned char* row = b.memory + (size_t)(b.height - 1 - y) * b.stride;
    for (int x = 0; x < b.width; x++) {
      uint8_t* out = p.At(x, y);
      out[0] = row[x * 3 + 2];
      out[1] = row[x * 3 + 1];
      out[2] = row[x * 3];
    }
  }
  return p;
}

bool SamePixels(const stBitmap24_t& b, const stPixels_t& picture) {
  if (b.width != picture.width || b.height != picture.height) return false;
  return PixelsOf(b).rgb == picture.rgb;
}

}  // namespace QuorFuzz

#include <png.h>

#include <csetjmp>

namespace QuorFuzz {

namespace {

void AppendBytes(png_structp png, png_bytep bytes, size_t count) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}

}  // namespace

std::vector<unsigned char> EncodePngRgba(const stBitmap24_t& b) {
  std::vector<unsigned char> out;
  std::vector<unsigned char> rows((size_t)b.width * b.height * 4);
  for (int y = 0; y < b.height; y++) {
    const unsigned char* row = b.memory + (size_t)(b.height - 1 - y) * b.stride;
    const unsigned char* alpha = b.mask ? b.mask + (size_t)(b.height - 1 - y) * b.width : nullptr;
    unsigned char* o = rows.data() + (size_t)y * b.width * 4;
    for (int x = 0; x < b.width; x++) {
      o[x * 4] = row[x * 3 + 2];
      o[x * 4 + 1] = row[x * 3 + 1];
      o[x * 4 + 2] = row[x * 3];
      o[x * 4 + 3] = alpha ? alpha[x] : 255;
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  QUOR_FUZZ_CHECK(png && info, "libpng writer");
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    QUOR_FUZZ_CHECK(false, "libpng could not write the picture");
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, (png_uint_32)b.width, (png_uint_32)b.height, 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < b.height; y++) png_write_row(png, rows.data() + (size_t)y * b.width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace QuorFuzz
