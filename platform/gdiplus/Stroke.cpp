// Stroking figures with a pen: a lone line with plain caps or a circle's outline in a solid colour
// straight through the area raster, cairo's stroker for what it can do alone, and a coverage mask
// for what it cannot (different caps at the two ends, triangles, anchors, custom caps, and miter
// joins clipped at the limit instead of bevelled).
// Invariants:
// - The mask is one alpha group drawn with the saturating ADD operator, then painted once through
//   the pen's source. Shapes that only touch add up to exact coverage along their seam, overlaps
//   saturate, and a translucent or gradient pen is therefore never blended twice.
// - Caps stand on the figure's original end points; the stroke underneath is shortened where a cap
//   has an inset (arrows), so that the two meet at the cap's base.
// - A miter join beyond the limit is bevelled by cairo; the mask adds the miter cut off
//   perpendicular to the bisector at limit × width / 2 from the vertex. Joins next to curve segments
//   keep cairo's bevel.
// Sections: Widths and caps, Clipped miters, Figures as segments, Cap shapes, Stroking, Direct strokes

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

namespace {

// [SECTION] Widths and caps

struct stVec_t {
  double x, y;
};

stVec_t Sub(GpPointF a, GpPointF b) { return {double(a.X) - b.X, double(a.Y) - b.Y}; }
double Dot(stVec_t a, stVec_t b) { return a.x * b.x + a.y * b.y; }
double Length(stVec_t v) { return std::hypot(v.x, v.y); }
stVec_t Scale(stVec_t v, double s) { return {v.x * s, v.y * s}; }
GpPointF Move(GpPointF p, stVec_t v) { return GpPointF{REAL(p.X + v.x), REAL(p.Y + v.y)}; }

stVec_t Unit(stVec_t v) {
  double l = Length(v);
  return l > 0 ? stVec_t{v.x / l, v.y / l} : stVec_t{0, 0};
}

// The pen's width in world units; width 0 (and pixel-unit pens) are measured in device pixels.
double StrokeWidth(const GpGraphics* g, const GpPen* pen) {
  double scale = std::sqrt(std::abs(g->world.xx * g->world.yy - g->world.xy * g->world.yx));
  if (!(scale > 0)) scale = 1;
  if (pen->width == 0) return 1 / scale;
  return pen->unit == UnitPixel ? pen->width / scale : pen->width;
}

// Anchors are twice the pen width across, but never smaller than 4 units, so that they stay
// recognisable on hairlines.
double AnchorSize(double width) { return 2 * std::max(width, 2.0); }

bool CairoCap(LineCap cap, cairo_line_cap_t* out) {
  switch (cap) {
    case LineCapFlat:
      *out = CAIRO_LINE_CAP_BUTT;
      return true;
    case LineCapSquare:
      *out = CAIRO_LINE_CAP_SQUARE;
      return true;
    case LineCapRound:
      *out = CAIRO_LINE_CAP_ROUND;
      return true;
    default:
      return false;
  }
}

cairo_line_join_t CairoJoin(LineJoin join) {
  switch (join) {
    case LineJoinBevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound:
      return CAIRO_LINE_JOIN_ROUND;
    default:
      // Clipped miters bevel beyond the limit, as cairo's miters do; plain miters are completed in
      // the mask.
      return CAIRO_LINE_JOIN_MITER;
  }
}

// How far a cap reaches from its end point, in world units.
double CapReach(LineCap cap, const stCapShape_t* custom, double width) {
  if (custom) return custom->extent * width;
  switch (cap) {
    case LineCapFlat:
      return 0;
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
      return width * M_SQRT1_2;
    default:
      return AnchorSize(width) * 1.2;
  }
}

// How far the stroke is shortened under a cap, in world units.
double CapInset(LineCap cap, const stCapShape_t* custom, double width) {
  if (custom) return custom->inset * width;
  return cap == LineCapArrowAnchor ? AnchorSize(width) : 0;
}

// [SECTION] Clipped miters

// Walks the joins between consecutive line segments and, for each beyond the miter limit, adds the
// clipped miter polygon to `out` (when given). Answers whether there was any.
bool CollectClippedMiters(const GpPath& path, double width, double limit, GpPath* out) {
  const size_t n = path.points.size();
  const GpPointF* p = path.points.data();
  const double half = width / 2, cut = limit * half;
  // A join is beyond the limit when the miter ratio 1 / sin(interior / 2) exceeds it.
  const double threshold = 2 / (limit * limit) - 1;
  bool any = false;

  auto join = [&](GpPointF vertex, stVec_t d1, stVec_t d2) {
    double cosTurn = Dot(d1, d2);
    if (cosTurn >= threshold) return;
    any = true;
    if (!out) return;
    double cross = d1.x * d2.y - d1.y * d2.x;
    double side = cross < 0 ? 1 : -1;
    stVec_t o1 = {-d1.y * side, d1.x * side}, o2 = {-d2.y * side, d2.x * side};
    stVec_t bisector = Unit({d1.x - d2.x, d1.y - d2.y});
    stVec_t a = Scale(o1, half), b = Scale(o2, half);
    double ta = (cut - Dot(a, bisector)) / Dot(d1, bisector);
    double tb = (cut - Dot(b, bisector)) / -Dot(d2, bisector);
    StartFigure(*out, vertex);
    LineTo(*out, Move(vertex, a));
    LineTo(*out, Move(Move(vertex, a), Scale(d1, ta)));
    LineTo(*out, Move(Move(vertex, b), Scale(d2, -tb)));
    LineTo(*out, Move(vertex, b));
    CloseFigure(*out);
  };

  size_t i = 0;
  while (i < n) {
    // One figure: [begin, end).
    size_t begin = i, end = i + 1;
    while (end < n && (path.types[end] & kPointTypeMask) != kPointStart) ++end;
    bool closed = path.types[end - 1] & kPointClose;
    bool onlyLines = true;
    for (size_t k = begin + 1; k < end; ++k) onlyLines &= (path.types[k] & kPointTypeMask) == kPointLine;
    // Directions of the figure's line segments, in order, skipping those of no length. Figures
    // with curves get their joins checked only between neighbouring lines.
    stVec_t firstDir{0, 0}, prevDir{0, 0};
    bool havePrev = false, haveFirst = false;
    GpPointF firstVertex = p[begin];
    for (size_t k = begin + 1; k <= end; ++k) {
      bool closing = (k == end);
      if (closing && !(closed && onlyLines)) break;
      GpPointF from = p[k - 1], to = closing ? p[begin] : p[k];
      if (!closing && (path.types[k] & kPointTypeMask) != kPointLine) {
        havePrev = false;
        if ((path.types[k] & kPointTypeMask) == kPointBezier) k += 2;
        continue;
      }
      stVec_t d = Sub(to, from);
      if (Length(d) == 0) continue;
      d = Unit(d);
      if (havePrev) join(from, prevDir, d);
      if (!haveFirst) {
        haveFirst = true;
        firstDir = d;
        firstVertex = from;
      }
      prevDir = d;
      havePrev = true;
    }
    if (closed && onlyLines && haveFirst && havePrev) join(firstVertex, prevDir, firstDir);
    i = end;
  }
  return any;
}

// [SECTION] Figures as segments

struct stSegment_t {
  bool curve;
  GpPointF p[4];  // a line uses p[0] and p[1]
};

struct stFigure_t {
  std::vector<stSegment_t> segments;
  GpPointF start, end;                    // the original end points, where caps stand
  stVec_t startOut{-1, 0}, endOut{1, 0};  // outward directions at the two ends
  bool closed = false;
};

double SegmentLength(const stSegment_t& s) {
  return s.curve ? BezierLength(s.p) : Length(Sub(s.p[1], s.p[0]));
}

// The direction leaving the segment's start backwards (outward at a figure's start).
bool OutwardAtStart(const stSegment_t& s, stVec_t* out) {
  int last = s.curve ? 3 : 1;
  for (int k = 1; k <= last; ++k) {
    stVec_t d = Sub(s.p[0], s.p[k]);
    if (Length(d) > 0) {
      *out = Unit(d);
      return true;
    }
  }
  return false;
}

bool OutwardAtEnd(const stSegment_t& s, stVec_t* out) {
  int last = s.curve ? 3 : 1;
  for (int k = last - 1; k >= 0; --k) {
    stVec_t d = Sub(s.p[last], s.p[k]);
    if (Length(d) > 0) {
      *out = Unit(d);
      return true;
    }
  }
  return false;
}

void SplitFigures(const GpPath& path, std::vector<stFigure_t>& figures) {
  const size_t n = path.points.size();
  const GpPointF* p = path.points.data();
  stFigure_t* f = nullptr;
  for (size_t i = 0; i < n; ++i) {
    BYTE type = path.types[i] & kPointTypeMask;
    if (type == kPointStart || !f) {
      f = &figures.emplace_back();
      f->start = f->end = p[i];
    } else if (type == kPointBezier && i + 2 < n) {
      f->segments.push_back({true, {p[i - 1], p[i], p[i + 1], p[i + 2]}});
      i += 2;
    } else {
      f->segments.push_back({false, {p[i - 1], p[i], {}, {}}});
    }
    f->end = p[i];
    if (path.types[i] & kPointClose) {
      f->closed = true;
      if (f->end.X != f->start.X || f->end.Y != f->start.Y)
        f->segments.push_back({false, {f->end, f->start, {}, {}}});
      f = nullptr;
    }
  }
  for (stFigure_t& fig : figures) {
    for (const stSegment_t& s : fig.segments) {
      if (OutwardAtStart(s, &fig.startOut)) break;
    }
    for (auto s = fig.segments.rbegin(); s != fig.segments.rend(); ++s) {
      if (OutwardAtEnd(*s, &fig.endOut)) break;
    }
  }
}

void TrimStart(std::vector<stSegment_t>& segments, double distance) {
  while (distance > 0 && !segments.empty()) {
    stSegment_t& s = segments.front();
    double length = SegmentLength(s);
    if (length <= distance) {
      distance -= length;
      segments.erase(segments.begin());
      continue;
    }
    if (s.curve) {
      GpPointF first[4], second[4];
      SplitBezier(s.p, BezierParameterAtLength(s.p, distance), first, second);
      std::copy(second, second + 4, s.p);
    } else {
      s.p[0] = Move(s.p[0], Scale(Unit(Sub(s.p[1], s.p[0])), distance));
    }
    return;
  }
}

// Runs the figure backwards: the same segments from the other end.
void Reverse(std::vector<stSegment_t>& segments) {
  std::reverse(segments.begin(), segments.end());
  for (stSegment_t& s : segments) {
    if (s.curve) {
      std::reverse(s.p, s.p + 4);
    } else {
      std::swap(s.p[0], s.p[1]);
    }
  }
}

void TrimEnd(std::vector<stSegment_t>& segments, double distance) {
  if (distance <= 0) return;
  Reverse(segments);
  TrimStart(segments, distance);
  Reverse(segments);
}

void EmitSegments(cairo_t* cr, const stFigure_t& f) {
  if (f.segments.empty()) return;
  cairo_move_to(cr, f.segments.front().p[0].X, f.segments.front().p[0].Y);
  for (const stSegment_t& s : f.segments) {
    if (s.curve) {
      cairo_curve_to(cr, s.p[1].X, s.p[1].Y, s.p[2].X, s.p[2].Y, s.p[3].X, s.p[3].Y);
    } else {
      cairo_line_to(cr, s.p[1].X, s.p[1].Y);
    }
  }
  if (f.closed) cairo_close_path(cr);
}

// [SECTION] Cap shapes

// Places cap-space points (x across, y outward) at an end point: y runs along `out`, x along `out`
// turned a quarter anticlockwise, so that cap space is only rotated, never mirrored.
struct stCapFrame_t {
  GpPointF end;
  stVec_t out;
  GpPointF At(double x, double y) const {
    return GpPointF{REAL(end.X + y * out.x + x * out.y), REAL(end.Y + y * out.y - x * out.x)};
  }
};

void AddCircleArcs(GpPath& path, const stCapFrame_t& f, double r, bool half) {
  const double k = 0.55228474983079339840 * r;
  // Quarter curves through (r, 0), (0, r), (-r, 0) and, for a full circle, (0, -r).
  StartFigure(path, f.At(r, 0));
  BezierTo(path, f.At(r, k), f.At(k, r), f.At(0, r));
  BezierTo(path, f.At(-k, r), f.At(-r, k), f.At(-r, 0));
  if (!half) {
    BezierTo(path, f.At(-r, -k), f.At(-k, -r), f.At(0, -r));
    BezierTo(path, f.At(k, -r), f.At(r, -k), f.At(r, 0));
  }
  CloseFigure(path);
}

void AddPolygon(GpPath& path, const stCapFrame_t& f, std::initializer_list<stVec_t> corners) {
  bool first = true;
  for (stVec_t c : corners) {
    if (first) {
      StartFigure(path, f.At(c.x, c.y));
      first = false;
    } else {
      LineTo(path, f.At(c.x, c.y));
    }
  }
  CloseFigure(path);
}

void AddCapShape(GpPath& path, const stCapFrame_t& f, LineCap cap, const stCapShape_t* custom, double width) {
  if (custom) {
    const size_t first = path.points.size();
    path.points.insert(path.points.end(), custom->fill.points.begin(), custom->fill.points.end());
    path.types.insert(path.types.end(), custom->fill.types.begin(), custom->fill.types.end());
    for (size_t i = first; i < path.points.size(); ++i) {
      path.points[i] = f.At(path.points[i].X * width, path.points[i].Y * width);
    }
    return;
  }
  const double h = width / 2, s = AnchorSize(width), a = s / 2;
  switch (cap) {
    case LineCapFlat:
      return;
    case LineCapSquare:
      AddPolygon(path, f, {{h, 0}, {h, h}, {-h, h}, {-h, 0}});
      return;
    case LineCapRound:
      AddCircleArcs(path, f, h, true);
      return;
    case LineCapTriangle:
      AddPolygon(path, f, {{h, 0}, {0, h}, {-h, 0}});
      return;
    case LineCapSquareAnchor:
      AddPolygon(path, f, {{a, -a}, {a, a}, {-a, a}, {-a, -a}});
      return;
    case LineCapRoundAnchor:
      AddCircleArcs(path, f, a, false);
      return;
    case LineCapDiamondAnchor:
      AddPolygon(path, f, {{0, a}, {a, 0}, {0, -a}, {-a, 0}});
      return;
    case LineCapArrowAnchor:
      AddPolygon(path, f, {{0, 0}, {a, -s}, {-a, -s}});
      return;
  }
}

// [SECTION] Stroking

void SetPenSource(cairo_t* cr, const GpPen* pen) {
  if (pen->pattern) {
    cairo_set_source(cr, pen->pattern);
  } else {
    SetColorSource(cr, pen->color);
  }
}

bool AnyOpenFigure(const GpPath& path) {
  const size_t n = path.types.size();
  for (size_t i = 0; i < n; ++i) {
    bool figureEnd = (i + 1 == n) || (path.types[i + 1] & kPointTypeMask) == kPointStart;
    if (figureEnd && !(path.types[i] & kPointClose)) return true;
  }
  return false;
}

void DrawMask(cairo_t* cr, const GpPen* pen, const GpPath& path, double width, const stDeviceBox_t& box) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_save(cr);
  // The group is as large as the clip: keep it to what the stroke can reach.
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_clip(cr);
  cairo_set_matrix(cr, &m);

  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

  std::vector<stFigure_t> figures;
  SplitFigures(path, figures);
  GpPath shapes;
  for (stFigure_t& f : figures) {
    // A lone point has no direction and draws nothing, caps included.
    if (!f.closed && !f.segments.empty()) {
      const stCapShape_t* startCustom = pen->customStart.get();
      const stCapShape_t* endCustom = pen->customEnd.get();
      TrimStart(f.segments, CapInset(pen->startCap, startCustom, width));
      TrimEnd(f.segments, CapInset(pen->endCap, endCustom, width));
      AddCapShape(shapes, stCapFrame_t{f.start, f.startOut}, pen->startCap, startCustom, width);
      AddCapShape(shapes, stCapFrame_t{f.end, f.endOut}, pen->endCap, endCustom, width);
    }
    EmitSegments(cr, f);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  if (pen->join == LineJoinMiter) CollectClippedMiters(path, width, pen->miterLimit, &shapes);
  // Each shape on its own, so that no winding between them can cut a hole.
  size_t i = 0, n = shapes.points.size();
  while (i < n) {
    size_t end = i + 1;
    while (end < n && (shapes.types[end] & kPointTypeMask) != kPointStart) ++end;
    GpPath one;
    one.points.assign(shapes.points.begin() + i, shapes.points.begin() + end);
    one.types.assign(shapes.types.begin() + i, shapes.types.begin() + end);
    EmitPath(cr, one);
    cairo_fill(cr);
    i = end;
  }
  cairo_pattern_t* mask = cairo_pop_group(cr);
  SetPenSource(cr, pen);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_restore(cr);
}

// [SECTION] Direct strokes

// The device scale of a matrix that maps circles onto circles (no shear, equal scale on both
// axes, any turn or mirror); 0 when it does not.
double CircleScale(const cairo_matrix_t& m) {
  const double a = m.xx * m.xx + m.yx * m.yx, b = m.xy * m.xy + m.yy * m.yy, c = m.xx * m.xy + m.yx * m.yy;
  if (!(a > 0) || std::abs(a - b) > 1e-9 * a || std::abs(c) > 1e-9 * a) return 0;
  return std::sqrt(a);
}

// True for one closed figure of four points going round a box with sides along the axes (how the
// layer builds a rectangle), of some width and height.
bool Rectangle(const GpPath& path) {
  if (path.points.size() != 4 || path.types.size() != 4 || (path.types[0] & kPointTypeMask) != kPointStart ||
      !(path.types[3] & kPointClose))
    return false;
  for (int i = 1; i < 4; ++i)
    if ((path.types[i] & kPointTypeMask) != kPointLine) return false;
  const GpPointF* p = path.points.data();
  return p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X && p[0].X != p[1].X &&
         p[1].Y != p[2].Y;
}

// A lone straight line with the same plain cap at both ends (flat, square or round), the outline
// of a circle or of a box with mitred or round corners, in one solid colour through a matrix that
// keeps circles round: the shapes scripts draw by the thousand, drawn through the area raster.
// False for anything else.
bool StrokeDirect(GpGraphics* graphics, const GpPen* pen, const GpPath& path, stPathShape_t shape,
                  double width, const stDeviceBox_t& box, Status* status) {
  if (pen->pattern || pen->customStart || pen->customEnd) return false;
  cairo_matrix_t m;
  DrawingMatrix(graphics, &m);
  const double scale = CircleScale(m);
  if (scale == 0) return false;
  const double half = width * scale / 2;
  if (!(half > 0)) return false;
  if (shape.ellipse) {
    const GpRectF& e = *shape.ellipse;
    if (e.Width != e.Height || !(e.Width > 0)) return false;
    double cx = e.X + e.Width / 2.0, cy = e.Y + e.Height / 2.0;
    const double radius = e.Width / 2.0 * scale;
    return RunDirect(
        graphics, box, pen->color, true,
        [&](CAreaRaster& raster, const cairo_matrix_t& device) {
          cairo_matrix_transform_point(&device, &cx, &cy);
          const double outer = radius + half, inner = radius - half;
          raster.Ring(cx, cy, outer, inner);
        },
        status);
  }
  if (path.points.empty()) return false;
  if (Rectangle(path)) {
    // The outline of a box with mitred or round corners: the ring between the box grown by half
    // the pen (its corners rounded for round joins) and the box shrunk by it.
    const bool round = pen->join == LineJoinRound;
    const bool miter =
        (pen->join == LineJoinMiter || pen->join == LineJoinMiterClipped) && pen->miterLimit >= M_SQRT2;
    if (!round && !miter) return false;
    const double w = width / 2;
    const double left = std::min(path.points[0].X, path.points[2].X),
                 right = std::max(path.points[0].X, path.points[2].X);
    const double top = std::min(path.points[0].Y, path.points[2].Y),
                 bottom = std::max(path.points[0].Y, path.points[2].Y);
    return RunDirect(
        graphics, box, pen->color, true,
        [&](CAreaRaster& raster, const cairo_matrix_t& device) {
          COutline outline(raster);
          auto to = [&](double x, double y) {
            cairo_matrix_transform_point(&device, &x, &y);
            outline.To(x, y);
          };
          const double cornerX[] = {right, right, left, left}, cornerY[] = {top, bottom, bottom, top};
          // From the top right corner clockwise: each corner as a point, or a quarter circle from the
          // side before it to the side after it.
          const double startX[] = {0, w, 0, -w}, startY[] = {-w, 0, w, 0};
          const int chords = CAreaRaster::Chords(w * scale, M_PI / 2, 1);
          for (int i = 0; i < 4; ++i) {
            if (round)
              ArcCorners(cornerX[i], cornerY[i], startX[i], startY[i], M_PI / 2, chords, to);
            else
              to(cornerX[i] + (i < 2 ? w : -w), cornerY[i] + (i % 3 ? w : -w));
          }
          outline.Close();
          if (right - left > 2 * w && bottom - top > 2 * w) {
            // The hole, turning the other way.
            to(left + w, top + w);
            to(left + w, bottom - w);
            to(right - w, bottom - w);
            to(right - w, top + w);
            outline.Close();
          }
        },
        status);
  }
  if (path.points.size() != 2 || (path.types[0] & kPointTypeMask) != kPointStart ||
      (path.types[1] & kPointTypeMask) != kPointLine || (path.types[1] & kPointClose))
    return false;
  const LineCap cap = pen->startCap;
  if (pen->endCap != cap || (cap != LineCapFlat && cap != LineCapSquare && cap != LineCapRound)) return false;
  const GpPointF a = path.points[0], b = path.points[1];
  if (a.X == b.X && a.Y == b.Y) return false;  // the general path knows what a point with caps is
  return RunDirect(
      graphics, box, pen->color, true,
      [&](CAreaRaster& raster, const cairo_matrix_t& device) {
        double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
        cairo_matrix_transform_point(&device, &x0, &y0);
        cairo_matrix_transform_point(&device, &x1, &y1);
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (!(length > 0)) return;
        const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;  // along the line
        const double nx = -uy * half, ny = ux * half;                   // across it, half the width
        if (cap == LineCapSquare) {
          x0 -= ux * half, y0 -= uy * half;
          x1 += ux * half, y1 += uy * half;
        }
        if (cap != LineCapRound) {
          const double quad[] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
          raster.Polygon(quad, 4);
          return;
        }
        // Two sides and two half circles: from +n round the far end to -n, and round the near end back.
        const int chords = CAreaRaster::Chords(half, M_PI, 2);
        COutline outline(raster);
        auto to = [&](double x, double y) { outline.To(x, y); };
        ArcCorners(x1, y1, nx, ny, -M_PI, chords, to);
        ArcCorners(x0, y0, -nx, -ny, -M_PI, chords, to);
        outline.Close();
      },
      status);
}

}  // namespace

bool GdiplusLayer::StrokeEllipseQuick(GpGraphics* graphics, const GpPen* pen, const GpRectF& ellipse,
                                      Status* status) {
  if (pen->pattern || pen->customStart || pen->customEnd || ellipse.Width != ellipse.Height) return false;
  // StrokeFigures' reach and margins for the closed figure of four curves AppendEllipse builds.
  const double width = StrokeWidth(graphics, pen);
  const bool miterJoin = pen->join == LineJoinMiter || pen->join == LineJoinMiterClipped;
  const double reach =
      std::max({width * (miterJoin ? pen->miterLimit / 2 : 0.5), CapReach(pen->startCap, nullptr, width),
                CapReach(pen->endCap, nullptr, width)});
  stDeviceBox_t box;
  if (!MeasureEllipseDevice(graphics, ellipse, reach, eRowSpans::kStroke, width * 0.5 * 1.05, true, &box))
    return false;
  static const GpPath& kNoPath = *new GpPath;  // never destroyed: drawing may go on at exit
  return StrokeDirect(graphics, pen, kNoPath, stPathShape_t{&ellipse}, width, box, status);
}

Status GdiplusLayer::StrokeFigures(GpGraphics* graphics, const GpPen* pen, const GpPath& path,
                                   stPathShape_t shape) {
  if (path.points.empty()) return Ok;
  const double width = StrokeWidth(graphics, pen);
  const stCapShape_t* startCustom = pen->customStart.get();
  const stCapShape_t* endCustom = pen->customEnd.get();
  // Only a path with joins can grow miters; a lone line reaches no farther than its caps.
  const bool joins = path.points.size() > 2 || (path.types.size() == 2 && (path.types[1] & kPointClose));
  const bool miterJoin = joins && (pen->join == LineJoinMiter || pen->join == LineJoinMiterClipped);
  double reach =
      std::max({width * (miterJoin ? pen->miterLimit / 2 : 0.5), CapReach(pen->startCap, startCustom, width),
                CapReach(pen->endCap, endCustom, width)});
  stDeviceBox_t box;
  if (Status s = MeasureDevice(graphics, path, reach, &box, eRowSpans::kStroke); s != Ok) return s;
  // A closed smooth figure has no caps, and its joins meet at (all but) equal directions, so its
  // miters reach barely past half the width.
  if (shape.ellipse) DescribeEllipse(graphics, *shape.ellipse, width * 0.5 * 1.05, true, &box);

  cairo_line_cap_t nativeCap;
  if (Status direct; StrokeDirect(graphics, pen, path, shape, width, box, &direct)) return direct;
  bool capsNative =
      !startCustom && !endCustom && pen->startCap == pen->endCap && CairoCap(pen->startCap, &nativeCap);
  bool needMask = (!capsNative && AnyOpenFigure(path)) ||
                  (pen->join == LineJoinMiter && CollectClippedMiters(path, width, pen->miterLimit, nullptr));

  return RunDraw(graphics, box, [&](cairo_t* cr) {
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CairoJoin(pen->join));
    cairo_set_miter_limit(cr, pen->miterLimit);
    if (needMask) {
      DrawMask(cr, pen, path, width, box);
    } else {
      cairo_set_line_cap(cr, capsNative ? nativeCap : CAIRO_LINE_CAP_BUTT);
      SetPenSource(cr, pen);
      EmitPath(cr, path);
      cairo_stroke(cr);
    }
    return Ok;
  });
}
