// The painter: one drawing call's view of its DC's target. It resolves the surface (the selected
// bitmap or the window's surface), the clip in device coordinates and the logical origin, then
// writes clipped runs and pixels and, for window surfaces, reports what changed.
// Invariants:
// - Nothing is ever written outside the surface or the DC's clip region; every writer below
//   clips, so the rasteriser need not.
// - Cairo only ever draws through WithCairo, which hands it device coordinates, an identity
//   matrix and the clip, and works on a temporary 32-bit copy when the target is not a 32-bit
//   top-down surface. Contexts over 32-bit surfaces are kept between calls, each thread its own,
//   and every call gets one in cairo's default state; one left in error is destroyed, not kept.
// - Like every GDI call, drawing through Cairo leaves 0 in the fourth byte of 32-bit pixels.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/base/Fail.h"
#include "platform/gdi/DcSurface.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Raster.h"

namespace Gdi {

class CPainter {
 public:
  // The DC must be locked for the painter's life. reach, in logical coordinates, holds every pixel
  // the call may draw or read: a bitmap laid out narrower than its width (DibKeepColumns) lays out
  // the columns it reaches first, and the painter's surface and clip end at the laid-out columns.
  // Null reaches everything; an empty rectangle nothing (a query of the clip).
  explicit CPainter(CDc& dc, const RECT* reach = nullptr);
  ~CPainter();
  CPainter(const CPainter&) = delete;
  CPainter& operator=(const CPainter&) = delete;

  // False when there is no surface or nothing of it may be drawn on.
  bool Ok() const { return ok_; }
  // A 32-bit surface under a clip of one rectangle (the clip box): what CPlainPaintSink needs.
  bool Plain() const { return plain_; }
  // The target is a window's surface (what the screen shows), not a bitmap.
  bool OnWindowSurface() const { return acquired_; }
  const stSurface_t& Surface() const { return surface_; }
  // Add to logical coordinates to get device coordinates.
  POINT Origin() const { return origin_; }
  // The clip as rectangles in device coordinates, y-x banded, within the surface.
  std::span<const RECT> Clip() const { return clip_; }
  const RECT& ClipBox() const { return clipBox_; }
  // The clip box and the number of clip rectangles over the whole target, laid out or not.
  const RECT& WholeClipBox() const { return wholeClipBox_; }
  size_t WholeClipCount() const { return wholeClipCount_; }
  bool Visible(int x, int y) const;

  uint32_t Native(COLORREF color) const { return NativePixel(surface_, ToBgrx(color)); }
  // Fills the device run [x0, x1) of row y. Solid runs on a 32-bit surface under a one-rectangle
  // clip (most drawing) are written here, without a call each: thin lines come as a run a row.
  void Span(int y, int x0, int x1, uint32_t native, eMix mix = eMix::Copy) {
    if (!plain_ || mix != eMix::Copy) return SpanClipped(y, x0, x1, native, mix);
    if (y < clipBox_.top || y >= clipBox_.bottom) return;
    const int left = x0 > clipBox_.left ? x0 : clipBox_.left,
              right = x1 < clipBox_.right ? x1 : clipBox_.right;
    if (left >= right) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(surface_.Row(y));
    for (int x = left; x < right; x++) row[x] = native;
    NoteRun(y, left, right);
  }
  // Fills two runs of row y in one colour, [x0, x1) and then [x2, x3) with x1 <= x2: the two sides
  // of a hollow shape's row. The same pixels and the same change as two Span calls, with the row's
  // clip test, address and change note done once.
  void SpanPair(int y, int x0, int x1, int x2, int x3, uint32_t native) {
    if (!plain_) {
      SpanClipped(y, x0, x1, native, eMix::Copy);
      SpanClipped(y, x2, x3, native, eMix::Copy);
      return;
    }
    if (y < clipBox_.top || y >= clipBox_.bottom) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(surface_.Row(y));
    const int l0 = x0 > clipBox_.left ? x0 : clipBox_.left, r0 = x1 < clipBox_.right ? x1 : clipBox_.right;
    const int l1 = x2 > clipBox_.left ? x2 : clipBox_.left, r1 = x3 < clipBox_.right ? x3 : clipBox_.right;
    for (int x = l0; x < r0; x++) row[x] = native;
    for (int x = l1; x < r1; x++) row[x] = native;
    // The change spans from the first run that showed to the last one that did.
    const bool first = l0 < r0, second = l1 < r1;
    if (first || second) NoteRun(y, first ? l0 : l1, second ? r1 : r0);
  }
  void Pixel(int x, int y, uint32_t native, eMix mix = eMix::Copy);
  void FillRect(const RECT& device, uint32_t native, eMix mix = eMix::Copy);
  // Notes a device rectangle as changed for a window surface (writers above note their own).
  void Touch(const RECT& device);
  // Touch for each of parts, for a call whose writes are exactly those rectangles (each within the
  // clip box): the window's surface learns them one by one, not only the rectangle around them.
  // The caller keeps parts alive for the painter's life, and draws nothing else with it.
  void TouchParts(std::span<const RECT> parts);

  // For a call that finds out where it draws only once under way (text, by its glyphs' ink): lays
  // out the device rectangle too, for a bitmap laid out smaller, and takes the surface and clip
  // over it. Pointers to the surface's pixels taken before are stale afterwards.
  void ReachFurther(const RECT& device);

  // Runs draw with a Cairo context over the device rectangle `bounds`, clipped to the DC's clip.
  // The context is in device coordinates. False when nothing of bounds is visible. rows, when
  // given, holds for rows of bounds the columns the drawing may reach on each.
  bool WithCairo(const RECT& bounds, CCairoDraw draw, const stDcRowSpans_t* rows = nullptr);
  // For a drawing that composites by itself what Cairo would composite (a run of glyphs): the
  // fourth bytes of the device area it may change (bounds within the clip box) are cleared, as
  // after WithCairo, then draw gets the 32-bit surface's first row, its pitch and that area, writes
  // within the area only and leaves 0 in the fourth byte of what it writes; the area is noted as
  // changed. False, with nothing drawn, unless the surface is 32-bit top-down memory under one clip
  // rectangle.
  bool WithPixels(const RECT& bounds,
                  void (*draw)(void* context, uint8_t* top, ptrdiff_t pitch, const RECT& area),
                  void* context);

 private:
  CDc& dc_;
  bool ok_ = false;
  bool acquired_ = false;
  // A bitmap that keeps its changes; noting_: changed_ is kept (for it or a window's surface).
  CDibChanges* changes_ = nullptr;
  bool noting_ = false;
  // A 32-bit surface and a clip of one rectangle, the clip box: runs need only be cut to the box.
  bool plain_ = false;
  stSurface_t surface_;
  POINT origin_{0, 0};
  // The clip rectangles: one (no clip region, or a rectangular one) is kept in place, so that a
  // drawing call allocates nothing; more go to the vector.
  RECT oneClip_{0, 0, 0, 0};
  std::vector<RECT> manyClips_;
  std::span<const RECT> clip_;
  RECT clipBox_{0, 0, 0, 0};
  RECT wholeClipBox_{0, 0, 0, 0};
  size_t wholeClipCount_ = 0;
  RECT changed_{0, 0, 0, 0};
  std::span<const RECT> parts_;  // TouchParts' rectangles, all of changed_

  // The surface, origin and clip for a call reaching reach (see the constructor).
  void Resolve(const RECT* reach);
  void SpanClipped(int y, int x0, int x1, uint32_t native, eMix mix);
  // What Touch notes for a run already cut to the clip box, without its general rectangle work.
  void NoteRun(int y, int left, int right) {
    if (!noting_) return;
    if (changed_.right <= changed_.left || changed_.bottom <= changed_.top) {
      changed_ = {left, y, right, y + 1};
      return;
    }
    if (left < changed_.left) changed_.left = left;
    if (y < changed_.top) changed_.top = y;
    if (right > changed_.right) changed_.right = right;
    if (y + 1 > changed_.bottom) changed_.bottom = y + 1;
  }
};

// For a fill of a rectangle (logical) with no clip region that covers whole rows of a bitmap laid
// out smaller (from a laid-out column to the right edge, and from the first column below the
// laid-out rows): the bitmap, and in reach the rectangle cut to the laid-out part, so that the rest
// is noted with SetBeyond instead of laid out. Null (reach untouched) for anything else.
CBitmapObj* FillsPastLayout(CDc& dc, const RECT& rect, RECT& reach);

// A span sink that paints every run it gets in one colour through a painter. Final, so that code
// holding one by its own type (the round-box template) paints its runs without a virtual call.
class CPaintSink final : public ISpanSink {
 public:
  CPaintSink(CPainter& painter, uint32_t native, eMix mix = eMix::Copy)
      : painter_(painter), native_(native), mix_(mix) {}
  void Span(int y, int x0, int x1) override { painter_.Span(y, x0, x1, native_, mix_); }
  // Both sides of a row, left run first (see CPainter::SpanPair).
  void SpanPair(int y, int x0, int x1, int x2, int x3) {
    if (mix_ != eMix::Copy) {
      Span(y, x0, x1);
      Span(y, x2, x3);
      return;
    }
    painter_.SpanPair(y, x0, x1, x2, x3, native_);
  }

 private:
  CPainter& painter_;
  uint32_t native_;
  eMix mix_;
};

// A sink for a plain painter (see CPainter::Plain) that paints every run in one colour. It holds
// the surface's rows and the clip box itself, so a shape's row loop keeps them in registers where
// the painter's own fields would be read again after every pixel store (a pixel may alias them as
// far as the compiler knows). What it painted is noted on the painter when the sink goes, once.
// kClipped false is for a shape that lies wholly inside the clip box: its runs are written uncut
// and not noted one by one; the caller notes the shape's box, which its runs cover.
template <bool kClipped>
class CPlainPaintSink {
 public:
  CPlainPaintSink(CPainter& painter, uint32_t native)
      : painter_(painter),
        top_(painter.Surface().top),
        pitch_(painter.Surface().pitch),
        clip_(painter.ClipBox()),
        native_(native) {}
  ~CPlainPaintSink() {
    if (changedTop_ < changedBottom_)
      painter_.Touch({changedLeft_, changedTop_, changedRight_, changedBottom_});
  }
  CPlainPaintSink(const CPlainPaintSink&) = delete;
  CPlainPaintSink& operator=(const CPlainPaintSink&) = delete;

  void Span(int y, int x0, int x1) {
    if (kClipped && (y < clip_.top || y >= clip_.bottom)) return;
    const int left = kClipped && x0 < clip_.left ? clip_.left : x0;
    const int right = kClipped && x1 > clip_.right ? clip_.right : x1;
    if (left >= right) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(top_ + (ptrdiff_t)y * pitch_);
    for (int x = left; x < right; x++) row[x] = native_;
    if (kClipped) Note(y, left, right);
  }
  // Both sides of a hollow row, [x0, x1) then [x2, x3) with x1 <= x2 (see CPainter::SpanPair).
  void SpanPair(int y, int x0, int x1, int x2, int x3) {
    uint32_t* row = reinterpret_cast<uint32_t*>(top_ + (ptrdiff_t)y * pitch_);
    const uint32_t native = native_;
    if constexpr (!kClipped) {
      // Both runs of a row inside the clip box hold a pixel each: the rasteriser makes no empty ones.
      Run(row, x0, x1, native);
      Run(row, x2, x3, native);
      return;
    }
    if (y < clip_.top || y >= clip_.bottom) return;
    const int l0 = x0 > clip_.left ? x0 : clip_.left, r0 = x1 < clip_.right ? x1 : clip_.right;
    const int l1 = x2 > clip_.left ? x2 : clip_.left, r1 = x3 < clip_.right ? x3 : clip_.right;
    const bool first = l0 < r0, second = l1 < r1;
    if (first) Run(row, l0, r0, native);
    if (second) Run(row, l1, r1, native);
    if (first || second) Note(y, first ? l0 : l1, second ? r1 : r0);
  }

 private:
  // A run of at least one pixel. Its two ends are written unconditionally and only the pixels
  // between them loop: most rows of an outline are one or two pixels a side, and a loop whose trip
  // count changes from row to row costs a mispredicted branch at its end each time.
  static void Run(uint32_t* row, int left, int right, uint32_t native) {
    row[left] = native;
    row[right - 1] = native;
    for (int x = left + 1; x < right - 1; x++) row[x] = native;
  }

  void Note(int y, int left, int right) {
    if (left < changedLeft_) changedLeft_ = left;
    if (right > changedRight_) changedRight_ = right;
    if (y < changedTop_) changedTop_ = y;
    if (y + 1 > changedBottom_) changedBottom_ = y + 1;
  }

  CPainter& painter_;
  uint8_t* const top_;
  const ptrdiff_t pitch_;
  const RECT clip_;
  const uint32_t native_;
  // The rows and columns painted so far; empty (top past bottom) until the first run.
  int changedLeft_ = INT32_MAX, changedTop_ = INT32_MAX, changedRight_ = INT32_MIN,
      changedBottom_ = INT32_MIN;
};

// Coordinates and sizes beyond this are refused with ERROR_INVALID_PARAMETER: no surface comes
// near it, and below it every sum and difference of device coordinates fits in 32 bits.
constexpr int64_t kFarCoordinate = int64_t{1} << 27;
inline bool Far(std::initializer_list<int64_t> values) {
  for (int64_t v : values)
    if (v > kFarCoordinate || v < -kFarCoordinate) return true;
  return false;
}
inline bool Far(const RECT* r) { return r && Far({r->left, r->top, r->right, r->bottom}); }

// Rectangle helpers in the layer's own terms (the RECT calls of the windowing layer are not ours).
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool RectEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
RECT RectIntersect(const RECT& a, const RECT& b);
RECT RectUnion(const RECT& a, const RECT& b);
inline RECT RectOffset(const RECT& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// Left/right and top/bottom put in order.
RECT RectNormal(const RECT& r);

}  // namespace Gdi
