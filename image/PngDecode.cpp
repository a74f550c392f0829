// PNG decoding through libpng from a memory source.
// Invariants:
// - libpng's errors long-jump back into CPng::Decode; its frame holds no object with a destructor,
//   and the decode's own blocks hang off the CPng so that the jump target can free them.
// - After libpng's transformations every row is exactly width x 4 bytes (red, green, blue, alpha);
//   anything else is refused before a row is read.
// - Memory follows the input, not the header: a declared size the data cannot hold is refused
//   before the row block is allocated, and no ancillary chunk but tRNS is read at all (libpng
//   would otherwise allocate a text or Exif chunk at the length it declares, however large).
#include "image/PngDecode.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Quor {
namespace {

void OnWarning(png_structp, png_const_charp) {}

// The most output a deflate stream can give per input byte: a 258-byte match in two bits.
constexpr uint64_t kDeflateMostExpansion = 1032;

}  // namespace

// libpng's read callback: the next count bytes of the CPng's memory source.
void PngRead(png_structp png, png_bytep buffer, size_t count) {
  auto* self = static_cast<CPng*>(png_get_io_ptr(png));
  if (!self) png_error(png, "No CPng Object in PngRead.");
  if (!self->m_start || !self->m_position || !self->m_size) png_error(png, "Memory corruption in PngRead().");
  size_t used = (size_t)(self->m_position - self->m_start);
  if (count > self->m_size - used) png_error(png, "Memory overrun in PngRead().");
  std::memcpy(buffer, self->m_position, count);
  self->m_position += count;
}

void CPng::OnError(png_structp png, png_const_charp message) {
  auto* self = static_cast<CPng*>(png_get_error_ptr(png));
  if (self) self->m_lastError = message && *message ? message : "Unknown Error";
  png_longjmp(png, 1);
}

void CPng::Fail(const char* message) { m_lastError = message; }

CBitmap CPng::ReadBuffer(const Mem<unsigned char>& buffer, bool* ok) {
  return ReadMem(buffer.GetMemory(), buffer.GetCount() > 0 ? (size_t)buffer.GetCount() : 0, ok);
}

CBitmap CPng::ReadMem(const unsigned char* data, size_t size, bool* ok) {
  if (ok) *ok = false;
  m_start = m_position = data;
  m_size = size;
  CBitmap out;
  bool decoded = false;
  if (!data) {
    Fail("Memory input was nullptr");
  } else if (size <= 10) {
    Fail("Memory input was too small");
  } else if (Decode(out)) {
    // libpng gives the top row first; bitmaps store the bottom row first.
    decoded = out.FlipVertical();
    if (!decoded) Fail("Bitmap is invalid (probably memory error).");
  }
  if (!decoded) out.Free();
  if (ok) *ok = decoded;
  // The caller's data is not kept beyond the call.
  m_start = m_position = nullptr;
  m_size = 0;
  return out;
}

bool CPng::Decode(CBitmap& out) {
  m_hasAlpha = false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    Fail("Could not create PNG Read structure.");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    Fail("Could not create PNG Info structure.");
    return false;
  }
  png_set_error_fn(png, this, OnError, OnWarning);
  if (setjmp(png_jmpbuf(png))) {
    EndDecode(png, info);
    out.Free();
    return false;
  }
  png_set_read_fn(png, this, PngRead);
  // Only the transparency chunk changes the pixels the toolkit reads; every other ancillary chunk
  // (text, Exif, colour profiles, ...) is skipped in small reads without a buffer of its length.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  m_hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  // Deflate gives at most 1032 bytes for each byte it is given, so image data that would need more
  // than that of the whole input is not there: refused before anything is allocated for it. The
  // count leaves out the filter bytes and interlacing, so a real image is never refused.
  uint64_t leastImageBytes = (uint64_t)width * png_get_channels(png, info) * (uint64_t)depth / 8 * height;
  if (leastImageBytes > (uint64_t)m_size * kDeflateMostExpansion + 1024) {
    png_error(png, "The PNG declares more pixels than its data can hold.");
  }
  // Everything becomes 8-bit red, green, blue, alpha.
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  bool grey = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  // libpng adds the filler only where the expansions above left no alpha channel.
  if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (grey) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  if (width < 1 || height < 1) png_error(png, "Width or Height was <= 0.");
  if (png_get_rowbytes(png, info) != (size_t)width * 4) png_error(png, "Unexpected PNG row layout.");
  int64_t bytes = ImageBytes((int64_t)width * 4, height);
  if (bytes < 0 || !(m_pixels = (unsigned char*)std::malloc((size_t)bytes))) {
    png_error(png, "Could not allocate memory for PNG read.");
  }
  m_rows = (unsigned char**)std::malloc(sizeof(unsigned char*) * height);
  if (!m_rows) png_error(png, "Memory error creating row pointers in PNG.");
  for (png_uint_32 i = 0; i < height; i++) m_rows[i] = m_pixels + (size_t)width * 4 * i;
  png_read_image(png, m_rows);

  if (!out.SetSize((int)width, (int)height) || out.width != (int)width || out.height != (int)height) {
    png_error(png, "Bitmap is invalid (probably memory error).");
  }
  out.AddMask();
  if (!out.mask) png_error(png, "Bitmap is invalid (probably memory error).");
  for (png_uint_32 y = 0; y < height; y++) {
    unsigned char* row = out.memory + (size_t)y * out.stride;
    UnpackRow32(m_rows[y], (int)width, true, row, out.mask + (size_t)y * width);
  }
  EndDecode(png, info);
  return true;
}

void CPng::EndDecode(png_structp png, png_infop info) {
  std::free(m_pixels);
  std::free(m_rows);
  m_pixels = nullptr;
  m_rows = nullptr;
  png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace Quor
