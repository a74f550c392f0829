// Position, size, frames, show states, z-order, mapping, and position calls made from another
// thread running on the owner thread.
#include <gtest/gtest.h>

#include <functional>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

struct WindowPosTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorPosTest");
  }
  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD ex = 0) {
    return CreateWindowExW(ex, L"QuorPosTest", L"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  int Width(const RECT& r) { return r.right - r.left; }
  int Height(const RECT& r) { return r.bottom - r.top; }
};

TEST_F(WindowPosTest, ClientAreaFollowsTheFrameOfTheStyle) {
  // Each row: style, extended style. The client area is the window minus what AdjustWindowRectEx adds.
  struct stCase_t {
    DWORD style;
    DWORD ex;
  };
  const stCase_t cases[] = {
      {WS_POPUP, 0},
      {WS_POPUP | WS_OVERLAPPEDWINDOW, 0},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE},
      {WS_POPUP | WS_DLGFRAME, WS_EX_STATICEDGE},
  };
  for (const auto& c : cases) {
    RECT frame{0, 0, 300, 200};
    ASSERT_TRUE(AdjustWindowRectEx(&frame, c.style, FALSE, c.ex));
    HWND w = Make(c.style, 50, 60, Width(frame), Height(frame), nullptr, c.ex);
    RECT client, outer;
    GetClientRect(w, &client);
    GetWindowRect(w, &outer);
    EXPECT_EQ(Width(client), 300) << std::hex << c.style;
    EXPECT_EQ(Height(client), 200) << std::hex << c.style;
    EXPECT_EQ(outer.left, 50);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 50 - frame.left);
    EXPECT_EQ(origin.y, 60 - frame.top);
    DestroyWindow(w);
  }
}

TEST_F(WindowPosTest, ChildrenUseParentClientCoordinates) {
  HWND top = Make(WS_POPUP | WS_BORDER, 100, 100, 200, 200);
  HWND child = Make(WS_CHILD, 10, 20, 30, 40, top);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100 + 1 + 10);
  EXPECT_EQ(r.top, 100 + 1 + 20);
  POINT p{5, 5};
  MapWindowPoints(child, top, &p, 1);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  ScreenToClient(child, &p);  // p is taken as a screen point here
  EXPECT_EQ(p.x, 15 - 111);
  MoveWindow(top, 0, 0, 200, 200, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 11);  // moves with its parent
  DestroyWindow(top);
}

// ScreenToClient gives what MapWindowPoints from the desktop gives, for top-level and child
// windows; a handle that is no window (never was, or destroyed) is refused and the point kept.
TEST_F(WindowPosTest, ScreenToClientMapsFromTheDesktopAndRefusesAHandleThatIsNoWindow) {
  HWND top = Make(WS_POPUP | WS_BORDER, 100, 60, 200, 200);
  HWND child = Make(WS_CHILD, 10, 20, 30, 40, top);
  for (HWND w : {top, child}) {
    for (POINT screen : {POINT{0, 0}, POINT{150, 90}, POINT{-30, 400}}) {
      POINT mapped = screen, got = screen;
      MapWindowPoints(nullptr, w, &mapped, 1);
      ASSERT_TRUE(ScreenToClient(w, &got));
      EXPECT_EQ(got.x, mapped.x);
      EXPECT_EQ(got.y, mapped.y);
      ClientToScreen(w, &got);
      EXPECT_EQ(got.x, screen.x);
      EXPECT_EQ(got.y, screen.y);
    }
  }
  DestroyWindow(top);
  for (HWND gone : {top, child, (HWND) nullptr, (HWND)(uintptr_t)0x7654321}) {
    POINT p{7, 9};
    EXPECT_FALSE(ScreenToClient(gone, &p));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
  }
  EXPECT_FALSE(ScreenToClient(top, nullptr));
}

// A side of 0 leaves a surface without pixels; growing again from there copies nothing from it.
TEST_F(WindowPosTest, SqueezedToNoWidthOrHeightAndBack) {
  HWND top = Make(WS_POPUP, 100, 100, 200, 200);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, top);
  const SIZE steps[] = {{0, 40}, {60, 0}, {0, 0}, {60, 40}, {0, 50}, {80, 50}};
  for (const SIZE& s : steps) {
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER));
    RECT r{};
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, s.cx);
    EXPECT_EQ(r.bottom, s.cy);
  }
  HDC dc = GetDC(child);
  EXPECT_NE(dc, nullptr);
  ReleaseDC(child, dc);
  DestroyWindow(top);
}

// Coordinates near the ends of the int range: the far edges stop at the range's end (the sanitizer
// build checks that nothing overflows on the way).
// Places and sizes at the ends of the int range are held at the layer's coordinate bound, where
// they enter: the window keeps its size, and every edge and mapped point stays far inside int.
TEST_F(WindowPosTest, PlacesNearTheEndOfTheCoordinateRangeKeepTheirEdgesInRange) {
  const LONG limit = kWindowCoordLimit;
  HWND top = Make(WS_POPUP, INT32_MAX - 10, INT32_MAX, 200, 200);
  ASSERT_NE(top, nullptr);
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, limit);
  EXPECT_EQ(r.top, limit);
  EXPECT_EQ(r.right, limit + 200);
  EXPECT_EQ(r.bottom, limit + 200);
  ASSERT_TRUE(SetWindowPos(top, nullptr, INT32_MIN, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, -limit);
  EXPECT_EQ(r.right, -limit + 200);
  EXPECT_EQ(r.bottom, 210);
  POINT p{0, 0};
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, limit);
  ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, INT32_MAX, 300, SWP_NOMOVE | SWP_NOZORDER));
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, limit);
  EXPECT_EQ(r.bottom - r.top, 300);
  DestroyWindow(top);
}

TEST_F(WindowPosTest, SizeMessagesCarryTheStateAndClientSize) {
  HWND w = Make(WS_POPUP | WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  std::vector<std::pair<WPARAM, LPARAM>> sizes;
  CAnswer answer1([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (h == w && msg == WM_SIZE) sizes.push_back({wp, lp});
    return std::nullopt;
  });
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(Width(client), GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  RECT outer;
  GetWindowRect(w, &outer);
  EXPECT_EQ(Width(outer), 300);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].first, (WPARAM)SIZE_MAXIMIZED);
  EXPECT_EQ(LOWORD(sizes[0].second), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(sizes[1].first, (WPARAM)SIZE_MINIMIZED);
  EXPECT_EQ(sizes[1].second, 0);
  EXPECT_EQ(sizes[2].first, (WPARAM)SIZE_RESTORED);
  // Moving without resizing sends no WM_SIZE.
  SetWindowPos(w, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(sizes.size(), 3u);
  DestroyWindow(w);
}

TEST_F(WindowPosTest, WindowPosChangingMayRefuseTheChange) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  CAnswer answer2([&](HWND h, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (h == w && msg == WM_WINDOWPOSCHANGING) ((WINDOWPOS*)lp)->flags |= SWP_NOSIZE | SWP_NOMOVE;
    return std::nullopt;
  });
  SetWindowPos(w, nullptr, 0, 0, 500, 500, SWP_NOZORDER);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(Width(r), 100);
  DestroyWindow(w);
}

TEST_F(WindowPosTest, ShowWindowAnswersThePreviousVisibility) {
  HWND w = Make(WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(ShowWindow(w, SW_SHOW));
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_EQ(Log().Of(w, {WM_SHOWWINDOW}), (std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}));
  // A child of a hidden parent is not visible, whatever its own style.
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, w);
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(w, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
  DestroyWindow(w);
}

TEST_F(WindowPosTest, ZOrderWithTopmostBandAndOwnedWindowsAboveOwners) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND owned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a);
  HWND topmost = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // topmost stays above; a's owned window comes up with a.
  std::vector<HWND> order;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == a || h == b || h == owned || h == topmost) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{topmost, owned, a, b}));
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  for (HWND h : {topmost, owned, b, a}) DestroyWindow(h);
}

// A shadow (an owned layered window that lets the mouse through) lies directly beneath its owner,
// in the owner's band, whatever moves in the z-order; ordinary owned windows still lie above.
TEST_F(WindowPosTest, AShadowStaysDirectlyBeneathItsOwner) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND shadow = Make(WS_POPUP, 0, 0, 10, 10, owner, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  HWND owned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner);
  const UINT kPlace = SWP_NOMOVE | SWP_NOSIZE;
  struct stStep_t {
    const char* what;
    std::function<void()> act;
  };
  const stStep_t steps[] = {
      {"made", [] {}},
      {"shown", [&] { ShowWindow(shadow, SW_SHOWNA); }},
      {"the shadow raised", [&] { SetWindowPos(shadow, HWND_TOP, 0, 0, 0, 0, kPlace | SWP_NOACTIVATE); }},
      {"another window raised", [&] { SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, kPlace); }},
      {"the owner raised", [&] { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, kPlace); }},
      {"another window put beneath the owner",
       [&] { SetWindowPos(other, owner, 0, 0, 0, 0, kPlace | SWP_NOACTIVATE); }},
      {"the owner activated",
       [&] {
         SetActiveWindow(other);
         SetActiveWindow(owner);
       }},
      {"the owner moved", [&] { SetWindowPos(owner, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"the owner made topmost", [&] { SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, kPlace); }},
      {"another window made topmost", [&] { SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, kPlace); }},
      {"the owner no longer topmost", [&] { SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, kPlace); }},
      {"the owner sent to the bottom",
       [&] { SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, kPlace | SWP_NOACTIVATE); }},
      {"the owner hidden and shown",
       [&] {
         ShowWindow(owner, SW_HIDE);
         ShowWindow(owner, SW_SHOW);
       }},
  };
  // Where h lies among the top-level windows, the topmost first.
  auto depth = [](HWND h) {
    int n = 0;
    for (HWND at = GetTopWindow(nullptr); at && at != h; at = GetWindow(at, GW_HWNDNEXT)) n++;
    return n;
  };
  for (const stStep_t& step : steps) {
    step.act();
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), shadow) << step.what;
    EXPECT_LT(depth(owned), depth(owner)) << step.what;
    EXPECT_EQ(GetWindowLongW(shadow, GWL_EXSTYLE) & WS_EX_TOPMOST,
              GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST)
        << step.what;
  }
  for (HWND h : {owned, shadow, other, owner}) DestroyWindow(h);
}

TEST_F(WindowPosTest, PositionCallsFromAnotherThreadRunOnTheOwner) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = (HWND)gui.Run([this] { return (LRESULT)Make(WS_POPUP, 0, 0, 50, 50); });
  ShowWindow(w, SW_SHOW);
  SetWindowPos(w, nullptr, 5, 5, 80, 60, SWP_NOZORDER);
  // Both calls returned after the owner handled their messages there.
  for (const auto& m : Log().All()) {
    if (m.hwnd == w && (m.msg == WM_SIZE || m.msg == WM_SHOWWINDOW || m.msg == WM_WINDOWPOSCHANGED)) {
      EXPECT_EQ(m.thread, gui.Id());
    }
  }
  EXPECT_EQ(Log().Count(w, WM_SHOWWINDOW), 1);
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(Width(r), 80);
}

TEST_F(WindowPosTest, MetricsAndTheOneMonitor) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1920);
  HWND w = Make(WS_POPUP, 0, 0, 10, 10);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_EQ(mi.rcMonitor.bottom, 1080);
  EXPECT_EQ(mi.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, 0}, MONITOR_DEFAULTTONULL), nullptr);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, 1920);
  DestroyWindow(w);
}

}  // namespace
