// The extents of an arc of an ellipse, which size the gradients of arcs and pies.
#pragma once

namespace Quor {

struct stArcExtents_t {
  float a = 0, b = 0;  // semi-axes of the enlarged ellipse
  float minX = 3.4028235e38f, maxX = -3.4028235e38f;
  float minY = 3.4028235e38f, maxY = -3.4028235e38f;  // relative to the centre
  int count = 0;                                      // points that widened the extents
};

// The box of the arc of the ellipse of size width x height enlarged by about two pixels (semi-axes
// ceil(size / 2) + 2), from startDeg over sweepDeg (clockwise, y down); with the centre for a pie.
// Non-finite angles count as an empty sweep at 0.
stArcExtents_t GetArcExtents(float width, float height, float startDeg, float sweepDeg, bool withCentre);

}  // namespace Quor
