// Rings replayed from the raster's kept coverage against the same rings drawn afresh: every byte of
// the pixels and every answered rectangle must be the same, for rings at many places (so that a
// ring kept at one place is replayed at others), whole and fractional centres and radii, pens of 1
// to 4 pixels, partial alpha, both fill rules, limits cut by the target's edge, places across
// powers of two and at negative coordinates; and through the drawing layer, with world transforms
// and a clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/AreaRaster.h"
#include "support/DibCanvas.h"
#include "tests/platform/gdiplus/DrawFixture.h"

using GdiplusLayer::CAreaRaster;
using GdiplusLayer::stPixelTarget_t;

namespace {

// A canvas of noise, the fourth bytes included (a pixel the raster leaves alone keeps all four).
struct stNoise_t {
  int width, height;
  std::vector<uint32_t> pixels;
  stNoise_t(int w, int h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h) {
    std::mt19937 rng(seed);
    for (uint32_t& p : pixels) p = rng();
  }
  stPixelTarget_t Target() { return {reinterpret_cast<unsigned char*>(pixels.data()), ptrdiff_t(width) * 4}; }
};

// The limit the drawing layer gives a ring: its box grown by a pixel, cut to the target.
RECT Limit(double cx, double cy, double outer, int width, int height) {
  return RECT{std::max<LONG>(0, (LONG)std::floor(cx - outer) - 1),
              std::max<LONG>(0, (LONG)std::floor(cy - outer) - 1),
              std::min<LONG>(width, (LONG)std::ceil(cx + outer) + 1),
              std::min<LONG>(height, (LONG)std::ceil(cy + outer) + 1)};
}

std::string Describe(double cx, double cy, double outer, double inner, int alpha, bool winding) {
  char text[160];
  std::snprintf(text, sizeof text, "ring at (%.17g, %.17g) radii %.17g / %.17g alpha %d %s", cx, cy, outer,
                inner, alpha, winding ? "nonzero" : "even-odd");
  return text;
}

}  // namespace

TEST(KeptRing, ReplayWritesTheBytesAndRectangleOfAFreshDraw) {
  // Wide and tall enough for places in several binades (64, 128, 256, 512 and across them).
  constexpr int kWidth = 700, kHeight = 560;
  // Each ring (an outer radius) is drawn at many places, each place with a centre fraction, pen,
  // alpha and fill rule picked from the group's: rings that share all of them are replayed from
  // one another, and rings that differ in one only must not be.
  struct {
    const char* name;
    std::vector<double> fractions;  // of the centre; -1: a new random one each place
    bool wholeRadius;               // a whole radius, else a random fractional one
    std::vector<double> pens;
    std::vector<int> alphas;
    std::vector<bool> windings;
  } groups[] = {
      {"whole centre and radius, pen 1, opaque", {0}, true, {1}, {255}, {true}},
      {"whole centre and radius, pens and alphas", {0}, true, {1, 2, 3, 4}, {255, 128}, {true}},
      {"whole centre, alphas", {0}, true, {1}, {255, 128, 37}, {true}},
      {"fractions, pens and fill rules", {0, 0.5}, false, {1, 2.5}, {200}, {true, false}},
      {"quarter fractions", {0, 0.25, 0.75}, true, {1}, {255}, {true}},
      {"a new random centre each time", {-1}, false, {1, 3}, {255, 90}, {true, false}},
  };
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> unit(0, 1);
  auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  CAreaRaster fresh, kept;
  fresh.KeepRings(false);
  for (const auto& group : groups) {
    SCOPED_TRACE(group.name);
    stNoise_t expected(kWidth, kHeight, 1), actual(kWidth, kHeight, 1);
    for (int shape = 0; shape < 24; ++shape) {
      const double outer = group.wholeRadius ? 3.5 + (int)(unit(rng) * 60) : 2.5 + unit(rng) * 60;
      // Some places cut the limit at the target's edges or lie partly at negative coordinates.
      for (int place = 0; place < 24; ++place) {
        const double pen = pick(group.pens), inner = outer - pen;
        double fx = pick(group.fractions), fy = fx;
        if (fx < 0) fx = unit(rng), fy = unit(rng);
        const int alpha = pick(group.alphas);
        const bool winding = pick(group.windings);
        const double cx = (int)(unit(rng) * (kWidth + 40)) - 20 + fx;
        const double cy = (int)(unit(rng) * (kHeight + 40)) - 20 + fy;
        const RECT limit = Limit(cx, cy, outer, kWidth, kHeight);
        if (limit.right <= limit.left || limit.bottom <= limit.top) continue;
        SCOPED_TRACE(Describe(cx, cy, outer, inner, alpha, winding));
        const uint32_t rgb = rng() & 0xFFFFFF;
        ASSERT_TRUE(fresh.Begin(limit));
        fresh.Ring(cx, cy, outer, inner);
        const RECT want = fresh.Blend(expected.Target(), winding, rgb, alpha);
        ASSERT_TRUE(kept.Begin(limit));
        kept.Ring(cx, cy, outer, inner);
        const RECT got = kept.Blend(actual.Target(), winding, rgb, alpha);
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << "rectangle " << got.left << "," << got.top << "," << got.right << "," << got.bottom << " not "
            << want.left << "," << want.top << "," << want.right << "," << want.bottom;
        ASSERT_EQ(expected.pixels, actual.pixels);
      }
    }
  }
  // The replays above came from kept rings, and they stay within the bound.
  EXPECT_GT(kept.KeptRingBytes(), 0u);
  EXPECT_LE(kept.KeptRingBytes(), CAreaRaster::kRingBytes);
}

TEST(KeptRing, KeptRingsStayWithinTheirBoundAndOldOnesAreForgotten) {
  // More large rings than the bound holds, each drawn three times (seen, kept, replayed) and then
  // once more after many others: the oldest are forgotten as new ones come, and every draw still
  // writes what a fresh draw writes.
  constexpr int kWidth = 300, kHeight = 300;
  CAreaRaster fresh, kept;
  fresh.KeepRings(false);
  stNoise_t expected(kWidth, kHeight, 4), actual(kWidth, kHeight, 4);
  size_t most = 0;
  bool forgot = false;
  auto draw = [&](double outer, double pen) {
    const double cx = 150.5, cy = 149.5, inner = outer - pen;
    const RECT limit = Limit(cx, cy, outer, kWidth, kHeight);
    ASSERT_TRUE(fresh.Begin(limit));
    fresh.Ring(cx, cy, outer, inner);
    fresh.Blend(expected.Target(), true, 0x102030, 255);
    const size_t before = kept.KeptRingBytes();
    ASSERT_TRUE(kept.Begin(limit));
    kept.Ring(cx, cy, outer, inner);
    kept.Blend(actual.Target(), true, 0x102030, 255);
    forgot = forgot || kept.KeptRingBytes() < before;
    most = std::max(most, kept.KeptRingBytes());
    ASSERT_EQ(expected.pixels, actual.pixels) << "outer " << outer << " pen " << pen;
  };
  for (int ring = 0; ring < 400; ++ring) {
    const double outer = 60 + ring * 0.2, pen = 40;
    for (int time = 0; time < 3; ++time) draw(outer, pen);
    if (ring >= 200) draw(outer - 40, pen);
  }
  EXPECT_TRUE(forgot);
  EXPECT_LE(most, CAreaRaster::kRingBytes);
}

TEST(KeptRing, EveryRingOfAFrameDrawnAgainIsKept) {
  // A frame of a thousand different rings, drawn again: each is on its second sighting and kept,
  // however their keys fall in the table of rings seen once.
  constexpr int kWidth = 200, kHeight = 200;
  CAreaRaster kept;
  stNoise_t canvas(kWidth, kHeight, 5);
  for (int frame = 0; frame < 2; ++frame) {
    for (int ring = 0; ring < 1000; ++ring) {
      const double cx = 100 + ring % 7, cy = 100.5 + ring % 5, outer = 3 + ring * 0.01;
      ASSERT_TRUE(kept.Begin(Limit(cx, cy, outer, kWidth, kHeight)));
      kept.Ring(cx, cy, outer, outer - 1);
      kept.Blend(canvas.Target(), true, 0x204060, 255);
    }
  }
  EXPECT_EQ(kept.KeptRings(), 1000u);
}

TEST(KeptRing, ARingSharingItsShapeWithOtherOutlinesIsDrawnAsEdges) {
  // A ring before or after a polygon in one shape: the held ring's edges must come first, in their
  // place, whatever is added after it.
  constexpr int kWidth = 120, kHeight = 100;
  const double square[] = {20, 20, 90, 25, 85, 80, 25, 75};
  CAreaRaster fresh, kept;
  fresh.KeepRings(false);
  stNoise_t expected(kWidth, kHeight, 2), actual(kWidth, kHeight, 2);
  const RECT limit{0, 0, kWidth, kHeight};
  for (int round = 0; round < 3; ++round) {
    for (bool ringFirst : {true, false}) {
      for (CAreaRaster* raster : {&fresh, &kept}) {
        ASSERT_TRUE(raster->Begin(limit));
        if (!ringFirst) raster->Polygon(square, 4);
        raster->Ring(60.5, 50, 30.5, 29.5);
        if (ringFirst) raster->Polygon(square, 4);
        raster->Blend((raster == &fresh ? expected : actual).Target(), false, 0x336699, 180);
      }
      ASSERT_EQ(expected.pixels, actual.pixels) << "ring first " << ringFirst;
    }
  }
  EXPECT_EQ(kept.KeptRingBytes(), 0u);
}

namespace GdiplusTest {

class KeptRingLayerTest : public DrawFixture {
 protected:
  void TearDown() override {
    GdiplusLayer::ThreadAreaRaster().KeepRings(true);
    DrawFixture::TearDown();
  }
  // Circles of several sizes and pens, each at three places, under a few transforms and a clip.
  void DrawAll(GpGraphics* g) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0, 1);
    struct {
      float dx, dy, angle;
      bool clip;
    } settings[] = {
        {0, 0, 0, false}, {0.5f, 0.25f, 0, false}, {3, -2, 90, false}, {40, 10, 30, false}, {0, 0, 0, true}};
    for (const auto& s : settings) {
      ASSERT_EQ(GdipResetWorldTransform(g), Ok);
      ASSERT_EQ(GdipTranslateWorldTransform(g, s.dx, s.dy, MatrixOrderAppend), Ok);
      ASSERT_EQ(GdipRotateWorldTransform(g, s.angle, MatrixOrderPrepend), Ok);
      if (s.clip) {
        ASSERT_EQ(GdipSetClipRectI(g, 30, 20, 200, 150, CombineModeReplace), Ok);
      } else {
        ASSERT_EQ(GdipResetClip(g), Ok);
      }
      for (int i = 0; i < 24; ++i) {
        const float radius = i % 3 ? float(3 + (int)(unit(rng) * 40)) : 2 + unit(rng) * 40;
        const ARGB color = (i % 2 ? 0xFF000000u : 0x70000000u) | (rng() & 0xFFFFFF);
        GpPen* pen = Pen(color, float(1 + i % 4));
        // Three places a few pixels apart (mostly drawn from one kept ring), anywhere on the
        // target and across its edges.
        const float x0 = float((int)(unit(rng) * (width + 40)) - 20),
                    y0 = float((int)(unit(rng) * (height + 40)) - 20);
        for (const float step : {0.0f, 3.0f, -5.0f}) {
          const float x = x0 + step, y = y0 - step;
          ASSERT_EQ(GdipDrawEllipse(g, pen, x - radius, y - radius, 2 * radius, 2 * radius), Ok);
        }
      }
    }
  }
};

TEST_F(KeptRingLayerTest, CircleOutlinesDrawTheSameBytesWithRingsKept) {
  MakeSurface(400, 300);
  GdiplusLayer::ThreadAreaRaster().KeepRings(false);
  DrawAll(graphics);
  const std::vector<DWORD> expected = pixels;
  MakeSurface(400, 300);
  GdiplusLayer::ThreadAreaRaster().KeepRings(true);
  DrawAll(graphics);
  EXPECT_GT(GdiplusLayer::ThreadAreaRaster().KeptRingBytes(), 0u);
  int differ = 0;
  for (size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != expected[i];
  EXPECT_EQ(differ, 0);
}

TEST_F(KeptRingLayerTest, CircleOutlinesOnADeviceContextDrawTheSameBytesWithRingsKept) {
  std::vector<unsigned char> expected;
  for (const bool keep : {false, true}) {
    GdiplusLayer::ThreadAreaRaster().KeepRings(keep);
    CDibCanvas canvas(400, 300, RGB(200, 210, 190));
    GpGraphics* dc = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(canvas.Dc(), &dc), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(dc, SmoothingModeAntiAlias), Ok);
    DrawAll(dc);
    GdipDeleteGraphics(dc);
    const std::vector<unsigned char> bytes(canvas.Bits(), canvas.Bits() + size_t(400) * 300 * 4);
    if (keep) {
      EXPECT_GT(GdiplusLayer::ThreadAreaRaster().KeptRingBytes(), 0u);
      EXPECT_TRUE(bytes == expected);
    } else {
      expected = bytes;
    }
  }
}

}  // namespace GdiplusTest
