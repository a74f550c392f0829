// What the drawing layer's own files share: the object records behind GDI handles, the handle
// table, device-context records and their locks. Not for the toolkit: it reaches GDI through
// platform/Win32.h only.
// Invariants:
// - GDI objects live in the layer's one handle table (platform/kernel/Handle.h) as drawing
//   objects; a lookup hands out a reference, so an object deleted while a call on another thread
//   still uses it is freed only when that call ends, and a stale handle finds nothing.
// - Stock objects are made once, on first use of the layer (StartGdi), and never freed.
#pragma once

#include <pixman.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DibChanges.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Pixels.h"
#include "platform/gdi/Start.h"
#include "platform/kernel/Handle.h"

namespace Gdi {

class CObject : public Plat::CHandleObject {
 public:
  explicit CObject(DWORD objectType) : CHandleObject(Plat::eObjectKind::Drawing), type(objectType) {}
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  const DWORD type;
  HGDIOBJ handle = nullptr;
  bool stock = false;
  // Set when the handle leaves the table (the record may live on while a DC holds it): a removed
  // object's handle is stale, even where a DC still has the object selected.
  std::atomic<bool> removed{false};
};

// Puts an object in the handle table and answers its new handle.
HGDIOBJ AddObject(std::shared_ptr<CObject> object);
std::shared_ptr<CObject> FindObject(HGDIOBJ handle);
// Takes an object out of the table; the record lives on while references remain.
std::shared_ptr<CObject> RemoveObject(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> Find(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (!object || !T::Accepts(object->type)) return {};
  return std::static_pointer_cast<T>(std::move(object));
}

// StartGdi (platform/gdi/Start.h) makes the stock objects and hands the window manager its
// painting slots. Gives the window manager BeginPaint's DC, the default erase and the default control
// colours.
void ConnectPainting();
std::shared_ptr<CObject> StockObject(int index);

class CDc;

class CBitmapObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_BITMAP; }
  CBitmapObj() : CObject(OBJ_BITMAP) {}
  ~CBitmapObj() override;

  // Allocates zeroed pixels for a width x height bitmap of bpp bits, rows top first unless
  // bottomUp. False when the size is not positive or too large.
  bool Allocate(int width, int height, int bpp, bool bottomUp);

  // The size drawing and reading see: past surface's for a section laid out smaller.
  int Width() const { return narrow ? narrow->width : surface.width; }
  int Height() const { return narrow ? narrow->height : surface.height; }
  // Lays out the pixels left of right and above bottom (cut to the size) in memory: rows move to
  // the wider stride, and new columns and rows take their row's colour. The caller holds the lock
  // of the DC the bitmap is selected in, if any.
  void Reach(int right, int bottom);
  // A section laid out smaller only: keeps the laid-out pixels compressed and gives their memory
  // back to the system (see DibPackPixels); Reach unpacks them first. The caller holds the lock of
  // the DC the bitmap is selected in, if any. False, with the pixels as they were, when they are
  // packed already or their memory cannot be given back. More than a slice of pixels is packed
  // on the packing thread (StartPack), a slice at a time: the pixels stay as they are until the
  // last slice is done, and whatever reaches them before that stops the packing. self is the
  // record's own pointer, which the packing thread holds meanwhile.
  bool Pack(const std::shared_ptr<CBitmapObj>& self);
  // After a fill of whole rows from the top laid-out ones down: row y holds value past the laid-out
  // columns (and, below the laid-out rows, on every column).
  void SetBeyond(int y, uint32_t value) {
    if (narrow && y >= 0 && (size_t)y < narrow->beyond.size()) narrow->beyond[(size_t)y] = value;
  }

  stSurface_t surface;        // the laid-out part
  uint8_t* memory = nullptr;  // owned; the first byte of the first row in memory
  size_t bytes = 0;
  bool isDib = false;
  BITMAPINFOHEADER dibHeader{};
  std::atomic<CDc*> selectedIn{nullptr};

  // A section laid out smaller than its size (DibKeepColumns); null for every other bitmap.
  struct stNarrow_t {
    int width = 0, height = 0;
    // Per row, the colour of its columns past surface.width, or of the whole row below
    // surface.height; empty once all is laid out.
    std::vector<uint32_t> beyond;
    stDibColumns_t layout;
    // The laid-out pixels, compressed, while packed (the layout then reads 0 columns and rows).
    std::vector<uint8_t> packed;
    // Set by the packing thread, under the slice lock (PackSliceLock), before packing goes; read
    // without it only to know whether to take it.
    std::atomic<bool> isPacked{false};
    // On the packing thread's list or being packed there: the layout reads 0 columns and rows
    // already, and the pixels are the section's until the packing ends. Whoever clears it holds the
    // slice lock; Reach clears it to have the pixels as they are.
    std::atomic<bool> packing{false};
    // Packs stopped so far (Reach clearing packing), under the slice lock: a pack asked for again
    // after a stop is a new one, even when the packing thread is still part way through the one
    // stopped, whose slices read the pixels as they were then.
    unsigned stops = 0;
  };
  std::unique_ptr<stNarrow_t> narrow;
  // What changed since the last copy to a window (DibTrackChanges); null when nobody asked.
  std::unique_ptr<CDibChanges> changes;
};

// The lock each slice of a pack on the packing thread is done under, and under which a pack is
// stopped or undone (Reach); held only for a slice, never while waiting for another lock.
std::mutex& PackSliceLock();
// Hands a section marked packing (its layout at 0 columns and rows) to the packing thread. False
// when no thread could be started: the caller undoes the mark.
bool QueuePack(std::shared_ptr<CBitmapObj> bitmap);
// The pixels one slice of a pack reads.
constexpr size_t kPackSlice = (size_t)1 << 20;

class CPenObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_PEN || t == OBJ_EXTPEN; }
  explicit CPenObj(bool extended) : CObject(extended ? OBJ_EXTPEN : OBJ_PEN) {}

  DWORD style = PS_SOLID;  // the full style word, type, end cap and join included
  int width = 1;
  COLORREF color = 0;  // unused by the DC pen (followsDc): it draws in its DC's dcPenColor
  UINT brushStyle = BS_SOLID;
  bool followsDc = false;

  int Kind() const { return (int)(style & PS_STYLE_MASK); }
  bool Visible() const { return Kind() != PS_NULL && brushStyle != BS_NULL; }
};

class CBrushObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_BRUSH; }
  CBrushObj() : CObject(OBJ_BRUSH) {}

  UINT style = BS_SOLID;
  COLORREF color = 0;
};

// A region's rectangles. Also the shared, unchanging form of a DC's clip region.
class CRegionObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_REGION; }
  CRegionObj() : CObject(OBJ_REGION) { pixman_region32_init(&region); }
  ~CRegionObj() override { pixman_region32_fini(&region); }

  pixman_region32_t region;
};

class CFontObj;  // platform/gdi/FontInternal.h

// A DC state's font. A font held so, by a DC's current state or by a saved one, counts as
// selected: the font cache (FontCache.h) keeps all it has made for drawing with it.
class CSelectedFont {
 public:
  CSelectedFont() = default;
  CSelectedFont(std::shared_ptr<CFontObj> font) { Take(std::move(font)); }  // as the pointer it holds
  CSelectedFont(const CSelectedFont& other) { Take(other.font_); }
  CSelectedFont& operator=(const CSelectedFont& other) { return *this = other.font_; }
  // The new font is counted before the old one is let go, so that a font held by both never
  // seems unselected on the way.
  CSelectedFont& operator=(std::shared_ptr<CFontObj> font) {
    std::shared_ptr<CFontObj> old = std::move(font_);
    Take(std::move(font));
    Let(old.get());
    return *this;
  }
  ~CSelectedFont() { Let(font_.get()); }

  CFontObj* get() const { return font_.get(); }
  CFontObj* operator->() const { return font_.get(); }
  explicit operator bool() const { return font_ != nullptr; }
  const std::shared_ptr<CFontObj>& Shared() const { return font_; }

 private:
  void Take(std::shared_ptr<CFontObj> font);  // FontCache.cpp
  static void Let(CFontObj* font);
  std::shared_ptr<CFontObj> font_;
};

// The brush a handle stands for, including (HBRUSH)(COLOR_x + 1).
std::shared_ptr<CBrushObj> FindBrush(HBRUSH brush);
// The 1x1 monochrome bitmap every new memory DC starts with.
std::shared_ptr<CBitmapObj> DefaultBitmap();
// The type of a region's content: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const pixman_region32_t& region);

// Where a DC that is not a memory DC draws: a window's surface, owned by the windowing layer.
class ISurfaceSource {
 public:
  virtual ~ISurfaceSource() = default;
  // Locks the surface for drawing and describes it; false when there is none just now.
  virtual bool Acquire(stSurface_t& surface) = 0;
  // Unlocks it; `changed` is the part drawn on, in surface pixels (empty when nothing changed).
  virtual void Release(const RECT& changed) = 0;
  // Release for drawing that changed exactly the rectangles parts (changed holds them all): a
  // display that shows them one by one then sends no more than them.
  virtual void ReleaseParts(const RECT& changed, std::span<const RECT> parts) {
    (void)parts;
    Release(changed);
  }
  // The same for two sources that lock the same pixels (two DCs of one window).
  virtual const void* Identity() const = 0;
  // While acquired: the surface's generation and how many times it had been drawn on before this
  // acquisition (one that changes nothing, a read, is not counted once released), so that a copy
  // can tell whether anything else drew on it since the last copy. False for a source that keeps
  // no count.
  virtual bool Stamp(uint64_t& generation, uint64_t& takenBefore) const {
    (void)generation;
    (void)takenBefore;
    return false;
  }
};

// The part of a DC that SaveDC keeps and RestoreDC puts back.
struct stDcState_t {
  std::shared_ptr<CBitmapObj> bitmap;
  std::shared_ptr<CPenObj> pen;
  std::shared_ptr<CBrushObj> brush;
  CSelectedFont font;
  std::shared_ptr<const CRegionObj> clip;  // device coordinates; null: no clip region
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;  // what the stock DC_PEN draws with here
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = 1;  // ALTERNATE
  POINT current{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
};

// The objects and attributes of a new DC.
void InitDcState(stDcState_t& state);
// The colour the DC's selected pen draws with.
inline COLORREF PenColor(const stDcState_t& s) { return s.pen->followsDc ? s.dcPenColor : s.pen->color; }

class CDc : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_DC || t == OBJ_MEMDC; }
  explicit CDc(DWORD dcType) : CObject(dcType) {}
  ~CDc() override;

  // Offset from logical to device coordinates.
  POINT Origin() const {
    return {state.viewportOrg.x - state.windowOrg.x + base.x,
            state.viewportOrg.y - state.windowOrg.y + base.y};
  }
  // Makes a bitmap the selected one: false when another DC holds it.
  bool SelectBitmap(const std::shared_ptr<CBitmapObj>& bitmap);

  std::mutex lock;
  stDcState_t state;
  std::vector<stDcState_t> saved;
  std::shared_ptr<ISurfaceSource> source;  // window DCs
  HWND window = nullptr;
  POINT base{0, 0};  // device position of logical (0, 0) before any origin is set
};

// Reach for a caller that holds no DC lock: under the lock of the DC the bitmap is selected in,
// if any.
void LockedReach(CBitmapObj& bitmap, int right, int bottom);

// Combines a region (device coordinates; null for none) into the DC's clip region by an RGN_ mode
// and answers the type of the new clip region, or ERROR.
int CombineClip(CDc& dc, const pixman_region32_t* region, int mode);

// A DC looked up and locked for the length of one call.
class CDcLock {
 public:
  explicit CDcLock(HDC dc);
  explicit operator bool() const { return dc_ != nullptr; }
  CDc* operator->() const { return dc_.get(); }
  CDc& operator*() const { return *dc_; }

 private:
  std::shared_ptr<CDc> dc_;
  std::unique_lock<std::mutex> hold_;
};

// Two DCs locked together for a transfer, in address order so that two threads copying between
// the same pair in opposite directions cannot deadlock; the same DC twice is locked once. A null
// source is allowed (raster operations that do not read one); an unknown one is not.
class CDcPairLock {
 public:
  CDcPairLock(HDC dest, HDC src);
  explicit operator bool() const { return dest_ && (src_ || !srcGiven_); }
  CDc& Dest() const { return *dest_; }
  CDc* Src() const { return src_.get(); }

 private:
  std::shared_ptr<CDc> dest_, src_;
  bool srcGiven_ = false;
  std::unique_lock<std::mutex> first_, second_;
};

}  // namespace Gdi
