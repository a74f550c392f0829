// BMP file images in memory to bitmap records, the built-in icon, and whole-file reads.
// Invariants:
// - The reader never reads past the length it is given: a header, pixel offset or row count that
//   does not fit the buffer refuses the whole image (an empty record).
// - It reads uncompressed 24-bit and 32-bit images stored bottom row first (32-bit also with the
//   plain blue-green-red-alpha bit fields); anything else is refused rather than guessed at.
#pragma once

#include <cstddef>

#include "core/Bitmap.h"
#include "core/CMemClass.h"

namespace Quor {

// An empty record on any failure. The alpha bytes of a 32-bit image become the mask.
stBitmap24_t ReadBmpFromMemory(const unsigned char* data, size_t length);
// Reads with ReadBmpFromMemory; on success the target takes the new record (its old blocks are not
// freed, as with stBitmap24_t::Allocate); on failure the target is left untouched.
bool LoadBmpMemory(const unsigned char* data, size_t length, stBitmap24_t& target);
// The built-in 32 by 32 icon with its alpha bytes in the mask.
CBitmap LoadBuiltinBitmap();

// Error codes of ReadWholeFile.
enum : int {
  kReadFileOk = 0,
  kReadFileMissing = 2,   // cannot be opened, or empty
  kReadFileTooLarge = 3,  // longer than the limit
  kReadFileFailed = 4,    // no memory for it, or it could not be read whole
};

// The whole file's bytes; a limit of 0 or less takes any length the buffer can count. On failure
// the result is empty and the code (may be null) says why.
Mem<unsigned char> ReadWholeFile(const char* path, int limit, int* errorCode);
// The whole file's bytes, plus a terminating zero when addTerminator is set (counted). On failure
// the result is empty and ok (may be null) is false.
Mem<unsigned char> ReadFileToMem(const char* path, bool addTerminator, bool* ok);

}  // namespace Quor
