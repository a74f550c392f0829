// Rotated extents, miter offsets and circumscribed ellipse rectangles.
#include "draw/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Quor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kPiF = 3.1415927f;

bool AllFinite(const stRotatedBounds_t& r) {
  const float* f = &r.minX;
  for (size_t i = 0; i < sizeof r / sizeof(float); ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

bool AllZero(const stRotatedBounds_t& r) {
  const float* f = &r.minX;
  for (size_t i = 0; i < sizeof r / sizeof(float); ++i)
    if (f[i] != 0) return false;
  return true;
}

TEST(GeometryTest, RotatedBoundsUnturned) {
  CfPointf pts[] = {{3, 7}, {-2, 4}, {10, -1}};
  auto r = GetRotatedBounds(pts, 3, 0, 2, 2);
  EXPECT_EQ(r.minX, -2);
  EXPECT_EQ(r.maxX, 10);
  EXPECT_EQ(r.minY, -1);
  EXPECT_EQ(r.maxY, 7);
  EXPECT_EQ(r.rotMinX, r.minX);
  EXPECT_EQ(r.rotMaxX, r.maxX);
  EXPECT_EQ(r.rotMinY, r.minY);
  EXPECT_EQ(r.rotMaxY, r.maxY);
  CfPointf want[4] = {{-4, -3}, {12, -3}, {12, 9}, {-4, 9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.box1[i].x, want[i].x) << i;
    EXPECT_EQ(r.box1[i].y, want[i].y) << i;
    EXPECT_EQ(r.box2[i].x, want[i].x) << i;
    EXPECT_EQ(r.box2[i].y, want[i].y) << i;
  }
}

TEST(GeometryTest, RotatedBoundsQuarterTurnEnclosesSegment) {
  CfPointf pts[] = {{0, 0}, {10, 0}};
  const float pad1 = 3, pad2 = 0;
  auto r = GetRotatedBounds(pts, 2, (float)(kPi / 2), pad1, pad2);
  EXPECT_NEAR(r.rotMinX, 0, 1e-5);
  EXPECT_NEAR(r.rotMaxX, 0, 1e-5);
  EXPECT_NEAR(r.rotMinY, -10, 1e-5);
  EXPECT_NEAR(r.rotMaxY, 0, 1e-5);
  // Turned back, box1 is the segment padded by pad1 on every side; box2 hugs it.
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& p : r.box1) {
    minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
  }
  EXPECT_NEAR(minX, -pad1, 1e-4);
  EXPECT_NEAR(maxX, 10 + pad1, 1e-4);
  EXPECT_NEAR(minY, -pad1, 1e-4);
  EXPECT_NEAR(maxY, pad1, 1e-4);
  for (const auto& p : r.box2) {
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_TRUE(std::fabs(p.x) < 1e-4 || std::fabs(p.x - 10) < 1e-4) << p.x;
  }
}

TEST(GeometryTest, RotatedBoundsWithNothingToBoundIsZero) {
  CfPointf pts[] = {{5, 5}};
  struct {
    const CfPointf* points;
    int count;
  } cases[] = {{nullptr, 3}, {pts, 0}, {pts, -4}};
  for (const auto& c : cases) {
    auto r = GetRotatedBounds(c.points, c.count, 0.7f, 2, 9);
    EXPECT_TRUE(AllZero(r)) << c.count;
  }
}

TEST(GeometryTest, RotatedBoundsStayFiniteAtAnyAngle) {
  CfPointf pts[] = {{-40, 12}, {300, 80}, {150, -20}};
  for (float a : {0.1f, 1.0f, 2.5f, -3.0f, 100.0f}) {
    auto r = GetRotatedBounds(pts, 3, a, 7, 2);
    EXPECT_TRUE(AllFinite(r)) << a;
    // Every point lies inside the rotated-frame extents.
    float c = std::cos(a), s = std::sin(a);
    for (const auto& p : pts) {
      float rx = p.x * c + p.y * s, ry = -p.x * s + p.y * c;
      EXPECT_GE(rx, r.rotMinX - 1e-3f);
      EXPECT_LE(rx, r.rotMaxX + 1e-3f);
      EXPECT_GE(ry, r.rotMinY - 1e-3f);
      EXPECT_LE(ry, r.rotMaxY + 1e-3f);
    }
  }
}

TEST(GeometryTest, JoinOffsetOfSquareCorner) {
  CfPointf square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct {
    int vertex;
    float x, y;
  } cases[] = {{0, -2, -2}, {1, 2, -2}, {2, 2, 2}, {3, -2, 2}};
  for (const auto& c : cases) {
    auto j = CalcJoinOffset(square, c.vertex, 4, 2);
    EXPECT_FALSE(j.clamped) << c.vertex;
    EXPECT_NEAR(j.x1, c.x, 1e-4) << c.vertex;
    EXPECT_NEAR(j.y1, c.y, 1e-4) << c.vertex;
    EXPECT_EQ(j.x2, j.x1);
    EXPECT_EQ(j.y2, j.y1);
  }
}

TEST(GeometryTest, JoinOffsetAtSpikeIsCutOff) {
  // Both neighbours of vertex 1 lie to its left: the edges fold back onto each other.
  CfPointf spike[] = {{0, 0}, {20, 0}, {5, 0}};
  auto j = CalcJoinOffset(spike, 1, 3, 2);
  EXPECT_TRUE(j.clamped);
  EXPECT_TRUE(std::isfinite(j.x1) && std::isfinite(j.y1) && std::isfinite(j.x2) && std::isfinite(j.y2));
  EXPECT_FALSE(j.x1 == j.x2 && j.y1 == j.y2);
  // Same length, mirrored about the outer bisector (pointing along +x, past the tip).
  EXPECT_NEAR(std::hypot(j.x1, j.y1), std::hypot(j.x2, j.y2), 1e-3);
  EXPECT_NEAR(j.x1, j.x2, 1e-3);
  EXPECT_NEAR(j.y1, -j.y2, 1e-3);
  EXPECT_GT(j.x1, 0);
  // The cut is 5.75 degrees off the fold: length half width / sin(5.75 deg).
  EXPECT_NEAR(std::hypot(j.x1, j.y1), 2 / std::sin(5.75 * kPi / 180), 0.05);
}

TEST(GeometryTest, JoinOffsetWrapsAroundTheEnds) {
  // A triangle whose first and last vertices are only right-angled if the neighbours wrap.
  CfPointf tri[] = {{0, 0}, {10, 0}, {0, 10}};
  auto first = CalcJoinOffset(tri, 0, 3, 1);
  EXPECT_FALSE(first.clamped);
  EXPECT_NEAR(first.x1, -1, 1e-4);
  EXPECT_NEAR(first.y1, -1, 1e-4);
  auto last = CalcJoinOffset(tri, 2, 3, 1);
  // Vertex (0,10) between (10,0) and (0,0): the outer bisector points up-left of straight down.
  float len = 1 / std::sin((float)(kPi / 8));
  EXPECT_NEAR(std::hypot(last.x1, last.y1), len, 1e-3);
  EXPECT_LT(last.x1, 0);
  EXPECT_GT(last.y1, 0);
}

// An angle that makes the gradient direction exactly deg whole degrees.
double AngleForDegrees(double deg) { return (double)kPiF + deg * kPi / 180; }

TEST(GeometryTest, EllipseBoundsCorners) {
  const double r2 = std::sqrt(2.0);
  struct {
    int a, b;
    double deg;
    double c0x, c0y, c3x, c3y;
  } cases[] = {
      {1, 1, 45, 0, r2, r2, 0},      {1, 1, 0, 1, 1, 1, -1},           {30, 10, 0, 30, 10, 30, -10},
      {30, 10, 90, -30, 10, 30, 10}, {30, 10, 180, -30, -10, -30, 10}, {30, 10, 270, 30, -10, -30, -10},
  };
  for (const auto& c : cases) {
    auto e = GetRotatedEllipseBounds(c.a, c.b, AngleForDegrees(c.deg));
    EXPECT_NEAR(e.c0.x, c.c0x, 1e-9) << c.deg;
    EXPECT_NEAR(e.c0.y, c.c0y, 1e-9) << c.deg;
    EXPECT_NEAR(e.c3.x, c.c3x, 1e-9) << c.deg;
    EXPECT_NEAR(e.c3.y, c.c3y, 1e-9) << c.deg;
    EXPECT_NEAR(e.c1.x, -e.c3.x, 1e-12);
    EXPECT_NEAR(e.c2.y, -e.c0.y, 1e-12);
  }
}

TEST(GeometryTest, EllipseBoundsCircumscribe) {
  // At every direction the rectangle is a true rectangle that touches the ellipse on each side.
  const int a = 40, b = 15;
  for (int deg = 0; deg < 360; deg += 7) {
    auto e = GetRotatedEllipseBounds(a, b, AngleForDegrees(deg));
    stEllipseBounds_t::Corner c[4] = {e.c0, e.c1, e.c2, e.c3};
    for (int i = 0; i < 4; ++i) {
      auto& p = c[i];
      auto& q = c[(i + 1) % 4];
      auto& r = c[(i + 2) % 4];
      double dot = (q.x - p.x) * (r.x - q.x) + (q.y - p.y) * (r.y - q.y);
      EXPECT_NEAR(dot, 0, 1e-6) << deg;
      // Distance from the centre to the side equals the ellipse's support in the side's normal.
      double sx = q.x - p.x, sy = q.y - p.y, len = std::hypot(sx, sy);
      double nx = sy / len, ny = -sx / len;
      double dist = std::fabs(p.x * nx + p.y * ny);
      double support = std::hypot(a * nx, b * ny);
      EXPECT_NEAR(dist, support, 1e-6) << deg << " side " << i;
    }
    // The gradient line c0 -> c3 runs at deg - 90 degrees.
    double dir = std::atan2(e.c3.y - e.c0.y, e.c3.x - e.c0.x) * 180 / kPi;
    double diff = std::remainder(dir - (deg - 90), 360.0);
    EXPECT_NEAR(diff, 0, 1e-6) << deg;
  }
}

TEST(GeometryTest, EllipseBoundsRepeatEveryTurn) {
  for (double deg : {0.0, 33.0, 200.0}) {
    auto e1 = GetRotatedEllipseBounds(20, 9, AngleForDegrees(deg));
    auto e2 = GetRotatedEllipseBounds(20, 9, AngleForDegrees(deg) + 2 * kPi);
    auto e3 = GetRotatedEllipseBounds(20, 9, AngleForDegrees(deg) - 6 * kPi);
    EXPECT_NEAR(e1.c0.x, e2.c0.x, 1e-9);
    EXPECT_NEAR(e1.c3.y, e2.c3.y, 1e-9);
    EXPECT_NEAR(e1.c0.x, e3.c0.x, 1e-9);
    EXPECT_NEAR(e1.c3.y, e3.c3.y, 1e-9);
  }
  // The offset is taken off the angle.
  auto shifted = GetRotatedEllipseBounds(20, 9, AngleForDegrees(50), 20 * kPi / 180);
  auto plain = GetRotatedEllipseBounds(20, 9, AngleForDegrees(30));
  EXPECT_NEAR(shifted.c0.x, plain.c0.x, 1e-9);
  EXPECT_NEAR(shifted.c0.y, plain.c0.y, 1e-9);
}

TEST(GeometryTest, EllipseBoundsOfDegenerateInputAreFinite) {
  // A 0 x 0 ellipse and an angle that is no number bound nothing; a flat ellipse is a segment.
  struct {
    int a, b;
    double angle;
    bool zero;
  } cases[] = {
      {0, 0, AngleForDegrees(45), true},
      {0, 0, AngleForDegrees(0), true},
      {10, 10, NAN, true},
      {10, 10, INFINITY, true},
      {0, 10, AngleForDegrees(45), false},
      {10, 0, AngleForDegrees(45), false},
      {0, 10, AngleForDegrees(0), false},
      {10, 0, AngleForDegrees(90), false},
      {10, 0, AngleForDegrees(270), false},
      {0, 10, AngleForDegrees(180), false},
  };
  for (const auto& c : cases) {
    auto e = GetRotatedEllipseBounds(c.a, c.b, c.angle);
    const double* v = &e.c0.x;
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(std::isfinite(v[i])) << c.a << "x" << c.b << " at " << c.angle;
      if (c.zero) {
        EXPECT_EQ(v[i], 0);
      }
    }
  }
}

}  // namespace
}  // namespace Quor
