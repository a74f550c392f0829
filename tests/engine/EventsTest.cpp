// Raising events and the wait hand-over: a waiting caller is parked on the GUI thread and woken by
// the first event, also one raised while it is handing itself over.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

// Consumes whatever event is pending, so each test starts without one.
void DrainPending(CWinEngine* e) { e->eventPending = 0; }

// Waits (bounded) until the engine has parked the waiting caller.
bool WaitParked(CWinEngine* e) {
  long start = QuorClockMs();
  while (!(e->suspended && !e->waiting && e->waitingThread.load())) {
    if (QuorClockMs() - start > 20000) return false;
    Sleep(1);
  }
  return true;
}

// What the hooks and the event callback count; the tests' callbacks are plain functions.
std::atomic<int> g_hookRuns{0};
std::atomic<int> g_notifications{0};

// Each test starts with nothing counted, whatever ran before it in the process.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hookRuns = 0;
    g_notifications = 0;
  }
};

TEST_F(Events, WaitRefusesWhatIsNoWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  // Each row: an id that names no live window.
  for (int id : {0, -1, -100, e->recordCount.load() + 10}) EXPECT_EQ(e->WaitForEvent(id), 4) << id;
  e->ClearCreateTemplate();
  e->createTemplate.kind = kKindListBox;
  e->createTemplate.window = w.window;
  e->createTemplate.width = e->createTemplate.height = 20;
  new (e->createTemplate.kindBlock) stListBoxData_t();
  int list = e->SendCreateRequest();
  ASSERT_GT(list, 0);
  EXPECT_EQ(e->WaitForEvent(list), 4);
  EXPECT_EQ(g_eventLock.load(), 0);  // every refusal let the lock go
}

TEST_F(Events, PendingEventsEndTheNextWaitAtOnceAndAreConsumedTogether) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  DrainPending(e);
  ASSERT_TRUE(w.window->SendWakeEvent(1));
  ASSERT_TRUE(w.window->SendWakeEvent(2));
  EXPECT_EQ(w.window->wakeValue.load(), 2);
  EXPECT_EQ(e->WaitForEvent(w.id), 0);  // at once
  EXPECT_FALSE(w.window->QueryEventPending(true));
  // Both were consumed: the next wait parks until another event comes.
  std::atomic<int> answer{-1};
  std::thread waiter([&] { answer = e->WaitForEvent(w.id); });
  ASSERT_TRUE(WaitParked(e));
  EXPECT_EQ(answer.load(), -1);
  ASSERT_TRUE(w.window->PostWakeEvent(3));
  waiter.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_EQ(e->waitingThread.load(), nullptr);
  EXPECT_EQ(e->suspended.load(), 0);
}

TEST_F(Events, QueryEventPendingPeeksOrClears) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  DrainPending(e);
  EXPECT_FALSE(w.window->QueryEventPending(false));
  w.window->SendWakeEvent(0);
  EXPECT_TRUE(w.window->QueryEventPending(true));
  EXPECT_TRUE(w.window->QueryEventPending(false));
  EXPECT_FALSE(w.window->QueryEventPending(false));
}

TEST_F(Events, AnEventDuringTheHandOverIsNotLost) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  DrainPending(e);
  // The GUI thread is kept busy until the waiter has checked for events and is sending its
  // hand-over; then it raises an event, which finds the event lock held by the waiter.
  std::atomic<int> raised{-1};
  std::atomic<bool> busyNow{false};
  std::thread busy([&] {
    CQuorkit::RunOnGuiThread([&] {
      busyNow = true;
      while (!e->waiting) Sleep(0);
      raised = e->RaiseEvent(15, w.hwnd, w.record);
    });
  });
  while (!busyNow) Sleep(0);
  std::atomic<int> answer{-1};
  std::thread waiter([&] { answer = e->WaitForEvent(w.id); });
  busy.join();
  waiter.join();
  EXPECT_EQ(raised.load(), 0);  // the lock was busy: the event was only marked pending
  EXPECT_EQ(answer.load(), 0);  // and the hand-over woke the waiter with it
  EXPECT_EQ(g_eventLock.load(), 0);
}

TEST_F(Events, RaiseWithoutRecordRunsHooksAndWakesButNotifiesNoWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  DrainPending(e);
  stEventHook_t hook;
  hook.function = [](HWND, int64_t user, int64_t) { g_hookRuns += (int)user; };
  hook.user = 1;
  stEventHook_t skipped = hook;
  skipped.skip = 1;
  skipped.user = 100;
  // The engine's event callback is the window's event notification (kRequestEventNotification).
  e->eventFunction = [](void*, void*) { g_notifications++; };
  CQuorkit::RunOnGuiThread([&] {
    e->hooks = {hook, skipped};
    e->RaiseEvent(0, nullptr, nullptr);
  });
  EXPECT_EQ(g_hookRuns.load(), 1);
  EXPECT_EQ(g_notifications.load(), 0);
  EXPECT_TRUE(w.window->QueryEventPending(false));
  CQuorkit::RunOnGuiThread([&] { e->RaiseEvent(0, w.hwnd, w.record); });
  EXPECT_EQ(g_hookRuns.load(), 2);
  EXPECT_EQ(g_notifications.load(), 1);
  // A record that asks for no hooks still notifies its window.
  w.record->noHooks = 1;
  CQuorkit::RunOnGuiThread([&] { e->RaiseEvent(0, w.hwnd, w.record); });
  EXPECT_EQ(g_hookRuns.load(), 2);
  EXPECT_EQ(g_notifications.load(), 2);
  CQuorkit::RunOnGuiThread([&] { e->hooks.clear(); });
  e->eventFunction = nullptr;
}

TEST_F(Events, HaltNeedsAWaiterAndResumeEndsIt) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  DrainPending(e);
  // No caller waits: the halt is refused instead of marking a halt nobody can end.
  SendMessageW(e->hEngineWindow, kEngineMessage, kRequestHaltWaiter, 0);
  EXPECT_EQ(e->halted.load(), 0);

  std::atomic<int> answer{-1};
  std::thread waiter([&] { answer = e->WaitForEvent(w.id); });
  ASSERT_TRUE(WaitParked(e));
  SendMessageW(e->hEngineWindow, kEngineMessage, kRequestHaltWaiter, 0);
  EXPECT_EQ(e->halted.load(), 1);
  EXPECT_EQ(e->WaitForEvent(w.id), 1);  // every wait answers at once while halted
  // An event resumes the wait's own suspension; the halt's keeps the waiter parked.
  w.window->SendWakeEvent(0);
  Sleep(50);
  EXPECT_EQ(answer.load(), -1);
  EXPECT_TRUE(e->ResumeHalted(9));
  waiter.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_EQ(e->haltValue.load(), 9);
  EXPECT_EQ(e->halted.load(), 0);
  EXPECT_EQ(e->haltedThread.load(), nullptr);
}

}  // namespace

// The hook after a window's handlers: run on the GUI thread for a raised event and for an engine
// request to the window, not after it is cleared; only its owner's clear removes it.
TEST_F(Events, AfterHandlersHookRunsOnTheGuiThreadUntilCleared) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  struct stSeen_t {
    std::atomic<int> runs{0};
    std::atomic<bool> offGui{false};
    CWinEngine* engine;
  } seen{{}, {}, e};
  stAfterHandlers_t hook{[](void* user) {
                           auto* s = static_cast<stSeen_t*>(user);
                           if (!s->engine->OnGuiThread()) s->offGui = true;
                           s->runs.fetch_add(1);
                         },
                         &seen};
  stAfterHandlers_t other{hook.function, &seen};
  ASSERT_TRUE(w.window->SetAfterHandlers(&hook));
  EXPECT_TRUE(w.window->SetAfterHandlers(&hook));    // set again by its owner
  EXPECT_FALSE(w.window->SetAfterHandlers(&other));  // another owner's is refused
  ASSERT_TRUE(w.window->SendWakeEvent(1));           // from this thread: raised on the GUI thread
  EXPECT_GE(seen.runs.load(), 1);
  const int afterEvent = seen.runs.load();
  e->RaiseEvent(0, w.hwnd, w.record);  // raised on this thread: the handlers still run there
  EXPECT_GT(seen.runs.load(), afterEvent);
  EXPECT_FALSE(seen.offGui.load());
  w.window->ClearAfterHandlers(&other);  // not its owner: stays
  EXPECT_EQ(w.window->afterHandlers.load(), &hook);
  w.window->ClearAfterHandlers(&hook);
  const int cleared = seen.runs.load();
  ASSERT_TRUE(w.window->SendWakeEvent(2));
  EXPECT_EQ(seen.runs.load(), cleared);
  DrainPending(e);
}

// A clear from the caller's thread returns only once a run in progress has finished, so the owner
// may go at once.
TEST_F(Events, ClearingTheAfterHandlersHookWaitsForARunInProgress) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  struct stGate_t {
    std::atomic<bool> entered{false}, release{false}, left{false};
  } gate;
  stAfterHandlers_t hook{[](void* user) {
                           auto* g = static_cast<stGate_t*>(user);
                           if (g->entered.exchange(true)) return;  // only the first run waits
                           while (!g->release.load()) Sleep(1);
                           g->left = true;
                         },
                         &gate};
  ASSERT_TRUE(w.window->SetAfterHandlers(&hook));
  ASSERT_TRUE(w.window->PostWakeEvent(1));
  while (!gate.entered.load()) Sleep(1);
  std::atomic<bool> leftBeforeClearReturned{false};
  std::thread clearer([&] {
    w.window->ClearAfterHandlers(&hook);
    leftBeforeClearReturned = gate.left.load();
  });
  gate.release = true;
  clearer.join();
  EXPECT_TRUE(leftBeforeClearReturned.load());
  QuorTest::WaitIdle();
  DrainPending(e);
}
