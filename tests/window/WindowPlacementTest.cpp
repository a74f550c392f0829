// CWindow's placement, size and state: sizes and their limits, keeping a window on the desktop,
// full-screen round trips, showing and the title.
#include <gtest/gtest.h>

#include <cstdlib>

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Moves, resizes, limits and restyles real windows through CWindow, then compares the outcome with
// what Win32 reports for the same handle. Some tests also reach into the engine's own window
// record, to set a flag by hand or to see what was requested. WaitIdle stands between a change and
// its check where the result has to settle first. Each test makes its own windows and ends their
// life with DestroyBound; the CWindow object can still be asked afterwards and then answers false
// or 0.
CWindow* NewBound(const char* options = "", int x = 100, int y = 100, int width = 200, int height = 150) {
  return NewBoundWindow(x, y, width, height, "place", options);
}

SIZE Client(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Includes the frame, unlike Client. The rectangle starts zeroed, so a failed call gives 0 by 0.
SIZE Outer(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TEST(CWindowPlacement, SizesOuterInnerAndRaisedToOne) {
  CWindow* w = NewBound();
  HWND hwnd = w->GetWindowHandle();
  // Here true means the client area, but the getters take the flag the other way round: false asks
  // for the client size and true for the whole window.
  ASSERT_TRUE(w->SetWindowSize(300, 200, true));
  WaitIdle();
  EXPECT_EQ(Client(hwnd).cx, 300);
  EXPECT_EQ(Client(hwnd).cy, 200);
  EXPECT_EQ(w->GetWindowSize(false).cx, 300);
  EXPECT_EQ(w->GetWindowHeight(false), 200);
  EXPECT_EQ(w->GetWindowWidth(true), Outer(hwnd).cx);
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  // Raises the engine's flag by hand in place of a real resize; asking with true leaves it set,
  // with false takes it.
  r->resized = 1;
  EXPECT_TRUE(w->WindowResized(true));
  EXPECT_TRUE(w->WindowResized(false));
  EXPECT_FALSE(w->WindowResized(false));
  // The engine is asked for 1 by 1; the system then keeps its own smallest frame.
  ASSERT_TRUE(w->SetWindowSize(0, -5, false));
  WaitIdle();
  EXPECT_EQ(r->sizeRequest.width, 1);
  EXPECT_EQ(std::abs(r->sizeRequest.height), 1);
  EXPECT_LT(Outer(hwnd).cx, 300);
  ASSERT_TRUE(w->SetWindowSize(201, 151, true));
  WaitIdle();
  // The centre is relative to the client area, with halves rounded down: 201 by 151 gives 100, 75.
  POINT centre = w->GetWindowCenter();
  EXPECT_EQ(centre.x, 100);
  EXPECT_EQ(centre.y, 75);
  DestroyBound(w);
  EXPECT_EQ(w->GetWindowSize(false).cx, 0);
  EXPECT_FALSE(w->SetWindowSize(10, 10, false));
}

TEST(CWindowPlacement, SizeLimits) {
  CWindow* w = NewBound();
  HWND hwnd = w->GetWindowHandle();
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  ASSERT_TRUE(w->SetWindowSize(300, 200, true));
  WaitIdle();
  SIZE maxBefore = r->maxClientSize;
  // Refused limits must change nothing, neither the recorded maximum nor the window's present
  // size.
  EXPECT_FALSE(w->SetSizeLimits({10, 10}, {1, 500}));
  EXPECT_EQ(r->maxClientSize.cx, maxBefore.cx);
  EXPECT_EQ(Client(hwnd).cx, 300);
  EXPECT_FALSE(w->SetMinSize({1, 50}));
  // Only the width is above the maximum: the height keeps its size.
  ASSERT_TRUE(w->SetMaxSize({250, 400}));
  WaitIdle();
  EXPECT_EQ(Client(hwnd).cx, 250);
  EXPECT_EQ(Client(hwnd).cy, 200);
  EXPECT_EQ(r->maxClientSize.cx, 250);
  EXPECT_EQ(r->maxClientSize.cy, 400);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
  // The back buffer follows the maximum, not the present size: at least 400 high while the client
  // area is 200.
  EXPECT_GE(r->backBufferSize.cy, 400);
  ASSERT_TRUE(w->SetMinSize({120, 90}));
  EXPECT_EQ(r->minClientSize.cx, 120);
  DestroyBound(w);
}

TEST(CWindowPlacement, PlaceWindowKeepsItOnTheDesktop) {
  CWindow* w = NewBound("", 100, 100, 200, 150);
  HWND hwnd = w->GetWindowHandle();
  SIZE outer = Outer(hwnd);
  POINT before = w->GetWinLocation();
  EXPECT_TRUE(w->SetWinLocationSize(0, 0, 2));
  EXPECT_EQ(w->GetWinLocation().x, before.x);
  // 30 pixels off the right edge, within a margin of 50.
  ASSERT_TRUE(w->SetWinLocation(1920 - outer.cx + 30, 100));
  EXPECT_TRUE(w->SetWinLocationSize(50, 0, 1));
  EXPECT_EQ(w->GetWinLocation().x, 1920 - outer.cx + 30);
  // A margin of 10 is less than the 30 pixels of overhang, so mode 1 moves the window flush with
  // the edge at 1920. The answer tells how it stood before the move, hence false.
  EXPECT_FALSE(w->SetWinLocationSize(10, 0, 1));
  EXPECT_EQ(w->GetWinLocation().x, 1920 - outer.cx);
  EXPECT_EQ(w->GetWinLocation().y, 100);
  DestroyBound(w);
}

TEST(CWindowPlacement, TintShowsOnTheScreenOnly) {
  CWindow* w = NewBound("", 100, 100, 200, 150);
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  DrawRect(r, RECT{0, 0, 400, 400}, RGB(0, 0, 200));
  r->Update(0, true, false);
  WaitIdle();
  ASSERT_TRUE(w->SetWinLocation(-300, 100));
  // The move's own repaint goes first: the tint lasts until the next copy from the buffer.
  WaitIdle();
  EXPECT_FALSE(w->SetWinLocationSize(0, 0, 0));
  EXPECT_EQ(w->GetWinLocation().x, -300);  // mode 0 does not move it
  // The tint raises red to 255 and keeps green and blue: 0, 0, 200 shows as 255, 0, 200, while the
  // buffer keeps the drawn colour.
  EXPECT_EQ(ScreenPixel(w->GetWindowHandle(), 10, 10), Bgrx(RGB(255, 0, 200)));
  EXPECT_EQ(BufferPixel(r, 10, 10), Bgrx(RGB(0, 0, 200)));
  DestroyBound(w);
}

TEST(CWindowPlacement, FullScreenTwiceStillBringsTheFrameBack) {
  CWindow* w = NewBound();
  HWND hwnd = w->GetWindowHandle();
  LONG_PTR framed = GetWindowLongPtrW(hwnd, GWL_STYLE);
  ASSERT_TRUE(framed & WS_CAPTION);
  ASSERT_TRUE(w->SetFullScreen(true, true));
  // This call finds the window already frameless. If that style were remembered as the one to
  // restore, leaving full screen would bring back a window without its caption.
  ASSERT_TRUE(w->SetFullScreen(true, true));
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION);
  // The frame is gone from the window's rectangles, not only from its style.
  EXPECT_EQ(Client(hwnd).cx, Outer(hwnd).cx);
  ASSERT_TRUE(w->SetFullScreen(false, true));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & ~(LONG_PTR)WS_VISIBLE, framed & ~(LONG_PTR)WS_VISIBLE);
  EXPECT_LT(Client(hwnd).cx, Outer(hwnd).cx);
  DestroyBound(w);

  CWindow* never = NewBound();
  // Full screen was not entered first, so there is no earlier frame to return to and the plain
  // overlapped style is set.
  ASSERT_TRUE(never->SetFullScreen(false, false));
  EXPECT_EQ(GetWindowLongPtrW(never->GetWindowHandle(), GWL_STYLE), (LONG_PTR)WS_OVERLAPPEDWINDOW);
  DestroyBound(never);
}

TEST(CWindowPlacement, ShowTitleAndState) {
  CWindow* w = NewBound();
  HWND hwnd = w->GetWindowHandle();
  ASSERT_TRUE(w->Hide(true));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  ASSERT_TRUE(w->Show(true));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ASSERT_TRUE(w->SetWindowTitle("new title"));
  char text[64] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "new title");
  EXPECT_TRUE(w->SetWindowTitle(nullptr));
  GetWindowTextA(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(w->SetTopMost(true));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(w->SetTopMost(false));
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(w->BringToTop());
  EXPECT_TRUE(w->Enable(false));
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_TRUE(w->Enable(true));
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  // Raised by hand, so that the next call can be seen to drop a close already asked for as well as
  // setting noClose.
  r->closeRequested = 1;
  EXPECT_TRUE(w->SetHideOnClose(true));
  EXPECT_FALSE(r->closeRequested);
  EXPECT_TRUE(r->noClose);
  ASSERT_TRUE(w->SetResizable(false));
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(w->Maximize());
  DestroyBound(w);
  EXPECT_FALSE(w->Show(true));
  EXPECT_FALSE(w->SetWindowTitle("x"));
}

TEST(CWindowPlacement, ChildMovedBackInItsParentsCoordinates) {
  CWindow* parent = NewBound("", 0, 200, 300, 200);
  int id = Engine()->CreateWindow(parent->GetWindowIndex(), 30, 40, 80, 60, "", "child,noborder");
  ASSERT_GT(id, 0);
  CWindow* child = new CWindow();
  child->InitWindow(id, Engine(), CQuorkit::Current(), CQuorkit::Current()->GetEngineHost());
  WaitIdle();
  ASSERT_TRUE(child->isValid());
  EXPECT_EQ(child->GetParentWindow(), parent);
  HWND hwnd = child->GetWindowHandle();
  // Far enough left in its parent's client area to hang off the desktop.
  ASSERT_TRUE(child->SetWinLocation(-60, 10));
  RECT screen{};
  GetWindowRect(hwnd, &screen);
  // The parent sits at the desktop's left edge, so -60 should put the child past it; without that
  // the next call would have nothing to correct.
  ASSERT_LT(screen.left, 0);
  EXPECT_FALSE(child->SetWinLocationSize(0, 0, 1));
  GetWindowRect(hwnd, &screen);
  EXPECT_EQ(screen.left, 0);
  // The vertical position, already inside, is kept in the parent's coordinates.
  EXPECT_EQ(child->GetWinLocation().y, 10);
  DestroyBound(parent);
  // Destroying the parent ends the child's window too, and the child object notices.
  EXPECT_FALSE(child->isValid());
}
