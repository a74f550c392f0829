// The rows of a one-pixel circle outline by the rule Ellipse draws outlines with, in whole numbers:
// shared by the drawing layer's rasteriser and the engine's direct writes into a back buffer, which
// must light exactly the pixels Ellipse does.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Gdi {

// Calls run(dy, lo, hi) for dy = 0..r: the columns [lo, hi] (counted out from the centre column)
// that row dy out from the centre row lights in a quarter of the outline of a circle of radius r.
// One pixel per column and one per row of the quarter curve: row dy reaches from just past where
// the curve leaves the row (at dy + 1/2) to where it enters it (dy - 1/2), and at least to the
// curve's column at dy itself, rounded. The floor m of sqrt(r^2 - (dy + 1/2)^2) is the largest
// with 4m^2 <= 4r^2 - (2dy + 1)^2, and the rounded sqrt(r^2 - dy^2) the largest s with
// (2s - 1)^2 <= 4(r^2 - dy^2) (or 0); neither ever lies on the border where it would change (an
// odd square is no multiple of 4), and both fall by whole steps as dy grows, so both are found by
// stepping down, without a square root a row.
template <class Run>
inline void CircleQuarterRuns(int r, Run run) {
  const int64_t r4 = 4 * (int64_t)r * r;
  int64_t inner = r;  // floor of the crossing at the row's inner edge: the column r on row 0
  int64_t outer = r, middle = r;
  for (int dy = 0; dy <= r; dy++) {
    const int64_t edge = r4 - (2 * (int64_t)dy + 1) * (2 * (int64_t)dy + 1);
    while (outer >= 0 && 4 * outer * outer > edge) outer--;
    const int64_t centre = r4 - 4 * (int64_t)dy * dy;
    while (middle > 0 && (2 * middle - 1) * (2 * middle - 1) > centre) middle--;
    const int runLo = (int)std::max<int64_t>(outer + 1, 0), runHi = (int)std::min<int64_t>(inner, r);
    const int sample = (int)middle;
    if (runLo <= runHi)
      run(dy, std::min(runLo, sample), std::max(runHi, sample));
    else
      run(dy, sample, sample);
    inner = outer;
  }
}

}  // namespace Gdi
