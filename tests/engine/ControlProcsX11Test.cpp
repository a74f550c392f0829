// An engine button on the x11 display: a real click, made with XTest on an X server of the test's
// own, goes from the server through the layer's input to the engine's button procedure and reaches
// the button's handler. The display opens once per process, so the engine runs in a child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ControlTestKit.h"
#include "platform/display/Display.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11 && QUOR_HAVE_XTEST

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace Quor;
using namespace QuorTest;

namespace {

class CPressLog : public CButtonHandler {
 public:
  ~CPressLog() override { DetachFromEngine(); }
  int OnButtonPress() override {
    presses++;
    return 1;
  }
  std::atomic<int> presses{0};
};

// Polls until done() or about 20 seconds have passed.
template <class F>
bool WaitUntil(F done) {
  for (int i = 0; i < 20000; i++) {
    if (done()) return true;
    usleep(1000);
  }
  return done();
}

TEST(ControlProcsX11, AnXTestClickOnAnEngineButtonReachesItsHandler) {
  if (g_guiState.load() != kGuiStarting)
    GTEST_SKIP() << "needs a process whose engine has not started (run it through ctest)";
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  stChildResult_t r = RunOnX(server, [&](Display* dpy) {
    CWinEngine* e = Engine();
    CTestWindow w("", 320, 200, 120, 120, "EngineButton");
    int id = e->CreateButton(w.window, 0, 40, 40, 140, 50, L"Press me", "");
    stEngineControl_t* button = id > 0 ? e->FindById(id) : nullptr;
    CPressLog log;
    if (!button || !e->SetButtonHandler(id - 1, &log, nullptr)) {
      std::printf("no engine button\n");
      return;
    }
    if (!IsWindowVisible(w.hwnd)) {
      GuiCallable show = [&] { ShowWindow(w.hwnd, SW_SHOW); };
      e->CallOnGuiThread(&show);
    }
    WaitIdle();
    // The middle of the button as it came out (a skinned button takes its style's height).
    RECT client{};
    GetClientRect(button->hWnd, &client);
    POINT p{client.right / 2, client.bottom / 2};
    ClientToScreen(button->hWnd, &p);
    if (!WaitUntil([&] { return ServerShowsWindowAt(dpy, p); })) {
      std::printf("the window never showed on the server\n");
      return;
    }
    XTestFakeMotionEvent(dpy, -1, p.x, p.y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    bool reached = WaitUntil([&] { return log.presses.load() > 0; });
    std::printf("%s\n", reached ? "pressed" : "the click never reached the handler");
    std::fflush(stdout);
    XCloseDisplay(dpy);
    // Ends here: the engine's threads are not taken down one by one in a child.
    _exit(0);
  });
  EXPECT_EQ(r.output, "pressed\n");
}

}  // namespace

#endif
