// CWindow's update modes: what each mode leaves in the engine record, modes by name, and when a
// drawing reaches the screen in each mode, with explicit updates and held updates.
#include <gtest/gtest.h>

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/NameMaps.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

class CWindowUpdates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowNameMaps(); }
};

CWindow* NewBound(const char* options = "") { return NewBoundWindow(80, 80, 120, 90, "updates", options); }

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);

// A drawing as the drawing operations make it: under the draw lock, then the after-draw rule.
void Draw(stEngineWindow_t* r, COLORREF colour) { DrawRect(r, RECT{10, 10, 40, 40}, colour); }

bool Shows(CWindow* w, COLORREF colour) { return ScreenPixel(w->GetWindowHandle(), 20, 20) == Bgrx(colour); }

}  // namespace

TEST_F(CWindowUpdates, ModesSetTheEngineRecord) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  const struct {
    int mode;
    int autoUpdate, interval, immediate;
    bool onTimerList;
  } cases[] = {
      {1, 2, 10, 0, false}, {2, 2, 0, 0, true},   {0, 0, 0, 0, false},
      {3, 2, 10, 1, false}, {7, 2, 10, 1, false}, {-4, 2, 10, 1, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(w->SetAutoUpdate(c.mode));
    EXPECT_EQ(r->autoUpdate.load(), c.autoUpdate) << c.mode;
    if (c.mode != 0) {
      EXPECT_EQ(r->updateInterval.load(), c.interval) << c.mode;
    }
    EXPECT_EQ(r->immediateUpdate.load(), c.immediate) << c.mode;
    EXPECT_EQ(Engine()->autoUpdateList->Contains(r), c.onTimerList) << c.mode;
  }
  DestroyBound(w);
}

TEST_F(CWindowUpdates, ModesByName) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  const struct {
    const char* name;
    bool accepted;
    int immediate, interval;  // after the call; the previous mode when refused
  } cases[] = {
      {"Timer", true, 0, 0},   {" TIMER\t", true, 0, 0}, {"immediate", true, 1, 10}, {"timed", true, 0, 0},
      {"fast", false, 0, 0},   {"", false, 0, 0},        {"  ", false, 0, 0},        {"On", true, 0, 10},
      {"on time", true, 0, 0}, {nullptr, false, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(w->SetAutoUpdateName(c.name), c.accepted) << (c.name ? c.name : "(null)");
    EXPECT_EQ(r->immediateUpdate.load(), c.immediate) << (c.name ? c.name : "(null)");
    EXPECT_EQ(r->updateInterval.load(), c.interval) << (c.name ? c.name : "(null)");
  }
  ASSERT_TRUE(w->SetAutoUpdateName("off"));
  EXPECT_EQ(r->autoUpdate.load(), 0);
  EXPECT_FALSE(Engine()->autoUpdateList->Contains(r));
  DestroyBound(w);
}

TEST_F(CWindowUpdates, WhenADrawingReachesTheScreen) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  ASSERT_TRUE(w->Cls(0x000000, -1));
  ASSERT_TRUE(w->Update(0));

  // Off: only an explicit update shows it.
  ASSERT_TRUE(w->SetAutoUpdate(0));
  Draw(r, kRed);
  EXPECT_FALSE(Shows(w, kRed));
  ASSERT_TRUE(w->Update(0));
  EXPECT_TRUE(Shows(w, kRed));

  // Immediate: every drawing.
  ASSERT_TRUE(w->SetAutoUpdate(3));
  Draw(r, kGreen);
  EXPECT_TRUE(Shows(w, kGreen));

  // On: a drawing copies once the interval has passed since the last copy, not before.
  ASSERT_TRUE(w->SetAutoUpdate(1));
  r->lastUpdate = QuorClockMs() + 100000;
  Draw(r, kRed);
  EXPECT_FALSE(Shows(w, kRed));
  r->lastUpdate = QuorClockMs() - 1000;
  Draw(r, kRed);
  EXPECT_TRUE(Shows(w, kRed));

  // Timer: the drawing itself copies nothing; the engine's timer shows it at its next tick.
  ASSERT_TRUE(w->SetAutoUpdate(2));
  r->lastUpdate = QuorClockMs() - 1000;
  Draw(r, kGreen);
  while (!Shows(w, kGreen)) Sleep(1);
  DestroyBound(w);
}

TEST_F(CWindowUpdates, UpdateWithAMinimumInterval) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  ASSERT_TRUE(w->SetAutoUpdate(0));
  Draw(r, kRed);
  r->lastUpdate2 = QuorClockMs() - 1000;
  ASSERT_TRUE(w->Update(50));
  EXPECT_TRUE(Shows(w, kRed));
  // A second update within the interval copies nothing, and says so; without a minimum it copies.
  r->lastUpdate2 = QuorClockMs();
  Draw(r, kGreen);
  EXPECT_FALSE(w->Update(50));
  EXPECT_FALSE(Shows(w, kGreen));
  EXPECT_TRUE(w->Update(0));
  EXPECT_TRUE(Shows(w, kGreen));
  DestroyBound(w);
}

TEST_F(CWindowUpdates, HeldUpdatesShowFramesOnlyAtTheNextHold) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  ASSERT_TRUE(w->SetAutoUpdate(3));
  // The first hold shows the frame so far (red), then clears invisibly.
  Draw(r, kRed);
  ASSERT_TRUE(w->ClsHold(RgbColor(0, 0, 255), RgbColor(-1, -1, -1)));
  EXPECT_EQ(r->updatesEnabled.load(), 0);
  Draw(r, kGreen);
  EXPECT_TRUE(Shows(w, kRed));
  // The next hold shows the green frame.
  ASSERT_TRUE(w->ClsHold(RgbColor(0, 0, 255), RgbColor(-1, -1, -1)));
  EXPECT_TRUE(Shows(w, kGreen));
  EXPECT_EQ(BufferPixel(r, 20, 20), Bgrx(RGB(0, 0, 255)));
  // A mode change while held keeps the engine's settings, but not the immediate flag.
  ASSERT_TRUE(w->SetAutoUpdate(0));
  EXPECT_EQ(r->immediateUpdate.load(), 0);
  ASSERT_TRUE(w->DontUpdate(false, true));
  EXPECT_EQ(r->updatesEnabled.load(), 1);
  EXPECT_TRUE(Shows(w, RGB(0, 0, 255)));
  ASSERT_TRUE(w->DontUpdate(true, false));
  EXPECT_EQ(r->updatesEnabled.load(), 0);
  DestroyBound(w);
}

TEST_F(CWindowUpdates, UpdateAllAndAutoWindows) {
  CWindow* off = NewBound();
  CWindow* on = NewBound();
  ASSERT_TRUE(off->SetAutoUpdate(0));
  ASSERT_TRUE(on->SetAutoUpdate(1));
  RecordOf(on)->lastUpdate = QuorClockMs() + 100000;
  Draw(RecordOf(off), kRed);
  Draw(RecordOf(on), kRed);
  ASSERT_TRUE(on->UpdateAutoWindows());
  EXPECT_TRUE(Shows(on, kRed));
  EXPECT_FALSE(Shows(off, kRed));
  ASSERT_TRUE(on->UpdateAllWindows());
  EXPECT_TRUE(Shows(off, kRed));
  DestroyBound(off);
  DestroyBound(on);
}

TEST_F(CWindowUpdates, RealTimeSetsModeOff) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->SetAutoUpdate(3));
  w->SetRealTime();
  EXPECT_EQ(RecordOf(w)->autoUpdate.load(), 0);
  EXPECT_EQ(RecordOf(w)->immediateUpdate.load(), 0);
  DestroyBound(w);
}
