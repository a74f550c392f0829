// A small white pixel surface with an anti-aliased Graphics object on it, pixel checks with a
// tolerance, and reference-image comparison for the drawing layer's tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/gdiplus/Bridge.h"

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
  void WritePng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                             CAIRO_FORMAT_RGB24, width, height, width * 4);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
  }

  // Compares the surface with tests/platform/gdiplus/reference/<name>.png: at most `loose` pixels may
  // differ by more than `tolerance` in any channel. QUOR_UPDATE_REFERENCE=1 writes the reference.
  void ExpectMatchesReference(const std::string& name, int tolerance = 8, int loose = 4) {
    std::string reference = std::string(QUOR_TEST_SOURCE_DIR) + "/gdiplus/reference/" + name + ".png";
    if (const char* update = std::getenv("QUOR_UPDATE_REFERENCE"); update && *update == '1') {
      WritePng(reference);
      return;
    }
    cairo_surface_t* ref = cairo_image_surface_create_from_png(reference.c_str());
    ASSERT_EQ(cairo_surface_status(ref), CAIRO_STATUS_SUCCESS) << "missing reference " << reference;
    ASSERT_EQ(cairo_image_surface_get_width(ref), width);
    ASSERT_EQ(cairo_image_surface_get_height(ref), height);
    cairo_surface_flush(ref);
    const unsigned char* data = cairo_image_surface_get_data(ref);
    int stride = cairo_image_surface_get_stride(ref);
    int bad = 0;
    std::vector<DWORD> diff(pixels.size(), 0x00FFFFFF);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        DWORD a = pixels[size_t(y) * width + x];
        DWORD b = reinterpret_cast<const DWORD*>(data + size_t(y) * stride)[x];
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
        if (worst > tolerance) {
          ++bad;
          diff[size_t(y) * width + x] = 0x00FF0000;
        }
      }
    }
    cairo_surface_destroy(ref);
    if (bad > loose) {
      std::string actual = "/tmp/quor-" + name + "-actual.png";
      WritePng(actual);
      std::swap(diff, pixels);
      WritePng("/tmp/quor-" + name + "-diff.png");
      std::swap(diff, pixels);
      ADD_FAILURE() << bad << " pixels differ from " << reference << "; actual written to " << actual;
    }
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
