// Drawing a 24-bit bitmap into a window turned, scaled and mirrored about a centre point, through
// a memory DC and a parallelogram blit (with the bitmap's mask, when it has one).
// Invariants:
// - A stRotateBlit_t owns its memory DC and bitmaps from Prepare until Release; the destructor
//   releases them too, so a transform abandoned half-way leaks nothing.
// - Only whole-pixel corners reach the blit; corners the blit cannot take (a huge zoom) or that
//   are no number draw nothing and answer false.
#pragma once

#include "core/Bitmap.h"
#include "platform/Win32.h"

namespace Quor {

class CWindow;

// How the bitmap is laid down before it is turned.
enum : int {
  kTransformPlain = 0,
  kTransformMirrorX = 1,      // left and right swapped
  kTransformMirrorY = 2,      // top and bottom swapped
  kTransformQuarterTurn = 3,  // a further quarter turn
};

struct stRotateBlit_t {
  HBITMAP colorBitmap = nullptr;
  HBITMAP maskBitmap = nullptr;  // null when the bitmap has no mask
  HGDIOBJ previous = nullptr;    // what the memory DC held before the colour bitmap
  HDC memoryDc = nullptr;
  bool failed = true;
  int width = 0;
  int height = 0;

  stRotateBlit_t() = default;
  ~stRotateBlit_t() { Release(); }
  stRotateBlit_t(const stRotateBlit_t&) = delete;
  stRotateBlit_t& operator=(const stRotateBlit_t&) = delete;

  // Copies the bitmap (first memory row on top) into a memory DC compatible with the window's
  // back buffer, and its mask, cut at threshold, into a monochrome bitmap.
  bool Prepare(CWindow& window, const stBitmap24_t& bitmap, int threshold);
  // Blits the prepared copy to the back buffer centred on (x, y), scaled by zoom (above 0) and
  // turned by angle radians, laid down as type says.
  bool Blit(CWindow& window, int x, int y, double angle, double zoom, int type);
  // Restores and deletes what Prepare made; safe to call more than once.
  void Release();
};

// Prepare (mask threshold 127), Blit and Release in one call; the blit's answer.
bool TransformBitmap(CWindow& window, int x, int y, const stBitmap24_t& bitmap, double angle, double zoom,
                     int type);

}  // namespace Quor
