// A window's close box clicked on the x11 display, on an X server of the test's own, with real
// (XTest) pointer input: a script's event loop, waiting for events until the window is closing,
// ends; the window stays closing, also after the exit button has been shown on it and pressed. A
// click that only ended a console line leaves the next one to close the window.
// The display opens once per process, so the case runs the toolkit in a child.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/Display.h"
#include "support/DialogDriver.h"
#include "support/HostWindow.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11 && QUOR_HAVE_XTEST

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "support/XTestInput.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// The centre of the console button on the screen, once it has moved from its window's corner to
// its place.
POINT PlacedCentreOf(HWND button) {
  for (;;) {
    RECT r{};
    GetWindowRect(button, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(GetParent(button), &corner);
    if (corner.x != 0 || corner.y != 0) return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Sleep(1);
  }
}

}  // namespace

TEST(ClosingX11Test, TheEventLoopEndsOnTheCloseBoxAndTheWindowStaysClosing) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&](Display* dpy) {
    CWindow* w = NewHostWindow(100, 100, 400, 300, "x11 closing");
    w->Show(true);
    WaitIdle();
    Require(w->GetEvent(), "the first event wait answers at once");
    POINT box = CloseBoxOf(w->GetWindowHandle());
    Require(box.x >= 0, "the window shows no close box");
    // The loop a script writes, on a thread of its own as the script's.
    CDialogThread loop([&] {
      int turns = 0;
      while (!w->WindowClosing()) {
        w->GetEvent();
        turns++;
      }
      return turns;
    });
    ClickOnServer(dpy, box);
    loop.Join();
    EXPECT_TRUE(w->WindowClosing());
    EXPECT_FALSE(w->GetEvent());

    // The exit button still shows and waits for its press; the window is closing after it.
    CDialogThread exit([&] { return w->ExitButton(nullptr); });
    HWND button = WaitForButtonCaption(L"Sys Button");
    POINT centre = PlacedCentreOf(button);
    WaitIdle();
    Plat::DisplayFlush();
    ClickOnServer(dpy, centre);
    EXPECT_EQ(exit.Join(), 0);
    EXPECT_TRUE(w->WindowClosing());
    EXPECT_TRUE(w->WindowClosing());
    EXPECT_FALSE(w->GetEvent());
  });
}

TEST(ClosingX11Test, TheCloseBoxClosesRightAfterItEndedAConsoleLine) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&](Display* dpy) {
    CWindow* w = NewHostWindow(100, 100, 400, 300, "x11 console line");
    w->Show(true);
    WaitIdle();
    POINT box = CloseBoxOf(w->GetWindowHandle());
    Require(box.x >= 0, "the window shows no close box");
    // While the line waits, the close box only ends it.
    CDialogThread line([&] {
      w->GetConsoleInput(kwType::kNoOptions, "7");
      return w->WindowClosing() ? 1 : 0;
    });
    WaitWholeTextSelected(WaitForControl(nullptr, L"ce_KirEditBox"));
    WaitIdle();
    Plat::DisplayFlush();
    ClickOnServer(dpy, box);
    Require(line.Join() == 0, "the console line did not end on the close box, or the window closed");
    // The next click, as soon as it comes, closes the window: the script's loop ends on it.
    CDialogThread loop([&] {
      while (!w->WindowClosing()) w->GetEvent();
      return 1;
    });
    ClickOnServer(dpy, box);
    EXPECT_EQ(loop.Join(), 1);
    EXPECT_TRUE(w->WindowClosing());
    EXPECT_TRUE(w->CloseButtonPressed(true));
  });
}

#endif
