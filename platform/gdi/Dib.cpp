// Bitmaps: DIB sections, compatible and monochrome bitmaps, and GetDIBits.
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/PixelMemory.h"

using namespace Gdi;

namespace {

// A 32-bit header with masks is accepted when the masks are the plain BGRX ones.
bool PlainMasks(const BITMAPINFO* info) {
  const auto* masks =
      reinterpret_cast<const DWORD*>(reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize);
  return masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
}

HBITMAP AddBitmap(std::shared_ptr<CBitmapObj> bitmap) { return (HBITMAP)AddObject(std::move(bitmap)); }

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  StartGdi();
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || (h.biBitCount != 24 && h.biBitCount != 32))
    return nullptr;
  if (h.biCompression != BI_RGB &&
      !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32 && PlainMasks(info)))
    return nullptr;
  if (h.biHeight == INT32_MIN) return nullptr;
  auto bitmap = std::make_shared<CBitmapObj>();
  if (!bitmap->Allocate(h.biWidth, std::abs(h.biHeight), h.biBitCount, h.biHeight > 0)) return nullptr;
  bitmap->isDib = true;
  bitmap->dibHeader = h;
  bitmap->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  bitmap->dibHeader.biCompression = BI_RGB;
  bitmap->dibHeader.biSizeImage = (DWORD)bitmap->bytes;
  if (bits) *bits = bitmap->memory;
  return AddBitmap(bitmap);
}

namespace Gdi {

void LockedReach(CBitmapObj& bitmap, int right, int bottom) {
  if (!bitmap.narrow) return;
  CDc* dc = bitmap.selectedIn.load();
  if (!dc) return bitmap.Reach(right, bottom);
  std::lock_guard<std::mutex> hold(dc->lock);
  bitmap.Reach(right, bottom);
}

}  // namespace Gdi

const stDibColumns_t* DibKeepColumns(HBITMAP bitmap, int columns, int rows) {
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !b->isDib || b->narrow || b->surface.bpp != 32 || b->surface.pitch <= 0) return nullptr;
  CDc* dc = b->selectedIn.load();
  std::unique_lock<std::mutex> hold;
  if (dc) hold = std::unique_lock<std::mutex>(dc->lock);
  const int width = b->surface.width, height = b->surface.height;
  columns = std::clamp(columns, 1, width);
  rows = std::clamp(rows, 1, height);
  auto narrow = std::make_unique<CBitmapObj::stNarrow_t>();
  narrow->width = width;
  narrow->height = height;
  narrow->beyond.assign((size_t)height, 0);
  // Every pixel is black: the packed rows need no moving.
  b->surface.width = columns;
  b->surface.height = rows;
  b->surface.pitch = (ptrdiff_t)columns * 4;
  narrow->layout.columns.store(columns);
  narrow->layout.rows.store(rows);
  narrow->layout.stride.store(columns * 4);
  b->narrow = std::move(narrow);
  return &b->narrow->layout;
}

bool DibReachColumns(HBITMAP bitmap, int right, int bottom) {
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !b->isDib) return false;
  LockedReach(*b, right, bottom);
  return true;
}

namespace {

// A section put away for a while keeps no marks: the first copy after it takes the whole anyway.
bool PackAndForget(const std::shared_ptr<CBitmapObj>& b) {
  if (!b->Pack(b)) return false;
  if (b->changes) b->changes->Forget();
  return true;
}

}  // namespace

bool DibPackPixels(HBITMAP bitmap) {
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !b->isDib || !b->narrow) return false;
  CDc* dc = b->selectedIn.load();
  if (!dc) return PackAndForget(b);
  std::lock_guard<std::mutex> hold(dc->lock);
  return PackAndForget(b);
}

const stDibColumns_t* DibPackWhole(HBITMAP bitmap, void** bits) {
  if (bits) *bits = nullptr;
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !b->isDib || b->surface.bpp != 32 || b->surface.pitch <= 0) return nullptr;
  CDc* dc = b->selectedIn.load();
  std::unique_lock<std::mutex> hold;
  if (dc) hold = std::unique_lock<std::mutex>(dc->lock);
  if (!b->narrow) {
    // Laid out whole: a layout of the whole size, which the packing needs (it reads 0 columns and
    // rows while packed, so that a writer straight into the memory asks for it again).
    auto narrow = std::make_unique<CBitmapObj::stNarrow_t>();
    narrow->width = b->surface.width;
    narrow->height = b->surface.height;
    narrow->layout.columns.store(b->surface.width);
    narrow->layout.rows.store(b->surface.height);
    narrow->layout.stride.store((int)b->surface.pitch);
    void* pages = b->bytes < ((size_t)1 << 20) ? Plat::AllocPagePixels(b->bytes) : nullptr;
    if (pages) {
      // A heap block keeps its memory: the pixels move to pages of their own, which can go back.
      std::memcpy(pages, b->memory, b->bytes);
      Plat::FreePixels(b->memory);
      b->memory = static_cast<uint8_t*>(pages);
      b->surface.top = b->memory;
    }
    b->narrow = std::move(narrow);
  }
  PackAndForget(b);
  if (bits) *bits = b->memory;
  return &b->narrow->layout;
}

bool DibDropPixels(HBITMAP bitmap) {
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !b->isDib || b->narrow || b->selectedIn.load()) return false;
  if (!Plat::DropPixels(b->memory, b->bytes)) return false;
  if (b->changes) b->changes->NoteAll();
  return true;
}

// [SECTION] Changes since the last copy

CDibChanges::CDibChanges(int width, int height)
    : width_(width),
      height_(height),
      tileRows_((height + kTileHeight - 1) / kTileHeight),
      wordsPerRow_(((width + kTileWidth - 1) / kTileWidth + 63) / 64) {}

void CDibChanges::SetFullAt() {
  const RECT& a = step_.area;
  uint64_t tiles = 0;
  if (a.right > a.left && a.bottom > a.top)
    tiles = (uint64_t)((a.right - 1) / kTileWidth - a.left / kTileWidth + 1) *
            (uint64_t)((a.bottom - 1) / kTileHeight - a.top / kTileHeight + 1);
  fullAt_.store(tiles - tiles / 4, std::memory_order_relaxed);
}

void CDibChanges::MarkRow(int row, int c0, int c1) {
  std::atomic<uint64_t>* words = live_.load(std::memory_order_relaxed) + (size_t)row * (size_t)wordsPerRow_;
  for (int w = c0 / 64, w1 = c1 / 64; w <= w1; w++) {
    const int from = w == c0 / 64 ? c0 % 64 : 0, to = w == w1 ? c1 % 64 : 63;
    const uint64_t mask = (~uint64_t{0} >> (63 - to)) & (~uint64_t{0} << from);
    // A mark already there stays until a copy takes it, and copies are kept apart from writers
    // by their locks: only a mark missing needs the locked write.
    if ((words[w].load(std::memory_order_relaxed) & mask) == mask) continue;
    const uint64_t added = mask & ~words[w].fetch_or(mask);
    const uint64_t now =
        marked_.fetch_add((uint64_t)__builtin_popcountll(added)) + __builtin_popcountll(added);
    const uint64_t fullAt = fullAt_.load(std::memory_order_relaxed);
    if (fullAt && now >= fullAt && !full_.exchange(true)) NoteAll();
  }
}

void CDibChanges::Note(const RECT& area) {
  // No copy yet, or most of the section changed: the next copy takes the whole.
  if (!live_.load() || full_.load(std::memory_order_relaxed)) return;
  const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, width_), bottom = std::min<int>(area.bottom, height_);
  if (left >= right || top >= bottom) return;
  const int c0 = left / kTileWidth, c1 = (right - 1) / kTileWidth;  // tile columns, both included
  for (int row = top / kTileHeight, last = (bottom - 1) / kTileHeight; row <= last; row++)
    MarkRow(row, c0, c1);
}

void CDibChanges::NoteLine(POINT a, POINT b, const RECT& box) {
  if (!live_.load() || full_.load(std::memory_order_relaxed)) return;
  const int left = std::max<int>(box.left, 0), top = std::max<int>(box.top, 0);
  const int right = std::min<int>(box.right, width_), bottom = std::min<int>(box.bottom, height_);
  if (left >= right || top >= bottom) return;
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  if (dx == 0 || dy == 0 || right - left <= kTileWidth) {
    Note(RECT{left, top, right, bottom});
    return;
  }
  // The ideal line's x at row y is a.x + (y - a.y) * slope; a lit pixel of rows y0..y1 lies
  // within half a pixel of the ideal line between rows y0 - 0.5 and y1 + 0.5.
  const double slope = (double)dx / (double)dy;
  for (int row = top / kTileHeight, last = (bottom - 1) / kTileHeight; row <= last; row++) {
    const int y0 = std::max(top, row * kTileHeight), y1 = std::min(bottom, (row + 1) * kTileHeight) - 1;
    const double xa = (double)a.x + ((double)y0 - 0.5 - (double)a.y) * slope;
    const double xb = (double)a.x + ((double)y1 + 0.5 - (double)a.y) * slope;
    const double lo = std::floor(std::min(xa, xb)) - 1, hi = std::ceil(std::max(xa, xb)) + 1;
    const int x0 = lo <= left ? left : (int)lo;
    const int x1 = hi >= right - 1 ? right - 1 : (int)hi;  // included
    if (x0 > x1) continue;
    MarkRow(row, x0 / kTileWidth, x1 / kTileWidth);
  }
}

CDibChanges::stCover_t CDibChanges::Cover(const RECT& area) const {
  stCover_t cover;
  const std::atomic<uint64_t>* marks = live_.load();
  const int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, height_);
  if (!marks || top >= bottom) return cover;
  for (int row = top / kTileHeight, last = (bottom - 1) / kTileHeight; row <= last; row++) {
    const std::atomic<uint64_t>* words = marks + (size_t)row * (size_t)wordsPerRow_;
    uint64_t carry = 0;  // the last bit of the word before: a run going on into this word
    for (int w = 0; w < wordsPerRow_; w++) {
      const uint64_t bits = words[w].load(std::memory_order_relaxed);
      cover.tiles += (uint64_t)__builtin_popcountll(bits);
      cover.runs += (uint64_t)__builtin_popcountll(bits & ~((bits << 1) | carry));
      carry = bits >> 63;
    }
  }
  return cover;
}

bool CDibChanges::InStep(const stStep_t& now) const {
  return stepEpoch_ == epoch_.load() && step_.surface == now.surface && step_.generation == now.generation &&
         step_.takes == now.takes && step_.area.left == now.area.left && step_.area.top == now.area.top &&
         step_.area.right == now.area.right && step_.area.bottom == now.area.bottom;
}

void CDibChanges::Forget() {
  epoch_.fetch_add(1);
  live_.store(nullptr);
  marks_.reset();
  marked_.store(0);
  full_.store(false);
}

uint64_t CDibChanges::BeginWhole() {
  const uint64_t begun = epoch_.load();
  std::atomic<uint64_t>* marks = live_.load();
  const size_t words = (size_t)tileRows_ * (size_t)wordsPerRow_;
  if (!marks) {
    marks_ = std::make_unique<std::atomic<uint64_t>[]>(words);
    for (size_t i = 0; i < words; i++) marks_[i].store(0, std::memory_order_relaxed);
    live_.store(marks_.get());
  } else {
    for (size_t i = 0; i < words; i++)
      if (marks[i].load(std::memory_order_relaxed)) marks[i].store(0);
  }
  marked_.store(0);
  full_.store(false);
  return begun;
}

void CDibChanges::Synced(uint64_t begun, const stStep_t& after) {
  step_ = after;
  stepEpoch_ = begun;
  SetFullAt();
}

CDibChanges* DibTrackChanges(HBITMAP section) {
  auto b = Find<CBitmapObj>(section);
  if (!b || !b->isDib || b->surface.bpp != 32) return nullptr;
  CDc* dc = b->selectedIn.load();
  std::unique_lock<std::mutex> hold;
  if (dc) hold = std::unique_lock<std::mutex>(dc->lock);
  if (!b->changes) b->changes = std::make_unique<CDibChanges>(b->Width(), b->Height());
  return b->changes.get();
}

void DibNoteChanged(CDibChanges* changes, const RECT& area) {
  if (changes) changes->Note(area);
}

void DibNoteLine(CDibChanges* changes, POINT a, POINT b, const RECT& box) {
  if (changes) changes->NoteLine(a, b, box);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  StartGdi();
  auto bitmap = std::make_shared<CBitmapObj>();
  if (!bitmap->Allocate(width, height, 32, false)) return nullptr;
  return AddBitmap(bitmap);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  StartGdi();
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
  auto bitmap = std::make_shared<CBitmapObj>();
  if (!bitmap->Allocate(width, height, (int)bitsPerPixel, false)) return nullptr;
  if (bits) {
    // The caller's rows are padded to 16 bits.
    const size_t from = (((size_t)width * bitsPerPixel + 15) / 16) * 2;
    const size_t to = (size_t)bitmap->surface.pitch;
    for (int y = 0; y < height; y++)
      std::memcpy(bitmap->surface.Row(y), static_cast<const uint8_t*>(bits) + from * (size_t)y,
                  std::min(from, to));
  }
  return AddBitmap(bitmap);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto b = Find<CBitmapObj>(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // Scan lines are whole rows: a section laid out narrower is laid out whole first.
  if (b->narrow && bits) LockedReach(*b, INT32_MAX, INT32_MAX);
  const stSurface_t& src = b->surface;
  if (!bits) {
    h.biWidth = b->Width();
    h.biHeight = b->Height();
    h.biPlanes = 1;
    if (h.biBitCount == 0) h.biBitCount = (WORD)(src.bpp == 1 ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(DibStride(b->Width(), h.biBitCount) * (size_t)b->Height());
    return b->Height();
  }
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0)
    return 0;
  // Scan lines count from the bottom row of a bottom-up DIB and from the top row of a top-down one.
  const bool bottomUp = h.biHeight > 0;
  if (start >= (UINT)src.height) return 0;
  const int count = (int)std::min<UINT>(lines, (UINT)src.height - start);
  stSurface_t dest;
  dest.width = h.biWidth;
  dest.height = count;
  dest.bpp = h.biBitCount;
  dest.pitch = (ptrdiff_t)DibStride(h.biWidth, h.biBitCount);
  dest.top = static_cast<uint8_t*>(bits);
  const int width = std::min(src.width, (int)h.biWidth);
  std::vector<uint32_t> row((size_t)width);
  for (int i = 0; i < count; i++) {
    const int scan = (int)start + i;
    const int y = bottomUp ? src.height - 1 - scan : scan;
    ReadRow(src, y, 0, width, row.data());
    WriteRow(dest, i, 0, width, row.data());
  }
  return count;
}
