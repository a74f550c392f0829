// Input: injected mouse and keys reach the right window with the right coordinates and flags;
// capture, enabled state, visibility, double clicks, focus, wheel and mouse tracking.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;
using Plat::eMouseButton;

namespace {

struct InputTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorInputPlain");
    RecordingClass(L"QuorInputDouble", CS_DBLCLKS);
    top = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr);
    a = Make(L"QuorInputPlain", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
    b = Make(L"QuorInputDouble", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top);
    hidden = Make(L"QuorInputPlain", WS_CHILD, 200, 10, 50, 50, top);
    disabled = Make(L"QuorInputPlain", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 100, 50, 50, top);
    Pump();
    Log().ClearMessages();
  }
  void TearDown() override {
    ReleaseCapture();
    DestroyWindow(top);
    Pump();
  }
  HWND Make(const wchar_t* cls, DWORD style, int x, int y, int w, int h, HWND parent) {
    return CreateWindowExW(0, cls, L"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  void Click(POINT p) {
    Plat::InjectMouseMove(p);
    Plat::InjectMouseButton(eMouseButton::Left, true, p);
    Plat::InjectMouseButton(eMouseButton::Left, false, p);
    Pump();
  }
  // The first logged message of a kind.
  std::optional<stLogged_t> First(UINT msg) {
    for (const auto& m : Log().All())
      if (m.msg == msg) return m;
    return std::nullopt;
  }
  HWND top, a, b, hidden, disabled;
};

TEST_F(InputTest, ClickReachesTheWindowUnderThePointerInClientCoordinates) {
  // Each row: screen point; the window that gets the press and the client point it gets.
  struct stCase_t {
    POINT screen;
    HWND InputTest::* window;
    POINT client;
  };
  const stCase_t cases[] = {
      {{115, 117}, &InputTest::a, {5, 7}},
      {{159, 159}, &InputTest::a, {49, 49}},
      {{205, 111}, &InputTest::b, {5, 1}},
      {{305, 115}, &InputTest::top, {205, 15}},  // on the hidden child: its parent
      {{115, 205}, &InputTest::top, {15, 105}},  // on the disabled child: its parent
  };
  for (const auto& c : cases) {
    Log().ClearMessages();
    Click(c.screen);
    std::optional<stLogged_t> down = First(WM_LBUTTONDOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->hwnd, this->*c.window);
    EXPECT_EQ(GET_X_LPARAM(down->lParam), c.client.x);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), c.client.y);
    EXPECT_EQ(down->wParam, (WPARAM)MK_LBUTTON);
    std::optional<stLogged_t> up = First(WM_LBUTTONUP);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->wParam, 0u);
    // Hit test and cursor come before the press.
    EXPECT_EQ(Log().Of(this->*c.window, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}).front(),
              (UINT)WM_NCHITTEST);
  }
  // Outside every window: nothing.
  EXPECT_FALSE(Plat::InjectMouseButton(eMouseButton::Left, true, POINT{5000, 5000}));
  Plat::InjectMouseButton(eMouseButton::Left, false, POINT{5000, 5000});
}

TEST_F(InputTest, CaptureTakesAllMouseInput) {
  SetCapture(a);
  Click(POINT{205, 111});  // over b
  std::optional<stLogged_t> down = First(WM_LBUTTONDOWN);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 95);
  Log().ClearMessages();
  Click(POINT{50, 50});  // outside the window: negative client coordinates
  down = First(WM_LBUTTONDOWN);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(GET_X_LPARAM(down->lParam), -60);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), -60);
  EXPECT_EQ(Log().Count(a, WM_NCHITTEST), 0);
  // Losing the capture is told synchronously, with the new owner already in place.
  HWND seenCapture = (HWND)1;
  CAnswer answer1([&](HWND h, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (h == a && msg == WM_CAPTURECHANGED) {
      seenCapture = GetCapture();
      EXPECT_EQ((HWND)lp, b);
    }
    return std::nullopt;
  });
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(seenCapture, b);
  EXPECT_EQ(GetCapture(), b);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  // Each row: window, and what three quick clicks give.
  struct stCase_t {
    HWND InputTest::* window;
    POINT at;
    std::vector<UINT> expected;
  };
  const stCase_t cases[] = {
      {&InputTest::a, {115, 115}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {&InputTest::b, {205, 115}, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
  };
  for (const auto& c : cases) {
    Log().ClearMessages();
    for (int i = 0; i < 3; i++) Click(c.at);
    EXPECT_EQ(Log().Of(this->*c.window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), c.expected);
  }
  // Too far apart is two single clicks.
  Click(POINT{115, 115});  // a press elsewhere ends any pair
  Log().ClearMessages();
  Click(POINT{205, 115});
  Click(POINT{215, 125});
  EXPECT_EQ(Log().Count(b, WM_LBUTTONDBLCLK), 0);
  // Too slow is two single clicks as well.
  Click(POINT{205, 115});
  Sleep(GetDoubleClickTime() + 50);
  Click(POINT{205, 115});
  EXPECT_EQ(Log().Count(b, WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, DisabledTopLevelWindowGetsNoClicks) {
  EnableWindow(top, FALSE);
  EXPECT_FALSE(Plat::InjectMouseButton(eMouseButton::Left, true, POINT{115, 115}));
  Plat::InjectMouseButton(eMouseButton::Left, false, POINT{115, 115});
  Pump();
  EXPECT_FALSE(First(WM_LBUTTONDOWN).has_value());
  EnableWindow(top, TRUE);
}

TEST_F(InputTest, ClicksPassThroughMouseTransparentLayeredWindows) {
  // Each row: extended style of a shown layered window over the top window's child a; whether
  // the press reaches a below it.
  struct stCase_t {
    DWORD exStyle;
    bool reachesBelow;
  } cases[] = {
      {WS_EX_LAYERED | WS_EX_TRANSPARENT, true},
      {WS_EX_LAYERED, false},
  };
  for (const stCase_t& c : cases) {
    HWND over = CreateWindowExW(c.exStyle, L"QuorInputPlain", L"", WS_POPUP | WS_VISIBLE, 105, 105, 60, 60,
                                nullptr, nullptr, nullptr, nullptr);
    SetLayeredWindowAttributes(over, 0, 128, LWA_ALPHA);
    Pump();
    Log().ClearMessages();
    Click(POINT{120, 120});
    EXPECT_EQ(Log().Count(a, WM_LBUTTONDOWN), c.reachesBelow ? 1 : 0) << c.exStyle;
    EXPECT_EQ(Log().Count(over, WM_LBUTTONDOWN), c.reachesBelow ? 0 : 1) << c.exStyle;
    DestroyWindow(over);
    Pump();
  }
}

TEST_F(InputTest, RightButtonAndModifierFlags) {
  Plat::InjectKey(VK_CONTROL, true);
  Plat::InjectMouseButton(eMouseButton::Right, true, POINT{115, 115});
  Plat::InjectMouseButton(eMouseButton::Right, false, POINT{115, 115});
  Plat::InjectKey(VK_CONTROL, false);
  Pump();
  std::optional<stLogged_t> down = First(WM_RBUTTONDOWN);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->wParam, (WPARAM)(MK_RBUTTON | MK_CONTROL));
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
  Log().ClearMessages();
  // SetFocus answers the window that had the focus before (read first: the order in which a
  // call's arguments are worked out is the compiler's choice).
  HWND before = GetFocus();
  EXPECT_EQ(SetFocus(a), before);
  SetFocus(b);
  EXPECT_EQ(Log().Of(a, {WM_SETFOCUS, WM_KILLFOCUS}), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
  EXPECT_EQ(Log().Of(b, {WM_SETFOCUS}), (std::vector<UINT>{WM_SETFOCUS}));
  Log().ClearMessages();
  Plat::InjectKey('X', true);
  Plat::InjectKey('X', false);
  Pump();
  EXPECT_EQ(Log().Of(b, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  std::optional<stLogged_t> down = First(WM_KEYDOWN);
  EXPECT_EQ(down->wParam, (WPARAM)'X');
  EXPECT_EQ(down->lParam & 0xFFFF, 1);  // repeat count
  std::optional<stLogged_t> up = First(WM_KEYUP);
  EXPECT_TRUE(up->lParam & (1u << 31));
  EXPECT_EQ(GetKeyState('X') & 0x8000, 0);
}

TEST_F(InputTest, AsyncKeyStateReportsDownAndPressedSince) {
  GetAsyncKeyState(VK_CONTROL);  // clear "pressed since"
  Plat::InjectKey(VK_CONTROL, true);
  SHORT s = GetAsyncKeyState(VK_CONTROL);
  EXPECT_TRUE(s & 0x8000);
  EXPECT_TRUE(s & 1);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 1, 0);  // reported once
  Plat::InjectKey(VK_CONTROL, false);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  Pump();
}

TEST_F(InputTest, WheelGoesToTheFocusAndUnansweredUpToTheParent) {
  SetFocus(a);
  Log().ClearMessages();
  Plat::InjectMouseWheel(POINT{205, 115}, -120);
  Pump();
  std::vector<stLogged_t> wheels;
  for (const auto& m : Log().All())
    if (m.msg == WM_MOUSEWHEEL) wheels.push_back(m);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].hwnd, a);
  EXPECT_EQ(wheels[1].hwnd, top);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -120);
  EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), 205);  // screen coordinates
}

TEST_F(InputTest, TrackMouseEventLeaveAndHover) {
  QUOR_WATCHDOG(30);
  Plat::InjectMouseMove(POINT{115, 115});
  Pump();
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE | TME_HOVER, a, 30};
  ASSERT_TRUE(TrackMouseEvent(&t));
  EXPECT_TRUE(PumpUntil([&] { return Log().Count(a, WM_MOUSEHOVER) == 1; }));
  Plat::InjectMouseMove(POINT{205, 115});
  Pump();
  EXPECT_EQ(Log().Count(a, WM_MOUSELEAVE), 1);
  // Tracking a window the pointer is not over gives the leave notice at once.
  TRACKMOUSEEVENT t2{sizeof(t2), TME_LEAVE, a, 0};
  TrackMouseEvent(&t2);
  Pump();
  EXPECT_EQ(Log().Count(a, WM_MOUSELEAVE), 2);
}

TEST_F(InputTest, ClickActivatesAnInactiveTopLevelWindow) {
  HWND other = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr);
  SetActiveWindow(other);
  Pump();
  EXPECT_EQ(GetActiveWindow(), other);
  Log().ClearMessages();
  Click(POINT{115, 115});
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Log().Count(a, WM_MOUSEACTIVATE), 1);
  EXPECT_GE(Log().Count(top, WM_ACTIVATE), 1);
  EXPECT_EQ(GetTopWindow(nullptr), top);
  DestroyWindow(other);
}

// Activation made from another thread is announced to this thread later. An announcement that
// comes after the activation moved on, or after the focus went to a child, must not take the focus
// back to its own top-level window.
TEST_F(InputTest, AnActivationAnnouncedLateLeavesTheFocusWhereItWasGivenSince) {
  QUOR_WATCHDOG(30);
  HWND other = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr);
  const struct {
    const char* order;
    std::function<void()> elsewhere;
  } cases[] = {
      {"other activated, then a child of top focused",
       [&] {
         SetActiveWindow(other);
         SetFocus(a);
       }},
      {"other activated, then top, then a child of top focused",
       [&] {
         SetActiveWindow(other);
         SetActiveWindow(top);
         SetFocus(b);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    SetActiveWindow(top);
    SetFocus(top);
    Pump();
    HWND wanted = nullptr;
    std::thread caller([&] {
      c.elsewhere();
      wanted = GetFocus();
    });
    caller.join();
    // Every announcement of both changes waited in this thread's queue until now.
    Pump();
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), wanted);
    EXPECT_NE(wanted, top);
  }
  DestroyWindow(other);
}

// A window that goes while it is active hands the activation on at once: a key given while it is
// told it lost the activation (as a key let go when a message box closes) reaches the window
// activated next, never nobody.
WNDPROC g_boxProc = nullptr;
bool g_keyTaken = false;
HWND g_activeMeanwhile = nullptr;

LRESULT CALLBACK KeyWhileLeaving(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCACTIVATE && !wParam) {
    g_activeMeanwhile = GetActiveWindow();
    g_keyTaken = Plat::InjectKey(VK_RETURN, false);
  }
  return CallWindowProcW(g_boxProc, hwnd, msg, wParam, lParam);
}

TEST_F(InputTest, AKeyGivenWhileTheActiveWindowGoesReachesTheNextOne) {
  QUOR_WATCHDOG(30);
  const struct {
    const char* how;
    std::function<void(HWND)> leave;
  } cases[] = {
      {"destroyed", [](HWND box) { DestroyWindow(box); }},
      {"hidden", [](HWND box) { ShowWindow(box, SW_HIDE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SetActiveWindow(top);
    SetFocus(a);
    HWND box = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 150, 150, 100, 60, top);
    SetActiveWindow(box);
    Pump();
    ASSERT_EQ(GetActiveWindow(), box);
    g_boxProc = (WNDPROC)SetWindowLongPtrW(box, GWLP_WNDPROC, (LONG_PTR)KeyWhileLeaving);
    g_keyTaken = false;
    g_activeMeanwhile = nullptr;
    Log().ClearMessages();
    c.leave(box);
    Pump();
    EXPECT_EQ(g_activeMeanwhile, top);
    EXPECT_TRUE(g_keyTaken);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(Log().Count(a, WM_KEYUP) + Log().Count(top, WM_KEYUP), 1);
    if (IsWindow(box)) DestroyWindow(box);
  }
}

// A window that goes while it is active may hear of it in ways that move the activation again (a
// control of it taking the keys back as it loses them, the window itself activating another): once
// it has gone, the activation is with a window that can hold it, the keys with that window, and
// the only window last told it is active is the active one.
TEST_F(InputTest, TheActivationMovedWhileAnActiveWindowGoesEndsWhereItCanStay) {
  QUOR_WATCHDOG(30);
  HWND other = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 500, 100, 100, 60, nullptr);
  const struct {
    const char* how;
    bool takeBack;  // else the window activates other as it hears it lost the activation
    std::function<void(HWND)> leave;
  } cases[] = {
      {"hidden, its control takes the keys back", true, [](HWND box) { ShowWindow(box, SW_HIDE); }},
      {"minimised, its control takes the keys back", true, [](HWND box) { ShowWindow(box, SW_MINIMIZE); }},
      {"destroyed, its control takes the keys back", true, [](HWND box) { DestroyWindow(box); }},
      {"hidden, it activates another window", false, [](HWND box) { ShowWindow(box, SW_HIDE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SetActiveWindow(top);
    SetFocus(a);
    HWND box = Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 150, 150, 100, 60, top);
    HWND inBox = Make(L"QuorInputPlain", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, box);
    SetFocus(inBox);
    Pump();
    ASSERT_EQ(GetActiveWindow(), box);
    Log().ClearMessages();
    bool armed = true;
    CAnswer answer([&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (armed && c.takeBack && h == inBox && msg == WM_KILLFOCUS) {
        armed = false;
        SetFocus(inBox);
      } else if (armed && !c.takeBack && h == box && msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        armed = false;
        SetActiveWindow(other);
      }
      return std::nullopt;
    });
    c.leave(box);
    Pump();
    EXPECT_FALSE(armed);
    HWND active = GetActiveWindow();
    EXPECT_NE(active, box);
    EXPECT_TRUE(IsWindowVisible(active));
    HWND focus = GetFocus();
    EXPECT_TRUE(!focus || GetAncestor(focus, GA_ROOT) == active);
    std::map<HWND, bool> told;
    for (const stLogged_t& m : Log().All())
      if (m.msg == WM_ACTIVATE) told[m.hwnd] = LOWORD(m.wParam) != WA_INACTIVE;
    for (const auto& [h, activeTold] : told) {
      if (activeTold) {
        EXPECT_EQ(h, active);
      }
    }
    armed = false;
    if (IsWindow(box)) DestroyWindow(box);
  }
  DestroyWindow(other);
}

// A window that takes the capture when it sees a press gets the release of that button off every
// window, even when the release comes before the window has seen the press.
TEST_F(InputTest, ReleaseOffEveryWindowReachesTheWindowPressedOn) {
  CAnswer answer([&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != a) return std::nullopt;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) SetCapture(a);
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) ReleaseCapture();
    return std::nullopt;
  });
  const struct {
    eMouseButton button;
    UINT down, up, vk;
  } cases[] = {
      {eMouseButton::Left, WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON},
      {eMouseButton::Right, WM_RBUTTONDOWN, WM_RBUTTONUP, VK_RBUTTON},
      {eMouseButton::Middle, WM_MBUTTONDOWN, WM_MBUTTONUP, VK_MBUTTON},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.down);
    ReleaseCapture();
    Log().ClearMessages();
    Plat::InjectMouseMove(POINT{115, 115});
    Plat::InjectMouseButton(c.button, true, POINT{115, 115});
    Plat::InjectMouseMove(POINT{900, 700});
    Plat::InjectMouseButton(c.button, false, POINT{900, 700});
    Pump();
    EXPECT_EQ(Log().Of(a, {c.down, c.up}), (std::vector<UINT>{c.down, c.up}));
    EXPECT_EQ(GetKeyState(c.vk) & 0x8000, 0);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // Once released, a press is over: a later press and drag off every window is nobody's.
  Click(POINT{115, 115});
  ReleaseCapture();
  Log().ClearMessages();
  Plat::InjectMouseButton(eMouseButton::Left, true, POINT{900, 700});
  Plat::InjectMouseMove(POINT{910, 710});
  Plat::InjectMouseButton(eMouseButton::Left, false, POINT{910, 710});
  Pump();
  EXPECT_EQ(Log().Of(a, {WM_MOUSEMOVE, WM_LBUTTONUP, WM_NCMOUSEMOVE, WM_NCLBUTTONUP}), std::vector<UINT>{});
}

// A person drags a window's corner outwards and lets go beyond it, quicker than the window's
// thread follows: the sizing ends at the release and gives the capture back, so the next click
// (on a dialog, say) is no longer taken by the finished drag.
TEST_F(InputTest, SizingDragReleasedOutsideTheWindowEnds) {
  QUOR_WATCHDOG(30);
  HWND framed = CreateWindowExW(0, L"QuorInputPlain", L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100,
                                200, 150, nullptr, nullptr, nullptr, nullptr);
  Pump();
  RECT before;
  GetWindowRect(framed, &before);
  POINT corner{before.right - 2, before.bottom - 2};
  ASSERT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
  Log().ClearMessages();
  Plat::InjectMouseMove(corner);
  Plat::InjectMouseButton(eMouseButton::Left, true, corner);
  Plat::InjectMouseMove(POINT{corner.x + 20, corner.y + 15});
  Plat::InjectMouseMove(POINT{corner.x + 40, corner.y + 30});
  Plat::InjectMouseButton(eMouseButton::Left, false, POINT{corner.x + 40, corner.y + 30});
  // The sizing runs inside the dispatch of the press; without the release it would never return.
  Pump();
  EXPECT_EQ(Log().Count(framed, WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  RECT after;
  GetWindowRect(framed, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 40);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 30);
  // The next click goes where it is aimed.
  Log().ClearMessages();
  Click(POINT{115, 115});
  EXPECT_EQ(Log().Count(a, WM_LBUTTONUP), 1);
  DestroyWindow(framed);
}

TEST_F(InputTest, EachOfTwoQuickClicksOnACaptionButtonIsAPress) {
  QUOR_WATCHDOG(30);
  HWND framed = CreateWindowExW(0, L"QuorInputPlain", L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100,
                                300, 150, nullptr, nullptr, nullptr, nullptr);
  Pump();
  // The window keeps its place and size whatever is pressed, so both clicks land on the same spot.
  std::vector<WPARAM> commands;
  CAnswer answer([&](HWND h, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (h != framed || msg != WM_SYSCOMMAND) return std::nullopt;
    commands.push_back(wp & 0xFFF0);
    return 0;
  });
  RECT r;
  GetWindowRect(framed, &r);
  auto pointOn = [&](LRESULT hit) {
    for (int y = r.top; y < r.top + 40; y++)
      for (int x = r.right - 1; x > r.left; x--)
        if (SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) return POINT{x - 3, y + 3};
    return POINT{-1, -1};
  };
  // Each row: where both clicks land; the commands they give, and how many frame double clicks.
  const struct {
    LRESULT hit;
    std::vector<WPARAM> commands;
    int doubleClicks;
  } cases[] = {
      {HTCLOSE, {SC_CLOSE, SC_CLOSE}, 0},
      {HTMINBUTTON, {SC_MINIMIZE, SC_MINIMIZE}, 0},
      {HTMAXBUTTON, {SC_MAXIMIZE, SC_MAXIMIZE}, 0},
      {HTCAPTION, {SC_MOVE, SC_MAXIMIZE}, 1},  // the caption still knows the double click
  };
  for (const auto& c : cases) {
    POINT p = pointOn(c.hit);
    ASSERT_GE(p.x, 0) << c.hit;
    ASSERT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.hit);
    Click(POINT{r.left + 150, r.top + 100});  // a press in the client area ends any pair
    commands.clear();
    Log().ClearMessages();
    // Both clicks are given before either is taken: the second follows the first at once.
    Plat::InjectMouseMove(p);
    for (int i = 0; i < 2; i++) {
      Plat::InjectMouseButton(eMouseButton::Left, true, p);
      Plat::InjectMouseButton(eMouseButton::Left, false, p);
    }
    Pump();
    EXPECT_EQ(commands, c.commands) << c.hit;
    EXPECT_EQ(Log().Count(framed, WM_NCLBUTTONDBLCLK), c.doubleClicks) << c.hit;
    EXPECT_EQ(GetCapture(), nullptr) << c.hit;
  }
  DestroyWindow(framed);
}

TEST_F(InputTest, InputFromAnotherThreadReachesTheOwnerThread) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = (HWND)gui.Run(
      [this] { return (LRESULT)Make(L"QuorInputPlain", WS_POPUP | WS_VISIBLE, 700, 500, 50, 50, nullptr); });
  Plat::InjectMouseButton(eMouseButton::Left, true, POINT{710, 510});
  Plat::InjectMouseButton(eMouseButton::Left, false, POINT{710, 510});
  ASSERT_TRUE(PumpUntil([&] { return Log().Count(w, WM_LBUTTONUP) == 1; }));
  for (const auto& m : Log().All()) {
    if (m.hwnd == w) {
      EXPECT_EQ(m.thread, gui.Id());
    }
  }
}

}  // namespace
