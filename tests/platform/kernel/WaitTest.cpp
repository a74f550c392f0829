// Sleep, clocks and events.
#include <gtest/gtest.h>

#include <time.h>

#include "platform/Win32.h"
#include "support/Watchdog.h"

namespace {

TEST(WaitTest, SleepLastsAtLeastItsTimeOnEveryClock) {
  QUOR_WATCHDOG(20);
  ULONGLONG t0 = GetTickCount64();
  long c0 = QuorClockMs();
  clock_t cpu0 = clock();
  Sleep(40);
  EXPECT_GE(GetTickCount64() - t0, 40u);
  // The toolkit's clock is real time: it advances while the thread sleeps, unlike CPU time.
  EXPECT_GE(QuorClockMs() - c0, 39);
  EXPECT_LT((double)(clock() - cpu0) / CLOCKS_PER_SEC * 1000.0, 20.0);
}

TEST(WaitTest, PerformanceCounterIsMonotonic) {
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_GT(f.QuadPart, 0);
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_LE(a.QuadPart, b.QuadPart);
  EXPECT_LE(timeGetTime() - GetTickCount(), 1u);
}

TEST(WaitTest, AutoResetEventReleasesOneWaitManualEventStaysSet) {
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), (DWORD)WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 10), (DWORD)WAIT_TIMEOUT);
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_TIMEOUT);
  // Named events are not shared between processes here, so they are refused rather than faked.
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, L"name"), nullptr);
  CloseHandle(autoEvent);
  CloseHandle(manual);
}

}  // namespace
