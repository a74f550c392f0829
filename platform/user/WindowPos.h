// Window position, size, showing and z-order, and coordinate mapping.
// Invariants:
// - ShowWindow, SetWindowPos and MoveWindow called on another thread's window run on its owner
//   thread (the caller waits, as for a send), so WM_SIZE and friends always run there.
// - Frames have fixed sizes (Metrics.h), so window sizes are the same on every display.
// - WM_SIZE and WM_MOVE come from the default processing of WM_WINDOWPOSCHANGED.
#pragma once

#include "platform/user/WindowTypes.h"

#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

// Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Where a window stands and where it goes back to. rcNormalPosition is the rectangle a minimised or
// maximised window is restored to (the window's own rectangle when it is neither), in its parent's
// coordinates as GetWindowRect gives a top-level window's; ptMinPosition and ptMaxPosition are not
// kept. SetWindowPlacement gives a minimised or maximised window a new restored rectangle without
// changing what shows, and puts the window in the state showCmd names when that is another.
typedef struct tagWINDOWPLACEMENT {
  UINT length;  // sizeof(WINDOWPLACEMENT)
  UINT flags;
  UINT showCmd;  // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);

// A layered window is drawn once its attributes are set (or, by the drawing layer, its pixels).
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

namespace Plat {
// For UpdateLayeredWindow: the surface carries per-pixel alpha in its fourth byte, and the window
// is drawn from now on.
void SetLayeredPerPixel(HWND hwnd, bool perPixel, BYTE constantAlpha);
// For UpdateLayeredWindow: from now on the window's picture covers its whole rectangle, frame
// included.
void SetLayeredWhole(HWND hwnd);
}  // namespace Plat
