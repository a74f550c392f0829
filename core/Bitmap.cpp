// Bitmap records: allocation, copies, fills, flips and blends.
// Invariants:
// - Every size computed from outside dimensions is computed in 64 bits and refused above INT_MAX.
// - Blends walk every image with this record's geometry, so they first check that each image has it.
// Sections: Life cycle, Fills and flips, Copies, Blends, 32-bit records, CBitmap
#include "core/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/Points.h"
#include "platform/kernel/PixelMemory.h"

namespace Quor {
namespace {

// Bytes of a mask for a width and height: one per pixel and 32 spare; 0 when it cannot be had.
size_t MaskBytes(int64_t width, int64_t height) {
  // ImageBytes answers below zero for a size it refuses. The second test leaves room for the 32
  // spare bytes within INT_MAX. A 10 by 4 mask takes 72 bytes.
  int64_t n = ImageBytes(width, height);
  return n < 0 || n > INT_MAX - 32 ? 0 : (size_t)n + 32;
}

bool Inside(POINT p, int width, int height) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }

// The block from p of size s fits within width x height (no int overflow in the sums).
bool BlockFits(POINT p, SIZE s, int width, int height) {
  // Only the far edges are tested here. Callers rule out a negative p themselves, through Inside
  // or a test of their own.
  return (int64_t)p.x + s.cx <= width && (int64_t)p.y + s.cy <= height;
}

// The same width, height and walkable layout: what a blend needs of every image it walks.
// The largest block from a point in one bitmap to a point in another: false when none fits.
bool LargestBlock(int w1, int h1, POINT at1, int w2, int h2, POINT at2, SIZE& s) {
  // Takes the smaller room left on each axis. From (30, 10) in 100x80 to (5, 0) in 60x60 this
  // gives min(70, 55) by min(70, 60), so 55x60. A point exactly on the far edge gives a side of 0
  // and still returns true, so callers must refuse an empty block themselves.
  int64_t cx = std::min<int64_t>((int64_t)w1 - at1.x, (int64_t)w2 - at2.x);
  int64_t cy = std::min<int64_t>((int64_t)h1 - at1.y, (int64_t)h2 - at2.y);
  if (cx < 0 || cy < 0 || cx > INT_MAX || cy > INT_MAX) return false;
  s = SIZE{(LONG)cx, (LONG)cy};
  return true;
}

bool SameShape(const stBitmap24_t& a, const stBitmap24_t& b) {
  // Strides need no comparison, because a walkable record's stride follows from its width. Only b
  // is tested for walkability, so callers test a first.
  return b.IsWalkable() && a.width == b.width && a.height == b.height;
}

}  // namespace

// ============================================================================================
// [SECTION] Life cycle
// ============================================================================================

bool stBitmap24_t::IsInvalid() const {
  // A negative height, as FlippedHeader makes, counts as invalid, so the pixel walks refuse such a
  // header. The size is only tested for its sign here; IsWalkable compares it with the rows.
  return !(width > 0 && height > 0 && size >= 0 && memory && stride == StrideFor(width));
}

bool stBitmap24_t::IsWalkable() const { return !IsInvalid() && (int64_t)size >= (int64_t)stride * height; }

bool stBitmap24_t::Allocate(int width, int height, stBitmap24_t& target) {
  // Clear drops the pointers without releasing them, so a target that owns pixels or a mask must
  // be freed before it comes here. It also means that a failed call leaves an empty record.
  target.Clear();
  if (width <= 0 || height <= 0) return false;
  int64_t stride = StrideFor(width);
  int64_t bytes = ImageBytes(stride, height);
  if (bytes < 0) return false;
  auto* block = (unsigned char*)Plat::AllocPixels((size_t)bytes, false);
  if (!block) return false;
  target.width = width;
  target.height = height;
  target.stride = (int)stride;
  target.rowPadding = (int)stride - 3 * width;
  target.size = (int)bytes;
  // Both pointers name the same block, and Free releases it through memory alone.
  target.memory = target.pixels = block;
  return true;
}

stBitmap24_t stBitmap24_t::Make(int width, int height) {
  stBitmap24_t b;
  // The result is not passed on: a failure shows as a record without memory. Copying the record
  // copies pointers, so the receiver has to call Free once.
  Allocate(width, height, b);
  return b;
}

// Makes room of the same dimensions but copies neither pixels nor mask. The target is cleared, not
// freed, so it must own nothing on entry.
void stBitmap24_t::CreateSameSize(stBitmap24_t& target) const {
  target.Clear();
  if (width > 0 && height > 0 && memory) Allocate(width, height, target);
}

stBitmap24_t stBitmap24_t::CreateSameSizeEx() const {
  stBitmap24_t b;
  CreateSameSize(b);
  return b;
}

void stBitmap24_t::Free() {
  // The mask comes from malloc and the pixels from the platform allocator, so each goes back its
  // own way. Clear then forgets the pointers, which keeps a second Free from releasing them again.
  std::free(mask);
  Plat::FreePixels(memory);
  Clear();
}

void stBitmap24_t::AddMask() {
  // An existing mask keeps its bytes. A new one is not filled, and its size comes from width and
  // height, so these must be set first. Failure is silent, which is why callers look at mask again
  // before writing to it.
  if (mask) return;
  size_t n = MaskBytes(width, height);
  if (n) mask = (unsigned char*)std::malloc(n);
}

void stBitmap24_t::FreeMask() {
  std::free(mask);
  mask = nullptr;
}

stBitmap24_t stBitmap24_t::FlippedHeader() const {
  // The copy shares this bitmap's pixels and mask, so it must not be freed as well, and it is of
  // no use once this bitmap frees or replaces them.
  stBitmap24_t b = *this;
  b.height = -height;
  return b;
}

// ============================================================================================
// [SECTION] Fills and flips
// ============================================================================================

bool stBitmap24_t::Fill(const RgbColor& color) {
  if (!IsWalkable()) return false;
  for (int y = 0; y < height; y++) {
    // Each row starts from its own stride offset, so the padding at the row ends is skipped and
    // keeps its bytes. Pixels lie blue, green, red.
    unsigned char* p = memory + (size_t)y * stride;
    for (int x = 0; x < width; x++, p += 3) {
      p[0] = (unsigned char)color.blue;
      p[1] = (unsigned char)color.green;
      p[2] = (unsigned char)color.red;
    }
  }
  return true;
}

bool stBitmap24_t::FillRect(COLORREF color, POINT at, SIZE s) {
  // A 0x0 size stands for the whole bitmap, so it only fits with at = (0, 0); any other start
  // makes BlockFits refuse it. One zero side alone is refused.
  if (s.cx == 0 && s.cy == 0) {
    if (width == 0) return false;
    s = SIZE{width, height};
  } else if (s.cx <= 0 || s.cy <= 0) {
    return false;
  }
  if (at.x < 0 || at.y < 0 || !BlockFits(at, s, width, height) || !IsWalkable()) return false;
  for (int y = 0; y < s.cy; y++) {
    // Rows count in memory order: at.y = 0 is the first stored row, which is the bottom line of a
    // bottom-up image.
    unsigned char* p = memory + (size_t)(at.y + y) * stride + (size_t)at.x * 3;
    for (int x = 0; x < s.cx; x++, p += 3) {
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
  return true;
}

bool stBitmap24_t::FlipVertical() {
  // The new pixel block is had before the old one is released, so a failed allocation leaves the
  // bitmap as it was. Success replaces the block, and headers copied earlier then point at freed
  // pixels.
  if (!IsWalkable()) return false;
  auto* flipped = (unsigned char*)Plat::AllocPixels((size_t)size, false);
  if (!flipped) return false;
  unsigned char* flippedMask = nullptr;
  size_t maskBytes = MaskBytes(width, height);
  if (mask && maskBytes) flippedMask = (unsigned char*)std::malloc(maskBytes);
  for (int y = 0; y < height; y++) {
    // Row 0 goes to row height - 1 and so on. Pixel rows are stride bytes apart, while mask rows
    // are packed at width bytes without padding.
    std::memcpy(flipped + (size_t)(height - 1 - y) * stride, memory + (size_t)y * stride, stride);
    if (flippedMask) {
      std::memcpy(flippedMask + (size_t)(height - 1 - y) * width, mask + (size_t)y * width, width);
    }
  }
  // A mask whose copy could not be had is dropped rather than left upside down.
  std::free(mask);
  Plat::FreePixels(memory);
  mask = flippedMask;
  memory = pixels = flipped;
  return true;
}

// ============================================================================================
// [SECTION] Copies
// ============================================================================================

bool stBitmap24_t::CopyTo(stBitmap24_t& target) const {
  if (!IsWalkable()) return false;
  // A target of the same shape with enough room keeps its block; any other is freed, mask
  // included, and allocated afresh.
  if (!target.memory || target.width != width || target.height != height || target.size < size ||
      !target.IsWalkable()) {
    target.Free();
    if (!Allocate(width, height, target)) return false;
  }
  // The target's mask follows the source's: added when there is one, dropped when there is none,
  // so no old mask is left over new pixels. If the mask cannot be allocated, the pixels are still
  // copied and the result is true.
  if (mask) {
    target.AddMask();
  } else {
    target.FreeMask();
  }
  std::memcpy(target.memory, memory, (size_t)size);
  if (mask && target.mask) std::memcpy(target.mask, mask, (size_t)width * height);
  return true;
}

bool stBitmap24_t::CloneTo(stBitmap24_t& target) const {
  if (!IsWalkable()) return false;
  if (!target.memory || target.width != width || target.height != height || target.size < size) {
    target.Free();
    // Should this fail, the target has no memory and CopyRegionTo below falls through to CopyTo,
    // which tries the allocation once more.
    CreateSameSize(target);
  }
  // The 0x0 size asks for the largest block, which is the whole bitmap here. Unlike CopyTo, this
  // route leaves a reused target's mask in place when the source has none.
  return CopyRegionTo(target, POINT{0, 0}, POINT{0, 0}, SIZE{0, 0});
}

bool stBitmap24_t::CopyRegionTo(stBitmap24_t& target, POINT sourceAt, POINT targetAt, SIZE s) const {
  // A 0x0 size is replaced by the largest block that both points allow. A size with one zero side
  // goes on unchanged, and CopyRectTo refuses it.
  if (s.cx == 0 && s.cy == 0 &&
      !LargestBlock(width, height, sourceAt, target.width, target.height, targetAt, s)) {
    return false;
  }
  if (target.memory && (target.width != width || target.height != height)) {
    return CopyRectTo(sourceAt, target, targetAt, s);
  }
  // A target without memory becomes a full copy, whatever points and size were asked for.
  if (!target.memory && memory) return CopyTo(target);
  // Same width and height: the whole bitmap is copied.
  if (!IsWalkable() || !target.IsWalkable() || target.size < size) return false;
  if (mask) target.AddMask();
  std::memcpy(target.memory, memory, (size_t)size);
  if (mask && target.mask) std::memcpy(target.mask, mask, (size_t)width * height);
  return true;
}

bool stBitmap24_t::CopyFrom(const stBitmap24_t& source, POINT targetAt, POINT sourceAt, SIZE s) {
  if (s.cx == 0 && s.cy == 0 &&
      !LargestBlock(width, height, targetAt, source.width, source.height, sourceAt, s)) {
    return false;
  }
  if (!source.IsWalkable()) return false;
  // An empty bitmap takes the source's shape and then all of its pixels. The mask is freed first
  // because Allocate would only forget its pointer. If Allocate fails, the shapes differ and
  // CopyRectTo refuses the unwalkable target.
  if (!memory) {
    FreeMask();
    Allocate(source.width, source.height, *this);
    s = SIZE{source.width, source.height};
  }
  // This test follows the allocation because a 0x0 request on an empty bitmap yields an empty
  // block until s is set to the source's size above.
  if (s.cx == 0 || s.cy == 0) return false;
  if (width != source.width || height != source.height) {
    return source.CopyRectTo(sourceAt, *this, targetAt, s);
  }
  // The copy below takes source.size bytes, so equal width and height are not enough: the block
  // here must be at least as large.
  if (!IsWalkable() || size < source.size) return false;
  // A target mask stays in place when the source has none.
  if (source.mask) AddMask();
  std::memcpy(memory, source.memory, (size_t)source.size);
  if (source.mask && mask) std::memcpy(mask, source.mask, (size_t)width * height);
  return true;
}

bool stBitmap24_t::CopyRectTo(POINT sourceAt, stBitmap24_t& target, POINT targetAt, SIZE s) const {
  // Nothing is clipped: a block that overhangs either bitmap is refused whole. Inside rules out
  // negative starts and BlockFits the far edges, so the offsets below stay within both blocks.
  if (!IsWalkable() || !target.IsWalkable() || s.cx <= 0 || s.cy <= 0) return false;
  if (!Inside(sourceAt, width, height) || !Inside(targetAt, target.width, target.height)) return false;
  if (!BlockFits(sourceAt, s, width, height) || !BlockFits(targetAt, s, target.width, target.height)) {
    return false;
  }
  // memmove: a bitmap may copy a block within itself.
  for (int y = 0; y < s.cy; y++) {
    std::memmove(target.memory + (size_t)(targetAt.y + y) * target.stride + (size_t)targetAt.x * 3,
                 memory + (size_t)(sourceAt.y + y) * stride + (size_t)sourceAt.x * 3, (size_t)s.cx * 3);
  }
  if (mask) {
    target.AddMask();
    // The pixels are already in place, so a mask that could not be had does not count as a
    // failure.
    if (!target.mask) return true;
    for (int y = 0; y < s.cy; y++) {
      std::memmove(target.mask + (size_t)(targetAt.y + y) * target.width + targetAt.x,
                   mask + (size_t)(sourceAt.y + y) * width + sourceAt.x, (size_t)s.cx);
    }
  }
  return true;
}

// ============================================================================================
// [SECTION] Blends
// ============================================================================================

bool stBitmap24_t::BlendColor(stBitmap24_t& result, const stBitmap24_t& weights,
                              const RgbColor& color) const {
  // The result must already have this shape; it is not allocated here.
  if (!IsWalkable() || !SameShape(*this, result) || !SameShape(*this, weights)) return false;
  // Colours are not range-checked, so their products are taken in 64 bits.
  const int64_t k[3] = {color.blue, color.green, color.red};
  for (int y = 0; y < height; y++) {
    size_t row = (size_t)y * stride;
    for (size_t p = row; p < row + (size_t)width * 3; p += 3) {
      // The blue byte of the weights serves all three channels: 0 keeps this bitmap and 255 gives
      // the colour. A pixel byte of 100, a colour of 200 and a weight of 51 give (100 * 204 + 200
      // * 51) / 255 = 120. The weight is read before the pixel is written, so result may be the
      // weights record itself.
      int64_t m = weights.memory[p];
      for (int c = 0; c < 3; c++) {
        result.memory[p + c] = (unsigned char)((memory[p + c] * (255 - m) + k[c] * m) / 255);
      }
    }
  }
  return true;
}

bool stBitmap24_t::BlendColorAt(const RgbColor& color, const stBitmap24_t& weights, POINT at) {
  POINT targetAt{at.x, (LONG)((int64_t)height - at.y - weights.height - 1)};
  return BlendColorRect(color, weights, POINT{0, 0}, *this, targetAt, SIZE{weights.width, weights.height});
}

bool stBitmap24_t::BlendColorBlock(const RgbColor& color, const stBitmap24_t& weights, POINT at) {
  // Here at.y is a memory row and is passed on as it is, whereas BlendColorAt counts from the
  // other end of the rows.
  return BlendColorRect(color, weights, POINT{0, 0}, *this, at, SIZE{weights.width, weights.height});
}

bool stBitmap24_t::BlendColorRect(const RgbColor& color, const stBitmap24_t& weights, POINT weightsAt,
                                  stBitmap24_t& target, POINT targetAt, SIZE s) {
  // This bitmap's own pixels play no part: only weights and target are used, and the two callers
  // above pass themselves as target. A block that does not fit in full is refused before anything
  // is written.
  if (!weights.IsWalkable() || !target.IsWalkable() || s.cx <= 0 || s.cy <= 0) return false;
  if (!Inside(weightsAt, weights.width, weights.height) || !Inside(targetAt, target.width, target.height)) {
    return false;
  }
  if (!BlockFits(weightsAt, s, weights.width, weights.height) ||
      !BlockFits(targetAt, s, target.width, target.height)) {
    return false;
  }
  const int k[3] = {color.blue, color.green, color.red};
  for (int y = 0; y < s.cy; y++) {
    const unsigned char* w =
        weights.memory + (size_t)(weightsAt.y + y) * weights.stride + (size_t)weightsAt.x * 3;
    unsigned char* t = target.memory + (size_t)(targetAt.y + y) * target.stride + (size_t)targetAt.x * 3;
    for (int x = 0; x < s.cx; x++, w += 3, t += 3) {
      // The weight becomes a share from 0 to 1: a byte of 0 leaves the target pixel and 255
      // replaces it with the colour.
      double f = w[0] / 255.0;
      for (int c = 0; c < 3; c++) t[c] = (unsigned char)TruncateToInt(t[c] * (1 - f) + f * k[c]);
    }
  }
  return true;
}

bool stBitmap24_t::Blend(const stBitmap24_t& other, stBitmap24_t& result, const stBitmap24_t& weights) const {
  if (!IsWalkable() || !SameShape(*this, other) || !SameShape(*this, result) || !SameShape(*this, weights)) {
    return false;
  }
  for (int y = 0; y < height; y++) {
    size_t row = (size_t)y * stride;
    for (size_t p = row; p < row + (size_t)width * 3; p += 3) {
      // A high weight favours this bitmap, the reverse of BlendColor: 255 keeps it and 0 gives the
      // other. With 200 here, 100 in the other and a weight of 51 the result is (200 * 51 + 100 *
      // 204) / 255 = 120.
      int m = weights.memory[p];
      for (size_t c = p; c < p + 3; c++) {
        result.memory[c] = (unsigned char)((memory[c] * m + other.memory[c] * (255 - m)) / 255);
      }
    }
  }
  return true;
}

bool stBitmap24_t::MaskBlend(const stBitmap24_t& first, const stBitmap24_t& second,
                             stBitmap24_t& result) const {
  // This bitmap supplies the weights, not the picture: where its blue byte is 255 the first image
  // shows, where it is 0 the second.
  return first.Blend(second, result, *this);
}

bool stBitmap24_t::BlendWithMask(const stBitmap24_t& other, stBitmap24_t& result) const {
  // Without an 8-bit mask this bitmap's own blue bytes weigh it against the other.
  if (!mask) return Blend(other, result, *this);
  if (!IsWalkable()) return false;
  // Only the path with a mask allocates an empty result; the path through Blend above needs one
  // that already has the right shape. A failed allocation is caught by SameShape below.
  if (result.IsEmpty()) {
    CreateSameSize(result);
  } else if (result.width != width || result.height != height) {
    return false;
  }
  if (!SameShape(*this, result)) return false;
  // With nothing to blend against, the result still receives a copy of this bitmap, so false does
  // not mean that it was left untouched.
  if (!other.memory) {
    CopyTo(result);
    return false;
  }
  return BlendMask24(other, result, *this);
}

bool stBitmap24_t::BlendMask24(const stBitmap24_t& other, stBitmap24_t& result,
                               const stBitmap24_t& maskRecord) const {
  if (!IsWalkable() || !SameShape(*this, other) || !SameShape(*this, result)) return false;
  // Only the mask and dimensions of maskRecord matter here; its pixels are not read. The
  // dimensions must match because the mask is indexed with this bitmap's width.
  if (!maskRecord.mask || maskRecord.width != width || maskRecord.height != height) return false;
  for (int y = 0; y < height; y++) {
    size_t row = (size_t)y * stride;
    // Mask rows are packed: at a width of 5, row 2 starts at byte 10, whatever the pixel stride
    // is.
    const unsigned char* m = maskRecord.mask + (size_t)y * width;
    for (int x = 0; x < width; x++) {
      size_t p = row + (size_t)x * 3;
      for (size_t c = p; c < p + 3; c++) {
        result.memory[c] = (unsigned char)((memory[c] * m[x] + other.memory[c] * (255 - m[x])) / 255);
      }
    }
  }
  return true;
}

// ============================================================================================
// [SECTION] 32-bit records
// ============================================================================================

void UnpackRow32(const unsigned char* in, int width, bool redFirst, unsigned char* row,
                 unsigned char* maskRow) {
  // Blue and red sit at offsets 0 and 2 in one order or the other, so one follows from the other:
  // redFirst gives blue 2 and red 0. Green is at 1 in both, and the output is blue, green, red in
  // either case.
  int blue = redFirst ? 2 : 0, red = 2 - blue;
  for (int x = 0; x < width; x++, in += 4, row += 3) {
    row[0] = in[blue];
    row[1] = in[1];
    row[2] = in[red];
    // The fourth byte becomes the pixel's mask value; a null maskRow drops it.
    if (maskRow) maskRow[x] = in[3];
  }
}

bool stBitmap32_t::Allocate(int width, int height, stBitmap32_t& target) {
  // The old fields are overwritten without releasing their block, so a target that owns one must
  // be freed first.
  target = stBitmap32_t{};
  if (width <= 0 || height <= 0) return false;
  int64_t bytes = ImageBytes((int64_t)width * 4, height);
  if (bytes < 0) return false;
  // aligned_alloc wants a whole number of alignment units.
  auto* block = (unsigned char*)std::aligned_alloc(128, ((size_t)bytes + 127) & ~(size_t)127);
  if (!block) return false;
  target.width = width;
  target.height = height;
  target.stride = width * 4;
  // This is the pixel bytes, not the rounded block: a 10 by 10 image records 400 while 512 bytes
  // were allocated.
  target.size = (int)bytes;
  target.memory = target.pixels = block;
  return true;
}

void stBitmap32_t::Free() {
  // Memory from aligned_alloc goes back through std::free, not through the platform call that the
  // 24-bit records use.
  std::free(memory);
  *this = stBitmap32_t{};
}

bool stBitmap32_t::ToBitmap24(stBitmap24_t& target) const {
  if (!memory || width <= 0 || height <= 0) return false;
  if (!(target.memory && target.width == width && target.height == height &&
        target.size >= ImageBytes((int64_t)width * 4, height) && target.IsWalkable())) {
    target.Free();
    if (!stBitmap24_t::Allocate(width, height, target)) return false;
  }
  for (int y = 0; y < height; y++) {
    unsigned char* row = target.memory + (size_t)y * target.stride;
    // Source rows are packed at four bytes a pixel and read as blue first. Row order is kept, and
    // the fourth byte is dropped because no mask row is passed.
    UnpackRow32(memory + (size_t)y * width * 4, width, false, row, nullptr);
  }
  return true;
}

// ============================================================================================
// [SECTION] CBitmap
// ============================================================================================

CBitmap& CBitmap::operator=(CBitmap&& other) noexcept {
  // Without this test a self-assignment would free the very pixels it is about to take over.
  if (this != &other) {
    Free();
    static_cast<stBitmap24_t&>(*this) = other;
    tag = other.tag;
    // The assignment above copied only pointers. Clearing the source leaves this object as the
    // block's single owner, so it is not released twice.
    other.Clear();
  }
  return *this;
}

bool CBitmap::SetSize(int w, int h) {
  // A bitmap that already has the size keeps its pixels and mask; any other size discards both.
  if (!IsInvalid() && width == w && height == h) return true;
  // A record that has memory but an inconsistent shape, such as a negative height, is refused and
  // left alone rather than freed.
  if (memory && IsInvalid()) return false;
  Free();
  if (w > 0 && h > 0) Allocate(w, h, *this);
  // A zero or negative side therefore empties the bitmap and answers false.
  return memory && !IsInvalid();
}

BITMAPINFOHEADER& InitBitmapInfo24(BITMAPINFOHEADER& header, int width, int height) {
  header = BITMAPINFOHEADER{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  // The sign is kept, since a negative height marks a top-down image in a Windows header. The byte
  // count below uses the absolute value, widened before it is negated so that INT_MIN does not
  // overflow.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Sizes from outside are computed wide; a header for an image no bitmap could hold says 0.
  int64_t bytes = ImageBytes(stBitmap24_t::StrideFor(width), height < 0 ? -(int64_t)height : height);
  header.biSizeImage = bytes > 0 ? (DWORD)bytes : 0;
  return header;
}

}  // namespace Quor
