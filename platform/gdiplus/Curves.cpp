// Curve geometry as path figures (arcs, ellipses, pies, Bezier chains, cardinal splines), flattening,
// and the drawing calls of Bezier chains and cardinal splines.
// Invariants:
// - Arc angles are true angles on the ellipse. Cubic arcs are made on the unit circle in the
//   ellipse's own parameter, so each angle is first turned into that parameter, following the sweep
//   through whole turns.
// - A cardinal segment Pi -> Pi+1 is the cubic with inner control points Pi + (T/3)(Pi+1 - Pi-1) and
//   Pi+1 - (T/3)(Pi+2 - Pi); open curves repeat their end points as the missing neighbours.
// Sections: Arcs and ellipses, Chains and splines, Flattening, Bezier helpers, Drawing calls

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

namespace {

constexpr double kDegree = M_PI / 180.0;
// Control distance of a quarter circle of radius 1 drawn as one cubic.
constexpr double kQuarterKappa = 0.55228474983079339840;

GpPointF At(double x, double y) { return GpPointF{REAL(x), REAL(y)}; }

// The parameter t of the point at true angle `theta` on an ellipse of semi-axes a and b, lifted so
// that it grows with theta through whole turns: the parameter stays within a quarter turn of theta.
double ParameterOfAngle(double theta, double a, double b) {
  double t = std::atan2(a * std::sin(theta), b * std::cos(theta));
  return theta + std::remainder(t - theta, 2 * M_PI);
}

}  // namespace

// [SECTION] Arcs and ellipses

void GdiplusLayer::AppendArc(GpPath& path, double x, double y, double width, double height, double startAngle,
                             double sweepAngle, bool join) {
  const double a = width / 2, b = height / 2, cx = x + a, cy = y + b;
  sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
  const double theta0 = startAngle * kDegree;
  const double t0 = ParameterOfAngle(theta0, a, b);
  double t1;
  if (std::abs(sweepAngle) == 360) {
    t1 = t0 + (sweepAngle > 0 ? 2 * M_PI : -2 * M_PI);
  } else {
    t1 = ParameterOfAngle(theta0 + sweepAngle * kDegree, a, b);
  }
  const int pieces = std::max(1, int(std::ceil(std::abs(t1 - t0) / (M_PI / 2) - 1e-9)));
  const double step = (t1 - t0) / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto point = [&](double ux, double uy) { return At(cx + a * ux, cy + b * uy); };

  GpPointF first = point(std::cos(t0), std::sin(t0));
  if (join) {
    ContinueFigure(path, first);
  } else {
    StartFigure(path, first);
  }
  for (int i = 0; i < pieces; ++i) {
    double alpha = t0 + step * i, beta = (i + 1 == pieces) ? t1 : alpha + step;
    double ca = std::cos(alpha), sa = std::sin(alpha), cb = std::cos(beta), sb = std::sin(beta);
    BezierTo(path, point(ca - k * sa, sa + k * ca), point(cb + k * sb, sb - k * cb), point(cb, sb));
  }
}

void GdiplusLayer::AppendEllipse(GpPath& path, double x, double y, double width, double height) {
  const double a = width / 2, b = height / 2, cx = x + a, cy = y + b;
  const double ka = kQuarterKappa * a, kb = kQuarterKappa * b;
  // Clockwise on the screen from the rightmost point, as four quarter curves.
  StartFigure(path, At(cx + a, cy));
  BezierTo(path, At(cx + a, cy + kb), At(cx + ka, cy + b), At(cx, cy + b));
  BezierTo(path, At(cx - ka, cy + b), At(cx - a, cy + kb), At(cx - a, cy));
  BezierTo(path, At(cx - a, cy - kb), At(cx - ka, cy - b), At(cx, cy - b));
  BezierTo(path, At(cx + ka, cy - b), At(cx + a, cy - kb), At(cx + a, cy));
  CloseFigure(path);
}

void GdiplusLayer::AppendPie(GpPath& path, double x, double y, double width, double height, double startAngle,
                             double sweepAngle) {
  StartFigure(path, At(x + width / 2, y + height / 2));
  AppendArc(path, x, y, width, height, startAngle, sweepAngle, true);
  CloseFigure(path);
}

// [SECTION] Chains and splines

void GdiplusLayer::AppendBeziers(GpPath& path, const GpPointF* points, INT count, bool join) {
  if (join) {
    ContinueFigure(path, points[0]);
  } else {
    StartFigure(path, points[0]);
  }
  for (INT i = 1; i + 2 < count; i += 3) BezierTo(path, points[i], points[i + 1], points[i + 2]);
}

void GdiplusLayer::AppendCardinal(GpPath& path, const GpPointF* points, INT count, double tension,
                                  bool closed, bool join) {
  const double s = tension / 3;
  auto point = [&](INT i) {
    if (closed) return points[((i % count) + count) % count];
    return points[std::clamp(i, 0, count - 1)];
  };
  if (closed || !join) {
    StartFigure(path, points[0]);
  } else {
    ContinueFigure(path, points[0]);
  }
  const INT segments = closed ? count : count - 1;
  for (INT i = 0; i < segments; ++i) {
    GpPointF p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    BezierTo(path, At(p1.X + s * (p2.X - p0.X), p1.Y + s * (p2.Y - p0.Y)),
             At(p2.X - s * (p3.X - p1.X), p2.Y - s * (p3.Y - p1.Y)), p2);
  }
  if (closed) CloseFigure(path);
}

// [SECTION] Flattening

void GdiplusLayer::FlattenPath(const GpPath& path, double tolerance, std::vector<stFlatFigure_t>& figures) {
  figures.clear();
  const size_t n = path.points.size();
  const GpPointF* p = path.points.data();
  stFlatFigure_t* figure = nullptr;
  auto add = [&](GpPointF q, INT source, float fraction) {
    figure->points.push_back(q);
    figure->source.push_back(source);
    figure->fraction.push_back(fraction);
  };
  for (size_t i = 0; i < n; ++i) {
    BYTE type = path.types[i] & kPointTypeMask;
    if (type == kPointStart || !figure) {
      figure = &figures.emplace_back();
      add(p[i], INT(i), 0.f);
    } else if (type == kPointBezier && i + 2 < n) {
      const GpPointF* c = p + i - 1;
      // Uniform steps: the chord error of a cubic is at most 3/4 of its largest second difference
      // over the square of the step count.
      double d1 = std::hypot(c[0].X - 2 * c[1].X + c[2].X, c[0].Y - 2 * c[1].Y + c[2].Y);
      double d2 = std::hypot(c[1].X - 2 * c[2].X + c[3].X, c[1].Y - 2 * c[2].Y + c[3].Y);
      int steps = std::clamp(int(std::ceil(std::sqrt(0.75 * std::max(d1, d2) / tolerance))), 1, 1000);
      for (int k = 1; k <= steps; ++k) {
        double t = double(k) / steps, u = 1 - t;
        double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        GpPointF q = At(w0 * c[0].X + w1 * c[1].X + w2 * c[2].X + w3 * c[3].X,
                        w0 * c[0].Y + w1 * c[1].Y + w2 * c[2].Y + w3 * c[3].Y);
        if (k == steps) {
          add(q, INT(i + 2), 0.f);
        } else {
          add(q, INT(i - 1), float(t));
        }
      }
      i += 2;
    } else {
      add(p[i], INT(i), 0.f);
    }
    if (path.types[i] & kPointClose) {
      figure->closed = true;
      figure = nullptr;
    }
  }
}

// [SECTION] Bezier helpers

void GdiplusLayer::SplitBezier(const GpPointF in[4], double t, GpPointF first[4], GpPointF second[4]) {
  auto mix = [t](GpPointF a, GpPointF b) { return At(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t); };
  GpPointF ab = mix(in[0], in[1]), bc = mix(in[1], in[2]), cd = mix(in[2], in[3]);
  GpPointF abc = mix(ab, bc), bcd = mix(bc, cd), mid = mix(abc, bcd);
  GpPointF f[4] = {in[0], ab, abc, mid}, s[4] = {mid, bcd, cd, in[3]};
  std::copy(f, f + 4, first);
  std::copy(s, s + 4, second);
}

namespace {

constexpr int kLengthSteps = 32;

GpPointF BezierPoint(const GpPointF c[4], double t) {
  double u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return At(w0 * c[0].X + w1 * c[1].X + w2 * c[2].X + w3 * c[3].X,
            w0 * c[0].Y + w1 * c[1].Y + w2 * c[2].Y + w3 * c[3].Y);
}

}  // namespace

double GdiplusLayer::BezierLength(const GpPointF in[4]) {
  double length = 0;
  GpPointF prev = in[0];
  for (int k = 1; k <= kLengthSteps; ++k) {
    GpPointF q = BezierPoint(in, double(k) / kLengthSteps);
    length += std::hypot(q.X - prev.X, q.Y - prev.Y);
    prev = q;
  }
  return length;
}

double GdiplusLayer::BezierParameterAtLength(const GpPointF in[4], double length) {
  if (length <= 0) return 0;
  double walked = 0;
  GpPointF prev = in[0];
  for (int k = 1; k <= kLengthSteps; ++k) {
    GpPointF q = BezierPoint(in, double(k) / kLengthSteps);
    double piece = std::hypot(q.X - prev.X, q.Y - prev.Y);
    if (walked + piece >= length) {
      double within = piece > 0 ? (length - walked) / piece : 0;
      return (k - 1 + within) / kLengthSteps;
    }
    walked += piece;
    prev = q;
  }
  return 1;
}

// [SECTION] Drawing calls

namespace {

bool ValidList(const GpPointF* points, INT count, INT least) {
  return points && count >= least && AllFinite(points, count);
}

GpStatus StrokeCardinal(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension,
                        bool closed) {
  if (!graphics || !pen || !ValidList(points, count, closed ? 3 : 2) || !IsFinite(tension)) {
    return Fail(InvalidParameter);
  }
  GpPath& path = graphics->scratch;
  ClearPath(path);
  AppendCardinal(path, points, count, tension, closed, false);
  return StrokeFigures(graphics, pen, path);
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                              INT count) {
  if (!graphics || !pen || !ValidList(points, count, 4) || (count - 1) % 3 != 0)
    return Fail(InvalidParameter);
  GpPath& path = graphics->scratch;
  ClearPath(path);
  AppendBeziers(path, points, count, false);
  return StrokeFigures(graphics, pen, path);
}

GpStatus Gdiplus::DllExports::GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                            INT count) {
  return StrokeCardinal(graphics, pen, points, count, 0.5f, false);
}

GpStatus Gdiplus::DllExports::GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                             INT count, REAL tension) {
  return StrokeCardinal(graphics, pen, points, count, tension, false);
}

GpStatus Gdiplus::DllExports::GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                                  INT count) {
  return StrokeCardinal(graphics, pen, points, count, 0.5f, true);
}

GpStatus Gdiplus::DllExports::GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                                                   INT count, REAL tension) {
  return StrokeCardinal(graphics, pen, points, count, tension, true);
}

GpStatus Gdiplus::DllExports::GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush,
                                                  const GpPointF* points, INT count) {
  return GdipFillClosedCurve2(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

GpStatus Gdiplus::DllExports::GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush,
                                                   const GpPointF* points, INT count, REAL tension,
                                                   FillMode fillMode) {
  if (!graphics || !brush || !ValidList(points, count, 3) || !IsFinite(tension))
    return Fail(InvalidParameter);
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return Fail(InvalidParameter);
  GpPath& path = graphics->scratch;
  ClearPath(path);
  AppendCardinal(path, points, count, tension, true, false);
  return FillFigures(graphics, brush, path, fillMode);
}
