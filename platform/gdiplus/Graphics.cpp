// Start-up, the Graphics object and its state: binding each drawing call to cairo, smoothing, text
// rendering hint, clip and graphics containers.
// Invariants:
// - The record is the truth (Internal.h). On a device context every call gets a fresh cairo context
//   from the device-context layer and the state is applied to it; on a surface of its own one
//   context is kept as a mirror, and a state change marks it stale instead of editing cairo, so a
//   rebuilt context comes back identical.
// - The direct path (RunDirectWith) writes the pixels itself: on a device context under the same
//   access and clip as cairo's drawing, on a surface after flushing cairo and telling it of the
//   pixels it wrote.
// - Inside a new container the quality settings (smoothing, text hint) start at their defaults and
//   the clip can only narrow; its end restores everything as it was at its beginning.
// Sections: Start-up, Lifecycle, Binding, Quality, Containers, Clip

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/gdi/DcSurface.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdiplus/Internal.h"

namespace GdiplusLayer {

namespace {
std::atomic<int> gStartCount{0};
}

// A breakpoint here catches every failure the layer reports.
__attribute__((noinline)) Status Fail(Status status) { return status; }

Status RequireStarted() {
  return gStartCount.load(std::memory_order_acquire) > 0 ? Ok : Fail(GdiplusNotInitialized);
}

bool IsDeviceContext(HDC hdc) {
  DWORD type = GetObjectType(hdc);
  return type == OBJ_DC || type == OBJ_MEMDC;
}

bool AllFinite(const GpPointF* points, INT count) {
  for (INT i = 0; i < count; ++i) {
    if (!IsFinite(points[i].X) || !IsFinite(points[i].Y)) return false;
  }
  return true;
}

}  // namespace GdiplusLayer

using namespace GdiplusLayer;

// [SECTION] Start-up

namespace {

Status HookNothing(ULONG_PTR* token) {
  if (token) *token = 1;
  return Ok;
}
void UnhookNothing(ULONG_PTR) {}

}  // namespace

Status Gdiplus::GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput* output) {
  if (!token || !input) return Fail(InvalidParameter);
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2) return Fail(UnsupportedGdiplusVersion);
  if (input->SuppressBackgroundThread) {
    // The caller then runs the background work itself through these hooks; the layer has none.
    if (!output) return Fail(InvalidParameter);
    output->NotificationHook = HookNothing;
    output->NotificationUnhook = UnhookNothing;
  }
  gStartCount.fetch_add(1, std::memory_order_acq_rel);
  *token = 1;
  return Ok;
}

void Gdiplus::GdiplusShutdown(ULONG_PTR token) {
  if (token == 0) return;
  int count = gStartCount.load(std::memory_order_acquire);
  while (count > 0 && !gStartCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
  }
}

void* Gdiplus::DllExports::GdipAlloc(size_t size) { return std::malloc(size); }
void Gdiplus::DllExports::GdipFree(void* ptr) { std::free(ptr); }

// [SECTION] Lifecycle

GpGraphics::~GpGraphics() {
  if (cr) cairo_destroy(cr);
  if (target) cairo_surface_destroy(target);
}

namespace {

bool SurfaceIsUsable(const stSurface_t& s) {
  // cairo refuses images beyond 32767 pixels a side.
  return s.bits && s.width > 0 && s.height > 0 && s.width <= 32767 && s.height <= 32767 &&
         s.stride % 4 == 0 && s.stride >= 4 * s.width;
}

bool SameSurface(const stSurface_t& a, const stSurface_t& b) {
  return a.bits == b.bits && a.width == b.width && a.height == b.height && a.stride == b.stride;
}

Status ReplaceTarget(GpGraphics* g, const stSurface_t& s) {
  if (g->cr) cairo_destroy(g->cr);
  g->cr = nullptr;
  if (g->target) cairo_surface_destroy(g->target);
  g->target = cairo_image_surface_create_for_data(s.bits, CAIRO_FORMAT_RGB24, s.width, s.height, s.stride);
  g->mirrored = false;
  g->surface = s;
  if (cairo_surface_status(g->target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(g->target);
    g->target = nullptr;
    return Fail(OutOfMemory);
  }
  return Ok;
}

}  // namespace

GpStatus GdiplusLayer::CreateGraphicsOnSurface(const stSurface_t& surface, GpGraphics** graphics) {
  if (!graphics) return Fail(InvalidParameter);
  *graphics = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!SurfaceIsUsable(surface)) return Fail(InvalidParameter);
  std::unique_ptr<GpGraphics> g(new (std::nothrow) GpGraphics);
  if (!g) return Fail(OutOfMemory);
  cairo_matrix_init_identity(&g->world);
  g->base = g->world;
  if (Status s = ReplaceTarget(g.get(), surface); s != Ok) return s;
  *graphics = g.release();
  return Ok;
}

GpStatus GdiplusLayer::RebindSurface(GpGraphics* graphics, const stSurface_t& surface) {
  if (!graphics || !SurfaceIsUsable(surface)) return Fail(InvalidParameter);
  // A Graphics on a device context follows the context's own surface.
  if (graphics->hdc) return Fail(WrongState);
  if (SameSurface(graphics->surface, surface) && graphics->target) return Ok;
  return ReplaceTarget(graphics, surface);
}

GpStatus Gdiplus::DllExports::GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!graphics) return Fail(InvalidParameter);
  *graphics = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!IsDeviceContext(hdc)) return Fail(InvalidParameter);
  std::unique_ptr<GpGraphics> g(new (std::nothrow) GpGraphics);
  if (!g) return Fail(OutOfMemory);
  cairo_matrix_init_identity(&g->world);
  g->base = g->world;
  g->hdc = hdc;
  *graphics = g.release();
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return Fail(InvalidParameter);
  delete graphics;
  return Ok;
}

// [SECTION] Binding

namespace {

// Narrows cairo's clip (in its current user space, device pixels moved by `origin`) to the
// Graphics clip, and sets the smoothing.
void ApplyClipAndSmoothing(const GpGraphics* g, cairo_t* cr, POINT origin) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const stClipQuad_t& q : g->clips) {
    cairo_new_path(cr);
    cairo_move_to(cr, q.x[0] + origin.x, q.y[0] + origin.y);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, q.x[i] + origin.x, q.y[i] + origin.y);
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  bool smooth = g->smoothing == SmoothingModeAntiAlias || g->smoothing == SmoothingModeHighQuality;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void Mirror(GpGraphics* g) {
  cairo_reset_clip(g->cr);
  cairo_identity_matrix(g->cr);
  ApplyClipAndSmoothing(g, g->cr, POINT{0, 0});
  g->mirrored = true;
}

}  // namespace

void GdiplusLayer::DrawingMatrix(const GpGraphics* g, cairo_matrix_t* m) {
  // cairo puts pixel centres at half-integers; the toolkit's coordinates put them on integers.
  *m = g->world;
  m->x0 += 0.5;
  m->y0 += 0.5;
}

namespace {

// A Graphics on a surface of its own keeps one cairo context across calls.
Status Bind(GpGraphics* g) {
  if (!g->target) return Fail(WrongState);
  if (g->cr && cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(g->cr);
    g->cr = nullptr;
  }
  if (!g->cr) {
    g->cr = cairo_create(g->target);
    g->mirrored = false;
    if (cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(g->cr);
      g->cr = nullptr;
      return Fail(OutOfMemory);
    }
  }
  if (!g->mirrored) Mirror(g);
  cairo_matrix_t m;
  DrawingMatrix(g, &m);
  cairo_set_matrix(g->cr, &m);
  cairo_new_path(g->cr);
  return Ok;
}

Status CairoStatus(cairo_t* cr) {
  cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) return Ok;
  return Fail(status == CAIRO_STATUS_NO_MEMORY ? OutOfMemory : GenericError);
}

// Whole numbers below and above x without a library call: RowSpans runs them for every row.
inline int FloorInt(double x) {
  int i = (int)x;
  return i - (x < i);
}
inline int CeilInt(double x) {
  int i = (int)x;
  return i + (x > i);
}

// For the device rows top to bottom (within the box moved by origin), the columns that the
// straight segments of the box's path (closing segments where a figure closes, and for a fill
// where any figure ends) reach once grown by the box's span reach on every side. A pixel row y
// covers [y, y + 1): a point of a segment can touch it when its y lies within reach of that, and
// then only columns within reach of its x. A fill's part of a row lies between its outline's.
// Rows no segment reaches keep an empty span; columns are not clamped to the box (the caller
// intersects them with its area anyway).
void RowSpans(const GpGraphics* g, const stDeviceBox_t& box, POINT origin, int top, int bottom,
              stDcRowSpans_t& rows) {
  const GpPath& path = *box.segments;
  const double reach = box.spanReach;
  rows.top = top;
  rows.spans.assign((size_t)(bottom - top), stDcRowSpan_t{box.right + origin.x, box.left + origin.x});
  rows.holes.clear();
  stDcRowSpan_t* const spans = rows.spans.data();
  cairo_matrix_t m;
  GdiplusLayer::DrawingMatrix(g, &m);
  m.x0 += origin.x;
  m.y0 += origin.y;
  auto segment = [&](double ax, double ay, double bx, double by) {
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int first = std::max(top, FloorInt(ay - reach));
    const int last = std::min(bottom - 1, CeilInt(by + reach));
    if (by > ay) {
      const double slope = (bx - ax) / (by - ay);
      // The part of the segment within reach of a row, by its ends' y: clipped at an end on the
      // first and last rows, otherwise the same length on every row, one slope further along.
      auto row = [&](int y) {
        const double lo = std::max(ay, y - reach), hi = std::min(by, y + 1 + reach);
        double x0 = ax + (lo - ay) * slope, x1 = ax + (hi - ay) * slope;
        if (x0 > x1) std::swap(x0, x1);
        stDcRowSpan_t& span = spans[y - top];
        span.left = std::min(span.left, FloorInt(x0 - reach));
        span.right = std::max(span.right, CeilInt(x1 + reach));
      };
      // Rows whose reach lies wholly between the ends: y - reach >= ay and y + 1 + reach <= by.
      const int whole0 = std::max(first, CeilInt(ay + reach)),
                whole1 = std::min(last, FloorInt(by - 1 - reach));
      if (whole0 > whole1) {
        for (int y = first; y <= last; ++y) row(y);
      } else {
        for (int y = first; y < whole0; ++y) row(y);
        const double along = (1 + 2 * reach) * slope;
        const double x = ax + (whole0 - reach - ay) * slope;
        // Both edges step in fixed point, 32 bits of fraction: device coordinates stay within
        // 2^22, and the rounding over any run of rows (a thousandth of a pixel at most) stays
        // far below the slack in the reach.
        constexpr double kOne = 4294967296.0;
        int64_t left = int64_t((x + std::min(0.0, along) - reach) * kOne);
        int64_t right = int64_t((x + std::max(0.0, along) + reach) * kOne);
        const int64_t step = int64_t(slope * kOne);
        for (int y = whole0; y <= whole1; ++y, left += step, right += step) {
          stDcRowSpan_t& span = spans[y - top];
          span.left = std::min(span.left, int(left >> 32));
          span.right = std::max(span.right, int((right + 0xFFFFFFFF) >> 32));
        }
        for (int y = whole1 + 1; y <= last; ++y) row(y);
      }
    } else {
      // Level (or a lone point): the same columns on every row it reaches.
      const int l = FloorInt(std::min(ax, bx) - reach), r = CeilInt(std::max(ax, bx) + reach);
      for (int y = first; y <= last; ++y) {
        stDcRowSpan_t& span = spans[y - top];
        span.left = std::min(span.left, l);
        span.right = std::max(span.right, r);
      }
    }
  };
  size_t start = 0;
  double sx = 0, sy = 0, px = 0, py = 0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    double x = path.points[i].X, y = path.points[i].Y;
    cairo_matrix_transform_point(&m, &x, &y);
    if (i == 0 || (path.types[i] & GdiplusLayer::kPointTypeMask) == GdiplusLayer::kPointStart) {
      start = i;
      sx = x, sy = y;
      // A lone point still has its caps; a figure that goes on covers its first point anyway.
      const bool goesOn = i + 1 < path.points.size() &&
                          (path.types[i + 1] & GdiplusLayer::kPointTypeMask) != GdiplusLayer::kPointStart;
      if (!goesOn) segment(x, y, x, y);
    } else {
      segment(px, py, x, y);
    }
    const bool figureEnds = i + 1 == path.points.size() ||
                            (path.types[i + 1] & GdiplusLayer::kPointTypeMask) == GdiplusLayer::kPointStart;
    if (i > start && ((path.types[i] & GdiplusLayer::kPointClose) || (box.fill && figureEnds)))
      segment(x, y, sx, sy);
    px = x, py = y;
  }
}

// For the device rows top to bottom (within the box moved by origin), the columns of an ellipse
// with axes along the device's, grown by the box's span reach. The points of the curve that can
// touch row y lie within reach of its band [y, y + 1), at heights from the centre between dNear
// and dFar: the row reaches out to the widest of them plus reach, and a ring leaves out the
// middle short of the narrowest of them by reach.
void EllipseSpans(const stDeviceBox_t& box, POINT origin, int top, int bottom, stDcRowSpans_t& rows) {
  const double reach = box.spanReach, cx = box.centreX + origin.x, cy = box.centreY + origin.y;
  const double a = box.radiusX, b = box.radiusY;
  rows.top = top;
  rows.spans.assign((size_t)(bottom - top), stDcRowSpan_t{0, 0});
  if (box.ring) {
    rows.holes.assign((size_t)(bottom - top), stDcRowSpan_t{0, 0});
  } else {
    rows.holes.clear();
  }
  // Half the width of the ellipse at a height d from its centre (none beyond its radius).
  auto half = [&](double d) {
    if (b <= 0) return d > 0 ? -1.0 : a;  // flat: a line across
    if (d >= b) return d > b ? -1.0 : 0.0;
    const double t = d / b;
    return a * std::sqrt(1 - t * t);
  };
  const int first = std::max(top, FloorInt(cy - b - reach)),
            last = std::min(bottom - 1, CeilInt(cy + b + reach));
  for (int y = first; y <= last; ++y) {
    const double from = y - reach - cy, to = y + 1 + reach - cy;
    const double dNear = from > 0 ? from : (to < 0 ? -to : 0), dFar = std::max(std::abs(from), std::abs(to));
    const double wide = half(dNear);
    if (wide < 0) continue;
    stDcRowSpan_t& span = rows.spans[(size_t)(y - top)];
    span.left = FloorInt(cx - wide - reach);
    span.right = CeilInt(cx + wide + reach);
    if (box.ring) {
      const double narrow = std::max(0.0, half(dFar));
      rows.holes[(size_t)(y - top)] = {CeilInt(cx - narrow + reach), FloorInt(cx + narrow - reach)};
    }
  }
}

// A Graphics on a device context draws through the context's own cairo access, which locks the
// DC (and a window's surface), clips to the DC's clip, converts other pixel formats and reports
// the change to the window; the DC's surface may differ from one call to the next.
Status RunOnDeviceContext(GpGraphics* g, const stDeviceBox_t& box, Status (*draw)(void*, cairo_t*),
                          void* context) {
  const RECT reach{box.left, box.top, box.right, box.bottom};
  CDcSurfaceAccess access(g->hdc, &reach);
  if (!access.Ok()) {
    // Nothing of the DC can be drawn on just now, or the DC is gone.
    return GetObjectType(g->hdc) ? Ok : Fail(WrongState);
  }
  const POINT origin = access.Surface().origin;
  const RECT bounds{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
  // Kept across calls: most strokes are short, and this saves an allocation for each. Nothing
  // draws on a second DC from inside a drawing, so no nested call overwrites it in use. Only the
  // rows the clip lets through: a line may run far beyond the surface.
  thread_local stDcRowSpans_t rows;
  const RECT& clip = access.Surface().clipBox;
  const int rowTop = std::max<int>(bounds.top, clip.top),
            rowBottom = std::min<int>(bounds.bottom, clip.bottom);
  const bool spans = (box.segments || box.ellipse) && rowTop < rowBottom;
  if (spans) {
    if (box.ellipse) {
      EllipseSpans(box, origin, rowTop, rowBottom, rows);
    } else {
      RowSpans(g, box, origin, rowTop, rowBottom, rows);
    }
  }
  Status result = Ok;
  access.WithCairo(
      bounds,
      [&](cairo_t* cr) {
        ApplyClipAndSmoothing(g, cr, origin);
        cairo_matrix_t m;
        DrawingMatrix(g, &m);
        m.x0 += origin.x;
        m.y0 += origin.y;
        cairo_transform(cr, &m);
        cairo_new_path(cr);
        result = draw(context, cr);
        if (result == Ok) result = CairoStatus(cr);
      },
      spans ? &rows : nullptr);
  return result;
}

}  // namespace

Status GdiplusLayer::RunDrawWith(GpGraphics* g, const stDeviceBox_t& box, Status (*draw)(void*, cairo_t*),
                                 void* context) {
  if (g->hdc) return RunOnDeviceContext(g, box, draw, context);
  if (Status s = Bind(g); s != Ok) return s;
  Status drawn = draw(context, g->cr);
  // The next Bind rebuilds a context that cairo left in error.
  Status finished = CairoStatus(g->cr);
  cairo_new_path(g->cr);
  return drawn != Ok ? drawn : finished;
}

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

bool GdiplusLayer::RunDirectWith(GpGraphics* g, const stDeviceBox_t& box, ARGB color, bool winding,
                                 void (*outline)(void*, CAreaRaster&, const cairo_matrix_t&), void* context,
                                 Status* status) {
  if (!(g->smoothing == SmoothingModeAntiAlias || g->smoothing == SmoothingModeHighQuality) ||
      !g->clips.empty())
    return false;
  CAreaRaster& raster = ThreadAreaRaster();
  const int alpha = (int)(color >> 24);
  cairo_matrix_t m;
  DrawingMatrix(g, &m);
  *status = Ok;
  if (g->hdc) {
    const RECT reach{box.left, box.top, box.right, box.bottom};
    CDcSurfaceAccess access(g->hdc, &reach);
    if (!access.Ok()) {
      *status = GetObjectType(g->hdc) ? Ok : Fail(WrongState);
      return true;
    }
    const stDcSurface_t& surface = access.Surface();
    if (surface.bitsPerPixel != 32 || surface.clip.size() != 1) return false;
    const POINT origin = surface.origin;
    const RECT limit =
        Intersect(RECT{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y},
                  surface.clip.front());
    if (Empty(limit)) return true;
    if (!raster.Begin(limit)) return false;
    m.x0 += origin.x;
    m.y0 += origin.y;
    outline(context, raster, m);
    const RECT written = raster.Blend({surface.bits, surface.stride}, winding, color, alpha);
    if (!Empty(written)) access.MarkChanged(written);
    return true;
  }
  if (!g->target) return false;
  const RECT limit = Intersect(RECT{box.left, box.top, box.right, box.bottom},
                               RECT{0, 0, g->surface.width, g->surface.height});
  if (Empty(limit)) return true;
  if (!raster.Begin(limit)) return false;
  outline(context, raster, m);
  // cairo is told of pixels written behind its back.
  cairo_surface_flush(g->target);
  const RECT written = raster.Blend({g->surface.bits, g->surface.stride}, winding, color, alpha);
  if (!Empty(written))
    cairo_surface_mark_dirty_rectangle(g->target, written.left, written.top, written.right - written.left,
                                       written.bottom - written.top);
  return true;
}

Status GdiplusLayer::MeasureDevice(const GpGraphics* g, const GpPath& path, double margin, stDeviceBox_t* box,
                                   eRowSpans spans) {
  cairo_matrix_t m;
  DrawingMatrix(g, &m);
  // An upper bound of how far `margin` world units reach in device pixels.
  double reach = margin * (std::abs(m.xx) + std::abs(m.xy) + std::abs(m.yx) + std::abs(m.yy));
  if (!IsFinite(reach)) return Fail(InvalidParameter);
  double limit = kMaxDeviceCoordinate - reach;
  if (limit <= 0) return Fail(ValueOverflow);
  *box = {};
  if (path.points.empty()) return Ok;
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  bool straight = spans != eRowSpans::kNone && path.types.size() == path.points.size();
  for (size_t i = 0; i < path.points.size(); ++i) {
    double x = path.points[i].X, y = path.points[i].Y;
    cairo_matrix_transform_point(&m, &x, &y);
    if (!IsFinite(x) || !IsFinite(y)) return Fail(InvalidParameter);
    if (std::abs(x) > limit || std::abs(y) > limit) return Fail(ValueOverflow);
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    if (straight) straight = (path.types[i] & kPointTypeMask) != kPointBezier;
  }
  // A fill covers most of its box unless the box is wide (a long slanted band): below that,
  // sweeping the whole box costs less than stepping along the outline.
  if (spans == eRowSpans::kFill && right - left < kFillSpansWidth) straight = false;
  // One pixel more on every side for anti-aliasing.
  *box = {int(std::floor(left - reach)) - 1, int(std::floor(top - reach)) - 1,
          int(std::ceil(right + reach)) + 1, int(std::ceil(bottom + reach)) + 1,
          straight ? &path : nullptr,        0,
          spans == eRowSpans::kFill};
  if (straight) {
    // The spans per row want the true distance: `margin` world units reach at most the matrix's
    // largest singular value times as far in device pixels. Half a pixel more covers cairo's
    // fixed-point rounding and curve tolerance.
    const double a = m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy;
    const double det = m.xx * m.yy - m.xy * m.yx;
    const double largest = std::sqrt((a + std::sqrt(std::max(0.0, a * a - 4 * det * det))) / 2);
    box->spanReach = std::min(margin * largest + 0.5, reach + 1);
  }
  return Ok;
}

void GdiplusLayer::DescribeEllipse(const GpGraphics* g, const GpRectF& ellipse, double margin, bool ring,
                                   stDeviceBox_t* box) {
  cairo_matrix_t m;
  DrawingMatrix(g, &m);
  if (m.xy != 0 || m.yx != 0) return;
  double cx = ellipse.X + ellipse.Width / 2.0, cy = ellipse.Y + ellipse.Height / 2.0;
  cairo_matrix_transform_point(&m, &cx, &cy);
  const double a = std::abs(m.xx) * ellipse.Width / 2, b = std::abs(m.yy) * ellipse.Height / 2;
  if (!IsFinite(cx) || !IsFinite(cy) || !IsFinite(a) || !IsFinite(b)) return;
  box->segments = nullptr;
  box->ellipse = true;
  box->ring = ring;
  box->centreX = cx;
  box->centreY = cy;
  box->radiusX = a;
  box->radiusY = b;
  // Half a pixel covers cairo's fixed-point rounding and curve tolerance; the four curves stray
  // from the true ellipse by under 0.03% of its larger radius.
  box->spanReach = margin * std::max(std::abs(m.xx), std::abs(m.yy)) + 0.5 + 0.0003 * std::max(a, b);
  // Nothing reaches beyond the spans, so the box shrinks to them (a stroke's box was grown for
  // miters this figure does not have).
  const double r = box->spanReach;
  box->left = std::max(box->left, int(std::floor(cx - a - r)) - 1);
  box->top = std::max(box->top, int(std::floor(cy - b - r)) - 1);
  box->right = std::min(box->right, int(std::ceil(cx + a + r)) + 1);
  box->bottom = std::min(box->bottom, int(std::ceil(cy + b + r)) + 1);
}

bool GdiplusLayer::MeasureEllipseDevice(const GpGraphics* g, const GpRectF& ellipse, double margin,
                                        eRowSpans spans, double ringMargin, bool ring, stDeviceBox_t* box) {
  cairo_matrix_t m;
  DrawingMatrix(g, &m);
  if (m.xy != 0 || m.yx != 0) return false;
  // The extreme points of the four curves AppendEllipse would store, as it rounds them: every
  // other point of the path lies between them, so they alone bound the path's points.
  const double a = ellipse.Width / 2.0, b = ellipse.Height / 2.0;
  const double cx = ellipse.X + a, cy = ellipse.Y + b;
  double x0 = REAL(cx - a), y0 = REAL(cy - b), x1 = REAL(cx + a), y1 = REAL(cy + b);
  cairo_matrix_transform_point(&m, &x0, &y0);
  cairo_matrix_transform_point(&m, &x1, &y1);
  const double reach = margin * (std::abs(m.xx) + std::abs(m.yy));
  const double limit = kMaxDeviceCoordinate - reach;
  // Refusals are left to the measured path, which names the first point at fault.
  if (!IsFinite(reach) || !(limit > 0)) return false;
  for (double v : {x0, y0, x1, y1})
    if (!IsFinite(v) || std::abs(v) > limit) return false;
  const double left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1),
               bottom = std::max(y0, y1);
  *box = {int(std::floor(left - reach)) - 1,
          int(std::floor(top - reach)) - 1,
          int(std::ceil(right + reach)) + 1,
          int(std::ceil(bottom + reach)) + 1,
          nullptr,
          0,
          spans == eRowSpans::kFill};
  DescribeEllipse(g, ellipse, ringMargin, ring, box);
  return true;
}

// [SECTION] Quality

GpStatus Gdiplus::DllExports::GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothingMode) {
  if (!graphics) return Fail(InvalidParameter);
  if (smoothingMode < SmoothingModeDefault || smoothingMode > SmoothingModeAntiAlias)
    return Fail(InvalidParameter);
  graphics->smoothing = smoothingMode;
  graphics->mirrored = false;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint mode) {
  if (!graphics) return Fail(InvalidParameter);
  if (mode < TextRenderingHintSystemDefault || mode > TextRenderingHintClearTypeGridFit) {
    return Fail(InvalidParameter);
  }
  graphics->textHint = mode;
  return Ok;
}

// [SECTION] Containers

GpStatus Gdiplus::DllExports::GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state) {
  if (!graphics || !state) return Fail(InvalidParameter);
  GpGraphics* g = graphics;
  stGraphicsState_t saved{++g->lastContainer, g->world,     g->base,    g->clips,
                          g->ownClipStart,    g->smoothing, g->textHint};
  g->containers.push_back(std::move(saved));
  g->base = g->world;
  g->ownClipStart = g->clips.size();
  g->smoothing = SmoothingModeDefault;
  g->textHint = TextRenderingHintSystemDefault;
  g->mirrored = false;
  *state = g->lastContainer;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipEndContainer(GpGraphics* graphics, GraphicsContainer state) {
  if (!graphics) return Fail(InvalidParameter);
  GpGraphics* g = graphics;
  size_t i = g->containers.size();
  while (i > 0 && g->containers[i - 1].id != state) --i;
  if (i == 0) return Fail(InvalidParameter);
  // Ending an outer container drops the inner ones with it.
  stGraphicsState_t& saved = g->containers[i - 1];
  g->world = saved.world;
  g->base = saved.base;
  g->clips = std::move(saved.clips);
  g->ownClipStart = saved.ownClipStart;
  g->smoothing = saved.smoothing;
  g->textHint = saved.textHint;
  g->containers.resize(i - 1);
  g->mirrored = false;
  return Ok;
}

// [SECTION] Clip

GpStatus Gdiplus::DllExports::GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                               CombineMode combineMode) {
  if (!graphics) return Fail(InvalidParameter);
  if (combineMode != CombineModeReplace && combineMode != CombineModeIntersect) return Fail(NotImplemented);
  GpGraphics* g = graphics;
  // A rectangle of negative size is the same rectangle seen from its other corner.
  double x0 = x, y0 = y, x1 = double(x) + width, y1 = double(y) + height;
  double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
  stClipQuad_t quad;
  for (int i = 0; i < 4; ++i) {
    quad.x[i] = cx[i];
    quad.y[i] = cy[i];
    // Clip edges follow pixel edges: no half-pixel shift here.
    cairo_matrix_transform_point(&g->world, &quad.x[i], &quad.y[i]);
    if (!IsFinite(quad.x[i]) || !IsFinite(quad.y[i])) return Fail(InvalidParameter);
    // Beyond cairo's range a clip edge is as good as infinitely far away.
    quad.x[i] = std::clamp(quad.x[i], -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
    quad.y[i] = std::clamp(quad.y[i], -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  }
  if (combineMode == CombineModeReplace) g->clips.resize(g->ownClipStart);
  g->clips.push_back(quad);
  g->mirrored = false;
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipResetClip(GpGraphics* graphics) {
  if (!graphics) return Fail(InvalidParameter);
  graphics->clips.resize(graphics->ownClipStart);
  graphics->mirrored = false;
  return Ok;
}
