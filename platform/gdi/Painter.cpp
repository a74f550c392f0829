// The painter: surface and clip resolution, clipped writers, and Cairo over a DC's target.
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

CPainter::CPainter(CDc& dc) : dc_(dc) {
  if (dc.source) {
    acquired_ = dc.source->Acquire(surface_);
    if (!acquired_) return;
  } else if (dc.state.bitmap && !dc.state.bitmap->stock) {
    // The default bitmap of fresh memory DCs is shared by all of them: nothing draws on it.
    surface_ = dc.state.bitmap->surface;
  }
  if (!surface_.Valid()) return;
  origin_ = dc.Origin();
  const RECT whole{0, 0, surface_.width, surface_.height};
  if (dc.state.clip) {
    pixman_region32_t visible;
    pixman_region32_init_rect(&visible, 0, 0, (unsigned)surface_.width, (unsigned)surface_.height);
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
  ok_ = !clip_.empty();
  plain_ = ok_ && clip_.size() == 1 && surface_.bpp == 32;
}

CPainter::~CPainter() {
  if (acquired_) dc_.source->Release(changed_);
}

bool CPainter::Visible(int x, int y) const {
  for (const RECT& r : clip_) {
    if (r.top > y) break;  // banded: later rectangles lie lower
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

void CPainter::Touch(const RECT& device) {
  if (acquired_) changed_ = RectUnion(changed_, RectIntersect(device, clipBox_));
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
    if (acquired_) Touch({x, y, x + 1, y + 1});
  }
}

void CPainter::FillRect(const RECT& device, uint32_t native, eMix mix) {
  if (!ok_) return;
  for (const RECT& r : clip_) {
    const RECT part = RectIntersect(device, r);
    for (int y = part.top; y < part.bottom; y++) FillRun(surface_, y, part.left, part.right, native, mix);
  }
  Touch(device);
}

bool CPainter::WithCairo(const RECT& bounds, const std::function<void(cairo_t*)>& draw,
                         const stDcRowSpans_t* rows) {
  if (!ok_) return false;
  const RECT area = RectIntersect(bounds, clipBox_);
  if (RectEmpty(area)) return false;
  // Cairo can draw straight into memory laid out as its own 32-bit format; anything else goes
  // through a copy of the area.
  const bool direct = surface_.bpp == 32 && surface_.pitch > 0 && surface_.pitch % 4 == 0;
  cairo_surface_t* target;
  if (direct) {
    target = cairo_image_surface_create_for_data(surface_.top, CAIRO_FORMAT_RGB24, surface_.width,
                                                 surface_.height, (int)surface_.pitch);
  } else {
    target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.right - area.left, area.bottom - area.top);
    if (cairo_surface_status(target) == CAIRO_STATUS_SUCCESS) {
      uint8_t* data = cairo_image_surface_get_data(target);
      const int stride = cairo_image_surface_get_stride(target);
      for (int y = area.top; y < area.bottom; y++)
        ReadRow(surface_, y, area.left, area.right - area.left,
                reinterpret_cast<uint32_t*>(data + (size_t)(y - area.top) * stride));
      cairo_surface_mark_dirty(target);
    }
  }
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    return false;
  }
  cairo_t* cr = cairo_create(target);
  if (!direct) cairo_translate(cr, -area.left, -area.top);
  for (const RECT& r : clip_) {
    const RECT part = RectIntersect(r, area);
    if (!RectEmpty(part)) cairo_rectangle(cr, part.left, part.top, part.right - part.left, part.bottom - part.top);
  }
  cairo_clip(cr);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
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
      for (int y = from; y < to; y++, row += stride) ClearFourthBytes(row, part.right - part.left);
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
  cairo_surface_destroy(target);
  Touch(area);
  return true;
}

}  // namespace Gdi
