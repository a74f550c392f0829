// The slot table every display backend fills: what the window manager tells a display. A backend
// fills one constant instance; a slot it has no use for is null.
// Invariants:
// - Slots are called from any thread, some while the window manager's lock is held (all but Open,
//   Close, WindowDestroying and Flush): they record what changed and return, never taking that
//   lock themselves. A backend reads windows and pixels later, through Display.h, on its own time.
// - WindowDestroying is called on the window's thread, without the lock, while the window and its
//   pixels are still there: the last chance to read them.
// - A backend that has input (a real display) delivers it through the Inject* functions of
//   platform/user/Input.h, from any thread, in screen coordinates.
#pragma once

#include "platform/base/Types.h"

namespace Plat {

// What changed about a window (WindowChanged's bits).
enum : UINT {
  kWindowShown = 0x01,
  kWindowHidden = 0x02,
  kWindowMoved = 0x04,
  kWindowSized = 0x08,
  kWindowZOrder = 0x10,
  kWindowText = 0x20,
  kWindowStyle = 0x40,
  kWindowActivation = 0x80,
  // The mouse capture was taken or let go (a real display holds the pointer meanwhile).
  kWindowCapture = 0x100,
};

// What the display starts from; Open may replace the screen and the work area with what the
// real screen says.
struct stDisplayConfig_t {
  int screenWidth;
  int screenHeight;
  RECT workArea;            // the part of the screen windows may fill (no task bars)
  const char* snapshotDir;  // QUORLET_SNAPSHOT_DIR, or null
  int refreshRate = 60;     // frames per second of the screen, where the display can tell
};

struct stDisplayBackend_t {
  const char* name;
  // false: the backend cannot run here (it has said why on standard error); the display falls
  // back to headless.
  bool (*Open)(stDisplayConfig_t& config);
  void (*Close)();
  void (*WindowCreated)(HWND hwnd);
  void (*WindowDestroying)(HWND hwnd);
  void (*WindowChanged)(HWND hwnd, UINT changes);
  // rect in the window's client coordinates; null for all of it.
  void (*SurfaceChanged)(HWND hwnd, const RECT* rect);
  // The same for count rectangles (count > 0), for a backend that shows them one by one; null:
  // they come to SurfaceChanged as the rectangle around them.
  void (*SurfaceChangedParts)(HWND hwnd, const RECT* rects, size_t count);
  void (*CursorChanged)(HCURSOR cursor);
  // Finishes pending output (snapshot files): at exit, and when a test asks.
  void (*Flush)();
  // A shown top-level window is about to be hidden (also on its way to being destroyed); its
  // pixels are still there.
  void (*WindowHiding)(HWND hwnd);
  // Whether the screen shows a layered window's per-pixel alpha blended over what lies beneath it
  // as it changes; null: it does (the backend composes the screen itself).
  bool (*BlendsAlpha)();
  // What the screen shows now, read from the real display into pixels (BGRX, rows top first,
  // stride in pixels) of the screen's size; called without the lock. Null, or false: the display
  // composes the screen from the layer's own windows.
  bool (*ReadScreen)(uint32_t* pixels, int width, int height, int stride);
};

extern const stDisplayBackend_t g_headlessBackend;
#if QUOR_HAVE_X11
extern const stDisplayBackend_t g_x11Backend;
#endif

}  // namespace Plat
