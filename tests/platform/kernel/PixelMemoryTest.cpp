// Pixel blocks: zeroed blocks are zero also when a freed block comes back dirty, a freed large
// block is handed to the next one of its size class, the keep stays within its bounds, heap and
// mapped blocks free through the one call, and threads may allocate and free at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/PixelMemory.h"

namespace {

using Plat::AllocPixels;
using Plat::FreePixels;

constexpr size_t kMiB = size_t{1} << 20;

class PixelMemory : public ::testing::Test {
 protected:
  void SetUp() override { Plat::TrimPixelCache(); }
  void TearDown() override { Plat::TrimPixelCache(); }
};

bool AllZero(const unsigned char* p, size_t n) {
  return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

TEST_F(PixelMemory, ZeroedBlocksAreZeroWhetherFreshOrReused) {
  struct {
    size_t bytes;
  } cases[] = {{1}, {4096}, {kMiB - 1}, {kMiB}, {1920 * 1080 * 4}, {3 * kMiB + 12345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto* first = static_cast<unsigned char*>(AllocPixels(c.bytes, true));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(AllZero(first, c.bytes));
    std::memset(first, 0xAB, c.bytes);
    FreePixels(first);
    // Large blocks come back as the same memory: it must be cleared again.
    auto* second = static_cast<unsigned char*>(AllocPixels(c.bytes, true));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(AllZero(second, c.bytes));
    FreePixels(second);
  }
}

TEST_F(PixelMemory, AFreedLargeBlockServesTheNextOfItsSizeClass) {
  // Sizes within one 2 MB step share a class: a 1920x1080 back buffer and a 2048x1024 one.
  void* buffer = AllocPixels(1920 * 1080 * 4, false);
  ASSERT_NE(buffer, nullptr);
  std::memset(buffer, 1, 1920 * 1080 * 4);
  FreePixels(buffer);
  EXPECT_EQ(Plat::PixelCacheState().blocks, 1u);
  void* bitmap = AllocPixels(2048 * 1024 * 4, false);
  EXPECT_EQ(bitmap, buffer);
  EXPECT_EQ(Plat::PixelCacheState().blocks, 0u);
  // A block of another class is mapped afresh, the kept one stays for its class.
  FreePixels(bitmap);
  void* larger = AllocPixels(40 * kMiB, false);
  ASSERT_NE(larger, nullptr);
  EXPECT_NE(larger, buffer);
  EXPECT_EQ(Plat::PixelCacheState().blocks, 1u);
  FreePixels(larger);
}

TEST_F(PixelMemory, TheKeepStaysWithinItsBoundsAndTrimEmptiesIt) {
  std::vector<void*> blocks;
  for (int i = 0; i < 20; i++) blocks.push_back(AllocPixels(8 * kMiB, false));
  for (void* b : blocks) {
    ASSERT_NE(b, nullptr);
    std::memset(b, 2, 8 * kMiB);  // each block must be usable to its end
  }
  for (void* b : blocks) FreePixels(b);
  Plat::stPixelCacheState_t kept = Plat::PixelCacheState();
  EXPECT_GT(kept.blocks, 0u);
  EXPECT_LE(kept.blocks, 8u);
  EXPECT_LE(kept.bytes, 64 * kMiB);
  Plat::TrimPixelCache();
  EXPECT_EQ(Plat::PixelCacheState().blocks, 0u);
  EXPECT_EQ(Plat::PixelCacheState().bytes, 0u);
}

TEST_F(PixelMemory, SizesNoMappingCanHoldAreRefused) {
  EXPECT_EQ(AllocPixels(SIZE_MAX, false), nullptr);
  EXPECT_EQ(AllocPixels(SIZE_MAX - kMiB, true), nullptr);
  // Past the largest block the toolkit needs: refused, not mapped and filled.
  EXPECT_EQ(AllocPixels(Plat::kMaxPixelBlock + 1, true), nullptr);
  EXPECT_EQ(AllocPixels((size_t)5 << 30, false), nullptr);
  FreePixels(nullptr);  // ignored
}

TEST_F(PixelMemory, ThreadsAllocateAndFreeAtOnce) {
  // Blocks made on one thread and freed on another, as a back buffer made by a window's thread is
  // freed by whichever thread destroys the window.
  constexpr int kThreads = 4, kRounds = 50;
  std::vector<std::thread> threads;
  std::vector<std::vector<void*>> made(kThreads);
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([t, &made] {
      for (int i = 0; i < kRounds; i++) {
        const size_t bytes = (size_t)(1 + (i + t) % 5) * kMiB + 100;
        auto* p = static_cast<unsigned char*>(AllocPixels(bytes, true));
        if (!p) continue;
        if (!AllZero(p, bytes)) ADD_FAILURE() << "a zeroed block held data";
        std::memset(p, t + 1, bytes);
        if (i % 2)
          FreePixels(p);
        else
          made[t].push_back(p);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  threads.clear();
  // Each thread frees another thread's blocks.
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([t, &made] {
      for (void* p : made[(t + 1) % kThreads]) FreePixels(p);
    });
  for (std::thread& th : threads) th.join();
  EXPECT_LE(Plat::PixelCacheState().blocks, 8u);
}

}  // namespace
