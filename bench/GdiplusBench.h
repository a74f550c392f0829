// Shared frame of the drawing-layer benchmarks: a 1200 x 800 surface drawn on through the layer
// (on a surface of its own, and through a memory DC on a DIB section, the toolkit's own way) and the
// same work done with plain cairo in the same run, best of several rounds, reported per shape.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/Win32.h"
#include "platform/gdiplus/Bridge.h"

namespace GdiplusBench {

constexpr int kWidth = 1200, kHeight = 800, kShapes = 10000, kRounds = 7;

// Deterministic positions, the same for both contestants.
struct stRandom_t {
  unsigned state = 12345;
  double Next(double range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) * (range / 16777216.0);
  }
};

// The fastest of kRounds rounds, in seconds; `round` draws all kShapes shapes once.
inline double Best(const std::function<void()>& round) {
  double best = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    round();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

inline void Report(const char* what, double surface, double dc, double cairo) {
  std::printf(
      "%s, us per shape: layer on a surface %.3f (ratio %.2f), layer through a DC %.3f (ratio %.2f), "
      "plain cairo %.3f; target ratio <= 1.30\n",
      what, surface / kShapes * 1e6, surface / cairo, dc / kShapes * 1e6, dc / cairo, cairo / kShapes * 1e6);
}

// A Graphics on a surface of its own, one on a memory DC over a DIB section, and a cairo context
// on a third surface.
struct stContestants_t {
  std::vector<DWORD> ours = std::vector<DWORD>(size_t(kWidth) * kHeight, 0x00FFFFFF);
  std::vector<DWORD> theirs = std::vector<DWORD>(size_t(kWidth) * kHeight, 0x00FFFFFF);
  GpGraphics* graphics = nullptr;
  GpGraphics* dcGraphics = nullptr;
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

  stContestants_t() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    GdiplusLayer::CreateGraphicsOnSurface({reinterpret_cast<BYTE*>(ours.data()), kWidth, kHeight, kWidth * 4},
                                          &graphics);
    Gdiplus::DllExports::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<DWORD*>(bits), size_t(kWidth) * kHeight, 0x00FFFFFF);
    oldBitmap = SelectObject(dc, dib);
    Gdiplus::DllExports::GdipCreateFromHDC(dc, &dcGraphics);
    Gdiplus::DllExports::GdipSetSmoothingMode(dcGraphics, Gdiplus::SmoothingModeAntiAlias);

    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(theirs.data()),
                                                  CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  }
  ~stContestants_t() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    Gdiplus::DllExports::GdipDeleteGraphics(dcGraphics);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    Gdiplus::DllExports::GdipDeleteGraphics(graphics);
  }
};

}  // namespace GdiplusBench
