// Rectangle arithmetic.
#include "platform/user/Rect.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// Null, zero width and negative width all count as empty, so callers need not normalise first.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(const RECT* a, const RECT* b) {
  // Compares edges, not areas: two empty rectangles with different edges are unequal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Negative amounts shrink the rectangle, and nothing stops its sides from crossing.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Built in a local, so dst may be a or b. {0,0,10,10} and {10,0,20,10} only touch: left and
  // right are both 10, which gives an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  // An empty input must not stretch the result: {0,0,0,0} with {50,50,60,60} gives the second, not
  // {0,0,60,60}. Paint.cpp relies on this when it adds to an empty update region.
  if (IsRectEmpty(a))
    *dst = *b;
  else if (IsRectEmpty(b))
    *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a, cut;
  if (IntersectRect(&cut, a, b)) {
    // Cuts only where one rectangle remains. {0,0,100,100} less {0,0,100,30} leaves
    // {0,30,100,100}; a band across the middle would leave two pieces, so nothing is removed.
    if (cut.left <= r.left && cut.right >= r.right) {
      if (cut.top <= r.top && cut.bottom >= r.bottom)
        SetRectEmpty(&r);
      else if (cut.top <= r.top)
        r.top = cut.bottom;
      else if (cut.bottom >= r.bottom)
        r.bottom = cut.top;
    } else if (cut.top <= r.top && cut.bottom >= r.bottom) {
      if (cut.left <= r.left)
        r.left = cut.right;
      else if (cut.right >= r.right)
        r.right = cut.left;
    }
  }
  *dst = r;
  return !IsRectEmpty(&r);
}
