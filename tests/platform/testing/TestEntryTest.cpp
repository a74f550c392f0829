// The test entry points driving a GUI thread as a script's test would: closing by the close box,
// dragging by the caption, typing, finding windows and waiting for quiet.
#include <gtest/gtest.h>

#include "platform/testing/TestEntry.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

// Drives windows owned by a GUI thread through the quor_test entries, called from the test's own
// thread with screen coordinates. The window classes record their messages in one shared log,
// which is cleared before each test. Input is handled on the other thread, so a test calls
// quor_test_wait_idle before it reads the log, the window's position or anything a CAnswer
// callback collected. Such a callback sees messages first: a value it returns is the answer, and
// nullopt lets normal handling go on.
struct TestEntryTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorEntryTest");
  }
  // Creation goes through gui.Run because a window belongs to the thread that creates it, and its
  // messages are handled there. The size is fixed at 200 by 150, and the sizing test counts on
  // that width.
  HWND MakeOn(CGuiThread& gui, const wchar_t* title, DWORD style, int x, int y) {
    return (HWND)gui.Run([=] {
      return (LRESULT)CreateWindowExW(0, L"QuorEntryTest", title, style, x, y, 200, 150, nullptr, nullptr,
                                      nullptr, nullptr);
    });
  }
};

TEST_F(TestEntryTest, CloseBoxClosesTheWindowThroughWmClose) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = MakeOn(gui, L"closing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100);
  EXPECT_EQ(quor_test_find_window("closing"), (uintptr_t)w);
  EXPECT_EQ(quor_test_click_close_box((uintptr_t)w), 1);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  // Of keeps just the listed messages, in order of arrival, so this checks the whole chain: the
  // press on the frame becomes a system command, that becomes WM_CLOSE, and its default handling
  // destroys the window.
  EXPECT_EQ(Log().Of(w, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(quor_test_find_window("closing"), 0u);
  EXPECT_EQ(quor_test_click_close_box((uintptr_t)w), 0);
}

TEST_F(TestEntryTest, CloseBoxAnsweredByTheWindowKeepsItOpen) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  CAnswer answer1([](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Answering 0 keeps WM_CLOSE from the default procedure, which would destroy the window.
    return msg == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
  });
  HWND w = MakeOn(gui, L"stays", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100);
  quor_test_click_close_box((uintptr_t)w);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_EQ(Log().Count(w, WM_CLOSE), 1);
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(TestEntryTest, DraggingTheCaptionMovesTheWindow) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = MakeOn(gui, L"dragged", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100);
  RECT before;
  GetWindowRect(w, &before);
  int x = before.left + 60, y = before.top + 15;  // on the caption
  quor_test_mouse_move(x, y);
  quor_test_button_down(0, x, y);
  quor_test_mouse_move(x + 30, y + 20);
  quor_test_mouse_move(x + 50, y + 40);
  quor_test_button_up(0, x + 50, y + 40);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  RECT after;
  GetWindowRect(w, &after);
  // The distance is taken from the press to the last point, not summed over the moves: the steps
  // to 30 and then 50 give 50, not 80.
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 40);
  EXPECT_EQ(Log().Of(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  EXPECT_GE(Log().Count(w, WM_MOVING), 1);
}

TEST_F(TestEntryTest, DraggingAChildByItsCaptionMovesItWithinItsParent) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND top = MakeOn(gui, L"holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100);
  HWND child = (HWND)gui.Run([=] {
    return (LRESULT)CreateWindowExW(0, L"QuorEntryTest", L"", WS_CHILD | WS_VISIBLE, 10, 20, 60, 40, top,
                                    nullptr, nullptr, nullptr);
  });
  // The child calls all of itself a caption, as a window dragged by its client area does.
  CAnswer caption([child](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The check on hwnd leaves the holder's own hit testing as it is.
    return hwnd == child && msg == WM_NCHITTEST ? std::optional<LRESULT>(HTCAPTION) : std::nullopt;
  });
  RECT topBefore;
  GetWindowRect(top, &topBefore);
  POINT p{30, 20};
  ClientToScreen(child, &p);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  quor_test_mouse_move(p.x + 15, p.y + 5);
  quor_test_mouse_move(p.x + 25, p.y + 12);
  quor_test_button_up(0, p.x + 25, p.y + 12);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  RECT r;
  GetWindowRect(child, &r);
  // GetWindowRect answers in screen coordinates, while a child's position counts from its parent's
  // client area. Created at (10, 20) and dragged by (25, 12), the child must end at (35, 32).
  POINT at{r.left, r.top};
  ScreenToClient(top, &at);
  EXPECT_EQ(at.x, 35);
  EXPECT_EQ(at.y, 32);
  EXPECT_GE(Log().Count(child, WM_MOVING), 1);
  RECT topAfter;
  GetWindowRect(top, &topAfter);
  EXPECT_EQ(topAfter.left, topBefore.left);
  EXPECT_EQ(topAfter.top, topBefore.top);
}

TEST_F(TestEntryTest, DraggingTheFrameSizesTheWindowWithinItsLimits) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = MakeOn(gui, L"sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100);
  RECT before;
  GetWindowRect(w, &before);
  // Halfway down keeps the press away from the corners, so the drag changes the width alone: 200 +
  // 40 = 240.
  int x = before.right - 3, y = (before.top + before.bottom) / 2;  // on the right edge
  quor_test_mouse_move(x, y);
  quor_test_button_down(0, x, y);
  quor_test_mouse_move(x + 40, y);
  quor_test_button_up(0, x + 40, y);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.right - after.left, 240);
  EXPECT_GE(Log().Count(w, WM_SIZING), 1);
}

TEST_F(TestEntryTest, TypedTextArrivesAsCharacters) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = MakeOn(gui, L"typing", WS_POPUP | WS_VISIBLE, 400, 400);
  // SetFocus works for windows of the calling thread, so it has to run on the GUI thread.
  gui.Run([w] { return (LRESULT)SetFocus(w); });
  std::wstring typed;
  CAnswer answer2([&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CHAR) typed += (wchar_t)wp;
    return std::nullopt;
  });
  // The two bytes C3 A9 are one UTF-8 character and arrive as a single WM_CHAR, U+00E9. The
  // newline arrives as a carriage return, as the Enter key gives it.
  EXPECT_EQ(quor_test_type_text("Hi, \xc3\xa9!\n"), 1);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_EQ(typed, L"Hi, \u00e9!\r");
}

TEST_F(TestEntryTest, DoubleClickEntryAndWaitIdle) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  // Without CS_DBLCLKS the second press would arrive as another plain WM_LBUTTONDOWN.
  RecordingClass(L"QuorEntryDouble", CS_DBLCLKS);
  HWND w = (HWND)gui.Run([] {
    return (LRESULT)CreateWindowExW(0, L"QuorEntryDouble", L"", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                                    nullptr, nullptr, nullptr, nullptr);
  });
  // Post lets the test go on while the GUI thread sleeps, so the 20 ms wait below runs out within
  // the 100 ms and answers 0.
  gui.Post([] { Sleep(100); });  // busy: not idle until it is done
  EXPECT_EQ(quor_test_wait_idle(20), 0);
  EXPECT_EQ(quor_test_double_click(0, 510, 510), 1);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_EQ(Log().Count(w, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(quor_test_wheel(510, 510, 120), 1);
  // A button number the entry does not know is refused with 0.
  EXPECT_EQ(quor_test_button_down(7, 0, 0), 0);
}

}  // namespace
