// Suspension: Windows' counts, self-suspension, and parking at the layer's wait points.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Win32.h"
#include "support/Watchdog.h"

namespace {

// Runs threads against SuspendThread and ResumeThread and checks the previous count that each call
// answers. Three tests share one loop: the thread adds to ticks after every one-millisecond sleep,
// and the test sets stop to end it. The count has to be back at zero before stop is set, since a
// parked thread cannot see the flag. The records live on the test's stack, so each test waits for
// its thread before it returns.
struct stSleeper_t {
  std::atomic<int> ticks{0};
  std::atomic<bool> stop{false};
};

DWORD WINAPI SleepLoop(LPVOID p) {
  auto* s = static_cast<stSleeper_t*>(p);
  while (!s->stop) {
    Sleep(1);
    s->ticks++;
  }
  return 0;
}

// Polls about once a millisecond, so ms counts sleeps rather than exact time. The last check after
// the loop catches a condition met during the final sleep, and with ms 0 it is the only check.
bool WaitUntil(const std::function<bool()>& ready, int ms) {
  for (int i = 0; i < ms; i++) {
    if (ready()) return true;
    Sleep(1);
  }
  return ready();
}

TEST(SuspendTest, CountsFollowWindows) {
  QUOR_WATCHDOG(20);
  stSleeper_t s;
  HANDLE h = CreateThread(nullptr, 0, SleepLoop, &s, 0, nullptr);
  // Each row: the call, the answer it must give (the previous count).
  struct stStep_t {
    bool suspend;
    DWORD expected;
  };
  const stStep_t steps[] = {
      {false, 0},  // resume of a thread that is not suspended does nothing and answers 0
      {true, 0},  {true, 1}, {false, 2}, {false, 1}, {false, 0},
  };
  for (const auto& step : steps) EXPECT_EQ(step.suspend ? SuspendThread(h) : ResumeThread(h), step.expected);
  s.stop = true;
  WaitForSingleObject(h, 5000);
  // An ended thread cannot be suspended.
  EXPECT_EQ(SuspendThread(h), (DWORD)-1);
  CloseHandle(h);
}

TEST(SuspendTest, SuspendedThreadParksAtItsNextWaitUntilFullyResumed) {
  QUOR_WATCHDOG(20);
  stSleeper_t s;
  HANDLE h = CreateThread(nullptr, 0, SleepLoop, &s, 0, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s.ticks > 3; }, 20000));
  SuspendThread(h);
  SuspendThread(h);
  Sleep(20);  // at most one more tick slips through before the thread reaches its wait
  int parked = s.ticks;
  Sleep(60);
  EXPECT_LE(s.ticks - parked, 1);
  ResumeThread(h);  // count 2 -> 1: still parked
  Sleep(60);
  EXPECT_LE(s.ticks - parked, 1);
  ResumeThread(h);
  // More than three ticks past the mark is beyond the one stray tick allowed above, so it proves
  // the loop runs again.
  EXPECT_TRUE(WaitUntil([&] { return s.ticks > parked + 3; }, 20000));
  s.stop = true;
  WaitForSingleObject(h, 5000);
  CloseHandle(h);
}

struct stSelf_t {
  std::atomic<bool> before{false}, after{false};
  // 99 cannot pass for the expected 0 if the call's answer was never stored.
  DWORD answer = 99;
};

DWORD WINAPI SuspendSelf(LPVOID p) {
  auto* s = static_cast<stSelf_t*>(p);
  s->before = true;
  // The plain answer is written before the atomic after, so a test that has seen after set can
  // read it.
  s->answer = SuspendThread(GetCurrentThread());
  s->after = true;
  return 0;
}

TEST(SuspendTest, ThreadThatSuspendsItselfWaitsForAnotherThreadsResume) {
  QUOR_WATCHDOG(20);
  stSelf_t s;
  HANDLE h = CreateThread(nullptr, 0, SuspendSelf, &s, 0, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s.before.load(); }, 20000));
  // Gives the thread time to get from before into its own suspension; a resume that came too early
  // would answer 0, not 1.
  Sleep(50);
  EXPECT_FALSE(s.after);
  EXPECT_EQ(ResumeThread(h), 1u);
  EXPECT_TRUE(WaitUntil([&] { return s.after.load(); }, 20000));
  EXPECT_EQ(s.answer, 0u);
  WaitForSingleObject(h, 5000);
  CloseHandle(h);
}

TEST(SuspendTest, CreatedSuspendedRunsOnlyAfterResume) {
  QUOR_WATCHDOG(20);
  std::atomic<bool> ran{false};
  HANDLE h = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        static_cast<std::atomic<bool>*>(p)->store(true);
        return 0;
      },
      &ran, CREATE_SUSPENDED, nullptr);
  Sleep(30);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ResumeThread(h), 1u);
  EXPECT_EQ(WaitForSingleObject(h, 5000), (DWORD)WAIT_OBJECT_0);
  EXPECT_TRUE(ran);
  CloseHandle(h);
}

TEST(SuspendTest, CountStopsAtTheMaximum) {
  QUOR_WATCHDOG(20);
  stSleeper_t s;
  HANDLE h = CreateThread(nullptr, 0, SleepLoop, &s, 0, nullptr);
  for (int i = 0; i < MAXIMUM_SUSPEND_COUNT; i++) ASSERT_EQ(SuspendThread(h), (DWORD)i);
  EXPECT_EQ(SuspendThread(h), (DWORD)-1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SIGNAL_REFUSED);
  // The first resume must answer the maximum itself, which shows that the refused suspend left the
  // count alone.
  for (int i = MAXIMUM_SUSPEND_COUNT; i > 0; i--) ASSERT_EQ(ResumeThread(h), (DWORD)i);
  s.stop = true;
  WaitForSingleObject(h, 5000);
  CloseHandle(h);
}

}  // namespace
