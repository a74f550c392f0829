// Large pixel blocks: mappings in 2 MB steps and a small keep of freed ones.
// Invariants:
// - A large block is a mapping of a whole number of grains (2 MB) that starts on a grain
//   boundary; it is in m_live while handed out and in m_kept while kept. Heap blocks never are.
//   Blocks of different sizes in one grain class (a 6.2 MB bitmap, an 8.3 MB back buffer) share
//   kept blocks; the unused end of a mapping is never touched and costs no memory.
// - A heap block can start on a grain boundary too, so FreePixels asks m_live before it takes an
//   aligned block for its own.
// - Under AddressSanitizer the unused tail of a large block and every kept block are poisoned, so
//   that overruns and uses after free are still reported.
#include "platform/kernel/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_PIXELS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUOR_PIXELS_ASAN 1
#endif
#ifdef QUOR_PIXELS_ASAN
#include <sanitizer/asan_interface.h>
#define QUOR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUOR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUOR_POISON(p, n) ((void)(p), (void)(n))
#define QUOR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Plat {

namespace {

constexpr size_t kGrain = size_t{2} << 20;
// Blocks from this size on are mapped; a window of about 512x512 and larger.
constexpr size_t kLargeBlock = size_t{1} << 20;
// What may be kept: enough for the back buffer, surface and bitmap of a few full-screen windows,
// little next to the frames themselves.
constexpr size_t kKeepBlocks = 8;
constexpr size_t kKeepBytes = size_t{64} << 20;

struct stKept_t {
  void* block;
  size_t size;  // the mapping's length
};

class CPixelBlocks {
 public:
  void* Allocate(size_t bytes, bool zeroed) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    const size_t size = (bytes + kGrain - 1) & ~(kGrain - 1);
    void* block = TakeKept(size, bytes);
    if (block) {
      if (zeroed) std::memset(block, 0, bytes);
      return block;
    }
    block = Map(size);
    if (!block) return nullptr;
    QUOR_POISON(static_cast<char*>(block) + bytes, size - bytes);
    std::lock_guard<std::mutex> hold(m_lock);
    m_live.emplace(block, size);
    return block;
  }

  // False when the block is not a mapped one.
  bool Free(void* block) {
    std::vector<stKept_t> dropped;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      auto it = m_live.find(block);
      if (it == m_live.end()) return false;
      const size_t size = it->second;
      m_live.erase(it);
      QUOR_POISON(block, size);
      m_kept.insert(m_kept.begin(), stKept_t{block, size});
      m_keptBytes += size;
      while (!m_kept.empty() && (m_kept.size() > kKeepBlocks || m_keptBytes > kKeepBytes)) {
        dropped.push_back(m_kept.back());
        m_keptBytes -= m_kept.back().size;
        m_kept.pop_back();
      }
    }
    for (const stKept_t& k : dropped) Unmap(k);
    return true;
  }

  stPixelCacheState_t State() {
    std::lock_guard<std::mutex> hold(m_lock);
    return stPixelCacheState_t{m_kept.size(), m_keptBytes};
  }

  void Trim() {
    std::vector<stKept_t> dropped;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      dropped.swap(m_kept);
      m_keptBytes = 0;
    }
    for (const stKept_t& k : dropped) Unmap(k);
  }

 private:
  // The most recently kept block of this mapped size, back in m_live.
  void* TakeKept(size_t size, size_t bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < m_kept.size(); i++) {
      if (m_kept[i].size != size) continue;
      void* block = m_kept[i].block;
      m_keptBytes -= size;
      m_kept.erase(m_kept.begin() + (long)i);
      m_live.emplace(block, size);
      QUOR_UNPOISON(block, bytes);
      return block;
    }
    return nullptr;
  }

  // A mapping of size bytes on a grain boundary: one grain more is mapped and the ends cut off.
  // Huge pages are not asked for: where the system compacts memory on demand for them, the first
  // touch of a fresh frame was measured at over 100 ms instead of a few.
  static void* Map(size_t size) {
    const size_t span = size + kGrain;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kGrain - 1) & ~(uintptr_t)(kGrain - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + span, used = aligned + size;
    if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
    void* block = reinterpret_cast<void*>(aligned);
    return block;
  }

  static void Unmap(const stKept_t& k) {
    QUOR_UNPOISON(k.block, k.size);
    munmap(k.block, k.size);
  }

  std::mutex m_lock;
  std::unordered_map<void*, size_t> m_live;
  std::vector<stKept_t> m_kept;  // most recently freed first
  size_t m_keptBytes = 0;
};

// Never destroyed: blocks are freed from threads and destructors that may run at process exit.
CPixelBlocks& Blocks() {
  static CPixelBlocks* blocks = new CPixelBlocks;
  return *blocks;
}

}  // namespace

void* AllocPixels(size_t bytes, bool zeroed) {
  // No surface, buffer or bitmap of the toolkit needs more (16384 x 16384 at four bytes a pixel):
  // a window or bitmap sized from a number at the end of the coordinate range gets no memory
  // instead of gigabytes the machine would page in as it fills them.
  if (bytes > kMaxPixelBlock) return nullptr;
  if (bytes == 0) bytes = 1;
  if (bytes < kLargeBlock) return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
  return Blocks().Allocate(bytes, zeroed);
}

void FreePixels(void* block) {
  if (!block) return;
  if ((reinterpret_cast<uintptr_t>(block) & (kGrain - 1)) == 0 && Blocks().Free(block)) return;
  std::free(block);
}

stPixelCacheState_t PixelCacheState() { return Blocks().State(); }

void TrimPixelCache() { Blocks().Trim(); }

}  // namespace Plat
