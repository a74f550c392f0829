// JPEG data in memory to 24-bit bitmap records.
// Invariants:
// - One decode runs at a time in the process (the memory source is process-wide); other callers wait.
// - A failed decode never ends the process or prints: it answers status 4 and an empty record.
#pragma once

#include <cstddef>

#include "core/Bitmap.h"

namespace Quor {

// Status of ReadJpegMem.
enum : int { kJpegOk = 0, kJpegFailed = 4 };

// Decodes into a record the caller then owns; grey images give three equal channels, and the top
// scanline lands in the last row of memory. status and ok may be null.
stBitmap24_t ReadJpegMem(int* status, const unsigned char* data, size_t size, bool* ok);

// The decoded bitmap, tag 0; empty when data is null or the decode fails.
CBitmap LoadJpegMemory(const unsigned char* data, size_t size);

}  // namespace Quor
