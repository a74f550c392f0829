// The integer rasteriser: thin lines, rounded boxes, polygons, discs and wide lines as pixel runs.
// Sections: Thin lines, Rounded boxes, Polygons and discs
#include "platform/gdi/Raster.h"
#include "platform/gdi/LineSteps.h"
#include "platform/gdi/RasterRoundBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Gdi {

// [SECTION] Thin lines

void RasterThinLine(POINT a, POINT b, bool includeLast, const stRasterBounds_t& bounds, ISpanSink& out) {
  // Beyond this the products below could overflow; no surface is that large.
  constexpr int64_t kFar = 1 << 28;
  if (std::llabs(a.x) > kFar || std::llabs(a.y) > kFar || std::llabs(b.x) > kFar || std::llabs(b.y) > kFar)
    return;
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  if (dx == 0 && dy == 0) {
    if (includeLast && a.x >= bounds.left && a.x < bounds.right && a.y >= bounds.top && a.y < bounds.bottom)
      out.Span(a.y, a.x, a.x + 1);
    return;
  }
  // Step along the major axis from a towards b, over the steps within the bounds.
  stLineSteps_t steps;
  if (!steps.Start(a, b, includeLast, bounds)) return;
  const int64_t first = steps.first, last = steps.last, step = steps.step;
  if (steps.xMajor) {
    // Steps stay inside the columns; the pixels of one row next to each other go out as one span.
    int64_t runFrom = first;
    for (int64_t m = first;; m += step) {
      const int64_t y = steps.Minor();
      const bool end = m == last;
      if (!end) steps.Advance();
      if (end || steps.Minor() != y) {
        if (y >= bounds.top && y < bounds.bottom)
          out.Span((int)y, (int)std::min(runFrom, m), (int)std::max(runFrom, m) + 1);
        runFrom = m + step;
      }
      if (end) break;
    }
  } else {
    // Steps stay inside the rows; each is a pixel of its own.
    for (int64_t m = first;; m += step) {
      const int64_t x = steps.Minor();
      if (x >= bounds.left && x < bounds.right) out.Span((int)m, (int)x, (int)x + 1);
      if (m == last) break;
      steps.Advance();
    }
  }
}

// [SECTION] Rounded boxes (the rasteriser itself is in RasterRoundBox.h)

void RasterRoundBox(const RECT& box, int cornerWidth, int cornerHeight, const stRasterBounds_t& bounds,
                    ISpanSink* outline, ISpanSink* interior, ISpanSink* filled) {
  RasterRoundBoxWith(box, cornerWidth, cornerHeight, bounds, outline, interior, filled);
}

// [SECTION] Polygons and discs

void RasterPolygons(const double* xy, const int* counts, int polygonCount, bool winding,
                    const stRasterBounds_t& bounds, ISpanSink& out) {
  struct stEdge_t {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<stEdge_t> edges;
  double minY = INFINITY, maxY = -INFINITY;
  for (int p = 0, base = 0; p < polygonCount; base += counts[p], p++) {
    const int n = counts[p];
    for (int i = 0; i < n; i++) {
      double x0 = xy[2 * (base + i)], y0 = xy[2 * (base + i) + 1];
      double x1 = xy[2 * (base + (i + 1) % n)], y1 = xy[2 * (base + (i + 1) % n) + 1];
      if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
      if (y0 == y1) continue;
      if (y0 < y1)
        edges.push_back({x0, y0, x1, y1, 1});
      else
        edges.push_back({x1, y1, x0, y0, -1});
      minY = std::min({minY, y0, y1});
      maxY = std::max({maxY, y0, y1});
    }
  }
  if (edges.empty()) return;
  // Row y is sampled at y + 0.5: rows whose centre lies in [minY, maxY).
  const int yFrom = std::max<int64_t>(bounds.top, (int64_t)std::ceil(std::max(minY - 0.5, -1e9)));
  const int yTo = std::min<int64_t>(bounds.bottom, (int64_t)std::ceil(std::min(maxY - 0.5, 1e9)));
  std::vector<std::pair<double, int>> cross;
  for (int y = yFrom; y < yTo; y++) {
    const double yc = y + 0.5;
    cross.clear();
    for (const auto& e : edges) {
      if (yc < e.y0 || yc >= e.y1) continue;
      cross.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(cross.begin(), cross.end());
    int count = 0;
    for (size_t i = 0; i + 1 < cross.size(); i++) {
      count += winding ? cross[i].second : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
      const int64_t x0 =
          std::max<int64_t>(bounds.left, (int64_t)std::ceil(std::max(cross[i].first, -1e9) - 0.5));
      const int64_t x1 =
          std::min<int64_t>(bounds.right, (int64_t)std::ceil(std::min(cross[i + 1].first, 1e9) - 0.5));
      if (x0 < x1) out.Span(y, (int)x0, (int)x1);
    }
  }
}

void RasterDisc(double cx, double cy, double radius, const stRasterBounds_t& bounds, ISpanSink& out) {
  if (!(radius > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius)) return;
  const int yFrom = std::max<int64_t>(bounds.top, (int64_t)std::ceil(std::max(cy - radius - 0.5, -1e9)));
  const int yTo = std::min<int64_t>(bounds.bottom, (int64_t)std::ceil(std::min(cy + radius - 0.5, 1e9)));
  for (int y = yFrom; y < yTo; y++) {
    const double d = y + 0.5 - cy;
    const double half = std::sqrt(std::max(0.0, radius * radius - d * d));
    const int64_t x0 = std::max<int64_t>(bounds.left, (int64_t)std::ceil(cx - half - 0.5));
    const int64_t x1 = std::min<int64_t>(bounds.right, (int64_t)std::ceil(cx + half - 0.5));
    if (x0 < x1) out.Span(y, (int)x0, (int)x1);
  }
}

void RasterWideLine(POINT a, POINT b, int width, const stRasterBounds_t& bounds, ISpanSink& out) {
  const double r = width / 2.0;
  const double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
  const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len > 0) {
    const double nx = -dy / len * r, ny = dx / len * r;
    const double quad[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
    const int four = 4;
    RasterPolygons(quad, &four, 1, true, bounds, out);
  }
  RasterDisc(ax, ay, r, bounds, out);
  if (len > 0) RasterDisc(bx, by, r, bounds, out);
}

}  // namespace Gdi
