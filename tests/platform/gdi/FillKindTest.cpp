// The kind of store chosen for a fill of one colour: for each of a table of processors and each size
// of clear, and the cache sizes read from this processor.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "platform/gdi/FillKind.h"

using Gdi::eFillKind;
using Gdi::stFillProcessor_t;

namespace {

constexpr uint64_t kKiB = 1024, kMiB = 1024 * kKiB;

// The clears of windows the choice is made for, in bytes.
struct stFillSize_t {
  const char* what;
  uint64_t bytes;
};
const stFillSize_t kSizes[] = {
    {"1 KiB", 1 * kKiB},
    {"1200x800", 1200 * 800 * 4},
    {"1100x1000", 1100 * 1000 * 4},
    {"1920x1080", 1920 * 1080 * 4},
    {"3840x2160", 3840 * 2160 * 4},
    {"7680x4320", 7680 * 4320 * 4},
};
constexpr size_t kSizeCount = sizeof kSizes / sizeof kSizes[0];

// A processor as it reports itself, and the kind chosen for each of kSizes.
struct stChoiceCase_t {
  const char* what;
  stFillProcessor_t cpu;  // Intel, AVX2, AVX-512, ERMS, FSRM, L2, L3
  eFillKind kinds[kSizeCount];
};

constexpr eFillKind P = eFillKind::Plain, W = eFillKind::Wide, S = eFillKind::String, N = eFillKind::Streamed;
constexpr bool T = true, F = false;

const stChoiceCase_t kChoices[] = {
    {"EPYC Zen 1", {F, T, F, F, F, 512 * kKiB, 8 * kMiB}, {W, W, W, N, N, N}},
    {"Xeon with AVX-512", {T, T, T, T, T, 2 * kMiB, 480 * kMiB}, {W, S, S, S, S, S}},
    {"EPYC Zen 3", {F, T, F, T, T, 512 * kKiB, 32 * kMiB}, {W, W, W, W, N, N}},
    {"Intel with fast strings, without AVX2", {T, F, F, T, F, 256 * kKiB, 8 * kMiB}, {P, S, S, N, N, N}},
    {"Intel with AVX2, without fast strings", {T, T, F, F, F, 256 * kKiB, 16 * kMiB}, {W, W, W, W, N, N}},
    {"SSE2 only", {F, F, F, F, F, 256 * kKiB, 12 * kMiB}, {P, P, P, P, N, N}},
    {"Intel, no cache reported", {T, T, F, T, T, 0, 0}, {W, S, S, S, S, S}},
    // A capped CPUID or a hypervisor that lists no third level: the second is no reason to stream.
    {"Intel reporting its second level only", {T, T, T, T, T, 2 * kMiB, 0}, {W, S, S, S, S, S}},
    {"a second-level cache only", {F, F, F, F, F, 4 * kMiB, 0}, {P, P, P, P, P, P}},
};

TEST(FillKind, EachProcessorAndSizeGetsItsKind) {
  for (const stChoiceCase_t& c : kChoices)
    for (size_t i = 0; i < kSizeCount; i++) {
      const eFillKind kind = Gdi::ChooseFillKind(c.cpu, kSizes[i].bytes);
      EXPECT_EQ(kind, c.kinds[i]) << c.what << ", " << kSizes[i].what << ": " << Gdi::FillKindName(kind)
                                  << ", not " << Gdi::FillKindName(c.kinds[i]);
      EXPECT_TRUE(Gdi::FillKindRuns(c.cpu, kind)) << c.what << ", " << kSizes[i].what;
    }
}

// The cache sizes read from the processor are the ones the system reads from it too, where it says
// them: the third level's (shared by all cores), and the second level's when every core has the same.
uint64_t SystemCacheBytes(int cpu, int level) {
  for (int index = 0; index < 8; index++) {
    const std::string dir =
        "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache/index" + std::to_string(index) + "/";
    std::ifstream levelFile(dir + "level"), typeFile(dir + "type"), sizeFile(dir + "size");
    int l = 0;
    std::string type, size;
    if (!(levelFile >> l)) return 0;
    if (l != level || !(typeFile >> type) || type == "Instruction" || !(sizeFile >> size)) continue;
    uint64_t n = std::stoull(size);
    if (size.back() == 'K') n *= kKiB;
    if (size.back() == 'M') n *= kMiB;
    return n;
  }
  return 0;
}

TEST(FillKind, CachesAsTheSystemReadsThem) {
  const stFillProcessor_t cpu = Gdi::FillProcessor();
  const uint64_t l3 = SystemCacheBytes(0, 3), l2 = SystemCacheBytes(0, 2);
  if (!l3 && !l2) GTEST_SKIP() << "the system says no cache sizes here";
  if (l3) {
    EXPECT_EQ(cpu.l3Bytes, l3);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  bool sameL2 = l2 != 0;
  for (unsigned i = 1; sameL2 && i < cores; i++) sameL2 = SystemCacheBytes((int)i, 2) == l2;
  if (sameL2) {
    EXPECT_EQ(cpu.l2Bytes, l2);
  }
}

// A test's cache size given while another's holds comes back to that one's as it ends.
TEST(FillKind, CacheSizesForTestsNest) {
  const uint64_t own = Gdi::FillProcessor().l3Bytes;
  {
    Gdi::CFillCacheForTests outer(8 * kMiB);
    {
      Gdi::CFillCacheForTests inner(64 * kMiB);
      EXPECT_EQ(Gdi::FillProcessor().l3Bytes, 64 * kMiB);
    }
    EXPECT_EQ(Gdi::FillProcessor().l3Bytes, 8 * kMiB);
  }
  EXPECT_EQ(Gdi::FillProcessor().l3Bytes, own);
}

}  // namespace
