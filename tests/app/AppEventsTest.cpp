// The application's event services, which serve through the hidden main window: the global event
// pump, the two waiting loops, pending events, the update timer's period, the mouse-region window
// list and the live-window registry entries. Closes come from injected clicks on the close box,
// sent from a helper thread once the caller is inside its wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

#include "app/AppChild.h"
#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "engine/Vsync.h"
#include "options/KwFactories.h"
#include "platform/testing/TestEntry.h"
#include "support/RefusedHost.h"
#include "support/WaitIdle.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::WaitIdle;

namespace {

CWinEngine* Engine() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetEngine() : nullptr;
}

// A visible primary window, as a script's own windows are.
CWindow* NewPrimary(const char* title = "primary", int x = 120) {
  kwType::ckw text = kw::Options("");
  CWindow* w = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(x, 120, 160, 100, title, &text);
  WaitIdle();
  EXPECT_TRUE(w->SetPrimaryWindow(true));
  return w;
}

// Hides and closes what a test opened, so that the counts start from nothing in the next one.
void CloseAll(std::initializer_list<CWindow*> windows) {
  for (CWindow* w : windows) w->CloseWindow();
  WaitIdle();
  Engine()->CountVisibleWindows(false);
  Engine()->QueryWindowClosed(false);
}

// Runs fn on a helper thread once the caller is inside a waiting loop.
class CWhenWaiting {
 public:
  template <class Fn>
  explicit CWhenWaiting(Fn fn)
      : m_thread([fn] {
          while (!CQuorkit::IsWaiting()) std::this_thread::yield();
          fn();
        }) {}
  ~CWhenWaiting() { m_thread.join(); }

 private:
  std::thread m_thread;
};

class CBroadcastCounter : public CWindowHandler {
 public:
  int OnBroadcast(int value) override {
    lastValue = value;
    count++;
    return 1;
  }
  std::atomic<int> count{0}, lastValue{0};
};

// The held window's handler: it outlives the window, as handlers must.
CBroadcastCounter g_heldCounter;

// Each test starts with nothing counted, whatever ran before it in the process.
class AppEvents : public ::testing::Test {
 protected:
  void SetUp() override { g_heldCounter.count = g_heldCounter.lastValue = 0; }
};

}  // namespace

TEST_F(AppEvents, WaitsReturnAtOnceWithNothingOpen) {
  QUOR_WATCHDOG(60);
  ASSERT_NE(Engine(), nullptr);
  Engine()->CountVisibleWindows(false);
  ASSERT_EQ(Engine()->visibleCounts[0].load(), 0);
  EXPECT_EQ(CQuorkit::WaitCloseAny(0), 0);
  EXPECT_EQ(CQuorkit::WaitPending(0), 0);
  EXPECT_FALSE(CQuorkit::IsWaiting());
  EXPECT_FALSE(CQuorkit::IsInWaitPending());
}

TEST_F(AppEvents, WaitCloseAnyEndsWhenEitherOfTwoWindowsIsClosed) {
  QUOR_WATCHDOG(60);
  // Side by side: each close box is hit on its own window.
  CWindow* first = NewPrimary("first", 100);
  CWindow* second = NewPrimary("second", 400);
  Engine()->QueryWindowClosed(false);
  for (CWindow* closed : {second, first}) {
    closed->ResetClosing();
    HWND hwnd = closed->GetWindowHandle();
    int elapsed = -1;
    {
      CWhenWaiting close([hwnd] { quor_test_click_close_box((uintptr_t)hwnd); });
      elapsed = CQuorkit::WaitCloseAny(0);
    }
    EXPECT_EQ(elapsed, 0);
    EXPECT_FALSE(CQuorkit::IsWaiting());
    EXPECT_TRUE(closed->WindowClosing());
  }
  CloseAll({first, second});
}

TEST_F(AppEvents, WaitCloseAnyTimesOut) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewPrimary();
  Engine()->QueryWindowClosed(false);
  auto t0 = std::chrono::steady_clock::now();
  int elapsed = CQuorkit::WaitCloseAny(200);
  auto measured =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_GE(elapsed, 200);
  EXPECT_LE(elapsed, measured.count() + 1);
  EXPECT_FALSE(CQuorkit::IsWaiting());
  CloseAll({w});
}

TEST_F(AppEvents, CloseWhileNoWaitRanEndsTheNextWaitAtOnce) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewPrimary();
  CWindow* other = NewPrimary("other", 400);
  quor_test_click_close_box((uintptr_t)w->GetWindowHandle());
  WaitIdle();
  // The timeout only bounds a failure; the close before the call ends it at once.
  EXPECT_EQ(CQuorkit::WaitCloseAny(10000), 0);
  EXPECT_FALSE(CQuorkit::IsWaiting());
  CloseAll({w, other});
}

TEST_F(AppEvents, WaitPendingEndsWhenTheLastPrimaryWindowGoes) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewPrimary();
  int elapsed = -1;
  {
    CWhenWaiting hide([w] { w->Show(false); });
    elapsed = CQuorkit::WaitPending(0);
  }
  EXPECT_GE(elapsed, 0);
  EXPECT_FALSE(CQuorkit::IsWaiting());
  EXPECT_FALSE(CQuorkit::IsInWaitPending());
  CloseAll({w});
}

TEST_F(AppEvents, GetEventWithEndCheckEndsAfterTheLastPrimaryWindowClosed) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewPrimary();
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  // While the window is open the pump waits through the main window; an event is pending here.
  ASSERT_TRUE(main->SendWidgetEvent(nullptr));
  EXPECT_TRUE(CQuorkit::GetEvent(true));
  ASSERT_TRUE(w->CloseWindow());
  WaitIdle();
  EXPECT_FALSE(CQuorkit::GetEvent(true));
  EXPECT_FALSE(CQuorkit::GetEvent(true));
  CloseAll({});
}

TEST_F(AppEvents, HeldWindowsAloneGetTheClosingNoticeOnce) {
  QUOR_WATCHDOG(60);
  CWindow* primary = NewPrimary();
  kwType::ckw text = kw::Options("");
  CWindow* held = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(300, 120, 120, 80, "held", &text);
  WaitIdle();
  ASSERT_TRUE(Engine()->MakeToolWindow(held->GetWindowIndex() - 1, true));
  CBroadcastCounter& counter = g_heldCounter;
  ASSERT_TRUE(held->SetSecondaryMessageHandler(&counter, nullptr));
  ASSERT_TRUE(CQuorkit::GetStaticQuorkit()->GetMainWindow()->SendWidgetEvent(nullptr));
  EXPECT_TRUE(CQuorkit::GetEvent(true));  // sees the primary window
  primary->CloseWindow();
  WaitIdle();
  ASSERT_EQ(Engine()->visibleCounts[0].load(), 0);
  ASSERT_EQ(Engine()->visibleCounts[1].load(), 1);
  EXPECT_FALSE(CQuorkit::GetEvent(true));
  EXPECT_FALSE(CQuorkit::GetEvent(true));
  EXPECT_EQ(counter.count.load(), 1);
  EXPECT_EQ(counter.lastValue.load(), -1);
  CloseAll({held});
}

TEST_F(AppEvents, EventPendingPeeksOrTakes) {
  QUOR_WATCHDOG(60);
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_TRUE(main->SendWidgetEvent(nullptr));
  EXPECT_TRUE(CQuorkit::EventPending(true));
  EXPECT_TRUE(CQuorkit::EventPending(true));
  EXPECT_TRUE(CQuorkit::EventPending(false));
  EXPECT_FALSE(CQuorkit::EventPending(false));
  ASSERT_TRUE(main->SendWidgetEvent(nullptr));
  EXPECT_TRUE(CQuorkit::EventPending(false));
}

TEST_F(AppEvents, UpdateTimerPeriodIsKeptInItsRange) {
  int saved = g_winUpdateTimerMs.load();
  struct {
    int ms;
    bool result;
    int period;
  } cases[] = {
      {10, false, 22},       {22, true, 22},  {10000, true, 10000},
      {10001, false, 10000}, {-5, false, 22}, {500, true, 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CQuorkit::SetWinUpdateTimerMs(c.ms), c.result) << c.ms;
    EXPECT_EQ(g_winUpdateTimerMs.load(), c.period) << c.ms;
  }
  g_winUpdateTimerMs = saved;
}

TEST_F(AppEvents, MouseRegionWindowsRegisterAndUnregisterOneEntryAtATime) {
  int base = CQuorkit::MouseRegionWindowCount();
  {
    CWindow a, b;
    CQuorkit::RegisterMouseRegionWindow(&a);
    CQuorkit::RegisterMouseRegionWindow(&b);
    CQuorkit::RegisterMouseRegionWindow(&a);
    CQuorkit::RegisterMouseRegionWindow(nullptr);
    EXPECT_EQ(CQuorkit::MouseRegionWindowCount(), base + 3);
    EXPECT_TRUE(CQuorkit::UnregisterMouseRegionWindow(&a));
    EXPECT_EQ(CQuorkit::MouseRegionWindowCount(), base + 2);
    EXPECT_TRUE(CQuorkit::UnregisterMouseRegionWindow(&a));
    EXPECT_FALSE(CQuorkit::UnregisterMouseRegionWindow(&a));
    EXPECT_FALSE(CQuorkit::UnregisterMouseRegionWindow(nullptr));
    CQuorkit::RegisterMouseRegionWindow(&b);
    EXPECT_EQ(CQuorkit::MouseRegionWindowCount(), base + 2);
  }
  // A window that goes leaves the list with all its entries.
  EXPECT_EQ(CQuorkit::MouseRegionWindowCount(), base);
}

TEST_F(AppEvents, LiveWindowEntriesAreFreshNeverTheSharedDefault) {
  CWindowRegistry* registry = CQuorkit::GetLiveWindowRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry, &Engine()->windowRegistry);
  stWindowRegEntry_t* a = CQuorkit::GetLiveWindowRegistryEntry();
  stWindowRegEntry_t* b = CQuorkit::GetLiveWindowRegistryEntry();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a, registry->GetDefaultEntry());
  EXPECT_LT(a->key, 0);
  int key = 0;
  stWindowRegEntry_t* entry = nullptr;
  EXPECT_EQ(CQuorkit::NewLiveWindowEntry(&key, &entry), registry);
  EXPECT_LT(key, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key, key);
}

// Without an engine there is no registry to take a key from: the entry asked for is the shared
// default one, never null, and the pair of outputs stays empty.
TEST(AppEventsWithoutEngine, LiveWindowEntryFallsBackToTheSharedDefault) {
  QUOR_NEEDS_FRESH_PROCESS();
  QuorTest::stAppChildOptions_t options;
  options.stderrApart = true;
  QuorTest::stAppChild_t child = QuorTest::RunAppChild(
      [] {
        QuorTest::RefuseHostWindow();
        stWindowRegEntry_t* entry = CQuorkit::GetLiveWindowRegistryEntry();
        int key = 5;
        stWindowRegEntry_t* out = CWindowRegistry::GetDefaultEntry();
        CWindowRegistry* registry = CQuorkit::NewLiveWindowEntry(&key, &out);
        std::printf("default=%d registry=%d key=%d out=%d", entry == CWindowRegistry::GetDefaultEntry(),
                    registry != nullptr, key, out != nullptr);
      },
      options);
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output, "default=1 registry=0 key=0 out=0");
}

TEST_F(AppEvents, IsWindowOpenFollowsTheWindow) {
  QUOR_WATCHDOG(60);
  kwType::ckw text = kw::Options("");
  CWindow* w = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(120, 120, 100, 60, "open", &text);
  WaitIdle();
  EXPECT_TRUE(CQuorkit::IsWindowOpen(w));
  EXPECT_FALSE(CQuorkit::IsWindowOpen(nullptr));
  CWindow unbound;
  EXPECT_FALSE(CQuorkit::IsWindowOpen(&unbound));
  SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)w->GetWindowHandle());
  WaitIdle();
  EXPECT_FALSE(CQuorkit::IsWindowOpen(w));
}

TEST_F(AppEvents, VSyncWaitAnswersTrueAndTakesTheAllClosedByte) {
  QUOR_WATCHDOG(60);
  ASSERT_NE(Engine(), nullptr);
  Engine()->allClosed = 0;
  EXPECT_TRUE(CQuorkit::VSyncWait(true));
  Engine()->allClosed = 1;
  EXPECT_FALSE(CQuorkit::VSyncWait(true));
  EXPECT_EQ(Engine()->allClosed.load(), 0);
  EXPECT_TRUE(CQuorkit::VSyncWait(true));
}

namespace {
std::atomic<int> g_callbacks{0};
void CountCallback(void*, void*) { g_callbacks++; }
}  // namespace

TEST_F(AppEvents, EventCallbackRunsOnEventsUntilCleared) {
  QUOR_WATCHDOG(60);
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  CQuorkit::SetEventCallback(&CountCallback);
  int before = g_callbacks.load();
  ASSERT_TRUE(main->SendWidgetEvent(nullptr));
  EXPECT_GT(g_callbacks.load(), before);
  CQuorkit::ClearEventCallback();
  before = g_callbacks.load();
  ASSERT_TRUE(main->SendWidgetEvent(nullptr));
  EXPECT_EQ(g_callbacks.load(), before);
  CQuorkit::EventPending(false);
}

TEST_F(AppEvents, StartVSyncRunsTheThreadForTheWindow) {
  QUOR_WATCHDOG(60);
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_TRUE(CQuorkit::StartVSync(main));
  EXPECT_TRUE(CVsync::Running());
  EXPECT_EQ(CVsync::Owner(), main);
  EXPECT_TRUE(CQuorkit::StartVSync(main));
  CVsync::Stop();
  EXPECT_FALSE(CVsync::Running());
}
