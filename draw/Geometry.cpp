// Rotated extents, miter offsets and circumscribed ellipse rectangles for gradient brushes.
#include "draw/Geometry.h"

#include <cfloat>
#include <cmath>

namespace Quor {
namespace {

constexpr float kPiF = 3.1415927f;
constexpr double kPi = 3.14159265358979323846;

CfPointf Rotate(CfPointf p, float c, float s) { return {p.x * c - p.y * s, p.x * s + p.y * c}; }

// The four corners of the rotated-frame extents padded by pad, turned back by the angle.
void BuildBox(CfPointf box[4], const stRotatedBounds_t& r, float pad, bool turn, float c, float s) {
  box[0] = {r.rotMinX - pad, r.rotMinY - pad};
  box[1] = {r.rotMaxX + pad, r.rotMinY - pad};
  box[2] = {r.rotMaxX + pad, r.rotMaxY + pad};
  box[3] = {r.rotMinX - pad, r.rotMaxY + pad};
  if (!turn) return;
  for (int i = 0; i < 4; ++i) box[i] = Rotate(box[i], c, s);
}

float DegreesToRadians(double degrees) { return (float)(degrees * kPi / 180.0); }

// The parameter of the point where the ellipse's tangent runs at deg degrees (0..359).
double TangentParameter(int deg, double a, double b) {
  switch (deg) {
    case 0:
      return -kPi / 2;
    case 180:
      return kPi / 2;
    case 90:
    case 270:
      return 0;
    default:
      return std::atan(-(b / a) / std::tan(deg * kPi / 180.0));
  }
}

struct Pt {
  double x, y;
};

Pt TangentPoint(int deg, double a, double b) {
  double u = TangentParameter(deg, a, b);
  Pt p{a * std::cos(u), b * std::sin(u)};
  // The parameter comes from atan, which only reaches half the ellipse; the far half is the mirror.
  if (deg * kPi / 180.0 >= (double)kPiF) p = {-p.x, -p.y};
  return p;
}

}  // namespace

stRotatedBounds_t GetRotatedBounds(const CfPointf* points, int count, float angle, float pad1, float pad2) {
  stRotatedBounds_t r{};
  // Nothing to fold in: the start values would become the box and overflow when turned.
  if (!points || count <= 0) return r;
  r.minX = r.minY = r.rotMinX = r.rotMinY = FLT_MAX;
  r.maxX = r.maxY = r.rotMaxX = r.rotMaxY = -FLT_MAX;
  bool turn = angle != 0;
  float c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < count; ++i) {
    float x = points[i].x, y = points[i].y;
    float rx = x, ry = y;
    if (turn) {
      rx = x * c + y * s;
      ry = -x * s + y * c;
    }
    r.minX = std::fmin(r.minX, x);
    r.maxX = std::fmax(r.maxX, x);
    r.minY = std::fmin(r.minY, y);
    r.maxY = std::fmax(r.maxY, y);
    r.rotMinX = std::fmin(r.rotMinX, rx);
    r.rotMaxX = std::fmax(r.rotMaxX, rx);
    r.rotMinY = std::fmin(r.rotMinY, ry);
    r.rotMaxY = std::fmax(r.rotMaxY, ry);
  }
  BuildBox(r.box1, r, pad1, turn, c, s);
  if (pad1 == pad2) {
    for (int i = 0; i < 4; ++i) r.box2[i] = r.box1[i];
  } else {
    BuildBox(r.box2, r, pad2, true, c, s);
  }
  return r;
}

stJoinOffset_t CalcJoinOffset(const CfPointf* points, int vertex, int count, float halfWidth,
                              float miterAngle) {
  CfPointf p = points[vertex];
  CfPointf a = points[vertex == 0 ? count - 1 : vertex - 1];
  CfPointf b = points[vertex + 1 >= count ? 0 : vertex + 1];
  float ux = a.x - p.x, uy = a.y - p.y;
  float vx = b.x - p.x, vy = b.y - p.y;
  float alpha = std::atan2(uy, ux);
  float theta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  float beta = alpha + theta / 2 + kPiF;  // the outer bisector
  // How far the bisector leans from the first edge's normal; near +-90 degrees the edges fold back
  // on each other and the miter runs off to infinity.
  float delta = (float)((double)alpha + kPi / 2 - (double)beta);
  float e = delta;
  bool clamped = false;
  const double m = miterAngle;
  if (delta >= DegreesToRadians(90 - m) && delta < DegreesToRadians(90 + m)) {
    e = delta < kPi / 2 ? (float)(90 - m) * kPiF / 180 : DegreesToRadians(90 + m);
    clamped = true;
  }
  if (delta <= DegreesToRadians(m - 90) && delta > DegreesToRadians(-90 - m)) {
    e = delta > -kPi / 2 ? DegreesToRadians(m - 90) : DegreesToRadians(-90 - m);
    clamped = true;
  }
  if (delta >= DegreesToRadians(270 - m) && delta < DegreesToRadians(270 + m)) {
    e = delta < 3 * kPi / 2 ? DegreesToRadians(270 - m) : DegreesToRadians(270 + m);
    clamped = true;
  }
  if (delta <= DegreesToRadians(m - 270) && delta > DegreesToRadians(-270 - m)) {
    e = delta > -3 * kPi / 2 ? DegreesToRadians(m - 270) : DegreesToRadians(-270 - m);
    clamped = true;
  }
  float len = std::fabs(halfWidth / std::cos(e));
  float cut = delta - e;
  stJoinOffset_t r{};
  r.x1 = len * std::cos(beta + cut);
  r.y1 = len * std::sin(beta + cut);
  if (clamped) {
    r.x2 = len * std::cos(beta - cut);
    r.y2 = len * std::sin(beta - cut);
  } else {
    r.x2 = r.x1;
    r.y2 = r.y1;
  }
  r.clamped = clamped;
  return r;
}

stEllipseBounds_t GetRotatedEllipseBounds(int a, int b, double angle, double offset) {
  stEllipseBounds_t r{};
  // A 0 x 0 ellipse has no tangent direction (b / a is no number); an angle that is no number has
  // no whole degree. Both bound nothing.
  double turn = std::round((angle - (offset + (double)kPiF)) * 180 / kPi);
  if ((a == 0 && b == 0) || !std::isfinite(turn)) return r;
  int phi = (int)std::fmod(turn, 360.0);
  if (phi < 0) phi += 360;
  int psi = (phi + 90) % 360;
  double da = a, db = b;
  Pt p1 = TangentPoint(phi, da, db);
  Pt p2 = TangentPoint(psi, da, db);

  Pt m;
  switch (phi) {
    case 0:
      m = {da, -db};
      break;
    case 90:
      m = {da, db};
      break;
    case 180:
      m = {-da, db};
      break;
    case 270:
      m = {-da, -db};
      break;
    default: {
      double t1 = std::tan(phi * kPi / 180.0), t2 = std::tan(psi * kPi / 180.0);
      m.x = (t1 * p1.x - t2 * p2.x + p2.y - p1.y) / (t1 - t2);
      m.y = (m.x - p1.x) * t1 + p1.y;
    }
  }
  // Reflect M about the foot of the perpendicular from the centre onto the tangent through P1.
  // On a flat ellipse the corner can fall on P1 itself; the tangent still runs at phi.
  double dx = p1.x - m.x, dy = p1.y - m.y;
  double len = std::hypot(dx, dy);
  if (len > 0) {
    dx /= len;
    dy /= len;
  } else {
    dx = std::cos(phi * kPi / 180.0);
    dy = std::sin(phi * kPi / 180.0);
  }
  double dot = m.x * dx + m.y * dy;
  Pt q{m.x - 2 * dot * dx, m.y - 2 * dot * dy};
  r.c0 = {-q.x, -q.y};
  r.c1 = {-m.x, -m.y};
  r.c2 = {q.x, q.y};
  r.c3 = {m.x, m.y};
  return r;
}

}  // namespace Quor
