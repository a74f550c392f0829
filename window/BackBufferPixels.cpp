// Images written straight into a window's back buffer: where it may be done and the row copy.
#include "window/BackBufferPixels.h"

#include <algorithm>

#include "core/PixelRows.h"

namespace Quor {

// Decides whether an image can be written straight into a window's back buffer, and does so. The
// first function yields the reachable rectangle; the second cuts the image to it, expands each row
// into the buffer and notes the rectangle written. Both belong under one draw hold, since the area
// describes the drawing context only as it was when asked.
bool DirectBackBufferArea(const stEngineWindow_t& record, RECT& area) {
  HDC dc = record.hBackDC;
  if (!record.dibBits || !dc || !record.ownBitmapSelected || record.hDrawDC.load() != dc) return false;
  POINT viewport{}, origin{};
  if (!GetViewportOrgEx(dc, &viewport) || !GetWindowOrgEx(dc, &origin)) return false;
  if (viewport.x || viewport.y || origin.x || origin.y) return false;
  area = RECT{0, 0, record.dibWidth, record.dibHeight};
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (!clip) return false;
  bool plain = false;
  switch (GetClipRgn(dc, clip)) {
    case 0:  // no clip region
      plain = true;
      break;
    case 1: {
      RECT box;
      const int kind = GetRgnBox(clip, &box);
      if (kind == NULLREGION) {
        // An empty clip is still the plain case: the empty area makes WriteRowsDirect return
        // without writing, and no blit is needed.
        area = RECT{0, 0, 0, 0};
        plain = true;
      } else if (kind == SIMPLEREGION) {
        area.left = std::max(area.left, box.left);
        area.top = std::max(area.top, box.top);
        area.right = std::min(area.right, box.right);
        area.bottom = std::min(area.bottom, box.bottom);
        plain = true;
      }
      break;
    }
    default:
      break;
  }
  DeleteObject(clip);
  return plain;
}

void WriteRowsDirect(stEngineWindow_t& record, const RECT& area, int64_t x, int64_t y,
                     const stPixelRows_t& rows) {
  // Summed in 64 bits, so that x + width cannot wrap for a far-off position.
  const int64_t left = std::max<int64_t>(x, area.left), top = std::max<int64_t>(y, area.top);
  const int64_t right = std::min<int64_t>(x + rows.width, area.right);
  const int64_t bottom = std::min<int64_t>(y + rows.height, area.bottom);
  if (left >= right || top >= bottom) return;
  const size_t rowWords = record.DibRowWords((int)right, (int)bottom);
  const auto expand = rows.redFirst ? ExpandRgbRow : ExpandBgrRow;
  for (int64_t row = top; row < bottom; ++row) {
    const int64_t fromTop = row - y;
    // With 100 rows stored bottom first and y = 10, buffer row 10 reads source row 99 and row 109
    // reads row 0.
    const int64_t sourceRow = rows.topRowFirst ? fromTop : rows.height - 1 - fromTop;
    const unsigned char* src = rows.first + rows.stride * sourceRow + (left - x) * 3;
    expand(src, record.dibBits + (size_t)row * rowWords + (size_t)left, (int)(right - left));
  }
  record.NoteDibWritten(RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom});
}

}  // namespace Quor
