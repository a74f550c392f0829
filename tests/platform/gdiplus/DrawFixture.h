// A small white pixel surface with an anti-aliased Graphics object on it, pixel checks with a
// tolerance, and reference-image comparison for the drawing layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/gdiplus/Bridge.h"
#include "support/ReferenceImage.h"

namespace GdiplusTest {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

struct stRgb_t {
  int r, g, b;
};

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;

class DrawFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  }

  void SetUp() override { MakeSurface(120, 80); }

  void TearDown() override {
    if (graphics) GdipDeleteGraphics(graphics);
    graphics = nullptr;
  }

  void MakeSurface(int w, int h) {
    TearDown();
    width = w;
    height = h;
    pixels.assign(size_t(w) * h, 0x00FFFFFF);
    ASSERT_EQ(GdiplusLayer::CreateGraphicsOnSurface(Surface(), &graphics), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
  }

  GdiplusLayer::stSurface_t Surface() {
    return {reinterpret_cast<BYTE*>(pixels.data()), width, height, width * 4};
  }

  void Clear() { pixels.assign(pixels.size(), 0x00FFFFFF); }

  stRgb_t At(int x, int y) const {
    DWORD p = pixels[size_t(y) * width + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }
  // The darkness of a grey pixel: 0 white, 255 black.
  int Ink(int x, int y) const { return 255 - At(x, y).g; }

  bool Blank() const {
    for (DWORD p : pixels) {
      if ((p & 0xFFFFFF) != 0xFFFFFF) return false;
    }
    return true;
  }

  // The smallest rectangle holding every pixel at least `least` dark: {left, top, right, bottom},
  // inclusive; right < left when there is none.
  std::vector<int> InkBox(int least = 64) const {
    std::vector<int> box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (Ink(x, y) < least) continue;
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
      }
    }
    return box;
  }

  GpPen* Pen(ARGB color, REAL w) {
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen1(color, w, UnitWorld, &pen), Ok);
    pens.emplace_back(pen);
    return pen;
  }

  GpBrush* Solid(ARGB color) {
    GpSolidFill* brush = nullptr;
    EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok);
    brushes.emplace_back(brush);
    return brush;
  }

  // Writes the surface as a PNG (for looking at a drawing, or as an actual image on failure).
  void WritePng(const std::string& path) { QuorTest::WritePng(pixels.data(), width, height, width, path); }

  // Compares the surface with tests/platform/gdiplus/reference/<name>.png: at most `loose` pixels may
  // differ by more than `tolerance` in any channel. QUOR_UPDATE_REFERENCE=1 writes the reference.
  void ExpectMatchesReference(const std::string& name, int tolerance = 8, int loose = 4) {
    std::string reference = std::string(QUOR_TEST_SOURCE_DIR) + "/gdiplus/reference/" + name + ".png";
    EXPECT_TRUE(
        QuorTest::MatchesReference(pixels.data(), width, height, width, reference, {tolerance, loose}));
  }

  struct PenDeleter {
    void operator()(GpPen* p) const { GdipDeletePen(p); }
  };
  struct BrushDeleter {
    void operator()(GpBrush* b) const { GdipDeleteBrush(b); }
  };

  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  GpGraphics* graphics = nullptr;
  std::vector<std::unique_ptr<GpPen, PenDeleter>> pens;
  std::vector<std::unique_ptr<GpBrush, BrushDeleter>> brushes;
};

}  // namespace GdiplusTest
