// The choice of store for a fill of one colour, and the reading of what the processor reports.
#include "platform/gdi/FillKind.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace Gdi {

// The rule. A large fill is most often a window's clear in a frame: the clear, the drawing over it,
// then the update, which reads the canvas (and writes the window's surface past the caches).
// Measured on three processors, in frames (a clear, 100 filled circles and an update) against the
// 256-bit clear's, and in fills alone:
// - EPYC Zen 1 (AVX2, no fast strings; L2 512 KiB, L3 8 MiB): streamed stores won at 1920 x 1080
//   and 3840 x 2160; 256-bit stores kept a 1200 x 800 clear in the caches.
// - Xeon (AVX-512, ERMS, FSRM; L2 2 MiB, L3 480 MiB as reported): fast-string stores won every
//   frame, 1.00 / 0.90 / 0.84x at 1100 x 1000 / 1920 x 1080 / 3840 x 2160, where streamed stores cost
//   1.58 / 1.58 / 1.32x. Filling alone, 256-bit / 512-bit / fast-string stores took 0.374 / 0.338 /
//   0.33 ms at 1920 x 1080, 1.96-2.78 / 1.45-1.84 / 1.29-1.39 ms at 3840 x 2160.
// - EPYC Zen 3 (AVX2, ERMS, FSRM; L2 512 KiB, L3 32 MiB): streamed stores cost 1.5x at 1920 x 1080,
//   0.9x at 3840 x 2160. Its fast strings were never faster than its 256-bit stores past 64 KiB
//   (1-4% slower within its L3, 9% from memory; a 1200 x 800 clear 1.03 against 0.96x numpy's fill).
//
// Streamed, from three quarters of the third-level cache. A canvas stays there from one frame to the
// next only while it leaves room for all else the frame and the machine use (the drawing's data,
// the interpreter's, other processes': the level is shared). Past that, stores through the caches
// read each line in before overwriting it, for a canvas the drawing and the update no longer find
// there; below it, they find it there, where streamed stores would have emptied it. On the Zen 3,
// frames streamed against its 256-bit stores, by the canvas's share of its L3: 1.5x at 0.25
// (1920 x 1080), 1.42x at 0.50, 1.36x at 0.63, 1.14x at 0.74, 0.96x at 0.82, 0.89x at 0.99
// (3840 x 2160). On the Zen 1 the change lies between 0.46 (1200 x 800, cached won) and 0.99
// (1920 x 1080, streamed won). Three quarters is within both, and past any window on the Xeon.
// Only a third level that the processor reports counts: a second level alone is most often one
// that a hypervisor or a capped CPUID leaves without the third (the summary leaf has no third level
// on Intel), and streaming past it would stream every window of the Xeon above.
//
// Through the caches: fast-string stores on Intel's processors with ERMS, whose fast strings write
// whole lines without reading them in first (the Xeon's 4K fill above took a third less time than
// its 256-bit stores); elsewhere they are no such gain (the Zen 3 above), and the 256-bit stores
// serve, else the plain loop. Not 512-bit stores: on the Xeon they were slower than fast strings,
// and leave wider state to clear. Fast strings start slowly (some dozens of cycles before the
// first store: on the Zen 3 a run of 2 KiB took 1.25x as long as in 256-bit stores, one of 4 KiB as
// long), so runs shorter than kStringRunBytes, twice where the C library's memset takes them, keep
// the vector stores.
eFillKind ChooseFillKind(const stFillProcessor_t& cpu, uint64_t bytes) {
  if (bytes >= StreamedFillBytes(cpu)) return eFillKind::Streamed;
  if (cpu.intel && cpu.erms && bytes >= kStringRunBytes) return eFillKind::String;
  return cpu.avx2 ? eFillKind::Wide : eFillKind::Plain;
}

uint64_t StreamedFillBytes(const stFillProcessor_t& cpu) {
  // No third level known: through the caches, the way that is never far from the best.
  if (cpu.l3Bytes == 0) return UINT64_MAX;
  return cpu.l3Bytes / 4 * 3;
}

bool FillKindRuns(const stFillProcessor_t& cpu, eFillKind kind) {
  switch (kind) {
    case eFillKind::Plain:
      return true;
#if defined(__x86_64__) && defined(__GNUC__)
    case eFillKind::Wide:
      return cpu.avx2;
    case eFillKind::String:    // every x86 processor has rep stos; ERMS says only that it is fast
    case eFillKind::Streamed:  // SSE2 is part of x86-64
      return true;
#else
    default:
      return false;
#endif
  }
  return false;
}

const char* FillKindName(eFillKind kind) {
  switch (kind) {
    case eFillKind::Plain:
      return "plain";
    case eFillKind::Wide:
      return "256-bit";
    case eFillKind::String:
      return "fast-string";
    case eFillKind::Streamed:
      return "streamed";
  }
  return "?";
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// The caches a deterministic cache leaf describes (4 on Intel and others, 0x8000001D on AMD), one
// subleaf each: its size is ways x partitions x line size x sets. False when it describes none.
bool ReadCacheLeaf(unsigned leaf, stFillProcessor_t& cpu) {
  bool any = false;
  unsigned a, b, c, d;
  for (unsigned i = 0; i < 16 && __get_cpuid_count(leaf, i, &a, &b, &c, &d); i++) {
    const unsigned type = a & 31;  // 0: no more caches; 1 data, 2 instructions, 3 unified
    if (type == 0) break;
    if (type == 2) continue;
    // At most 2**64 (every field at its largest), which is held at the largest size there is.
    const unsigned __int128 product = (unsigned __int128)((b >> 22) + 1) * (((b >> 12) & 0x3FF) + 1) *
                                      ((b & 0xFFF) + 1) * ((uint64_t)c + 1);
    const uint64_t bytes = product > UINT64_MAX ? UINT64_MAX : (uint64_t)product;
    const unsigned level = (a >> 5) & 7;
    if (level == 2) cpu.l2Bytes = bytes;
    if (level == 3) cpu.l3Bytes = bytes;
    any = true;
  }
  return any;
}

// Cache sizes from the deterministic leaves, which give each cache's geometry. A hypervisor may fill
// the older summary leaf loosely (a Zen 3 guest whose 0x8000001D gives the real 32 MiB of L3 can
// read 256 MiB in 0x80000006), so the summary is read only when no deterministic leaf answers.
void ReadCaches(stFillProcessor_t& cpu) {
  unsigned a, b, c, d;
  const bool topology = __get_cpuid(0x80000001, &a, &b, &c, &d) && ((c >> 22) & 1);  // AMD's TopoExt
  if (topology && ReadCacheLeaf(0x8000001D, cpu)) return;
  if (ReadCacheLeaf(4, cpu)) return;
  if (__get_cpuid(0x80000006, &a, &b, &c, &d)) {
    cpu.l2Bytes = (uint64_t)(c >> 16) << 10;  // KiB
    cpu.l3Bytes = (uint64_t)(d >> 18) << 19;  // 512 KiB units; 0 on Intel, which keeps it reserved
  }
}
#endif

stFillProcessor_t ReadProcessor() {
  stFillProcessor_t cpu;
#if defined(__x86_64__) && defined(__GNUC__)
  // The compiler's own test for AVX2 and AVX-512 also asks whether the system saves their registers.
  __builtin_cpu_init();
  cpu.avx2 = __builtin_cpu_supports("avx2");
  cpu.avx512f = __builtin_cpu_supports("avx512f");
  unsigned a, b, c, d;
  if (__get_cpuid(0, &a, &b, &c, &d)) {
    char maker[12];
    std::memcpy(maker, &b, 4);
    std::memcpy(maker + 4, &d, 4);
    std::memcpy(maker + 8, &c, 4);
    cpu.intel = std::memcmp(maker, "GenuineIntel", 12) == 0;
  }
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    cpu.erms = (b >> 9) & 1;
    cpu.fsrm = (d >> 4) & 1;
  }
  ReadCaches(cpu);
#endif
  return cpu;
}

const stFillProcessor_t& Reported() {
  static const stFillProcessor_t cpu = ReadProcessor();
  return cpu;
}

std::atomic<uint64_t> testL3{0};

}  // namespace

stFillProcessor_t FillProcessor() {
  stFillProcessor_t cpu = Reported();
  if (const uint64_t l3 = testL3.load(std::memory_order_acquire)) cpu.l3Bytes = l3;
  return cpu;
}

CFillCacheForTests::CFillCacheForTests(uint64_t bytes)
    : outer_(testL3.exchange(bytes, std::memory_order_acq_rel)) {}
CFillCacheForTests::~CFillCacheForTests() { testL3.store(outer_, std::memory_order_release); }

}  // namespace Gdi
