// CWindow's mouse queries driven by injected input on the headless display: clicks, drags, the
// wheel, buttons held, capture, and the application's input counters.
#include <gtest/gtest.h>

#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewBound() { return NewBoundWindow(100, 100, 200, 150, "mouse"); }

void ExpectPoint(POINT p, int x, int y, const char* what) {
  EXPECT_EQ(p.x, x) << what;
  EXPECT_EQ(p.y, y) << what;
}

}  // namespace

TEST(CWindowMouse, ClickIsReportedOnceUnlessPeeked) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  mouse.Click(30, 40);
  EXPECT_TRUE(w->MouseClicked(true));
  EXPECT_TRUE(w->MouseClicked(true));
  EXPECT_TRUE(w->MouseClicked(false));
  EXPECT_FALSE(w->MouseClicked(false));
  ExpectPoint(w->GetMouseClickPos(), 30, 40, "click position");
  mouse.Move(50, 60);
  EXPECT_TRUE(w->MouseMoved(false));
  EXPECT_FALSE(w->MouseMoved(false));
  ExpectPoint(w->GetMousePos(), 50, 60, "cursor position");
  w->CloseWindow();
}

TEST(CWindowMouse, ButtonsHeldAndRightClicks) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  mouse.Down(20, 20);
  EXPECT_TRUE(w->MouseButtonDown());
  mouse.Up(20, 20);
  EXPECT_FALSE(w->MouseButtonDown());
  mouse.Down(25, 25, 1);
  EXPECT_TRUE(w->MouseRButtonDown());
  EXPECT_TRUE(w->MouseRClicked(true));
  mouse.Up(25, 25, 1);
  EXPECT_FALSE(w->MouseRButtonDown());
  // A whole click stays reported after the release, once.
  EXPECT_TRUE(w->MouseRClicked(true));
  EXPECT_TRUE(w->MouseRClicked(false));
  EXPECT_FALSE(w->MouseRClicked(false));
  w->CloseWindow();
}

TEST(CWindowMouse, DragIsReportedFromPressToRelease) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  mouse.Move(10, 10);
  mouse.Down(10, 10);
  // The press that may start a drag counts as a drag event when asked to, once.
  EXPECT_TRUE(w->MouseDragEvent(true, 0));
  EXPECT_FALSE(w->MouseDragEvent(true, 0));
  ExpectPoint(w->GetDragStartPos(), 10, 10, "start while dragging");

  mouse.Move(30, 20);
  mouse.Move(50, 30);
  EXPECT_TRUE(w->MouseDragPending(1));
  EXPECT_TRUE(w->MouseDragEvent(false, 0));
  EXPECT_FALSE(w->MouseDragPending(0));
  ExpectPoint(w->MouseDragPos(), 50, 30, "drag position");
  // Successive calls give the step between calls; with no movement the second repeats the point.
  ExpectPoint(w->MouseDragPrev(), 10, 10, "first previous");
  ExpectPoint(w->MouseDragPrev(), 50, 30, "second previous");
  ExpectPoint(w->MouseDragPrev(), 50, 30, "third previous");

  mouse.Up(50, 30);
  EXPECT_TRUE(w->MouseDragEnded(1));
  EXPECT_TRUE(w->MouseDragEnded(2));  // only 1 keeps the flag
  EXPECT_FALSE(w->MouseDragEnded(0));
  ExpectPoint(w->GetDragStartPos(), 10, 10, "start of the finished drag");
  w->CloseWindow();
}

TEST(CWindowMouse, ResetMouseDragForgetsTheDrag) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  mouse.Down(10, 10);
  mouse.Move(40, 40);
  EXPECT_TRUE(w->ResetMouseDrag());
  EXPECT_FALSE(w->MouseDragEvent(true, 1));
  mouse.Up(40, 40);
  EXPECT_FALSE(w->MouseDragEnded(0));
  w->CloseWindow();
}

TEST(CWindowMouse, AQueryReadsTheLastWheelTurn) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  struct {
    int deltas[3];
    int expected;
  } cases[] = {
      {{120, 0, 0}, -1},    // one notch away from the user
      {{240, 0, 0}, -2},    // one turn of two notches
      {{120, 120, 0}, -1},  // two turns before the query: the last one's steps
      {{-120, -120, -360}, 3}, {{120, -120, 0}, 1},
      {{60, 0, 0}, 0},   // half a notch: the wheel moved, by no whole step
      {{60, 60, 0}, 0},  // halves do not add up
  };
  for (const auto& c : cases) {
    for (int d : c.deltas)
      if (d) mouse.Wheel(60, 60, d);
    int steps = 99;
    ASSERT_TRUE(w->MouseWheelMoved(steps, true)) << c.expected;
    EXPECT_EQ(steps, c.expected);
    stOptInt_t taken = w->MouseWheelMoved(false);
    EXPECT_TRUE(taken.present);
    EXPECT_EQ(taken.value, c.expected);
    EXPECT_FALSE(w->MouseWheelMoved(false).present);
  }
  w->CloseWindow();
}

TEST(CWindowMouse, CaptureIsHeldOnceAndItsLossReported) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  ASSERT_TRUE(w->CaptureMouse(false));
  EXPECT_FALSE(w->CaptureMouse(false));  // already held
  EXPECT_TRUE(w->ReleaseCapture());
  WaitIdle();
  // A release the script asked for is not a loss.
  EXPECT_FALSE(w->CaptureReleased(false));

  ASSERT_TRUE(w->CaptureMouse(true));
  mouse.Down(30, 30);
  mouse.Up(30, 30);
  EXPECT_TRUE(w->CaptureReleased(true));
  EXPECT_TRUE(w->CaptureReleased(false));
  EXPECT_FALSE(w->CaptureReleased(false));
  EXPECT_TRUE(w->CaptureMouse(true));
  EXPECT_TRUE(w->ReleaseCapture());
  EXPECT_TRUE(w->ReportMouseEvents(true));
  EXPECT_TRUE(w->ReportMouseEvents(false));
  w->CloseWindow();
}

TEST(CWindowMouse, ApplicationCountersFollowLeftPressesMovesAndReleases) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CMouse mouse(w);
  mouse.Move(5, 5);
  int downs = CQuorkit::GetLeftButtonDownCount();
  int moves = CQuorkit::GetMouseMoveCount();
  int ups = CQuorkit::GetLeftButtonUpCount();
  mouse.Down(5, 5);
  EXPECT_EQ(CQuorkit::GetLeftButtonDownCount(), downs + 1);
  mouse.Move(20, 20);
  mouse.Move(40, 20);
  EXPECT_EQ(CQuorkit::GetMouseMoveCount(), moves + 2);
  mouse.Up(40, 20);
  EXPECT_EQ(CQuorkit::GetLeftButtonUpCount(), ups + 1);
  EXPECT_EQ(CQuorkit::GetLeftButtonDownCount(), downs + 1);
  w->CloseWindow();
}
