// The display: which backend shows the windows, the screen, and the composition of windows into
// pictures (what a snapshot or a real screen shows).
// Invariants:
// - The display opens on first need: QUORLET_DISPLAY chooses "headless" or "x11" (the default is
//   x11 when DISPLAY is set and the server answers, headless otherwise, after one line on standard
//   error when DISPLAY named a server that did not answer). QUORLET_SCREEN=WxH sets the headless
//   screen size (default 1920 x 1080); under x11 the screen and the work area are the server's.
//   QUORLET_SNAPSHOT_DIR makes the headless display write every top-level window as a PNG file.
// - Composition reads the window tree under the window manager's lock and each surface under its
//   own lock; it never calls a window procedure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/display/Backend.h"

namespace Plat {

// A composed picture: 32-bit BGRX, top-down, stride = width * 4.
struct stImage_t {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The open display's name ("headless"); opens it when needed.
const char* DisplayName();
SIZE ScreenSize();
// The part of the screen that windows may fill: all of it, unless a real display's desktop keeps
// some for its panels.
RECT WorkArea();
// Frames per second of the screen: a real display's refresh rate where it can be read, else 60.
int RefreshRate();

// Notices from the window manager to the backend (see Backend.h for when they come).
void DisplayWindowCreated(HWND hwnd);
void DisplayWindowDestroying(HWND hwnd);
void DisplayWindowHiding(HWND hwnd);
void DisplayWindowChanged(HWND hwnd, UINT changes);
void DisplaySurfaceChanged(HWND hwnd, const RECT* rect);
// DisplaySurfaceChanged for count rectangles at once (count > 0).
void DisplaySurfaceChangedParts(HWND hwnd, const RECT* rects, size_t count);
void DisplayCursorChanged(HCURSOR cursor);
void DisplayFlush();
// Whether layered windows with per-pixel alpha show blended on this display (see Backend.h).
bool DisplayBlendsAlpha();

// A top-level window (frame, client and children) or just its client area with its children.
// false when hwnd names no window.
bool ComposeWindow(HWND hwnd, bool clientOnly, stImage_t* out);
// The part area (window coordinates: 0, 0 is the window's top-left corner) of a top-level window,
// frame included, drawn into a picture of the window at pixels (stride in pixels, clipped to width
// and height). Pixels the window does not cover keep their value, and layered windows blend over
// them. false when hwnd names no window.
bool ComposeWindowPart(HWND hwnd, RECT area, uint32_t* pixels, int width, int height, int stride);
// The same for a picture of a part of the screen, whose top-left pixel is the screen point origin.
bool ComposeWindowAt(HWND hwnd, POINT origin, uint32_t* pixels, int width, int height, int stride);
// The whole screen: every visible top-level window over the desktop's colour.
void ComposeDesktop(stImage_t* out);
// The whole screen as it shows: read from a real display, which also shows other programs'
// windows, where it can; else composed as ComposeDesktop does.
void ReadScreen(stImage_t* out);
// The desktop's colour where no window is.
constexpr uint32_t kDesktopColour = 0x003A6EA5;

// Writes image as an 8-bit RGB PNG file; false on any failure.
bool WritePng(const std::string& path, const stImage_t& image);

}  // namespace Plat
