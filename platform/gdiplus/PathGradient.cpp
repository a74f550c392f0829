// Path-gradient brushes: the brush record, its calls, and its cairo pattern.
// Invariants:
// - Along each ray from the centre C to a boundary point B the colour runs from the centre colour
//   to B's colour. For a circle with one boundary colour that is cairo's two-circle radial blend:
//   the point C + t(B - C) lies on the circle of centre C + t(O - C) and radius t·r. Any other outline
//   is a fan of triangles from C to each flattened boundary edge, whose linear blend is exact along
//   the same rays.
// - Nothing is painted outside the outline (no pattern extension).

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

namespace {

constexpr ARGB kDefaultCenterColor = 0xFF000000;
constexpr ARGB kDefaultSurroundColor = 0xFFFFFFFF;
// Flattening tolerance in world units for fanned outlines.
constexpr double kFanTolerance = 0.2;

double Channel(ARGB color, int shift) { return double((color >> shift) & 0xFF) / 255.0; }

ARGB Blend(ARGB a, ARGB b, double t) {
  ARGB result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    result |= ARGB(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return result;
}

// Whether the outline is exactly the figure an ellipse with equal axes adds, and that circle.
bool IsCircle(const GpPath& outline, double* cx, double* cy, double* r) {
  if (outline.points.size() != 13) return false;
  const GpPointF* p = outline.points.data();
  double radius = (double(p[0].X) - p[6].X) / 2;
  if (!(radius > 0)) return false;
  double x = (double(p[0].X) + p[6].X) / 2, y = (double(p[3].Y) + p[9].Y) / 2;
  GpPath expected;
  AppendEllipse(expected, x - radius, y - radius, 2 * radius, 2 * radius);
  double tolerance = 1e-3 * radius + 1e-3;
  for (size_t i = 0; i < 13; ++i) {
    if (outline.types[i] != expected.types[i]) return false;
    if (std::abs(p[i].X - expected.points[i].X) > tolerance ||
        std::abs(p[i].Y - expected.points[i].Y) > tolerance) {
      return false;
    }
  }
  *cx = x;
  *cy = y;
  *r = radius;
  return true;
}

// The area centroid of the flattened outline, or the mean of its points when it has no area.
GpPointF Centroid(const GpPath& outline) {
  std::vector<stFlatFigure_t> figures;
  FlattenPath(outline, kFanTolerance, figures);
  double area = 0, sx = 0, sy = 0, mx = 0, my = 0;
  size_t count = 0;
  for (const stFlatFigure_t& f : figures) {
    const size_t n = f.points.size();
    for (size_t i = 0; i < n; ++i) {
      const GpPointF& a = f.points[i];
      const GpPointF& b = f.points[(i + 1) % n];
      double cross = double(a.X) * b.Y - double(b.X) * a.Y;
      area += cross;
      sx += (double(a.X) + b.X) * cross;
      sy += (double(a.Y) + b.Y) * cross;
      mx += a.X;
      my += a.Y;
      ++count;
    }
  }
  if (std::abs(area) > 1e-9) return GpPointF{REAL(sx / (3 * area)), REAL(sy / (3 * area))};
  if (count == 0) return GpPointF{0, 0};
  return GpPointF{REAL(mx / count), REAL(my / count)};
}

bool OneSurroundColor(const stPathGradient_t& brush) {
  return std::all_of(brush.surround.begin(), brush.surround.end(),
                     [&](ARGB c) { return c == brush.surround.front(); });
}

void SetCornerColor(cairo_pattern_t* mesh, unsigned corner, ARGB color) {
  cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, Channel(color, 16), Channel(color, 8),
                                           Channel(color, 0), Channel(color, 24));
}

cairo_pattern_t* CreateRadial(const stPathGradient_t& brush) {
  // A centre on or outside the circle would make cairo paint a cone; keep it just inside.
  double cx = brush.center.X, cy = brush.center.Y;
  double dx = cx - brush.circleX, dy = cy - brush.circleY, d = std::hypot(dx, dy),
         inside = brush.circleR * 0.999;
  if (d > inside) {
    cx = brush.circleX + dx * inside / d;
    cy = brush.circleY + dy * inside / d;
  }
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(cx, cy, 0, brush.circleX, brush.circleY, brush.circleR);
  ARGB c = brush.centerColor, s = brush.surround.front();
  cairo_pattern_add_color_stop_rgba(pattern, 0, Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24));
  cairo_pattern_add_color_stop_rgba(pattern, 1, Channel(s, 16), Channel(s, 8), Channel(s, 0), Channel(s, 24));
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  return pattern;
}

cairo_pattern_t* CreateFan(const stPathGradient_t& brush) {
  std::vector<stFlatFigure_t> figures;
  FlattenPath(brush.outline, kFanTolerance, figures);
  auto colorAt = [&](const stFlatFigure_t& f, size_t i) {
    INT source = f.source[i];
    if (f.fraction[i] == 0) return brush.surround[source];
    // Inside a curve: between the colours of its two end points.
    return Blend(brush.surround[source],
                 brush.surround[std::min<size_t>(source + 3, brush.surround.size() - 1)], f.fraction[i]);
  };
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  const double cx = brush.center.X, cy = brush.center.Y;
  for (const stFlatFigure_t& f : figures) {
    const size_t n = f.points.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      cairo_mesh_pattern_begin_patch(mesh);
      cairo_mesh_pattern_move_to(mesh, cx, cy);
      cairo_mesh_pattern_line_to(mesh, f.points[i].X, f.points[i].Y);
      cairo_mesh_pattern_line_to(mesh, f.points[j].X, f.points[j].Y);
      // A three-sided patch is a Gouraud-shaded triangle: linear between its corner colours.
      SetCornerColor(mesh, 0, brush.centerColor);
      SetCornerColor(mesh, 1, colorAt(f, i));
      SetCornerColor(mesh, 2, colorAt(f, j));
      cairo_mesh_pattern_end_patch(mesh);
    }
  }
  return mesh;
}

// Asked through the base every brush shares, as any brush may come in as a path gradient.
stPathGradient_t* Record(GpPathGradient* brush) {
  return dynamic_cast<stPathGradient_t*>(static_cast<GpBrush*>(static_cast<void*>(brush)));
}

void Changed(stPathGradient_t* brush) {
  if (brush->pattern) cairo_pattern_destroy(brush->pattern);
  brush->pattern = nullptr;
}

}  // namespace

stPathGradient_t::~stPathGradient_t() {
  if (pattern) cairo_pattern_destroy(pattern);
}

cairo_pattern_t* GdiplusLayer::CreatePathGradientPattern(const stPathGradient_t& brush) {
  if (brush.outline.points.empty()) return nullptr;
  if (brush.circle && OneSurroundColor(brush)) return CreateRadial(brush);
  return CreateFan(brush);
}

GpStatus Gdiplus::DllExports::GdipCreatePathGradientFromPath(const GpPath* path,
                                                             GpPathGradient** polyGradient) {
  if (!polyGradient) return Fail(InvalidParameter);
  *polyGradient = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!path || path->points.size() < 2) return Fail(InvalidParameter);
  auto* made = new (std::nothrow) stPathGradient_t;
  if (!made) return Fail(OutOfMemory);
  made->outline = *path;
  made->surround.assign(path->points.size(), kDefaultSurroundColor);
  made->centerColor = kDefaultCenterColor;
  made->circle = IsCircle(made->outline, &made->circleX, &made->circleY, &made->circleR);
  made->center = made->circle ? GpPointF{REAL(made->circleX), REAL(made->circleY)} : Centroid(made->outline);
  *polyGradient = made;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  stPathGradient_t* record = Record(brush);
  if (!record) return Fail(InvalidParameter);
  record->centerColor = color;
  Changed(record);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush,
                                                                         const ARGB* color, INT* count) {
  stPathGradient_t* record = Record(brush);
  if (!record || !color || !count || *count < 1 || size_t(*count) > record->surround.size()) {
    return Fail(InvalidParameter);
  }
  for (size_t i = 0; i < record->surround.size(); ++i) {
    record->surround[i] = color[std::min<size_t>(i, size_t(*count) - 1)];
  }
  Changed(record);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
  stPathGradient_t* record = Record(brush);
  if (!record || !point || !IsFinite(point->X) || !IsFinite(point->Y)) return Fail(InvalidParameter);
  record->center = *point;
  Changed(record);
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point) {
  if (!point) return Fail(InvalidParameter);
  GpPointF exact{REAL(point->X), REAL(point->Y)};
  return GdipSetPathGradientCenterPoint(brush, &exact);
}
