// The point areas through which point-list shapes hand their points to the graphics layer, the
// small scratch arrays of their gradient geometry, and the expansion of quadratic Bezier chains
// into the cubic chains the graphics layer draws.
// Invariants:
// - Small lists live inside the records (no allocation in the common case); larger ones in one
//   owned heap block, freed with the record, also on an early return.
// - A stPointBuffer_t that is not valid has count 0 and null area pointers; callers test valid and
//   draw nothing otherwise.
#pragma once

#include <cstddef>

#include "core/Points.h"

namespace Quor {

struct stPointBuffer_t {
  static constexpr int kInlineCount = 500;
  static constexpr int kMinCount = 3;
  static constexpr int kMaxCount = 10000;

  // Copies count points (3 to 10000) into the input area; any other count, or a failed heap
  // block, leaves the record not valid.
  stPointBuffer_t(const CfPointf* points, int count);
  ~stPointBuffer_t();
  stPointBuffer_t(const stPointBuffer_t&) = delete;
  stPointBuffer_t& operator=(const stPointBuffer_t&) = delete;

  // Copies the input area, as the option processing left it, into the draw area. Called once,
  // just before the draw lock is taken.
  void Publish();

  bool IsHeap() const { return heap != nullptr; }

  CfPointf inputInline[kInlineCount];
  CfPointf drawInline[kInlineCount];
  CfPointf* heap = nullptr;  // owned: both areas when the points do not fit inline
  bool valid = false;
  int count = 0;
  CfPointf* input = nullptr;  // changed in place by rotation
  CfPointf* draw = nullptr;   // what the graphics layer receives
};

// A point array with N points inside and one owned heap block when a request reaches N.
template <int N>
struct stPointScratch_t {
  static constexpr int kInlineCount = N;

  stPointScratch_t() = default;
  ~stPointScratch_t() { delete[] heap; }
  stPointScratch_t(const stPointScratch_t&) = delete;
  stPointScratch_t& operator=(const stPointScratch_t&) = delete;

  // Room for n points; false (and no points) when the block cannot be had.
  bool Reserve(int n);
  bool IsHeap() const { return heap != nullptr; }

  CfPointf inlinePoints[N];
  CfPointf* heap = nullptr;
  CfPointf* points = inlinePoints;
};

// The fill gradient bounds the shape's own points; the pen gradient up to three outline points per
// shape point (a cut-off miter gives two).
using stFillGeometryPoints_t = stPointScratch_t<250>;
using stPenGeometryPoints_t = stPointScratch_t<750>;
using stCubicPoints_t = stPointScratch_t<200>;

// Turns P0, C1, P1, C2, P2, ... (k quadratic segments, 2k + 1 points) into the 3k + 1 points of
// the cubic chain with the same curve. False for a null array, fewer than 3 points, an even count
// or a failed heap block; out and outCount are then not to be used.
bool ExpandQuadraticChain(const CfPointf* points, int count, stCubicPoints_t& out, int& outCount);

template <int N>
bool stPointScratch_t<N>::Reserve(int n) {
  delete[] heap;
  heap = nullptr;
  points = inlinePoints;
  if (n < N) return true;
  heap = new (std::nothrow) CfPointf[(size_t)n];
  points = heap;
  return heap != nullptr;
}

}  // namespace Quor
