// Rectangle and point arithmetic. Rectangles exclude their right and bottom edges; an empty
// rectangle (no width or no height) contains nothing.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

// Window positions and sizes are held within this bound (a quarter of a billion pixels) where they
// enter the layer: a coordinate near the end of the int range is moved to it, so that sums and
// differences of window edges and origins never leave the int range.
constexpr LONG kWindowCoordLimit = 1 << 28;
inline LONG ClampWindowCoord(long long v) {
  return v > kWindowCoordLimit ? kWindowCoordLimit : v < -kWindowCoordLimit ? -kWindowCoordLimit : (LONG)v;
}

// The far edge of a span that starts at start and is length long, kept inside the int range: a
// window placed near the end of the coordinate range ends at that end instead of wrapping round.
inline LONG SpanEnd(LONG start, LONG length) {
  long long end = (long long)start + length;
  return end > INT32_MAX ? INT32_MAX : end < INT32_MIN ? INT32_MIN : (LONG)end;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Answer FALSE (and an empty dst) when the result is empty.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// a without b when that is a rectangle; otherwise a.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
