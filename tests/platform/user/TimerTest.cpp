// Timers: period, only when the queue is otherwise empty, never two pending, replacement, kill,
// and timer procedures.
#include <gtest/gtest.h>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

struct TimerTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorTimerTest");
    window =
        CreateWindowExW(0, L"QuorTimerTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(window); }
  // Runs the loop for ms and counts WM_TIMER of id.
  int CountTicks(UINT_PTR id, DWORD ms) {
    int n = 0;
    DWORD start = GetTickCount();
    MSG m;
    while (GetTickCount() - start < ms) {
      if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(1);
        continue;
      }
      if (m.message == WM_TIMER && m.wParam == id) n++;
      DispatchMessageW(&m);
    }
    return n;
  }
  // Runs the loop until done() and answers the milliseconds it took; the watchdog bounds it.
  DWORD RunUntil(const std::function<bool(const MSG&)>& done) {
    DWORD start = GetTickCount();
    MSG m;
    for (;;) {
      if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(1);
        continue;
      }
      DispatchMessageW(&m);
      if (done(m)) return GetTickCount() - start;
    }
  }
  HWND window = nullptr;
};

TEST_F(TimerTest, FiresNoFasterThanItsPeriodAndStopsWhenKilled) {
  QUOR_WATCHDOG(30);
  ASSERT_NE(SetTimer(window, 0x4000, 22, nullptr), 0u);
  // A loaded machine makes ticks late, never early: ten ticks take at least nine periods after
  // the first.
  int ticks = 0;
  DWORD took =
      RunUntil([&](const MSG& m) { return m.message == WM_TIMER && m.wParam == 0x4000 && ++ticks == 10; });
  EXPECT_GE(took, 9u * 22u - 5u);
  EXPECT_TRUE(KillTimer(window, 0x4000));
  EXPECT_EQ(CountTicks(0x4000, 80), 0);
  EXPECT_FALSE(KillTimer(window, 0x4000));
}

TEST_F(TimerTest, NeverTwoPendingAndOnlyWhenNothingElseWaits) {
  QUOR_WATCHDOG(30);
  SetTimer(window, 1, 10, nullptr);
  Sleep(100);  // ten periods pass unserved: still only one tick comes
  PostMessageW(window, WM_APP, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_APP);  // posted messages first
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_TIMER);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  KillTimer(window, 1);
}

TEST_F(TimerTest, SettingTheSameIdReplacesTheTimer) {
  QUOR_WATCHDOG(30);
  SetTimer(window, 5, 1000, nullptr);
  SetTimer(window, 5, 15, nullptr);
  // The old period would give its first tick only after a second.
  int ticks = 0;
  DWORD took = RunUntil([&](const MSG& m) { return m.message == WM_TIMER && m.wParam == 5 && ++ticks == 2; });
  EXPECT_LT(took, 1000u);
  KillTimer(window, 5);
}

int g_procTicks = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { g_procTicks++; }

TEST_F(TimerTest, TimerProceduresAndThreadTimers) {
  QUOR_WATCHDOG(30);
  g_procTicks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 15, CountingTimerProc);
  EXPECT_NE(id, 0u);
  RunUntil([](const MSG&) { return g_procTicks >= 2; });
  EXPECT_EQ(Log().Count(window, WM_TIMER), 0);
  KillTimer(nullptr, id);
  // A forged WM_TIMER does not call a procedure that is no timer's.
  MSG forged{nullptr, WM_TIMER, id, (LPARAM)CountingTimerProc, 0, {}};
  int before = g_procTicks;
  DispatchMessageW(&forged);
  EXPECT_EQ(g_procTicks, before);
}

TEST_F(TimerTest, OnlyTheOwnerThreadSetsAWindowsTimer) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  EXPECT_EQ(gui.Run([this] { return (LRESULT)SetTimer(window, 1, 10, nullptr); }), 0);
}

}  // namespace
