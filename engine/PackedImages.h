// 24-bit pictures a control keeps for painting (the pixels under it, a skin's composed states),
// kept compressed while the window that shows them is hidden by its close box: nothing paints
// them then, and the window may stay hidden for the rest of the run.
// Invariants:
// - A packed picture's record is empty (no memory); its pixels, size and row layout are in the
//   stPackedImage_t beside it, and Unpack gives back a record with the same size and bytes.
// - Whoever frees or replaces the picture forgets the packed copy too (Forget).
// - Plain data (a control's block is copied from its template): the compressed bytes are an owned
//   heap block, null while not packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Bitmap.h"

namespace Quor {

struct stPackedImage_t {
  uint8_t* bytes = nullptr;  // owned: the pixels, compressed; null while not packed
  size_t count = 0;
  int width = 0, height = 0;

  bool IsPacked() const { return bytes != nullptr; }
  // Compresses the picture's pixels here and frees its memory. False, with the picture as it was,
  // for one with a mask, rows not of its own memory, or nothing to pack; and when packed already.
  bool Pack(stBitmap24_t& image);
  // Gives the picture its pixels back (nothing when not packed). False when there is no memory
  // for them: the picture then stays empty.
  bool Unpack(stBitmap24_t& image);
  void Forget();
};

}  // namespace Quor
