// Device contexts of windows and of the screen, window regions, and layered windows drawn from a DC.
// Invariants:
// - A window DC draws into the window's surface, the client area: GetDC's origin is the client's
//   top-left corner, GetWindowDC's the window's, so the frame (which the display draws) lies
//   outside the surface and is never drawn on. The DC follows the surface when the window is resized.
// - Every drawing call on a window DC tells the display which part of the surface changed.
// - GetDC(NULL) reads the screen as the display composes it at that moment; drawing on it is lost.
// - UpdateLayeredWindow copies the source pixels, fourth byte included, into the window's surface.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Blit.h"

#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004

HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Answers 1 when the DC was a DC of that window (and is now gone), 0 otherwise.
int ReleaseDC(HWND window, HDC dc);

// The window keeps its own copy of the region (window coordinates); null removes it. The display
// does not shape windows by it: the region is what GetWindowRgn answers.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region; ERROR when the window has none.
int GetWindowRgn(HWND window, HRGN region);

BOOL UpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags);
