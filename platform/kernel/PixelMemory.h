// Memory for large pixel blocks (window back buffers, window surfaces, full-screen bitmaps).
// A script that shows frame after frame makes and drops blocks of several megabytes many times a
// second. Fresh memory costs a page fault per 4 KB page on first touch, which for a 1920x1080
// frame is more than the copy into it; so a few recently freed large blocks are kept and handed
// to the next block of about the same size, already in memory.
// Blocks below the large size are plain heap blocks. Any thread may allocate and free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Plat {

// The largest block handed out: 1 GiB.
constexpr size_t kMaxPixelBlock = (size_t)1 << 30;

// A block of bytes, zero-filled when zeroed is true; null when the memory cannot be had or the
// block would be larger than kMaxPixelBlock.
void* AllocPixels(size_t bytes, bool zeroed);
// A zeroed block of any size mapped in whole pages of its own, which DropPixels can give back
// (AllocPixels hands out heap blocks below about 1 MB); freed at once by FreePixels, never kept.
// For a small buffer that is put aside for long spells. Null when the memory cannot be had.
void* AllocPagePixels(size_t bytes);
// Frees a block from AllocPixels or AllocPagePixels (null is ignored).
void FreePixels(void* block);

// Compresses n bytes of pixels into `to`, which has room for *size bytes (zlib's compressBound(n)
// is enough), at zlib's fastest level; *size gets the compressed length, which zlib's uncompress
// reads back. Below 1 MB with a smaller window and hash than zlib's own: the full state is some
// 256 KB to make and clear, which for a picture of a few KB costs more than the compressing. False
// when zlib fails.
bool DeflatePixels(uint8_t* to, unsigned long* size, const uint8_t* from, size_t n);

// DeflatePixels a part at a time, for a large block compressed on the side: each part can be read
// under a lock that is let go between parts. The bytes it gives, read back by zlib's uncompress,
// are the block's.
class CPixelDeflater {
 public:
  CPixelDeflater();
  ~CPixelDeflater();
  CPixelDeflater(const CPixelDeflater&) = delete;
  CPixelDeflater& operator=(const CPixelDeflater&) = delete;

  // Starts on a block of n bytes in all; false when zlib cannot.
  bool Start(size_t n);
  // Compresses the block's next n bytes; last: they are its end. False when zlib fails.
  bool Add(const uint8_t* from, size_t n, bool last);
  // The compressed block, in memory of its own size, once its end was added.
  std::vector<uint8_t> Take();

 private:
  struct stStream_t;
  std::unique_ptr<stStream_t> stream_;
};

// Sets every 32-bit value of the first `bytes` bytes of a block from AllocPixels to value (bytes a
// multiple of 4). A mapped block is not written: it gets a copy-on-write view of memory that
// already holds the value, shared by every block filled with it, so its pages cost nothing until
// they are read or written. That is done once per block handed out: a block filled again and again
// (a full-screen frame cleared every frame) is drawn on all over anyway, and a fault per page would
// cost it more than writing. False when the block is not a whole mapped one, or was filled so
// before: the caller fills it.
bool FillPixels(void* block, size_t bytes, uint32_t value);

// Gives the memory of a block's first `bytes` bytes back to the system and keeps the block: they
// read 0 after, and take memory again page by page as they are written. For a block whose pixels
// are only needed now and then (a large bitmap drawn on in bursts). False, with the bytes as they
// were, when the block is not a mapped one (a heap block below the large size keeps its memory;
// AllocPagePixels gives mapped small ones) or the system refuses.
bool DropPixels(void* block, size_t bytes);

// What the keeping of freed large blocks holds now: for tests and benchmarks.
struct stPixelCacheState_t {
  size_t blocks = 0;
  size_t bytes = 0;
};
stPixelCacheState_t PixelCacheState();
// Returns every kept block to the system.
void TrimPixelCache();

}  // namespace Plat
