// Large pixel blocks: mappings in 2 MB steps, a small keep of freed ones, and fills that map
// shared pages of the fill value instead of writing.
// Invariants:
// - A large block is a mapping of a whole number of grains (2 MB) that starts on a grain
//   boundary; it is in m_live while handed out and in m_kept while kept. Heap blocks never are.
//   Blocks of different sizes in one grain class (a 6.2 MB bitmap, an 8.3 MB back buffer) share
//   kept blocks; the unused end of a mapping is never touched and costs no memory.
// - A block of whole pages (AllocPagePixels) is in m_live too, with a size that is no whole number
//   of grains; it is unmapped when freed, never kept.
// - A heap block can start on a page or grain boundary too, so FreePixels asks m_live before it
//   takes an aligned block for its own.
// - Under AddressSanitizer the unused tail of a large block and every kept block are poisoned, so
//   that overruns and uses after free are still reported.
// - A filled block's grains are private views of a pattern file: a grain of one value, never
//   written after it is made, so every view reads the value until its own page is written (then
//   the page is the block's own copy). A grain keeps its file alive after the pattern is dropped.
// - A dropped block's pages are fresh anonymous memory: none is in memory until it is touched, and
//   the block may be filled again.
#include "platform/kernel/PixelMemory.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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
      // Fresh pages rather than writing zeros over the kept ones: a block is often asked larger
      // than what its user ever touches (a back buffer the size of the screen behind a small
      // window), and writing the zeros would keep the whole of it in memory.
      if (zeroed && !FreshPages(block, bytes)) std::memset(block, 0, bytes);
      return block;
    }
    block = Map(size);
    if (!block) return nullptr;
    QUOR_POISON(static_cast<char*>(block) + bytes, size - bytes);
    std::lock_guard<std::mutex> hold(m_lock);
    m_live.emplace(block, stLive_t{size, bytes, false});
    return block;
  }

  // A mapping of whole pages only, never kept when freed: for a small block whose memory is to
  // be given back now and then (DropPixels).
  void* AllocatePages(size_t bytes) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    const size_t size = (bytes + page - 1) / page * page;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    QUOR_POISON(static_cast<char*>(block) + bytes, size - bytes);
    std::lock_guard<std::mutex> hold(m_lock);
    m_live.emplace(block, stLive_t{size, bytes, false});
    return block;
  }

  // False when the block is not a mapped one.
  bool Free(void* block) {
    std::vector<stKept_t> dropped;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      auto it = m_live.find(block);
      if (it == m_live.end()) return false;
      const size_t size = it->second.size;
      m_live.erase(it);
      if (size % kGrain != 0) {
        // A block of whole pages (AllocatePages) goes back at once.
        dropped.push_back(stKept_t{block, size});
      } else {
        QUOR_POISON(block, size);
        m_kept.insert(m_kept.begin(), stKept_t{block, size});
        m_keptBytes += size;
        while (!m_kept.empty() && (m_kept.size() > kKeepBlocks || m_keptBytes > kKeepBytes)) {
          dropped.push_back(m_kept.back());
          m_keptBytes -= m_kept.back().size;
          m_kept.pop_back();
        }
      }
    }
    for (const stKept_t& k : dropped) Unmap(k);
    return true;
  }

  bool Fill(void* block, size_t bytes, uint32_t value) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      auto it = m_live.find(block);
      if (it == m_live.end() || bytes > it->second.size || it->second.filled) return false;
      it->second.filled = true;
    }
    std::lock_guard<std::mutex> hold(m_patternLock);
    const int file = Pattern(value);
    if (file < 0) return false;
    char* at = static_cast<char*>(block);
    // The last grain may run past bytes into the block's unused end, which nobody reads.
    for (size_t done = 0; done < bytes; done += kGrain) {
      if (!MapPattern(file, at + done)) {
        std::fill_n(reinterpret_cast<uint32_t*>(at + done), (bytes - done) / 4, value);
        break;
      }
    }
    return true;
  }

  bool Drop(void* block, size_t bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_live.find(block);
    if (it == m_live.end() || bytes > it->second.bytes) return false;
    // Whole pages go back, the last one too when the block ends in it; the part of a last page
    // the block goes on past is cleared where it is.
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t span = bytes == it->second.bytes ? (bytes + page - 1) / page * page : bytes / page * page;
    if (span > 0) {
      // A new mapping is moved over the pages, so that a filled block's views of a pattern go as
      // well (advice to drop them would bring the pattern back, not zeros), and a failure leaves
      // the block as it was.
      void* fresh = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (fresh == MAP_FAILED) return false;
      if (mremap(fresh, span, span, MREMAP_MAYMOVE | MREMAP_FIXED, block) == MAP_FAILED) {
        munmap(fresh, span);
        return false;
      }
    }
    if (span < bytes) std::memset(static_cast<char*>(block) + span, 0, bytes - span);
    it->second.filled = false;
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
    std::lock_guard<std::mutex> hold(m_patternLock);
    for (const stPattern_t& p : m_patterns) close(p.file);
    m_patterns.clear();
  }

 private:
  // The most recently kept block of this mapped size, back in m_live.
  // Moves fresh anonymous pages over the first bytes of a block (rounded up to whole pages, which
  // the block's mapping holds): they read zeros and cost nothing until touched. False when the
  // system refuses, the block then being as it was.
  static bool FreshPages(void* block, size_t bytes) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t span = (bytes + page - 1) / page * page;
    if (span == 0) return true;
    void* fresh = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) return false;
    if (mremap(fresh, span, span, MREMAP_MAYMOVE | MREMAP_FIXED, block) == MAP_FAILED) {
      munmap(fresh, span);
      return false;
    }
    return true;
  }

  void* TakeKept(size_t size, size_t bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < m_kept.size(); i++) {
      if (m_kept[i].size != size) continue;
      void* block = m_kept[i].block;
      m_keptBytes -= size;
      m_kept.erase(m_kept.begin() + (long)i);
      m_live.emplace(block, stLive_t{size, bytes, false});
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

  // The file of one grain of value, made on first need; the few most recently used are kept.
  // Called under m_patternLock.
  int Pattern(uint32_t value) {
    auto it = std::find_if(m_patterns.begin(), m_patterns.end(),
                           [&](const stPattern_t& p) { return p.value == value; });
    if (it != m_patterns.end()) {
      std::rotate(m_patterns.begin(), it, it + 1);
      return m_patterns.front().file;
    }
    const int file = memfd_create("quorlet-pixels", MFD_CLOEXEC);
    if (file < 0) return -1;
    void* grain = MAP_FAILED;
    if (ftruncate(file, (off_t)kGrain) == 0)
      grain = mmap(nullptr, kGrain, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (grain == MAP_FAILED) {
      close(file);
      return -1;
    }
    std::fill_n(static_cast<uint32_t*>(grain), kGrain / 4, value);
    munmap(grain, kGrain);
    if (m_patterns.size() == kKeepPatterns) {
      close(m_patterns.back().file);
      m_patterns.pop_back();
    }
    m_patterns.insert(m_patterns.begin(), stPattern_t{value, file});
    return file;
  }

  // Puts a private view of the pattern file over the grain at target. The view is made elsewhere
  // and moved into place, so a failure leaves the grain as it was.
  static bool MapPattern(int file, void* target) {
    void* view = mmap(nullptr, kGrain, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0);
    if (view == MAP_FAILED) return false;
    if (mremap(view, kGrain, kGrain, MREMAP_MAYMOVE | MREMAP_FIXED, target) == MAP_FAILED) {
      munmap(view, kGrain);
      return false;
    }
    return true;
  }

  struct stPattern_t {
    uint32_t value;
    int file;
  };
  static constexpr size_t kKeepPatterns = 4;

  std::mutex m_lock;
  struct stLive_t {
    size_t size;   // the mapping's length
    size_t bytes;  // what was asked for; the rest of the mapping is never touched
    bool filled;   // FillPixels has shared pages into it since it was handed out
  };
  std::unordered_map<void*, stLive_t> m_live;
  std::vector<stKept_t> m_kept;  // most recently freed first
  size_t m_keptBytes = 0;
  std::mutex m_patternLock;
  std::vector<stPattern_t> m_patterns;  // most recently used first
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

void* AllocPagePixels(size_t bytes) {
  if (bytes > kMaxPixelBlock) return nullptr;
  return Blocks().AllocatePages(bytes);
}

void FreePixels(void* block) {
  if (!block) return;
  // Mapped blocks start on a page (AllocPagePixels) or a grain boundary.
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  if ((reinterpret_cast<uintptr_t>(block) & (page - 1)) == 0 && Blocks().Free(block)) return;
  std::free(block);
}

bool FillPixels(void* block, size_t bytes, uint32_t value) {
  if (!block || bytes < kLargeBlock || bytes % 4 != 0) return false;
  if ((reinterpret_cast<uintptr_t>(block) & (kGrain - 1)) != 0) return false;
  return Blocks().Fill(block, bytes, value);
}

bool DeflatePixels(uint8_t* to, unsigned long* size, const uint8_t* from, size_t n) {
  uLongf out = *size;
  bool ok = false;
  if (n >= ((size_t)1 << 20)) {
    ok = compress2(to, &out, from, (uLong)n, 1) == Z_OK;
  } else {
    z_stream s{};
    if (deflateInit2(&s, 1, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    s.next_in = const_cast<uint8_t*>(from);
    s.avail_in = (uInt)n;
    s.next_out = to;
    s.avail_out = (uInt)out;
    ok = deflate(&s, Z_FINISH) == Z_STREAM_END;
    out = s.total_out;
    deflateEnd(&s);
  }
  *size = out;
  return ok;
}

struct CPixelDeflater::stStream_t {
  z_stream z{};
  bool open = false;
  bool ended = false;
  // Pages of their own, given back whole when freed: only what is written costs memory meanwhile,
  // and nothing of it stays in the heap after.
  uint8_t* out = nullptr;
  size_t room = 0;
  ~stStream_t() {
    if (open) deflateEnd(&z);
    FreePixels(out);
  }
};

CPixelDeflater::CPixelDeflater() = default;
CPixelDeflater::~CPixelDeflater() = default;

bool CPixelDeflater::Start(size_t n) {
  stream_ = std::make_unique<stStream_t>();
  if (deflateInit(&stream_->z, 1) != Z_OK) return false;
  stream_->open = true;
  stream_->room = deflateBound(&stream_->z, (uLong)n);
  stream_->out = static_cast<uint8_t*>(AllocPagePixels(stream_->room));
  return stream_->out != nullptr;
}

bool CPixelDeflater::Add(const uint8_t* from, size_t n, bool last) {
  stStream_t* s = stream_.get();
  if (!s || !s->open || s->ended) return false;
  z_stream& z = s->z;
  z.next_in = const_cast<uint8_t*>(from);
  z.avail_in = (uInt)n;
  for (;;) {
    if (z.total_out == s->room) {
      // Past the bound, which holds for the whole block given at once: more room, in new pages.
      auto* more = static_cast<uint8_t*>(AllocPagePixels(s->room * 2));
      if (!more) return false;
      std::memcpy(more, s->out, s->room);
      FreePixels(s->out);
      s->out = more;
      s->room *= 2;
    }
    z.next_out = s->out + z.total_out;
    z.avail_out = (uInt)std::min<size_t>(s->room - z.total_out, UINT32_MAX);
    const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      s->ended = true;
      return true;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
    // No progress with room to spare: nothing more would come of calling again.
    if (rc == Z_BUF_ERROR && z.avail_out != 0 && (last || z.avail_in != 0)) return false;
    // All taken in, and room to spare: the next part goes on from here.
    if (!last && z.avail_in == 0 && z.avail_out != 0) return true;
  }
}

std::vector<uint8_t> CPixelDeflater::Take() {
  if (!stream_ || !stream_->ended) return {};
  std::vector<uint8_t> packed(stream_->out, stream_->out + stream_->z.total_out);
  stream_.reset();
  return packed;
}

bool DropPixels(void* block, size_t bytes) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  if (!block || (reinterpret_cast<uintptr_t>(block) & (page - 1)) != 0) return false;
  return Blocks().Drop(block, bytes);
}

stPixelCacheState_t PixelCacheState() { return Blocks().State(); }

void TrimPixelCache() { Blocks().Trim(); }

}  // namespace Plat
