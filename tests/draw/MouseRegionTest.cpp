// Mouse regions driven by injected input: hover, press and front-most selection, drags within a
// bound box, reports, ResetPoints, swallowed events, and a region used from two threads.
#include <atomic>
#include <thread>

#include "draw/MouseRegion.h"
#include "platform/user/Input.h"
#include "support/Watchdog.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

// Input at a client point of the window, handed over once the GUI thread has taken it in.
struct stMouse_t {
  HWND hwnd;
  POINT At(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  void Move(int x, int y) const {
    Plat::InjectMouseMove(At(x, y));
    QuorTest::WaitIdle();
  }
  void Press(int x, int y) const {
    Plat::InjectMouseMove(At(x, y));
    Plat::InjectMouseButton(Plat::eMouseButton::Left, true, At(x, y));
    QuorTest::WaitIdle();
  }
  void Release(int x, int y) const {
    Plat::InjectMouseMove(At(x, y));
    Plat::InjectMouseButton(Plat::eMouseButton::Left, false, At(x, y));
    QuorTest::WaitIdle();
  }
};

}  // namespace

TEST(MouseRegion, ThousandPointsThenRefused) {
  stDrawWindow_t w;
  CMouseRegion* region = w.window->GetMouseRegion();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(w.window->GetMouseRegion(), region);
  for (int i = 0; i < CMouseRegion::kMaxPoints; i++)
    ASSERT_EQ(region->AddPointRect(POINT{i % 200, 0}, POINT{2, 2}), i);
  EXPECT_EQ(region->AddPoint(POINT{5, 5}, POINT{1, 1}), -1);
  EXPECT_EQ(region->Count(), CMouseRegion::kMaxPoints);
  CWindow unbound;
  EXPECT_EQ(unbound.GetMouseRegion(), nullptr);
}

TEST(MouseRegion, HoverAndHighlightReports) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  stMouse_t m{w.record->hWnd};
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
  stMouse_t m{w.record->hWnd};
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
  stMouse_t m{w.record->hWnd};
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
  stMouse_t m{w.record->hWnd};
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
  stMouse_t m{w.record->hWnd};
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

// The window's frame wait brings its region up to date without the script asking.
TEST(MouseRegion, FollowsTheMouseAfterAWait) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  stMouse_t m{w.record->hWnd};
  CMouseRegion* region = w.window->GetMouseRegion();
  const int index = region->AddPointRect(POINT{20, 20}, POINT{40, 40});
  m.Move(30, 30);
  EXPECT_EQ(region->Hovered(), -1);
  w.window->VsyncWait(0);
  EXPECT_EQ(region->Hovered(), index);
}
