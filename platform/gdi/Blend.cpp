// AlphaBlend and GradientFill.
#include <algorithm>

#include "platform/gdi/Blit.h"
#include "platform/gdi/Transfer.h"

using namespace Gdi;

namespace {

constexpr uint32_t Div255(uint32_t v) { return (v + 127) / 255; }

uint32_t Channel(uint32_t v, int c) { return (v >> (8 * c)) & 0xFF; }

}  // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0)
    return FALSE;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 ||
      Far({x, y, width, height, srcX, srcY, srcWidth, srcHeight}))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!src) return FALSE;
  const RECT destReach{x, y, x + width, y + height}, srcReach{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
  CTransferDcs dcs(dest, src, &destReach, &srcReach);
  if (!dcs.Ok() || dcs.Painter().Surface().bpp == 1) return FALSE;
  CDc& dd = dcs.Dest();
  CPainter& dp = dcs.Painter();
  const stSurface_t* ss = &dcs.Source()->Surface();
  const POINT so = dcs.Source()->Origin();
  const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
  // Per-pixel alpha needs a source that has it; the source rectangle must lie on the source.
  if (ss->bpp == 1 || (perPixel && ss->bpp != 32)) return FALSE;
  stTransfer_t t;
  t.src = ss;
  SetTransferGeometry(t, {x, y, width, height, srcX, srcY, srcWidth, srcHeight}, dp.Origin(), &so);
  const RECT& s = t.srcRect;
  if (s.left < 0 || s.top < 0 || s.right > ss->width || s.bottom > ss->height) return FALSE;
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
  t.halftone = dd.state.stretchMode == HALFTONE;
  const uint32_t a = blend.SourceConstantAlpha;
  RunTransfer(dp, t, true, [&](const uint32_t* s, uint32_t* d, uint8_t*, int n) {
    for (int i = 0; i < n; i++) {
      uint32_t out = 0;
      if (perPixel) {
        // Premultiplied source, scaled by the constant alpha, over the destination.
        uint32_t sp[4];
        for (int c = 0; c < 4; c++) sp[c] = Div255(Channel(s[i], c) * a);
        for (int c = 0; c < 4; c++)
          out |= std::min<uint32_t>(255, sp[c] + Div255(Channel(d[i], c) * (255 - sp[3]))) << (8 * c);
      } else {
        for (int c = 0; c < 4; c++)
          out |= Div255(Channel(s[i], c) * a + Channel(d[i], c) * (255 - a)) << (8 * c);
      }
      d[i] = out;
    }
  });
  return TRUE;
}

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
  if (!vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  CDcLock d(dc);
  if (!d) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  const bool horizontal = mode == GRADIENT_FILL_RECT_H;
  // What the rectangles cover. One top-to-bottom rectangle of whole rows of a bitmap laid out
  // smaller (a gradient clear of a whole canvas) has one colour a row: the part not laid out takes
  // it instead of being laid out.
  RECT reach{0, 0, 0, 0};
  for (ULONG m = 0; m < meshCount; m++) {
    // The rectangles before a bad one are drawn (below), the bad one ends the call.
    if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) break;
    const TRIVERTEX& a = vertices[rects[m].UpperLeft];
    const TRIVERTEX& b = vertices[rects[m].LowerRight];
    if (Far({a.x, a.y, b.x, b.y})) break;
    reach = RectUnion(reach, RectNormal({a.x, a.y, b.x, b.y}));
  }
  CBitmapObj* past = !horizontal && meshCount == 1 ? FillsPastLayout(*d, reach, reach) : nullptr;
  CPainter p(*d, &reach);
  if (!p.Surface().Valid()) return FALSE;
  for (ULONG m = 0; m < meshCount; m++) {
    if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
    const TRIVERTEX* a = &vertices[rects[m].UpperLeft];
    const TRIVERTEX* b = &vertices[rects[m].LowerRight];
    if (Far({a->x, a->y, b->x, b->y})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const RECT r = RectOffset(RectNormal({a->x, a->y, b->x, b->y}), p.Origin().x, p.Origin().y);
    // The colour runs from the vertex at the left (top) to the one at the right (bottom).
    if (horizontal ? a->x > b->x : a->y > b->y) std::swap(a, b);
    const int n = horizontal ? r.right - r.left : r.bottom - r.top;
    if (n <= 0 || (horizontal ? r.bottom <= r.top : r.right <= r.left)) continue;
    // Step i of n has colour c0 + (c1 - c0) * i / n in 16 bits, of which the high byte is kept.
    auto at = [&](int i) -> uint32_t {
      const int64_t from[4] = {a->Blue, a->Green, a->Red, a->Alpha},
                    to[4] = {b->Blue, b->Green, b->Red, b->Alpha};
      uint32_t v = 0;
      for (int c = 0; c < 4; c++) v |= (uint32_t)((from[c] + (to[c] - from[c]) * i / n) >> 8) << (8 * c);
      return v;
    };
    const stSurface_t& s = p.Surface();
    // Every row of a top-to-bottom gradient is one colour, and every row of a left-to-right one the
    // same colours: each is worked out once, not once a pixel.
    uint64_t bytes = 0;
    for (const RECT& clip : p.Clip()) {
      const RECT part = RectIntersect(clip, r);
      bytes += (uint64_t)(part.right - part.left) * (uint64_t)(part.bottom - part.top) * 4;
    }
    CPixelFill fill(!horizontal && s.bpp == 32 ? bytes : 0);
    for (const RECT& clip : p.Clip()) {
      const RECT part = RectIntersect(clip, r);
      if (RectEmpty(part)) continue;
      const int n = part.right - part.left;
      if (!horizontal && s.bpp == 32) {
        for (int y = part.top; y < part.bottom; y++)
          fill.Run(reinterpret_cast<uint32_t*>(s.Row(y)) + part.left, (size_t)n, at(y - r.top));
        continue;
      }
      std::vector<uint32_t> row((size_t)n);
      if (horizontal)
        for (int x = part.left; x < part.right; x++) row[(size_t)(x - part.left)] = at(x - r.left);
      for (int y = part.top; y < part.bottom; y++) {
        if (!horizontal) std::fill(row.begin(), row.end(), at(y - r.top));
        WriteRow(s, y, part.left, n, row.data());
      }
    }
    p.Touch(r);
    if (past)
      for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, past->Height()); y++)
        past->SetBeyond(y, at(y - r.top));
  }
  return TRUE;
}
