// A new 1920x1080 frame shown in a zoomable image window (the frame copied into the window's
// bitmap, then a redraw with a screen update) against the bare layer call that puts the same frame
// into a plain window of the same client size at the same scale (StretchDIBits), in alternating
// rounds of one run; medians and their ratio are printed (the image window should stay within
// 1.5x of the bare call).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "options/KwFactories.h"
#include "viewers/QuickZoomer.h"
#include "window/Window.h"

using namespace Quor;

namespace {

template <class Fn>
double MillisPerFrame(int frames, Fn fn) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; i++) fn(i);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

CBitmap Frame(int shift) {
  CBitmap b(stBitmap24_t::Make(1920, 1080));
  for (int y = 0; y < b.height; y++)
    for (int x = 0; x < b.width * 3; x++)
      b.pixels[(size_t)b.stride * y + x] = (unsigned char)((x + y + shift) & 255);
  return b;
}

}  // namespace

int main() {
  CQuorkit::EnsureStatic();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CEngineHost* host = app ? app->GetEngineHost() : nullptr;
  if (!host) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  const int kWidth = 960, kHeight = 540;
  CBitmap frames[2] = {Frame(0), Frame(64)};
  CBitmap shown = Frame(0);
  CQuickZoomer zoomer(&shown, kZoomUnsetPair, PackPair(kWidth, kHeight));
  kwType::ckw options = kw::Options("");
  CWindow* plain = host->NewWindow(40, 40, kWidth, kHeight, "bench", &options);
  if (!zoomer.isValid() || !plain || !plain->isValid()) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  plain->SetWindowSize(kWidth, kHeight, true);
  HWND hwnd = plain->GetWindowHandle();
  BITMAPINFO info{};
  InitBitmapInfo24(info.bmiHeader, 1920, 1080);

  constexpr int kRounds = 9;
  constexpr int kFrames = 20;
  std::vector<double> viaView, viaLayer;
  for (int round = 0; round < kRounds; round++) {
    viaView.push_back(MillisPerFrame(kFrames, [&](int i) {
      std::memcpy(shown.pixels, frames[i & 1].pixels, (size_t)shown.stride * shown.height);
      zoomer.Redraw(false, true);
    }));
    viaLayer.push_back(MillisPerFrame(kFrames, [&](int i) {
      HDC dc = GetDC(hwnd);
      SetStretchBltMode(dc, COLORONCOLOR);  // the mode the engine stretches bitmaps with
      StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, 1920, 1080, frames[i & 1].pixels, &info, DIB_RGB_COLORS,
                    SRCCOPY);
      ReleaseDC(hwnd, dc);
    }));
  }
  const double v = Median(viaView), l = Median(viaLayer);
  std::printf("1920x1080 frame into a %dx%d image window: %.2f ms per frame (median of %d rounds)\n", kWidth,
              kHeight, v, kRounds);
  std::printf("StretchDIBits of the same frame into a window of that size: %.2f ms per frame\n", l);
  std::printf("ratio %.2f (target at most 1.5)\n", v / l);
  return 0;
}
