// The counting malloc family behind CAllocationBudget. Defining malloc here replaces the C
// library's for the whole test program that links this file (only programs that measure do); each
// call goes on to glibc's own entry points, so behaviour is unchanged apart from the counting.
#include "AllocationBudget.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Stands in for the malloc family to keep a running count of heap bytes in use and to refuse
// requests over a budget. An allocation first passes Admit, then goes to the __libc_ function, and
// Took adds the block's usable size and raises the peak; free subtracts the usable size again.
// Measure sets the baseline and the limits, then switches the checks on for the time of the body.
// Sanitizer builds set the switch to 0 and leave the replacements out.
#define QUOR_COUNTING_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUOR_COUNTING_MALLOC 0
#endif
#endif
#ifndef QUOR_COUNTING_MALLOC
#define QUOR_COUNTING_MALLOC 1
#endif

namespace {

// Counted outside measurements too, so that a block taken earlier and freed during one is still
// subtracted from a total that included it.
std::atomic<int64_t> g_inUse{0};
std::atomic<bool> g_measuring{false};
int64_t g_start = 0;
int64_t g_budget = 0;
std::atomic<int64_t> g_peak{0};
std::atomic<uint64_t> g_largest{0};
std::atomic<bool> g_overBudget{false};

}  // namespace

#if QUOR_COUNTING_MALLOC

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

// False when the request must be refused; growth is what the request adds to the bytes in use.
bool Admit(size_t request, int64_t growth) {
  if (!g_measuring.load(std::memory_order_relaxed)) return true;
  uint64_t largest = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads largest, so the loop ends as soon as another thread has stored a
  // bigger value.
  while (request > largest && !g_largest.compare_exchange_weak(largest, request)) {
  }
  // The first test stops sizes that would turn negative or overflow as int64_t. In the second,
  // with a start of 1000, a budget of 500 and 1400 in use, a growth of 200 gives 600 and is
  // refused.
  if (request > (size_t)INT64_MAX / 2 || g_inUse.load() + growth - g_start > g_budget) {
    g_overBudget = true;
    return false;
  }
  return true;
}

void Took(void* p, int64_t before) {
  // fetch_add returns the old total, so the same difference is added once more to get the new one.
  // before is 0 for a new block.
  int64_t now =
      g_inUse.fetch_add((int64_t)malloc_usable_size(p) - before) + (int64_t)malloc_usable_size(p) - before;
  if (!g_measuring.load(std::memory_order_relaxed)) return;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now - g_start > peak && !g_peak.compare_exchange_weak(peak, now - g_start)) {
  }
}

void* Aligned(size_t alignment, size_t n) {
  if (!Admit(n, (int64_t)n)) return nullptr;
  void* p = __libc_memalign(alignment, n);
  if (p) Took(p, 0);
  return p;
}

}  // namespace

extern "C" {

void* malloc(size_t n) {
  if (!Admit(n, (int64_t)n)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = __libc_malloc(n);
  if (p) Took(p, 0);
  return p;
}

void free(void* p) {
  if (!p) return;
  g_inUse.fetch_sub((int64_t)malloc_usable_size(p));
  __libc_free(p);
}

void* calloc(size_t count, size_t size) {
  size_t n = 0;
  if (__builtin_mul_overflow(count, size, &n) || !Admit(n, (int64_t)n)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = __libc_calloc(count, size);
  if (p) Took(p, 0);
  return p;
}

void* realloc(void* old, size_t n) {
  if (!old) return malloc(n);
  if (n == 0) {
    free(old);
    return nullptr;
  }
  // Must be read before the call below, after which old may no longer be valid.
  int64_t before = (int64_t)malloc_usable_size(old);
  if (!Admit(n, (int64_t)n - before)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = __libc_realloc(old, n);
  if (p) Took(p, before);
  return p;
}

void* memalign(size_t alignment, size_t n) { return Aligned(alignment, n); }
void* aligned_alloc(size_t alignment, size_t n) { return Aligned(alignment, n); }
void* valloc(size_t n) { return Aligned(4096, n); }
// Rounds up to whole pages of 4096: 5000 becomes 8192.
void* pvalloc(size_t n) { return Aligned(4096, (n + 4095) & ~(size_t)4095); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = Aligned(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

#endif

namespace QuorTest {

bool CAllocationBudget::Available() { return QUOR_COUNTING_MALLOC != 0; }

stAllocationPeak_t CAllocationBudget::Measure(size_t budgetBytes, const std::function<void()>& body) {
  g_start = g_inUse.load();
  g_budget = (int64_t)budgetBytes;
  g_peak = 0;
  g_largest = 0;
  g_overBudget = false;
  // Set last, when the baseline, budget and cleared results are in place.
  g_measuring = true;
  body();
  g_measuring = false;
  stAllocationPeak_t result;
  result.peakBytes = (size_t)g_peak.load();
  result.largest = (size_t)g_largest.load();
  result.overBudget = g_overBudget.load();
  return result;
}

}  // namespace QuorTest
