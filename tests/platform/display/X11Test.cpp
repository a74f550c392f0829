// The x11 display on an X server of the test's own: windows and their pixels on the server, real
// (XTest) input, moves and closes from outside, the screen and work area, a lost server and a
// missing one. The display opens once per process, so each case runs the layer in a child.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Win32.h"
#include "platform/display/Display.h"
#include "platform/display/FrameClock.h"
#include "platform/testing/TestEntry.h"
#include "platform/user/Look.h"
#include "platform/user/Surface.h"
#include "platform/user/UserInternal.h"
#include "support/ChildProcess.h"
#include "support/GuiThread.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11 && QUOR_HAVE_XTEST

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

using namespace QuorTest;

namespace {

// [SECTION] Helpers

// The test's own connection to the server, for queries and XTest input.
struct CTestConnection {
  explicit CTestConnection(const std::string& name) : dpy(XOpenDisplay(name.c_str())) {}
  ~CTestConnection() {
    if (dpy) XCloseDisplay(dpy);
  }
  Display* dpy;
  Window Root() const { return DefaultRootWindow(dpy); }
};

std::string Utf8Property(Display* dpy, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    out.assign((const char*)data, count);
    XFree(data);
  }
  return out;
}

// The X window whose _NET_WM_NAME is title, among the root's children; 0 when none.
Window FindByTitle(Display* dpy, const std::string& title) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; i++)
    if (Utf8Property(dpy, children[i], "_NET_WM_NAME") == title) found = children[i];
  if (children) XFree(children);
  return found;
}

// Runs the thread's messages until nothing is left to do, then waits until the display has put
// everything on the server.
void Settle() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  Plat::DisplayFlush();
}

// Pumps until done(), sending nothing: the input comes from the server.
bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done, 20000); }

HWND MakeTop(const wchar_t* title, int x, int y, int w, int h,
             DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
  return CreateWindowExW(0, RecordingClass(L"QuorX11Test"), title, style, x, y, w, h, nullptr, nullptr,
                         nullptr, nullptr);
}

HWND MakeChild(HWND parent, const wchar_t* cls, const wchar_t* text, int id, int x, int y, int w, int h,
               DWORD style = 0) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, (HMENU)(INT_PTR)id,
                         nullptr, nullptr);
}

std::vector<uint32_t> SnapshotOf(HWND hwnd, int* width, int* height) {
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 0, nullptr, 0, width, height);
  std::vector<uint32_t> pixels((size_t)std::max(bytes, 0LL) / 4);
  quor_test_snapshot_window((uintptr_t)hwnd, 0, pixels.data(), bytes, width, height);
  return pixels;
}

// Fills a part of a window's own surface with one colour, as its painting would.
void PaintPart(HWND hwnd, COLORREF colour, RECT part) {
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &part, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

// How many pixels the server shows under the window otherwise than the window's own picture;
// -1 when the two differ in size.
long long PixelsShownOtherwise(Display* dpy, HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int width = 0, height = 0;
  std::vector<uint32_t> expected = SnapshotOf(hwnd, &width, &height);
  std::vector<uint32_t> shown = ScreenPixels(dpy, r);
  if (width != r.right - r.left || shown.size() != expected.size()) return -1;
  long long differing = 0;
  for (size_t i = 0; i < shown.size(); i++) differing += shown[i] != (expected[i] & 0xFFFFFF);
  return differing;
}

void ClickAt(Display* dpy, int x, int y) {
  XTestFakeMotionEvent(dpy, -1, x, y, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XFlush(dpy);
}

// Types text with XTest: keys of the server's layout, with Shift where the layout needs it;
// characters the layout lacks are given a spare keycode first.
void TypeText(Display* dpy, const std::wstring& text) {
  int minCode, maxCode, perCode;
  XDisplayKeycodes(dpy, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(dpy, (KeyCode)minCode, maxCode - minCode + 1, &perCode);
  // Each character gets a keycode of its own: a keycode mapped again before the display has read
  // its last press would type the new character.
  std::vector<int> spare;
  for (int code = maxCode; code >= minCode; code--) {
    bool empty = true;
    for (int i = 0; i < perCode; i++) empty &= map[(code - minCode) * perCode + i] == NoSymbol;
    if (empty) spare.push_back(code);
  }
  XFree(map);
  KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  for (wchar_t c : text) {
    KeySym sym = c < 0x100 ? (KeySym)c : (KeySym)(0x01000000 + c);
    KeyCode code = XKeysymToKeycode(dpy, sym);
    bool shifted = false;
    if (!code || c >= 0x80) {
      ASSERT_FALSE(spare.empty()) << "no spare keycode left";
      std::vector<KeySym> syms((size_t)perCode, sym);
      XChangeKeyboardMapping(dpy, spare.back(), perCode, syms.data(), 1);
      XSync(dpy, False);
      code = (KeyCode)spare.back();
      spare.pop_back();
    } else {
      shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    }
    if (shifted) XTestFakeKeyEvent(dpy, shift, True, 0);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (shifted) XTestFakeKeyEvent(dpy, shift, False, 0);
    XSync(dpy, False);
  }
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buf[256] = {};
  GetWindowTextW(hwnd, buf, 256);
  return buf;
}

bool Logged(HWND hwnd, UINT msg, WPARAM wParam) {
  for (const stLogged_t& m : Log().All())
    if (m.hwnd == hwnd && m.msg == msg && m.wParam == wParam) return true;
  return false;
}

// [SECTION] Windows and pixels

TEST(X11Test, WindowAppearsWithItsTitleAndTheHeadlessPixels) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND top = MakeTop(L"Quorlet on X \u00e9", 120, 90, 360, 240);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"&File");
    AppendMenuW(bar, MF_STRING, 2, L"&Help");
    SetMenu(top, bar);
    MakeChild(top, L"Button", L"Press me", 7, 20, 20, 120, 30);
    MakeChild(top, L"Edit", L"Some text", 8, 20, 70, 200, 24, WS_BORDER);
    Settle();
    Window xid = FindByTitle(x.dpy, "Quorlet on X \xc3\xa9");
    ASSERT_NE(xid, 0u);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x.dpy, xid, &a));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.x, r.left);
    EXPECT_EQ(a.y, r.top);
    EXPECT_EQ(a.width, r.right - r.left);
    EXPECT_EQ(a.height, r.bottom - r.top);
    // Undecorated: the layer draws the frame itself.
    std::string motif = Utf8Property(x.dpy, xid, "_MOTIF_WM_HINTS");
    EXPECT_FALSE(motif.empty());
    EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0);
    // A change of the window's pixels reaches the server too.
    SetWindowTextW(GetDlgItem(top, 8), L"Other text");
    Settle();
    EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0);
    if (const char* dir = std::getenv("QUOR_SCREENSHOT_DIR")) {
      Plat::stImage_t screen{1024, 768, ScreenPixels(x.dpy, RECT{0, 0, 1024, 768})};
      Plat::WritePng(std::string(dir) + "/x11-window.png", screen);
    }
    DestroyWindow(top);
    Settle();
    EXPECT_EQ(FindByTitle(x.dpy, "Quorlet on X \xc3\xa9"), 0u);
  });
}

// Underscores, which reach below the font's cell, reach the server in a caption and in an edit box.
TEST(X11Test, UnderscoresShowInCaptionsAndEditBoxes) {
  CXvfb server(640, 480);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND top = MakeTop(L"___", 40, 40, 360, 200);
    HWND edit = MakeChild(top, L"Edit", L"___", 8, 20, 20, 200, 24, WS_BORDER);
    SendMessageW(edit, WM_SETFONT, (WPARAM)Plat::UiFont(), TRUE);
    Settle();
    EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0);
    Plat::stCaptionLayout_t l;
    {
      Plat::UserGuard guard(Plat::UserLock());
      l = Plat::CaptionLayout(Plat::WindowUnlocked(top));
    }
    RECT outer;
    GetWindowRect(top, &outer);
    RECT title{outer.left + l.sysMenu.right, outer.top + l.caption.top, outer.left + l.minimize.left,
               outer.top + l.caption.bottom};
    std::vector<uint32_t> caption = ScreenPixels(x.dpy, title);
    long long ink = 0;
    for (uint32_t p : caption) ink += p != caption[0];
    EXPECT_GT(ink, 10);
    RECT box;
    GetWindowRect(edit, &box);
    long long dark = 0;
    for (uint32_t p : ScreenPixels(x.dpy, box)) dark += (p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96;
    EXPECT_GT(dark, 10);
    DestroyWindow(top);
  });
}

// Shared memory segments this process made that still exist (ours or the server's mapping).
int SegmentsOfThisProcess() {
  FILE* f = std::fopen("/proc/sysvipc/shm", "r");
  if (!f) return -1;
  char line[512];
  int count = 0;
  bool header = true;
  while (std::fgets(line, sizeof(line), f)) {
    if (header) {
      header = false;
      continue;
    }
    // key shmid perms size cpid ...
    long long key, id, perms, size, cpid;
    if (std::sscanf(line, "%lld %lld %llo %lld %lld", &key, &id, &perms, &size, &cpid) == 5 &&
        cpid == getpid())
      count++;
  }
  std::fclose(f);
  return count;
}

// A client area without children is sent from the window's own pixels, frame or not; what the
// server shows must be what the window holds through changes, resizes, a new title, a child coming
// and going, and its end must leave no memory shared behind.
TEST(X11Test, WindowsShowTheirPixelsThroughResizesTitlesAndChildren) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    int before = SegmentsOfThisProcess();
    ASSERT_GE(before, 0) << "no /proc/sysvipc/shm to count shared memory";
    for (DWORD style : {(DWORD)WS_POPUP, (DWORD)WS_OVERLAPPEDWINDOW}) {
      SCOPED_TRACE(style == WS_POPUP ? "frameless" : "framed");
      HWND top = MakeTop(L"Pixels", 50, 60, 300, 200, style | WS_VISIBLE);
      auto paint = [&](COLORREF colour, RECT part) { PaintPart(top, colour, part); };
      auto check = [&](const char* step) {
        Settle();
        EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0) << step;
      };
      paint(RGB(200, 30, 40), RECT{0, 0, 300, 200});
      paint(RGB(20, 180, 60), RECT{40, 30, 140, 90});
      check("first picture");
      paint(RGB(10, 20, 230), RECT{250, 150, 300, 200});
      check("a corner changed");
      SetWindowTextW(top, L"Another title");
      paint(RGB(0, 120, 120), RECT{0, 0, 30, 30});
      check("a new title");
      SetWindowPos(top, nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
      paint(RGB(240, 200, 10), RECT{300, 200, 420, 260});
      check("grown");
      SetWindowPos(top, nullptr, 0, 0, 160, 120, SWP_NOMOVE | SWP_NOZORDER);
      check("shrunk");
      HWND child = MakeChild(top, L"Button", L"Child", 3, 10, 10, 100, 30);
      check("with a child");
      DestroyWindow(child);
      paint(RGB(90, 90, 90), RECT{0, 0, 160, 120});
      check("child gone");
      DestroyWindow(top);
    }
    Settle();
    EXPECT_EQ(SegmentsOfThisProcess(), before) << "shared memory left behind";
  });
}

// X errors of every connection in the process, the layer's included, while a test counts them.
std::atomic<int> g_xErrors{0};
XErrorHandler g_layerHandler = nullptr;
int CountXError(Display* dpy, XErrorEvent* e) {
  g_xErrors++;
  return g_layerHandler ? g_layerHandler(dpy, e) : 0;
}

// A thread that presents the window's pixels without pause (as a flushing caller does, on its
// own thread) while the window's thread paints, moves, hides, shows, resizes and closes it: the
// server shows what the window holds after each step, no request fails, and nothing shared stays.
TEST(X11Test, PresentingFromAnotherThreadKeepsUpWithMovesHidesResizesAndClose) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    int before = SegmentsOfThisProcess();
    ASSERT_GE(before, 0) << "no /proc/sysvipc/shm to count shared memory";
    // Opened now, so that the layer's error handler is there to be chained.
    ASSERT_STREQ(Plat::DisplayName(), "x11");
    g_layerHandler = XSetErrorHandler(CountXError);
    for (DWORD style : {(DWORD)WS_POPUP, (DWORD)WS_OVERLAPPEDWINDOW}) {
      SCOPED_TRACE(style == WS_POPUP ? "frameless" : "framed");
      g_xErrors = 0;
      // Shown while the other thread presents: its X window is made meanwhile.
      HWND top = MakeTop(L"Presented", 40, 50, 320, 220, style);
      std::atomic<bool> stop{false};
      std::atomic<int> presented{0};
      std::thread presenter([&] {
        while (!stop) {
          if (std::shared_ptr<Plat::CWindowSurface> surface = Plat::GetWindowSurface(top))
            surface->Changed(nullptr);
          Plat::DisplayFlush();
          presented++;
        }
      });
      struct stStopper_t {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~stStopper_t() {
          stop = true;
          if (thread.joinable()) thread.join();
        }
      } stopper{stop, presenter};  // also when a check ends the case early
      // Each step overlaps a few presents of the other thread.
      auto overlap = [&] {
        int target = presented + 3;
        return WaitFor([&] { return presented >= target; });
      };
      auto paint = [&](COLORREF colour, RECT part) { PaintPart(top, colour, part); };
      auto check = [&](const char* step) {
        ASSERT_TRUE(overlap()) << step;
        Settle();
        EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0) << step;
      };
      ASSERT_TRUE(overlap());
      ShowWindow(top, SW_SHOWNA);
      paint(RGB(200, 30, 40), RECT{0, 0, 320, 220});
      paint(RGB(20, 180, 60), RECT{40, 30, 140, 90});
      check("shown and painted");
      SetWindowPos(top, nullptr, 300, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      paint(RGB(10, 20, 230), RECT{200, 100, 320, 220});
      check("moved");
      ShowWindow(top, SW_HIDE);
      ASSERT_TRUE(overlap());
      Settle();
      Window xid = FindByTitle(x.dpy, "Presented");
      XWindowAttributes a{};
      EXPECT_TRUE(xid == 0 || !XGetWindowAttributes(x.dpy, xid, &a) || a.map_state != IsViewable) << "hidden";
      paint(RGB(240, 200, 10), RECT{0, 0, 60, 60});
      ShowWindow(top, SW_SHOWNA);
      check("shown again");
      SetWindowPos(top, nullptr, 0, 0, 480, 300, SWP_NOMOVE | SWP_NOZORDER);
      paint(RGB(0, 120, 120), RECT{320, 220, 480, 300});
      check("grown");
      SetWindowPos(top, nullptr, 0, 0, 150, 110, SWP_NOMOVE | SWP_NOZORDER);
      check("shrunk");
      DestroyWindow(top);
      ASSERT_TRUE(overlap()) << "closed";
      stop = true;
      presenter.join();
      Settle();
      EXPECT_EQ(g_xErrors.load(), 0) << "X requests failed";
      EXPECT_EQ(FindByTitle(x.dpy, "Presented"), 0u);
    }
    XSetErrorHandler(g_layerHandler);
    EXPECT_EQ(SegmentsOfThisProcess(), before) << "shared memory left behind";
  });
}

TEST(X11Test, LayeredWindowsBlendOverWhatIsBeneathThem) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND below = MakeTop(L"Below", 100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
    HWND stripe = MakeChild(below, L"Button", L"A stripe beneath", 9, 0, 90, 300, 20);
    ASSERT_TRUE(stripe);
    Settle();
    HWND layered =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, RecordingClass(L"QuorX11Test"),
                        L"", WS_POPUP, 150, 150, 100, 80, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<Plat::CWindowSurface> s = Plat::GetWindowSurface(layered);
    ASSERT_TRUE(s);
    {
      Plat::CSurfaceLock lock(*s);
      std::fill(s->Pixels(), s->Pixels() + (size_t)s->Width() * s->Height(), 0x00FF0000u);
    }
    s->Changed(nullptr);
    SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA);
    ShowWindow(layered, SW_SHOWNOACTIVATE);
    // Shown, then moved across the stripe: what is beneath shows through, never the window's
    // own earlier picture.
    for (POINT at : {POINT{150, 150}, POINT{200, 160}, POINT{170, 140}}) {
      SCOPED_TRACE(at.x);
      SetWindowPos(layered, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Settle();
      RECT r{at.x, at.y, at.x + 100, at.y + 80};
      int w = 0, h = 0;
      long long bytes = quor_test_snapshot_desktop(nullptr, 0, &w, &h);
      std::vector<uint32_t> desktop((size_t)bytes / 4);
      quor_test_snapshot_desktop(desktop.data(), bytes, &w, &h);
      std::vector<uint32_t> shown = ScreenPixels(x.dpy, r);
      ASSERT_EQ(shown.size(), 100u * 80u);
      size_t differing = 0;
      for (int y = 0; y < 80; y++)
        for (int xx = 0; xx < 100; xx++)
          differing +=
              shown[(size_t)y * 100 + xx] != (desktop[(size_t)(r.top + y) * w + r.left + xx] & 0xFFFFFF);
      EXPECT_EQ(differing, 0u);
    }
  });
}

// Without a compositing manager the server cannot blend alpha: a picture with per-pixel alpha is
// blended over what lies beneath it, so where it is transparent the window beneath shows and where
// it is half transparent a mix shows, never the picture's black. Drop shadows are off.
TEST(X11Test, WithoutACompositorPerPixelAlphaShowsWhatIsBeneathNeverBlack) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    BOOL shadows = TRUE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadows, 0));
    EXPECT_FALSE(shadows);
    HWND below = MakeTop(L"Below", 100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
    HDC dc = GetDC(below);
    RECT all{0, 0, 300, 200};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(below, dc);
    Settle();
    HWND layered =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, RecordingClass(L"QuorX11Test"),
                        L"", WS_POPUP, 150, 150, 100, 80, nullptr, nullptr, nullptr, nullptr);
    // The picture: transparent on the left, half-transparent red (premultiplied) on the right.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture && bits);
    for (int y = 0; y < 80; y++)
      for (int xx = 0; xx < 100; xx++)
        static_cast<uint32_t*>(bits)[y * 100 + xx] = xx < 50 ? 0u : 0x80800000u;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture);
    POINT at{150, 150}, from{0, 0};
    SIZE size{100, 80};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, memory, &from, 0, &blend, ULW_ALPHA));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    ShowWindow(layered, SW_SHOWNA);
    Settle();
    std::vector<uint32_t> shown = ScreenPixels(x.dpy, RECT{150, 150, 250, 230});
    ASSERT_EQ(shown.size(), 100u * 80u);
    size_t black = 0, notBeneath = 0, notMixed = 0;
    for (int y = 0; y < 80; y++)
      for (int xx = 0; xx < 100; xx++) {
        uint32_t p = shown[(size_t)y * 100 + xx];
        black += p == 0;
        if (xx < 50) notBeneath += p != 0xFFFFFF;
        // Red at half over white: full red, half green and blue.
        else
          notMixed += (p >> 16) != 0xFF || std::abs((int)((p >> 8) & 0xFF) - 127) > 2 ||
                      std::abs((int)(p & 0xFF) - 127) > 2;
      }
    EXPECT_EQ(black, 0u);
    EXPECT_EQ(notBeneath, 0u);
    EXPECT_EQ(notMixed, 0u) << std::hex << shown[(size_t)40 * 100 + 75];
    DestroyWindow(layered);
    DestroyWindow(below);
  });
}

// Under a compositing manager a layered window is a 32-bit window whose pixels carry their alpha
// (premultiplied); the compositor blends them. The test owns the manager's selection itself.
TEST(X11Test, UnderACompositorLayeredWindowsCarryTheirAlpha) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  CTestConnection manager(server.Name());
  ASSERT_TRUE(manager.dpy);
  XVisualInfo info;
  if (!XMatchVisualInfo(manager.dpy, DefaultScreen(manager.dpy), 32, TrueColor, &info))
    GTEST_SKIP() << "this X server offers no 32-bit visual";
  Window owner = XCreateSimpleWindow(manager.dpy, manager.Root(), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(manager.dpy, XInternAtom(manager.dpy, "_NET_WM_CM_S0", False), owner, CurrentTime);
  XSync(manager.dpy, False);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    BOOL shadows = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadows, 0));
    EXPECT_TRUE(shadows);
    HWND layered =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, RecordingClass(L"QuorX11Test"),
                        L"", WS_POPUP, 150, 150, 60, 40, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<Plat::CWindowSurface> s = Plat::GetWindowSurface(layered);
    ASSERT_TRUE(s);
    {
      Plat::CSurfaceLock lock(*s);
      std::fill(s->Pixels(), s->Pixels() + (size_t)s->Width() * s->Height(), 0x00FF0000u);
      s->Pixels()[0] = 0x000000FF;  // one blue pixel at the top left
    }
    s->Changed(nullptr);
    ShowWindow(layered, SW_SHOWNOACTIVATE);
    struct stCase_t {
      COLORREF key;
      BYTE alpha;
      DWORD flags;
      uint32_t red, blue;  // the window's pixels as ARGB
    };
    const stCase_t cases[] = {
        {0, 128, LWA_ALPHA, 0x80800000, 0x80000080},
        {RGB(255, 0, 0), 255, LWA_COLORKEY, 0x00000000, 0xFF0000FF},
    };
    for (const stCase_t& c : cases) {
      SCOPED_TRACE(c.flags);
      SetLayeredWindowAttributes(layered, c.key, c.alpha, c.flags);
      Settle();
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      Window found = 0;
      XQueryTree(x.dpy, x.Root(), &root, &parent, &children, &count);
      for (unsigned i = 0; i < count; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x.dpy, children[i], &a) && a.depth == 32 && a.map_state == IsViewable)
          found = children[i];
      }
      if (children) XFree(children);
      ASSERT_NE(found, 0u);
      XImage* image = XGetImage(x.dpy, found, 0, 0, 60, 40, AllPlanes, ZPixmap);
      ASSERT_TRUE(image);
      EXPECT_EQ((uint32_t)XGetPixel(image, 0, 0), c.blue);
      EXPECT_EQ((uint32_t)XGetPixel(image, 30, 20), c.red);
      XDestroyImage(image);
    }
  });
}

// [SECTION] Input

TEST(X11Test, ClicksReachButtonsAndTypingReachesEditBoxes) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  // Without a locale's input method the keysyms give the characters; with one, the input method.
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    RunOnX(server,
           [&] {
             CTestConnection x(server.Name());
             ASSERT_TRUE(x.dpy);
             HWND top = MakeTop(L"Input", 100, 100, 400, 260);
             HWND button = MakeChild(top, L"Button", L"OK", 7, 20, 20, 100, 30);
             HWND edit = MakeChild(top, L"Edit", L"", 8, 20, 80, 300, 24, WS_BORDER | ES_AUTOHSCROLL);
             Settle();
             POINT b{30, 15};
             ClientToScreen(button, &b);
             ClickAt(x.dpy, b.x, b.y);
             EXPECT_TRUE(WaitFor([&] { return Logged(top, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED)); }));
             POINT e{10, 10};
             ClientToScreen(edit, &e);
             ClickAt(x.dpy, e.x, e.y);
             EXPECT_TRUE(WaitFor([&] { return GetFocus() == edit; }));
             Settle();
             const std::wstring text = L"Hi, There! \u00e9\u0436";
             TypeText(x.dpy, text);
             EXPECT_TRUE(WaitFor([&] { return TextOf(edit) == text; }))
                 << "got " << testing::PrintToString(TextOf(edit));
           },
           {.locale = locale});
  }
}

// The menu loop holds the thread that owns the window: the windows live on a GUI thread of their
// own here, and the test waits for what it sees.
// Presses and releases one key of the server's keyboard.
void PressKey(Display* dpy, KeySym sym) {
  KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 0);
  XSync(dpy, False);
}

// The keys the standard controls answer, from the server's keyboard: Space presses a focused
// button, the arrows move a focused slider and a focused list box's selection.
TEST(X11Test, KeysReachFocusedButtonsSlidersAndListBoxes) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND top = MakeTop(L"Keys", 100, 100, 400, 300);
    HWND button = MakeChild(top, L"Button", L"OK", 7, 20, 20, 100, 30);
    HWND slider = MakeChild(top, L"msctls_trackbar32", L"", 8, 20, 70, 200, 30);
    SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    HWND list = MakeChild(top, L"ListBox", L"", 9, 20, 120, 200, 100, WS_BORDER | LBS_NOTIFY);
    for (const wchar_t* line : {L"one", L"two", L"three"}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)line);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    Settle();
    SetFocus(button);
    Settle();
    Log().ClearMessages();
    PressKey(x.dpy, XK_space);
    EXPECT_TRUE(WaitFor([&] { return Logged(top, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED)); }));
    SetFocus(slider);
    Settle();
    PressKey(x.dpy, XK_Right);
    PressKey(x.dpy, XK_Right);
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(slider, TBM_GETPOS, 0, 0) == 2; }));
    PressKey(x.dpy, XK_Left);
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(slider, TBM_GETPOS, 0, 0) == 1; }));
    SetFocus(list);
    Settle();
    PressKey(x.dpy, XK_Down);
    PressKey(x.dpy, XK_Down);
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 2; }));
    PressKey(x.dpy, XK_Up);
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }));
    DestroyWindow(top);
  });
}

TEST(X11Test, MenusOpenAndChooseByClicks) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    CGuiThread gui;
    HWND top = (HWND)gui.Run([] {
      HWND w = MakeTop(L"Menus", 100, 100, 400, 260);
      HMENU bar = CreateMenu(), file = CreatePopupMenu();
      AppendMenuW(file, MF_STRING, 101, L"&Open");
      AppendMenuW(file, MF_STRING, 102, L"&Save");
      AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"&File");
      SetMenu(w, bar);
      MakeChild(w, L"Button", L"A button", 7, 20, 20, 120, 30);
      return (LRESULT)w;
    });
    auto settle = [] {
      EXPECT_EQ(quor_test_wait_idle(20000), 1);
      Plat::DisplayFlush();
    };
    auto popup = [] {
      HWND p = FindWindowW(L"QuorletMenuPopup", nullptr);
      return p && IsWindowVisible(p) ? p : nullptr;
    };
    settle();
    RECT r;
    GetWindowRect(top, &r);
    POINT fileItem{r.left + 8 + 15, r.top + 8 + 23 + 10};  // frame, caption, then the bar
    // Opened and closed again by a click outside every window of ours (the pointer is held
    // meanwhile), then opened and chosen from.
    ClickAt(x.dpy, fileItem.x, fileItem.y);
    EXPECT_TRUE(WaitFor([&] { return popup() != nullptr; }));
    settle();
    if (const char* dir = std::getenv("QUOR_SCREENSHOT_DIR")) {
      Plat::stImage_t screen{1024, 768, ScreenPixels(x.dpy, RECT{0, 0, 1024, 768})};
      Plat::WritePng(std::string(dir) + "/x11-menu.png", screen);
    }
    ClickAt(x.dpy, 900, 700);
    EXPECT_TRUE(WaitFor([&] { return popup() == nullptr; }));
    settle();
    ClickAt(x.dpy, fileItem.x, fileItem.y);
    EXPECT_TRUE(WaitFor([&] { return popup() != nullptr; }));
    settle();
    RECT pr{};
    GetWindowRect(popup(), &pr);
    Log().ClearMessages();
    ClickAt(x.dpy, pr.left + 20, pr.top + 8);  // the first item
    EXPECT_TRUE(WaitFor([&] { return Logged(top, WM_COMMAND, 101); }));
    gui.Run([top] { return (LRESULT)DestroyWindow(top); });
  });
}

TEST(X11Test, CaptionDragMovesTheWindowAndDeleteClosesIt) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND top = MakeTop(L"Drag me", 200, 150, 300, 200);
    Settle();
    Window xid = FindByTitle(x.dpy, "Drag me");
    ASSERT_NE(xid, 0u);
    RECT r;
    GetWindowRect(top, &r);
    int px = r.left + 100, py = r.top + 18;  // on the caption
    ASSERT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKELPARAM(px, py)), HTCAPTION);
    XTestFakeMotionEvent(x.dpy, -1, px, py, 0);
    XTestFakeButtonEvent(x.dpy, 1, True, 0);
    // Past the window's edge: the pointer is held, so the motion still comes.
    for (int step = 1; step <= 4; step++)
      XTestFakeMotionEvent(x.dpy, -1, px + 40 * step, py + 30 * step + 200, 0);
    XTestFakeMotionEvent(x.dpy, -1, px + 120, py + 40, 0);
    XTestFakeButtonEvent(x.dpy, 1, False, 0);
    XFlush(x.dpy);
    EXPECT_TRUE(WaitFor([&] {
      RECT now;
      GetWindowRect(top, &now);
      return now.left == r.left + 120 && now.top == r.top + 40 && GetCapture() == nullptr;
    }));
    Settle();
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(x.dpy, xid, x.Root(), 0, 0, &sx, &sy, &child);
    EXPECT_EQ(sx, r.left + 120);
    EXPECT_EQ(sy, r.top + 40);
    // Placed elsewhere from outside, as a window manager may: the layer's window follows.
    XMoveWindow(x.dpy, xid, 400, 300);
    XFlush(x.dpy);
    EXPECT_TRUE(WaitFor([&] {
      RECT now;
      GetWindowRect(top, &now);
      return now.left == 400 && now.top == 300 && now.right - now.left == r.right - r.left;
    }));

    // A close from outside (task bar, window manager) goes the close box's way; a window that
    // takes no input stays.
    HWND disabled = MakeTop(L"Disabled", 50, 50, 200, 120);
    EnableWindow(disabled, FALSE);
    Settle();
    Window disabledXid = FindByTitle(x.dpy, "Disabled");
    ASSERT_NE(disabledXid, 0u);
    Log().ClearMessages();
    for (Window w : {disabledXid, xid}) {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = XInternAtom(x.dpy, "WM_PROTOCOLS", False);
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = (long)XInternAtom(x.dpy, "WM_DELETE_WINDOW", False);
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(x.dpy, w, False, NoEventMask, &ev);
    }
    XFlush(x.dpy);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(top); }));
    EXPECT_TRUE(Logged(top, WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_TRUE(IsWindow(disabled));
    Settle();
    EXPECT_EQ(FindByTitle(x.dpy, "Drag me"), 0u);
  });
}

// A window hidden for good (as one its user closed and the script never shows again) keeps no
// picture shared with the server: its segments go with the hide. Drawn on while hidden and shown
// again, or minimised and restored, it shows every pixel.
TEST(X11Test, AHiddenWindowGivesBackItsSharedPictureAndShowsWholeAgain) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    const int before = SegmentsOfThisProcess();
    ASSERT_GE(before, 0) << "no /proc/sysvipc/shm to count shared memory";
    for (DWORD style : {(DWORD)WS_POPUP, (DWORD)WS_OVERLAPPEDWINDOW}) {
      SCOPED_TRACE(style == WS_POPUP ? "frameless" : "framed");
      HWND top = MakeTop(L"Hidden", 60, 70, 400, 300, style | WS_VISIBLE);
      PaintPart(top, RGB(200, 30, 40), RECT{0, 0, 400, 300});
      PaintPart(top, RGB(20, 180, 60), RECT{40, 30, 140, 90});
      Settle();
      EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0);
      EXPECT_GT(SegmentsOfThisProcess(), before) << "shown: its pixels are shared with the server";
      for (int how : {SW_HIDE, SW_MINIMIZE}) {
        SCOPED_TRACE(how == SW_HIDE ? "hidden" : "minimised");
        ShowWindow(top, how);
        Settle();
        // A minimised window keeps its surface (its pixels, in shared memory) for its restore.
        if (how == SW_HIDE) {
          EXPECT_EQ(SegmentsOfThisProcess(), before) << "a picture kept off the screen";
        }
        PaintPart(top, RGB(240, 200, 10), RECT{0, 0, 60, 60});
        ShowWindow(top, how == SW_HIDE ? SW_SHOWNA : SW_RESTORE);
        Settle();
        EXPECT_EQ(PixelsShownOtherwise(x.dpy, top), 0);
      }
      DestroyWindow(top);
      Settle();
    }
    EXPECT_EQ(SegmentsOfThisProcess(), before) << "shared memory left behind";
  });
}

TEST(X11Test, MinimisedWindowLeavesTheScreenAndComesBackWhenShownFromOutside) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&] {
    CTestConnection x(server.Name());
    ASSERT_TRUE(x.dpy);
    HWND top = MakeTop(L"Small", 100, 100, 300, 200);
    Settle();
    Window xid = FindByTitle(x.dpy, "Small");
    ASSERT_NE(xid, 0u);
    auto state = [&] {
      XWindowAttributes a{};
      XGetWindowAttributes(x.dpy, xid, &a);
      return a.map_state;
    };
    ShowWindow(top, SW_MINIMIZE);
    Settle();
    EXPECT_EQ(state(), IsUnmapped);
    // As a task bar restores an iconified window.
    XMapWindow(x.dpy, xid);
    XFlush(x.dpy);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(top) && IsWindowVisible(top); }));
    Settle();
    EXPECT_EQ(state(), IsViewable);
    // A window the layer hid is not brought back from outside.
    ShowWindow(top, SW_HIDE);
    Settle();
    XMapWindow(x.dpy, xid);
    XSync(x.dpy, False);
    Settle();
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_EQ(state(), IsUnmapped);
  });
}

// [SECTION] Screen

TEST(X11Test, ScreenAndWorkAreaComeFromTheServer) {
  CXvfb server(1280, 720);
  QUOR_REQUIRE_XVFB(server);
  CTestConnection x(server.Name());
  ASSERT_TRUE(x.dpy);
  Atom workarea = XInternAtom(x.dpy, "_NET_WORKAREA", False);
  struct stCase_t {
    bool property;
    RECT work;
  };
  const stCase_t cases[] = {{true, RECT{0, 32, 1280, 700}}, {false, RECT{0, 0, 1280, 720}}};
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.property);
    if (c.property) {
      long v[4] = {0, 32, 1280, 668};  // x, y, width, height
      XChangeProperty(x.dpy, x.Root(), workarea, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)v, 4);
    } else {
      XDeleteProperty(x.dpy, x.Root(), workarea);
    }
    XSync(x.dpy, False);
    RunOnX(server, [&] {
      EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
      EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
      RECT work{};
      ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
      EXPECT_TRUE(EqualRect(&work, &c.work))
          << work.left << "," << work.top << "," << work.right << "," << work.bottom;
      MONITORINFO info{};
      info.cbSize = sizeof(info);
      ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTOPRIMARY), &info));
      EXPECT_TRUE(EqualRect(&info.rcWork, &c.work));
      RECT screen{0, 0, 1280, 720};
      EXPECT_TRUE(EqualRect(&info.rcMonitor, &screen));
    });
  }
}

// The screen's device context reads what the server shows, so a window of another program beneath
// a hover tip is its backdrop, not the desktop's colour.
TEST(X11Test, TheScreenReadsWhatTheServerShowsOtherProgramsWindowsToo) {
  CXvfb server(800, 600);
  QUOR_REQUIRE_XVFB(server);
  CTestConnection x(server.Name());
  ASSERT_TRUE(x.dpy);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xC03020;
  Window foreign = XCreateWindow(x.dpy, x.Root(), 100, 120, 200, 150, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(x.dpy, foreign);
  XSync(x.dpy, False);
  ASSERT_TRUE(WaitOnServer(x.dpy, [&] {
    return ScreenPixels(x.dpy, RECT{150, 150, 151, 151}) == std::vector<uint32_t>{0xC03020};
  }));
  RunOnX(server, [&] {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 150, 150), RGB(0xC0, 0x30, 0x20));
    // The hover tip's way: a copy of the screen's rectangle into a bitmap of its own.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(memory, 0, 0, 10, 10, screen, 295, 265, SRCCOPY | CAPTUREBLT));
    EXPECT_EQ(GetPixel(memory, 4, 4), RGB(0xC0, 0x30, 0x20));  // inside the foreign window
    EXPECT_NE(GetPixel(memory, 6, 6), RGB(0xC0, 0x30, 0x20));  // past its corner
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  });
  XDestroyWindow(x.dpy, foreign);
}

// A test that waits for its server before running a piece on it, and whose wait goes round
// (what it waits for is not there at the first look), still gets a piece on the x11 display:
// nothing of the layer runs in the test's own process meanwhile.
TEST(X11Test, AWaitThatGoesRoundBeforeAPieceLeavesTheX11DisplayToThePiece) {
  CXvfb server(800, 600);
  QUOR_REQUIRE_XVFB(server);
  CTestConnection x(server.Name());
  ASSERT_TRUE(x.dpy);
  int looks = 0;
  ASSERT_TRUE(WaitOnServer(x.dpy, [&] { return ++looks >= 3; }));
  stChildResult_t r = RunOnX(server, [] { std::printf("%s\n", Plat::DisplayName()); });
  EXPECT_EQ(r.output, "x11\n");
}

// The server's refresh rate paces the frame clock; a mode without timing (a virtual server's
// own) leaves 60 frames a second.
TEST(X11Test, TheFrameClockFollowsTheServersRefreshRate) {
  CXvfb server(800, 600);
  QUOR_REQUIRE_XVFB(server);
  CTestConnection x(server.Name());
  ASSERT_TRUE(x.dpy);
  struct stCase_t {
    int rate;  // 0: the server's own mode
    int expected;
  };
  for (const stCase_t& c : {stCase_t{0, 60}, stCase_t{75, 75}}) {
    SCOPED_TRACE(c.rate);
    if (c.rate) {
      // A mode of the rate asked, on the server's one output; it lasts while this connection does.
      XRRScreenResources* res = XRRGetScreenResourcesCurrent(x.dpy, x.Root());
      ASSERT_TRUE(res && res->noutput > 0 && res->ncrtc > 0);
      char name[] = "quor-rate";
      XRRModeInfo mode{};
      mode.width = 800;
      mode.height = 600;
      mode.hTotal = 1000;
      mode.vTotal = 800;
      mode.dotClock = 1000UL * 800 * (unsigned long)c.rate;
      mode.name = name;
      mode.nameLength = (unsigned)std::strlen(name);
      RRMode id = XRRCreateMode(x.dpy, x.Root(), &mode);
      XRRAddOutputMode(x.dpy, res->outputs[0], id);
      ASSERT_EQ(XRRSetCrtcConfig(x.dpy, res, res->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0,
                                 &res->outputs[0], 1),
                0);
      XRRFreeScreenResources(res);
      XSync(x.dpy, False);
    }
    RunOnX(server, [&] {
      HDC screen = GetDC(nullptr);
      EXPECT_EQ(GetDeviceCaps(screen, VREFRESH), c.expected);
      ReleaseDC(nullptr, screen);
      EXPECT_EQ(FramePeriodUs(), 1000000LL / c.expected);
    });
  }
}

// [SECTION] Lost and missing servers

TEST(X11Test, LostServerEndsTheProcessWithOneLine) {
  auto server = std::make_unique<CXvfb>(800, 600);
  QUOR_REQUIRE_XVFB(*server);
  // Kills the server once the child's window is on it, while the child waits for messages. A
  // process of its own, not a thread: the children start threads, which a process forked beside
  // other threads may not (the sanitizers refuse it).
  pid_t serverPid = server->Pid();
  std::string name = server->Name();
  std::fflush(nullptr);
  pid_t killer = fork();
  ASSERT_GE(killer, 0);
  if (killer == 0) {
    Display* dpy = XOpenDisplay(name.c_str());
    for (int i = 0; dpy && i < 20000 && !FindByTitle(dpy, "Doomed"); i++) usleep(1000);
    if (dpy) XCloseDisplay(dpy);
    kill(serverPid, SIGKILL);
    _exit(0);
  }
  stChildResult_t r = RunInChild(
      [&] {
        dup2(1, 2);
        setenv("DISPLAY", server->Name().c_str(), 1);
        setenv("QUORLET_DISPLAY", "x11", 1);
        MakeTop(L"Doomed", 10, 10, 200, 100);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
        std::printf("the message loop ended\n");
      },
      30);
  waitpid(killer, nullptr, 0);
  server->Kill();  // reaps it
  EXPECT_TRUE(r.exited) << "the child did not end by itself";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "quorlet: the X display closed; ending\n");
}

// A display name no server answers: a number with no socket.
std::string UnansweredDisplay() {
  for (int n = 917;; n++)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

TEST(X11Test, WithoutAServerTheDisplayIsHeadlessAfterOneLine) {
  std::string name = UnansweredDisplay();
  struct stCase_t {
    const char* display;  // DISPLAY, or null for none
    const char* choice;   // QUORLET_DISPLAY, or null for none
    std::string output;
  };
  // The line says how long the display was tried: the figures vary, the rest does not.
  const std::string cannot =
      "quorlet: cannot open X display \"" + name + "\" (tried N times over S s); using headless\n";
  const stCase_t cases[] = {
      {name.c_str(), nullptr, cannot + "headless\n"},
      {name.c_str(), "x11", cannot + "headless\n"},
      {nullptr, nullptr, "headless\n"},
      {nullptr, "x11", "quorlet: no X display (DISPLAY is not set); using headless\nheadless\n"},
      {name.c_str(), "headless", "headless\n"},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.choice ? c.choice : "-"));
    stChildResult_t r = RunInChild([&] {
      dup2(1, 2);
      if (c.display)
        setenv("DISPLAY", c.display, 1);
      else
        unsetenv("DISPLAY");
      if (c.choice)
        setenv("QUORLET_DISPLAY", c.choice, 1);
      else
        unsetenv("QUORLET_DISPLAY");
      std::printf("%s\n", Plat::DisplayName());
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::regex_replace(r.output, std::regex(R"(tried \d+ times over \d+\.\d s)"),
                                 "tried N times over S s"),
              c.output);
  }
}

// What a program does with SIGPIPE is its own: the x11 display ignores it (when it finds it at its
// default) for as long as it keeps a connection, and a program that ends up on the headless display,
// the server unanswered or without 24-bit colour, finds it as it was.
TEST(X11Test, SigpipeIsIgnoredOnlyWhileAConnectionIsKept) {
  CXvfb full(64, 64);
  QUOR_REQUIRE_XVFB(full);
  CXvfb shallow(64, 64, 16);
  QUOR_REQUIRE_XVFB(shallow);
  std::string unanswered = UnansweredDisplay();
  struct stCase_t {
    std::string display;
    bool handler;  // the program has a handler of its own
    const char* output;
  };
  const stCase_t cases[] = {
      {full.Name(), false, "x11 ignored\n"},         {full.Name(), true, "x11 handler\n"},
      {shallow.Name(), false, "headless default\n"}, {shallow.Name(), true, "headless handler\n"},
      {unanswered, false, "headless default\n"},     {unanswered, true, "headless handler\n"},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.display + (c.handler ? " with a handler" : ""));
    stChildResult_t r = RunInChild([&] {
      signal(SIGPIPE, c.handler ? +[](int) {} : SIG_DFL);
      setenv("DISPLAY", c.display.c_str(), 1);
      unsetenv("QUORLET_DISPLAY");
      const char* name = Plat::DisplayName();
      struct sigaction now{};
      sigaction(SIGPIPE, nullptr, &now);
      const char* action = now.sa_handler == SIG_DFL   ? "default"
                           : now.sa_handler == SIG_IGN ? "ignored"
                                                       : "handler";
      std::printf("%s %s\n", name, action);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, c.output);
  }
}

// A server that refuses the first connection made to it and takes the later ones: a socket of its
// own display number that closes the first connection at once and joins each later one to the
// real server's socket.
class CRefusingServer {
 public:
  explicit CRefusingServer(const std::string& realName) {
    std::string real = "/tmp/.X11-unix/X" + realName.substr(1);
    // Numbers apart from UnansweredDisplay's, whose test may run at the same time.
    for (int n = 6917;; n++) {
      std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(path)) continue;
      m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un at = Address(path);
      if (bind(m_listen, (sockaddr*)&at, sizeof at) != 0 || listen(m_listen, 8) != 0) {
        close(m_listen);
        continue;
      }
      m_path = path;
      m_name = ":" + std::to_string(n);
      break;
    }
    if (pipe2(m_stop, O_CLOEXEC) != 0 || pipe2(m_report, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // A process of its own with one thread, not a thread of the test's: the test forks its child
    // afterwards, and a process that forks with threads running cannot start threads in the child
    // under the thread sanitizer.
    m_proxy = fork();
    if (m_proxy == 0) {
      // A side that has gone fails the write to it, which ends that pair, not the proxy.
      signal(SIGPIPE, SIG_IGN);
      Serve(real);
      _exit(0);
    }
  }
  ~CRefusingServer() {
    (void)!write(m_stop[1], "x", 1);
    if (m_proxy > 0) waitpid(m_proxy, nullptr, 0);
    for (int fd : {m_listen, m_stop[0], m_stop[1], m_report[0], m_report[1]})
      if (fd >= 0) close(fd);
    unlink(m_path.c_str());
  }
  const std::string& Name() const { return m_name; }
  int Refused() {
    char buffer[16];
    for (ssize_t n; (n = read(m_report[0], buffer, sizeof buffer)) > 0;) m_said.append(buffer, (size_t)n);
    return (int)m_said.size();
  }
  // What the first connection's client did with SIGPIPE as it was closed ("r": ignored it).
  std::string Said() {
    Refused();
    return m_said;
  }

 private:
  static sockaddr_un Address(const std::string& path) {
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
    return at;
  }
  // Closes the first connection (and says so on the report pipe), joins every later one to the real
  // server and carries bytes both ways, until the test says stop.
  void Serve(const std::string& real) {
    struct stPair_t {
      int a, b;
    };
    std::vector<stPair_t> pairs;
    bool refused = false;
    char buffer[65536];
    for (;;) {
      std::vector<pollfd> fds = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      for (const stPair_t& p : pairs) {
        fds.push_back({p.a, POLLIN, 0});
        fds.push_back({p.b, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0 || (fds[1].revents & POLLIN)) return;
      for (size_t i = 0; i < pairs.size(); i++) {
        for (int side = 0; side < 2; side++) {
          if (!fds[2 + 2 * i + side].revents) continue;
          int from = side ? pairs[i].b : pairs[i].a, to = side ? pairs[i].a : pairs[i].b;
          ssize_t n = read(from, buffer, sizeof buffer);
          if (n <= 0 || !WriteAll(to, buffer, (size_t)n)) {
            close(pairs[i].a);
            close(pairs[i].b);
            pairs[i].a = pairs[i].b = -1;
            break;
          }
        }
      }
      std::erase_if(pairs, [](const stPair_t& p) { return p.a < 0; });
      if (!(fds[0].revents & POLLIN)) continue;
      int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (!refused) {
        refused = true;
        // The client cannot leave its first XOpenDisplay before this close, so what it does with
        // SIGPIPE now is what it does when its write meets the closed connection: 'r' when the
        // write would fail, 'p' when it would end the program.
        char said = PipeIgnoredBy(client) ? 'r' : 'p';
        close(client);
        (void)!write(m_report[1], &said, 1);
        continue;
      }
      int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un at = Address(real);
      if (connect(server, (sockaddr*)&at, sizeof at) != 0) {
        close(server);
        close(client);
        continue;
      }
      pairs.push_back({client, server});
    }
  }
  static bool PipeIgnoredBy(int client) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    FILE* status = std::fopen(("/proc/" + std::to_string(peer.pid) + "/status").c_str(), "r");
    if (!status) return false;
    unsigned long long ignored = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "SigIgn: %llx", &ignored) == 1) break;
    std::fclose(status);
    return (ignored >> (SIGPIPE - 1)) & 1;
  }
  static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = write(fd, data, size);
      if (n <= 0) return false;
      data += n;
      size -= (size_t)n;
    }
    return true;
  }
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  int m_report[2] = {-1, -1};
  pid_t m_proxy = -1;
  std::string m_said;
  std::string m_path, m_name;
};

// A busy server that refuses a connection now and then does not send the program to the headless
// display, where its questions would answer themselves: the display is tried again.
TEST(X11Test, ADisplayThatRefusesTheFirstConnectionIsTriedAgain) {
  CXvfb server(320, 240);
  QUOR_REQUIRE_XVFB(server);
  CRefusingServer refusing(server.Name());
  ASSERT_FALSE(refusing.Name().empty());
  stChildResult_t r = RunInChild([&] {
    dup2(1, 2);
    // As a program starts, whatever ignored SIGPIPE in the process that ran the tests.
    signal(SIGPIPE, SIG_DFL);
    setenv("DISPLAY", refusing.Name().c_str(), 1);
    unsetenv("QUORLET_DISPLAY");
    std::printf("%s %dx%d\n", Plat::DisplayName(), GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(refusing.Said(), "r") << "'p': the refused connection met a program that SIGPIPE would end";
  EXPECT_EQ(r.output, "x11 320x240\n");
}

// The harness around these tests: an X server that misses its request to end (here: stopped, so
// it cannot act on it) is ended all the same and leaves no socket behind, and a child that
// closes its output but lives on is ended, where either once held a run until its time ran out.
TEST(X11Test, HarnessEndsAServerAndAChildThatWouldNotEnd) {
  pid_t pid = -1;
  std::string number;
  {
    CXvfb server(64, 64);
    QUOR_REQUIRE_XVFB(server);
    pid = server.Pid();
    number = server.Name().substr(1);
    ASSERT_TRUE(std::filesystem::exists("/tmp/.X11-unix/X" + number));
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
  }
  EXPECT_EQ(kill(pid, 0), -1) << "the server outlived its holder";
  EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + number));

  stChildResult_t r = RunInChild(
      [] {
        std::printf("closing\n");
        std::fflush(stdout);
        close(1);
        close(2);
        for (;;) pause();
      },
      1);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_NE(r.output.find("closing\n"), std::string::npos);
  EXPECT_NE(r.output.find("did not end; killed"), std::string::npos) << r.output;
}

}  // namespace

#endif
