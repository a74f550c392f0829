// Bitmaps drawn into a window turned, scaled and mirrored: where each quadrant lands, probed.
#include "draw/BitmapTransform.h"

#include <cmath>
#include <numbers>

#include "DrawTestKit.h"

namespace QuorDrawTest {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCx = 100, kCy = 80;  // where the tests centre the bitmap

// A 40 x 20 bitmap of four quadrants as shown (the first memory row on top): red top left, green
// top right, blue bottom left, yellow bottom right.
struct stQuadrants_t {
  CBitmap bitmap;
  stQuadrants_t() {
    bitmap.SetSize(40, 20);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        unsigned char* p = bitmap.pixels + (size_t)y * bitmap.stride + (size_t)x * 3;
        RgbColor c = y < 10 ? (x < 20 ? RgbColor(255, 0, 0) : RgbColor(0, 255, 0))
                            : (x < 20 ? RgbColor(0, 0, 255) : RgbColor(255, 255, 0));
        p[0] = (unsigned char)c.blue, p[1] = (unsigned char)c.green, p[2] = (unsigned char)c.red;
      }
    }
  }
};

enum Quadrant { kRed, kGreen, kBlue, kYellow, kBlack };
constexpr int kRgb[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 0, 0}};

struct stProbe_t {
  int dx, dy;  // from the centre
  Quadrant expect;
};

TEST(BitmapTransform, PlacementTurnsZoomAndMirrors) {
  stDrawWindow_t w;
  stQuadrants_t q;
  struct {
    const char* what;
    double angle, zoom;
    int type;
    std::vector<stProbe_t> probes;
  } cases[] = {
      {"plain",
       0,
       1,
       kTransformPlain,
       {{-10, -5, kRed},
        {10, -5, kGreen},
        {-10, 5, kBlue},
        {10, 5, kYellow},
        {0, 15, kBlack},
        {25, 0, kBlack},
        {-19, -9, kRed},
        {19, 9, kYellow}}},
      {"mirrored left to right",
       0,
       1,
       kTransformMirrorX,
       {{-10, -5, kGreen}, {10, -5, kRed}, {-10, 5, kYellow}, {10, 5, kBlue}}},
      {"mirrored top to bottom",
       0,
       1,
       kTransformMirrorY,
       {{-10, -5, kBlue}, {10, -5, kYellow}, {-10, 5, kRed}, {10, 5, kGreen}}},
      {"half turn",
       kPi,
       1,
       kTransformPlain,
       {{-10, -5, kYellow}, {10, -5, kBlue}, {-10, 5, kGreen}, {10, 5, kRed}}},
      // A quarter turn clockwise on the screen (y grows downwards): 20 wide and 40 tall.
      {"quarter turn by type",
       0,
       1,
       kTransformQuarterTurn,
       {{5, -10, kRed},
        {5, 10, kGreen},
        {-5, -10, kBlue},
        {-5, 10, kYellow},
        {15, 0, kBlack},
        {0, -25, kBlack}}},
      {"quarter turn by angle",
       kPi / 2,
       1,
       kTransformPlain,
       {{5, -10, kRed}, {5, 10, kGreen}, {-5, -10, kBlue}, {-5, 10, kYellow}, {15, 0, kBlack}}},
      {"mirrored then turned",
       kPi / 2,
       1,
       kTransformMirrorX,
       {{5, -10, kGreen}, {5, 10, kRed}, {-5, -10, kYellow}, {-5, 10, kBlue}}},
      {"twice the size",
       0,
       2,
       kTransformPlain,
       {{-30, -15, kRed}, {35, 15, kYellow}, {-38, 18, kBlue}, {-45, 0, kBlack}, {0, 25, kBlack}}},
      {"half the size",
       0,
       0.5,
       kTransformPlain,
       {{-5, -3, kRed}, {5, 3, kYellow}, {12, 0, kBlack}, {0, 7, kBlack}}},
  };
  for (const auto& c : cases) {
    w.Clear(RGB(0, 0, 0));
    ASSERT_TRUE(TransformBitmap(*w.window, kCx, kCy, q.bitmap, c.angle, c.zoom, c.type)) << c.what;
    for (const auto& p : c.probes) {
      const int* rgb = kRgb[p.expect];
      EXPECT_TRUE(Near(w.Pixel(kCx + p.dx, kCy + p.dy), rgb[0], rgb[1], rgb[2], 0))
          << c.what << " at " << p.dx << "," << p.dy;
    }
  }
}

TEST(BitmapTransform, MaskCutsAtTheThreshold) {
  stDrawWindow_t w;
  stQuadrants_t q;
  // One column band per mask value: only values above the threshold (127) are drawn.
  const int values[] = {0, 127, 128, 255};
  q.bitmap.AddMask();
  ASSERT_NE(q.bitmap.mask, nullptr);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) q.bitmap.mask[y * 40 + x] = (unsigned char)values[x / 10];
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(TransformBitmap(*w.window, kCx, kCy, q.bitmap, 0, 1, kTransformPlain));
  // Bands start at x = -20, -10, 0 and 10 from the centre; probe each in the top (red, green) row.
  EXPECT_TRUE(Near(w.Pixel(kCx - 15, kCy - 5), 0, 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx - 5, kCy - 5), 0, 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx + 5, kCy - 5), 0, 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx + 15, kCy + 5), 255, 255, 0, 0));
  // The mask follows the bitmap when it is mirrored: the right bands now show on the left.
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(TransformBitmap(*w.window, kCx, kCy, q.bitmap, 0, 1, kTransformMirrorX));
  EXPECT_TRUE(Near(w.Pixel(kCx - 15, kCy - 5), 0, 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx - 5, kCy - 5), 0, 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx + 5, kCy - 5), 0, 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(kCx + 15, kCy - 5), 0, 0, 0, 0));
}

TEST(BitmapTransform, BadInputDrawsNothing) {
  stDrawWindow_t w;
  stQuadrants_t q;
  struct {
    const char* what;
    double angle, zoom;
  } cases[] = {
      {"zoom 0", 0, 0},
      {"negative zoom", 0, -1},
      {"zoom no number", 0, NAN},
      {"endless zoom", 0, INFINITY},
      {"angle no number", NAN, 1},
      {"endless angle", -INFINITY, 1},
      {"huge zoom", 0, 1e12},
      {"zoom beyond any int", 0.3, 1e300},
  };
  for (const auto& c : cases) {
    w.Clear(RGB(0, 0, 0));
    EXPECT_FALSE(TransformBitmap(*w.window, kCx, kCy, q.bitmap, c.angle, c.zoom, kTransformPlain)) << c.what;
    for (int y = 0; y < w.height; y += 9)
      for (int x = 0; x < w.width; x += 9) ASSERT_EQ(w.Pixel(x, y), 0u) << c.what << " at " << x << "," << y;
  }
  // No pixels, or a window that is not bound.
  CBitmap empty;
  EXPECT_FALSE(TransformBitmap(*w.window, kCx, kCy, empty, 0, 1, kTransformPlain));
  EXPECT_FALSE(TransformBitmap(CWindow::Fallback(), kCx, kCy, q.bitmap, 0, 1, kTransformPlain));
  // The window is still usable afterwards.
  EXPECT_TRUE(TransformBitmap(*w.window, kCx, kCy, q.bitmap, 0, 1, kTransformPlain));
  EXPECT_TRUE(Near(w.Pixel(kCx - 10, kCy - 5), 255, 0, 0, 0));
}

TEST(BitmapTransform, Snapshot) {
  stDrawWindow_t w;
  stQuadrants_t q;
  w.Clear(RGB(40, 40, 40));
  const struct {
    int x, y;
    double angle, zoom;
    int type;
  } draws[] = {{40, 30, 0, 1, 0},          {110, 30, 0, 1, 1},  {180, 30, 0, 1, 2},
               {40, 100, kPi / 6, 1.5, 0}, {120, 110, 0, 1, 3}, {190, 110, -kPi / 4, 0.75, 0}};
  for (const auto& d : draws)
    ASSERT_TRUE(TransformBitmap(*w.window, d.x, d.y, q.bitmap, d.angle, d.zoom, d.type));
  w.Show();
  EXPECT_FALSE(w.Snapshot("bitmap_transform.png").empty());
}

}  // namespace
}  // namespace QuorDrawTest
