#include "OnX.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/Display.h"

#if QUOR_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace QuorTest {

namespace {

[[noreturn]] void RefuseChild(const char* why) {
  std::printf("%s\n", why);
  std::fflush(nullptr);
  _exit(2);
}

stChildResult_t RunChildOnX(const CXvfb& server, const stOnX_t& how, const std::function<void()>& piece) {
  stChildResult_t r = RunInChild(
      [&] {
        dup2(1, 2);
        if (how.locale && !std::setlocale(LC_CTYPE, how.locale)) {
          std::printf("SKIP locale %s\n", how.locale);
          return;
        }
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("QUORLET_DISPLAY", "x11", 1);
        if (std::strcmp(Plat::DisplayName(), "x11") != 0)
          RefuseChild(
              "the layer did not open the x11 display (was it open in this process already? ctest runs "
              "each test in a process of its own)");
        piece();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      how.timeoutSeconds);
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
  return r;
}

}  // namespace

stChildResult_t RunOnX(const CXvfb& server, const std::function<void()>& body, const stOnX_t& how) {
  return RunChildOnX(server, how, body);
}

stChildResult_t RunOnX(const CXvfb& server, const std::function<void(_XDisplay*)>& body, const stOnX_t& how) {
#if QUOR_HAVE_X11
  return RunChildOnX(server, how, [&] {
    Display* dpy = XOpenDisplay(server.Name().c_str());
    if (!dpy) RefuseChild("the test could not connect to its own X server");
    body(dpy);
    XCloseDisplay(dpy);
  });
#else
  (void)body;
  return RunChildOnX(server, how, [] { RefuseChild("this build has no X11"); });
#endif
}

std::vector<uint32_t> ScreenPixels(_XDisplay* dpy, RECT r) {
  std::vector<uint32_t> out;
#if QUOR_HAVE_X11
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, (unsigned)(r.right - r.left),
                            (unsigned)(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < r.bottom - r.top; y++)
    for (int x = 0; x < r.right - r.left; x++) out.push_back((uint32_t)XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
#else
  (void)dpy;
  (void)r;
#endif
  return out;
}

bool WaitOnServer(_XDisplay* dpy, const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
#if QUOR_HAVE_X11
    XSync(dpy, False);  // the server has handled everything asked of it so far
#else
    (void)dpy;
#endif
    if (!done()) usleep(1000);
  }
  return true;
}

bool ServerShowsWindowAt(_XDisplay* dpy, POINT p) {
#if QUOR_HAVE_X11
  Window root = DefaultRootWindow(dpy), child = 0;
  int x = 0, y = 0;
  // The root's mapped child that holds the point, topmost first; none where the root shows.
  return XTranslateCoordinates(dpy, root, root, p.x, p.y, &x, &y, &child) && child != 0;
#else
  (void)dpy;
  (void)p;
  return false;
#endif
}

}  // namespace QuorTest
