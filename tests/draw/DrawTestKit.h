// What the drawing tests share: a bound window with a known background, pixel probes with a
// tolerance, and the colours the tests draw with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

namespace QuorDrawTest {

using namespace Quor;

inline stColorGradient_t Solid(int r, int g, int b) { return stColorGradient_t::FromRgb(RgbColor(r, g, b)); }
inline stColorGradient_t Pair(RgbColor a, RgbColor b) {
  stColorGradient_t c = stColorGradient_t::FromRgb(a);
  c.color2 = b;
  return c;
}
inline stColorGradient_t NoColor() { return stColorGradient_t::FromRgb(RgbColor()); }

// A bound window of the given client size (the host's creator), background black, draw colour
// white, pen size 1, update mode off. Objects stay for the process, as the module's do.
struct stDrawWindow_t {
  CWindow* window = nullptr;
  stEngineWindow_t* record = nullptr;
  int width = 0, height = 0;

  explicit stDrawWindow_t(int w = 240, int h = 160) {
    QuorTest::Engine();
    kwType::ckw text = kw::Options("innersize");
    window = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(40, 40, w, h, "draw", &text);
    QuorTest::WaitIdle();
    stEngineControl_t* control = QuorTest::Engine()->FindById(window->GetWindowIndex());
    record = control ? control->window : nullptr;
    SIZE client = window->GetClientSize();
    width = client.cx;
    height = client.cy;
    Clear(RGB(0, 0, 0));
  }
  ~stDrawWindow_t() {
    if (window) window->CloseWindow();
    QuorTest::WaitIdle();
  }
  stDrawWindow_t(const stDrawWindow_t&) = delete;
  stDrawWindow_t& operator=(const stDrawWindow_t&) = delete;

  void Clear(COLORREF colour) {
    QuorTest::DrawRect(record, RECT{0, 0, record->dibWidth, record->dibHeight}, colour);
  }
  // The back-buffer pixel as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const { return QuorTest::BufferPixel(record, x, y); }
  std::string Snapshot(const char* name) const { return QuorTest::SaveWindowPng(record->hWnd, name); }
  // Copies the back buffer to the surface so that a snapshot shows it.
  void Show() {
    record->Update(0, true, false);
    QuorTest::WaitIdle();
  }
};

// True when the two windows' back buffers hold the same pixels.
inline bool SamePixels(const stDrawWindow_t& a, const stDrawWindow_t& b) {
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

constexpr int Red(uint32_t p) { return (int)((p >> 16) & 0xFF); }
constexpr int Green(uint32_t p) { return (int)((p >> 8) & 0xFF); }
constexpr int Blue(uint32_t p) { return (int)(p & 0xFF); }

// True when every channel of the pixel lies within tolerance of r, g, b.
inline ::testing::AssertionResult Near(uint32_t p, int r, int g, int b, int tolerance = 12) {
  if (std::abs(Red(p) - r) <= tolerance && std::abs(Green(p) - g) <= tolerance &&
      std::abs(Blue(p) - b) <= tolerance)
    return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof(text), "pixel (%d, %d, %d), expected (%d, %d, %d) +-%d", Red(p), Green(p),
                Blue(p), r, g, b, tolerance);
  return ::testing::AssertionFailure() << text;
}

}  // namespace QuorDrawTest
