// Regions and DC clip regions, on pixman's exact rectangle regions.
#include "platform/gdi/Region.h"

#include "platform/gdi/Painter.h"

using namespace Gdi;

namespace {

// The whole plane, standing for "no clip region" when a clip is combined with a region.
constexpr int kFar = 1 << 28;

std::shared_ptr<CRegionObj> NewRegion(const RECT& r) {
  auto region = std::make_shared<CRegionObj>();
  const RECT n = RectNormal(r);
  pixman_box32_t box{n.left, n.top, n.right, n.bottom};
  if (!RectEmpty(n)) pixman_region32_reset(&region->region, &box);
  return region;
}

}  // namespace

namespace Gdi {

int CombineClip(CDc& dc, const pixman_region32_t* region, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY && !region) {
    dc.state.clip.reset();
    return SIMPLEREGION;
  }
  if (!region) return ERROR;
  auto result = std::make_shared<CRegionObj>();
  auto* out = &result->region;
  auto* in = const_cast<pixman_region32_t*>(region);
  pixman_region32_t current;
  if (dc.state.clip) {
    pixman_region32_init(&current);
    pixman_region32_copy(&current, const_cast<pixman_region32_t*>(&dc.state.clip->region));
  } else {
    pixman_region32_init_rect(&current, -kFar, -kFar, 2u * kFar, 2u * kFar);
  }
  switch (mode) {
    case RGN_AND:
      pixman_region32_intersect(out, &current, in);
      break;
    case RGN_OR:
      pixman_region32_union(out, &current, in);
      break;
    case RGN_XOR: {
      pixman_region32_t both;
      pixman_region32_init(&both);
      pixman_region32_intersect(&both, &current, in);
      pixman_region32_union(out, &current, in);
      pixman_region32_subtract(out, out, &both);
      pixman_region32_fini(&both);
      break;
    }
    case RGN_DIFF:
      pixman_region32_subtract(out, &current, in);
      break;
    default:
      pixman_region32_copy(out, in);
  }
  pixman_region32_fini(&current);
  const int type = RegionType(*out);
  dc.state.clip = std::move(result);
  return type;
}

}  // namespace Gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (Far({left, top, right, bottom})) return Plat::Fail(ERROR_INVALID_PARAMETER, (HRGN) nullptr);
  StartGdi();
  return (HRGN)AddObject(NewRegion({left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = Find<CRegionObj>(region);
  if (!r || Far({left, top, right, bottom})) return FALSE;
  auto fresh = NewRegion({left, top, right, bottom});
  pixman_region32_copy(&r->region, &fresh->region);
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto d = Find<CRegionObj>(dest);
  auto a = Find<CRegionObj>(src1);
  auto b = mode == RGN_COPY ? a : Find<CRegionObj>(src2);
  if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // Work on copies: the destination may be one of the sources.
  pixman_region32_t x, y, out;
  pixman_region32_init(&x);
  pixman_region32_init(&y);
  pixman_region32_init(&out);
  pixman_region32_copy(&x, &a->region);
  pixman_region32_copy(&y, &b->region);
  switch (mode) {
    case RGN_AND:
      pixman_region32_intersect(&out, &x, &y);
      break;
    case RGN_OR:
      pixman_region32_union(&out, &x, &y);
      break;
    case RGN_XOR: {
      pixman_region32_t both;
      pixman_region32_init(&both);
      pixman_region32_intersect(&both, &x, &y);
      pixman_region32_union(&out, &x, &y);
      pixman_region32_subtract(&out, &out, &both);
      pixman_region32_fini(&both);
      break;
    }
    case RGN_DIFF:
      pixman_region32_subtract(&out, &x, &y);
      break;
    default:
      pixman_region32_copy(&out, &x);
  }
  pixman_region32_copy(&d->region, &out);
  pixman_region32_fini(&x);
  pixman_region32_fini(&y);
  pixman_region32_fini(&out);
  return RegionType(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = Find<CRegionObj>(region);
  if (!r || Far({dx, dy})) return ERROR;
  pixman_region32_translate(&r->region, dx, dy);
  return RegionType(r->region);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = Find<CRegionObj>(region);
  if (!r || !rect) return ERROR;
  const int type = RegionType(r->region);
  const pixman_box32_t* box = pixman_region32_extents(&r->region);
  *rect = type == NULLREGION ? RECT{0, 0, 0, 0} : RECT{box->x1, box->y1, box->x2, box->y2};
  return type;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = Find<CRegionObj>(region);
  return r && pixman_region32_contains_point(&r->region, x, y, nullptr);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = Find<CRegionObj>(region);
  if (!r || !rect) return FALSE;
  const RECT n = RectNormal(*rect);
  pixman_box32_t box{n.left, n.top, n.right, n.bottom};
  return !RectEmpty(n) && pixman_region32_contains_rectangle(&r->region, &box) != PIXMAN_REGION_OUT;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto x = Find<CRegionObj>(a);
  auto y = Find<CRegionObj>(b);
  return x && y && pixman_region32_equal(&x->region, &y->region);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  CDcLock d(dc);
  auto r = Find<CRegionObj>(region);
  auto b = FindBrush(brush);
  if (!d || !r || !b) return FALSE;
  if (b->style == BS_NULL) return TRUE;
  pixman_box32_t* box = pixman_region32_extents(&r->region);
  const RECT reach{box->x1, box->y1, box->x2, box->y2};
  CPainter p(*d, &reach);
  const uint32_t native = p.Native(b->color);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r->region, &n);
  for (int i = 0; i < n; i++)
    p.FillRect(RectOffset({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}, p.Origin().x, p.Origin().y),
               native);
  return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  CDcLock d(dc);
  if (!d) return ERROR;
  if (!region) return CombineClip(*d, nullptr, mode);
  auto r = Find<CRegionObj>(region);
  return r ? CombineClip(*d, &r->region, mode) : ERROR;
}

namespace {

int ClipWithRect(HDC dc, int left, int top, int right, int bottom, int mode) {
  if (Far({left, top, right, bottom})) return Plat::Fail(ERROR_INVALID_PARAMETER, ERROR);
  CDcLock d(dc);
  if (!d) return ERROR;
  const POINT o = d->Origin();
  auto r = NewRegion(RectOffset({left, top, right, bottom}, o.x, o.y));
  return CombineClip(*d, &r->region, mode);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC dc, LPRECT rect) {
  CDcLock d(dc);
  if (!d || !rect) return ERROR;
  // A question about the clip: nothing is laid out for it.
  const RECT nowhere{0, 0, 0, 0};
  CPainter p(*d, &nowhere);
  if (RectEmpty(p.WholeClipBox())) {
    *rect = {0, 0, 0, 0};
    return NULLREGION;
  }
  *rect = RectOffset(p.WholeClipBox(), -p.Origin().x, -p.Origin().y);
  return p.WholeClipCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetClipRgn(HDC dc, HRGN region) {
  CDcLock d(dc);
  auto r = Find<CRegionObj>(region);
  if (!d || !r) return -1;
  if (!d->state.clip) return 0;
  pixman_region32_copy(&r->region, const_cast<pixman_region32_t*>(&d->state.clip->region));
  return 1;
}
