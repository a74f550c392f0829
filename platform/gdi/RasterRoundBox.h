// The rounded-box rasteriser as a template over its three sinks, for the drawing code that knows
// its sinks' types: runs then go to them without a virtual call each. RasterRoundBox (Raster.h) is
// this with the general sink interface; both give the same runs, from the same code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/CircleRuns.h"
#include "platform/gdi/Raster.h"

namespace Gdi {

// A quarter ellipse with semi-axes a and b (in whole pixels) is drawn in the quadrant x in 0..a,
// dy in 0..b (dy counting away from the centre row). Its pixels are the union of one pixel per
// column (the row nearest the curve there) and one per row (the column nearest the curve), which
// keeps the outline 8-connected on both its flat and its steep parts. Per row that union is one
// run [lo, hi] of columns. The four quadrants are placed at the corners of the box, and straight
// runs join them, so an ellipse, a rounded rectangle and a rectangle are one shape with different
// corner sizes.

namespace RoundBoxDetail {

// floor and round (a half away from zero) of values well within int range, as whole numbers,
// without a library call each: the corner runs take three of them a row.
inline int FloorInt(double x) {
  const int i = (int)x;  // towards zero
  return i - (x < i);
}
inline int RoundInt(double x) {
  if (x < 0) return -RoundInt(-x);
  const int i = (int)x;
  return i + (x - i >= 0.5);  // exact: x lies between i and 2i (or i is 0)
}

// A row's run of columns [first, second]. Plain on purpose: a table of them on the stack is filled
// only as far as it is used, where pairs would first be set to zero (1024 of them, every call).
struct stRowRun_t {
  int first, second;
};

struct stQuarter_t {
  double a, b;
  // Column where the curve is at height v (a above the centre row, -1 past the top).
  double ColumnAt(double v) const {
    if (v <= 0) return a;
    if (v > b) return -1;
    if (b == 0) return a;
    double t = v / b;
    return a * std::sqrt(std::max(0.0, 1 - t * t));
  }
  // The run of columns [lo, hi] lit on row dy (0 <= dy <= b).
  void Run(int dy, int& lo, int& hi) const { RunBetween(dy, ColumnAt(dy - 0.5), ColumnAt(dy + 0.5), lo, hi); }
  // The runs of rows 0..b in order, into runs[0..b]; a row's lower crossing is the next row's upper
  // one, so each is worked out once.
  // The rows below the top one skip ColumnAt's range tests: their heights lie strictly inside
  // (0, b), and the curve there is worked out by the same expression, so the runs are the same.
  void Runs(stRowRun_t* runs) const {
    if (a == b)
      CircleRuns(runs);
    else
      CurveRuns(runs);
  }
  void CurveRuns(stRowRun_t* runs) const {
    const int top = (int)b;
    double below = ColumnAt(-0.5);
    for (int dy = 0; dy <= top; dy++) {
      const double above = dy < top ? Inside(dy + 0.5) : ColumnAt(dy + 0.5);
      const double sample = dy == 0 ? a : Inside(dy);
      auto& run = runs[(size_t)dy];
      RunFrom(below, above, sample, run.first, run.second);
      below = above;
    }
  }
  // The runs of a circle's quarter (a == b), the same as CurveRuns gives, in whole numbers.
  void CircleRuns(stRowRun_t* runs) const {
    CircleQuarterRuns((int)a, [runs](int dy, int lo, int hi) { runs[(size_t)dy] = stRowRun_t{lo, hi}; });
  }
  // ColumnAt for 0 < v <= b (so b > 0).
  double Inside(double v) const {
    const double t = v / b;
    return a * std::sqrt(std::max(0.0, 1 - t * t));
  }
  // A run from the crossings of its row's edges and the curve's column at its middle (never
  // negative, so rounding it needs no sign test).
  void RunFrom(double inner, double outer, double middle, int& lo, int& hi) const {
    int runLo = FloorInt(outer) + 1;
    int runHi = FloorInt(inner);
    runLo = std::max(runLo, 0);
    runHi = std::min(runHi, (int)a);
    const int whole = (int)middle;
    const int sample = whole + (middle - whole >= 0.5);
    lo = runLo <= runHi ? std::min(runLo, sample) : sample;
    hi = runLo <= runHi ? std::max(runHi, sample) : sample;
  }
  // Row dy's run from the curve's columns at its inner (dy - 1/2) and outer (dy + 1/2) edges.
  void RunBetween(int dy, double inner, double outer, int& lo, int& hi) const {
    int runLo = FloorInt(outer) + 1;
    int runHi = FloorInt(inner);
    runLo = std::max(runLo, 0);
    runHi = std::min(runHi, (int)a);
    int sample = RoundInt(ColumnAt(dy));
    lo = runLo <= runHi ? std::min(runLo, sample) : sample;
    hi = runLo <= runHi ? std::max(runHi, sample) : sample;
  }
};

}  // namespace RoundBoxDetail

template <class Outline, class Interior, class Filled>
void RasterRoundBoxWith(const RECT& box, int cornerWidth, int cornerHeight, const stRasterBounds_t& bounds,
                        Outline* outline, Interior* interior, Filled* filled) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return;
  cornerWidth = std::clamp(cornerWidth, 1, w);
  cornerHeight = std::clamp(cornerHeight, 1, h);
  const int a = (cornerWidth - 1) / 2, b = (cornerHeight - 1) / 2;
  const RoundBoxDetail::stQuarter_t q{(double)a, (double)b};
  const int cxL = box.left + a, cxR = box.right - 1 - a;
  const int cyT = box.top + b, cyB = box.bottom - 1 - b;
  const int yFrom = std::max<int>(box.top, bounds.top), yTo = std::min<int>(box.bottom, bounds.bottom);
  // The top and bottom corners light the same runs on rows as far from the centre: the runs are
  // worked out once, in one pass, and kept for both. Only for corners of a size worth keeping (and
  // when some corner row is in view); larger ones are worked out row by row.
  constexpr int kKeptRows = 1024;
  RoundBoxDetail::stRowRun_t kept[kKeptRows];
  const bool keep = b < kKeptRows && yFrom < yTo && (yFrom <= cyT || yTo - 1 >= cyB);
  if (keep) q.Runs(kept);
  // One row's spans from its corner run [lo, hi] (a, a on the straight sides between corners).
  auto row = [&](int y, int lo, int hi, bool edge) __attribute__((always_inline)) {
    const int left0 = cxL - hi, left1 = cxL - lo, right0 = cxR + lo, right1 = cxR + hi;
    const bool solid = edge || left1 + 1 >= right0;  // nothing inside on this row
    if (filled) filled->Span(y, left0, right1 + 1);
    if (outline) {
      if (solid) {
        outline->Span(y, left0, right1 + 1);
      } else if constexpr (requires { outline->SpanPair(y, 0, 0, 0, 0); }) {
        outline->SpanPair(y, left0, left1 + 1, right0, right1 + 1);
      } else {
        outline->Span(y, left0, left1 + 1);
        outline->Span(y, right0, right1 + 1);
      }
    }
    if (interior && !solid) interior->Span(y, left1 + 1, right0);
  };
  // The corner rows' runs by distance from the corner's centre row; edge is the top or bottom row,
  // where a straight edge joins the corners.
  auto corner = [&](int y, int dy) __attribute__((always_inline)) {
    int lo, hi;
    if (keep) {
      lo = kept[dy].first;
      hi = kept[dy].second;
    } else {
      q.Run(dy, lo, hi);
    }
    row(y, lo, hi, dy == b);
  };
  // Rows in order: the top corners' (up to cyT), the straight sides', the bottom corners' (from
  // cyB, and below cyT's when the two centre rows are one).
  const int bottomFrom = std::max(cyB, cyT + 1);
  int y = yFrom;
  for (const int end = std::min(cyT + 1, yTo); y < end; y++) corner(y, cyT - y);
  for (const int end = std::min(bottomFrom, yTo); y < end; y++) row(y, a, a, false);
  for (; y < yTo; y++) corner(y, y - cyB);
}

}  // namespace Gdi
