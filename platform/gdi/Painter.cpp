// The painter: surface and clip resolution, clipped writers, and Cairo over a DC's target.
// Invariant: a Cairo context kept for a surface between calls is left flushed, with no path and
// in its default state, so that no call sees anything of the one before (see CCairoContexts).
// Sections: Helpers, Cairo contexts kept per thread, Surface and clip, Writers, Cairo
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/kernel/PixelMemory.h"

namespace Gdi {
namespace {

// Puts 0 in the fourth byte of count 32-bit pixels, four at a time where the processor allows.
// A run of four or more ends with one last group of four flush with its end, which may overlap the
// group before it, so a short tail costs no loop. That group is read before the others are
// written: reading bytes just stored by an overlapping wider store stalls the processor, and
// since only fourth bytes change, its copy is still right when it is written back last.
[[gnu::always_inline]] inline void ClearFourthBytes(uint8_t* pixels, int count) {
  int i = 0;
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    auto* last = reinterpret_cast<__m128i*>(pixels + (size_t)(count - 4) * 4);
    const __m128i tail = _mm_and_si128(_mm_loadu_si128(last), keep);
    for (; i + 4 <= count; i += 4) {
      auto* p = reinterpret_cast<__m128i*>(pixels + (size_t)i * 4);
      _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), keep));
    }
    _mm_storeu_si128(last, tail);
    return;
  }
#endif
  for (; i < count; i++) pixels[(size_t)i * 4 + 3] = 0;
}

// The same over `rows` rows of `count` pixels, `stride` bytes apart: eight pixels at a time where
// the processor has the wider registers (asked once), which halves the pass Cairo's drawing costs.
// The wide pass takes short rows itself, with this loop inlined in its own instruction set, so that
// it never hands over to code built without it while the upper vector halves may be dirty.
[[gnu::always_inline]] inline void ClearRowsPlain(uint8_t* row, ptrdiff_t stride, int rows, int count) {
  for (int y = 0; y < rows; y++, row += stride) ClearFourthBytes(row, count);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void ClearRowsWide(uint8_t* row, ptrdiff_t stride, int rows, int count) {
  if (count < 8) return ClearRowsPlain(row, stride, rows, count);
  const __m256i keep = _mm256_set1_epi32(0x00FFFFFF);
  for (int y = 0; y < rows; y++, row += stride) {
    // As above: the last group, flush with the row's end, is read first and written last.
    auto* last = reinterpret_cast<__m256i*>(row + (size_t)(count - 8) * 4);
    const __m256i tail = _mm256_and_si256(_mm256_loadu_si256(last), keep);
    for (int i = 0; i + 8 <= count; i += 8) {
      auto* p = reinterpret_cast<__m256i*>(row + (size_t)i * 4);
      _mm256_storeu_si256(p, _mm256_and_si256(_mm256_loadu_si256(p), keep));
    }
    _mm256_storeu_si256(last, tail);
  }
  // Cleared here, not left to the compiler, which clears only when it optimises for speed.
  _mm256_zeroupper();
}
#endif

void ClearRows(uint8_t* row, ptrdiff_t stride, int rows, int count) {
  using Clear = void (*)(uint8_t*, ptrdiff_t, int, int);
#if defined(__x86_64__) && defined(__GNUC__)
  static const Clear clear = __builtin_cpu_supports("avx2") ? ClearRowsWide : ClearRowsPlain;
#else
  static const Clear clear = ClearRowsPlain;
#endif
  clear(row, stride, rows, count);
}

// [SECTION] Cairo contexts kept per thread
//
// Making an image surface over a DC's pixels and a context on it, and destroying both, is a steady
// part of every drawing call, however small the drawing; so each thread keeps the last few it used,
// keyed by the memory they wrap. A kept surface only wraps memory and owns none: when a bitmap is freed and
// another of the same size and layout takes its memory, the wrapper is still right for the new one, and a
// kept wrapper over freed memory is never drawn through, only destroyed (which touches no pixel).
//
// Between calls a kept context is reset to what cairo_create gives: it holds one cairo_save taken
// when it was made, and a call ends with cairo_restore (which undoes matrix, clip, source, line and
// fill settings, antialias, operator, tolerance and font), cairo_save again and cairo_new_path (the
// path is not part of the saved state). The state under that save has a source of the slot's own
// that no drawing can reach, which tells whether a drawing ended at the depth it began: one that
// saved more than it restored, or restored more than it saved, or left the context in error (a
// group pushed and never popped makes the restore fail) gets its context destroyed instead.
//
// The surface is flushed after each drawing, which drops what cairo keeps of its contents, and
// marked dirty before the next, since GDI calls write the same pixels in between.
struct stCairoSlot_t {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  ptrdiff_t pitch = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // The source under the slot's save, and the opaque black every drawing starts with.
  cairo_pattern_t* base = nullptr;
  cairo_pattern_t* black = nullptr;
  bool busy = false;  // a drawing is under way on it (a drawing that draws on the same memory again
                      // gets a context of its own)
  uint64_t lastUse = 0;

  bool Holds(const stSurface_t& s) const {
    return cr && pixels == s.top && width == s.width && height == s.height && pitch == s.pitch;
  }
  void Drop() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    if (base) cairo_pattern_destroy(base);
    if (black) cairo_pattern_destroy(black);
    *this = {};
  }
  // Wraps the 32-bit pixels of s; false (and nothing held) when cairo refuses.
  bool Make(const stSurface_t& s) {
    surface = cairo_image_surface_create_for_data(s.top, CAIRO_FORMAT_RGB24, s.width, s.height, (int)s.pitch);
    cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      Drop();
      return false;
    }
    base = cairo_pattern_create_rgb(0, 0, 0);
    black = cairo_pattern_create_rgb(0, 0, 0);
    cairo_set_source(cr, base);
    cairo_save(cr);
    cairo_set_source(cr, black);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      Drop();
      return false;
    }
    pixels = s.top, width = s.width, height = s.height, pitch = s.pitch;
    return true;
  }
};

class CCairoContexts {
 public:
  CCairoContexts() = default;
  ~CCairoContexts() {
    for (stCairoSlot_t& slot : slots_) slot.Drop();
  }
  CCairoContexts(const CCairoContexts&) = delete;
  CCairoContexts& operator=(const CCairoContexts&) = delete;

  // A context over the 32-bit pixels of s in its default state, or null when none can be kept
  // (every slot busy, or cairo refuses). Hand it back with Return.
  stCairoSlot_t* Take(const stSurface_t& s) {
    stCairoSlot_t* found = nullptr;
    for (stCairoSlot_t& slot : slots_)
      if (!slot.busy && slot.Holds(s)) {
        found = &slot;
        break;
      }
    if (found) {
      cairo_surface_mark_dirty(found->surface);
    } else {
      // The least recently used slot that is free makes way. Slots never move: a drawing under
      // way holds its slot by address while a nested one takes another.
      for (stCairoSlot_t& slot : slots_)
        if (!slot.busy && (!found || slot.lastUse < found->lastUse)) found = &slot;
      if (!found) return nullptr;
      found->Drop();
      if (!found->Make(s)) return nullptr;
    }
    found->busy = true;
    found->lastUse = ++uses_;
    return found;
  }

  // Ends a drawing on slot: flushes it and puts it back in its default state, or drops it.
  static void Return(stCairoSlot_t* slot) {
    slot->busy = false;
    cairo_surface_flush(slot->surface);
    cairo_t* cr = slot->cr;
    // No restore on a context in error: cairo loses memory restoring one.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      slot->Drop();
      return;
    }
    // The base source on top before the restore: the drawing restored our save away.
    const bool deeper = cairo_get_source(cr) != slot->base;
    if (deeper) cairo_restore(cr);
    // Not on the base after one restore: the drawing left saved states of its own.
    if (!deeper || cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_source(cr) != slot->base ||
        cairo_surface_status(slot->surface) != CAIRO_STATUS_SUCCESS) {
      slot->Drop();
      return;
    }
    cairo_save(cr);
    cairo_set_source(cr, slot->black);
    cairo_new_path(cr);
  }

 private:
  static constexpr size_t kSlots = 4;
  std::array<stCairoSlot_t, kSlots> slots_;
  uint64_t uses_ = 0;
};

thread_local CCairoContexts tCairoContexts;

}  // namespace

RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = {0, 0, 0, 0};
  return r;
}

RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

RECT RectNormal(const RECT& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

namespace {

// The device column and row up to which a call reaching `reach` (logical; null: everything) may
// draw on or read the DC's bitmap: the reach cut to the bitmap and the clip on all four sides, so
// that a call reaching only past the bitmap's edges or outside the clip lays out nothing ({0, 0}).
POINT ReachEnd(const CDc& dc, const CBitmapObj& bitmap, const RECT* reach) {
  int64_t left = 0, top = 0, right = bitmap.Width(), bottom = bitmap.Height();
  if (reach) {
    const RECT r = RectNormal(*reach);
    if (RectEmpty(r)) return {0, 0};
    const POINT o = dc.Origin();
    left = std::max<int64_t>(left, (int64_t)r.left + o.x);
    top = std::max<int64_t>(top, (int64_t)r.top + o.y);
    right = std::min<int64_t>(right, (int64_t)r.right + o.x);
    bottom = std::min<int64_t>(bottom, (int64_t)r.bottom + o.y);
  }
  if (dc.state.clip) {
    const pixman_box32_t* box = pixman_region32_extents(&dc.state.clip->region);
    left = std::max<int64_t>(left, box->x1);
    top = std::max<int64_t>(top, box->y1);
    right = std::min<int64_t>(right, box->x2);
    bottom = std::min<int64_t>(bottom, box->y2);
  }
  if (left >= right || top >= bottom) return {0, 0};
  return {(LONG)right, (LONG)bottom};
}

}  // namespace

CBitmapObj* FillsPastLayout(CDc& dc, const RECT& rect, RECT& reach) {
  CBitmapObj* b = dc.state.bitmap.get();
  if (!b || !b->narrow || dc.source || dc.state.clip) return nullptr;
  const int cols = b->surface.width, rows = b->surface.height;
  if (cols >= b->Width() && rows >= b->Height()) return nullptr;
  const POINT o = dc.Origin();
  const RECT r = RectOffset(RectNormal(rect), o.x, o.y);
  // Whole rows, from a laid-out column on; rows below the laid-out ones from the first column.
  if (r.right < b->Width() || r.left >= cols || (r.bottom > rows && r.left > 0) || r.bottom <= r.top)
    return nullptr;
  reach = RectOffset({r.left, r.top, cols, std::min<LONG>(r.bottom, rows)}, -o.x, -o.y);
  return b;
}

CPainter::CPainter(CDc& dc, const RECT* reach) : dc_(dc) { Resolve(reach); }

void CPainter::ReachFurther(const RECT& device) {
  const CBitmapObj* b = dc_.source ? nullptr : dc_.state.bitmap.get();
  if (!b || !b->narrow || !surface_.Valid()) return;
  // Only the part on the bitmap and within the clip needs laying out; ink wholly past either needs
  // none.
  RECT on = RectIntersect(device, {0, 0, b->Width(), b->Height()});
  if (dc_.state.clip) {
    const pixman_box32_t* box = pixman_region32_extents(&dc_.state.clip->region);
    on = RectIntersect(on, {box->x1, box->y1, box->x2, box->y2});
  }
  if (RectEmpty(on)) return;
  if (on.right <= surface_.width && on.bottom <= surface_.height) return;
  // The clip and surface are made again over the larger layout; what was drawn moved with it.
  const RECT logical = RectOffset(RectUnion(on, clipBox_), -origin_.x, -origin_.y);
  manyClips_.clear();
  clip_ = {};
  clipBox_ = {0, 0, 0, 0};
  Resolve(&logical);
}

void CPainter::Resolve(const RECT* reach) {
  CDc& dc = dc_;
  // What drawing and reading see: past the laid-out part for a bitmap laid out smaller.
  int width = 0, height = 0;
  if (dc.source) {
    acquired_ = dc.source->Acquire(surface_);
    noting_ = acquired_;
    if (!acquired_) return;
  } else if (dc.state.bitmap && !dc.state.bitmap->stock) {
    // The default bitmap of fresh memory DCs is shared by all of them: nothing draws on it.
    CBitmapObj& bitmap = *dc.state.bitmap;
    if (bitmap.narrow) {
      const POINT end = ReachEnd(dc, bitmap, reach);
      bitmap.Reach(end.x, end.y);
    }
    surface_ = bitmap.surface;
    changes_ = bitmap.changes.get();
    noting_ = changes_ != nullptr;
    width = bitmap.Width();
    height = bitmap.Height();
  }
  if (!surface_.Valid()) return;
  origin_ = dc.Origin();
  width = std::max(width, surface_.width);
  height = std::max(height, surface_.height);
  const RECT whole{0, 0, width, height};
  if (dc.state.clip) {
    pixman_region32_t visible;
    pixman_region32_init_rect(&visible, 0, 0, (unsigned)width, (unsigned)height);
    pixman_region32_intersect(&visible, &visible, const_cast<pixman_region32_t*>(&dc.state.clip->region));
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&visible, &n);
    if (n == 1) {
      oneClip_ = {boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2};
      clip_ = {&oneClip_, 1};
    } else {
      manyClips_.reserve((size_t)n);
      for (int i = 0; i < n; i++) manyClips_.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
      clip_ = manyClips_;
    }
    pixman_region32_fini(&visible);
  } else {
    oneClip_ = whole;
    clip_ = {&oneClip_, 1};
  }
  for (const RECT& r : clip_) clipBox_ = RectUnion(clipBox_, r);
  wholeClipBox_ = clipBox_;
  wholeClipCount_ = clip_.size();
  if (width > surface_.width || height > surface_.height) {
    // Only the laid-out part is drawn on or read.
    const RECT laidOut{0, 0, surface_.width, surface_.height};
    if (clip_.data() == &oneClip_) {
      oneClip_ = RectIntersect(oneClip_, laidOut);
      if (RectEmpty(oneClip_)) clip_ = {};
    } else {
      std::erase_if(manyClips_, [&](RECT& r) {
        r = RectIntersect(r, laidOut);
        return RectEmpty(r);
      });
      clip_ = manyClips_;
    }
    clipBox_ = {0, 0, 0, 0};
    for (const RECT& r : clip_) clipBox_ = RectUnion(clipBox_, r);
  }
  ok_ = !clip_.empty();
  plain_ = ok_ && clip_.size() == 1 && surface_.bpp == 32;
}

CPainter::~CPainter() {
  if (acquired_) {
    if (parts_.empty())
      dc_.source->Release(changed_);
    else
      dc_.source->ReleaseParts(changed_, parts_);
  }
  if (changes_ && !RectEmpty(changed_)) changes_->Note(changed_);
}

bool CPainter::Visible(int x, int y) const {
  for (const RECT& r : clip_) {
    if (r.top > y) break;  // banded: later rectangles lie lower
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

void CPainter::Touch(const RECT& device) {
  if (noting_) changed_ = RectUnion(changed_, RectIntersect(device, clipBox_));
}

void CPainter::TouchParts(std::span<const RECT> parts) {
  for (const RECT& r : parts) Touch(r);
  parts_ = parts;
}

void CPainter::SpanClipped(int y, int x0, int x1, uint32_t native, eMix mix) {
  if (!ok_ || y < clipBox_.top || y >= clipBox_.bottom || x0 >= x1) return;
  const int left = std::max<int>(x0, clipBox_.left), right = std::min<int>(x1, clipBox_.right);
  if (left >= right) return;
  for (const RECT& r : clip_) {
    if (r.top > y) break;
    if (y >= r.bottom) continue;
    const int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    if (a < b) FillRun(surface_, y, a, b, native, mix);
  }
  NoteRun(y, left, right);
}

void CPainter::Pixel(int x, int y, uint32_t native, eMix mix) {
  if (ok_ && Visible(x, y)) {
    FillRun(surface_, y, x, x + 1, native, mix);
    if (noting_) Touch({x, y, x + 1, y + 1});
  }
}

void CPainter::FillRect(const RECT& device, uint32_t native, eMix mix) {
  if (!ok_) return;
  // A plain fill of a whole large 32-bit surface (a back buffer cleared to its background) leaves
  // its pages to the pixel memory, which shares one copy of the colour until a page is drawn on:
  // the parts of a screen-sized buffer a window never shows then cost no memory.
  const RECT whole{0, 0, surface_.width, surface_.height};
  if (mix == eMix::Copy && plain_ && surface_.bpp == 32 && RectEqual(clipBox_, whole) &&
      RectEqual(RectIntersect(device, whole), whole)) {
    const ptrdiff_t row = (ptrdiff_t)surface_.width * 4;
    if (surface_.pitch == row || surface_.pitch == -row) {
      uint8_t* first = surface_.pitch > 0 ? surface_.top : surface_.Row(surface_.height - 1);
      if (Plat::FillPixels(first, (size_t)row * (size_t)surface_.height, native)) {
        Touch(device);
        return;
      }
    }
  }
  if (mix != eMix::Copy || surface_.bpp != 32) {
    for (const RECT& r : clip_) {
      const RECT part = RectIntersect(device, r);
      for (int y = part.top; y < part.bottom; y++) FillRun(surface_, y, part.left, part.right, native, mix);
    }
    Touch(device);
    return;
  }
  // One fill over every part, which decides once whether the whole goes past the caches.
  uint64_t bytes = 0;
  for (const RECT& r : clip_) {
    const RECT part = RectIntersect(device, r);
    bytes += (uint64_t)(part.right - part.left) * (uint64_t)(part.bottom - part.top) * 4;
  }
  {
    CPixelFill fill(bytes);
    for (const RECT& r : clip_) {
      const RECT part = RectIntersect(device, r);
      if (!RectEmpty(part))
        fill.Area(surface_.Row(part.top) + (ptrdiff_t)part.left * 4, surface_.pitch, part.bottom - part.top,
                  part.right - part.left, native);
    }
  }
  Touch(device);
}

bool CPainter::WithPixels(const RECT& bounds, void (*draw)(void*, uint8_t*, ptrdiff_t, const RECT&),
                          void* context) {
  if (!ok_ || !plain_ || surface_.bpp != 32 || surface_.pitch <= 0 || surface_.pitch % 4 != 0) return false;
  const RECT area = RectIntersect(bounds, clipBox_);
  if (RectEmpty(area)) return true;
  // What WithCairo leaves in the area's fourth bytes; cleared first, the rows are at hand for the
  // drawing after.
  ClearRows(surface_.top + (ptrdiff_t)area.top * surface_.pitch + (ptrdiff_t)area.left * 4, surface_.pitch,
            area.bottom - area.top, area.right - area.left);
  draw(context, surface_.top, surface_.pitch, area);
  Touch(area);
  return true;
}

bool CPainter::WithCairo(const RECT& bounds, CCairoDraw draw, const stDcRowSpans_t* rows) {
  if (!ok_) return false;
  const RECT area = RectIntersect(bounds, clipBox_);
  if (RectEmpty(area)) return false;
  // Cairo can draw straight into memory laid out as its own 32-bit format; anything else goes
  // through a copy of the area.
  const bool direct = surface_.bpp == 32 && surface_.pitch > 0 && surface_.pitch % 4 == 0;
  stCairoSlot_t* kept = direct ? tCairoContexts.Take(surface_) : nullptr;
  // A context of this call's own when none is kept (a copy, or a nested drawing on the same memory).
  stCairoSlot_t once;
  stCairoSlot_t& slot = kept ? *kept : once;
  if (!kept) {
    if (direct) {
      if (!slot.Make(surface_)) return false;
    } else {
      slot.surface =
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.right - area.left, area.bottom - area.top);
      if (cairo_surface_status(slot.surface) != CAIRO_STATUS_SUCCESS) {
        slot.Drop();
        return false;
      }
      uint8_t* data = cairo_image_surface_get_data(slot.surface);
      const int stride = cairo_image_surface_get_stride(slot.surface);
      for (int y = area.top; y < area.bottom; y++)
        ReadRow(surface_, y, area.left, area.right - area.left,
                reinterpret_cast<uint32_t*>(data + (size_t)(y - area.top) * stride));
      cairo_surface_mark_dirty(slot.surface);
      slot.cr = cairo_create(slot.surface);
      cairo_translate(slot.cr, -area.left, -area.top);
    }
  }
  cairo_surface_t* target = slot.surface;
  cairo_t* cr = slot.cr;
  for (const RECT& r : clip_) {
    const RECT part = RectIntersect(r, area);
    if (!RectEmpty(part))
      cairo_rectangle(cr, part.left, part.top, part.right - part.left, part.bottom - part.top);
  }
  cairo_clip(cr);
  draw(cr);
  if (kept) {
    CCairoContexts::Return(kept);
  } else {
    cairo_destroy(cr);
    slot.cr = nullptr;
    cairo_surface_flush(target);
  }
  // Cairo keeps coverage in the fourth byte; GDI drawing leaves 0 there. Every pixel of the area
  // within the clip that Cairo may have reached gets 0, which is what any GDI call drawing there
  // would leave. The whole area, unless the caller knows on which columns of each row the drawing
  // lies: a thin slanted line reaches a sliver of its box, and clearing the rest cost more than
  // drawing the line.
  {
    uint8_t* data = direct ? surface_.top : cairo_image_surface_get_data(target);
    const ptrdiff_t stride = direct ? surface_.pitch : cairo_image_surface_get_stride(target);
    const POINT base = direct ? POINT{0, 0} : POINT{area.left, area.top};
    // A copy is written back whole, so its every pixel must hold 0.
    const bool narrow = direct && rows;
    auto clearRows = [&](const RECT& part, int from, int to) {
      if (from >= to) return;
      uint8_t* row = data + (ptrdiff_t)(from - base.y) * stride + (ptrdiff_t)(part.left - base.x) * 4;
      ClearRows(row, stride, to - from, part.right - part.left);
    };
    for (const RECT& r : clip_) {
      const RECT part = RectIntersect(r, area);
      if (RectEmpty(part)) continue;
      if (!narrow) {
        clearRows(part, part.top, part.bottom);
        continue;
      }
      // Rows the spans cover take their span; rows above and below them are taken whole.
      const int spanTop = std::clamp(rows->top, part.top, part.bottom);
      const int spanBottom = std::clamp(rows->top + (int)rows->spans.size(), spanTop, part.bottom);
      clearRows(part, part.top, spanTop);
      const stDcRowSpan_t* span = rows->spans.data() + (spanTop - rows->top);
      const bool holes = !rows->holes.empty() && rows->holes.size() == rows->spans.size();
      const stDcRowSpan_t* hole = holes ? rows->holes.data() + (spanTop - rows->top) : nullptr;
      uint8_t* row = data + (ptrdiff_t)(spanTop - base.y) * stride;
      for (int y = spanTop; y < spanBottom; y++, span++, row += stride) {
        const int left = std::max(part.left, span->left), right = std::min(part.right, span->right);
        const stDcRowSpan_t* out = holes ? hole++ : nullptr;
        if (out && out->left < out->right) {
          // Both sides of the hole (each clamped to the span).
          const int a = std::min(right, out->left), b = std::max(left, out->right);
          if (left < a) ClearFourthBytes(row + (ptrdiff_t)(left - base.x) * 4, a - left);
          if (b < right) ClearFourthBytes(row + (ptrdiff_t)(b - base.x) * 4, right - b);
        } else if (left < right) {
          ClearFourthBytes(row + (ptrdiff_t)(left - base.x) * 4, right - left);
        }
      }
      clearRows(part, spanBottom, part.bottom);
    }
  }
  if (!direct) {
    const uint8_t* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (const RECT& r : clip_) {
      const RECT part = RectIntersect(r, area);
      for (int y = part.top; y < part.bottom; y++)
        WriteRow(surface_, y, part.left, part.right - part.left,
                 reinterpret_cast<const uint32_t*>(data + (size_t)(y - area.top) * stride) +
                     (part.left - area.left));
    }
  }
  if (!kept) slot.Drop();
  Touch(area);
  return true;
}

}  // namespace Gdi
