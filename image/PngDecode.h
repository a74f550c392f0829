// PNG data in memory to 24-bit bitmap records with an 8-bit mask, through libpng.
// Invariants:
// - Every colour type and depth becomes blue-green-red with the alpha (or 255 where the image has
//   none) in the mask; 16-bit samples keep their high byte.
// - A reader keeps its state in itself, so several decodes may run at once on different threads.
#pragma once

#include <cstddef>

#include "core/Bitmap.h"
#include "core/CMemClass.h"
#include "core/String.h"

struct png_struct_def;
struct png_info_def;

namespace Quor {

class CPng {
 public:
  CPng() = default;
  CPng(const CPng&) = delete;
  CPng& operator=(const CPng&) = delete;

  // An empty bitmap and ok false for a buffer without data.
  CBitmap ReadBuffer(const Mem<unsigned char>& buffer, bool* ok);
  // The decoded image stored bottom row first; on failure an empty bitmap, ok false (ok may be
  // null) and the reason in GetLastError.
  CBitmap ReadMem(const unsigned char* data, size_t size, bool* ok);

  const char* GetLastError() const { return m_lastError.GetText(); }
  bool HasAlpha() const { return m_hasAlpha; }
  int GetStatus() const { return m_status; }

 private:
  bool Decode(CBitmap& out);
  // Frees the decode's blocks and libpng's structures.
  void EndDecode(png_struct_def* png, png_info_def* info);
  void Fail(const char* message);
  static void OnError(png_struct_def* png, const char* message);
  friend void PngRead(png_struct_def* png, unsigned char* buffer, size_t count);

  int m_status = 1;
  CString m_lastError;
  const unsigned char* m_start = nullptr;
  const unsigned char* m_position = nullptr;
  size_t m_size = 0;
  bool m_hasAlpha = false;
  // Decode's allocations live here, not in its frame, so that a long jump from libpng can free them.
  unsigned char* m_pixels = nullptr;
  unsigned char** m_rows = nullptr;
};

}  // namespace Quor
