// Rows of three-byte pixels widened to the 32-bit pixels of a window's back buffer (blue, green, red,
// then 0), for images copied one to one: the whole cost of showing a frame is in these loops.
// Invariants:
// - A row is read as `count` packed three-byte pixels from its first byte and nothing past them.
// - The fourth byte of every pixel written is 0, as a blit of a 24-bit image leaves it.
#pragma once

#include <cstdint>

namespace Quor {

// Pixels stored blue, green, red (a 24-bit bitmap's rows).
void ExpandBgrRow(const unsigned char* src, uint32_t* dst, int count);
// Pixels stored red, green, blue (an image array's rows).
void ExpandRgbRow(const unsigned char* src, uint32_t* dst, int count);

// The same widening by one of the loops the calls above choose from (0 the plain one, then the
// wider ones in order), so that each can be checked on a processor that would choose another. False,
// with nothing written, for a loop this processor or build does not have.
bool ExpandRowWithLoop(int loop, bool redFirst, const unsigned char* src, uint32_t* dst, int count);

}  // namespace Quor
