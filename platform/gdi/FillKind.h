// Which kind of store a fill of one colour is written with, chosen from what the processor reports
// (its features and cache sizes, read once) and the size of the fill.
// Invariants:
// - ChooseFillKind is the whole rule and depends on nothing else: no timing at start, no size fixed
//   for one machine. The tests hold it with a table of processors.
// - It only chooses kinds the described processor can run; the stores themselves are in Pixels.cpp.
#pragma once

#include <cstdint>

namespace Gdi {

// The ways a fill of 32-bit pixels writes them.
enum class eFillKind : uint8_t {
  Plain,     // the compiler's loop of 32-bit stores: every processor
  Wide,      // 256-bit stores (AVX2)
  String,    // fast-string stores, rep stosd; runs too short for them take the stores above
  Streamed,  // 128-bit stores past the caches (SSE2, which every x86-64 processor has)
};

// What a processor reports that the choice depends on.
struct stFillProcessor_t {
  bool intel = false;    // the maker CPUID names is GenuineIntel
  bool avx2 = false;     // 256-bit integer stores, the system saving the registers
  bool avx512f = false;  // 512-bit stores: described, never chosen (see ChooseFillKind)
  bool erms = false;     // enhanced fast strings: rep stos fast for large sizes
  bool fsrm = false;     // fast short rep movsb: copies, described for the benchmarks' record
  uint64_t l2Bytes = 0;  // one core's second-level cache; 0 when not reported
  uint64_t l3Bytes = 0;  // the third-level cache, shared by the cores; 0 when not reported
};

// A fill's runs (rows) of at least this many bytes are fast-string stores in a String fill; shorter
// ones are written by the processor's vector or plain stores.
constexpr uint64_t kStringRunBytes = 4096;

// The kind of store for a fill of `bytes` bytes in all (every run and rectangle of it) on `cpu`.
eFillKind ChooseFillKind(const stFillProcessor_t& cpu, uint64_t bytes);
// The size from which ChooseFillKind streams a fill on `cpu`; UINT64_MAX when it never does.
uint64_t StreamedFillBytes(const stFillProcessor_t& cpu);
// Whether the stores of `kind` can run on `cpu` (and in this build).
bool FillKindRuns(const stFillProcessor_t& cpu, eFillKind kind);
// A short name for benchmarks and test messages: "plain", "256-bit", "fast-string", "streamed".
const char* FillKindName(eFillKind kind);

// What this processor reports, read on first use. Fills choose by it, with the last-level cache a
// test may set in its place (CFillCacheForTests).
stFillProcessor_t FillProcessor();

// For tests: while one lives, fills choose as if this processor's third-level cache were `bytes`,
// so that the sizes around its streaming size are the same on every machine. Its features stay its
// own, as they say which stores can run. Fills begun after it is made, on any thread, choose by it.
class CFillCacheForTests {
 public:
  explicit CFillCacheForTests(uint64_t bytes);
  ~CFillCacheForTests();
  CFillCacheForTests(const CFillCacheForTests&) = delete;
  CFillCacheForTests& operator=(const CFillCacheForTests&) = delete;

 private:
  uint64_t outer_;  // the size an enclosing one set (0: none), given back as this one ends
};

}  // namespace Gdi
