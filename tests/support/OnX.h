// A piece of a test run on the x11 display of an X server of the test's own (CXvfb). The layer opens
// its display once per process, so each piece runs in a forked child, whose checks come back as its
// exit status and output.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Win32.h"
#include "support/ChildProcess.h"
#include "support/Xvfb.h"

struct _XDisplay;  // Xlib's Display

namespace QuorTest {

struct stOnX_t {
  // Set as the child's LC_CTYPE before the display opens; where the system lacks it, the piece is
  // skipped ("SKIP locale <name>" in the output).
  const char* locale = nullptr;
  int timeoutSeconds = 90;
};

// Runs body in a child on the x11 display of server: its standard error joins its output, DISPLAY
// names the server, and the layer must open the x11 display there (else the child ends with status
// 2, saying so). The child ends with status 1 when a check in body failed, 0 otherwise; the calling
// test fails, showing the child's output, unless it ended by itself with 0. Answers what the child
// did, for tests that check its output too.
stChildResult_t RunOnX(const CXvfb& server, const std::function<void()>& body, const stOnX_t& how = {});

// The same, body given a connection of the test's own to the server (for XTest input and for what
// the server shows), open while it runs.
stChildResult_t RunOnX(const CXvfb& server, const std::function<void(_XDisplay*)>& body,
                       const stOnX_t& how = {});

// The screen's pixels in r as the server shows them: BGRX, rows top first; empty when the server
// gives none.
std::vector<uint32_t> ScreenPixels(_XDisplay* dpy, RECT r);

// Waits until done() (which asks the server, through dpy, what it shows), at most timeoutMs;
// answers done(). Between looks it waits for the server and runs nothing of the layer, so a test's
// own process may wait with it before RunOnX: running any of the layer there (pumping its messages,
// say) opens the layer's display in that process, and a piece forked after that cannot open the
// x11 display. A piece waits with it for what the layer's connection thread puts on the server.
bool WaitOnServer(_XDisplay* dpy, const std::function<bool()>& done, int timeoutMs = 20000);

// Whether the server shows a window of any client at the screen point p, the root aside: pointer
// and key input made there with XTest goes to that window, not to the root, where nobody hears it.
// The layer's connection thread maps an X window some time after the layer's window is shown (no
// wait for the layer's GUI threads covers it), so a piece waits for this before it gives input.
bool ServerShowsWindowAt(_XDisplay* dpy, POINT p);

}  // namespace QuorTest
