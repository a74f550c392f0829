// CSpinLock: two threads counting under one lock never lose an increment.
#include "core/SpinLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace Quor {
namespace {

CSpinLock g_zeroInitialised;  // a global is a free lock before anything runs

TEST(SpinLockTest, TwoThreadsCountUnderTheLock) {
  CSpinLock lock;
  // Plain (non-atomic) counters: a lost update or an overlap shows only if the lock fails.
  long counter = 0;
  int inside = 0, overlaps = 0;
  constexpr int kRounds = 200000;
  auto work = [&] {
    for (int i = 0; i < kRounds; i++) {
      lock.Lock();
      if (++inside != 1) overlaps++;
      counter++;
      inside--;
      lock.Unlock();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 2L * kRounds);
  EXPECT_EQ(overlaps, 0);
}

TEST(SpinLockTest, SecondTakerWaitsForTheRelease) {
  EXPECT_TRUE(g_zeroInitialised.Lock());
  std::atomic<bool> taken{false};
  std::thread other([&] {
    g_zeroInitialised.Lock();
    taken = true;
    g_zeroInitialised.Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken.load());
  g_zeroInitialised.Unlock();
  other.join();
  EXPECT_TRUE(taken.load());
}

}  // namespace
}  // namespace Quor
