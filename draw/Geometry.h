// Geometry that sizes a shape's gradient brush to what is actually drawn: extents of a point list in
// a rotated frame, the outer miter point of a thick outline's vertex, and the rectangle around an
// ellipse at a gradient direction.
// Invariants:
// - Pure functions: no state, no allocation, results in the caller's record.
// - Angles are radians; rotating by a means x' = x cos a - y sin a, y' = x sin a + y cos a, about the
//   origin (callers translate first).
// - Input with nothing to bound (no points, a 0 x 0 ellipse, an angle that is no number) gives an
//   all-zero record, never infinities or NaN that a later int conversion would trip over.
#pragma once

#include "core/Points.h"

namespace Quor {

struct stRotatedBounds_t {
  float minX, minY, maxX, maxY;              // extents of the points as given
  float rotMinX, rotMinY, rotMaxX, rotMaxY;  // extents after rotating the points by -angle
  // The rotated-frame extents padded by pad1 (box1) or pad2 (box2), rotated back by +angle; corners
  // top-left, top-right, bottom-right, bottom-left of the box before it is turned back.
  CfPointf box1[4];
  CfPointf box2[4];
};

struct stJoinOffset_t {
  float x1, y1;  // offset of the outer miter point from the vertex
  float x2, y2;  // second point of a cut-off miter; equal to the first unless clamped
  bool clamped;
};

struct stEllipseBounds_t {
  struct Corner {
    double x, y;
  };
  // Corners going round the circumscribing rectangle; c0 and c3 are the ends of the gradient line.
  Corner c0, c1, c2, c3;
};

// Extents and padded boxes of count points in the frame turned by angle. A null array or a count
// of 0 or less gives an all-zero record.
stRotatedBounds_t GetRotatedBounds(const CfPointf* points, int count, float angle, float pad1, float pad2);

// The outer corner of a stroke of half width halfWidth at a vertex of a closed polygon. Where the
// two edges leave the vertex in nearly the same direction the true miter has no bound; then the
// miter is cut off at miterAngle degrees from that case and two points come back (clamped).
stJoinOffset_t CalcJoinOffset(const CfPointf* points, int vertex, int count, float halfWidth,
                              float miterAngle = 5.75f);

// The rectangle circumscribing the ellipse with semi-axes a (along x) and b (along y), whose side
// from c0 to c3 runs in the gradient direction (angle - offset) less a quarter turn.
stEllipseBounds_t GetRotatedEllipseBounds(int a, int b, double angle, double offset = 0);

}  // namespace Quor
