// The point records of the drawing and control interfaces, and conversions between them.
#pragma once

#include <atomic>
#include <climits>
#include <cmath>

#include "platform/Win32.h"

namespace Quor {

struct CfPointf {
  float x, y;
};

struct CfPoint {
  double x, y;
};

// Coordinates and sizes far past any surface are held within this bound before the toolkit's own
// arithmetic on them (the platform layer holds window coordinates within the same bound): sums,
// differences and doubles of such values then stay inside int.
constexpr int kCoordLimit = 1 << 28;
inline int ClampCoord(long long v) {
  return v > kCoordLimit ? kCoordLimit : v < -kCoordLimit ? -kCoordLimit : (int)v;
}
// A place and a size held within the bound together, where they enter code that adds, doubles or
// negates them.
inline void ClampPlace(int& x, int& y, int& width, int& height) {
  x = ClampCoord(x), y = ClampCoord(y), width = ClampCoord(width), height = ClampCoord(height);
}

// The largest window, control, widget or canvas a size from a script makes: 32,767 pixels a side
// (what X takes for a window and the drawing library for an image) and 2^25 pixels in all, a little
// more than the area of a 7680 x 4320 screen (128 MB at four bytes a pixel). A window is held to it
// whole, its frame included. A size past it is refused where it enters, so that no number asks for
// more memory than a screen could show; within it every size works as asked. A picture shown in a
// window of its own is not a number: its window is cut to the bound instead (BitmapWindow).
constexpr int kSizeLimit = 32767;
constexpr long long kAreaLimit = 1LL << 25;
// True when a width and height are within the size bound. A side of 0 or less fits: callers give
// it their own meaning (the default size, or none).
inline bool SizeFits(long long width, long long height) {
  if (width > kSizeLimit || height > kSizeLimit) return false;
  return width <= 0 || height <= 0 || width * height <= kAreaLimit;
}

// A size the bound refused: as given, and (when a frame came on top of it) the whole window's; a
// width alone, when only the width was held to the bound (widthOnly); or a place that would carry a
// column of controls past it (place set, the offset in width).
struct stSizeRefusal_t {
  long long width = 0, height = 0;
  long long wholeWidth = 0, wholeHeight = 0;
  bool place = false;
  bool widthOnly = false;
};
// Notes a refusal for the module function that asked for the size, which says it once its call
// ends (any thread may note one: a window is made on the GUI thread while the caller waits).
void NoteSizeRefused(const stSizeRefusal_t& refusal);
// True when a refusal was noted and not yet taken; one load, for the end of every module call
// (hidden, so that the load goes straight to it rather than through the symbol table).
extern std::atomic<bool> g_sizeRefusalPending __attribute__((visibility("hidden")));
inline bool SizeRefusalPending() { return g_sizeRefusalPending.load(std::memory_order_relaxed); }
// Takes the last refusal noted; false when there was none.
bool TakeSizeRefusal(stSizeRefusal_t& out);
// SizeFits for a size that is about to be made: a refused one is noted for its caller to say.
inline bool SizeAccepted(long long width, long long height) {
  if (SizeFits(width, height)) return true;
  NoteSizeRefused({width, height, 0, 0, false});
  return false;
}
// The same for a control whose width alone is held to the bound (its height is its own).
inline bool WidthAccepted(long long width) {
  if (width <= kSizeLimit) return true;
  NoteSizeRefused({width, 0, 0, 0, false, true});
  return false;
}
// The same for a window whose frame comes on top of the size given: the whole window is held to
// the bound, and a refusal names both sizes.
inline bool WholeSizeAccepted(long long width, long long height, long long wholeWidth,
                              long long wholeHeight) {
  if (SizeFits(wholeWidth, wholeHeight)) return true;
  NoteSizeRefused({width, height, wholeWidth, wholeHeight, false});
  return false;
}

// True when a place that grows a window (a column's next row or column, with its offset) is within
// the size bound either side of the origin.
inline bool PlaceFits(long long v) { return v >= -kSizeLimit && v <= kSizeLimit; }
// PlaceFits for a place about to be taken: a refused one is noted for its caller to say.
inline bool PlaceAccepted(long long v) {
  if (PlaceFits(v)) return true;
  NoteSizeRefused({v, 0, 0, 0, true});
  return false;
}

// A value truncated toward zero; outside the 32-bit range it is held at the nearest end, and a
// value that is no number gives 0.
inline int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return (int)v;
}

struct CPoint {
  int x, y;
  CPoint() = default;
  constexpr CPoint(int px, int py) : x(px), y(py) {}
  explicit CPoint(const CfPointf& p) : x(TruncateToInt(p.x)), y(TruncateToInt(p.y)) {}
};

template <class T>
struct stVector3_t {
  T x, y, z;
};

inline CfPoint PointfToPointd(const CfPointf& p) { return {p.x, p.y}; }

// x, y and 0 in the point's own component type.
template <class Point>
auto PointToVector3(const Point& p) -> stVector3_t<decltype(p.x)> {
  return {p.x, p.y, 0};
}

// Moves a rectangle given in screen coordinates into the window's client coordinates: both
// corners move by where the screen's origin lies in the client area. A null window leaves it.
void ScreenToClientRect(HWND hwnd, RECT& rect);

}  // namespace Quor
