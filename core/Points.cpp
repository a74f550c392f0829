// Rectangles between screen and client coordinates.
#include "core/Points.h"

namespace Quor {

void ScreenToClientRect(HWND hwnd, RECT& rect) {
  if (!hwnd) return;
  POINT origin{0, 0};
  ScreenToClient(hwnd, &origin);
  rect.left += origin.x;
  rect.right += origin.x;
  rect.top += origin.y;
  rect.bottom += origin.y;
}

}  // namespace Quor
