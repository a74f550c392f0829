// The display: choosing and opening the backend, passing the window manager's notices on, and
// composing windows into pictures with the frame the layer draws.
// Sections: Choice, Notices, Frame, Composition
#include "platform/display/Display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/user/CaptionText.h"
#include "platform/user/MenuLook.h"
#include "platform/user/Rect.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowPos.h"

namespace Plat {

// [SECTION] Choice

namespace {

struct stDisplayState_t {
  const stDisplayBackend_t* backend = nullptr;
  SIZE screen{1920, 1080};
  RECT workArea{0, 0, 1920, 1080};
  int refreshRate = 60;
};

stDisplayState_t g_display;
std::once_flag g_openOnce;

SIZE ParseScreen(const char* text) {
  SIZE fallback{1920, 1080};
  if (!text || !*text) return fallback;
  int w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) {
    std::fprintf(stderr, "quorlet: QUORLET_SCREEN=\"%s\" is not WIDTHxHEIGHT; using 1920x1080\n", text);
    return fallback;
  }
  return SIZE{w, h};
}

// The backend to try first: QUORLET_DISPLAY when set, else x11 when DISPLAY names a server.
// A backend that cannot open says why itself; the display then runs headless.
const stDisplayBackend_t* ChooseBackend() {
  const char* choice = std::getenv("QUORLET_DISPLAY");
  bool asked = choice && *choice;
  if (asked && std::strcmp(choice, "headless") == 0) return &g_headlessBackend;
  if (asked && std::strcmp(choice, "x11") != 0) {
    std::fprintf(stderr, "quorlet: unknown QUORLET_DISPLAY \"%s\"; using headless\n", choice);
    return &g_headlessBackend;
  }
#if QUOR_HAVE_X11
  const char* display = std::getenv("DISPLAY");
  // Without DISPLAY and without asking there is no X display to miss: headless, without a word.
  if (!asked && !(display && *display)) return &g_headlessBackend;
  return &g_x11Backend;
#else
  if (asked)
    std::fprintf(stderr, "quorlet: the x11 display is not available in this build; using headless\n");
  return &g_headlessBackend;
#endif
}

void OpenDisplay() {
  const stDisplayBackend_t* backend = ChooseBackend();
  // The screen setting belongs to the headless display; a real display reports its own.
  SIZE screen = ParseScreen(backend == &g_headlessBackend ? std::getenv("QUORLET_SCREEN") : nullptr);
  const char* dir = std::getenv("QUORLET_SNAPSHOT_DIR");
  stDisplayConfig_t config{screen.cx, screen.cy, RECT{0, 0, screen.cx, screen.cy},
                           dir && *dir ? dir : nullptr};
  if (backend->Open && !backend->Open(config)) {
    backend = &g_headlessBackend;
    screen = ParseScreen(std::getenv("QUORLET_SCREEN"));
    config = stDisplayConfig_t{screen.cx, screen.cy, RECT{0, 0, screen.cx, screen.cy}, config.snapshotDir};
    if (backend->Open) backend->Open(config);
  }
  g_display.screen = SIZE{config.screenWidth, config.screenHeight};
  if (config.refreshRate > 0) g_display.refreshRate = config.refreshRate;
  // A work area outside the screen (or empty) says nothing: the whole screen is used.
  RECT whole{0, 0, config.screenWidth, config.screenHeight}, work;
  g_display.workArea = IntersectRect(&work, &config.workArea, &whole) ? work : whole;
  g_display.backend = backend;
}

const stDisplayBackend_t& Backend() {
  std::call_once(g_openOnce, OpenDisplay);
  return *g_display.backend;
}

}  // namespace

const char* DisplayName() { return Backend().name; }

SIZE ScreenSize() {
  Backend();
  return g_display.screen;
}

RECT WorkArea() {
  Backend();
  return g_display.workArea;
}

int RefreshRate() {
  Backend();
  return g_display.refreshRate;
}

// [SECTION] Notices

void DisplayWindowCreated(HWND hwnd) {
  if (auto slot = Backend().WindowCreated) slot(hwnd);
}
void DisplayWindowDestroying(HWND hwnd) {
  if (auto slot = Backend().WindowDestroying) slot(hwnd);
}
void DisplayWindowHiding(HWND hwnd) {
  if (auto slot = Backend().WindowHiding) slot(hwnd);
}
void DisplayWindowChanged(HWND hwnd, UINT changes) {
  if (auto slot = Backend().WindowChanged) slot(hwnd, changes);
}
void DisplaySurfaceChanged(HWND hwnd, const RECT* rect) {
  if (auto slot = Backend().SurfaceChanged) slot(hwnd, rect);
}
void DisplaySurfaceChangedParts(HWND hwnd, const RECT* rects, size_t count) {
  const stDisplayBackend_t& backend = Backend();
  if (backend.SurfaceChangedParts) {
    backend.SurfaceChangedParts(hwnd, rects, count);
    return;
  }
  RECT all = rects[0];
  for (size_t i = 1; i < count; i++) {
    all.left = std::min(all.left, rects[i].left);
    all.top = std::min(all.top, rects[i].top);
    all.right = std::max(all.right, rects[i].right);
    all.bottom = std::max(all.bottom, rects[i].bottom);
  }
  if (backend.SurfaceChanged) backend.SurfaceChanged(hwnd, &all);
}
void DisplayCursorChanged(HCURSOR cursor) {
  if (auto slot = Backend().CursorChanged) slot(cursor);
}
void DisplayFlush() {
  if (auto slot = Backend().Flush) slot();
}
bool DisplayBlendsAlpha() {
  auto slot = Backend().BlendsAlpha;
  return !slot || slot();
}

// [SECTION] Frame

namespace {

// Colours of the frame the layer draws, as BGRX words.
constexpr uint32_t kFrameColour = 0x00F0F0F0;
constexpr uint32_t kFrameLine = 0x00707070;
constexpr uint32_t kActiveCaption = 0x000078D7;
constexpr uint32_t kInactiveCaption = 0x00E8E8E8;
constexpr uint32_t kActiveGlyph = 0x00FFFFFF;
constexpr uint32_t kInactiveGlyph = 0x00202020;
constexpr uint32_t kEdgeDark = 0x00A0A0A0;

struct stCanvas_t {
  uint32_t* pixels;
  int width, height, stride;  // stride in pixels
  POINT origin;               // screen position of the picture's top-left pixel
  RECT clip;                  // screen coordinates, inside the picture

  void Fill(RECT r, uint32_t colour) {
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) Put(x, y, colour);
  }
  void Put(int x, int y, uint32_t colour) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    int ix = x - origin.x, iy = y - origin.y;
    if (ix < 0 || iy < 0 || ix >= width || iy >= height) return;
    pixels[(size_t)iy * stride + ix] = colour;
  }
  void Outline(RECT r, uint32_t colour) {
    Fill(RECT{r.left, r.top, r.right, r.top + 1}, colour);
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
  }
};

RECT Offset(RECT r, POINT p) { return RECT{r.left + p.x, r.top + p.y, r.right + p.x, r.bottom + p.y}; }

RECT Centred(RECT box, int size) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  return RECT{cx - size / 2, cy - size / 2, cx - size / 2 + size, cy - size / 2 + size};
}

// The menu bar: its picture at the left, the bar's colour after it, a line along its bottom.
void DrawMenuBar(stCanvas_t& c, const CWindowObject* w) {
  RECT bar = MenuBarRect(w);
  if (IsRectEmpty(&bar)) return;
  RECT outer = WindowRectOnScreen(w);
  OffsetRect(&bar, outer.left, outer.top);
  c.Fill(bar, MenuBarBackgroundPixel());
  WithMenuBarPicture(w->hwnd, [&](const uint32_t* pixels, int width, int height) {
    for (int y = 0; y < height && bar.top + y < bar.bottom; y++)
      for (int x = 0; x < width && bar.left + x < bar.right; x++)
        c.Put(bar.left + x, bar.top + y, pixels[(size_t)y * width + x] & 0x00FFFFFF);
  });
  c.Fill(RECT{bar.left, bar.bottom - 1, bar.right, bar.bottom}, MenuBarLinePixel());
}

uint32_t Blend(uint32_t dst, uint32_t src, unsigned alpha, bool premultiplied);

// The title: after the system menu box, clipped before the caption's buttons, centred in height.
void DrawCaptionTitle(stCanvas_t& c, const CWindowObject* w, const stCaptionLayout_t& l, POINT o,
                      uint32_t background, uint32_t colour) {
  int left = (IsRectEmpty(&l.sysMenu) ? l.caption.left + 4 : l.sysMenu.right) + 4;
  int right = l.caption.right;
  for (const RECT* box : {&l.close, &l.maximize, &l.minimize})
    if (!IsRectEmpty(box)) right = std::min(right, (int)box->left);
  RECT area = Offset(RECT{left, l.caption.top, right - 4, l.caption.bottom}, o);
  WithCaptionText(w->hwnd, [&](const uint8_t* coverage, int width, int height) {
    int top = area.top + (area.bottom - area.top - height) / 2;
    for (int y = std::max(0, (int)area.top - top); y < height && top + y < area.bottom; y++)
      for (int x = 0; x < width && area.left + x < area.right; x++)
        if (uint8_t a = coverage[(size_t)y * width + x])
          c.Put(area.left + x, top + y, Blend(background, colour, a, false));
  });
}

void DrawFrame(stCanvas_t& c, const CWindowObject* w, bool active) {
  RECT outer = WindowRectOnScreen(w);
  RECT in = FrameInsets(w->style, w->exStyle, false);
  if (in.left == 0 && in.top == 0) {
    DrawMenuBar(c, w);
    return;
  }
  RECT client = ClientRectOnScreen(w);
  // The ring between the outer and the client rectangle.
  c.Fill(RECT{outer.left, outer.top, outer.right, client.top}, kFrameColour);
  c.Fill(RECT{outer.left, client.bottom, outer.right, outer.bottom}, kFrameColour);
  c.Fill(RECT{outer.left, client.top, client.left, client.bottom}, kFrameColour);
  c.Fill(RECT{client.right, client.top, outer.right, client.bottom}, kFrameColour);
  if (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) c.Outline(outer, kFrameLine);
  if (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
    RECT edge{client.left - 1, client.top - 1, client.right + 1, client.bottom + 1};
    c.Outline(edge, kEdgeDark);
  }
  DrawMenuBar(c, w);
  stCaptionLayout_t l = CaptionLayout(w);
  if (IsRectEmpty(&l.caption)) return;
  POINT o{outer.left, outer.top};
  uint32_t background = active ? kActiveCaption : kInactiveCaption;
  c.Fill(Offset(l.caption, o), background);
  uint32_t glyph = active ? kActiveGlyph : kInactiveGlyph;
  DrawCaptionTitle(c, w, l, o, background, glyph);
  if (!IsRectEmpty(&l.close)) {
    RECT g = Centred(Offset(l.close, o), 10);
    for (int i = 0; i < 10; i++) {
      c.Put(g.left + i, g.top + i, glyph);
      c.Put(g.right - 1 - i, g.top + i, glyph);
    }
  }
  if (!IsRectEmpty(&l.sysMenu)) {
    // The system menu's box: a small window.
    RECT g = Centred(Offset(l.sysMenu, o), 12);
    c.Outline(RECT{g.left, g.top + 1, g.right, g.bottom - 1}, glyph);
    c.Fill(RECT{g.left, g.top + 1, g.right, g.top + 4}, glyph);
  }
  if (!IsRectEmpty(&l.maximize)) c.Outline(Centred(Offset(l.maximize, o), 10), glyph);
  if (!IsRectEmpty(&l.minimize)) {
    RECT g = Centred(Offset(l.minimize, o), 10);
    c.Fill(RECT{g.left, g.bottom - 5, g.right, g.bottom - 4}, glyph);
  }
}

// [SECTION] Composition

uint32_t KeyAsPixel(COLORREF key) {
  return ((uint32_t)GetRValue(key) << 16) | ((uint32_t)GetGValue(key) << 8) | GetBValue(key);
}

uint32_t Blend(uint32_t dst, uint32_t src, unsigned alpha, bool premultiplied) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    unsigned v = premultiplied ? s + d * (255 - alpha) / 255 : (s * alpha + d * (255 - alpha)) / 255;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

// Copies a window's pixels into the canvas under its clip (layered windows blend).
void DrawSurface(stCanvas_t& c, const CWindowObject* w) {
  RECT client = ClientRectOnScreen(w);
  RECT r;
  if (!IntersectRect(&r, &client, &c.clip)) return;
  bool layered = w->exStyle & WS_EX_LAYERED;
  bool keyed = layered && !w->layeredPerPixel && (w->layeredFlags & LWA_COLORKEY);
  bool alpha = layered && (w->layeredPerPixel || (w->layeredFlags & LWA_ALPHA));
  uint32_t key = KeyAsPixel(w->layeredKey);
  CWindowSurface& s = *w->surface;
  CSurfaceLock lock(s);
  const uint32_t* px = s.Pixels();
  if (!px) return;
  // The part of r the surface covers (a surface follows its client size a moment late).
  r.right = std::min(r.right, client.left + s.Width());
  r.bottom = std::min(r.bottom, client.top + s.Height());
  for (int y = r.top; y < r.bottom; y++) {
    const uint32_t* from = px + (size_t)(y - client.top) * s.Width() + (r.left - client.left);
    uint32_t* to = c.pixels + (size_t)(y - c.origin.y) * c.stride + (r.left - c.origin.x);
    int n = r.right - r.left;
    if (!keyed && !alpha) {
      // The common case, kept to a loop the compiler turns into wide copies.
      for (int i = 0; i < n; i++) to[i] = from[i] & 0x00FFFFFF;
      continue;
    }
    for (int i = 0; i < n; i++) {
      uint32_t v = from[i];
      if (keyed && (v & 0xFFFFFF) == key) continue;
      if (alpha) {
        unsigned a = w->layeredPerPixel ? (v >> 24) * w->layeredAlpha / 255 : w->layeredAlpha;
        uint32_t src = w->layeredPerPixel ? Blend(0, v, 255 - w->layeredAlpha, true) : v;
        v = Blend(to[i], w->layeredPerPixel ? src : v, a, w->layeredPerPixel);
      }
      to[i] = v & 0x00FFFFFF;
    }
  }
}

bool IsShown(const CWindowObject* w) {
  if (!(w->style & WS_VISIBLE)) return false;
  return !(w->exStyle & WS_EX_LAYERED) || w->layeredShown;
}

void DrawTree(stCanvas_t& c, const CWindowObject* w, bool frame, HWND active) {
  RECT saved = c.clip;
  RECT outer = WindowRectOnScreen(w);
  if (!IntersectRect(&c.clip, &saved, &outer)) {
    c.clip = saved;
    return;
  }
  if (frame && !w->layeredWhole) DrawFrame(c, w, w->hwnd == active);
  DrawSurface(c, w);
  RECT client = ClientRectOnScreen(w);
  RECT inner;
  if (IntersectRect(&inner, &c.clip, &client)) {
    c.clip = inner;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if (IsShown(*it)) DrawTree(c, *it, true, active);
  }
  c.clip = saved;
}

void Blank(stImage_t* out, int width, int height, uint32_t colour) {
  out->width = std::max(width, 0);
  out->height = std::max(height, 0);
  out->pixels.assign((size_t)out->width * out->height, colour);
}

}  // namespace

bool ComposeWindow(HWND hwnd, bool clientOnly, stImage_t* out) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !out) return false;
  RECT r = clientOnly ? ClientRectOnScreen(w) : WindowRectOnScreen(w);
  Blank(out, r.right - r.left, r.bottom - r.top, 0);
  r.right = r.left + out->width;
  r.bottom = r.top + out->height;
  stCanvas_t c{out->pixels.data(), out->width, out->height, out->width, POINT{r.left, r.top}, r};
  if (clientOnly) {
    // The client area alone: the window's pixels with its children over them.
    DrawSurface(c, w);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if (IsShown(*it)) DrawTree(c, *it, true, ActiveUnlocked());
  } else {
    DrawTree(c, w, true, ActiveUnlocked());
  }
  return true;
}

bool ComposeWindowPart(HWND hwnd, RECT area, uint32_t* pixels, int width, int height, int stride) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !pixels) return false;
  RECT outer = WindowRectOnScreen(w);
  RECT picture{0, 0, width, height};
  if (!IntersectRect(&area, &area, &picture)) return true;
  stCanvas_t c{pixels,
               width,
               height,
               stride,
               POINT{outer.left, outer.top},
               Offset(area, POINT{outer.left, outer.top})};
  DrawTree(c, w, true, ActiveUnlocked());
  return true;
}

bool ComposeWindowAt(HWND hwnd, POINT origin, uint32_t* pixels, int width, int height, int stride) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !pixels) return false;
  stCanvas_t c{pixels, width,  height,
               stride, origin, RECT{origin.x, origin.y, origin.x + width, origin.y + height}};
  DrawTree(c, w, true, ActiveUnlocked());
  return true;
}

void ReadScreen(stImage_t* out) {
  if (auto slot = Backend().ReadScreen) {
    SIZE s = ScreenSize();
    out->width = s.cx;
    out->height = s.cy;
    out->pixels.assign((size_t)s.cx * s.cy, kDesktopColour);
    if (slot(out->pixels.data(), s.cx, s.cy, s.cx)) return;
  }
  ComposeDesktop(out);
}

void ComposeDesktop(stImage_t* out) {
  UserGuard guard(UserLock());
  SIZE s = ScreenSize();
  Blank(out, s.cx, s.cy, kDesktopColour);
  stCanvas_t c{out->pixels.data(), out->width, out->height, out->width, POINT{0, 0}, RECT{0, 0, s.cx, s.cy}};
  // Only shown windows are drawn: the index of shown ones, bottom first.
  std::vector<CWindowObject*> tops = ShownTopLevelInZOrder();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (IsShown(*it) && !((*it)->style & WS_MINIMIZE)) DrawTree(c, *it, true, ActiveUnlocked());
}

}  // namespace Plat
