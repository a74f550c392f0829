// Widening rows of three-byte pixels to 32-bit back-buffer pixels: every pixel's bytes in place for
// both byte orders and for row lengths on both sides of the loops' steps, and no byte read past a
// row that ends right before memory that cannot be read.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "core/PixelRows.h"

using namespace Quor;

namespace {

// The pixel a row's three bytes at p make: blue, green, red from the low byte, then 0.
uint32_t Want(const unsigned char* p, bool redFirst) {
  const uint32_t blue = redFirst ? p[2] : p[0], red = redFirst ? p[0] : p[2];
  return blue | ((uint32_t)p[1] << 8) | (red << 16);
}

// Two pages, the second unreadable: a row placed to end at the first page's end faults on any
// byte read past it.
class CGuardedRow {
 public:
  CGuardedRow() {
    page_ = (size_t)sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(m);
    if (mprotect(base_ + page_, page_, PROT_NONE) != 0) {
      munmap(base_, 2 * page_);
      base_ = nullptr;
    }
  }
  ~CGuardedRow() {
    if (base_) munmap(base_, 2 * page_);
  }
  // Room for bytes ending at the guard, or null when it would not fit.
  unsigned char* EndingAtGuard(size_t bytes) {
    return base_ && bytes <= page_ ? base_ + page_ - bytes : nullptr;
  }

 private:
  size_t page_ = 0;
  unsigned char* base_ = nullptr;
};

// Fills bytes with the next values of a linear congruential sequence kept in seed.
void FillRandom(unsigned char* bytes, int count, uint32_t& seed) {
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = (unsigned char)(seed >> 24);
  }
}

}  // namespace

// Each loop on its own, where the processor has it: the calls above reach only the widest.
TEST(PixelRows, EachLoopForBothByteOrdersAndEveryLength) {
  CGuardedRow guard;
  uint32_t seed = 7;
  for (int loop = 0; loop < 3; ++loop) {
    for (bool redFirst : {false, true}) {
      for (int count = 0; count <= 140; ++count) {
        unsigned char* row = guard.EndingAtGuard((size_t)count * 3);
        ASSERT_NE(row, nullptr);
        FillRandom(row, count * 3, seed);
        std::vector<uint32_t> out((size_t)count + 1, 0xDEADBEEFu);
        if (!ExpandRowWithLoop(loop, redFirst, row, out.data(), count)) break;
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(out[(size_t)i], Want(row + 3 * i, redFirst))
              << "loop " << loop << " count " << count << " pixel " << i;
        EXPECT_EQ(out[(size_t)count], 0xDEADBEEFu) << "loop " << loop << " count " << count;
      }
    }
  }
}

TEST(PixelRows, EveryPixelForBothByteOrdersAndEveryLength) {
  CGuardedRow guard;
  uint32_t seed = 99;
  for (bool redFirst : {false, true}) {
    for (int count = 0; count <= 70; ++count) {
      unsigned char* row = guard.EndingAtGuard((size_t)count * 3);
      ASSERT_NE(row, nullptr);
      FillRandom(row, count * 3, seed);
      // One pixel more than the row, to see that nothing past it is written.
      std::vector<uint32_t> out((size_t)count + 1, 0xDEADBEEFu);
      (redFirst ? ExpandRgbRow : ExpandBgrRow)(row, out.data(), count);
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(out[(size_t)i], Want(row + 3 * i, redFirst)) << "count " << count << " pixel " << i;
      EXPECT_EQ(out[(size_t)count], 0xDEADBEEFu) << "count " << count;
    }
  }
}
