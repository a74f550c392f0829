// Update modes, paint, the drawing target and holds, checked on the window's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::BufferPixel;
using QuorTest::CTestWindow;
using QuorTest::DrawRect;
using QuorTest::Engine;
using QuorTest::ScreenPixel;

namespace {

const RECT kAll{0, 0, 40, 30};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The limit only bounds a failing test: on a loaded machine under a sanitizer a tick can be late.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  long start = QuorClockMs();
  while (!done()) {
    if (QuorClockMs() - start > ms) return false;
    Sleep(2);
  }
  return true;
}

TEST(Updates, ModeOffNeverCopiesADraw) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  w.window->SetAutoUpdate(false, false);
  uint32_t background = ScreenPixel(w.hwnd, 5, 5);
  EXPECT_EQ(background, Bgrx(w.window->bgColor));
  DrawRect(w.window, kAll, kRed);
  EXPECT_EQ(BufferPixel(w.window, 5, 5), Bgrx(kRed));
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), background);
  EXPECT_EQ(w.window->dirty.load(), 1);
  // An explicit update copies it.
  EXPECT_TRUE(w.window->Update(0, false, false));
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_EQ(w.window->dirty.load(), 0);
}

TEST(Updates, ModeOnCopiesAtMostOnceIn10Ms) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  w.window->SetAutoUpdate(true, false);
  EXPECT_EQ(w.window->updateInterval.load(), 10);
  EXPECT_EQ(w.window->autoUpdate.load(), 2);
  Sleep(15);
  DrawRect(w.window, kAll, kRed);  // 10 ms have passed: copied
  long copied = w.window->lastUpdate.load();
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  DrawRect(w.window, kAll, kGreen);
  if (QuorClockMs() - copied < 10) {
    EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));  // too soon: unseen
  }
  Sleep(12);
  DrawRect(w.window, kAll, kBlue);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kBlue));
}

TEST(Updates, ImmediateModeCopiesEveryDraw) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  w.window->SetAutoUpdate(true, false);
  w.window->SetUpdateMode(true);
  for (COLORREF c : {kRed, kGreen, kBlue}) {
    DrawRect(w.window, kAll, c);
    EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(c));
  }
  // A skipped update leaves one draw unseen.
  w.window->skipNextUpdate = 1;
  DrawRect(w.window, kAll, kRed);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kBlue));
  EXPECT_EQ(w.window->skipNextUpdate.load(), 0);
}

TEST(Updates, TimerModeCopiesOnTheTickAndNeverWaitsForTheDrawer) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  w.window->SetAutoUpdate(true, true);
  EXPECT_EQ(w.window->updateInterval.load(), 0);
  EXPECT_TRUE(e->autoUpdateList->Contains(w.window));
  EXPECT_EQ(e->timerRunning.load(), 1);
  DrawRect(w.window, kAll, kRed);
  // The draw itself copied nothing (only a copy clears the changed mark).
  EXPECT_EQ(BufferPixel(w.window, 5, 5), Bgrx(kRed));
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(w.hwnd, 5, 5) == Bgrx(kRed); }));
  EXPECT_EQ(w.window->dirty.load(), 0);
  // While the caller holds the draw lock the ticks copy nothing, and the window stays marked.
  w.window->LockDraw(1);
  HBRUSH brush = CreateSolidBrush(kGreen);
  FillRect(w.window->hDrawDC, &kAll, brush);
  DeleteObject(brush);
  w.window->dirty = 1;
  Sleep(120);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_EQ(w.window->dirty.load(), 1);
  w.window->UnlockDraw();
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(w.hwnd, 5, 5) == Bgrx(kGreen); }));
}

TEST(Updates, TheTimerStopsWithTheLastWindowAndStartsAgain) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  w.window->SetAutoUpdate(true, true);
  ASSERT_EQ(e->timerRunning.load(), 1);
  for (stEngineControl_t* r = e->controlList.load(); r; r = r->next)
    if (r->window && r->window != w.window && e->autoUpdateList->Contains(r->window))
      e->RemoveAutoUpdate(r->window);
  w.window->SetAutoUpdate(true, false);
  EXPECT_FALSE(e->autoUpdateList->Contains(w.window));
  EXPECT_EQ(e->autoUpdateList->Count(), 0);
  EXPECT_EQ(e->timerRunning.load(), 0);
  w.window->SetAutoUpdate(true, true);
  EXPECT_EQ(e->timerRunning.load(), 1);
  DrawRect(w.window, kAll, kBlue);
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(w.hwnd, 5, 5) == Bgrx(kBlue); }));
}

TEST(Updates, NoUpdateStopsEveryCopyUntilEnabled) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  w.window->SetAutoUpdate(true, false);
  w.window->SetUpdateMode(true);
  uint32_t before = ScreenPixel(w.hwnd, 5, 5);
  w.window->SetNoUpdate(true);
  DrawRect(w.window, kAll, kRed);
  EXPECT_TRUE(w.window->Update(0, false, false));
  EXPECT_EQ(w.window->Blit(true), 1);
  EXPECT_TRUE(w.window->SetAutoUpdate(false, false));  // changes nothing while updates are off
  EXPECT_EQ(w.window->autoUpdate.load(), 2);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  QuorTest::WaitIdle();
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), before);
  EXPECT_TRUE(w.window->Update(0, true, false));
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
}

TEST(Updates, ThrottledUpdateRefusesWithinItsInterval) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  ASSERT_TRUE(w.window->Update(0, false, false));
  long last = w.window->lastUpdate2.load();
  DrawRect(w.window, kAll, kRed);
  if (QuorClockMs() - last < 40) {
    EXPECT_FALSE(w.window->Update(50, false, false));
  }
  Sleep(60);
  EXPECT_TRUE(w.window->Update(50, false, false));
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
}

TEST(Updates, PaintCopiesTheBackBufferAndTheFirstPaintLosesNoDrawing) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->SetAutoUpdate(false, false);
  // Drawn before the window's first paint has come: the first paint shows it and keeps it.
  r->firstPaintDone = 0;
  DrawRect(r, kAll, kRed);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  // The GUI thread may have taken the paint itself between the two calls, and UpdateWindow does not
  // wait for a paint already under way: wait until the GUI thread has nothing left to do.
  QuorTest::WaitIdle();
  EXPECT_EQ(r->firstPaintDone, 1);
  EXPECT_EQ(BufferPixel(r, 5, 5), Bgrx(kRed));
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  // Later paints copy the back buffer.
  DrawRect(r, kAll, kGreen);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  QuorTest::WaitIdle();
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kGreen));
}

TEST(Updates, AFirstPaintPastTheBackBufferShowsTheBackgroundThere) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->SetAutoUpdate(false, false);
  // The client grows past the back buffer without the buffer following: the first paint copies
  // what the buffer has and shows the background beyond it.
  const SIZE buffer = r->backBufferSize;
  RECT frame{}, client{};
  GetWindowRect(w.hwnd, &frame);
  GetClientRect(w.hwnd, &client);
  SetWindowPos(w.hwnd, nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  QuorTest::WaitIdle();
  GetClientRect(w.hwnd, &client);
  ASSERT_GT(client.right, buffer.cx);
  ASSERT_GT(client.bottom, buffer.cy);
  r->firstPaintDone = 0;
  DrawRect(r, RECT{0, 0, buffer.cx, buffer.cy}, kRed);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  QuorTest::WaitIdle();
  EXPECT_EQ(r->firstPaintDone, 1);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_EQ(ScreenPixel(w.hwnd, buffer.cx - 1, buffer.cy - 1), Bgrx(kRed));
  EXPECT_EQ(ScreenPixel(w.hwnd, client.right - 1, client.bottom - 1), Bgrx(r->bgColor));
  EXPECT_EQ(ScreenPixel(w.hwnd, buffer.cx + 5, 5), Bgrx(r->bgColor));
}

TEST(Updates, AHiddenWindowIsNotClearedByItsFirstPaint) {
  QUOR_WATCHDOG(30);
  CTestWindow w("hidden");
  DrawRect(w.window, kAll, kBlue);
  ShowWindow(w.hwnd, SW_SHOW);
  QuorTest::WaitIdle();
  EXPECT_EQ(w.window->firstPaintDone, 0);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kBlue));
}

// The calls that go over every window (buffering them, as a new window or a frame press does, and
// bringing them all up to date, as every wait for an event does) leave hidden windows alone, closed
// ones that are kept among them: one that waits with an undrawn change keeps it, a shown one is
// copied, and the hidden one shows its drawing whole when it is shown again.
TEST(Updates, CallsOverEveryWindowPassHiddenOnesBy) {
  QUOR_WATCHDOG(30);
  const struct {
    const char* name;
    void (*call)(CWinEngine*);
  } kCalls[] = {
      {"BufferMainWindow", [](CWinEngine* e) { e->BufferMainWindow(); }},
      {"UpdateAllWindows", [](CWinEngine* e) { e->UpdateAllWindows(); }},
      {"UpdateAllWindowsNow", [](CWinEngine* e) { e->UpdateAllWindowsNow(); }},
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    CTestWindow hidden("hidden");
    CTestWindow shown("");
    QuorTest::WaitIdle();
    for (CTestWindow* w : {&hidden, &shown}) {
      w->window->SetAutoUpdate(false, false);
      DrawRect(w->window, kAll, kBlue);
      // UpdateAllWindows copies only the windows that update on their own.
      w->window->autoUpdate = 1;
      ASSERT_EQ(w->window->onBackBuffer.load(), 1);
      ASSERT_EQ(w->window->dirty.load(), 1);
    }
    ASSERT_FALSE(IsWindowVisible(hidden.hwnd));
    ASSERT_TRUE(IsWindowVisible(shown.hwnd));
    c.call(Engine());
    EXPECT_EQ(hidden.window->dirty.load(), 1);
    EXPECT_EQ(shown.window->dirty.load(), 0);
    EXPECT_EQ(ScreenPixel(shown.hwnd, 5, 5), Bgrx(kBlue));
    ShowWindow(hidden.hwnd, SW_SHOW);
    QuorTest::WaitIdle();
    EXPECT_EQ(ScreenPixel(hidden.hwnd, 5, 5), Bgrx(kBlue));
  }
}

// The places a clip of (10, 10)-(20, 20) shows: what was drawn outside it before stays, what is drawn
// after it lands inside only.
struct stClipPoint_t {
  int x, y;
  bool inside;
};
const stClipPoint_t kClipPoints[] = {{5, 5, false},  {9, 15, false},  {15, 9, false},  {10, 10, true},
                                     {19, 19, true}, {20, 15, false}, {15, 20, false}, {35, 25, false}};

// A clip set on a window made a moment before, after its first paint, limits drawing and nothing
// else: what the back buffer held outside it reaches the screen with the next update, and direct
// drawing stays inside it after the test of whether the window is covered has run.
TEST(Updates, AClipOnANewWindowLimitsDrawingButNotTheCopyToTheScreen) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  QuorTest::WaitIdle();
  ASSERT_EQ(r->firstPaintDone, 1);
  r->SetAutoUpdate(false, false);
  DrawRect(r, kAll, kRed);  // in the back buffer only
  ASSERT_TRUE(stEngineWindow_t::ClipWindow(r, 10, 10, 20, 20, false));
  r->SetAutoUpdate(true, false);
  r->SetUpdateMode(true);
  DrawRect(r, kAll, kGreen);
  for (const stClipPoint_t& p : kClipPoints) {
    const uint32_t want = Bgrx(p.inside ? kGreen : kRed);
    EXPECT_EQ(BufferPixel(r, p.x, p.y), want) << p.x << "," << p.y;
    EXPECT_EQ(ScreenPixel(w.hwnd, p.x, p.y), want) << p.x << "," << p.y;
  }
  r->drawMode = 0;
  r->DrawToWindow();  // the clip does not cover the client area: the window counts as covered
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  ASSERT_TRUE(Engine()->SetEngineMode1(w.id));
  ASSERT_EQ(r->hDrawDC.load(), r->hWindowDC);
  DrawRect(r, kAll, kBlue);
  for (const stClipPoint_t& p : kClipPoints)
    EXPECT_EQ(ScreenPixel(w.hwnd, p.x, p.y), Bgrx(p.inside ? kBlue : kRed)) << p.x << "," << p.y;
  EXPECT_TRUE(stEngineWindow_t::ClearClipRegion(r));
}

TEST(Updates, DrawingTargetFollowsTheModeWord) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  ASSERT_TRUE(e->SetEngineMode1(w.id));
  EXPECT_EQ(r->drawMode.load(), 1);
  EXPECT_EQ(r->onBackBuffer.load(), 0);
  EXPECT_EQ(r->hDrawDC.load(), r->hWindowDC);
  // Direct drawing lands on the window at once, whatever the update mode.
  r->SetAutoUpdate(false, false);
  DrawRect(r, kAll, kGreen);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kGreen));
  r->DrawToBackBuffer();  // direct mode never switches back
  EXPECT_EQ(r->onBackBuffer.load(), 0);
  ASSERT_TRUE(e->SetEngineMode2(w.id));
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  EXPECT_EQ(r->hDrawDC.load(), r->hBackDC);
  r->DrawToWindow();  // buffered mode never switches to the window
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  // Automatic mode switches while the window is not covered, but not during a frame drag.
  r->drawMode = 0;
  r->inSizeMove = 1;
  r->DrawToWindow();
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  r->inSizeMove = 0;
  r->DrawToWindow();
  EXPECT_EQ(r->onBackBuffer.load(), r->IsObscured() ? 1 : 0);
  r->DrawToBackBuffer();
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  EXPECT_EQ(r->switchBusy.load(), 0);
  EXPECT_FALSE(e->SetEngineMode1(0));
  EXPECT_FALSE(e->SetEngineMode2(-4));
}

TEST(Updates, HoldKeepsPaintAwayAndEndsWithAnUpdate) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->SetAutoUpdate(false, false);
  ASSERT_TRUE(e->HoldWindow(w.id, true));
  EXPECT_EQ(r->syncAck.load(), 1);
  DrawRect(r, kAll, kRed);
  // A paint during the hold only validates.
  InvalidateRect(w.hwnd, nullptr, FALSE);
  QuorTest::WaitIdle();
  EXPECT_NE(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  ASSERT_TRUE(e->ReleaseWindow(w.id, true));
  EXPECT_EQ(r->syncAck.load(), 0);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_FALSE(e->HoldWindow(0, true));
}

TEST(Updates, HoldGivesUpWhenTheWindowGoes) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  auto* w = new CTestWindow("");
  int id = w->id;
  // The GUI thread is kept busy until the window is gone, so the hold request never gets handled.
  std::atomic<bool> gone{false}, busyStarted{false};
  std::thread busy([&] {
    CQuorkit::RunOnGuiThread([&] {
      busyStarted = true;
      Sleep(50);
      DestroyWindow(w->hwnd);
      gone = true;
    });
  });
  while (!busyStarted.load()) Sleep(1);
  EXPECT_FALSE(e->HoldWindow(id, true));
  busy.join();
  w->hwnd = nullptr;
  delete w;
}

TEST(Updates, UpdateAllWindowsNowCopiesEveryChangedWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow a(""), b("");
  a.window->SetAutoUpdate(false, false);
  b.window->SetAutoUpdate(false, false);
  DrawRect(a.window, kAll, kRed);
  DrawRect(b.window, kAll, kBlue);
  EXPECT_TRUE(e->UpdateAllWindows());  // mode off: nothing is due
  EXPECT_NE(ScreenPixel(a.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_TRUE(e->UpdateAllWindowsNow());
  EXPECT_EQ(ScreenPixel(a.hwnd, 5, 5), Bgrx(kRed));
  EXPECT_EQ(ScreenPixel(b.hwnd, 5, 5), Bgrx(kBlue));
  EXPECT_TRUE(e->UpdateWindowNow(a.id));
  EXPECT_FALSE(e->UpdateWindowNow(0));
}

}  // namespace

// The walks over shown windows go over the engine's list of them, which follows every way a
// window is shown or hidden (the engine's own, the layer's calls by the toolkit or anyone): a
// window shown any way is updated by the walk, and hidden again leaves the list, so that hidden
// windows (closed ones that are kept among them) cost the walks nothing.
TEST(Updates, TheShownListFollowsEveryShowAndHide) {
  QUOR_WATCHDOG(30);
  auto listed = [](stEngineWindow_t* w) {
    std::vector<stEngineWindow_t*> shown = Engine()->ShownWindows();
    return std::find(shown.begin(), shown.end(), w) != shown.end();
  };
  const struct {
    const char* name;
    void (*show)(CTestWindow&, bool);
  } kWays[] = {
      {"engine", [](CTestWindow& w, bool on) { stEngineWindow_t::ShowWindow(w.window, on); }},
      {"ShowWindow", [](CTestWindow& w, bool on) { ShowWindow(w.hwnd, on ? SW_SHOW : SW_HIDE); }},
      {"ShowWindow without activation",
       [](CTestWindow& w, bool on) { ShowWindow(w.hwnd, on ? SW_SHOWNA : SW_HIDE); }},
      {"SetWindowPos",
       [](CTestWindow& w, bool on) {
         SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (on ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
       }},
  };
  for (const auto& c : kWays) {
    SCOPED_TRACE(c.name);
    CTestWindow w("hidden");
    QuorTest::WaitIdle();
    ASSERT_FALSE(IsWindowVisible(w.hwnd));
    EXPECT_FALSE(listed(w.window));
    c.show(w, true);
    ASSERT_TRUE(IsWindowVisible(w.hwnd));
    EXPECT_TRUE(listed(w.window));
    w.window->SetAutoUpdate(false, false);
    DrawRect(w.window, kAll, kBlue);
    ASSERT_EQ(w.window->dirty.load(), 1);
    Engine()->UpdateAllWindowsNow();
    EXPECT_EQ(w.window->dirty.load(), 0);
    EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(kBlue));
    c.show(w, false);
    ASSERT_FALSE(IsWindowVisible(w.hwnd));
    EXPECT_FALSE(listed(w.window));
  }
}
