// Window and screen DCs, window regions, UpdateLayeredWindow, and the window manager's painting
// slots (BeginPaint's DC, the default erase, the default control colours).
// Sections: Surfaces, Device contexts, Regions, Layered windows, Painting slots
#include "platform/gdi/WindowDc.h"

#include <map>
#include <mutex>

#include "platform/base/Fail.h"
#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/display/Display.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/Paint.h"
#include "platform/user/Surface.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace Gdi;

namespace {

// [SECTION] Surfaces

class CWindowSource : public ISurfaceSource {
 public:
  explicit CWindowSource(std::shared_ptr<Plat::CWindowSurface> surface) : surface_(std::move(surface)) {}

  bool Acquire(stSurface_t& out) override {
    surface_->Lock();
    // A hidden window drawn into keeps the drawing, as one that was never parked does.
    surface_->Unpark();
    takenBefore_ = surface_->Take();
    generation_ = surface_->Generation();
    uint32_t* pixels = surface_->Pixels();
    if (!pixels || surface_->Width() <= 0 || surface_->Height() <= 0) {
      surface_->Unlock();
      return false;
    }
    out = stSurface_t{};
    out.top = reinterpret_cast<uint8_t*>(pixels);
    out.width = surface_->Width();
    out.height = surface_->Height();
    out.pitch = surface_->Stride();
    out.bpp = 32;
    return true;
  }

  void Release(const RECT& changed) override {
    // A take that changed nothing (the surface read as a source) leaves the window as the last
    // copy to it left it.
    if (RectEmpty(changed)) surface_->Untake();
    surface_->Unlock();
    if (!RectEmpty(changed)) surface_->Changed(&changed);
  }
  void ReleaseParts(const RECT& changed, std::span<const RECT> parts) override {
    surface_->Unlock();
    surface_->ChangedParts(parts.data(), parts.size());
    (void)changed;
  }
  const void* Identity() const override { return surface_.get(); }
  bool Stamp(uint64_t& generation, uint64_t& takenBefore) const override {
    generation = generation_;
    takenBefore = takenBefore_;
    return true;
  }

 private:
  std::shared_ptr<Plat::CWindowSurface> surface_;
  uint64_t generation_ = 0, takenBefore_ = 0;  // of the current acquisition
};

// The screen as the display shows it, afresh for every call that reads it.
class CScreenSource : public ISurfaceSource {
 public:
  bool Acquire(stSurface_t& out) override {
    Plat::ReadScreen(&image_);
    if (image_.pixels.empty()) return false;
    out = stSurface_t{};
    out.top = reinterpret_cast<uint8_t*>(image_.pixels.data());
    out.width = image_.width;
    out.height = image_.height;
    out.pitch = (ptrdiff_t)image_.width * 4;
    out.bpp = 32;
    return true;
  }
  void Release(const RECT&) override {}
  const void* Identity() const override { return this; }

 private:
  Plat::stImage_t image_;
};

// [SECTION] Device contexts

HDC MakeWindowDc(HWND window, bool whole) {
  StartGdi();
  auto dc = std::make_shared<CDc>(OBJ_DC);
  InitDcState(dc->state);
  if (!window || window == GetDesktopWindow()) {
    dc->source = std::make_shared<CScreenSource>();
  } else {
    auto surface = Plat::GetWindowSurface(window);
    if (!surface) return Plat::Fail(ERROR_INVALID_WINDOW_HANDLE, (HDC) nullptr);
    dc->source = std::make_shared<CWindowSource>(std::move(surface));
    dc->window = window;
    if (whole) {
      // Logical (0, 0) is the window's corner; the surface starts at the client's.
      RECT outer{};
      POINT client{0, 0};
      GetWindowRect(window, &outer);
      ClientToScreen(window, &client);
      dc->base = {outer.left - client.x, outer.top - client.y};
    }
  }
  return (HDC)AddObject(dc);
}

}  // namespace

HDC GetDC(HWND window) { return MakeWindowDc(window, false); }
HDC GetWindowDC(HWND window) { return MakeWindowDc(window, true); }

int ReleaseDC(HWND window, HDC dc) {
  auto d = Find<CDc>(dc);
  if (!d || !d->source || d->window != (window == GetDesktopWindow() ? nullptr : window)) return 0;
  return DeleteDC(dc) ? 1 : 0;
}

// [SECTION] Regions

namespace {

struct stWindowRegions_t {
  std::mutex lock;
  // FIXME: entries of destroyed windows stay until the handle is given a region again (never).
  std::map<HWND, std::shared_ptr<CRegionObj>> regions;
};

// Never destroyed: the GUI thread may still paint a window while the process runs its exit handlers.
stWindowRegions_t& WindowRegions() {
  static stWindowRegions_t& regions = *new stWindowRegions_t;
  return regions;
}

}  // namespace

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  if (!IsWindow(window)) return Plat::Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  std::shared_ptr<CRegionObj> taken;
  if (region) {
    taken = Find<CRegionObj>(region);
    if (!taken) return Plat::Fail(ERROR_INVALID_HANDLE, 0);
    // The window owns the region from now on: its handle is no longer the caller's.
    RemoveObject(region);
  }
  {
    stWindowRegions_t& w = WindowRegions();
    std::lock_guard<std::mutex> hold(w.lock);
    if (taken)
      w.regions[window] = taken;
    else
      w.regions.erase(window);
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
  auto r = Find<CRegionObj>(region);
  if (!r || !IsWindow(window)) return ERROR;
  stWindowRegions_t& w = WindowRegions();
  std::lock_guard<std::mutex> hold(w.lock);
  auto it = w.regions.find(window);
  if (it == w.regions.end()) return ERROR;
  pixman_region32_copy(&r->region, &it->second->region);
  return RegionType(r->region);
}

// [SECTION] Layered windows

BOOL UpdateLayeredWindow(HWND window, HDC, POINT* position, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  if (!IsWindow(window)) return Plat::Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  Plat::SetLayeredWhole(window);
  if (position || size) {
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
    SetWindowPos(window, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                 size ? size->cy : 0, swp);
  }
  if (source) {
    // The whole surface takes the source's pixels, fourth byte included.
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    const POINT from = sourcePoint ? *sourcePoint : POINT{0, 0};
    const BOOL copied = BitBlt(dc, 0, 0, client.right, client.bottom, source, from.x, from.y, SRCCOPY);
    ReleaseDC(window, dc);
    if (!copied) return FALSE;
  }
  if (flags & ULW_COLORKEY) return SetLayeredWindowAttributes(window, key, 255, LWA_COLORKEY);
  if (flags & ULW_ALPHA)
    Plat::SetLayeredPerPixel(window, blend && (blend->AlphaFormat & AC_SRC_ALPHA),
                             blend ? blend->SourceConstantAlpha : 255);
  else
    Plat::SetLayeredPerPixel(window, false, 255);
  return TRUE;
}

// [SECTION] Painting slots

namespace {

HDC PaintDc(HWND window, const RECT* clip) {
  HDC dc = GetDC(window);
  if (dc && clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  return dc;
}

void ReleasePaintDc(HWND window, HDC dc) { ReleaseDC(window, dc); }

void FillWithBrush(HDC dc, const RECT* rect, HBRUSH brush) { FillRect(dc, rect, brush); }

bool RegionBox(HRGN region, RECT* box) { return GetRgnBox(region, box) != ERROR; }

// What the default window procedure answers to WM_CTLCOLOR*: the window colours for edit boxes
// and list boxes, the face colours for everything else.
HBRUSH ControlColour(UINT message, HDC dc) {
  const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  const int background = window                            ? COLOR_WINDOW
                         : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                                                           : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  return GetSysColorBrush(background);
}

}  // namespace

void Gdi::ConnectPainting() {
  Plat::SetPaintSlots({PaintDc, ReleasePaintDc, FillWithBrush, RegionBox, ControlColour});
}
