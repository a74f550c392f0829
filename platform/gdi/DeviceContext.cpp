// Device contexts: creation, object selection, saved states, origins, attributes and device caps.
#include <utility>

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/FontInternal.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"

using namespace Gdi;

namespace {

// Applies an attribute setter to a locked DC and answers the previous value, or `failed`.
template <class T, class F>
T Swap(HDC dc, T failed, F change) {
  CDcLock d(dc);
  return d ? change(*d) : failed;
}

}  // namespace

void Gdi::InitDcState(stDcState_t& s) {
  s.pen = std::static_pointer_cast<CPenObj>(StockObject(BLACK_PEN));
  s.brush = std::static_pointer_cast<CBrushObj>(StockObject(WHITE_BRUSH));
  s.font = std::static_pointer_cast<CFontObj>(StockObject(SYSTEM_FONT));
}

HDC CreateCompatibleDC(HDC) {
  StartGdi();
  auto dc = std::make_shared<CDc>(OBJ_MEMDC);
  InitDcState(dc->state);
  dc->state.bitmap = DefaultBitmap();
  return (HDC)AddObject(dc);
}

BOOL DeleteDC(HDC dc) {
  auto d = Find<CDc>(dc);
  if (!d) return Plat::Fail(ERROR_INVALID_HANDLE, FALSE);
  {
    std::lock_guard<std::mutex> hold(d->lock);
    // Let go of the bitmap at once, so that another DC may select it even while a call on another
    // thread still holds this record.
    if (d->state.bitmap) d->SelectBitmap(DefaultBitmap());
    d->saved.clear();
  }
  RemoveObject(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  CDcLock d(dc);
  if (!d || !object) return nullptr;
  stDcState_t& s = d->state;
  // Selecting the pen, brush or font the DC already holds changes nothing; it is answered without
  // a lookup in the handle table, which costs more than a short line. A deleted object's handle
  // still fails, as it does below.
  for (const CObject* current :
       {(const CObject*)s.pen.get(), (const CObject*)s.brush.get(), (const CObject*)s.font.get()})
    if (current && current->handle == object && !current->removed.load(std::memory_order_acquire))
      return object;
  auto o = FindObject(object);
  if (!o) return nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      HGDIOBJ old = s.pen ? s.pen->handle : nullptr;
      s.pen = std::static_pointer_cast<CPenObj>(std::move(o));
      return old;
    }
    case OBJ_BRUSH: {
      HGDIOBJ old = s.brush ? s.brush->handle : nullptr;
      s.brush = std::static_pointer_cast<CBrushObj>(std::move(o));
      return old;
    }
    case OBJ_FONT: {
      std::shared_ptr<CFontObj> old = s.font.Shared();
      s.font = std::static_pointer_cast<CFontObj>(std::move(o));
      if (!old) return nullptr;
      // The font this DC let go of may be held by none now: what it keeps counts against the
      // budget of such fonts from here on.
      NoteFontLetGo(*old);
      return old->handle;
    }
    case OBJ_BITMAP: {
      if (d->type != OBJ_MEMDC) return nullptr;
      HGDIOBJ old = s.bitmap ? s.bitmap->handle : nullptr;
      return d->SelectBitmap(std::static_pointer_cast<CBitmapObj>(o)) ? old : nullptr;
    }
    case OBJ_REGION: {
      int type = CombineClip(*d, &static_cast<CRegionObj&>(*o).region, RGN_COPY);
      return reinterpret_cast<HGDIOBJ>((intptr_t)type);
    }
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  CDcLock d(dc);
  if (!d) return nullptr;
  const stDcState_t& s = d->state;
  CObject* o = type == OBJ_PEN      ? (CObject*)s.pen.get()
               : type == OBJ_BRUSH  ? (CObject*)s.brush.get()
               : type == OBJ_FONT   ? (CObject*)s.font.get()
               : type == OBJ_BITMAP ? (CObject*)s.bitmap.get()
                                    : nullptr;
  return o ? o->handle : nullptr;
}

int SaveDC(HDC dc) {
  CDcLock d(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  return (int)d->saved.size();
}

BOOL RestoreDC(HDC dc, int level) {
  CDcLock d(dc);
  if (!d) return FALSE;
  const int count = (int)d->saved.size();
  const int index = level < 0 ? count + level : level - 1;
  if (level == 0 || index < 0 || index >= count) return FALSE;
  stDcState_t restored = d->saved[(size_t)index];
  d->saved.resize((size_t)index);
  auto bitmap = restored.bitmap;
  restored.bitmap = d->state.bitmap;
  d->state = restored;
  // The saved bitmap comes back unless another DC has taken it meanwhile.
  if (bitmap) d->SelectBitmap(bitmap);
  return TRUE;
}

namespace {

BOOL SetPoint(HDC dc, POINT stDcState_t::* field, int x, int y, bool offset, LPPOINT previous) {
  CDcLock d(dc);
  if (!d) return FALSE;
  POINT& p = d->state.*field;
  if (Far({x, y}) || (offset && Far({(int64_t)p.x + x, (int64_t)p.y + y})))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (previous) *previous = p;
  p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL GetPoint(HDC dc, POINT stDcState_t::* field, LPPOINT point) {
  CDcLock d(dc);
  if (!d || !point) return FALSE;
  *point = d->state.*field;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetPoint(dc, &stDcState_t::viewportOrg, x, y, false, previous);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return SetPoint(dc, &stDcState_t::viewportOrg, dx, dy, true, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT point) { return GetPoint(dc, &stDcState_t::viewportOrg, point); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetPoint(dc, &stDcState_t::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT point) { return GetPoint(dc, &stDcState_t::windowOrg, point); }
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) { return GetPoint(dc, &stDcState_t::current, point); }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Swap(dc, (COLORREF)CLR_INVALID,
              [&](CDc& d) { return std::exchange(d.state.textColor, color & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC dc) {
  return Swap(dc, (COLORREF)CLR_INVALID, [](CDc& d) { return d.state.textColor; });
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return Swap(dc, (COLORREF)CLR_INVALID,
              [&](CDc& d) { return std::exchange(d.state.bkColor, color & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC dc) {
  return Swap(dc, (COLORREF)CLR_INVALID, [](CDc& d) { return d.state.bkColor; });
}
int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap(dc, 0, [&](CDc& d) { return std::exchange(d.state.bkMode, mode); });
}
int GetBkMode(HDC dc) {
  return Swap(dc, 0, [](CDc& d) { return d.state.bkMode; });
}
UINT SetTextAlign(HDC dc, UINT align) {
  return Swap(dc, (UINT)GDI_ERROR, [&](CDc& d) { return std::exchange(d.state.textAlign, align); });
}
UINT GetTextAlign(HDC dc) {
  return Swap(dc, (UINT)GDI_ERROR, [](CDc& d) { return d.state.textAlign; });
}
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap(dc, 0, [&](CDc& d) { return std::exchange(d.state.stretchMode, mode); });
}
int GetStretchBltMode(HDC dc) {
  return Swap(dc, 0, [](CDc& d) { return d.state.stretchMode; });
}
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Swap(dc, 0, [&](CDc& d) { return std::exchange(d.state.polyFillMode, mode); });
}
int GetPolyFillMode(HDC dc) {
  return Swap(dc, 0, [](CDc& d) { return d.state.polyFillMode; });
}

int GetDeviceCaps(HDC, int index) {
  const SIZE screen = Plat::ScreenSize();
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      return (int)(screen.cx * 25.4 / 96 + 0.5);
    case VERTSIZE:
      return (int)(screen.cy * 25.4 / 96 + 0.5);
    case HORZRES:
    case DESKTOPHORZRES:
      return screen.cx;
    case VERTRES:
    case DESKTOPVERTRES:
      return screen.cy;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case NUMFONTS:
      return 0;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    case VREFRESH:
      return Plat::RefreshRate();
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_GRAD_RECT;
    default:
      return 0;
  }
}

BOOL GdiFlush() { return TRUE; }
