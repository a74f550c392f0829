// Mouse regions driven by injected input: hover, press and front-most selection, drags within a
// bound box, reports, ResetPoints, swallowed events, the updates after the GUI thread's handlers and
// after the caller's waits, and a region used from two threads.
#include <atomic>
#include <thread>
#include <vector>

#include "draw/MouseRegion.h"
#include "platform/testing/TestEntry.h"
#include "support/ControlInput.h"
#include "support/Watchdog.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

TEST(MouseRegion, ThousandPointsThenRefused) {
  stDrawWindow_t w;
  CMouseRegion* region = w.window->GetMouseRegion();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(w.window->GetMouseRegion(), region);
  for (int i = 0; i < CMouseRegion::kMaxPoints; i++)
    ASSERT_EQ(region->AddPointRect(POINT{i % 200, 0}, POINT{2, 2}), i);
  EXPECT_EQ(region->AddPoint(POINT{5, 5}, POINT{1, 1}), -1);
  EXPECT_EQ(region->Count(), CMouseRegion::kMaxPoints);
  // The z-order links stay good while the points grow: from the back, every point once, in the
  // order they were added.
  std::vector<int> order;
  int index = -1;
  while (region->GetDisplayIndex(index)) order.push_back(index);
  ASSERT_EQ(order.size(), (size_t)CMouseRegion::kMaxPoints);
  for (int i = 0; i < CMouseRegion::kMaxPoints; i++) EXPECT_EQ(order[(size_t)i], i);
  // A window that is not valid hands out the shared empty region, which takes no point.
  CWindow unbound;
  CMouseRegion* empty = unbound.GetMouseRegion();
  ASSERT_EQ(empty, &CMouseRegion::SharedEmpty());
  EXPECT_EQ(empty->AddPoint(POINT{5, 5}, POINT{1, 1}), -1);
  EXPECT_EQ(empty->AddPointRect(POINT{5, 5}, POINT{1, 1}), -1);
  EXPECT_EQ(empty->Count(), 0);
}

TEST(MouseRegion, HoverAndHighlightReports) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  ASSERT_EQ(region->AddPoint(POINT{100, 100}, POINT{10, 10}), 0);
  m.Move(109, 109);
  region->UpdatePoints();
  EXPECT_EQ(region->Hovered(), 0);
  EXPECT_EQ(region->HighlightChanged(true), std::optional<int>(0));
  EXPECT_EQ(region->HighlightChanged(false), std::optional<int>(0));
  EXPECT_EQ(region->HighlightChanged(false), std::nullopt);
  m.Move(110, 100);
  region->UpdatePoints();
  EXPECT_EQ(region->Hovered(), -1);
  EXPECT_TRUE(region->EventReady(false));
}

TEST(MouseRegion, PressSelectsTheFrontPointAndBringsItForward) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  const int back = region->AddPointRect(POINT{40, 40}, POINT{40, 40});
  const int front = region->AddPointRect(POINT{60, 60}, POINT{40, 40});
  const int third = region->AddPointRect(POINT{150, 40}, POINT{20, 20});
  EXPECT_EQ(region->FrontIndex(), third);
  m.Press(70, 70);
  region->UpdatePoints();
  EXPECT_EQ(region->Pressed(), front);
  EXPECT_EQ(region->FrontIndex(), front);
  EXPECT_EQ(region->SelectionChanged(false), std::optional<int>(front));
  // The region takes the click: the script's own mouse flags do not see it.
  EXPECT_FALSE(w.window->MouseClicked(true));
  m.Release(70, 70);
  region->UpdatePoints();
  m.Press(45, 45);
  region->UpdatePoints();
  EXPECT_EQ(region->Pressed(), back);
  m.Release(45, 45);
  region->UpdatePoints();
}

// A 20 x 20 point in the box (0, 0, 200, 200): a top-left of 180 is kept, 181 or more becomes 179,
// below 0 becomes 0.
TEST(MouseRegion, DragStaysInItsBoundBox) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w(320, 240);
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  kwType::ckw box = kw::BoundBox(RECT{0, 0, 200, 200});
  const int index = region->AddPointRect(POINT{20, 20}, POINT{20, 20}, box);
  m.Press(30, 30);
  region->UpdatePoints();
  ASSERT_EQ(region->Pressed(), index);
  const struct {
    int mouseX;
    float x;
    bool clamped;
  } steps[] = {{190, 180, false}, {195, 179, true}, {25, 15, false}, {5, 0, true}};
  for (const auto& s : steps) {
    m.Move(s.mouseX, 30);
    region->UpdatePoints();
    float x = -1, y = -1;
    bool clamped = false;
    ASSERT_TRUE(region->GetPoint(index, x, y, clamped));
    EXPECT_EQ(x, s.x) << s.mouseX;
    EXPECT_EQ(y, 20) << s.mouseX;
    EXPECT_EQ(clamped, s.clamped) << s.mouseX;
  }
  stMouseRegionDragInfo_t moved = region->MouseDragEvent(false);
  EXPECT_TRUE(moved.hasValue);
  EXPECT_EQ(moved.index, index);
  m.Release(5, 30);
  region->UpdatePoints();
  EXPECT_TRUE(region->MouseDragEnded(false).hasValue);
  float x = -1, y = -1;
  bool clamped = false;
  region->GetPoint(index, x, y, clamped);
  EXPECT_EQ(x, 0);
}

// After ResetPoints nothing of the old points is reported, and the new first point is index 0.
TEST(MouseRegion, ResetForgetsTheOldPoints) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  region->AddPointRect(POINT{20, 20}, POINT{40, 40});
  m.Press(30, 30);
  region->UpdatePoints();
  m.Move(50, 50);
  region->UpdatePoints();
  ASSERT_TRUE(region->ResetPoints());
  EXPECT_FALSE(region->MouseDragEvent(true).hasValue);
  EXPECT_FALSE(region->MouseDragEnded(true).hasValue);
  EXPECT_EQ(region->AddPointRect(POINT{150, 100}, POINT{20, 20}), 0);
  EXPECT_FALSE(region->MouseDragEvent(true).hasValue);
  m.Release(50, 50);
  region->UpdatePoints();
  m.Press(30, 30);
  region->UpdatePoints();
  EXPECT_EQ(region->Pressed(), -1);
  m.Release(30, 30);
  region->UpdatePoints();
}

// The caller's thread adds and moves points while another thread updates and reads the region.
TEST(MouseRegion, UsedFromTwoThreads) {
  QUOR_WATCHDOG(120);
  stDrawWindow_t w;
  CMouseRegion* region = w.window->GetMouseRegion();
  std::atomic<bool> stop{false};
  std::atomic<int> updates{0};
  std::thread other([&] {
    while (!stop.load()) {
      region->UpdatePoints();
      (void)region->Hovered();
      (void)region->MouseDragEvent(false);
      updates.fetch_add(1);
    }
  });
  for (int i = 0; i < 300; i++) {
    int index = region->AddPointRect(POINT{i % 200, i % 100}, POINT{10, 10});
    region->SetPos(index, POINT{(i * 7) % 200, (i * 3) % 100});
    if (i % 100 == 99) region->ResetPoints();
  }
  // The other thread has run alongside at least once before it is stopped.
  while (updates.load() == 0) std::this_thread::yield();
  stop.store(true);
  other.join();
  EXPECT_EQ(region->Count(), 0);
}

TEST(MouseRegion, DrawnPointsShowTheirStates) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  region->AddPointRect(POINT{20, 20}, POINT{40, 40});
  region->AddPointRect(POINT{100, 20}, POINT{40, 40});
  // A point dragged past the right edge is drawn pulled back inside.
  region->AddPointRect(POINT{400, 100}, POINT{30, 30});
  m.Move(110, 30);
  region->UpdatePoints();
  ASSERT_TRUE(region->AutoDraw());
  EXPECT_TRUE(Near(w.Pixel(40, 40), 0, 170, 170, 12));   // normal: (0,255,255) at 170 over black
  EXPECT_TRUE(Near(w.Pixel(120, 40), 33, 83, 212, 12));  // hovered: (40,100,255) at 212
  EXPECT_GT(Blue(w.Pixel(w.width - 3, 110)), 100);
  w.Show();
  w.Snapshot("mouse_region.png");
}

// The caller's waits bring the region up to date without the script asking: the window's frame
// wait and the application's event pump. The GUI thread's own update is taken off the window for
// this, so only the waits can have moved the region.
TEST(MouseRegion, FollowsTheMouseAfterAWait) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse m(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  const int index = region->AddPointRect(POINT{20, 20}, POINT{40, 40});
  const stAfterHandlers_t* hook = w.record->afterHandlers.load();
  ASSERT_NE(hook, nullptr);
  w.record->ClearAfterHandlers(hook);
  m.Move(30, 30);
  EXPECT_EQ(region->Hovered(), -1);
  w.window->VsyncWait(0);
  EXPECT_EQ(region->Hovered(), index);
  m.Move(150, 100);
  EXPECT_EQ(region->Hovered(), index);
  CQuorkit::GetEvent(false);  // the move left an event pending: this returns at once
  EXPECT_EQ(region->Hovered(), -1);
  m.Move(35, 35);
  EXPECT_EQ(w.window->WaitforEvent(), 0);
  EXPECT_EQ(region->Hovered(), index);
  EXPECT_TRUE(w.window->GetEvent(nullptr));  // a window's first GetEvent returns at once
  m.Move(150, 100);
  EXPECT_TRUE(w.window->GetEvent(nullptr));
  EXPECT_EQ(region->Hovered(), -1);
  EXPECT_TRUE(w.record->SetAfterHandlers(hook));
}

// A user hovers a point, presses it, drags it against its bound box and lets go; the region
// follows on the GUI thread alone.
TEST(MouseRegion, UserHoversPressesDragsAndReleases) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w(320, 240);
  QuorTest::CMouse user(w.record->hWnd);
  CMouseRegion* region = w.window->GetDrawObject();
  const int left =
      region->AddPoint(POINT{60, 60}, POINT{10, 10}, kw::BoundBox(RECT{0, 0, 200, 200}) + kw::ID(7));
  const int right = region->AddPointRect(POINT{150, 50}, POINT{20, 20});
  EXPECT_EQ(region->FrontIndex(), right);
  const int presses = CQuorkit::GetMousePressCount(), moves = CQuorkit::GetMouseMoveCount();
  const int releases = CQuorkit::GetMouseReleaseCount();

  user.Move(69, 69);  // the last pixel of the 20 x 20 point about (60, 60)
  EXPECT_EQ(region->Hovered(), left);
  EXPECT_EQ(region->HighlightChanged(false), std::optional<int>(left));
  EXPECT_EQ(region->LastHighlight(), left);
  user.Move(70, 60);
  EXPECT_EQ(region->Hovered(), -1);

  user.Press(62, 64);
  EXPECT_EQ(region->Pressed(), left);
  EXPECT_EQ(region->SelectionChanged(false), std::optional<int>(left));
  EXPECT_EQ(region->FrontIndex(), left);  // brought to the front
  EXPECT_NE(w.record->captured.load(), 0);
  EXPECT_FALSE(w.window->MouseClicked(true));  // the region took the press

  // The centre follows the mouse by the grab offset and stays within 0..200 (199 past the edge).
  const struct {
    int mouseX;
    int centreX;
    bool clamped;
  } steps[] = {{102, 100, false}, {260, 199, true}, {300, 199, true}, {12, 10, false}, {-30, 0, true}};
  for (const auto& s : steps) {
    user.Move(s.mouseX, 64);
    stMouseRegionPointInfo_t p;
    ASSERT_TRUE(region->GetPointInfo(left, p));
    EXPECT_EQ(p.x + p.width / 2, s.centreX) << s.mouseX;
    EXPECT_EQ(p.clamped, s.clamped) << s.mouseX;
    EXPECT_EQ(p.y + p.height / 2, 60) << s.mouseX;
  }
  stMouseRegionDragInfo_t drag = region->MouseDragEvent(false);
  ASSERT_TRUE(drag.hasValue);
  EXPECT_EQ(drag.index, left);
  EXPECT_EQ(drag.current.x, 0);
  EXPECT_EQ(drag.grab.y, 64 + 10);  // reported for the centre, as the point's positions are
  user.Release(-30, 64);
  stMouseRegionDragInfo_t ended = region->MouseDragEnded(false);
  ASSERT_TRUE(ended.hasValue);
  EXPECT_EQ(ended.current.x, 0);
  EXPECT_EQ(region->Pressed(), -1);
  EXPECT_EQ(region->LastSelected(), left);
  region->ResetSelected();
  EXPECT_EQ(region->LastSelected(), -1);
  EXPECT_EQ(region->GetUserIDIndex(7), left);

  EXPECT_EQ(CQuorkit::GetMousePressCount(), presses + 1);
  EXPECT_EQ(CQuorkit::GetMouseReleaseCount(), releases + 1);
  EXPECT_GE(CQuorkit::GetMouseMoveCount(), moves + 7);

  // The point rests where it was let go: a press there grabs it again.
  user.Press(2, 60);
  EXPECT_EQ(region->Pressed(), left);
  user.Release(2, 60);
  region->AutoDraw();
  w.Show();
  w.Snapshot("mouse_region_dragged.png");
}

TEST(MouseRegion, SetPointAndSetPointRectPlaceAndResize) {
  stDrawWindow_t w;
  CMouseRegion* region = w.window->GetMouseRegion();
  const int index = region->AddPointRect(POINT{5, 5}, POINT{4, 4});
  struct stCase_t {
    bool byCentre;
    POINT a, b;
    float x, y, width, height;
    bool centreBound;
  };
  const stCase_t cases[] = {
      {true, {100, 100}, {10, 5}, 90, 95, 20, 10, true},
      {false, {30, 40}, {8, 6}, 30, 40, 8, 6, false},
      {true, {0, 0}, {3, 3}, -3, -3, 6, 6, true},
  };
  for (const stCase_t& c : cases) {
    ASSERT_TRUE(c.byCentre ? region->SetPoint(index, c.a, c.b) : region->SetPointRect(index, c.a, c.b));
    stMouseRegionPointInfo_t p;
    ASSERT_TRUE(region->GetPointInfo(index, p));
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.requestedX, c.x);
    EXPECT_EQ(p.centreBound, c.centreBound);
  }
  // SetPos then goes by the centre again.
  ASSERT_TRUE(region->SetPos(index, POINT{50, 50}));
  stMouseRegionPointInfo_t p;
  region->GetPointInfo(index, p);
  EXPECT_EQ(p.x, 47);
  for (int bad : {-1, 1, 1000}) {
    EXPECT_FALSE(region->SetPoint(bad, POINT{1, 1}, POINT{1, 1})) << bad;
    EXPECT_FALSE(region->SetPointRect(bad, POINT{1, 1}, POINT{1, 1})) << bad;
    EXPECT_FALSE(region->GetPointInfo(bad, p)) << bad;
  }
}

// GetDisplayIndex walks the z-order from the back to the front; a press changes the order.
TEST(MouseRegion, DisplayIndexWalksBackToFront) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  QuorTest::CMouse user(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  int empty = -1;
  EXPECT_FALSE(region->GetDisplayIndex(empty));
  EXPECT_EQ(empty, -1);
  for (int i = 0; i < 3; i++) region->AddPointRect(POINT{20 + 40 * i, 20}, POINT{30, 30});
  auto walk = [&] {
    std::vector<int> order;
    int index = -1;
    while (region->GetDisplayIndex(index)) order.push_back(index);
    EXPECT_EQ(index, -1);
    return order;
  };
  EXPECT_EQ(walk(), (std::vector<int>{0, 1, 2}));
  int past = 3;
  EXPECT_FALSE(region->GetDisplayIndex(past));
  EXPECT_EQ(past, 3);
  user.Press(30, 30);
  user.Release(30, 30);
  EXPECT_EQ(walk(), (std::vector<int>{1, 2, 0}));
  // A new point goes to the front; one that is not to be promoted stays where it is when pressed.
  region->AddPointRect(POINT{20, 80}, POINT{30, 30}, kw::DontPromote(true));
  EXPECT_EQ(walk(), (std::vector<int>{1, 2, 0, 3}));
  user.Press(110, 30);
  user.Release(110, 30);
  EXPECT_EQ(walk(), (std::vector<int>{1, 0, 3, 2}));
  user.Press(30, 90);
  EXPECT_EQ(region->Pressed(), 3);
  user.Release(30, 90);
  EXPECT_EQ(walk(), (std::vector<int>{1, 0, 3, 2}));
}

// A closed window hands out the shared empty region; the region it had stays still, though other
// windows' input moves the counters and its own mouse position reads (0, 0).
TEST(MouseRegion, ClosedWindowHasTheSharedEmptyRegionAndItsOldOneStaysStill) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t closed;
  QuorTest::CMouse(closed.record->hWnd).Move(100, 100);
  CMouseRegion* old = closed.window->GetDrawObject();
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->AddPointRect(POINT{0, 0}, POINT{30, 30}), 0);
  ASSERT_EQ(old->Hovered(), -1);
  old->EventReady(false);
  closed.window->CloseWindow();
  QuorTest::WaitIdle();
  EXPECT_EQ(closed.window->GetDrawObject(), &CMouseRegion::SharedEmpty());
  EXPECT_EQ(closed.window->GetMouseRegion(kw::ID(3)), &CMouseRegion::SharedEmpty());
  EXPECT_EQ(CMouseRegion::SharedEmpty().Count(), 0);

  stDrawWindow_t live;
  QuorTest::CMouse user(live.record->hWnd);
  CMouseRegion* region = live.window->GetDrawObject();
  ASSERT_NE(region, old);
  region->AddPointRect(POINT{50, 50}, POINT{30, 30});
  user.Move(60, 60);
  user.Move(65, 62);
  old->UpdatePoints();
  EXPECT_EQ(old->Hovered(), -1);
  EXPECT_FALSE(old->EventReady(true));
  user.Press(60, 60);
  user.Release(60, 60);
  old->UpdatePoints();
  EXPECT_EQ(old->Pressed(), -1);
  EXPECT_EQ(region->LastSelected(), 0);
}

// The user's input reaches the region on the GUI thread while the caller's thread adds, moves,
// restyles and draws points.
TEST(MouseRegion, UserInputWhileTheCallerChangesPoints) {
  QUOR_WATCHDOG(120);
  stDrawWindow_t w;
  QuorTest::CMouse user(w.record->hWnd);
  CMouseRegion* region = w.window->GetMouseRegion();
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread caller([&] {
    int i = 0;
    while (!stop.load()) {
      int index = region->AddPointRect(POINT{(i * 13) % 200, (i * 7) % 120}, POINT{30, 30});
      region->SetPoint(index, POINT{(i * 11) % 200, (i * 5) % 120}, POINT{12, 12});
      region->SetAutoDraw(index, i % 2 ? "shape circle" : "color red");
      (void)region->MouseDragEvent(false);
      (void)region->HighlightChanged(false);
      region->AutoDraw();
      if (++i % 40 == 0) region->ResetPoints();
      rounds.fetch_add(1);
    }
  });
  for (int i = 0; i < 60; i++) {
    const int x = 10 + (i * 17) % 200, y = 10 + (i * 9) % 120;
    user.Move(x, y);
    if (i % 3 == 0) user.Press(x, y);
    user.Move(x + 5, y + 3);
    if (i % 3 == 0) user.Release(x + 5, y + 3);
  }
  // The caller ran alongside at least once before it is stopped.
  while (rounds.load() == 0) std::this_thread::yield();
  stop.store(true);
  caller.join();
  region->ResetPoints();
  EXPECT_EQ(region->Count(), 0);
}
