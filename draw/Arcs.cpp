// Arcs and pies of an ellipse given by centre, radii, start and sweep (degrees, clockwise from the
// x axis), stroked or filled through the shared shape pipeline; their gradients span the arc.
// Invariants:
// - The extents of an arc are exact for any size: the two ends plus the axis points inside the
//   sweep, on the ellipse enlarged by about two pixels. Sampling along the arc would run out of
//   points on large circles and miss part of them.
// - Under rotation the arc is drawn in a container about the rotation centre; its gradient line is
//   moved by the ellipse centre's offset from that centre, so it stays on the arc.
#include <cmath>

#include "draw/ArcGeometry.h"
#include "draw/DrawShape.h"
#include "draw/GdiPath.h"
#include "draw/Geometry.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// [SECTION] Extents

namespace {

constexpr float kPiF = 3.1415927f;

CfPointf EllipsePoint(float a, float b, double t) {
  const double s = std::sin(t), c = std::cos(t);
  const double d = std::sqrt((a * s) * (a * s) + (b * c) * (b * c));
  const double r = d > 0 ? (double)a * b / d : 0.0;
  return CfPointf{(float)(r * c), (float)(r * s)};
}

}  // namespace

stArcExtents_t GetArcExtents(float width, float height, float startDeg, float sweepDeg, bool withCentre) {
  stArcExtents_t e;
  e.a = (float)TruncateToInt(std::ceil(width / 2) + 2);
  e.b = (float)TruncateToInt(std::ceil(height / 2) + 2);
  auto widen = [&e](CfPointf p) {
    e.minX = std::fmin(e.minX, p.x);
    e.maxX = std::fmax(e.maxX, p.x);
    e.minY = std::fmin(e.minY, p.y);
    e.maxY = std::fmax(e.maxY, p.y);
    e.count++;
  };
  if (!std::isfinite(startDeg) || !std::isfinite(sweepDeg)) {
    startDeg = 0;
    sweepDeg = 0;
  }
  const double start = (double)startDeg * kPiF / 180.0, sweep = (double)sweepDeg * kPiF / 180.0;
  widen(EllipsePoint(e.a, e.b, start));
  widen(EllipsePoint(e.a, e.b, start + sweep));
  // The axis points (0, 90, 180 and 270 degrees) the sweep passes; a sweep of a full turn or more
  // passes all four.
  const double lo = std::fmin(startDeg, startDeg + sweepDeg), hi = std::fmax(startDeg, startDeg + sweepDeg);
  if (hi - lo >= 360) {
    for (int k = 0; k < 4; k++) widen(EllipsePoint(e.a, e.b, k * kPiF / 2));
  } else {
    for (double q = std::ceil(lo / 90.0) * 90.0; q <= hi; q += 90.0)
      widen(EllipsePoint(e.a, e.b, q * kPiF / 180.0));
  }
  if (withCentre) widen(CfPointf{0, 0});
  return e;
}

// [SECTION] Gradient line and the graphics calls

namespace {

void ArcGradientLine(stDrawShape_t& s, bool pen, float angle, CfPointf (&line)[2]) {
  stArcExtents_t e = GetArcExtents(s.width, s.height, s.arcStartDeg, s.arcSweepDeg, s.arcWithCentre);
  const CfPointf corners[4] = {{e.minX, e.minY}, {e.maxX, e.minY}, {e.maxX, e.maxY}, {e.minX, e.maxY}};
  const float pad = pen ? 0.5f * s.penWidth + 5 : 5;
  stRotatedBounds_t r = GetRotatedBounds(corners, 4, angle, pad, 0);
  line[0] = r.box1[0];
  line[1] = r.box1[3];
  // The ellipse centre in the coordinates the arc is drawn in: the window's, or the rotation
  // container's, whose origin is the rotation centre.
  float cx = s.x + s.width / 2, cy = s.y + s.height / 2;
  if (s.rotated) {
    cx -= s.centreX;
    cy -= s.centreY;
  }
  for (CfPointf& p : line) {
    p.x += cx;
    p.y += cy;
  }
}

GpStatus DrawArcCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawArc(g, p, s.drawX, s.drawY, s.width, s.height, s.arcStartDeg, s.arcSweepDeg);
}
GpStatus FillArcCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  stGdiPath_t holder;
  if (!holder.Create()) return OutOfMemory;
  GpStatus status =
      GdipAddPathArc(holder.path, s.drawX, s.drawY, s.width, s.height, s.arcStartDeg, s.arcSweepDeg);
  if (status == Ok) status = GdipFillPath(g, b, holder.path);
  return status;
}
GpStatus DrawPieCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawPie(g, p, s.drawX, s.drawY, s.width, s.height, s.arcStartDeg, s.arcSweepDeg);
}
GpStatus FillPieCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  return GdipFillPie(g, b, s.drawX, s.drawY, s.width, s.height, s.arcStartDeg, s.arcSweepDeg);
}

constexpr stShapeCalls_t kDrawArc{eShapeGeometry::kEllipse, nullptr,        DrawArcCall, true,
                                  eCapRule::kDefaultRound,  ArcGradientLine};
constexpr stShapeCalls_t kFillArc{eShapeGeometry::kEllipse, FillArcCall,    DrawArcCall, false,
                                  eCapRule::kDefaultFlat,   ArcGradientLine};
constexpr stShapeCalls_t kDrawPie{eShapeGeometry::kEllipse, nullptr,        DrawPieCall, false,
                                  eCapRule::kNone,          ArcGradientLine};
constexpr stShapeCalls_t kFillPie{eShapeGeometry::kEllipse, FillPieCall,    DrawPieCall, false,
                                  eCapRule::kNone,          ArcGradientLine};

}  // namespace

// [SECTION] Window operations

bool CWindow::ArcShape(float cx, float cy, float rx, float ry, float start, float sweep,
                       stColorGradient_t color, const kwType::ckw& options, int form) {
  QUOR_SHAPE_PROLOGUE();
  // An outline asked to fill goes to its filled form (forms: 0 arc, 1 filled arc, 2 pie, 3 filled pie).
  if ((form == 0 || form == 2) && WantsFilled(table)) form++;
  const bool filled = form == 1 || form == 3;
  stDrawShape_t s(this, cx - rx, cy - ry, 2 * rx, 2 * ry, filled ? kDrawFilled : kDrawOutline);
  s.arcStartDeg = start;
  s.arcSweepDeg = sweep;
  s.arcWithCentre = form >= 2;
  static const stShapeCalls_t* const kForms[] = {&kDrawArc, &kFillArc, &kDrawPie, &kFillPie};
  RunShape(s, table, color, *kForms[form]);
  return true;
}

bool CWindow::DrawArc(float cx, float cy, float rx, float ry, float start, float sweep,
                      stColorGradient_t color, const kwType::ckw& options) {
  return ArcShape(cx, cy, rx, ry, start, sweep, color, options, 0);
}
bool CWindow::DrawArc(CPoint centre, CPoint radii, int start, int sweep, stColorGradient_t color,
                      const kwType::ckw& options) {
  return DrawArc((float)centre.x, (float)centre.y, (float)radii.x, (float)radii.y, (float)start, (float)sweep,
                 color, options);
}
bool CWindow::DrawArc(CfPointf centre, CfPointf radii, float start, float sweep, stColorGradient_t color,
                      const kwType::ckw& options) {
  return DrawArc(centre.x, centre.y, radii.x, radii.y, start, sweep, color, options);
}
bool CWindow::FillArc(float cx, float cy, float rx, float ry, float start, float sweep,
                      stColorGradient_t color, const kwType::ckw& options) {
  return ArcShape(cx, cy, rx, ry, start, sweep, color, options, 1);
}
bool CWindow::DrawPie(float cx, float cy, float rx, float ry, float start, float sweep,
                      stColorGradient_t color, const kwType::ckw& options) {
  return ArcShape(cx, cy, rx, ry, start, sweep, color, options, 2);
}
bool CWindow::FillPie(float cx, float cy, float rx, float ry, float start, float sweep,
                      stColorGradient_t color, const kwType::ckw& options) {
  return ArcShape(cx, cy, rx, ry, start, sweep, color, options, 3);
}

}  // namespace Quor
