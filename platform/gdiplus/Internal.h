// Records behind the drawing layer's handles, and what the layer's files share. Nothing outside
// platform/gdiplus and its tests includes this header.
// Invariants:
// - The Graphics record holds the state (world transform, clip, containers, modes); cairo contexts
//   only receive it. A context kept across calls is rebuilt when the surface changes and when cairo
//   has put it into an error state, since a cairo context in error never recovers.
// - Geometry stays in world coordinates until it is drawn and cairo applies the world matrix, so pen
//   widths are in world units and curves are exact under rotation.
// - Device coordinates handed to cairo stay within kMaxDeviceCoordinate: cairo keeps coordinates as
//   24.8 fixed-point numbers, and larger values wrap around into garbage.
// - Every failing status passes through Fail(), one place to break on.
#pragma once

#include <cairo.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/gdiplus/AreaRaster.h"
#include "platform/gdiplus/Bridge.h"

struct GpPath {
  Gdiplus::FillMode fillMode = Gdiplus::FillModeAlternate;
  std::vector<GpPointF> points;
  std::vector<BYTE> types;  // one per point: GdiplusLayer::kPoint*, with kPointClose on a figure's last point
};

namespace GdiplusLayer {

using namespace Gdiplus;

Status Fail(Status status);
// Object creation is refused until the layer has been started, as on the platform the toolkit was
// written for.
Status RequireStarted();

constexpr double kMaxDeviceCoordinate = 4194304.0;

enum : BYTE {
  kPointStart = 0,
  kPointLine = 1,
  kPointBezier = 3,
  kPointTypeMask = 0x07,
  kPointClose = 0x80,
};

inline bool IsFinite(double v) { return v - v == 0.0; }
bool IsDeviceContext(HDC hdc);
bool AllFinite(const GpPointF* points, INT count);

// [SECTION] Figures (Path.cpp)
bool HasOpenFigure(const GpPath& path);
void StartFigure(GpPath& path, GpPointF p);
// Joins the open figure by a line to p (not repeating p when it is already the last point), or
// starts a figure at p when none is open.
void ContinueFigure(GpPath& path, GpPointF p);
void LineTo(GpPath& path, GpPointF p);
void BezierTo(GpPath& path, GpPointF c1, GpPointF c2, GpPointF p);
void CloseFigure(GpPath& path);
void ClearPath(GpPath& path);
// Replays the figures into cairo's current path, in cairo's current user space.
void EmitPath(cairo_t* cr, const GpPath& path);

// [SECTION] Curve geometry (Curves.cpp)
// Each adds to the path; `join` continues an open figure, otherwise a new figure is started.
void AppendArc(GpPath& path, double x, double y, double width, double height, double startAngle,
               double sweepAngle, bool join);
void AppendEllipse(GpPath& path, double x, double y, double width, double height);
void AppendPie(GpPath& path, double x, double y, double width, double height, double startAngle,
               double sweepAngle);
void AppendBeziers(GpPath& path, const GpPointF* points, INT count, bool join);
void AppendCardinal(GpPath& path, const GpPointF* points, INT count, double tension, bool closed, bool join);

// One flattened figure: its points and, for each, the path point it starts from and the fraction of
// the way to the next one.
struct stFlatFigure_t {
  std::vector<GpPointF> points;
  std::vector<INT> source;
  std::vector<float> fraction;
  bool closed = false;
};
void FlattenPath(const GpPath& path, double tolerance, std::vector<stFlatFigure_t>& figures);

// Cubic Bezier helpers used where strokes are shortened under caps.
void SplitBezier(const GpPointF in[4], double t, GpPointF first[4], GpPointF second[4]);
double BezierLength(const GpPointF in[4]);
// The parameter at which the arc length from the start of the curve reaches `length`.
double BezierParameterAtLength(const GpPointF in[4], double length);

// [SECTION] Graphics binding (Graphics.cpp)
struct stClipQuad_t {
  double x[4];
  double y[4];
};

// What a graphics container keeps to restore.
struct stGraphicsState_t {
  GraphicsContainer id;
  cairo_matrix_t world;
  cairo_matrix_t base;
  std::vector<stClipQuad_t> clips;
  size_t ownClipStart;
  SmoothingMode smoothing;
  TextRenderingHint textHint;
};

// Whole device pixels a drawing call may touch. A stroke of straight segments also keeps its path
// and how far from it (device pixels) cairo may put coverage, from which a call on a device context
// narrows that to a span of columns per row.
struct stDeviceBox_t {
  int left = 0, top = 0, right = 0, bottom = 0;
  const GpPath* segments = nullptr;
  double spanReach = 0;
  bool fill = false;  // every figure counts as closed, as a fill closes it
  // Instead of segments: the path is one ellipse with axes along the device's (the curves that
  // approximate it stay within spanReach of it). A ring (a stroke) does not reach its middle.
  bool ellipse = false, ring = false;
  double centreX = 0, centreY = 0, radiusX = 0, radiusY = 0;
};
// What a drawing call may say of its path beyond the points: the box of the ellipse it is.
struct stPathShape_t {
  const GpRectF* ellipse = nullptr;
};

// World to device pixels, pixel centres on integer world coordinates.
void DrawingMatrix(const GpGraphics* graphics, cairo_matrix_t* matrix);
// Refuses geometry that would leave cairo's coordinate range once `margin` world units are added
// around every point, and gives the device pixels the geometry so grown may touch. For a stroke
// or a fill, a path of straight segments is kept in the box (it must outlive the box's use) for
// the spans of the rows that the segments so grown reach (a fill reaches no farther than its
// outline does).
enum class eRowSpans { kNone, kStroke, kFill };
// Device pixels across below which a fill takes its whole box rather than row spans.
constexpr double kFillSpansWidth = 128;
Status MeasureDevice(const GpGraphics* graphics, const GpPath& path, double margin, stDeviceBox_t* box,
                     eRowSpans spans = eRowSpans::kNone);
// Marks a measured box as the ellipse in the world box `ellipse` grown by `margin` world units
// (a ring for a stroke), when the world maps straight onto the device axes; otherwise leaves it.
void DescribeEllipse(const GpGraphics* graphics, const GpRectF& ellipse, double margin, bool ring,
                     stDeviceBox_t* box);
// The box MeasureDevice and then DescribeEllipse give for the path AppendEllipse builds of
// `ellipse`, worked out from the ellipse alone, for the calls that draw it by the thousand. False,
// having done nothing, when the world turns or skews the axes or the geometry is refused: the
// caller then builds and measures the path.
bool MeasureEllipseDevice(const GpGraphics* graphics, const GpRectF& ellipse, double margin, eRowSpans spans,
                          double ringMargin, bool ring, stDeviceBox_t* box);

// One drawing call: binds a cairo context (following a moved surface, rebuilding a context in
// error, mirroring clip and smoothing, world matrix set), runs draw(cr), which may touch `box`
// only, and reports the first failure of the drawing or of cairo.
Status RunDrawWith(GpGraphics* graphics, const stDeviceBox_t& box, Status (*draw)(void*, cairo_t*),
                   void* context);
// The direct path for an outline of straight edges in one solid colour, anti-aliased: the edges
// go through the area raster (AreaRaster.h) straight into the pixels, with no cairo. outline()
// gets the raster and the world-to-device matrix and adds the edges. Answers false, having drawn
// nothing, when this drawing needs the general path: no anti-aliasing, a clip of the graphics, a
// device context whose clip is not one rectangle or whose pixels are not 32-bit, a box too large
// for the raster; otherwise true with the call's status in *status.
bool RunDirectWith(GpGraphics* graphics, const stDeviceBox_t& box, ARGB color, bool winding,
                   void (*outline)(void*, CAreaRaster&, const cairo_matrix_t&), void* context,
                   Status* status);
template <typename Outline>
bool RunDirect(GpGraphics* graphics, const stDeviceBox_t& box, ARGB color, bool winding, Outline&& outline,
               Status* status) {
  return RunDirectWith(
      graphics, box, color, winding,
      [](void* context, CAreaRaster& raster, const cairo_matrix_t& m) {
        (*static_cast<std::remove_reference_t<Outline>*>(context))(raster, m);
      },
      &outline, status);
}

template <typename Draw>
Status RunDraw(GpGraphics* graphics, const stDeviceBox_t& box, Draw&& draw) {
  return RunDrawWith(
      graphics, box,
      [](void* context, cairo_t* cr) { return (*static_cast<std::remove_reference_t<Draw>*>(context))(cr); },
      &draw);
}

// [SECTION] Brushes (Brush.cpp, PathGradient.cpp)
struct stSolidFill_t final : GpSolidFill {
  ARGB color = 0;
};

struct stLineGradient_t final : GpLineGradient {
  ~stLineGradient_t() override;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ARGB color1 = 0, color2 = 0;
  WrapMode wrap = WrapModeTile;
  cairo_pattern_t* pattern = nullptr;  // built on first use, dropped when the brush changes
};

struct stPathGradient_t final : GpPathGradient {
  ~stPathGradient_t() override;
  GpPath outline;
  std::vector<ARGB> surround;  // one per outline point
  ARGB centerColor = 0xFF000000;
  GpPointF center{};
  bool circle = false;  // the outline is one ellipse with equal axes: an exact radial blend
  double circleX = 0, circleY = 0, circleR = 0;
  cairo_pattern_t* pattern = nullptr;
};

// A cairo pattern in world coordinates painting what the brush paints, or null for a solid colour.
cairo_pattern_t* CreateBrushPattern(const GpBrush* brush);
cairo_pattern_t* CreatePathGradientPattern(const stPathGradient_t& brush);
// Sets the brush as cairo's source in the current user space.
Status SetBrushSource(cairo_t* cr, const GpBrush* brush);
void SetColorSource(cairo_t* cr, ARGB color);
Status FillFigures(GpGraphics* graphics, const GpBrush* brush, const GpPath& path, FillMode mode,
                   stPathShape_t shape = {});
// The fill of the ellipse in the world box `ellipse` (width and height above zero), drawn as
// FillFigures draws the path AppendEllipse builds of it, without building or measuring that path;
// false, having drawn nothing, when it needs the path.
bool FillEllipseQuick(GpGraphics* graphics, const GpBrush* brush, const GpRectF& ellipse, Status* status);

// [SECTION] Pens and strokes (Pen.cpp, Stroke.cpp)
// A cap's shape in cap space: x across the line, y outward along it, one unit per pen width.
struct stCapShape_t {
  GpPath fill;
  double inset = 0;   // the line is shortened by this many pen widths under the cap
  double extent = 0;  // the farthest point of the shape from the end point, in pen widths
};

struct stCustomCap_t final : GpCustomLineCap {
  stCapShape_t shape;
};
struct stArrowCap_t final : GpAdjustableArrowCap {
  stCapShape_t shape;
};
const stCapShape_t* CapShapeOf(const GpCustomLineCap* cap);

}  // namespace GdiplusLayer

struct GpPen {
  ~GpPen();
  Gdiplus::ARGB color = 0;
  cairo_pattern_t* pattern = nullptr;  // the pen's own copy of its brush, null for a solid colour
  Gdiplus::REAL width = 1;
  Gdiplus::Unit unit = Gdiplus::UnitWorld;
  Gdiplus::LineCap startCap = Gdiplus::LineCapFlat;
  Gdiplus::LineCap endCap = Gdiplus::LineCapFlat;
  Gdiplus::LineJoin join = Gdiplus::LineJoinMiter;
  double miterLimit = 10;
  std::unique_ptr<GdiplusLayer::stCapShape_t> customStart;
  std::unique_ptr<GdiplusLayer::stCapShape_t> customEnd;
};

struct GpGraphics {
  ~GpGraphics();
  HDC hdc = nullptr;  // when set, the surface is asked of the device context before every call
  GdiplusLayer::stSurface_t surface{};
  cairo_surface_t* target = nullptr;
  cairo_t* cr = nullptr;
  bool mirrored = false;                          // cairo's clip and antialiasing match this record
  cairo_matrix_t world;                           // world to device coordinates, pixel centres on integers
  cairo_matrix_t base;                            // the world transform the innermost container began with
  std::vector<GdiplusLayer::stClipQuad_t> clips;  // device pixels; all of them clip
  size_t ownClipStart = 0;                        // clips from here on belong to the innermost container
  Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeNone;
  Gdiplus::TextRenderingHint textHint = Gdiplus::TextRenderingHintSystemDefault;
  std::vector<GdiplusLayer::stGraphicsState_t> containers;
  Gdiplus::GraphicsContainer lastContainer = 0;
  GpPath scratch;  // reused by the shape calls so that they allocate nothing once warm
};

namespace GdiplusLayer {
Status StrokeFigures(GpGraphics* graphics, const GpPen* pen, const GpPath& path, stPathShape_t shape = {});
// The outline of the circle in the world box `ellipse`, drawn as StrokeFigures draws the path
// AppendEllipse builds of it, without building or measuring that path; false, having drawn
// nothing, when it needs the path.
bool StrokeEllipseQuick(GpGraphics* graphics, const GpPen* pen, const GpRectF& ellipse, Status* status);
}  // namespace GdiplusLayer
