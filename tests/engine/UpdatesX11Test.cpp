// Screen updates on the x11 display, on an X server of the test's own: a clip set on a window made a
// moment before limits drawing, and the server shows what the back buffer holds outside it. The
// display opens once per process, so the engine runs in a child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/FillKind.h"
#include "support/EngineFixture.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11

#include <X11/Xlib.h>

using namespace Quor;
using namespace QuorTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);

struct stClipPoint_t {
  int x, y;
  bool inside;  // of the clip (10, 10)-(20, 20)
};
const stClipPoint_t kClipPoints[] = {{5, 5, false},  {9, 15, false},  {15, 9, false},  {10, 10, true},
                                     {19, 19, true}, {20, 15, false}, {15, 20, false}, {35, 25, false}};

// Shows the window (on the GUI thread) if it is not shown yet, and waits until the GUI thread has
// nothing left to do.
void ShowAndSettle(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) {
    GuiCallable show = [&] { ShowWindow(hwnd, SW_SHOW); };
    Engine()->CallOnGuiThread(&show);
  }
  WaitIdle();
}

// The client pixel (BGRX) the server shows.
uint32_t ServerPixel(Display* dpy, HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  std::vector<uint32_t> one = ScreenPixels(dpy, RECT{p.x, p.y, p.x + 1, p.y + 1});
  return one.empty() ? 0xFFFFFFFFu : one[0];
}

// Whether the server shows every point in the colour it should, waiting (about 20 seconds at most)
// for the pictures still on their way.
bool ServerShows(Display* dpy, HWND hwnd, COLORREF in, COLORREF out) {
  for (int attempt = 0; attempt < 2000; attempt++) {
    WaitIdle();
    Plat::DisplayFlush();
    bool all = true;
    for (const stClipPoint_t& p : kClipPoints)
      all = all && ServerPixel(dpy, hwnd, p.x, p.y) == Bgrx(p.inside ? in : out);
    if (all) return true;
    usleep(10000);
  }
  for (const stClipPoint_t& p : kClipPoints)
    std::printf("%d,%d shows %06x, wanted %06x\n", p.x, p.y, ServerPixel(dpy, hwnd, p.x, p.y),
                Bgrx(p.inside ? in : out));
  return false;
}

TEST(UpdatesX11, AClipOnANewWindowLimitsDrawingButNotWhatTheServerShows) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [](Display* dpy) {
    CTestWindow w("", 120, 80, 60, 60, "Clipped");
    stEngineWindow_t* r = w.window;
    ShowAndSettle(w.hwnd);
    r->SetAutoUpdate(false, false);
    DrawRect(r, RECT{0, 0, 40, 30}, kRed);  // in the back buffer only
    ASSERT_TRUE(stEngineWindow_t::ClipWindow(r, 10, 10, 20, 20, false));
    r->SetAutoUpdate(true, false);
    r->SetUpdateMode(true);
    DrawRect(r, RECT{0, 0, 40, 30}, kGreen);
    EXPECT_TRUE(ServerShows(dpy, w.hwnd, kGreen, kRed));
    EXPECT_TRUE(stEngineWindow_t::ClearClipRegion(r));
    std::fflush(stdout);
    XCloseDisplay(dpy);
    // Ends here: the engine's threads are not taken down one by one in a child.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  });
}

// Lines written across a window's bottom hold their scrolls back in the writer; a present takes
// the draw lock, which applies them, so the server shows what the back buffer holds.
TEST(UpdatesX11, HeldBackTextScrollsReachTheServer) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [](Display* dpy) {
    CTestWindow w("", 200, 100, 60, 60, "Bottom lines");
    stEngineWindow_t* r = w.window;
    ShowAndSettle(w.hwnd);
    r->SetAutoUpdate(false, false);
    r->MakeFont("Arial,15", nullptr, nullptr, 0);
    for (int i = 0; i < 40; i++) {
      r->writePos = {(i * 29) % 120, r->textArea.bottom - 6};
      r->WriteMarkupText(("{red}line{} " + std::to_string(i)).c_str(), false);
    }
    EXPECT_TRUE(r->pendingScroll.active);
    r->SetAutoUpdate(true, false);
    r->Blit(true);
    EXPECT_FALSE(r->pendingScroll.active);
    std::vector<uint32_t> buffer;
    {
      CDrawLock hold(r, 2);
      const size_t words = r->DibRowWords(200, 100);
      for (int y = 0; y < 100; y++)
        for (int x = 0; x < 200; x++) buffer.push_back(r->dibBits[(size_t)y * words + (size_t)x] & 0xFFFFFF);
    }
    POINT origin{0, 0};
    ClientToScreen(w.hwnd, &origin);
    bool shown = false;
    for (int attempt = 0; attempt < 2000 && !shown; attempt++) {
      WaitIdle();
      Plat::DisplayFlush();
      std::vector<uint32_t> server =
          ScreenPixels(dpy, RECT{origin.x, origin.y, origin.x + 200, origin.y + 100});
      for (uint32_t& p : server) p &= 0xFFFFFF;
      shown = server == buffer;
      if (!shown) usleep(10000);
    }
    EXPECT_TRUE(shown);
    std::fflush(stdout);
    XCloseDisplay(dpy);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  });
}

// A clear and the update after it show the whole window on the server, whatever the updates before
// it sent (a small drawing's update sends its own tiles only): on a small window and on one whose
// clear is written past the caches (as on this processor with a 4 MiB third-level cache), to one
// colour and to a gradient.
TEST(UpdatesX11, AClearAndTheUpdateAfterItShowTheWholeWindow) {
  CXvfb server(1280, 1100);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [](Display* dpy) {
    Gdi::CFillCacheForTests caches(uint64_t{4} << 20);
    const int kStreamedRows = (int)(Gdi::StreamedFillBytes(Gdi::FillProcessor()) / 4 / 1024);
    const SIZE sizes[] = {{200, 100}, {1024, kStreamedRows + 3}};
    struct stForm_t {
      const char* what;
      COLORREF colour1, colour2;
    };
    const stForm_t forms[] = {{"a colour", RGB(0, 0, 255), (COLORREF)-1},
                              {"two colours", RGB(250, 250, 0), RGB(0, 90, 200)}};
    for (SIZE size : sizes) {
      CTestWindow w("", size.cx, size.cy, 0, 0, "Cleared");
      stEngineWindow_t* r = w.window;
      ShowAndSettle(w.hwnd);
      RECT client{};
      GetClientRect(w.hwnd, &client);
      ASSERT_EQ(client.right, size.cx);
      ASSERT_EQ(client.bottom, size.cy);
      POINT origin{0, 0};
      ClientToScreen(w.hwnd, &origin);
      const RECT onScreen{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
      r->SetAutoUpdate(false, false);
      // The server shows the back buffer's client area, waiting for the pictures on their way.
      auto serverShowsTheBuffer = [&] {
        std::vector<uint32_t> buffer;
        {
          CDrawLock hold(r, 2);
          const size_t words = r->DibRowWords(size.cx, size.cy);
          for (int y = 0; y < size.cy; y++)
            for (int x = 0; x < size.cx; x++) buffer.push_back(r->dibBits[(size_t)y * words + x] & 0xFFFFFF);
        }
        return WaitOnServer(dpy, [&] {
          WaitIdle();
          Plat::DisplayFlush();
          return ScreenPixels(dpy, onScreen) == buffer;
        });
      };
      r->Cls(RGB(255, 0, 0), -1);
      r->Update(0, true, false);
      ASSERT_TRUE(serverShowsTheBuffer()) << size.cx << "x" << size.cy << ", the first clear";
      for (const stForm_t& form : forms) {
        DrawRect(r, RECT{5, 5, 25, 15}, kGreen);
        r->Update(0, true, false);
        r->Cls((int)form.colour1, (int)form.colour2);
        r->Update(0, true, false);
        EXPECT_TRUE(serverShowsTheBuffer()) << size.cx << "x" << size.cy << ", " << form.what;
      }
    }
    std::fflush(stdout);
    XCloseDisplay(dpy);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  });
}

}  // namespace

#endif
