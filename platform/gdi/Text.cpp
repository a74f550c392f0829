// Text output and measuring: TextOut, ExtTextOut, text extents, metrics, character widths.
// Sections: Layout and drawing, Output, Measuring
#include "platform/gdi/Text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/base/Utf.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/TextInternal.h"

namespace Gdi {

// [SECTION] Layout and drawing

namespace {

// The thread's last measured run. A writer measures a text and then draws it: the drawing takes
// this layout instead of making the same one again.
struct stMeasured_t {
  std::weak_ptr<CFontObj> font;
  std::wstring text;
  stRun_t run;
};
thread_local stMeasured_t tMeasured;

// Whether the kept font is this one, told by their shared owner without touching its counts (an
// owner stays while a weak pointer holds it, so another font never has the same one).
bool SameFont(const std::weak_ptr<CFontObj>& kept, const std::shared_ptr<CFontObj>& font) {
  return !kept.owner_before(font) && !font.owner_before(kept);
}

// Moves the kept layout into run when it is of this text in this font.
bool TakeMeasuredRun(const std::shared_ptr<CFontObj>& font, const wchar_t* text, int count, stRun_t& run) {
  stMeasured_t& kept = tMeasured;
  if (kept.run.pen.empty() || !SameFont(kept.font, font) || kept.text.size() != (size_t)count ||
      (count && std::wmemcmp(kept.text.data(), text, (size_t)count) != 0))
    return false;
  run = std::move(kept.run);
  kept.run = stRun_t{};
  return true;
}

// [SECTION] Glyphs composited directly
//
// Cairo draws a run of glyphs on an image surface by compositing each glyph's coverage mask with
// pixman, over the target, in the source colour; where the glyphs' boxes overlap it first adds
// their masks into one and composites that instead. This path makes the same pixels itself, with
// pixman's arithmetic, from masks taken once per glyph from Cairo's own drawing of it, without
// Cairo's context, clip and pattern set-up around every call nor pixman's per glyph: glyph after
// glyph, or summed where Cairo sums and inks meet (elsewhere both give the same). Runs with a glyph
// that is no plain coverage mask are left to Cairo.

std::atomic<bool> gDirectGlyphs{true};
std::atomic<bool> gWideGlyphRows{true};
std::atomic<uint64_t> gDirectRuns{0};

// Coverage is read eight bytes at a time from any pixel of a mask's row: every mask has this many
// bytes after its last row, so that no read passes its end (what is read past a row is not used).
constexpr int kMaskSlack = 8;

// Whole pixels of Cairo's fixed point (1/256 pixel), rounded down and up.
int FloorPixel(int32_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
int CeilPixel(int32_t v) { return v >= 0 ? (v + 255) / 256 : -((-v) / 256); }

uint64_t MaskKey(int face, unsigned index) { return (uint64_t)(uint32_t)face << 32 | index; }

// The mask of a glyph, from Cairo's drawing of it in white and in black on clear 32-bit surfaces:
// a coverage mask shows as one value in all four bytes on white and in the alpha byte alone on
// black. Anything else (a colour glyph), ink reaching the edge of the surface or a glyph too
// large is left to Cairo.
stGlyphMask_t CaptureMask(cairo_scaled_font_t* scaled, unsigned index, double em) {
  stGlyphMask_t mask;
  if (!scaled) return mask;
  cairo_glyph_t glyph{index, 0, 0};
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &ink);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS || !std::isfinite(ink.x_bearing) ||
      !std::isfinite(ink.y_bearing) || !std::isfinite(ink.width) || !std::isfinite(ink.height) ||
      std::abs(ink.x_bearing) + ink.width > 1e6 || std::abs(ink.y_bearing) + ink.height > 1e6)
    return mask;
  mask.inkKnown = true;
  mask.ink[0] = ink.x_bearing, mask.ink[1] = ink.y_bearing, mask.ink[2] = ink.width, mask.ink[3] = ink.height;
  // Cairo's fixed point: 1/256 pixel, to the nearest (ties to even).
  auto fixed = [](double v) { return (int32_t)std::nearbyint(v * 256.0); };
  mask.box[0] = fixed(ink.x_bearing), mask.box[1] = fixed(ink.y_bearing);
  mask.box[2] = fixed(ink.x_bearing + ink.width), mask.box[3] = fixed(ink.y_bearing + ink.height);
  constexpr int kPad = 4, kLargest = 512;
  int left, top, right, bottom;
  if (ink.width > 0 && ink.height > 0 && std::abs(ink.x_bearing) < kLargest &&
      std::abs(ink.y_bearing) < kLargest) {
    left = (int)std::floor(ink.x_bearing) - kPad, top = (int)std::floor(ink.y_bearing) - kPad;
    right = (int)std::ceil(ink.x_bearing + ink.width) + kPad;
    bottom = (int)std::ceil(ink.y_bearing + ink.height) + kPad;
  } else {
    // No ink by the metrics: looked for round the origin all the same.
    const int reach = (int)std::ceil(std::min(em, (double)kLargest)) + kPad;
    left = top = -reach, right = bottom = reach;
  }
  const int width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0 || width > 2 * kLargest || height > 2 * kLargest) return mask;
  auto draw = [&](double level) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, scaled);
    cairo_set_source_rgb(cr, level, level, level);
    cairo_glyph_t at{index, (double)-left, (double)-top};
    cairo_show_glyphs(cr, &at, 1);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!ok || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return (cairo_surface_t*)nullptr;
    }
    return surface;
  };
  cairo_surface_t* white = draw(1);
  cairo_surface_t* black = white ? draw(0) : nullptr;
  bool plain = white && black;
  RECT box{width, height, 0, 0};
  std::vector<uint8_t> coverage((size_t)width * (size_t)height);
  if (plain) {
    const int ws = cairo_image_surface_get_stride(white), bs = cairo_image_surface_get_stride(black);
    const uint8_t* wd = cairo_image_surface_get_data(white);
    const uint8_t* bd = cairo_image_surface_get_data(black);
    for (int y = 0; y < height && plain; y++) {
      const auto* w = reinterpret_cast<const uint32_t*>(wd + (ptrdiff_t)y * ws);
      const auto* b = reinterpret_cast<const uint32_t*>(bd + (ptrdiff_t)y * bs);
      for (int x = 0; x < width; x++) {
        const uint32_t a = w[x] >> 24;
        if (w[x] != a * 0x01010101u || b[x] != a << 24) {
          plain = false;
          break;
        }
        if (!a) continue;
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
          plain = false;
          break;
        }
        coverage[(size_t)y * (size_t)width + (size_t)x] = (uint8_t)a;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
  }
  if (white) cairo_surface_destroy(white);
  if (black) cairo_surface_destroy(black);
  if (!plain) return mask;
  if (box.right <= box.left) {
    mask.kind = stGlyphMask_t::eKind::Empty;
    return mask;
  }
  // Cairo cuts what it draws of a run to the pixels round its glyphs' metric boxes (a box may end
  // short of a hinted glyph's ink); a glyph whose ink passes its own box is marked, and a run with
  // one is drawn here only where the boxes of its part hold all such ink, so that the cut never
  // takes ink from a run drawn here.
  mask.passesBox = left + box.left < FloorPixel(mask.box[0]) || top + box.top < FloorPixel(mask.box[1]) ||
                   left + box.right > CeilPixel(mask.box[2]) || top + box.bottom > CeilPixel(mask.box[3]);
  const int w = box.right - box.left, h = box.bottom - box.top;
  // Rows after the last (every stride is at least four bytes) give the slack the compositor reads.
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8, w, h + kMaskSlack / 4, nullptr, 0);
  if (!image) return mask;
  auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(image));
  const int stride = pixman_image_get_stride(image);
  for (int y = 0; y < h; y++)
    std::memcpy(bits + (ptrdiff_t)y * stride,
                coverage.data() + (size_t)(y + box.top) * (size_t)width + box.left, (size_t)w);
  mask.kind = stGlyphMask_t::eKind::Ink;
  mask.image = image;
  mask.left = left + box.left, mask.top = top + box.top, mask.width = w, mask.height = h;
  return mask;
}

// The glyph's mask when it is made (with masksLock held): the own face's first glyphs from a table
// by index, the rest by key.
constexpr unsigned kIndexedGlyphs = 4096;
const stGlyphMask_t* FindMask(CFontObj& font, int face, unsigned index) {
  if (face == 0 && index < font.maskIndex.size()) return font.maskIndex[index];
  auto found = font.masks.find(MaskKey(face, index));
  return found == font.masks.end() ? nullptr : &found->second;
}

// Adds n coverage bytes into to, each sum held at 255, eight at a time: the last step reads eight
// bytes of both and writes eight of to, which must be there (the slack after every mask), adding
// nothing to those past n.
void AddHeld(uint8_t* to, const uint8_t* from, int n) {
#if defined(__SSE2__)
  for (int x = 0; x < n; x += 8) {
    uint64_t add;
    std::memcpy(&add, from + x, 8);
    if (n - x < 8) add &= ~uint64_t{0} >> (64 - 8 * (n - x));
    auto* at = reinterpret_cast<__m128i*>(to + x);
    _mm_storel_epi64(at, _mm_adds_epu8(_mm_loadl_epi64(at), _mm_cvtsi64_si128((long long)add)));
  }
#else
  for (int x = 0; x < n; x++) to[x] = (uint8_t)std::min(0xFF, to[x] + from[x]);
#endif
}

// Whether two placed masks have a pixel both cover.
bool InksMeet(const stGlyphMask_t& a, int ax, int ay, const stGlyphMask_t& b, int bx, int by) {
  const int left = std::max(ax, bx), right = std::min(ax + a.width, bx + b.width);
  const int top = std::max(ay, by), bottom = std::min(ay + a.height, by + b.height);
  if (left >= right || top >= bottom) return false;
  const auto* ad = reinterpret_cast<const uint8_t*>(pixman_image_get_data(a.image));
  const auto* bd = reinterpret_cast<const uint8_t*>(pixman_image_get_data(b.image));
  const int as = pixman_image_get_stride(a.image), bs = pixman_image_get_stride(b.image);
  for (int y = top; y < bottom; y++)
    for (int x = left; x < right; x++)
      if (ad[(ptrdiff_t)(y - ay) * as + (x - ax)] && bd[(ptrdiff_t)(y - by) * bs + (x - bx)]) return true;
  return false;
}

struct stPlaced_t {
  const stGlyphMask_t* mask;
  int x, y;  // the mask's top left corner on the surface
};

// A coverage mask placed on the surface: one glyph's, or the sum of the glyphs of a cluster whose
// inks meet.
struct stPiece_t {
  const uint8_t* bits;
  ptrdiff_t stride;
  int x, y, width, height;
};

// The lists a direct drawing works in.
struct stDirectLists_t {
  std::vector<char> summing;
  std::vector<stPlaced_t> placed;
  std::vector<stPiece_t> pieces;
  std::vector<uint8_t> sums;
  std::vector<size_t> sumAt;
  std::vector<size_t> order;
};
// Reached through a call: the compiler would otherwise look the thread's copy up again at many
// of its uses (each a call into the dynamic linker, in a shared module).
[[gnu::noinline]] stDirectLists_t& DirectLists() {
  thread_local stDirectLists_t lists;
  return lists;
}

struct stDirectDraw_t {
  const std::vector<stPiece_t>* pieces;
  COLORREF color;
  int rowPixels;  // how many pixels of each row may be read (the surface's width)
};

// pixman's product of two 8-bit values over 255, rounded, done on the two bytes of the low and
// third byte lanes of x at once: each lane has room for the product.
[[gnu::always_inline]] inline uint32_t MulPair(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xFF00FFu) * a + 0x800080u;
  t = (t + ((t >> 8) & 0xFF00FFu)) >> 8;
  return t & 0xFF00FFu;
}

#if defined(__SSE2__)
// The same product on eight 16-bit lanes.
[[gnu::always_inline]] inline __m128i Mul16(__m128i a, __m128i b) {
  const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}
#endif

// Composites the placed glyphs over the area in the colour as pixman composites a solid opaque
// source through an 8-bit mask over 32-bit pixels (what Cairo asks of it for a run of glyphs):
// full coverage takes the colour, none leaves the pixel, and a part c gives each channel
// colour*c/255 + pixel*(255-c)/255, each product rounded as pixman rounds it and the sum held at
// 255. The fourth byte is left 0 (the area's were cleared before).
void CompositeGlyphs(void* context, uint8_t* top, ptrdiff_t pitch, const RECT& area) {
  const auto& d = *static_cast<const stDirectDraw_t*>(context);
  const uint32_t solid =
      (uint32_t)GetRValue(d.color) << 16 | (uint32_t)GetGValue(d.color) << 8 | GetBValue(d.color);
  const uint32_t solidG = GetGValue(d.color);
#if defined(__SSE2__)
  const __m128i solid4 = _mm_set1_epi32((int)solid), keep = _mm_set1_epi32(0x00FFFFFF);
  const __m128i solid16 = _mm_unpacklo_epi8(solid4, _mm_setzero_si128()), full16 = _mm_set1_epi16(0xFF);
#endif
  for (const stPiece_t& g : *d.pieces) {
    const int x0 = std::max<int>(g.x, area.left), x1 = std::min<int>(g.x + g.width, area.right);
    const int y0 = std::max<int>(g.y, area.top), y1 = std::min<int>(g.y + g.height, area.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    const uint8_t* bits = g.bits;
    const ptrdiff_t stride = g.stride;
    for (int y = y0; y < y1; y++) {
      const uint8_t* m = bits + (ptrdiff_t)(y - g.y) * stride + (x0 - g.x);
      uint32_t* px = reinterpret_cast<uint32_t*>(top + (ptrdiff_t)y * pitch) + x0;
      const int n = x1 - x0;
      int i = 0;
#if defined(__SSE2__)
      // Four pixels at a time: the same sums in 16-bit lanes (the product over 255 as t*257 >> 16 of
      // t = a*b + 128, which equals pixman's rounding for every 8-bit a and b), the sum held at 255
      // by the packing.
      for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, m + i, 4);
        if (!four) continue;
        auto* at = reinterpret_cast<__m128i*>(px + i);
        if (four == 0xFFFFFFFFu) {
          _mm_storeu_si128(at, solid4);
          continue;
        }
        __m128i cover = _mm_cvtsi32_si128((int)four);
        cover = _mm_unpacklo_epi8(cover, cover);
        cover = _mm_unpacklo_epi16(cover, cover);  // each pixel's coverage in its four bytes
        const __m128i zero = _mm_setzero_si128();
        const __m128i coverLo = _mm_unpacklo_epi8(cover, zero), coverHi = _mm_unpackhi_epi8(cover, zero);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i lo = _mm_add_epi16(
            Mul16(solid16, coverLo), Mul16(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(full16, coverLo)));
        const __m128i hi = _mm_add_epi16(
            Mul16(solid16, coverHi), Mul16(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(full16, coverHi)));
        _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
      }
#endif
      for (; i < n; i++) {
        const uint32_t c = m[i];
        if (!c) continue;
        if (c == 0xFF) {
          px[i] = solid;
          continue;
        }
        const uint32_t p = px[i], rest = 0xFF - c;
        uint32_t rb = MulPair(solid, c) + MulPair(p, rest);
        rb |= 0x1000100u - ((rb >> 8) & 0xFF00FFu);
        uint32_t green = MulPair(solidG, c) + MulPair((p >> 8) & 0xFFu, rest);
        green = std::min<uint32_t>(green, 0xFF);
        px[i] = (rb & 0xFF00FFu) | green << 8;
      }
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// CompositeGlyphs eight pixels at a time, with the same sums in 16-bit lanes, so that a glyph's row
// costs one or two steps and none a pixel at a time. A row's last step reads eight coverage bytes
// and eight pixels whole where they lie on the mask and the surface (a read through a lane mask
// would wait for the stores of the glyph before), uses the ones of its pixels and writes only
// those, through a lane mask.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MulWide(__m256i a, __m256i b) {
  const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}

// The colour and the constants of the eight-pixel steps.
struct stWideSteps_t {
  __m256i zero, solid8, keep, solid16, full16, spread;
};

// One step: eight pixels at `at` under eight coverage bytes (none past the step's pixels), all
// written when whole, else those of `lanes`; read whole when readWhole.
template <bool kWhole>
[[gnu::target("avx2"), gnu::always_inline]] inline void CompositeEight(const stWideSteps_t& c, uint64_t eight,
                                                                       uint8_t* to, bool readWhole,
                                                                       __m256i lanes) {
  auto* at = reinterpret_cast<__m256i*>(to);
  if (kWhole && eight == ~uint64_t{0}) {
    _mm256_storeu_si256(at, c.solid8);
    return;
  }
  const __m256i cover = _mm256_shuffle_epi8(_mm256_set1_epi64x((long long)eight), c.spread);
  const __m256i pixels = kWhole || readWhole ? _mm256_loadu_si256(at)
                                             : _mm256_maskload_epi32(reinterpret_cast<const int*>(at), lanes);
  const __m256i coverLo = _mm256_unpacklo_epi8(cover, c.zero), coverHi = _mm256_unpackhi_epi8(cover, c.zero);
  const __m256i lo =
      _mm256_add_epi16(MulWide(c.solid16, coverLo),
                       MulWide(_mm256_unpacklo_epi8(pixels, c.zero), _mm256_sub_epi16(c.full16, coverLo)));
  const __m256i hi =
      _mm256_add_epi16(MulWide(c.solid16, coverHi),
                       MulWide(_mm256_unpackhi_epi8(pixels, c.zero), _mm256_sub_epi16(c.full16, coverHi)));
  const __m256i out = _mm256_and_si256(_mm256_packus_epi16(lo, hi), c.keep);
  if (kWhole)
    _mm256_storeu_si256(at, out);
  else
    _mm256_maskstore_epi32(reinterpret_cast<int*>(at), lanes, out);
}

[[gnu::target("avx2")]] void CompositeGlyphsWide(void* context, uint8_t* top, ptrdiff_t pitch,
                                                 const RECT& area) {
  const auto& d = *static_cast<const stDirectDraw_t*>(context);
  const uint32_t solid =
      (uint32_t)GetRValue(d.color) << 16 | (uint32_t)GetGValue(d.color) << 8 | GetBValue(d.color);
  stWideSteps_t c;
  c.zero = _mm256_setzero_si256();
  c.solid8 = _mm256_set1_epi32((int)solid), c.keep = _mm256_set1_epi32(0x00FFFFFF);
  c.solid16 = _mm256_unpacklo_epi8(c.solid8, c.zero), c.full16 = _mm256_set1_epi16(0xFF);
  // Each of eight coverage bytes spread over its pixel's four bytes (every 128-bit half holds the
  // eight bytes: the low half takes bytes 0-3, the high half 4-7).
  c.spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6,
                              6, 7, 7, 7, 7);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (const stPiece_t& g : *d.pieces) {
    const int x0 = std::max<int>(g.x, area.left), x1 = std::min<int>(g.x + g.width, area.right);
    const int y0 = std::max<int>(g.y, area.top), y1 = std::min<int>(g.y + g.height, area.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    const int n = x1 - x0;
    // The rows' last step: where it starts, its pixels, the coverage bytes and lanes it uses, and
    // whether its eight pixels lie on the surface.
    const int lastAt = (n - 1) & ~7, lastCount = n - lastAt;
    const uint64_t lastBytes = ~uint64_t{0} >> (64 - 8 * lastCount);
    const __m256i lastLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(lastCount), lane);
    const bool lastReadWhole = x0 + lastAt + 8 <= d.rowPixels;
    const uint8_t* m = g.bits + (ptrdiff_t)(y0 - g.y) * g.stride + (x0 - g.x);
    uint8_t* row = top + (ptrdiff_t)y0 * pitch + (ptrdiff_t)x0 * 4;
    for (int y = y0; y < y1; y++, m += g.stride, row += pitch) {
      uint64_t eight;
      for (int i = 0; i < lastAt; i += 8) {
        std::memcpy(&eight, m + i, 8);
        if (eight) CompositeEight<true>(c, eight, row + (ptrdiff_t)i * 4, true, lane);
      }
      std::memcpy(&eight, m + lastAt, 8);
      eight &= lastBytes;
      if (!eight) continue;
      if (lastCount == 8)
        CompositeEight<true>(c, eight, row + (ptrdiff_t)lastAt * 4, true, lane);
      else
        CompositeEight<false>(c, eight, row + (ptrdiff_t)lastAt * 4, lastReadWhole, lastLanes);
    }
  }
  // Cleared here, not left to the compiler, which clears only when it optimises for speed.
  _mm256_zeroupper();
}

bool HasWideRows() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
bool HasWideRows() { return false; }
#endif

// The compositor for this processor (and the test's choice).
void (*Compositor())(void*, uint8_t*, ptrdiff_t, const RECT&) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasWideRows() && gWideGlyphRows.load(std::memory_order_relaxed)) return CompositeGlyphsWide;
#endif
  return CompositeGlyphs;
}

// Draws the run's glyphs (device positions, whole pixels) directly; false, with nothing drawn,
// where the run is left to Cairo. As Cairo does, glyphs placed more than ten ems outside the
// surface are left out. With masksLock held.
bool DrawGlyphsDirect(CPainter& p, CFontObj& font, const std::vector<cairo_glyph_t>& glyphs,
                      const std::vector<int>& faces, COLORREF color, const RECT& bounds) {
  if (!gDirectGlyphs.load(std::memory_order_relaxed) || !font.antialias) return false;
  const double reach10 = 10 * std::max(std::abs(font.em * font.xScale), std::abs(font.em));
  const double x1 = -reach10, y1 = -reach10, x2 = p.Surface().width + reach10,
               y2 = p.Surface().height + reach10;
  const RECT area = RectIntersect(bounds, p.ClipBox());
  // Cairo composites each face's part of a run in turn. Within a part, when a glyph's metric box
  // (in its 1/256 pixel) overlaps the box of the glyphs before it, it adds all the part's masks
  // (held at 255) and composites the sum; otherwise it composites glyph after glyph. The two differ
  // only where inks meet.
  // The lists are the thread's, kept from run to run, each reached once here.
  stDirectLists_t& lists = DirectLists();
  std::vector<char>& summing = lists.summing;  // by glyph: whether Cairo sums its part
  summing.assign(glyphs.size(), 0);
  for (size_t from = 0; from < glyphs.size();) {
    size_t to = from;
    bool overlap = false;
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // The part's boxes that are not empty, and the ink of its glyphs that passes their own boxes:
    // that ink must lie within those boxes (rounded out to whole pixels), or Cairo may cut it.
    int32_t inner[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    RECT passing{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (; to < glyphs.size() && faces[to] == faces[from]; to++) {
      const cairo_glyph_t& g = glyphs[to];
      if (!(g.x >= x1 && g.x <= x2 && g.y >= y1 && g.y <= y2)) continue;
      // The boxes are kept in 1/256 pixel in int: a glyph placed farther out than that can hold
      // goes the general way.
      if (std::fabs(g.x) >= (1 << 22) || std::fabs(g.y) >= (1 << 22)) return false;
      const stGlyphMask_t* found = FindMask(font, faces[to], (unsigned)g.index);
      if (!found || found->kind == stGlyphMask_t::eKind::Cairo) return false;
      const int32_t gx = (int32_t)g.x * 256, gy = (int32_t)g.y * 256;
      const int32_t l = gx + found->box[0], t = gy + found->box[1], r = gx + found->box[2],
                    b = gy + found->box[3];
      if (!overlap && l != r && t != b) overlap = r > box[0] && l < box[2] && b > box[1] && t < box[3];
      box[0] = std::min(box[0], l), box[1] = std::min(box[1], t);
      box[2] = std::max(box[2], r), box[3] = std::max(box[3], b);
      if (l != r && t != b) {
        inner[0] = std::min(inner[0], l), inner[1] = std::min(inner[1], t);
        inner[2] = std::max(inner[2], r), inner[3] = std::max(inner[3], b);
      }
      if (found->passesBox) {
        const int left = (int)g.x + found->left, top = (int)g.y + found->top;
        passing = RECT{std::min<LONG>(passing.left, left), std::min<LONG>(passing.top, top),
                       std::max<LONG>(passing.right, left + found->width),
                       std::max<LONG>(passing.bottom, top + found->height)};
      }
    }
    if (passing.left < passing.right &&
        (inner[0] > inner[2] || passing.left < FloorPixel(inner[0]) || passing.top < FloorPixel(inner[1]) ||
         passing.right > CeilPixel(inner[2]) || passing.bottom > CeilPixel(inner[3])))
      return false;
    if (overlap) std::fill(summing.begin() + (ptrdiff_t)from, summing.begin() + (ptrdiff_t)to, 1);
    from = to;
  }
  std::vector<stPlaced_t>& placed = lists.placed;
  std::vector<stPiece_t>& pieces = lists.pieces;
  std::vector<uint8_t>& sums = lists.sums;  // the summed masks of clusters whose inks meet
  placed.clear();
  pieces.clear();
  sums.clear();
  std::vector<size_t>& sumAt = lists.sumAt;  // where each summed piece's mask begins in sums
  sumAt.clear();
  // The glyphs of one part that Cairo sums, placed: sorted by their masks' left edges they fall in
  // clusters of masks that overlap one another's columns. Inks meet only within a cluster; a
  // cluster whose inks meet is summed, the other glyphs composited one by one.
  size_t first = 0;  // the open part's first glyph in placed
  bool refused = false;
  std::vector<size_t>& order = lists.order;
  auto emit = [&](const stPlaced_t& g) {
    const stGlyphMask_t& mask = *g.mask;
    pieces.push_back({reinterpret_cast<const uint8_t*>(pixman_image_get_data(mask.image)),
                      pixman_image_get_stride(mask.image), g.x, g.y, mask.width, mask.height});
  };
  auto cluster = [&](size_t from, size_t to) {
    // A large cluster is taken as meeting without looking (a sum gives the same pixels either way).
    constexpr size_t kLooked = 16;
    bool meet = to - from > kLooked;
    for (size_t i = from + 1; i < to && !meet; i++)
      for (size_t k = from; k < i && !meet; k++) {
        const stPlaced_t &a = placed[order[i]], &b = placed[order[k]];
        if (b.x + b.mask->width > a.x) meet = InksMeet(*a.mask, a.x, a.y, *b.mask, b.x, b.y);
      }
    if (!meet) {
      for (size_t i = from; i < to; i++) emit(placed[order[i]]);
      return;
    }
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (size_t i = from; i < to; i++) {
      const stPlaced_t& g = placed[order[i]];
      left = std::min(left, g.x), top = std::min(top, g.y);
      right = std::max(right, g.x + g.mask->width), bottom = std::max(bottom, g.y + g.mask->height);
    }
    const int w = right - left, h = bottom - top;
    if ((int64_t)w * h > (int64_t{1} << 24)) {  // glyphs strewn far: left to Cairo
      refused = true;
      return;
    }
    const size_t at = sums.size();
    sums.resize(at + (size_t)w * (size_t)h + kMaskSlack, 0);
    for (size_t i = from; i < to; i++) {
      const stPlaced_t& g = placed[order[i]];
      const auto* bits = reinterpret_cast<const uint8_t*>(pixman_image_get_data(g.mask->image));
      const ptrdiff_t stride = pixman_image_get_stride(g.mask->image);
      for (int y = 0; y < g.mask->height; y++) {
        uint8_t* to = sums.data() + at + (size_t)(g.y - top + y) * (size_t)w + (size_t)(g.x - left);
        const uint8_t* from = bits + (ptrdiff_t)y * stride;
        AddHeld(to, from, g.mask->width);
      }
    }
    // Its mask is found once every sum is made: the buffer may still move.
    sumAt.push_back(at);
    pieces.push_back({nullptr, w, left, top, w, h});
  };
  auto close = [&](bool sum) {
    if (!sum) {
      // Composited glyph after glyph, in the run's order, where inks meet too.
      for (size_t k = first; k < placed.size(); k++) emit(placed[k]);
      first = placed.size();
      return;
    }
    order.clear();
    for (size_t k = first; k < placed.size(); k++) order.push_back(k);
    // Stably by left edge: glyphs come mostly left to right, so each moves a place or two at most,
    // and a run that asks for many more moves is sorted the general way.
    const size_t budget = 16 * order.size();
    size_t moves = 0;
    for (size_t i = 1; i < order.size(); i++) {
      if (moves > budget) {
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return placed[a].x < placed[b].x; });
        break;
      }
      const size_t k = order[i];
      size_t j = i;
      for (; j > 0 && placed[order[j - 1]].x > placed[k].x; j--, moves++) order[j] = order[j - 1];
      order[j] = k;
    }
    size_t from = 0;
    int reach = INT_MIN;
    for (size_t i = 0; i < order.size(); i++) {
      const stPlaced_t& g = placed[order[i]];
      if (g.x >= reach && i > from) {
        cluster(from, i);
        from = i;
      }
      reach = std::max(reach, g.x + g.mask->width);
    }
    if (from < order.size()) cluster(from, order.size());
    first = placed.size();
  };
  int placedFace = -1;  // the face of the open part
  bool placedSum = false;
  for (size_t i = 0; i < glyphs.size(); i++) {
    const cairo_glyph_t& g = glyphs[i];
    // Each face's part is Cairo's own drawing, whichever of its glyphs are left out.
    if (faces[i] != placedFace) {
      close(placedSum);
      placedFace = faces[i];
      placedSum = summing[i];
    }
    if (!(g.x >= x1 && g.x <= x2 && g.y >= y1 && g.y <= y2)) continue;
    const stGlyphMask_t* found = FindMask(font, faces[i], (unsigned)g.index);
    // Masks are made before the surface is locked (PrepareRun); a glyph without one is left to Cairo.
    if (!found || found->kind == stGlyphMask_t::eKind::Cairo) return false;
    const stGlyphMask_t& mask = *found;
    if (mask.kind != stGlyphMask_t::eKind::Ink) continue;
    const int left = (int)g.x + mask.left, top = (int)g.y + mask.top;
    // A glyph wholly outside what may change is cut away whatever it meets (a long text run past
    // the window's edge).
    if (left >= area.right || top >= area.bottom || left + mask.width <= area.left ||
        top + mask.height <= area.top)
      continue;
    placed.push_back({&mask, left, top});
  }
  close(placedSum);
  if (refused) return false;
  size_t summed = 0;
  for (stPiece_t& piece : pieces)
    if (!piece.bits) piece.bits = sums.data() + sumAt[summed++];
  stDirectDraw_t draw{&pieces, color, p.Surface().width};
  if (!p.WithPixels(bounds, Compositor(), &draw)) return false;
  gDirectRuns.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// The ink extents of a face's glyphs as Cairo measures them together (the union of each glyph's
// box at its place, glyphs without ink left out, from the first glyph's origin), from the boxes
// kept with the glyphs' masks instead of a look-up in Cairo's glyph cache per glyph; false when a
// glyph has none kept. With masksLock held.
bool KeptInkExtents(CFontObj& font, int face, const cairo_glyph_t* glyphs, size_t count,
                    cairo_text_extents_t& out) {
  if (!gDirectGlyphs.load(std::memory_order_relaxed) || !font.antialias || !count) return false;
  bool visible = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < count; i++) {
    const stGlyphMask_t* mask = FindMask(font, face, (unsigned)glyphs[i].index);
    if (!mask || !mask->inkKnown) return false;
    if (mask->ink[2] == 0 || mask->ink[3] == 0) continue;
    const double left = mask->ink[0] + glyphs[i].x, right = left + mask->ink[2];
    const double top = mask->ink[1] + glyphs[i].y, bottom = top + mask->ink[3];
    if (!visible) {
      visible = true;
      minX = left, maxX = right, minY = top, maxY = bottom;
      continue;
    }
    minX = std::min(minX, left), maxX = std::max(maxX, right);
    minY = std::min(minY, top), maxY = std::max(maxY, bottom);
  }
  out = cairo_text_extents_t{};
  if (visible) {
    out.x_bearing = minX - glyphs[0].x, out.y_bearing = minY - glyphs[0].y;
    out.width = maxX - minX, out.height = maxY - minY;
  }
  return true;
}

}  // namespace

void SetDirectGlyphs(bool on) { gDirectGlyphs.store(on); }
bool SetWideGlyphRows(bool on) {
  gWideGlyphRows.store(on);
  return HasWideRows();
}
uint64_t DirectGlyphRuns() { return gDirectRuns.load(); }

void LayoutRun(CFontObj& font, const wchar_t* text, int count, const INT* dx, stRun_t& run) {
  font.Layout(text, count, run.glyphs);
  run.pen.assign((size_t)count + 1, 0.0);
  for (int i = 0; i < count; i++)
    run.pen[(size_t)i + 1] = run.pen[(size_t)i] + (dx ? (double)dx[i] : run.glyphs[(size_t)i].advance);
}

namespace {

// What a glyph's mask keeps, its records included.
size_t MaskBytes(const stGlyphMask_t& mask) {
  constexpr size_t kRecords = 192;  // the table's entry and pixman's image record
  if (!mask.image) return kRecords;
  return kRecords + (size_t)pixman_image_get_stride(mask.image) * (size_t)pixman_image_get_height(mask.image);
}

// Counts a glyph Cairo draws for the font (with masksLock held), once, by its ink's size.
void CountCairoGlyph(CFontObj& font, int face, unsigned index, const stGlyphMask_t* mask) {
  double width = 0, height = 0;
  if (mask && mask->inkKnown) {
    width = mask->ink[2], height = mask->ink[3];
  } else {
    cairo_scaled_font_t* scaled = font.ScaledFont(face);
    if (!scaled) return;
    cairo_glyph_t glyph{index, 0, 0};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &ink);
    width = ink.width, height = ink.height;
  }
  CountKept(font, CairoGlyphBytes(width, height, font.antialias));
}

}  // namespace

void PrepareRun(CFontObj& font, const stRun_t& run) {
  NoteFontDrawn(font);
  const size_t keptBefore = font.keptBytes.load(std::memory_order_relaxed);
  int last = -1;
  for (const auto& g : run.glyphs)
    if (g.face != last) font.ScaledFont(last = g.face);
  {
    std::lock_guard<std::mutex> hold(font.masksLock);
    if (!gDirectGlyphs.load(std::memory_order_relaxed) || !font.antialias) {
      // Cairo alone draws these glyphs: they are only counted, for what Cairo keeps of them.
      for (const auto& g : run.glyphs)
        if (g.index != kNoGlyph && font.cairoGlyphs.insert(MaskKey(g.face, g.index)).second)
          CountCairoGlyph(font, g.face, g.index, nullptr);
    } else {
      for (const auto& g : run.glyphs) {
        if (g.index == kNoGlyph) continue;
        if (FindMask(font, g.face, g.index)) continue;
        const stGlyphMask_t& made =
            font.masks
                .emplace(MaskKey(g.face, g.index), CaptureMask(font.ScaledFont(g.face), g.index, font.em))
                .first->second;
        if (g.face == 0 && g.index < kIndexedGlyphs) {
          if (font.maskIndex.size() <= g.index) font.maskIndex.resize(g.index + 1, nullptr);
          font.maskIndex[g.index] = &made;
        }
        // Cairo drew the glyph to make its mask, or draws it when the mask is left to it.
        CountKept(font, MaskBytes(made));
        if (!font.cairoGlyphs.count(MaskKey(g.face, g.index))) CountCairoGlyph(font, g.face, g.index, &made);
      }
    }
  }
  // Told with the font's locks let go: the cache may take other fonts' locks.
  if (font.keptBytes.load(std::memory_order_relaxed) != keptBefore) NoteFontGrew(font);
}

namespace {

struct stRunGlyphs_t {
  struct stPart_t {
    cairo_scaled_font_t* scaled;
    size_t from, to;
  };
  std::vector<cairo_glyph_t> glyphs;
  std::vector<int> faces;
  std::vector<stPart_t> parts;
};
// As DirectLists.
[[gnu::noinline]] stRunGlyphs_t& RunGlyphs() {
  thread_local stRunGlyphs_t lists;
  return lists;
}

}  // namespace

void DrawRun(CPainter& p, CFontObj& font, const stRun_t& run, double x, int baseline, COLORREF color,
             const RECT* limit, int underlined) {
  const TEXTMETRICW& tm = font.metrics;
  const int width = run.RoundedWidth();
  const int left = (int)std::floor(x);
  // The glyphs by face, each part with its scaled font, in the thread's lists (kept from run to run:
  // most texts are short, and making the lists cost as much as using them).
  stRunGlyphs_t& lists = RunGlyphs();
  std::vector<cairo_glyph_t>& glyphs = lists.glyphs;
  std::vector<int>& faces = lists.faces;  // each glyph's face
  std::vector<stRunGlyphs_t::stPart_t>& parts = lists.parts;
  glyphs.clear();
  faces.clear();
  parts.clear();
  const size_t n = run.glyphs.size();
  for (size_t i = 0; i < n;) {
    const int face = run.glyphs[i].face;
    const size_t from = glyphs.size();
    size_t j = i;
    for (; j < n && run.glyphs[j].face == face; j++) {
      if (run.glyphs[j].index == kNoGlyph) continue;
      glyphs.push_back({run.glyphs[j].index, std::floor(x + run.pen[j] + 1e-6), (double)baseline});
      faces.push_back(face);
    }
    cairo_scaled_font_t* scaled = font.ScaledFont(face);
    if (scaled && glyphs.size() > from) parts.push_back({scaled, from, glyphs.size()});
    i = j;
  }
  // The area Cairo may touch: the glyphs' ink, a little widened for the anti-aliased pixels at its
  // rim, the cell and the lines drawn under and through the text. Clipping and
  // clearing the fourth bytes of this area instead of a margin of an em round the cell spares most
  // of the work of a short text. Where a face cannot say where its ink lies, an em round the cell.
  constexpr int kRim = 2;
  const int margin = (int)std::ceil(font.em) + 2;
  RECT bounds{left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent};
  // The glyphs' masks are read under their lock from here to the direct drawing (taken once); a
  // run left to Cairo is drawn without it.
  std::unique_lock<std::mutex> masks(font.masksLock);
  for (const stRunGlyphs_t::stPart_t& part : parts) {
    cairo_text_extents_t ink;
    const bool kept =
        KeptInkExtents(font, faces[part.from], glyphs.data() + part.from, part.to - part.from, ink);
    if (!kept)
      cairo_scaled_font_glyph_extents(part.scaled, glyphs.data() + part.from, (int)(part.to - part.from),
                                      &ink);
    if ((!kept && cairo_scaled_font_status(part.scaled) != CAIRO_STATUS_SUCCESS) ||
        !std::isfinite(ink.x_bearing) || !std::isfinite(ink.y_bearing) || !std::isfinite(ink.width) ||
        !std::isfinite(ink.height)) {
      bounds = RECT{left - margin, baseline - tm.tmAscent - margin, left + width + margin,
                    baseline + tm.tmDescent + margin};
      break;
    }
    if (ink.width <= 0 || ink.height <= 0) continue;
    const double inkLeft = glyphs[part.from].x + ink.x_bearing, inkTop = glyphs[part.from].y + ink.y_bearing;
    bounds.left = std::min<LONG>(bounds.left, (LONG)std::floor(inkLeft) - kRim);
    bounds.top = std::min<LONG>(bounds.top, (LONG)std::floor(inkTop) - kRim);
    bounds.right = std::max<LONG>(bounds.right, (LONG)std::ceil(inkLeft + ink.width) + kRim);
    bounds.bottom = std::max<LONG>(bounds.bottom, (LONG)std::ceil(inkTop + ink.height) + kRim);
  }
  // The lines under and through the text, as drawn below.
  auto widen = [&](int top, int height) {
    bounds.top = std::min<LONG>(bounds.top, top);
    bounds.bottom = std::max<LONG>(bounds.bottom, top + height);
  };
  if (font.logFont.lfUnderline) widen(baseline + font.underlineOffset, font.underlineSize);
  if (font.logFont.lfStrikeOut) widen(baseline - font.strikeoutOffset, font.strikeoutSize);
  if (underlined >= 0 && (size_t)underlined < n) widen(baseline + std::max(1, font.underlineOffset), 1);
  if (limit) bounds = RectIntersect(bounds, *limit);
  if (RectEmpty(bounds)) return;
  p.ReachFurther(bounds);
  const bool lines =
      font.logFont.lfUnderline || font.logFont.lfStrikeOut || (underlined >= 0 && (size_t)underlined < n);
  if (!lines && DrawGlyphsDirect(p, font, glyphs, faces, color, bounds)) return;
  masks.unlock();
  p.WithCairo(bounds, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    for (const stRunGlyphs_t::stPart_t& part : parts) {
      cairo_set_scaled_font(cr, part.scaled);
      cairo_show_glyphs(cr, glyphs.data() + part.from, (int)(part.to - part.from));
    }
    // Lines are whole pixels, as GDI draws them.
    auto bar = [&](double from, double to, int top, int height) {
      cairo_rectangle(cr, std::floor(from), top, std::floor(to) - std::floor(from), height);
    };
    if (font.logFont.lfUnderline) bar(x, x + width, baseline + font.underlineOffset, font.underlineSize);
    if (font.logFont.lfStrikeOut) bar(x, x + width, baseline - font.strikeoutOffset, font.strikeoutSize);
    if (underlined >= 0 && (size_t)underlined < n)
      bar(x + run.pen[(size_t)underlined], x + run.pen[(size_t)underlined + 1],
          baseline + std::max(1, font.underlineOffset), 1);
    cairo_fill(cr);
  });
}

void WideInto(const char* text, size_t n, std::wstring& out) {
  size_t ascii = 0;
  while (ascii < n && (unsigned char)text[ascii] < 0x80) ascii++;
  if (ascii == n) {
    // Most text is ASCII alone: each byte is its character.
    out.resize(n);
    for (size_t i = 0; i < n; i++) out[i] = (wchar_t)(unsigned char)text[i];
    return;
  }
  out.resize(Utf::WideLength(text, n));
  Utf::Utf8ToWide(text, n, out.data(), out.size());
}

std::wstring WideOf(const char* text, int count, std::vector<int>* bytesOf) {
  if (!text) return {};
  const size_t n = count < 0 ? std::strlen(text) : (size_t)count;
  std::wstring wide;
  WideInto(text, n, wide);
  if (bytesOf) {
    // The bytes of each character: the longest prefix (up to 4 bytes) that still decodes to one.
    bytesOf->clear();
    for (size_t i = 0; i < n;) {
      size_t len = 1;
      while (len < 4 && i + len < n && Utf::WideLength(text + i, len + 1) == 1) len++;
      bytesOf->push_back((int)len);
      i += len;
    }
  }
  return wide;
}

}  // namespace Gdi

using namespace Gdi;

// [SECTION] Output

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
  if ((count && !text) || count > (1u << 24) || Far({x, y}) || Far(rect))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  stDcState_t& s = d->state;
  stRun_t run;
  if (dx || !TakeMeasuredRun(font, text, (int)count, run))
    LayoutRun(*font, text ? text : L"", (int)count, dx, run);
  const int width = run.RoundedWidth();
  const TEXTMETRICW& tm = font->metrics;
  if (s.textAlign & TA_UPDATECP) x = s.current.x, y = s.current.y;
  PrepareRun(*font, run);
  const UINT horizontal = s.textAlign & TA_CENTER, vertical = s.textAlign & TA_BASELINE;
  const int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
  const int baseline = vertical == TA_BASELINE ? y
                       : vertical == TA_BOTTOM ? y - tm.tmDescent
                                               : y + tm.tmAscent;
  {
    // The run's cell and the rectangle it may fill; the glyphs' ink past the cell is laid out when
    // the run is drawn (DrawRun).
    RECT reach{left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent};
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) reach = RectUnion(reach, RectNormal(*rect));
    CPainter p(*d, &reach);
    // Ink past the cell may still show where the cell does not.
    if (p.Ok() || !RectEmpty(p.WholeClipBox())) {
      const POINT o = p.Origin();
      const RECT limit = rect ? RectOffset(*rect, o.x, o.y) : RECT{};
      const RECT* clip = rect && (options & ETO_CLIPPED) ? &limit : nullptr;
      const uint32_t background = p.Native(s.bkColor);
      if (rect && (options & ETO_OPAQUE)) {
        p.FillRect(limit, background);
      } else if (s.bkMode == OPAQUE) {
        RECT cell =
            RectOffset({left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent}, o.x, o.y);
        p.FillRect(clip ? RectIntersect(cell, *clip) : cell, background);
      }
      if (count) DrawRun(p, *font, run, left + o.x, baseline + o.y, s.textColor, clip);
    }
  }
  if (s.textAlign & TA_UPDATECP) {
    s.current.x = horizontal == TA_RIGHT ? x - width : horizontal == TA_CENTER ? x : x + width;
  }
  return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
  if (count && !text) return FALSE;
  std::vector<int> bytes;
  // The wide text in the thread's buffer, kept from call to call, unless advances come with it.
  thread_local std::wstring kept;
  std::wstring local;
  std::wstring& wide = dx ? local : kept;
  if (dx)
    wide = WideOf(text, (int)count, &bytes);
  else
    WideInto(text ? text : "", count, wide);
  // Advances are given per byte: a character takes those of all its bytes.
  std::vector<INT> wideDx;
  if (dx) {
    size_t at = 0;
    for (int b : bytes) {
      INT sum = 0;
      for (int k = 0; k < b; k++) sum += dx[at++];
      wideDx.push_back(sum);
    }
  }
  return ExtTextOutW(dc, x, y, options, rect, wide.c_str(), (UINT)wide.size(), dx ? wideDx.data() : nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

// [SECTION] Measuring

namespace {

// Measures text in the DC's font: cumulative rounded widths of each character. The layout is kept
// for the thread's next output of the same text in the same font (see TakeMeasuredRun).
BOOL Measure(HDC dc, const wchar_t* text, int count, std::vector<int>* cumulative, SIZE* size) {
  if (count < 0 || (count && !text)) return FALSE;
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  stMeasured_t& kept = tMeasured;
  if (!SameFont(kept.font, font)) kept.font = font;
  kept.text.assign(text ? text : L"", (size_t)count);
  stRun_t& run = kept.run;
  LayoutRun(*font, kept.text.c_str(), count, nullptr, run);
  if (cumulative) {
    cumulative->resize((size_t)count);
    for (int i = 0; i < count; i++) (*cumulative)[(size_t)i] = stRun_t::RoundUp(run.pen[(size_t)i + 1]);
  }
  if (size) *size = {run.RoundedWidth(), font->metrics.tmHeight};
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return size && Measure(dc, text, count, nullptr, size);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (!size || count < 0 || (count && !text)) return FALSE;
  thread_local std::wstring wide;  // kept from call to call
  WideInto(text ? text : "", (size_t)count, wide);
  return Measure(dc, wide.c_str(), (int)wide.size(), nullptr, size);
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  std::vector<int> cumulative;
  SIZE whole;
  if (!Measure(dc, text, count, &cumulative, &whole)) return FALSE;
  if (fit) {
    int n = 0;
    while (n < count && cumulative[(size_t)n] <= maxExtent) n++;
    *fit = n;
  }
  if (dx) std::copy(cumulative.begin(), cumulative.end(), dx);
  if (size) *size = whole;
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  if (count < 0 || (count && !text)) return FALSE;
  std::vector<int> bytes;
  std::wstring wide = WideOf(text, count, &bytes);
  std::vector<int> cumulative;
  SIZE whole;
  if (!Measure(dc, wide.c_str(), (int)wide.size(), &cumulative, &whole)) return FALSE;
  // In bytes: every byte of a character has the width up to that character's end, and what
  // fits ends on a character boundary.
  int fitBytes = 0, at = 0;
  bool fitting = true;
  for (size_t i = 0; i < bytes.size(); i++) {
    fitting = fitting && cumulative[i] <= maxExtent;
    if (fitting) fitBytes += bytes[i];
    for (int k = 0; k < bytes[i]; k++, at++)
      if (dx) dx[at] = cumulative[i];
  }
  if (fit) *fit = fitBytes;
  if (size) *size = whole;
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  CDcLock d(dc);
  if (!d || !metrics) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  *metrics = font->metrics;
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  TEXTMETRICW w;
  if (!metrics || !GetTextMetricsW(dc, &w)) return FALSE;
  std::memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = w.tmItalic;
  metrics->tmUnderlined = w.tmUnderlined;
  metrics->tmStruckOut = w.tmStruckOut;
  metrics->tmPitchAndFamily = w.tmPitchAndFamily;
  metrics->tmCharSet = w.tmCharSet;
  return TRUE;
}

namespace {

// Widths of the characters first..last; a narrow "character" is one byte of UTF-8 on its own.
BOOL CharWidths(HDC dc, UINT first, UINT last, INT* widths, bool narrow) {
  if (!widths || last < first || last - first > 0xFFFF || last > 0x10FFFF) return FALSE;
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  for (UINT c = first; c <= last; c++) {
    uint32_t codepoint = c;
    if (narrow) {
      const char byte = (char)c;
      std::wstring w = WideOf(&byte, 1);
      codepoint = w.empty() ? 0xFFFD : (uint32_t)w[0];
    }
    widths[c - first] = (INT)std::lround(font->Advance(codepoint));
  }
  return TRUE;
}

}  // namespace

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, false);
}
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, true);
}
BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, false);
}
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, true);
}

int GetTextFaceW(HDC dc, int count, LPWSTR face) {
  CDcLock d(dc);
  if (!d) return 0;
  auto font = DcFont(*d);
  if (!font) return 0;
  const std::wstring& name = font->faceName;
  if (!face) return (int)name.size() + 1;
  if (count <= 0) return 0;
  const size_t n = std::min(name.size(), (size_t)count - 1);
  std::wmemcpy(face, name.data(), n);
  face[n] = 0;
  return (int)n + 1;
}

int GetTextFaceA(HDC dc, int count, LPSTR face) {
  wchar_t wide[LF_FACESIZE];
  if (GetTextFaceW(dc, LF_FACESIZE, wide) == 0) return 0;
  const std::string name = Utf::ToUtf8(wide);
  if (!face) return (int)name.size() + 1;
  if (count <= 0) return 0;
  const size_t written = Utf::WideToUtf8(wide, std::wcslen(wide), face, (size_t)count - 1);
  return (int)written + 1;
}
