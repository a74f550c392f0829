// The transfer core: sampling a source onto a destination rectangle and combining row by row.
#include "platform/gdi/Transfer.h"

#include <algorithm>

namespace Gdi {

uint32_t Rop3(uint32_t index, uint32_t p, uint32_t s, uint32_t d) {
  // Bit (P << 2 | S << 1 | D) of the index says whether that combination of bits gives 1.
  uint32_t r = 0;
  for (int bit = 0; bit < 8; bit++) {
    if (!((index >> bit) & 1)) continue;
    r |= ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
  }
  return r & 0xFFFFFFu;
}

void SetTransferGeometry(stTransfer_t& t, const stGeometry_t& g, POINT destOrigin, const POINT* srcOrigin) {
  t.destRect = RectOffset(RectNormal({g.x, g.y, g.x + g.w, g.y + g.h}), destOrigin.x, destOrigin.y);
  if (!srcOrigin) return;
  t.srcRect = RectOffset(RectNormal({g.sx, g.sy, g.sx + g.sw, g.sy + g.sh}), srcOrigin->x, srcOrigin->y);
  t.mirrorX = (g.w < 0) != (g.sw < 0);
  t.mirrorY = (g.h < 0) != (g.sh < 0);
}

void SetTransferColors(stTransfer_t& t, const CDc& dest, const CDc* src) {
  t.monoZero = ToBgrx(dest.state.textColor);
  t.monoOne = ToBgrx(dest.state.bkColor);
  if (src) t.srcBackground = ToBgrx(src->state.bkColor);
}

namespace {

// Where destination column (or row) i of n lands among m source columns, for a stretch.
int Nearest(int i, int n, int m, bool mirror) {
  int j = (int)(((int64_t)2 * i + 1) * m / ((int64_t)2 * n));
  return mirror ? m - 1 - j : j;
}

struct stSpan_t {
  int from, to;  // [from, to) in source columns or rows
};

stSpan_t Box(int i, int n, int m, bool mirror) {
  int a = (int)((int64_t)i * m / n), b = (int)((int64_t)(i + 1) * m / n);
  if (b <= a) b = a + 1;
  if (mirror) return {m - b, m - a};
  return {a, b};
}

}  // namespace

bool RunTransfer(CPainter& dp, const stTransfer_t& t, bool readDest, const CombineFn& combine) {
  const stSurface_t& ds = dp.Surface();
  if (!ds.Valid()) return false;
  const RECT& dr = t.destRect;
  const int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  if (dw <= 0 || dh <= 0 || !dp.Ok()) return true;

  // The source, snapshotted when it shares memory with the destination.
  stSurface_t src;
  RECT sr = t.srcRect;
  std::vector<uint32_t> snapshot;
  const bool srcMono = t.src && t.src->bpp == 1;
  if (t.src) {
    src = *t.src;
    if (src.top == ds.top) {
      const RECT take = RectIntersect(sr, {0, 0, src.width, src.height});
      const int w = take.right - take.left, h = take.bottom - take.top;
      if (w <= 0 || h <= 0) return true;
      snapshot.resize((size_t)w * h);
      for (int y = 0; y < h; y++) ReadRow(src, take.top + y, take.left, w, snapshot.data() + (size_t)y * w);
      stSurface_t copy;
      copy.top = reinterpret_cast<uint8_t*>(snapshot.data());
      copy.width = w;
      copy.height = h;
      copy.pitch = (ptrdiff_t)w * 4;
      copy.bpp = 32;
      // Keep the source rectangle where it was relative to the copied part.
      sr = RectOffset(sr, -take.left, -take.top);
      src = copy;
    }
  }
  const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  if (t.src && (sw <= 0 || sh <= 0)) return true;
  const bool stretch = t.src && (sw != dw || sh != dh);
  const bool average = stretch && t.halftone && (sw > dw || sh > dh);

  // Source column of each destination column: out of the source, a one-to-one copy skips the
  // pixel; a stretch takes the nearest edge pixel.
  std::vector<int> cols;
  if (t.src) {
    cols.resize((size_t)dw);
    for (int i = 0; i < dw; i++) {
      int x = sr.left + (stretch ? Nearest(i, dw, sw, t.mirrorX) : (t.mirrorX ? dw - 1 - i : i));
      cols[(size_t)i] = stretch ? std::clamp(x, 0, src.width - 1) : (x >= 0 && x < src.width ? x : -1);
    }
  }
  const bool destMono = ds.bpp == 1;
  auto mapSource = [&](uint32_t v) -> uint32_t {
    if (srcMono && !destMono) return (v & 0xFFFFFF) ? t.monoOne : t.monoZero;
    if (!srcMono && destMono) return (v & 0xFFFFFF) == (t.srcBackground & 0xFFFFFF) ? 0xFFFFFF : 0;
    return v;
  };

  std::vector<uint32_t> srcRow((size_t)src.width + 1), in((size_t)dw), out((size_t)dw);
  std::vector<uint8_t> keep((size_t)dw);
  int loadedRow = -1;
  for (const RECT& clip : dp.Clip()) {
    const RECT part = RectIntersect(clip, dr);
    const int n = part.right - part.left;
    for (int y = part.top; y < part.bottom; y++) {
      std::fill_n(keep.begin(), n, (uint8_t)1);
      if (t.src) {
        const int i = y - dr.top;
        if (average) {
          const stSpan_t rows = Box(i, dh, sh, t.mirrorY);
          for (int k = 0; k < n; k++) {
            const stSpan_t c = Box(part.left + k - dr.left, dw, sw, t.mirrorX);
            uint32_t sum[4] = {0, 0, 0, 0}, count = 0;
            for (int sy = rows.from; sy < rows.to; sy++) {
              const int yy = std::clamp(sr.top + sy, 0, src.height - 1);
              for (int sx = c.from; sx < c.to; sx++) {
                const uint32_t v = mapSource(ReadPixel(src, std::clamp(sr.left + sx, 0, src.width - 1), yy));
                for (int ch = 0; ch < 4; ch++) sum[ch] += (v >> (8 * ch)) & 0xFF;
                count++;
              }
            }
            uint32_t v = 0;
            for (int ch = 0; ch < 4; ch++) v |= ((sum[ch] + count / 2) / count) << (8 * ch);
            in[(size_t)k] = v;
          }
        } else {
          int sy = sr.top + (stretch ? Nearest(i, dh, sh, t.mirrorY) : (t.mirrorY ? dh - 1 - i : i));
          if (stretch) sy = std::clamp(sy, 0, src.height - 1);
          if (sy < 0 || sy >= src.height) continue;
          if (sy != loadedRow) {
            ReadRow(src, sy, 0, src.width, srcRow.data());
            loadedRow = sy;
          }
          for (int k = 0; k < n; k++) {
            const int x = cols[(size_t)(part.left + k - dr.left)];
            if (x < 0)
              keep[(size_t)k] = 0;
            else
              in[(size_t)k] = mapSource(srcRow[(size_t)x]);
          }
        }
      }
      if (readDest) ReadRow(ds, y, part.left, n, out.data());
      combine(t.src ? in.data() : nullptr, out.data(), keep.data(), n);
      // Write back the runs of pixels the combiner kept.
      for (int k = 0; k < n;) {
        if (!keep[(size_t)k]) {
          k++;
          continue;
        }
        int e = k;
        while (e < n && keep[(size_t)e]) e++;
        WriteRow(ds, y, part.left + k, e - k, out.data() + k);
        k = e;
      }
    }
  }
  dp.Touch(dr);
  return true;
}

}  // namespace Gdi
