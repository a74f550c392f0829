// The steps of a one-pixel line by the rule LineTo draws with: one pixel per step of the major
// axis, the minor coordinate the line's value there rounded with a tie going down (the same value
// from either end, so both directions light the same pixels). Shared by the drawing layer's
// rasteriser and the engine's direct writes into a back buffer, which must light the same pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/base/Types.h"

namespace Gdi {

struct stLineSteps_t {
  bool xMajor = true;
  int64_t first = 0, last = 0, step = 1;  // the major coordinates walked, first to last by step
  int64_t minor0 = 0;

  // Sets up the walk from a to b (not the same point), the last pixel included or not, over the
  // steps whose major coordinate lies in [lo, hi) of `bounds`; false when none does.
  bool Start(POINT a, POINT b, bool includeLast, const RECT& bounds) {
    const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
    xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
    minor0 = xMajor ? a.y : a.x;
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    step = dMajor > 0 ? 1 : -1;
    first = major0;
    last = includeLast ? major1 : major1 - step;
    const int64_t lo = xMajor ? bounds.left : bounds.top, hi = (xMajor ? bounds.right : bounds.bottom) - 1;
    if (step > 0) {
      first = std::max(first, lo);
      last = std::min(last, hi);
      if (first > last) return false;
    } else {
      first = std::min(first, hi);
      last = std::max(last, lo);
      if (first < last) return false;
    }
    // The minor coordinate is carried from step to step instead of divided out at each one: with
    // e = 2 * num - den, the rounded value q is the least integer with q * 2den >= e, and rem = e -
    // q * 2den stays in (-2den, 0]. Each step adds 2 * dMinor to e, which moves q by at most one.
    const int64_t den = std::llabs(dMajor);
    den2 = 2 * den;
    grow = 2 * dMinor;
    // A line that starts in view (most) begins at its own first pixel: e = -den, so q = 0 and
    // rem = -den, without the divisions a clipped start needs.
    q = 0;
    rem = -den;
    if (first != major0) {
      const int64_t e0 = 2 * (first - major0) * dMinor * step - den;
      q = CeilDiv(e0, den2);
      rem = e0 - q * den2;
    }
    return true;
  }

  // The minor coordinate of the current step.
  int64_t Minor() const { return minor0 + q; }

  // On to the next step's minor coordinate.
  void Advance() {
    rem += grow;
    if (rem > 0) {
      rem -= den2;
      ++q;
    } else if (rem <= -den2) {
      rem += den2;
      --q;
    }
  }

 private:
  static int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t t = a / b;
    return (a % b != 0 && a > 0) ? t + 1 : t;
  }

  int64_t q = 0, rem = 0, grow = 0, den2 = 2;
};

}  // namespace Gdi
