// Block transfers between DCs: BitBlt, StretchBlt, PatBlt, TransparentBlt, PlgBlt, ScrollDC, and the
// copy of a canvas's changed parts to its window.
// Sections: Copies and raster operations, Colour keys and parallelograms, Scrolling, Copies of what
// changed
#include "platform/gdi/Blit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi/Region.h"
#include "platform/gdi/Transfer.h"

using namespace Gdi;

namespace {

// [SECTION] Copies and raster operations

// A copy this large into a window's surface is written past the caches: what the screen shows is
// read next by the presentation, if at all, not by drawing, and a frame this size would only push
// the drawing's own pixels out of them. Writing past the caches also spares reading each line of
// the destination in before it is overwritten, a third of the memory traffic of a frame's copy.
constexpr size_t kStreamedCopyBytes = size_t{1} << 20;

// Copies a row of bytes to memory that does not overlap it, writing past the caches where the
// processor can. Stores so made are ordered only by StreamedCopiesDone.
void CopyRowStreamed(uint8_t* dst, const uint8_t* src, size_t bytes) {
#if defined(__SSE2__)
  size_t head = (size_t)(-(uintptr_t)dst & 15);
  if (head > bytes) head = bytes;
  std::memcpy(dst, src, head);
  size_t i = head;
  for (; i + 64 <= bytes; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
  }
  for (; i + 16 <= bytes; i += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
  std::memcpy(dst + i, src + i, bytes - i);
#else
  std::memcpy(dst, src, bytes);
#endif
}

// Orders the streamed stores before whatever follows (the lock release that publishes them).
void StreamedCopiesDone() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// The surfaces' memory does not overlap.
bool Disjoint(const stSurface_t& a, const stSurface_t& b) {
  auto span = [](const stSurface_t& s, uintptr_t& lo, uintptr_t& hi) {
    const uintptr_t first = (uintptr_t)s.top, last = (uintptr_t)s.Row(s.height - 1);
    const uintptr_t row = (uintptr_t)(s.pitch < 0 ? -s.pitch : s.pitch);
    lo = first < last ? first : last;
    hi = (first < last ? last : first) + row;
  };
  uintptr_t alo, ahi, blo, bhi;
  span(a, alo, ahi);
  span(b, blo, bhi);
  return ahi <= blo || bhi <= alo;
}

// A one-to-one copy between surfaces of the same 24 or 32-bit format, row by row. Rows are moved
// in the order that keeps an overlapping source intact.
void FastCopy(CPainter& dp, const stSurface_t& src, const RECT& srcRect, const RECT& destRect) {
  const stSurface_t& ds = dp.Surface();
  const int dx = srcRect.left - destRect.left, dy = srcRect.top - destRect.top;
  const size_t bytesPerPixel = (size_t)ds.bpp / 8;
  bool streamed = false;
  for (const RECT& clip : dp.Clip()) {
    RECT part = RectIntersect(clip, destRect);
    // Keep to destination pixels whose source lies on the source surface.
    part = RectIntersect(part, RectOffset({0, 0, src.width, src.height}, -dx, -dy));
    if (RectEmpty(part)) continue;
    const size_t bytes = (size_t)(part.right - part.left) * bytesPerPixel;
    const size_t rows = (size_t)(part.bottom - part.top);
    if (bytes * rows >= kStreamedCopyBytes && dp.OnWindowSurface() && Disjoint(src, ds)) {
      for (int y = part.top; y < part.bottom; y++)
        CopyRowStreamed(ds.Row(y) + (size_t)part.left * bytesPerPixel,
                        src.Row(y + dy) + (size_t)(part.left + dx) * bytesPerPixel, bytes);
      streamed = true;
      continue;
    }
    const bool upward = src.top == ds.top && dy < 0;  // copying downwards over itself
    for (int k = 0; k < part.bottom - part.top; k++) {
      const int y = upward ? part.bottom - 1 - k : part.top + k;
      std::memmove(ds.Row(y) + (size_t)part.left * bytesPerPixel,
                   src.Row(y + dy) + (size_t)(part.left + dx) * bytesPerPixel, bytes);
    }
  }
  if (streamed) StreamedCopiesDone();
  dp.Touch(destRect);
}

// BitBlt, StretchBlt and PatBlt: a raster operation over a (possibly stretched) source DC.
BOOL StretchRop(HDC destDc, HDC srcDc, const stGeometry_t& g, DWORD rop) {
  if (Far({g.x, g.y, g.w, g.h, g.sx, g.sy, g.sw, g.sh})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  rop &= 0x00FFFFFF;  // CAPTUREBLT and NOMIRRORBITMAP change nothing here
  const bool needSrc = RopUsesSource(rop);
  if (needSrc && !srcDc) return FALSE;
  const RECT destReach{g.x, g.y, g.x + g.w, g.y + g.h}, srcReach{g.sx, g.sy, g.sx + g.sw, g.sy + g.sh};
  CTransferDcs dcs(destDc, needSrc ? srcDc : nullptr, &destReach, &srcReach);
  if (!dcs.Ok()) return FALSE;
  stTransfer_t t;
  const CSourceView* view = dcs.Source();
  const POINT so = view ? view->Origin() : POINT{0, 0};
  if (view) t.src = &view->Surface();
  SetTransferGeometry(t, g, dcs.Painter().Origin(), view ? &so : nullptr);
  SetTransferColors(t, dcs.Dest(), dcs.SrcDc());
  return RopTransfer(dcs.Painter(), dcs.Dest(), t, rop);
}

}  // namespace

namespace Gdi {

BOOL RopTransfer(CPainter& dp, const CDc& dd, stTransfer_t& t, DWORD rop) {
  rop &= 0x00FFFFFF;
  t.halftone = dd.state.stretchMode == HALFTONE;
  uint32_t pattern = 0;
  if (RopUsesPattern(rop)) {
    if (!dd.state.brush || dd.state.brush->style == BS_NULL) return TRUE;
    pattern = ToBgrx(dd.state.brush->color);
    if (dp.Surface().bpp == 1) pattern = NearWhite(pattern) ? 0xFFFFFF : 0;
  }
  const uint32_t index = (rop >> 16) & 0xFF;
  const stSurface_t& ds = dp.Surface();
  if (index == 0xCC && t.src && !t.mirrorX && !t.mirrorY && t.src->bpp == ds.bpp &&
      (ds.bpp == 32 || ds.bpp == 24) &&
      t.srcRect.right - t.srcRect.left == t.destRect.right - t.destRect.left &&
      t.srcRect.bottom - t.srcRect.top == t.destRect.bottom - t.destRect.top &&
      (t.src->top != ds.top || dp.Clip().size() == 1)) {
    FastCopy(dp, *t.src, t.srcRect, t.destRect);
    return TRUE;
  }
  RunTransfer(dp, t, RopUsesDest(rop), [&](const uint32_t* s, uint32_t* d, uint8_t*, int n) {
    if (index == 0xCC) {  // a plain copy keeps the source's fourth byte
      std::memcpy(d, s, (size_t)n * 4);
      return;
    }
    for (int i = 0; i < n; i++) d[i] = Rop3(index, pattern, s ? s[i] : 0, d[i]);
  });
  return TRUE;
}

}  // namespace Gdi

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchRop(dest, src, {x, y, width, height, srcX, srcY, width, height}, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  return StretchRop(dest, src, {x, y, width, height, srcX, srcY, srcWidth, srcHeight}, rop);
}

BOOL PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(rop & 0x00FFFFFF)) return FALSE;
  return StretchRop(dest, nullptr, {x, y, width, height, 0, 0, width, height}, rop);
}

// [SECTION] Colour keys and parallelograms

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0 ||
      Far({x, y, width, height, srcX, srcY, srcWidth, srcHeight}))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!src) return FALSE;
  const RECT destReach{x, y, x + width, y + height}, srcReach{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
  CTransferDcs dcs(dest, src, &destReach, &srcReach);
  if (!dcs.Ok()) return FALSE;
  CPainter& dp = dcs.Painter();
  stTransfer_t t;
  t.src = &dcs.Source()->Surface();
  const POINT so = dcs.Source()->Origin();
  SetTransferGeometry(t, {x, y, width, height, srcX, srcY, srcWidth, srcHeight}, dp.Origin(), &so);
  SetTransferColors(t, dcs.Dest(), dcs.SrcDc());
  const uint32_t key = ToBgrx(transparent);
  RunTransfer(dp, t, false, [&](const uint32_t* s, uint32_t* d, uint8_t* keep, int n) {
    for (int i = 0; i < n; i++) {
      if ((s[i] & 0xFFFFFF) == key)
        keep[i] = 0;
      else
        d[i] = s[i] & 0xFFFFFF;
    }
  });
  return TRUE;
}

BOOL PlgBlt(HDC dest, const POINT* points, HDC src, int srcX, int srcY, int width, int height, HBITMAP mask,
            int maskX, int maskY) {
  if (!points || width <= 0 || height <= 0 || Far({srcX, srcY, width, height, maskX, maskY}) ||
      Far({points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y}))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::shared_ptr<CBitmapObj> maskBitmap;
  if (mask) {
    maskBitmap = Find<CBitmapObj>(mask);
    if (!maskBitmap || maskBitmap->surface.bpp != 1) return FALSE;
  }
  if (!src) return FALSE;
  CTransferDcs dcs(dest, src);
  if (!dcs.Ok()) return FALSE;
  CDc& dd = dcs.Dest();
  CPainter& dp = dcs.Painter();
  const stSurface_t* ss = &dcs.Source()->Surface();
  const POINT so = dcs.Source()->Origin();
  // Destination = p0 + u * (p1 - p0) / width + v * (p2 - p0) / height, for source offsets u, v.
  const POINT o = dp.Origin();
  const double x0 = points[0].x + o.x, y0 = points[0].y + o.y;
  const double ax = (points[1].x - points[0].x) / (double)width,
               ay = (points[1].y - points[0].y) / (double)width;
  const double bx = (points[2].x - points[0].x) / (double)height,
               by = (points[2].y - points[0].y) / (double)height;
  const double det = ax * by - ay * bx;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return FALSE;
  double minX = x0, maxX = x0, minY = y0, maxY = y0;
  for (double cu : {0.0, (double)width})
    for (double cv : {0.0, (double)height}) {
      const double px = x0 + cu * ax + cv * bx, py = y0 + cu * ay + cv * by;
      minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py),
      maxY = std::max(maxY, py);
    }
  const RECT box = RectIntersect(dp.ClipBox(), {(LONG)std::floor(minX), (LONG)std::floor(minY),
                                                (LONG)std::ceil(maxX) + 1, (LONG)std::ceil(maxY) + 1});
  stTransfer_t colors;
  SetTransferColors(colors, dd, dcs.SrcDc());
  // A source that is the destination is read from a copy.
  std::vector<uint32_t> copy;
  stSurface_t source = *ss;
  if (ss->top == dp.Surface().top) {
    copy.resize((size_t)ss->width * ss->height);
    for (int y = 0; y < ss->height; y++) ReadRow(*ss, y, 0, ss->width, copy.data() + (size_t)y * ss->width);
    source.top = reinterpret_cast<uint8_t*>(copy.data());
    source.pitch = (ptrdiff_t)ss->width * 4;
    source.bpp = 32;
  }
  const bool srcMono = ss->bpp == 1, destMono = dp.Surface().bpp == 1;
  for (int y = box.top; y < box.bottom; y++) {
    for (int x = box.left; x < box.right; x++) {
      if (!dp.Visible(x, y)) continue;
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      const double u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
      if (u < 0 || v < 0 || u >= width || v >= height) continue;
      const int iu = (int)u, iv = (int)v;
      const int sx = srcX + so.x + iu, sy = srcY + so.y + iv;
      if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
      if (maskBitmap) {
        const stSurface_t& m = maskBitmap->surface;
        const int mx = maskX + iu, my = maskY + iv;
        if (mx < 0 || my < 0 || mx >= m.width || my >= m.height || !(ReadPixel(m, mx, my) & 0xFFFFFF))
          continue;
      }
      uint32_t s = ReadPixel(source, sx, sy) & 0xFFFFFF;
      if (srcMono && !destMono) s = s ? colors.monoOne : colors.monoZero;
      if (!srcMono && destMono) s = s == colors.srcBackground ? 0xFFFFFF : 0;
      WriteRow(dp.Surface(), y, x, 1, &s);
    }
  }
  dp.Touch(box);
  return TRUE;
}

// [SECTION] Scrolling

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
              LPRECT updateRect) {
  if (Far({dx, dy}) || Far(scroll) || Far(clip)) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  CDcLock d(dc);
  if (!d) return FALSE;
  // A scroll rectangle reaches itself and where it moves to, or the clip rectangle when that is
  // given; without one, everything.
  RECT within{};
  if (scroll) {
    const RECT from = RectNormal(*scroll);
    within = clip ? RectUnion(from, RectNormal(*clip)) : RectUnion(from, RectOffset(from, dx, dy));
  }
  CPainter dp(*d, scroll ? &within : nullptr);
  if (!dp.Surface().Valid()) return FALSE;
  const POINT o = dp.Origin();
  const RECT whole{0, 0, dp.Surface().width, dp.Surface().height};
  const RECT scrollR = scroll ? RectOffset(RectNormal(*scroll), o.x, o.y) : whole;
  const RECT clipR = clip ? RectOffset(RectNormal(*clip), o.x, o.y) : whole;
  const RECT dest = RectIntersect(RectOffset(scrollR, dx, dy), clipR);
  if (!RectEmpty(dest)) {
    stTransfer_t t;
    t.src = &dp.Surface();
    t.srcRect = RectOffset(dest, -dx, -dy);
    t.destRect = dest;
    if (dp.Surface().bpp != 1 && dp.Clip().size() == 1) {
      FastCopy(dp, dp.Surface(), t.srcRect, t.destRect);
    } else {
      RunTransfer(dp, t, false, [](const uint32_t* s, uint32_t* out, uint8_t*, int n) {
        std::memcpy(out, s, (size_t)n * 4);
      });
    }
  }
  // What was uncovered: the scrolled area less where pixels moved to.
  pixman_region32_t uncovered, moved;
  const RECT area = RectIntersect(scrollR, clipR);
  pixman_region32_init_rect(&uncovered, area.left, area.top, (unsigned)(area.right - area.left),
                            (unsigned)(area.bottom - area.top));
  pixman_region32_init_rect(&moved, dest.left, dest.top, (unsigned)(dest.right - dest.left),
                            (unsigned)(dest.bottom - dest.top));
  pixman_region32_subtract(&uncovered, &uncovered, &moved);
  pixman_region32_translate(&uncovered, -o.x, -o.y);
  if (updateRect) {
    const pixman_box32_t* b = pixman_region32_extents(&uncovered);
    *updateRect = pixman_region32_not_empty(&uncovered) ? RECT{b->x1, b->y1, b->x2, b->y2} : RECT{0, 0, 0, 0};
  }
  if (auto r = Find<CRegionObj>(updateRegion)) pixman_region32_copy(&r->region, &uncovered);
  pixman_region32_fini(&uncovered);
  pixman_region32_fini(&moved);
  return TRUE;
}

// [SECTION] Copies of what changed

namespace {

// With QUORLET_CHECK_COPIES set (the tests set it), or CheckChangedCopies on: after every copy of
// the changed tiles the whole area is compared, and a pixel the copy left behind (written by
// something that did not note it) stops the process, naming it. -1: not read yet.
std::atomic<int> gCheckCopies{-1};

bool CheckingCopies() {
  int on = gCheckCopies.load(std::memory_order_relaxed);
  if (on < 0) {
    const char* value = std::getenv("QUORLET_CHECK_COPIES");
    int expected = -1;
    gCheckCopies.compare_exchange_strong(expected, value && *value && std::strcmp(value, "0") != 0 ? 1 : 0);
    on = gCheckCopies.load(std::memory_order_relaxed);
  }
  return on > 0;
}

void CheckCopy(const stSurface_t& ds, const stSurface_t& ss, const RECT& area) {
  const size_t bytes = (size_t)(area.right - area.left) * 4;
  for (int y = area.top; y < area.bottom; y++) {
    const uint8_t* d = ds.Row(y) + (size_t)area.left * 4;
    const uint8_t* s = ss.Row(y) + (size_t)area.left * 4;
    if (std::memcmp(d, s, bytes) == 0) continue;
    size_t i = 0;
    while (i < bytes && d[i] == s[i]) i++;
    std::fprintf(stderr,
                 "quorlet: a copy of the changed parts of a canvas missed pixel (%d, %d) of its %dx%d area: "
                 "something wrote it without noting it\n",
                 area.left + (int)(i / 4), y, area.right - area.left, area.bottom - area.top);
    std::abort();
  }
}

// Whether copying the marked tiles would cost about as much as the whole area: then the whole goes
// at once, and the window learns of one rectangle. A run of tiles costs a row copy for each of its
// rows besides its pixels, about as much as a tile's row of pixels again.
bool WholeIsCheaper(const CDibChanges::stCover_t& cover, const RECT& area) {
  constexpr uint64_t kTile = (uint64_t)CDibChanges::kTileWidth * CDibChanges::kTileHeight;
  constexpr uint64_t kRun = (uint64_t)CDibChanges::kTileWidth * CDibChanges::kTileHeight;
  const uint64_t whole = (uint64_t)(area.right - area.left) * (uint64_t)(area.bottom - area.top);
  return (cover.tiles * kTile + cover.runs * kRun) * 4 >= whole * 3;
}

// The copy of what changed, when the two DCs allow it: null to leave it to a plain BitBlt.
std::optional<BOOL> CopyChanges(HDC dest, int width, int height, HDC src) {
  // The rectangles copied, which the window's surface is told of when the DCs are let go: made
  // before the DCs are taken, so that it outlives them.
  std::vector<RECT> copied;
  const RECT reach{0, 0, width, height};
  CTransferDcs dcs(dest, src, &reach, &reach);
  if (!dcs.Ok()) return FALSE;
  CPainter& dp = dcs.Painter();
  const CSourceView* view = dcs.Source();
  CDc* srcDc = dcs.SrcDc();
  CBitmapObj* bitmap = srcDc && !srcDc->source ? srcDc->state.bitmap.get() : nullptr;
  CDibChanges* changes = bitmap ? bitmap->changes.get() : nullptr;
  uint64_t generation = 0, takenBefore = 0;
  if (!changes || !view || !dp.OnWindowSurface() || !dp.Plain() ||
      !dcs.Dest().source->Stamp(generation, takenBefore))
    return std::nullopt;
  const stSurface_t& ds = dp.Surface();
  const stSurface_t& ss = view->Surface();
  const POINT destOrigin = dp.Origin(), srcOrigin = view->Origin();
  if (destOrigin.x || destOrigin.y || srcOrigin.x || srcOrigin.y || ds.bpp != 32 || ss.bpp != 32 ||
      !Disjoint(ss, ds))
    return std::nullopt;
  const RECT area = RectIntersect(RectIntersect(reach, dp.ClipBox()), {0, 0, ss.width, ss.height});
  CDibChanges::stStep_t now{dcs.Dest().source->Identity(), generation, takenBefore, area};
  CDibChanges::stStep_t after = now;
  after.takes = takenBefore + 1;  // this copy's own drawing on the window
  if (RectEmpty(area)) return TRUE;
  if (!changes->InStep(now) || WholeIsCheaper(changes->Cover(area), area)) {
    const uint64_t begun = changes->BeginWhole();
    FastCopy(dp, ss, area, area);
    changes->Synced(begun, after);
    return TRUE;
  }
  changes->TakeMarks(area, [&](const RECT& r) {
    const size_t bytes = (size_t)(r.right - r.left) * 4;
    for (int y = r.top; y < r.bottom; y++)
      CopyRowStreamed(ds.Row(y) + (size_t)r.left * 4, ss.Row(y) + (size_t)r.left * 4, bytes);
    copied.push_back(r);
  });
  StreamedCopiesDone();
  // A copy with nothing to copy changes nothing on the window, which does not count it.
  if (copied.empty()) after.takes = takenBefore;
  changes->Stepped(after);
  dp.TouchParts(copied);
  if (CheckingCopies()) CheckCopy(ds, ss, area);
  return TRUE;
}

}  // namespace

namespace Gdi {

int CheckChangedCopies(int on) {
  const int before = CheckingCopies() ? 1 : 0;
  gCheckCopies.store(on ? 1 : 0);
  return before;
}

}  // namespace Gdi

BOOL BitBltChanges(HDC dest, int width, int height, HDC src) {
  if (width > 0 && height > 0 && !Far({width, height}))
    if (std::optional<BOOL> done = CopyChanges(dest, width, height, src)) return *done;
  return BitBlt(dest, 0, 0, width, height, src, 0, 0, SRCCOPY);
}
