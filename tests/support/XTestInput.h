// Input a test's child gives on its X server with XTest, for the toolkit's windows on the x11 display
// (see OnX.h). Header only: the tests that include it link XTest, the support library does not.
// Include it only where QUOR_HAVE_X11 && QUOR_HAVE_XTEST hold.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>
#include <cstdio>

#include "platform/Win32.h"
#include "support/OnX.h"

namespace QuorTest {

// Ends the child with a failure when a precondition of the rest does not hold.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::printf("%s\n", what);
  std::fflush(nullptr);
  _exit(1);
}

// Moves the server's pointer to p on the screen and clicks the left button there, once the server
// shows a window there: the layer's connection thread maps a shown window in its own time, and a
// click made before that falls on the root window and is lost.
inline void ClickOnServer(Display* dpy, POINT p) {
  Require(WaitOnServer(dpy, [&] { return ServerShowsWindowAt(dpy, p); }),
          "the server never showed a window under the click");
  XTestFakeMotionEvent(dpy, -1, p.x, p.y, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XSync(dpy, False);
}

// A screen point on the window's close box, found by hit-testing its caption from the right;
// (-1, -1) when it has none.
inline POINT CloseBoxOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  for (int y = r.top; y < r.top + 40; y++)
    for (int x = r.right - 1; x > r.right - 120; x--)
      if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x - 2, y + 2};
  return POINT{-1, -1};
}

}  // namespace QuorTest
