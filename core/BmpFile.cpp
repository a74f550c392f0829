// BMP reading, the built-in icon, and whole-file reads.
// Invariants:
// - Every offset the reader uses is checked against the buffer length in 64 bits before it reads.
// - File reads report a short read or a failed allocation as failure, never as a shorter file.
// Sections: BMP reader, Built-in icon, Whole files
#include "core/BmpFile.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace Quor {

// ============================================================================================
// [SECTION] BMP reader
// ============================================================================================

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCompressionNone = 0;       // BI_RGB
constexpr uint32_t kCompressionBitFields = 3;  // BI_BITFIELDS
// Information headers that begin with the 40-byte layout: plain, with masks, with alpha mask, V4, V5.
constexpr uint32_t kInfoHeaderSizes[] = {40, 52, 56, 108, 124};
// The only bit fields read: blue, green, red, then alpha, a byte each, as in an uncompressed image.
constexpr uint32_t kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF;
constexpr uint32_t kAlphaMask = 0xFF000000;

uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

bool IsKnownInfoHeader(uint32_t bytes) {
  for (uint32_t n : kInfoHeaderSizes) {
    if (n == bytes) return true;
  }
  return false;
}

// Where the pixel array may start at the earliest: after the headers and, for bit fields in the
// 40-byte header, the three masks that follow it. 0 when the bit fields are not the plain layout.
// noAlpha is set when the header declares that the fourth byte is not alpha.
size_t FirstPixelByte(const unsigned char* data, size_t length, uint32_t infoBytes, uint32_t compression,
                      bool& noAlpha) {
  noAlpha = false;
  size_t end = kFileHeaderBytes + infoBytes;
  if (compression != kCompressionBitFields) return end;
  size_t masksEnd = kFileHeaderBytes + 40 + 12;
  if (infoBytes == 40) end = masksEnd;
  if (length < masksEnd) return 0;
  const unsigned char* masks = data + kFileHeaderBytes + 40;
  if (U32(masks) != kRedMask || U32(masks + 4) != kGreenMask || U32(masks + 8) != kBlueMask) return 0;
  if (infoBytes >= 56) {
    uint32_t alpha = U32(masks + 12);
    if (alpha != kAlphaMask && alpha != 0) return 0;
    noAlpha = alpha == 0;
  }
  return end;
}

}  // namespace

stBitmap24_t ReadBmpFromMemory(const unsigned char* data, size_t length) {
  stBitmap24_t bmp;
  if (!data || length < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return bmp;
  uint32_t pixelOffset = U32(data + 10);
  uint32_t infoBytes = U32(data + 14);
  if (!IsKnownInfoHeader(infoBytes) || kFileHeaderBytes + infoBytes > length) return bmp;

  int32_t width = (int32_t)U32(data + 18);
  int32_t height = (int32_t)U32(data + 22);
  uint16_t bitsPerPixel = U16(data + 28);
  uint32_t compression = U32(data + 30);
  // Rows stored top-down (a negative height) are not read.
  if (width <= 0 || height <= 0) return bmp;
  bool is32 = bitsPerPixel == 32;
  if (bitsPerPixel != 24 && !is32) return bmp;
  if (compression != kCompressionNone && !(is32 && compression == kCompressionBitFields)) return bmp;
  bool noAlpha;
  size_t firstPixel = FirstPixelByte(data, length, infoBytes, compression, noAlpha);
  if (!firstPixel || pixelOffset < firstPixel) return bmp;

  // 24-bit rows are padded to four bytes like ours; 32-bit rows never need padding.
  int64_t sourceStride = is32 ? (int64_t)width * 4 : stBitmap24_t::StrideFor(width);
  int64_t pixelBytes = ImageBytes(sourceStride, height);
  if (pixelBytes < 0 || (uint64_t)pixelOffset + (uint64_t)pixelBytes > length) return bmp;

  if (!stBitmap24_t::Allocate(width, height, bmp)) return stBitmap24_t{};
  if (is32) {
    bmp.mask = (unsigned char*)std::malloc((size_t)width * height);
    if (!bmp.mask) {
      bmp.Free();
      return bmp;
    }
  }
  const unsigned char* source = data + pixelOffset;
  for (int y = 0; y < height; y++) {
    const unsigned char* s = source + (size_t)y * sourceStride;
    unsigned char* d = bmp.memory + (size_t)y * bmp.stride;
    if (!is32) {
      std::memcpy(d, s, (size_t)width * 3);
      continue;
    }
    unsigned char* maskRow = bmp.mask + (size_t)y * width;
    UnpackRow32(s, width, false, d, maskRow);
    if (noAlpha) std::memset(maskRow, 255, (size_t)width);  // an image without alpha is opaque
  }
  return bmp;
}

bool LoadBmpMemory(const unsigned char* data, size_t length, stBitmap24_t& target) {
  stBitmap24_t bmp = ReadBmpFromMemory(data, length);
  if (!bmp.memory) return false;
  target = bmp;
  return true;
}

// ============================================================================================
// [SECTION] Built-in icon
// ============================================================================================

namespace {

constexpr int kIconSize = 32;
constexpr size_t kIconFileBytes = 4152;
constexpr uint32_t kIconImageBytes = 4098;  // the image size field as the icon file states it
constexpr uint32_t kIconPixelsPerMetre = 2834;

constexpr void Put32(std::array<unsigned char, kIconFileBytes>& a, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) a[at + i] = (unsigned char)(v >> (8 * i));
}

// A rounded tile in the default background blue, lighter towards the top, with a white ring; the
// corners outside the tile are fully transparent.
constexpr std::array<unsigned char, kIconFileBytes> MakeIconFile() {
  std::array<unsigned char, kIconFileBytes> a{};
  a[0] = 'B';
  a[1] = 'M';
  Put32(a, 2, kIconFileBytes);
  Put32(a, 10, 54);
  Put32(a, 14, 40);
  Put32(a, 18, kIconSize);
  Put32(a, 22, kIconSize);
  a[26] = 1;   // planes
  a[28] = 32;  // bits per pixel
  Put32(a, 34, kIconImageBytes);
  Put32(a, 38, kIconPixelsPerMetre);
  Put32(a, 42, kIconPixelsPerMetre);
  size_t p = 54;
  for (int row = 0; row < kIconSize; row++) {  // bottom row first
    for (int x = 0; x < kIconSize; x++, p += 4) {
      int cx = x < 6 ? 6 - x : (x > 25 ? x - 25 : 0);
      int cy = row < 6 ? 6 - row : (row > 25 ? row - 25 : 0);
      bool inTile = cx * cx + cy * cy <= 36;
      int dx = 2 * x - 31, dy = 2 * row - 31;  // twice the distance from the centre
      int d2 = dx * dx + dy * dy;
      bool onRing = d2 >= 14 * 14 && d2 <= 20 * 20;
      int lift = row * 3;
      a[p + 0] = (unsigned char)(onRing ? 255 : 121 + lift);
      a[p + 1] = (unsigned char)(onRing ? 255 : 40 + lift);
      a[p + 2] = (unsigned char)(onRing ? 255 : 20 + lift);
      a[p + 3] = (unsigned char)(inTile ? 255 : 0);
    }
  }
  return a;
}

constexpr std::array<unsigned char, kIconFileBytes> kIconFile = MakeIconFile();

}  // namespace

CBitmap LoadBuiltinBitmap() { return CBitmap(ReadBmpFromMemory(kIconFile.data(), kIconFile.size())); }

// ============================================================================================
// [SECTION] Whole files
// ============================================================================================

namespace {

// Opens a file and measures it; null when it cannot be opened or is not a file with a length. A
// folder opens too on this system, and measures as the largest offset there is: refused.
FILE* OpenMeasured(const char* path, int64_t& length) {
  length = 0;
  if (!path) return nullptr;
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  struct stat info;
  if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length <= 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// Allocates count bytes and fills the first length of them from the file; false (and the buffer
// released) when the allocation fails or the file gives fewer bytes.
bool ReadInto(FILE* f, int64_t length, int count, Mem<unsigned char>& buffer) {
  if (!buffer.Allocate(count) || std::fread(buffer.GetMemory(), 1, (size_t)length, f) != (size_t)length) {
    buffer.Release();
    return false;
  }
  return true;
}

}  // namespace

Mem<unsigned char> ReadWholeFile(const char* path, int limit, int* errorCode) {
  int ignored;
  int& code = errorCode ? *errorCode : ignored;
  Mem<unsigned char> buffer;
  int64_t length;
  FILE* f = OpenMeasured(path, length);
  if (!f) {
    code = kReadFileMissing;
    return buffer;
  }
  if (limit > 0 && length > limit) {
    code = kReadFileTooLarge;
  } else if (length > INT_MAX || !ReadInto(f, length, (int)length, buffer)) {
    code = kReadFileFailed;
  } else {
    code = kReadFileOk;
  }
  std::fclose(f);
  return buffer;
}

Mem<unsigned char> ReadFileToMem(const char* path, bool addTerminator, bool* ok) {
  bool ignored;
  bool& success = ok ? *ok : ignored;
  success = false;
  Mem<unsigned char> buffer;
  int64_t length;
  FILE* f = OpenMeasured(path, length);
  if (!f) return buffer;
  int64_t count = length + (addTerminator ? 1 : 0);
  if (count <= INT_MAX && ReadInto(f, length, (int)count, buffer)) {
    if (addTerminator) buffer[(int)length] = 0;
    success = true;
  }
  std::fclose(f);
  return buffer;
}

}  // namespace Quor
