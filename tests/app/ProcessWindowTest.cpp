// The process window on its own thread, driven with injected input: start modes and docking,
// start failures, the first text, the buttons, the help window while the window holds the
// capture, the wheel and the scroll bar, the hot corner on a narrow screen and the end button.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ProcessWindow.h"
#include "platform/testing/TestEntry.h"
#include "support/ChildProcess.h"
#include "support/DibCanvas.h"
#include "support/WaitIdle.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// The skin's geometry (resources/artwork): an open window of 460 x 300, a collapsed one 30 high,
// a strip 8 high; buttons of the closed state on the title bar, of the open state at the bottom.
constexpr int kWidth = 460, kOpenHeight = 300, kCollapsedHeight = 30, kStripHeight = 8;
const POINT kTextButtonTop{262 + 8, 9 + 8}, kHelpButtonTop{322 + 8, 9 + 8}, kEndButton{354 + 8, 9 + 8};
const POINT kTextButtonBottom{8 + 8, 277 + 8}, kLinesButtonBottom{38 + 8, 277 + 8};

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

RECT WindowRect(const CProcessWindow& w) {
  RECT r{};
  GetWindowRect(w.GetHandle(), &r);
  return r;
}

// A point of the window in screen coordinates.
POINT At(const CProcessWindow& w, POINT client) {
  RECT r = WindowRect(w);
  return POINT{r.left + client.x, r.top + client.y};
}

void MoveTo(POINT p) {
  quor_test_mouse_move(p.x, p.y);
  WaitIdle();
}

void ClickAt(POINT p) {
  quor_test_mouse_move(p.x, p.y);
  quor_test_click(0, p.x, p.y);
  WaitIdle();
}

// The window's client area as the layer shows it.
std::vector<uint32_t> Snapshot(HWND hwnd, int* width, int* height, const char* png = nullptr) {
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 1, nullptr, 0, width, height);
  std::vector<uint32_t> pixels(bytes > 0 ? (size_t)bytes / 4 : 0);
  if (bytes > 0) quor_test_snapshot_window((uintptr_t)hwnd, 1, pixels.data(), bytes, width, height);
  if (png && bytes > 0) {
    CDibCanvas canvas(*width, *height);
    std::memcpy(canvas.Bits(), pixels.data(), (size_t)bytes);
    canvas.SavePng(png);
  }
  return pixels;
}

// Pixels of a rectangle near an (r, g, b) colour.
int CountNear(const std::vector<uint32_t>& pixels, int width, RECT r, int red, int green, int blue, int tol) {
  int n = 0;
  for (int y = r.top; y < r.bottom; y++)
    for (int x = r.left; x < r.right; x++) {
      uint32_t p = pixels[(size_t)y * width + x];
      int b = p & 0xFF, g = (p >> 8) & 0xFF, rr = (p >> 16) & 0xFF;
      if (abs(rr - red) <= tol && abs(g - green) <= tol && abs(b - blue) <= tol) n++;
    }
  return n;
}

TEST(ProcessWindow, StartModesAndDocking) {
  QUOR_WATCHDOG(60);
  MoveTo(POINT{10, 500});  // the cursor away from the window
  // Each row: mode, visible, height, text area shown.
  struct stCase_t {
    int mode;
    bool visible;
    int height;
    bool open;
  };
  const stCase_t cases[] = {
      {0, true, kStripHeight, false}, {1, false, kStripHeight, false}, {2, true, kOpenHeight, true}};
  for (const stCase_t& c : cases) {
    CProcessWindow w;
    ASSERT_TRUE(w.Start(Instance(), c.mode)) << c.mode;
    WaitIdle();
    EXPECT_EQ(w.IsVisible(), c.visible) << c.mode;
    EXPECT_EQ(IsWindowVisible(w.GetHandle()) != 0, c.visible) << c.mode;
    EXPECT_EQ(w.TextAreaShown(), c.open) << c.mode;
    RECT r = WindowRect(w);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN)) << c.mode;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, c.height) << c.mode;
    // The window cannot be closed.
    SendMessageW(w.GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w.GetHandle()));
    // A start of a running window makes no second one.
    HWND first = w.GetHandle();
    EXPECT_TRUE(w.Start(Instance(), c.mode));
    EXPECT_EQ(w.GetHandle(), first);
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_FALSE(w.Write("after the end"));
  }
}

LRESULT CALLBACK RefusingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return -1;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(ProcessWindow, StartFailuresAnswerFalseAndStay) {
  QUOR_WATCHDOG(60);
  CProcessWindow noInstance;
  EXPECT_FALSE(noInstance.Start(nullptr, 0));
  // A class of that name that refuses its windows: the window cannot be made.
  WNDCLASSW wc{};
  wc.lpfnWndProc = RefusingProc;
  wc.hInstance = Instance();
  wc.lpszClassName = L"NIMBRELDEBUG";
  UnregisterClassW(L"NIMBRELDEBUG", Instance());  // left by an earlier window of this process
  ASSERT_NE(RegisterClassW(&wc), 0);
  CProcessWindow w;
  EXPECT_FALSE(w.Start(Instance(), 0));
  EXPECT_TRUE(w.HasFailed());
  EXPECT_FALSE(w.IsRunning());
  UnregisterClassW(L"NIMBRELDEBUG", Instance());
  // Failed for good: the same object refuses every later start and call.
  EXPECT_FALSE(w.Start(Instance(), 0));
  EXPECT_FALSE(w.Write("text"));
  EXPECT_FALSE(w.Show(true, true));
  EXPECT_FALSE(w.ShowLineNumbers(true));
  EXPECT_FALSE(w.IsVisible());
  // A fresh object starts.
  CProcessWindow fresh;
  EXPECT_TRUE(fresh.Start(Instance(), 1));
}

TEST(ProcessWindow, FirstTextOpensAndShowsThenPaints) {
  QUOR_WATCHDOG(60);
  MoveTo(POINT{10, 500});
  CProcessWindow w;
  ASSERT_TRUE(w.Start(Instance(), 1));
  EXPECT_FALSE(w.IsVisible());
  EXPECT_TRUE(w.Write(""));  // nothing to write: nothing happens
  EXPECT_FALSE(w.IsVisible());
  // Written from this thread; the window thread has painted before Write returns.
  std::string text;
  for (int i = 1; i <= 30; i++)
    text += "{" +
            std::string(i % 3 == 0   ? "r"
                        : i % 3 == 1 ? "g"
                                     : "c") +
            "}line " + std::to_string(i) + "{/} plain\n";
  text += "{lbg=b}{w}a line with a background\n{div}\n\x01\x02 control bytes\n";
  EXPECT_TRUE(w.Write(text.c_str()));
  EXPECT_TRUE(w.IsVisible());
  EXPECT_TRUE(w.TextAreaShown());
  EXPECT_TRUE(w.ShowLineNumbers(true));
  WaitIdle();
  RECT r = WindowRect(w);
  EXPECT_EQ(r.bottom - r.top, kOpenHeight);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = Snapshot(w.GetHandle(), &width, &height, "/tmp/process_window.png");
  ASSERT_EQ(width, kWidth);
  RECT textArea{12, 38, 12 + 400, 38 + 228};
  EXPECT_GT(CountNear(pixels, width, textArea, 255, 0, 0, 30), 50);     // red lines
  EXPECT_GT(CountNear(pixels, width, textArea, 0, 255, 0, 30), 50);     // green lines
  EXPECT_GT(CountNear(pixels, width, textArea, 10, 50, 170, 2), 1000);  // the line background
  // Later texts repaint only.
  EXPECT_TRUE(w.Write("{y}one more\n"));
  EXPECT_EQ(w.LinesWritten(), 34);
  // Hiding and showing.
  EXPECT_TRUE(w.Show(false, false));
  EXPECT_FALSE(w.IsVisible());
  EXPECT_TRUE(w.Show(true, false));
  EXPECT_TRUE(w.IsVisible());
}

TEST(ProcessWindow, CloseBoxHidesAndTheFirstTextLeavesItHidden) {
  QUOR_WATCHDOG(60);
  CProcessWindow w;
  ASSERT_TRUE(w.Start(Instance(), 0));
  MoveTo(At(w, POINT{100, 3}));  // over the strip: it grows to the collapsed height
  EXPECT_EQ(WindowRect(w).bottom, kCollapsedHeight);
  ClickAt(At(w, POINT{kWidth - 6, 6}));
  EXPECT_FALSE(w.IsVisible());
  EXPECT_TRUE(w.Write("first text\n"));
  EXPECT_FALSE(w.IsVisible());
  MoveTo(POINT{10, 500});
}

TEST(ProcessWindow, ButtonsToggleTheTextAreaAndLineNumbers) {
  QUOR_WATCHDOG(60);
  MoveTo(POINT{10, 500});
  CProcessWindow w;
  ASSERT_TRUE(w.Start(Instance(), 2));
  ClickAt(At(w, kLinesButtonBottom));
  EXPECT_TRUE(w.LineNumbersShown());
  ClickAt(At(w, kLinesButtonBottom));
  EXPECT_FALSE(w.LineNumbersShown());
  ClickAt(At(w, kTextButtonBottom));
  EXPECT_FALSE(w.TextAreaShown());
  // Closed, under the cursor: the window is collapsed; its title-bar button opens it again.
  MoveTo(At(w, POINT{100, 4}));
  EXPECT_EQ(WindowRect(w).bottom, kCollapsedHeight);
  ClickAt(At(w, kTextButtonTop));
  EXPECT_TRUE(w.TextAreaShown());
  EXPECT_EQ(WindowRect(w).bottom, kOpenHeight);
  MoveTo(POINT{10, 500});
}

// The window holds the capture while the cursor is over it; opening help disables it, which
// takes the capture away and calls back into its procedure on the same thread.
TEST(ProcessWindow, HelpOpensWhileTheWindowHoldsTheCapture) {
  QUOR_WATCHDOG(60);
  CProcessWindow w;
  ASSERT_TRUE(w.Start(Instance(), 0));
  MoveTo(At(w, POINT{100, 4}));
  EXPECT_EQ(WindowRect(w).bottom, kCollapsedHeight);
  EXPECT_EQ(GetCapture(), w.GetHandle());
  ClickAt(At(w, kHelpButtonTop));
  EXPECT_TRUE(w.HelpOpen());
  uintptr_t help = quor_test_find_window("Nimbrel Process Window Help");
  ASSERT_NE(help, 0u);
  EXPECT_FALSE(IsWindowEnabled(w.GetHandle()));
  int width = 0, height = 0;
  Snapshot((HWND)help, &width, &height, "/tmp/process_window_help.png");
  EXPECT_EQ(width, 520);
  EXPECT_EQ(height, 330);
  // Closing help gives the window back.
  PostMessageW((HWND)help, WM_CLOSE, 0, 0);
  WaitIdle();
  EXPECT_FALSE(w.HelpOpen());
  EXPECT_TRUE(IsWindowEnabled(w.GetHandle()));
  EXPECT_FALSE(IsWindow((HWND)help));
  MoveTo(POINT{10, 500});
}

TEST(ProcessWindow, WheelAndScrollBarScroll) {
  QUOR_WATCHDOG(60);
  MoveTo(POINT{10, 500});
  CProcessWindow w;
  ASSERT_TRUE(w.Start(Instance(), 2));
  std::string text;
  for (int i = 1; i <= 200; i++) text += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(w.Write(text.c_str()));
  WaitIdle();
  POINT inText = At(w, POINT{100, 100});
  // Each row: wheel delta, offset after. Half notches add up.
  struct stCase_t {
    int delta;
    int offset;
  };
  const stCase_t cases[] = {{120, 2}, {60, 2}, {60, 4}, {-120, 2}, {-360, 0}, {-120, 0}};
  for (const stCase_t& c : cases) {
    quor_test_wheel(inText.x, inText.y, c.delta);
    WaitIdle();
    EXPECT_EQ(w.ScrollOffset(), c.offset) << c.delta;
  }
  HWND bar = GetWindow(w.GetHandle(), GW_CHILD);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(IsWindowVisible(bar));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nPos, si.nMax);  // the newest line at the bottom
  // A press on the track above the thumb pages back half a screen.
  RECT br{};
  GetWindowRect(bar, &br);
  ClickAt(POINT{br.left + 6, br.top + 3});
  EXPECT_EQ(w.ScrollOffset(), w.VisibleLines() / 2);
  GetScrollInfo(bar, SB_CTL, &si);
  EXPECT_EQ(si.nPos, si.nMax - w.VisibleLines() / 2);
}

// F-19 and the end button change the process: each runs in a child of its own.
TEST(ProcessWindow, DocksAndTogglesAtTheCornerOfANarrowScreen) {
  stChildResult_t r = RunInChild(
      [] {
        setenv("QUORLET_SCREEN", "1280x720", 1);
        // The screen's size is read when the display opens, once per process.
        if (GetSystemMetrics(SM_CXSCREEN) != 1280) _exit(77);
        CProcessWindow w;
        if (!w.Start(Instance(), 0)) _exit(10);
        WaitIdle();
        RECT rect = WindowRect(w);
        if (rect.left != 1280 - kWidth || rect.right != 1280) _exit(11);
        // The corner: one pixel in from the right, on the top row.
        quor_test_mouse_move(1279, 0);
        while (w.IsVisible()) Sleep(5);
        // Leaving the corner unlatches it, once the window's timer has seen the cursor away.
        quor_test_mouse_move(1000, 300);
        while (w.CornerLatched()) Sleep(5);
        quor_test_mouse_move(1279, 0);
        while (!w.IsVisible()) Sleep(5);
        rect = WindowRect(w);
        if (rect.right != 1280) _exit(12);
        _exit(0);
      },
      60);
  EXPECT_TRUE(r.exited);
  if (r.exited && r.status == 77)
    GTEST_SKIP()
        << "the display opened earlier in this process with another screen size (ctest runs each test alone)";
  EXPECT_EQ(r.status, 0);
}

TEST(ProcessWindow, EndButtonEndsTheProcess) {
  stChildResult_t r = RunInChild(
      [] {
        CProcessWindow w;
        if (!w.Start(Instance(), 0)) _exit(10);
        WaitIdle();
        MoveTo(At(w, POINT{100, 4}));
        ClickAt(At(w, kEndButton));
        // The window thread ends the process; a child that never ends is ended by the time limit.
        for (;;) Sleep(1000);
      },
      60);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
}

}  // namespace
