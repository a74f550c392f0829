// Solid and linear-gradient brushes, brushes as cairo sources, and filling figures.
// Invariants:
// - A brush's cairo pattern is in world coordinates; it is set as the source after the drawing
//   matrix, because cairo ties a source to the user space in force when it is set.
// - A linear gradient's colours are interpolated by cairo on premultiplied values, so between two
//   colours of different alpha the middle may differ by a level or two from a straight blend.
// Sections: Colours, Solid and linear brushes, Sources, Filling

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

// [SECTION] Colours

namespace {

double Channel(ARGB color, int shift) { return double((color >> shift) & 0xFF) / 255.0; }

void AddStop(cairo_pattern_t* pattern, double offset, ARGB color) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(color, 16), Channel(color, 8), Channel(color, 0),
                                    Channel(color, 24));
}

bool LinearWrapIsValid(WrapMode wrap) { return wrap >= WrapModeTile && wrap <= WrapModeTileFlipXY; }

cairo_extend_t ExtendOf(WrapMode wrap) {
  // Along a linear gradient's axis only flipping in x mirrors; flipping in y repeats.
  return (wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY) ? CAIRO_EXTEND_REFLECT
                                                                   : CAIRO_EXTEND_REPEAT;
}

cairo_pattern_t* CreateLinearPattern(const stLineGradient_t& brush) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(brush.x1, brush.y1, brush.x2, brush.y2);
  AddStop(pattern, 0, brush.color1);
  AddStop(pattern, 1, brush.color2);
  cairo_pattern_set_extend(pattern, ExtendOf(brush.wrap));
  return pattern;
}

GpStatus MakeLineGradient(double x1, double y1, double x2, double y2, ARGB color1, ARGB color2, WrapMode wrap,
                          GpLineGradient** lineGradient) {
  auto* made = new (std::nothrow) stLineGradient_t;
  if (!made) return Fail(OutOfMemory);
  made->x1 = x1;
  made->y1 = y1;
  made->x2 = x2;
  made->y2 = y2;
  made->color1 = color1;
  made->color2 = color2;
  made->wrap = wrap;
  *lineGradient = made;
  return Ok;
}

}  // namespace

void GdiplusLayer::SetColorSource(cairo_t* cr, ARGB color) {
  cairo_set_source_rgba(cr, Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
}

// [SECTION] Solid and linear brushes

stLineGradient_t::~stLineGradient_t() {
  if (pattern) cairo_pattern_destroy(pattern);
}

GpStatus Gdiplus::DllExports::GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return Fail(InvalidParameter);
  *brush = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  auto* made = new (std::nothrow) stSolidFill_t;
  if (!made) return Fail(OutOfMemory);
  made->color = color;
  *brush = made;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1,
                                                   ARGB color2, WrapMode wrapMode,
                                                   GpLineGradient** lineGradient) {
  if (!lineGradient) return Fail(InvalidParameter);
  *lineGradient = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!point1 || !point2 || !LinearWrapIsValid(wrapMode)) return Fail(InvalidParameter);
  // A gradient needs a direction.
  if (point1->X == point2->X && point1->Y == point2->Y) return Fail(InvalidParameter);
  return MakeLineGradient(point1->X, point1->Y, point2->X, point2->Y, color1, color2, wrapMode, lineGradient);
}

GpStatus Gdiplus::DllExports::GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1,
                                                                   ARGB color2, REAL angle, BOOL,
                                                                   WrapMode wrapMode,
                                                                   GpLineGradient** lineGradient) {
  if (!lineGradient) return Fail(InvalidParameter);
  *lineGradient = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!rect || !LinearWrapIsValid(wrapMode)) return Fail(InvalidParameter);
  const double x = rect->X, y = rect->Y, w = rect->Width, h = rect->Height;
  for (double v : {x, y, w, h, double(angle)}) {
    if (!IsFinite(v)) return Fail(InvalidParameter);
  }
  if (w == 0 || h == 0) return Fail(InvalidParameter);
  // The two end lines are perpendicular to the direction and pass through opposite corners, so
  // the gradient spans the rectangle exactly along its direction.
  const double theta = std::fmod(double(angle), 360.0) * M_PI / 180.0;
  const double dx = std::cos(theta), dy = std::sin(theta);
  const double half = (std::abs(w * dx) + std::abs(h * dy)) / 2;
  const double mx = x + w / 2, my = y + h / 2;
  return MakeLineGradient(mx - dx * half, my - dy * half, mx + dx * half, my + dy * half, color1, color2,
                          wrapMode, lineGradient);
}

GpStatus Gdiplus::DllExports::GdipSetLineWrapMode(GpLineGradient* brush, WrapMode wrapMode) {
  // A caller may hand any brush in as a line gradient: the brush itself says what it is, asked
  // through the base every brush shares (a cast to the claimed type first would assume the claim).
  auto* line = dynamic_cast<stLineGradient_t*>(static_cast<GpBrush*>(static_cast<void*>(brush)));
  if (!line || !LinearWrapIsValid(wrapMode)) return Fail(InvalidParameter);
  line->wrap = wrapMode;
  if (line->pattern) cairo_pattern_set_extend(line->pattern, ExtendOf(wrapMode));
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return Fail(InvalidParameter);
  delete brush;
  return Ok;
}

// [SECTION] Sources

cairo_pattern_t* GdiplusLayer::CreateBrushPattern(const GpBrush* brush) {
  if (auto* line = dynamic_cast<const stLineGradient_t*>(brush)) return CreateLinearPattern(*line);
  if (auto* path = dynamic_cast<const stPathGradient_t*>(brush)) return CreatePathGradientPattern(*path);
  return nullptr;
}

Status GdiplusLayer::SetBrushSource(cairo_t* cr, const GpBrush* brush) {
  if (auto* solid = dynamic_cast<const stSolidFill_t*>(brush)) {
    SetColorSource(cr, solid->color);
    return Ok;
  }
  cairo_pattern_t** cache = nullptr;
  if (auto* line = dynamic_cast<const stLineGradient_t*>(brush)) {
    cache = &const_cast<stLineGradient_t*>(line)->pattern;
  } else if (auto* path = dynamic_cast<const stPathGradient_t*>(brush)) {
    cache = &const_cast<stPathGradient_t*>(path)->pattern;
  } else {
    return Fail(InvalidParameter);
  }
  if (!*cache) *cache = CreateBrushPattern(brush);
  if (!*cache) return Fail(GenericError);
  cairo_set_source(cr, *cache);
  return Ok;
}

// [SECTION] Filling

namespace {

// A solid ellipse through the area raster, in `box`; false when it needs the general path.
bool FillEllipseDirect(GpGraphics* graphics, ARGB color, const GpRectF& e, const stDeviceBox_t& box,
                       Status* status) {
  if (!(e.Width > 0 && e.Height > 0)) return false;
  return RunDirect(
      graphics, box, color, true,
      [&](CAreaRaster& raster, const cairo_matrix_t& m) {
        double cx = e.X + e.Width / 2.0, cy = e.Y + e.Height / 2.0;
        cairo_matrix_transform_point(&m, &cx, &cy);
        const double rx = e.Width / 2.0, ry = e.Height / 2.0;
        raster.Ellipse(cx, cy, m.xx * rx, m.yx * rx, m.xy * ry, m.yy * ry, false);
      },
      status);
}

}  // namespace

bool GdiplusLayer::FillEllipseQuick(GpGraphics* graphics, const GpBrush* brush, const GpRectF& ellipse,
                                    Status* status) {
  const auto* solid = dynamic_cast<const stSolidFill_t*>(brush);
  if (!solid) return false;
  stDeviceBox_t box;
  if (!MeasureEllipseDevice(graphics, ellipse, 0, eRowSpans::kFill, 0, false, &box)) return false;
  return FillEllipseDirect(graphics, solid->color, ellipse, box, status);
}

Status GdiplusLayer::FillFigures(GpGraphics* graphics, const GpBrush* brush, const GpPath& path,
                                 FillMode mode, stPathShape_t shape) {
  if (path.points.empty()) return Ok;
  stDeviceBox_t box;
  if (Status s = MeasureDevice(graphics, path, 0, &box, eRowSpans::kFill); s != Ok) return s;
  if (shape.ellipse) DescribeEllipse(graphics, *shape.ellipse, 0, false, &box);
  // Ellipses and outlines of straight edges in a solid colour go through the area raster.
  const auto* solid = dynamic_cast<const stSolidFill_t*>(brush);
  const bool straight = std::none_of(path.types.begin(), path.types.end(),
                                     [](BYTE t) { return (t & kPointTypeMask) == kPointBezier; });
  if (solid && shape.ellipse) {
    if (Status direct; FillEllipseDirect(graphics, solid->color, *shape.ellipse, box, &direct)) return direct;
  }
  if (solid && straight && !shape.ellipse && path.types.size() == path.points.size()) {
    Status direct;
    const bool drawn = RunDirect(
        graphics, box, solid->color, mode == FillModeWinding,
        [&](CAreaRaster& raster, const cairo_matrix_t& m) {
          // Every figure is closed, back to its first point.
          COutline outline(raster);
          for (size_t i = 0; i < path.points.size(); ++i) {
            double x = path.points[i].X, y = path.points[i].Y;
            cairo_matrix_transform_point(&m, &x, &y);
            if ((path.types[i] & kPointTypeMask) == kPointStart) outline.Close();
            outline.To(x, y);
          }
          outline.Close();
        },
        &direct);
    if (drawn) return direct;
  }
  return RunDraw(graphics, box, [&](cairo_t* cr) {
    if (Status s = SetBrushSource(cr, brush); s != Ok) return s;
    EmitPath(cr, path);
    cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    return Ok;
  });
}
