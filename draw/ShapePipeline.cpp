// The steps every GDI+ shape shares around its one drawing call: rotation, the gradient lines that
// make a gradient span exactly what is drawn, the draw lock, brush and pen, and the update rule.
// Invariants:
// - The draw lock is held by a scope guard from the first graphics call that touches the shape
//   (its rotation container included) to the last, so no path leaves it taken; the update rule
//   runs after the guard's scope, since an update takes the lock itself.
// - Gradient line ends and an ellipse's half-axes become ints through TruncateToInt, which holds
//   out-of-range values and NaN to defined results.
#include <cmath>

#include "draw/DrawShape.h"
#include "draw/Geometry.h"
#include "draw/PointBuffer.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kReasonShape = 38;

void Keep(stDrawShape_t& s, GpStatus status) {
  if (status != Ok && s.graphics) s.graphics->lastStatus = (int)status;
}

CfPointf Turn(CfPointf p, float cx, float cy, float angle) {
  float c = std::cos(angle), sn = std::sin(angle);
  float dx = p.x - cx, dy = p.y - cy;
  return CfPointf{cx + dx * c - dy * sn, cy + dx * sn + dy * c};
}

// The rotation centre: the centre option, else the box centre or the average of the points.
void FindCentre(stDrawShape_t& s, const stShapeCalls_t& calls) {
  if (s.centreKnown) return;
  bool box = calls.geometry == eShapeGeometry::kEllipse || calls.geometry == eShapeGeometry::kBox;
  if (box) {
    s.geoCentreX = (2 * s.x + s.width) * 0.5f;
    s.geoCentreY = (2 * s.y + s.height) * 0.5f;
  } else {
    float sx = 0, sy = 0;
    for (int i = 0; i < s.pointCount; i++) {
      sx += s.points[i].x;
      sy += s.points[i].y;
    }
    int n = s.pointCount > 0 ? s.pointCount : 1;
    s.geoCentreX = sx / (float)n;
    s.geoCentreY = sy / (float)n;
  }
  s.centreX = s.centreOptGiven ? s.centreOptX : s.geoCentreX;
  s.centreY = s.centreOptGiven ? s.centreOptY : s.geoCentreY;
  s.centreKnown = true;
}

// The ends of a gradient line for an ellipse: along the rectangle that circumscribes it at the
// gradient direction, padded for the pen on the pen's line.
void EllipseGradientLine(stDrawShape_t& s, bool pen, float angle, CfPointf (&line)[2]) {
  int a = TruncateToInt(std::ceil(s.width / 2)), b = TruncateToInt(std::ceil(s.height / 2));
  int A = a, B = b;
  if (pen) {
    float h = s.penWidth / 2, px = h, py = h;
    if (a > b && b > 0) px = h * (((float)a / (float)b - 1) * 0.25f + 1);
    if (b > a && a > 0) py = h * (((float)b / (float)a - 1) * 0.25f + 1);
    A = TruncateToInt(a + px + 2);
    B = TruncateToInt(b + py + 2);
  }
  stEllipseBounds_t e = GetRotatedEllipseBounds(A, B, angle, 0);
  line[0] = CfPointf{(float)e.c0.x, (float)e.c0.y};
  line[1] = CfPointf{(float)e.c3.x, (float)e.c3.y};
  if (!s.rotated) {
    FindCentre(s, stShapeCalls_t{eShapeGeometry::kEllipse, nullptr, nullptr, false});
    for (CfPointf& p : line) {
      p.x += s.geoCentreX;
      p.y += s.geoCentreY;
    }
  }
}

// The ends of a gradient line for a shape bounded by points: the padded box of its outline (the
// outer join points for a pen wider than 1) in the frame of the gradient direction.
void PointGradientLine(stDrawShape_t& s, const stShapeCalls_t& calls, const CfPointf* own, int count,
                       bool pen, float angle, CfPointf (&line)[2]) {
  stPenGeometryPoints_t outline;
  const CfPointf* bound = own;
  int n = count;
  if (pen && s.penWidth > 1 && count >= 2 && outline.Reserve(count * 2)) {
    n = 0;
    for (int i = 0; i < count; i++) {
      stJoinOffset_t j = CalcJoinOffset(own, i, count, s.penWidth / 2);
      outline.points[n++] = CfPointf{own[i].x + j.x1, own[i].y + j.y1};
      if (j.clamped) outline.points[n++] = CfPointf{own[i].x + j.x2, own[i].y + j.y2};
    }
    bound = outline.points;
  }
  stRotatedBounds_t r = GetRotatedBounds(bound, n, angle, 2, 2);
  line[0] = r.box1[0];
  line[1] = r.box1[3];
  if (s.rotated && !s.containerOpen && calls.geometry != eShapeGeometry::kBox) {
    FindCentre(s, calls);
    for (CfPointf& p : line) p = Turn(p, s.centreX, s.centreY, s.rotationRad);
  }
}

// A linear-gradient brush over the fixed rectangle when one is given, else along the line.
GpBrush* GradientBrush(bool rectGiven, const float (&rect)[4], float rectAngle, const CfPointf (&line)[2],
                       uint32_t c1, uint32_t c2) {
  GpLineGradient* brush = nullptr;
  if (rectGiven) {
    GpRectF r{rect[0], rect[1], rect[2], std::fabs(rect[3])};
    GdipCreateLineBrushFromRectWithAngle(&r, c1, c2, rectAngle * 180.0f / 3.1415927f, FALSE, WrapModeTile,
                                         &brush);
  } else {
    GpPoint p1{TruncateToInt(line[0].x), TruncateToInt(line[0].y)};
    GpPoint p2{TruncateToInt(line[1].x), TruncateToInt(line[1].y)};
    GdipCreateLineBrushI(&p1, &p2, c1, c2, WrapModeTile, &brush);
  }
  if (brush) GdipSetLineWrapMode(brush, WrapModeTileFlipXY);
  return brush;
}

}  // namespace

bool HasRotationOption(const stKwTable_t& t) {
  return t.Get(kwId::AngleRad) || t.Get(kwId::AngleDeg) || t.Get(kwId::AngleDegFloat);
}

bool WantsFilled(const stKwTable_t& t) { return t.Flag(kwId::Filled); }

void RunShape(stDrawShape_t& s, const stKwTable_t& t, const stColorGradient_t& color,
              const stShapeCalls_t& calls) {
  ParseDrawOptions(s, t, color);
  GpGraphics* g = s.graphics->graphics;
  bool box = calls.geometry == eShapeGeometry::kEllipse || calls.geometry == eShapeGeometry::kBox;
  bool filled = s.drawKind == kDrawFilled && calls.fill;

  // The points in the shape's own frame, kept for the gradient bounds before rotation moves them.
  stFillGeometryPoints_t own;
  int ownCount = 0;
  if (calls.geometry == eShapeGeometry::kBox) {
    if (own.Reserve(4)) {
      own.points[0] = {s.x, s.y};
      own.points[1] = {s.x + s.width, s.y};
      own.points[2] = {s.x + s.width, s.y + s.height};
      own.points[3] = {s.x, s.y + s.height};
      ownCount = 4;
    }
  } else if (!box && s.pointCount > 0 && own.Reserve(s.pointCount)) {
    for (int i = 0; i < s.pointCount; i++) own.points[i] = s.points[i];
    ownCount = s.pointCount;
  }

  if (s.rotated) {
    FindCentre(s, calls);
    if (box) {
      s.drawX = s.x - s.centreX;
      s.drawY = s.y - s.centreY;
      if (s.integerOrigin) {
        s.intX = TruncateToInt((float)s.intX - s.centreX);
        s.intY = TruncateToInt((float)s.intY - s.centreY);
      }
    } else {
      // Points the shape owns (corners, line ends) are turned in place.
      auto* moved = const_cast<CfPointf*>(s.points);
      for (int i = 0; i < s.pointCount; i++) moved[i] = Turn(moved[i], s.centreX, s.centreY, s.rotationRad);
    }
  }

  if (filled && s.fillGradient) {
    float angle = s.fillGradientAngle - s.rotationRad;
    if (calls.gradientLine) {
      calls.gradientLine(s, false, angle, s.fillLine);
    } else if (calls.geometry == eShapeGeometry::kEllipse) {
      EllipseGradientLine(s, false, angle, s.fillLine);
    } else {
      PointGradientLine(s, calls, own.points, ownCount, false, angle, s.fillLine);
    }
  }
  if (s.penGradient && (!filled || s.drawBorder)) {
    float angle = s.penGradientAngle - s.rotationRad;
    if (calls.gradientLine) {
      calls.gradientLine(s, true, angle, s.penLine);
    } else if (calls.geometry == eShapeGeometry::kEllipse) {
      EllipseGradientLine(s, true, angle, s.penLine);
    } else {
      PointGradientLine(s, calls, own.points, ownCount, true, angle, s.penLine);
    }
  }
  if (box && s.rotated) {
    // Inside the container the gradient lines are relative to the rotation centre.
    if (calls.geometry == eShapeGeometry::kBox) {
      for (CfPointf* line : {s.fillLine, s.penLine})
        for (int i = 0; i < 2; i++) {
          line[i].x -= s.centreX;
          line[i].y -= s.centreY;
        }
    }
  }

  if (s.buffer) s.buffer->Publish();
  {
    CDrawLock hold(s.record, kReasonShape);
    if (box && s.rotated) {
      Keep(s, GdipBeginContainer2(g, &s.containerState));
      s.containerOpen = true;
      // A new container starts with default quality settings.
      GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
      Keep(s, GdipTranslateWorldTransform(g, s.centreX, s.centreY, MatrixOrderPrepend));
      Keep(s, GdipRotateWorldTransform(g, s.rotationDeg, MatrixOrderPrepend));
    }
    bool stroke = !filled || s.drawBorder;
    if (filled) {
      GpBrush* brush = nullptr;
      if (s.fillGradient) {
        brush = GradientBrush(s.winFillRectGiven, s.winFillRect, s.winFillGradientAngle, s.fillLine,
                              s.fillColor1, s.fillColor2);
      } else {
        GpSolidFill* solid = nullptr;
        GdipCreateSolidFill(s.fillColor1, &solid);
        brush = solid;
      }
      Keep(s, calls.fill(g, brush, s));
      if (brush) GdipDeleteBrush(brush);
    }
    if (stroke) {
      GpBrush* penBrush = nullptr;
      GpPen* pen = nullptr;
      if (s.penGradient) {
        penBrush = GradientBrush(s.winPenRectGiven, s.winPenRect, s.winPenGradientAngle, s.penLine,
                                 s.penColor1, s.penColor2);
        GdipCreatePen2(penBrush, s.penWidth, UnitWorld, &pen);
      } else {
        GdipCreatePen1(s.penColor1, s.penWidth, UnitWorld, &pen);
      }
      if (pen) {
        static constexpr LineJoin kJoins[] = {LineJoinMiter, LineJoinMiterClipped, LineJoinRound,
                                              LineJoinBevel};
        if (s.join >= 0 && s.join <= 3) {
          GdipSetPenLineJoin(pen, kJoins[s.join]);
        } else if (s.join == kJoinDefault) {
          if (calls.roundJoinByDefault) GdipSetPenLineJoin(pen, LineJoinRound);
        } else {
          GdipSetPenLineJoin(pen, LineJoinMiter);
        }
        eCapRule caps = calls.geometry == eShapeGeometry::kLine ? eCapRule::kDefaultRound : calls.caps;
        if (caps != eCapRule::kNone) {
          LineCap start = caps == eCapRule::kDefaultRound ? LineCapRound : LineCapFlat, end = start;
          if (s.penWidth > 0.5f) {
            GetGdiplusLineCap(s.startCap, start);
            GetGdiplusLineCap(s.endCap, end);
          }
          GdipSetPenLineCap197819(pen, start, end, DashCapFlat);
        }
      }
      Keep(s, calls.stroke(g, pen, s));
      if (pen) GdipDeletePen(pen);
      if (penBrush) GdipDeleteBrush(penBrush);
    }
  }
  s.record->AfterDrawUnlocked();
  // The rotation ends after the update rule, outside the draw lock: the container is the graphics
  // object's own state, which nothing else uses meanwhile.
  GdipEndContainerHolder(s);
}

}  // namespace Quor
