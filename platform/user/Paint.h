// Invalidation and painting.
// Invariants:
// - A window's update region is kept as its bounding rectangle. WM_PAINT is made while it is not
//   empty and the window is visible; BeginPaint validates it (otherwise WM_PAINT repeats) and
//   sends WM_ERASEBKGND first when an erase was asked for.
// - InvalidateRect from any thread only marks the region and wakes the owner thread.
// Device contexts belong to the drawing layer; BeginPaint and the default erase reach it through
// the slots below.
#pragma once

#include "platform/user/WindowTypes.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

namespace Plat {

// The drawing layer's part in painting. Any slot may be null: BeginPaint then hands out a token
// device context that draws nothing, the default erase erases nothing, and a region counts as the
// whole client area.
struct stPaintSlots_t {
  HDC (*GetPaintDC)(HWND hwnd, const RECT* clip);  // a DC on the window's surface, clipped
  void (*ReleasePaintDC)(HWND hwnd, HDC dc);
  void (*FillWithBrush)(HDC dc, const RECT* rect, HBRUSH brush);
  bool (*RegionBox)(HRGN region, RECT* box);  // false: not a region
  HBRUSH (*ControlColour)(UINT msg, HDC dc);  // DefWindowProc's answer to WM_CTLCOLOR*
};
void SetPaintSlots(const stPaintSlots_t& slots);

}  // namespace Plat
