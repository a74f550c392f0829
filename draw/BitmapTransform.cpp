// Turned, scaled and mirrored bitmaps through a memory DC and a parallelogram blit.
#include "draw/BitmapTransform.h"

#include <cmath>

#include "core/Points.h"
#include "engine/Records.h"
#include "window/Window.h"

namespace Quor {

bool stRotateBlit_t::Prepare(CWindow& window, const stBitmap24_t& bitmap, int threshold) {
  if (!bitmap.IsWalkable() || !window.isValid()) return false;
  HDC backDc = window.GetWindowDC();
  HWND hwnd = window.GetWindowHandle();
  memoryDc = EngineCreateCompatibleDC(hwnd, backDc, nullptr);
  if (memoryDc)
    colorBitmap = EngineCreateCompatibleBitmap(hwnd, backDc, bitmap.width, bitmap.height, nullptr);
  if (!memoryDc || !colorBitmap) {
    failed = true;
    return false;
  }
  BITMAPINFO info{};
  // A negative height: the first row in memory is shown on top.
  InitBitmapInfo24(info.bmiHeader, bitmap.width, -bitmap.height);
  maskBitmap = MakeMaskBitmap(bitmap, threshold);
  previous = SelectObject(memoryDc, colorBitmap);
  window.MarkDirty();
  width = bitmap.width;
  height = bitmap.height;
  SetDIBitsToDevice(memoryDc, 0, 0, (DWORD)width, (DWORD)height, 0, 0, 0, (UINT)height, bitmap.pixels, &info,
                    DIB_RGB_COLORS);
  window.ResetDirty();
  failed = false;
  return true;
}

bool stRotateBlit_t::Blit(CWindow& window, int x, int y, double angle, double zoom, int type) {
  if (failed || !(zoom > 0)) return false;
  // No number and no end: nothing to place.
  if (!std::isfinite(zoom) || !std::isfinite(angle)) return false;
  const double w = width / 2.0, h = height / 2.0;
  // Upper-left, upper-right and lower-left corners about the centre.
  double corners[3][2] = {{-w, -h}, {w, -h}, {-w, h}};
  if (type == kTransformMirrorX) {
    corners[0][0] = w, corners[1][0] = -w, corners[2][0] = w;
  } else if (type == kTransformMirrorY) {
    corners[0][1] = h, corners[1][1] = h, corners[2][1] = -h;
  } else if (type == kTransformQuarterTurn) {
    angle += 1.570795;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  POINT points[3];
  for (int i = 0; i < 3; ++i) {
    const double px = corners[i][0] * zoom, py = corners[i][1] * zoom;
    // Held within the int range: a huge zoom gives corners the blit refuses, not undefined ones.
    points[i].x = TruncateToInt(px * c - py * s + x);
    points[i].y = TruncateToInt(px * s + py * c + y);
  }
  // The back buffer is held while the blit writes it, as for every drawing call, and the window's
  // update rule runs after it: without that the drawing would wait unseen for the next other call.
  window.MarkDirty();
  bool drawn = PlgBlt(window.GetWindowDC(), points, memoryDc, 0, 0, width, height, maskBitmap, 0, 0) != FALSE;
  window.ResetDirty();
  if (drawn)
    if (stEngineWindow_t* record = window.GetEngineRecord()) record->AfterDrawUnlocked();
  return drawn;
}

void stRotateBlit_t::Release() {
  if (memoryDc && previous) SelectObject(memoryDc, previous);
  previous = nullptr;
  if (maskBitmap) DeleteObject(maskBitmap);
  maskBitmap = nullptr;
  if (colorBitmap) DeleteObject(colorBitmap);
  colorBitmap = nullptr;
  if (memoryDc) DeleteDC(memoryDc);
  memoryDc = nullptr;
}

bool TransformBitmap(CWindow& window, int x, int y, const stBitmap24_t& bitmap, double angle, double zoom,
                     int type) {
  stRotateBlit_t blit;
  blit.failed = true;
  if (!blit.Prepare(window, bitmap, 127)) return false;
  bool drawn = blit.Blit(window, x, y, angle, zoom, type);
  blit.Release();
  return drawn;
}

}  // namespace Quor
