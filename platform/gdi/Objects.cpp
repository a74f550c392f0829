// The handle table, stock objects, the calls shared by every GDI object, and the DC locks.
// Sections: Handle table, Stock objects, Object records, Entry points
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/gdi/FontInternal.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Region.h"
#include "platform/kernel/PixelMemory.h"

namespace Gdi {

// [SECTION] Handle table

HGDIOBJ AddObject(std::shared_ptr<CObject> object) {
  if (!object) return nullptr;
  CObject* o = object.get();
  o->handle = reinterpret_cast<HGDIOBJ>(Plat::AddHandle(std::move(object)));
  return o->handle;
}

std::shared_ptr<CObject> FindObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  return Plat::FindHandleOf<CObject>(reinterpret_cast<uintptr_t>(handle), Plat::eObjectKind::Drawing);
}

std::shared_ptr<CObject> RemoveObject(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (object) {
    object->removed.store(true, std::memory_order_release);
    Plat::RemoveHandle(reinterpret_cast<uintptr_t>(handle));
  }
  return object;
}

// [SECTION] Stock objects

namespace {

constexpr int kStockCount = DC_PEN + 1;
constexpr int kSysColorCount = COLOR_MENUBAR + 1;

struct stStock_t {
  std::shared_ptr<CObject> objects[kStockCount];
  std::shared_ptr<CBrushObj> sysBrushes[kSysColorCount];
  std::shared_ptr<CBitmapObj> defaultBitmap;  // the 1x1 monochrome bitmap of a new memory DC
};

// Never destroyed: the GUI thread may still select stock objects while the process runs its exit
// handlers.
stStock_t& Stock() {
  static stStock_t& stock = *new stStock_t;
  return stock;
}

template <class T>
std::shared_ptr<T> AddStock(std::shared_ptr<T> object) {
  if (!object) return nullptr;
  object->stock = true;
  AddObject(object);
  return object;
}

std::shared_ptr<CBrushObj> MakeBrush(UINT style, COLORREF color) {
  auto b = std::make_shared<CBrushObj>();
  b->style = style;
  b->color = color;
  return b;
}

std::shared_ptr<CPenObj> MakePen(int style, COLORREF color) {
  auto p = std::make_shared<CPenObj>(false);
  p->style = (DWORD)style;
  p->color = color;
  return p;
}

// The stock fonts: the system font is a bold sans serif with a 16-pixel cell, the GUI font an
// 8-point sans serif, the fixed fonts a monospaced face with a 16-pixel cell.
struct stStockFont_t {
  int index;
  LONG height;
  LONG weight;
  const wchar_t* face;
};
constexpr stStockFont_t kStockFonts[] = {
    {OEM_FIXED_FONT, 16, FW_NORMAL, L"Courier New"}, {ANSI_FIXED_FONT, 16, FW_NORMAL, L"Courier New"},
    {ANSI_VAR_FONT, -11, FW_NORMAL, L"Arial"},       {SYSTEM_FONT, 16, FW_BOLD, L"Arial"},
    {DEVICE_DEFAULT_FONT, 16, FW_BOLD, L"Arial"},    {SYSTEM_FIXED_FONT, 16, FW_NORMAL, L"Courier New"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, L"Arial"},
};

void MakeStockObjects() {
  stStock_t& s = Stock();
  s.objects[WHITE_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(255, 255, 255)));
  s.objects[LTGRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(192, 192, 192)));
  s.objects[GRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(128, 128, 128)));
  s.objects[DKGRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(64, 64, 64)));
  s.objects[BLACK_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(0, 0, 0)));
  s.objects[NULL_BRUSH] = AddStock(MakeBrush(BS_NULL, 0));
  s.objects[WHITE_PEN] = AddStock(MakePen(PS_SOLID, RGB(255, 255, 255)));
  s.objects[BLACK_PEN] = AddStock(MakePen(PS_SOLID, RGB(0, 0, 0)));
  s.objects[NULL_PEN] = AddStock(MakePen(PS_NULL, 0));
  auto dcPen = MakePen(PS_SOLID, 0);
  dcPen->followsDc = true;
  s.objects[DC_PEN] = AddStock(dcPen);
  for (const auto& f : kStockFonts) {
    LOGFONTW lf{};
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    std::wcsncpy(lf.lfFaceName, f.face, LF_FACESIZE - 1);
    s.objects[f.index] = AddStock(MakeFontObj(lf));
  }
  for (int i = 0; i < kSysColorCount; i++) s.sysBrushes[i] = AddStock(MakeBrush(BS_SOLID, GetSysColor(i)));
  auto bitmap = std::make_shared<CBitmapObj>();
  bitmap->Allocate(1, 1, 1, false);
  s.defaultBitmap = AddStock(bitmap);
}

}  // namespace

void StartGdi() {
  static std::once_flag once;
  std::call_once(once, [] {
    MakeStockObjects();
    ConnectPainting();
  });
}

std::shared_ptr<CObject> StockObject(int index) {
  StartGdi();
  if (index < 0 || index >= kStockCount) return nullptr;
  return Stock().objects[index];
}

std::shared_ptr<CBrushObj> FindBrush(HBRUSH brush) {
  StartGdi();
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= (uintptr_t)kSysColorCount) return Stock().sysBrushes[value - 1];
  return Find<CBrushObj>(brush);
}

std::shared_ptr<CBitmapObj> DefaultBitmap() {
  StartGdi();
  return Stock().defaultBitmap;
}

int RegionType(const pixman_region32_t& region) {
  const int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region));
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// [SECTION] Object records

CBitmapObj::~CBitmapObj() { Plat::FreePixels(memory); }

bool CBitmapObj::Allocate(int width, int height, int bpp, bool bottomUp) {
  // Keep every size well inside what the row arithmetic and Cairo accept.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
  const size_t stride = bpp == 1 ? (((size_t)width + 15) / 16) * 2 : DibStride(width, bpp);
  const size_t total = stride * (size_t)height;
  if (total > ((size_t)1 << 31)) return false;
  memory = static_cast<uint8_t*>(Plat::AllocPixels(total, true));
  if (!memory) return false;
  bytes = total;
  surface.width = width;
  surface.height = height;
  surface.bpp = bpp;
  surface.pitch = bottomUp ? -(ptrdiff_t)stride : (ptrdiff_t)stride;
  surface.top = bottomUp ? memory + stride * (size_t)(height - 1) : memory;
  return true;
}

bool CBitmapObj::Pack(const std::shared_ptr<CBitmapObj>& self) {
  if (!narrow || narrow->isPacked.load() || narrow->packing.load() || surface.pitch <= 0) return false;
  const size_t laid = (size_t)surface.pitch * (size_t)surface.height;
  if (laid > kPackSlice && self.get() == this) {
    // Memory from the large size on is a mapping of its own, which can go back: the packing
    // thread compresses it and gives it back, while the pixels stay readable and writable through
    // Reach, which stops the packing.
    narrow->layout.rows.store(0, std::memory_order_release);
    narrow->layout.columns.store(0, std::memory_order_release);
    narrow->packing.store(true, std::memory_order_release);
    if (QueuePack(self)) return true;
    narrow->packing.store(false, std::memory_order_release);
    narrow->layout.rows.store(surface.height, std::memory_order_release);
    narrow->layout.columns.store(surface.width, std::memory_order_release);
  }
  uLongf size = compressBound((uLong)laid);
  std::vector<uint8_t> work(size);
  // The fastest level: a window's drawing is mostly runs of one colour, which any level takes to
  // a small part of its size.
  if (!Plat::DeflatePixels(work.data(), &size, memory, laid)) return false;
  std::vector<uint8_t> packed(work.data(), work.data() + size);
  std::vector<uint8_t>().swap(work);
  if (!Plat::DropPixels(memory, laid)) return false;
  std::lock_guard<std::mutex> hold(PackSliceLock());
  narrow->packed = std::move(packed);
  narrow->isPacked.store(true, std::memory_order_release);
  // A writer straight into the memory sees nothing laid out, and asks for its part (Reach).
  narrow->layout.rows.store(0, std::memory_order_release);
  narrow->layout.columns.store(0, std::memory_order_release);
  return true;
}

void CBitmapObj::Reach(int right, int bottom) {
  if (!narrow) return;
  // In that order: the packing thread marks a section packed before it lets go of packing.
  if (narrow->packing.load(std::memory_order_acquire) || narrow->isPacked.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(PackSliceLock());
    if (narrow->packing.load()) {
      // Stopped before its pixels went: they are all still here, and the packing thread, which
      // looks at the mark before each slice, leaves them alone from now on.
      narrow->packing.store(false, std::memory_order_release);
      narrow->stops++;
    } else if (narrow->isPacked.load()) {
      uLongf size = (uLongf)((size_t)surface.pitch * (size_t)surface.height);
      // The memory reads 0 after it was given back: a failure (no memory for zlib's state) leaves
      // the pixels black rather than the section unusable.
      uncompress(memory, &size, narrow->packed.data(), (uLong)narrow->packed.size());
      std::vector<uint8_t>().swap(narrow->packed);
      narrow->isPacked.store(false, std::memory_order_release);
    }
    narrow->layout.rows.store(surface.height, std::memory_order_release);
    narrow->layout.columns.store(surface.width, std::memory_order_release);
  }
  const int cols = surface.width, rows = surface.height;
  right = std::min(right, narrow->width);
  bottom = std::min(bottom, narrow->height);
  if (right <= cols && bottom <= rows) return;
  // Columns in steps of 64 and rows of 16: drawing that creeps outwards moves rows a few times only.
  const int toCols = right > cols ? std::min((right + 63) & ~63, narrow->width) : cols;
  const int toRows = bottom > rows ? std::min((bottom + 15) & ~15, narrow->height) : rows;
  const size_t oldPitch = (size_t)surface.pitch, newPitch = (size_t)toCols * 4;
  const uint32_t* beyond = narrow->beyond.data();
  // New rows are one colour. Laid-out rows only move down in memory: the last goes first, so none
  // is overwritten before it moved.
  for (int y = toRows - 1; y >= rows; y--)
    std::fill_n(reinterpret_cast<uint32_t*>(memory + (size_t)y * newPitch), toCols, beyond[y]);
  if (toCols > cols) {
    for (int y = rows - 1; y >= 0; y--) {
      uint8_t* row = memory + (size_t)y * newPitch;
      std::memmove(row, memory + (size_t)y * oldPitch, (size_t)cols * 4);
      std::fill_n(reinterpret_cast<uint32_t*>(row) + cols, toCols - cols, beyond[y]);
    }
  }
  surface.width = toCols;
  surface.height = toRows;
  surface.pitch = (ptrdiff_t)newPitch;
  narrow->layout.stride.store((int)newPitch, std::memory_order_release);
  narrow->layout.rows.store(toRows, std::memory_order_release);
  narrow->layout.columns.store(toCols, std::memory_order_release);
  if (toCols == narrow->width && toRows == narrow->height) std::vector<uint32_t>().swap(narrow->beyond);
}

CDc::~CDc() {
  CDc* self = this;
  if (state.bitmap) state.bitmap->selectedIn.compare_exchange_strong(self, nullptr);
}

bool CDc::SelectBitmap(const std::shared_ptr<CBitmapObj>& bitmap) {
  if (bitmap == state.bitmap) return true;
  CDc* none = nullptr;
  // The default bitmap is shared by every fresh memory DC.
  if (!bitmap->stock && !bitmap->selectedIn.compare_exchange_strong(none, this)) return false;
  if (state.bitmap && !state.bitmap->stock) state.bitmap->selectedIn.store(nullptr);
  state.bitmap = bitmap;
  return true;
}

CDcLock::CDcLock(HDC dc) : dc_(Find<CDc>(dc)) {
  if (dc_)
    hold_ = std::unique_lock<std::mutex>(dc_->lock);
  else
    Plat::RecordFailure(ERROR_INVALID_HANDLE);
}

CDcPairLock::CDcPairLock(HDC dest, HDC src) : dest_(Find<CDc>(dest)), srcGiven_(src != nullptr) {
  if (src) src_ = Find<CDc>(src);
  if (!dest_ || (srcGiven_ && !src_)) {
    Plat::RecordFailure(ERROR_INVALID_HANDLE);
    return;
  }
  if (!src_ || src_ == dest_) {
    first_ = std::unique_lock<std::mutex>(dest_->lock);
    return;
  }
  CDc* a = dest_.get() < src_.get() ? dest_.get() : src_.get();
  CDc* b = a == dest_.get() ? src_.get() : dest_.get();
  first_ = std::unique_lock<std::mutex>(a->lock);
  second_ = std::unique_lock<std::mutex>(b->lock);
}

}  // namespace Gdi

// [SECTION] Entry points

using namespace Gdi;

HGDIOBJ GetStockObject(int index) {
  auto object = StockObject(index);
  return object ? object->handle : nullptr;
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = FindObject(object);
  return o ? o->type : 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto o = FindObject(object);
  if (!o) return Plat::Fail(ERROR_INVALID_HANDLE, FALSE);
  // Only pens, brushes, fonts, bitmaps and regions are deleted this way; a stock object stays (a
  // quiet success).
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
    case OBJ_BRUSH:
    case OBJ_FONT:
    case OBJ_BITMAP:
    case OBJ_REGION:
      break;
    default:
      return FALSE;
  }
  if (o->stock) return TRUE;
  // The record is in hand: out of the table without a second lookup.
  o->removed.store(true, std::memory_order_release);
  Plat::RemoveHandle(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

namespace {

template <class T>
int CopyOut(const T& value, int size, LPVOID buffer) {
  if (!buffer) return (int)sizeof(T);
  if (size < (int)sizeof(T)) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return (int)sizeof(T);
}

int GetObjectCommon(HANDLE handle, int size, LPVOID buffer, bool wide) {
  auto o = FindObject(handle);
  if (!o) return Plat::Fail(ERROR_INVALID_HANDLE, 0);
  if (size < 0) return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  switch (o->type) {
    case OBJ_PEN: {
      const auto& p = static_cast<const CPenObj&>(*o);
      LOGPEN lp{(UINT)p.style, {p.width, 0}, p.color};
      return CopyOut(lp, size, buffer);
    }
    case OBJ_EXTPEN: {
      const auto& p = static_cast<const CPenObj&>(*o);
      EXTLOGPEN ep{};
      ep.elpPenStyle = p.style;
      ep.elpWidth = (DWORD)p.width;
      ep.elpBrushStyle = p.brushStyle;
      ep.elpColor = p.color;
      return CopyOut(ep, size, buffer);
    }
    case OBJ_BRUSH: {
      const auto& b = static_cast<const CBrushObj&>(*o);
      LOGBRUSH lb{b.style, b.color, 0};
      return CopyOut(lb, size, buffer);
    }
    case OBJ_FONT: {
      const auto& f = static_cast<const CFontObj&>(*o);
      if (wide) return CopyOut(f.logFont, size, buffer);
      LOGFONTA a{};
      std::memcpy(&a, &f.logFont, offsetof(LOGFONTA, lfFaceName));
      size_t n = 0;
      while (n < LF_FACESIZE && f.logFont.lfFaceName[n]) n++;
      Utf::WideToUtf8(f.logFont.lfFaceName, n, a.lfFaceName, LF_FACESIZE - 1);
      return CopyOut(a, size, buffer);
    }
    case OBJ_BITMAP: {
      auto& b = static_cast<CBitmapObj&>(*o);
      // Whoever asks may go to the memory with the stride given: a section laid out narrower is
      // laid out whole first.
      if (b.narrow) LockedReach(b, INT32_MAX, INT32_MAX);
      const stSurface_t& s = b.surface;
      BITMAP bm{
          0, s.width, s.height, (LONG)std::labs((long)s.pitch), 1, (WORD)s.bpp, b.isDib ? b.memory : nullptr};
      if (b.isDib && (!buffer || size >= (int)sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = b.dibHeader;
        return CopyOut(ds, size, buffer);
      }
      return CopyOut(bm, size, buffer);
    }
    default:
      return 0;
  }
}

}  // namespace

int GetObjectA(HANDLE object, int size, LPVOID buffer) {
  return GetObjectCommon(object, size, buffer, false);
}
int GetObjectW(HANDLE object, int size, LPVOID buffer) { return GetObjectCommon(object, size, buffer, true); }
