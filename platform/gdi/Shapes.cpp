// Lines and shapes: pens and brushes applied to the rasteriser's runs, plus the rectangle helpers
// (FillRect, FrameRect, InvertRect, DrawFocusRect, DrawEdge) and single pixels.
// Sections: Pens, Lines, Shapes, Rectangles and edges, Pixels
#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/gdi/Painter.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/RasterRoundBox.h"

using namespace Gdi;

namespace {

// [SECTION] Pens

// On-off lengths, in pixels, of the dashed styles of thin pens (PS_DASH .. PS_DASHDOTDOT).
struct stDashPattern_t {
  int count;
  int lengths[6];
};
constexpr stDashPattern_t kDashes[] = {
    {2, {18, 6}},
    {2, {3, 3}},
    {4, {9, 6, 3, 6}},
    {6, {9, 3, 3, 3, 3, 3}},
};

// Paints a thin line's pixels, dashed when the pen is: the position in the pattern is the
// pixel's step along the line's major axis, so clipping does not shift the dashes.
class CThinLineSink : public ISpanSink {
 public:
  CThinLineSink(CPainter& p, const CPenObj& pen, const stDcState_t& s, POINT start)
      : p_(p),
        start_(start),
        on_(p.Native(PenColor(s))),
        off_(p.Native(s.bkColor)),
        opaque_(s.bkMode == OPAQUE) {
    const int kind = pen.Kind();
    if (kind >= PS_DASH && kind <= PS_DASHDOTDOT) dash_ = &kDashes[kind - PS_DASH];
    alternate_ = kind == PS_ALTERNATE;
  }
  void Span(int y, int x0, int x1) override {
    if (!dash_ && !alternate_) {  // a solid pen lights the whole run
      p_.Span(y, x0, x1, on_);
      return;
    }
    for (int x = x0; x < x1; x++) {
      const int step = std::max(std::abs(x - start_.x), std::abs(y - start_.y));
      if (On(step))
        p_.Pixel(x, y, on_);
      else if (opaque_ && !alternate_)
        p_.Pixel(x, y, off_);
    }
  }

 private:
  bool On(int step) const {
    if (alternate_) return step % 2 == 0;
    if (!dash_) return true;
    int period = 0;
    for (int i = 0; i < dash_->count; i++) period += dash_->lengths[i];
    int at = step % period;
    for (int i = 0; i < dash_->count; i++) {
      if (at < dash_->lengths[i]) return i % 2 == 0;
      at -= dash_->lengths[i];
    }
    return true;
  }

  CPainter& p_;
  POINT start_;
  uint32_t on_, off_;
  bool opaque_;
  bool alternate_ = false;
  const stDashPattern_t* dash_ = nullptr;
};

// [SECTION] Lines

// One segment in device coordinates with the DC's pen; the last pixel is left out for thin pens.
void DrawSegment(CPainter& p, const stDcState_t& s, POINT a, POINT b) {
  const CPenObj& pen = *s.pen;
  if (!pen.Visible()) return;
  if (pen.width <= 1) {
    CThinLineSink sink(p, pen, s, a);
    RasterThinLine(a, b, false, p.ClipBox(), sink);
    return;
  }
  CPaintSink sink(p, p.Native(PenColor(s)));
  const DWORD cap = pen.type == OBJ_EXTPEN ? (pen.style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
  if (cap == PS_ENDCAP_ROUND) {
    RasterWideLine(a, b, pen.width, p.ClipBox(), sink);
    return;
  }
  // Flat and square caps: the band of the segment, lengthened by half the width for square caps.
  const double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
  const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len == 0) return;
  const double r = pen.width / 2.0, ux = dx / len, uy = dy / len, ext = cap == PS_ENDCAP_SQUARE ? r : 0;
  const double sx = ax - ux * ext, sy = ay - uy * ext, ex = bx + ux * ext, ey = by + uy * ext;
  const double quad[8] = {sx - uy * r, sy + ux * r, ex - uy * r, ey + ux * r,
                          ex + uy * r, ey - ux * r, sx + uy * r, sy - ux * r};
  const int four = 4;
  RasterPolygons(quad, &four, 1, true, p.ClipBox(), sink);
}

POINT ToDevice(const CPainter& p, int x, int y) { return {x + p.Origin().x, y + p.Origin().y}; }

// [SECTION] Shapes

// Per-row runs of a convex shape, so that a pen's ring can be cut out of two of them.
class CRowRuns : public ISpanSink {
 public:
  explicit CRowRuns(const RECT& rows)
      : top_(rows.top), runs_((size_t)std::max(0L, (long)(rows.bottom - rows.top)), {0, 0}) {}
  void Span(int y, int x0, int x1) override {
    auto& r = runs_[(size_t)(y - top_)];
    if (r.first >= r.second)
      r = {x0, x1};
    else
      r = {std::min(r.first, x0), std::max(r.second, x1)};
  }
  std::pair<int, int> At(int y) const { return runs_[(size_t)(y - top_)]; }

 private:
  int top_;
  std::vector<std::pair<int, int>> runs_;
};

// A box shape (rectangle, rounded rectangle or ellipse, by its corner size) with the DC's pen and
// brush. `box` is in device coordinates, normalised.
void DrawBox(CPainter& p, const stDcState_t& s, const RECT& box, int cornerWidth, int cornerHeight) {
  const CPenObj& pen = *s.pen;
  const bool brush = s.brush && s.brush->style != BS_NULL;
  const uint32_t fill = brush ? p.Native(s.brush->color) : 0;
  const RECT& bounds = p.ClipBox();
  if (!pen.Visible()) {
    // Without a pen the fill covers one column and one row less, as it does where this comes from.
    if (!brush) return;
    CPaintSink sink(p, fill);
    RasterRoundBox({box.left, box.top, box.right - 1, box.bottom - 1}, cornerWidth, cornerHeight, bounds,
                   nullptr, nullptr, &sink);
    return;
  }
  const uint32_t ink = p.Native(PenColor(s));
  if (pen.width <= 1) {
    if (p.Plain()) {
      auto draw = [&]<bool kClipped>() {
        CPlainPaintSink<kClipped> outline(p, ink), interior(p, fill);
        RasterRoundBoxWith(box, cornerWidth, cornerHeight, bounds, &outline, brush ? &interior : nullptr,
                           static_cast<ISpanSink*>(nullptr));
      };
      const bool inside = box.left >= bounds.left && box.top >= bounds.top && box.right <= bounds.right &&
                          box.bottom <= bounds.bottom;
      if (inside) {
        draw.template operator()<false>();
        // Every row of the box is drawn and its outermost runs reach both sides: the box is what changed.
        p.Touch(box);
      } else
        draw.template operator()<true>();
      return;
    }
    CPaintSink outline(p, ink), interior(p, fill);
    RasterRoundBoxWith(box, cornerWidth, cornerHeight, bounds, &outline, brush ? &interior : nullptr,
                       static_cast<ISpanSink*>(nullptr));
    return;
  }
  // A wide pen is the ring between an outer and an inner shape: centred on the outline, or all
  // inside it for PS_INSIDEFRAME. Corners of the outer shape of a rectangle are round, as the
  // pen's round joins make them.
  const int w = pen.width;
  RECT outer, inner;
  if (pen.Kind() == PS_INSIDEFRAME) {
    outer = box;
    inner = {box.left + w, box.top + w, box.right - w, box.bottom - w};
  } else {
    outer = {box.left - w / 2, box.top - w / 2, box.right + (w - 1) / 2, box.bottom + (w - 1) / 2};
    inner = {box.left + (w + 1) / 2, box.top + (w + 1) / 2, box.right - 1 - w / 2, box.bottom - 1 - w / 2};
  }
  const bool ellipse = cornerWidth >= box.right - box.left && cornerHeight >= box.bottom - box.top;
  const int outerW = ellipse ? INT_MAX : std::max(cornerWidth, 0) + w;
  const int outerH = ellipse ? INT_MAX : std::max(cornerHeight, 0) + w;
  const int innerW = ellipse ? INT_MAX : std::max(cornerWidth - w, 0);
  const int innerH = ellipse ? INT_MAX : std::max(cornerHeight - w, 0);
  const RECT rows = RectIntersect(bounds, outer);
  if (RectEmpty(rows)) return;
  CRowRuns outerRuns(rows), innerRuns(rows);
  RasterRoundBox(outer, outerW, outerH, rows, nullptr, nullptr, &outerRuns);
  if (!RectEmpty(inner)) RasterRoundBox(inner, innerW, innerH, rows, nullptr, nullptr, &innerRuns);
  for (int y = rows.top; y < rows.bottom; y++) {
    auto [o0, o1] = outerRuns.At(y);
    auto [i0, i1] = innerRuns.At(y);
    if (i0 >= i1) {
      p.Span(y, o0, o1, ink);
      continue;
    }
    p.Span(y, o0, i0, ink);
    p.Span(y, i1, o1, ink);
    if (brush) p.Span(y, i0, i1, fill);
  }
}

// Draws with a painter on the DC, for a drawing that stays within reach(dc) (logical
// coordinates; see CPainter).
template <class R, class F>
BOOL WithPainterWithin(HDC dc, R reach, F draw) {
  CDcLock d(dc);
  if (!d) return FALSE;
  const RECT within = reach(*d);
  CPainter p(*d, &within);
  if (p.Ok()) draw(*d, p);
  return TRUE;
}

// A box (logical) widened by what the DC's pen may add around it, joins and caps included.
RECT WithPenAround(const CDc& d, RECT box) {
  const int64_t width = d.state.pen ? std::max(d.state.pen->width, 1) : 1;
  const int margin = (int)std::min<int64_t>(width * 8 + 2, int64_t{1} << 20);
  box = RectNormal(box);
  return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

RECT PointsBox(const POINT* points, int count) {
  RECT box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (int i = 1; i < count; i++)
    box = RectUnion(box, {points[i].x, points[i].y, points[i].x + 1, points[i].y + 1});
  return box;
}

// Corner sizes below 0 stand for the whole box: an ellipse.
BOOL Box(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (Far({left, top, right, bottom})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (cornerWidth < 0) cornerWidth = INT_MAX;
  if (cornerHeight < 0) cornerHeight = INT_MAX;
  auto reach = [&](const CDc& d) { return WithPenAround(d, {left, top, right, bottom}); };
  return WithPainterWithin(dc, reach, [&](CDc& d, CPainter& p) {
    const RECT box = RectOffset(RectNormal({left, top, right, bottom}), p.Origin().x, p.Origin().y);
    DrawBox(p, d.state, box, cornerWidth, cornerHeight);
  });
}

bool FarPoints(const POINT* points, int count) {
  for (int i = 0; i < count; i++)
    if (Far({points[i].x, points[i].y})) return true;
  return false;
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  if (Far({x, y})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  CDcLock d(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.current;
  d->state.current = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (Far({x, y})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The new position is set under the same hold of the DC as the stroke.
  auto reach = [&](const CDc& d) {
    const POINT ends[2] = {d.state.current, {x, y}};
    return WithPenAround(d, PointsBox(ends, 2));
  };
  return WithPainterWithin(dc, reach, [&](CDc& d, CPainter& p) {
    DrawSegment(p, d.state, ToDevice(p, d.state.current.x, d.state.current.y), ToDevice(p, x, y));
    d.state.current = {x, y};
  });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2 || FarPoints(points, count)) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  auto reach = [&](const CDc& d) { return WithPenAround(d, PointsBox(points, count)); };
  return WithPainterWithin(dc, reach, [&](CDc& d, CPainter& p) {
    for (int i = 1; i < count; i++)
      DrawSegment(p, d.state, ToDevice(p, points[i - 1].x, points[i - 1].y),
                  ToDevice(p, points[i].x, points[i].y));
  });
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2 || FarPoints(points, count)) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  auto reach = [&](const CDc& d) { return WithPenAround(d, PointsBox(points, count)); };
  return WithPainterWithin(dc, reach, [&](CDc& d, CPainter& p) {
    const stDcState_t& s = d.state;
    if (s.brush && s.brush->style != BS_NULL) {
      // Vertices name pixels, as the outline's do; the fill samples pixel centres, so the
      // polygon goes through the centres of its vertex pixels and meets its outline without gaps.
      std::vector<double> xy;
      for (int i = 0; i < count; i++) {
        xy.push_back(points[i].x + p.Origin().x + 0.5);
        xy.push_back(points[i].y + p.Origin().y + 0.5);
      }
      CPaintSink fill(p, p.Native(s.brush->color));
      RasterPolygons(xy.data(), &count, 1, s.polyFillMode == WINDING, p.ClipBox(), fill);
    }
    for (int i = 0; i < count; i++) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      DrawSegment(p, s, ToDevice(p, a.x, a.y), ToDevice(p, b.x, b.y));
    }
  });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return Box(dc, left, top, right, bottom, 0, 0);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return Box(dc, left, top, right, bottom, -1, -1);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (Far({cornerWidth, cornerHeight})) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  return Box(dc, left, top, right, bottom, std::abs(cornerWidth), std::abs(cornerHeight));
}

// [SECTION] Rectangles and edges

namespace {

int FillWith(HDC dc, const RECT* rect, COLORREF color, eMix mix) {
  if (!rect || Far(rect)) return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  CDcLock d(dc);
  if (!d) return FALSE;
  // A fill of whole rows of a bitmap laid out smaller (a clear of a whole canvas) gives the part not
  // laid out its colour, row by row, instead of laying it out.
  RECT reach = *rect;
  CBitmapObj* past = mix == eMix::Copy ? FillsPastLayout(*d, *rect, reach) : nullptr;
  CPainter p(*d, &reach);
  if (p.Ok()) {
    const RECT device = RectOffset(*rect, p.Origin().x, p.Origin().y);
    const uint32_t native = p.Native(color);
    p.FillRect(device, native, mix);
    if (past)
      for (int y = std::max<LONG>(device.top, 0); y < std::min<LONG>(device.bottom, past->Height()); y++)
        past->SetBeyond(y, native);
  }
  return TRUE;
}

// The four one-pixel sides of a rectangle, drawn as fills; bottom and right own the far corners.
void Frame(CPainter& p, const RECT& r, uint32_t topLeft, uint32_t bottomRight, UINT sides) {
  if (RectEmpty(r)) return;
  if (sides & BF_TOP) p.FillRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  if (sides & BF_LEFT) p.FillRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  if (sides & BF_BOTTOM) p.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  if (sides & BF_RIGHT) p.FillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto b = FindBrush(brush);
  if (!b) return 0;
  return b->style == BS_NULL ? 1 : FillWith(dc, rect, b->color, eMix::Copy);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto b = FindBrush(brush);
  if (!b || !rect || Far(rect)) return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  if (b->style == BS_NULL) return 1;
  return WithPainterWithin(
      dc, [&](const CDc&) { return *rect; },
      [&](CDc&, CPainter& p) {
        const uint32_t c = p.Native(b->color);
        Frame(p, RectOffset(*rect, p.Origin().x, p.Origin().y), c, c, BF_RECT);
      });
}

BOOL InvertRect(HDC dc, const RECT* rect) { return FillWith(dc, rect, 0, eMix::Invert); }

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!rect || Far(rect)) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  return WithPainterWithin(
      dc, [&](const CDc&) { return *rect; },
      [&](CDc&, CPainter& p) {
        const RECT r = RectOffset(*rect, p.Origin().x, p.Origin().y);
        if (RectEmpty(r)) return;
        // Every other pixel around the edge, each inverted exactly once.
        for (int x = r.left; x < r.right; x += 2) {
          p.Pixel(x, r.top, 0, eMix::Invert);
          if (r.bottom - 1 > r.top && (r.bottom - 1 - r.top) % 2 == 0)
            p.Pixel(x, r.bottom - 1, 0, eMix::Invert);
        }
        if ((r.bottom - 1 - r.top) % 2 != 0)
          for (int x = r.left + 1; x < r.right; x += 2) p.Pixel(x, r.bottom - 1, 0, eMix::Invert);
        for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
          p.Pixel(r.left, y, 0, eMix::Invert);
          if (r.right - 1 > r.left) p.Pixel(r.right - 1, y, 0, eMix::Invert);
        }
      });
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect || Far(rect)) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  // Colours of each of the two rings (outer, inner): top-left then bottom-right, by raised or sunken.
  struct stRing_t {
    UINT raised, sunken;
    int raisedColors[2], sunkenColors[2];
  };
  const stRing_t rings[2] = {
      {BDR_RAISEDOUTER,
       BDR_SUNKENOUTER,
       {COLOR_3DLIGHT, COLOR_3DDKSHADOW},
       {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}},
      {BDR_RAISEDINNER,
       BDR_SUNKENINNER,
       {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
       {COLOR_3DDKSHADOW, COLOR_3DLIGHT}},
  };
  RECT r = *rect;
  BOOL ok = WithPainterWithin(
      dc, [&](const CDc&) { return r; },
      [&](CDc&, CPainter& p) {
        RECT d = RectOffset(r, p.Origin().x, p.Origin().y);
        for (int i = 0; i < 2; i++) {
          const stRing_t& ring = rings[i];
          const bool raised = edge & ring.raised, sunken = edge & ring.sunken;
          if (!raised && !sunken) continue;
          const int* colors = raised ? ring.raisedColors : ring.sunkenColors;
          COLORREF tl = GetSysColor(colors[0]), br = GetSysColor(colors[1]);
          if (flags & BF_MONO)
            tl = br = GetSysColor(i == 0 ? COLOR_WINDOWFRAME : COLOR_WINDOW);
          else if (flags & BF_FLAT)
            tl = br = GetSysColor(i == 0 ? COLOR_BTNSHADOW : COLOR_BTNFACE);
          Frame(p, d, p.Native(tl), p.Native(br), flags & BF_RECT);
          if (flags & BF_LEFT) d.left++;
          if (flags & BF_TOP) d.top++;
          if (flags & BF_RIGHT) d.right--;
          if (flags & BF_BOTTOM) d.bottom--;
        }
        if ((flags & BF_MIDDLE) && !RectEmpty(d))
          p.FillRect(d, p.Native(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
      });
  if (ok && (flags & BF_ADJUST)) {
    const int rings = ((edge & BDR_OUTER) ? 1 : 0) + ((edge & BDR_INNER) ? 1 : 0);
    if (flags & BF_LEFT) rect->left += rings;
    if (flags & BF_TOP) rect->top += rings;
    if (flags & BF_RIGHT) rect->right -= rings;
    if (flags & BF_BOTTOM) rect->bottom -= rings;
  }
  return ok;
}

// [SECTION] Pixels

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (Far({x, y})) return Plat::Fail(ERROR_INVALID_PARAMETER, (COLORREF)CLR_INVALID);
  COLORREF result = CLR_INVALID;
  const RECT pixel{x, y, x + 1, y + 1};
  WithPainterWithin(
      dc, [&](const CDc&) { return pixel; },
      [&](CDc&, CPainter& p) {
        const POINT at = ToDevice(p, x, y);
        if (!p.Visible(at.x, at.y)) return;
        p.Pixel(at.x, at.y, p.Native(color));
        result = FromBgrx(ReadPixel(p.Surface(), at.x, at.y));
      });
  return result;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
  if (Far({x, y})) return Plat::Fail(ERROR_INVALID_PARAMETER, (COLORREF)CLR_INVALID);
  COLORREF result = CLR_INVALID;
  const RECT pixel{x, y, x + 1, y + 1};
  WithPainterWithin(
      dc, [&](const CDc&) { return pixel; },
      [&](CDc&, CPainter& p) {
        const POINT at = ToDevice(p, x, y);
        if (p.Visible(at.x, at.y)) result = FromBgrx(ReadPixel(p.Surface(), at.x, at.y));
      });
  return result;
}
