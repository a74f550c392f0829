// Images written straight into a window's back buffer, one to one, instead of through a blit of a
// 24-bit bitmap: the same pixels such a blit leaves (blue, green, red, 0 within the drawing
// context's clip), for the plain case the toolkit keeps its drawing contexts in. A full-screen
// frame through the general blit costs several times the conversion itself.
// Invariants:
// - Only with the window's draw lock held (BeginDrawHold), and only where DirectBackBufferArea
//   allowed it under that same hold.
// - Rows are read as width packed three-byte pixels from each row's first byte, nothing else.
#pragma once

#include <cstdint>

#include "engine/Records.h"

namespace Quor {

// Rows of three-byte pixels in memory.
struct stPixelRows_t {
  const unsigned char* first = nullptr;  // the first row in memory
  int64_t stride = 0;                    // bytes from one row to the next
  int width = 0, height = 0;
  bool topRowFirst = false;  // else the first row in memory is the bottom row, as in a bitmap
  bool redFirst = false;     // red, green, blue (an image array); else blue, green, red
};

// The part of the back buffer a one-to-one blit into the window's drawing context can reach: the
// buffer, cut to the context's clip when that is one rectangle. False when the drawing context is
// not the back buffer as the toolkit keeps it (another bitmap selected, a moved origin, a clip of
// several rectangles): the caller blits instead.
bool DirectBackBufferArea(const stEngineWindow_t& record, RECT& area);

// Writes the rows with their top-left corner at (x, y), cut to area.
void WriteRowsDirect(stEngineWindow_t& record, const RECT& area, int64_t x, int64_t y,
                     const stPixelRows_t& rows);

}  // namespace Quor
