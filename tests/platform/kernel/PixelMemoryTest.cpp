// Pixel blocks: zeroed blocks are zero also when a freed block comes back dirty, a freed large
// block is handed to the next one of its size class, the keep stays within its bounds, heap and
// mapped blocks free through the one call, threads may allocate and free at once, a filled
// block reads its value everywhere while each block's writes stay its own, and a dropped block
// holds no memory and reads zero until it is written again.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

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

bool AllWords(const void* p, size_t bytes, uint32_t value) {
  const auto* w = static_cast<const uint32_t*>(p);
  return std::all_of(w, w + bytes / 4, [value](uint32_t v) { return v == value; });
}

TEST_F(PixelMemory, AFilledBlockHoldsTheValueAndKeepsItsOwnWrites) {
  // Sizes on and off the 2 MB steps, a block written before it is filled, and two blocks sharing
  // one fill value.
  const size_t sizes[] = {kMiB, 2 * kMiB, 1920 * 1080 * 4, 3 * kMiB + 12344};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<uint32_t*>(AllocPixels(bytes, true));
    auto* b = static_cast<uint32_t*>(AllocPixels(bytes, false));
    ASSERT_TRUE(a && b);
    std::memset(b, 0x5A, bytes);
    ASSERT_TRUE(Plat::FillPixels(a, bytes, 0x00142879u));
    ASSERT_TRUE(Plat::FillPixels(b, bytes, 0x00142879u));
    EXPECT_TRUE(AllWords(a, bytes, 0x00142879u));
    EXPECT_TRUE(AllWords(b, bytes, 0x00142879u));
    // A write shows in its own block only, at its place only.
    a[0] = 1;
    a[bytes / 4 - 1] = 2;
    b[bytes / 8] = 3;
    EXPECT_EQ(b[0], 0x00142879u);
    EXPECT_EQ(b[bytes / 4 - 1], 0x00142879u);
    EXPECT_EQ(a[bytes / 8], 0x00142879u);
    EXPECT_EQ(a[1], 0x00142879u);
    // Once filled so, a block is its owner's to write: a second fill is refused and changes nothing.
    EXPECT_FALSE(Plat::FillPixels(a, bytes, 0x00FFFFFFu));
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 0x00142879u);
    EXPECT_EQ(b[bytes / 8], 3u);
    FreePixels(a);
    FreePixels(b);
  }
}

TEST_F(PixelMemory, AFilledBlockComesBackZeroedWhenAskedFor) {
  const size_t bytes = 1920 * 1080 * 4;
  void* a = AllocPixels(bytes, false);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(Plat::FillPixels(a, bytes, 0x00ABCDEFu));
  FreePixels(a);
  auto* again = static_cast<unsigned char*>(AllocPixels(bytes, true));
  ASSERT_EQ(again, a);  // the kept block, handed out afresh: it may be filled so once more
  EXPECT_TRUE(AllZero(again, bytes));
  ASSERT_TRUE(Plat::FillPixels(again, bytes, 0x00123456u));
  EXPECT_TRUE(AllWords(again, bytes, 0x00123456u));
  FreePixels(again);
  Plat::TrimPixelCache();
  // After the trim drops the kept fill values, a fill makes its value afresh.
  void* b = AllocPixels(bytes, false);
  ASSERT_TRUE(Plat::FillPixels(b, bytes, 0x00ABCDEFu));
  EXPECT_TRUE(AllWords(b, bytes, 0x00ABCDEFu));
  FreePixels(b);
}

TEST_F(PixelMemory, FillsThatAreNotWholeMappedBlocksAreLeftToTheCaller) {
  const size_t bytes = 3 * kMiB;
  auto* block = static_cast<unsigned char*>(AllocPixels(bytes, true));
  auto* small = static_cast<unsigned char*>(AllocPixels(64 * 1024, true));
  ASSERT_TRUE(block && small);
  struct {
    void* at;
    size_t bytes;
  } refused[] = {
      {small, 64 * 1024},        // a heap block
      {block + 4096, 2 * kMiB},  // inside a block, not its start
      {block, 4 * kMiB + 4096},  // past the block's mapping
      {block, 2 * kMiB + 2},     // not whole 32-bit values
      {nullptr, 2 * kMiB},
  };
  for (const auto& r : refused) EXPECT_FALSE(Plat::FillPixels(r.at, r.bytes, 7u));
  EXPECT_TRUE(AllZero(block, bytes));
  EXPECT_TRUE(AllZero(small, 64 * 1024));
  FreePixels(block);
  FreePixels(small);
}

// Bytes of [p, p + bytes) the system holds in memory now.
size_t ResidentBytes(const void* p, size_t bytes) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const uintptr_t start = reinterpret_cast<uintptr_t>(p) & ~(uintptr_t)(page - 1);
  const size_t pages = (reinterpret_cast<uintptr_t>(p) + bytes - start + page - 1) / page;
  std::vector<unsigned char> in(pages);
  if (mincore(reinterpret_cast<void*>(start), pages * page, in.data()) != 0) return SIZE_MAX;
  return (size_t)std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; }) * page;
}

TEST_F(PixelMemory, ADroppedBlockHoldsNoMemoryAndReadsZeroUntilWritten) {
  // Blocks written all over, filled with a value (views of a shared pattern), and both; sizes on
  // and off the 2 MB steps; the whole block or only its start dropped.
  struct {
    size_t bytes, dropped;
    bool filled, written;
  } cases[] = {
      {3 * kMiB + 12344, 3 * kMiB + 12344, false, true},
      {4 * kMiB, 4 * kMiB, true, false},
      {1920 * 1080 * 4, 1920 * 1080 * 4, true, true},
      {6 * kMiB, 2 * kMiB + 100, false, true},
  };
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    SCOPED_TRACE(c.filled);
    auto* block = static_cast<uint32_t*>(AllocPixels(c.bytes, false));
    ASSERT_NE(block, nullptr);
    if (c.filled) {
      ASSERT_TRUE(Plat::FillPixels(block, c.bytes, 0x00142879u));
    }
    if (c.written) std::memset(block, 0x5A, c.bytes / 2);
    if (!c.filled) std::memset(reinterpret_cast<char*>(block) + c.bytes / 2, 0x5A, c.bytes - c.bytes / 2);
    ASSERT_TRUE(Plat::DropPixels(block, c.dropped));
    EXPECT_EQ(ResidentBytes(block, c.dropped / page * page), 0u);
    // Written again, a page takes memory again and keeps what was written. (A page read first
    // shows as in memory too: the system maps its one page of zeros there.)
    block[1000] = 7;
    EXPECT_EQ(block[1000], 7u);
    EXPECT_EQ(ResidentBytes(block, c.dropped / page * page), page);
    block[1000] = 0;
    EXPECT_TRUE(AllZero(reinterpret_cast<unsigned char*>(block), c.dropped));
    // What was not dropped is as it was.
    const auto* rest = reinterpret_cast<const unsigned char*>(block) + c.dropped;
    EXPECT_TRUE(std::all_of(rest, reinterpret_cast<const unsigned char*>(block) + c.bytes,
                            [](unsigned char b) { return b == 0x5A; }));
    // A dropped block may be filled once more.
    ASSERT_TRUE(Plat::FillPixels(block, c.bytes, 0x00ABCDEFu));
    EXPECT_TRUE(AllWords(block, c.bytes, 0x00ABCDEFu));
    FreePixels(block);
  }
}

// A zeroed block served from the keep holds none of the memory its last user touched: a screen-sized
// back buffer behind a small window costs only what the window draws, whoever had the block before.
TEST_F(PixelMemory, AZeroedBlockFromTheKeepHoldsNoMemoryUntilTouched) {
  struct {
    bool filled, written;
  } cases[] = {{false, true}, {true, false}, {true, true}};
  const size_t bytes = 1920 * 1080 * 4;
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filled);
    SCOPED_TRACE(c.written);
    void* before = AllocPixels(bytes, false);
    ASSERT_NE(before, nullptr);
    if (c.filled) {
      ASSERT_TRUE(Plat::FillPixels(before, bytes, 0x00142879u));
    }
    if (c.written) std::memset(before, 0x5A, bytes);
    FreePixels(before);
    auto* block = static_cast<uint32_t*>(AllocPixels(bytes, true));
    ASSERT_EQ(block, before);  // from the keep
    EXPECT_EQ(ResidentBytes(block, bytes), 0u);
    block[1000] = 7;
    EXPECT_EQ(ResidentBytes(block, bytes), page);
    block[1000] = 0;
    EXPECT_TRUE(AllZero(reinterpret_cast<unsigned char*>(block), bytes));
    FreePixels(block);
  }
}

TEST_F(PixelMemory, DropsThatAreNotOfWholeMappedBlocksChangeNothing) {
  const size_t bytes = 3 * kMiB;
  auto* block = static_cast<unsigned char*>(AllocPixels(bytes, false));
  auto* small = static_cast<unsigned char*>(AllocPixels(64 * 1024, false));
  ASSERT_TRUE(block && small);
  std::memset(block, 0x33, bytes);
  std::memset(small, 0x33, 64 * 1024);
  struct {
    void* at;
    size_t bytes;
  } refused[] = {
      {small, 64 * 1024},        // a heap block
      {block + 4096, 2 * kMiB},  // inside a block, not its start
      {block, 4 * kMiB + 4096},  // past the block's mapping
      {block, bytes + 4},        // past what was asked for
      {nullptr, 2 * kMiB},
  };
  for (const auto& r : refused) EXPECT_FALSE(Plat::DropPixels(r.at, r.bytes));
  auto all33 = [](const unsigned char* p, size_t n) {
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0x33; });
  };
  EXPECT_TRUE(all33(block, bytes));
  EXPECT_TRUE(all33(small, 64 * 1024));
  FreePixels(block);
  FreePixels(small);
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
