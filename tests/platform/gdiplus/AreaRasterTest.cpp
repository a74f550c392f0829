// The area raster against exact areas: each pixel's coverage must be the area of the polygon inside
// it (worked out here by clipping the polygon to the pixel square), for outlines inside, across and
// far outside the limit, under both fill rules; and the shapes through the drawing layer that take
// it (lines with plain caps, circle outlines, polygons) against their true areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/AreaRaster.h"
#include "tests/platform/gdiplus/DrawFixture.h"
#include "tests/support/PixelArea.h"

using GdiplusLayer::CAreaRaster;
using GdiplusLayer::stPixelTarget_t;

namespace {

using stPt_t = QuorTest::stAreaPoint_t;
using QuorTest::AreaInPixel;

constexpr uint32_t kWhite = 0x00FFFFFF;

// A canvas of BGRX pixels and the raster drawing black on it.
struct stCanvas_t {
  int width, height;
  std::vector<uint32_t> pixels;
  stCanvas_t(int w, int h, uint32_t fill = kWhite) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  stPixelTarget_t Target() { return {reinterpret_cast<unsigned char*>(pixels.data()), ptrdiff_t(width) * 4}; }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  // Coverage of black over white, from the green byte.
  double Coverage(int x, int y) const { return (255 - ((At(x, y) >> 8) & 0xFF)) / 255.0; }
};

RECT Whole(const stCanvas_t& c) { return RECT{0, 0, c.width, c.height}; }

void Draw(CAreaRaster& raster, stCanvas_t& canvas, const RECT& limit,
          const std::vector<std::vector<stPt_t>>& outlines, bool winding = true, uint32_t rgb = 0,
          int alpha = 255) {
  ASSERT_TRUE(raster.Begin(limit));
  for (const auto& outline : outlines) {
    for (size_t i = 0; i < outline.size(); ++i) {
      const stPt_t a = outline[i], b = outline[(i + 1) % outline.size()];
      raster.Edge(a.x, a.y, b.x, b.y);
    }
  }
  raster.Blend(canvas.Target(), winding, rgb, alpha);
}

}  // namespace

TEST(AreaRaster, CoverageIsTheAreaInsideEachPixel) {
  struct {
    const char* name;
    std::vector<stPt_t> polygon;
  } cases[] = {
      {"fractional box", {{3.25, 2.5}, {17.75, 2.5}, {17.75, 9.125}, {3.25, 9.125}}},
      {"thin sliver", {{1.1, 1.2}, {30.7, 14.9}, {30.9, 15.3}}},
      {"steep triangle", {{10.5, 0.3}, {12.2, 19.8}, {9.1, 19.1}}},
      {"turned square", {{16, 1.5}, {30.5, 10}, {16, 18.5}, {1.5, 10}}},
      {"edge on pixel borders", {{2, 2}, {9, 2}, {9, 9}, {2, 9}}},
      {"clockwise concave", {{2, 2}, {2, 18}, {28, 18}, {14, 10}, {28, 2}}},
      {"one-pixel wide", {{5.5, 3.2}, {6.5, 3.2}, {6.5, 16.7}, {5.5, 16.7}}},
      // A side crossing some twenty columns within a row, well apart from the other side.
      {"shallow side", {{2.25, 2.1}, {8.5, 2.1}, {30.5, 2.9}, {30.5, 9.4}, {2.25, 9.4}}},
      // Rows whose sides come in either order, and rows crossed by more than two edges, with
      // empty and filled stretches between them.
      {"counter-clockwise octagon",
       {{10.3, 1.2},
        {4.1, 4.4},
        {2.2, 10.6},
        {4.6, 16.1},
        {10.7, 18.8},
        {22.5, 16.3},
        {29.4, 10.2},
        {24.8, 3.9}}},
      {"comb",
       {{1.5, 1.5},
        {30.5, 1.5},
        {30.5, 18.5},
        {26.25, 18.5},
        {24.5, 5.5},
        {20.5, 18.5},
        {16.5, 6.5},
        {12.75, 18.5},
        {8.5, 4.5},
        {5.5, 18.5},
        {1.5, 18.5}}},
  };
  CAreaRaster raster;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stCanvas_t canvas(32, 20);
    Draw(raster, canvas, Whole(canvas), {c.polygon});
    double worst = 0;
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.width; ++x)
        worst = std::max(worst, std::abs(canvas.Coverage(x, y) - AreaInPixel(c.polygon, x, y)));
    EXPECT_LE(worst, 1.0 / 255 + 1e-6);  // within the rounding to a byte
  }
}

// Outlines reaching past the limit on every side, even far past it: inside the limit the coverage
// is what the whole outline gives, and not a pixel outside the limit changes.
TEST(AreaRaster, ALimitCutsTheOutlineAndNothingOutsideIsWritten) {
  struct {
    const char* name;
    std::vector<stPt_t> polygon;
  } cases[] = {
      {"across every side", {{-3.5, 6.25}, {20.5, -4}, {44.75, 10.5}, {16, 27.5}}},
      {"far away corners", {{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}}},
      {"left of the limit only", {{-9, 2}, {-1, 2}, {-1, 20}, {-9, 20}}},
      {"sliver through the limit", {{-50, 3.1}, {80, 13.7}, {80, 14.2}, {-50, 3.6}}},
  };
  CAreaRaster raster;
  const RECT limit{6, 4, 26, 16};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stCanvas_t canvas(32, 20);
    Draw(raster, canvas, limit, {c.polygon});
    double worst = 0;
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        const bool inside = x >= limit.left && x < limit.right && y >= limit.top && y < limit.bottom;
        if (!inside) {
          ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
          continue;
        }
        worst = std::max(worst, std::abs(canvas.Coverage(x, y) - AreaInPixel(c.polygon, x, y)));
      }
    }
    EXPECT_LE(worst, 1.0 / 255 + 1e-6);
  }
}

// Two squares overlapping in the middle: under the nonzero rule the overlap is covered once (same
// turn) or not at all (opposite turns); under even-odd it is a hole either way.
TEST(AreaRaster, FillRulesDecideTheOverlap) {
  const std::vector<stPt_t> left{{2, 2}, {14, 2}, {14, 14}, {2, 14}};
  const std::vector<stPt_t> right{{8, 8}, {20, 8}, {20, 20}, {8, 20}};
  const std::vector<stPt_t> rightReversed{{8, 8}, {8, 20}, {20, 20}, {20, 8}};
  struct {
    const char* name;
    const std::vector<stPt_t>& second;
    bool winding;
    double overlap;
  } cases[] = {
      {"nonzero, same turn", right, true, 1},
      {"nonzero, opposite turns", rightReversed, true, 0},
      {"even-odd, same turn", right, false, 0},
      {"even-odd, opposite turns", rightReversed, false, 0},
  };
  CAreaRaster raster;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stCanvas_t canvas(24, 24);
    Draw(raster, canvas, Whole(canvas), {left, c.second}, c.winding);
    EXPECT_NEAR(canvas.Coverage(10, 10), c.overlap, 1e-9);  // the overlap
    EXPECT_NEAR(canvas.Coverage(4, 4), 1, 1e-9);            // one square only
    EXPECT_NEAR(canvas.Coverage(18, 18), 1, 1e-9);
    EXPECT_NEAR(canvas.Coverage(4, 18), 0, 1e-9);  // neither
  }
}

// A shape leaves nothing behind: the next one, elsewhere and of another size, gives exactly the
// pixels it gives alone; colour and alpha blend with rounding, and the fourth byte ends 0.
TEST(AreaRaster, EachShapeStartsCleanAndBlendsItsColour) {
  const std::vector<stPt_t> first{{1.3, 1.6}, {30.2, 3.1}, {12.5, 18.9}};
  const std::vector<stPt_t> second{{20.4, 5.5}, {27.9, 6.1}, {24.2, 15.8}};
  CAreaRaster raster;
  stCanvas_t alone(32, 20, 0xFF808080), both(32, 20, 0xFF808080);
  Draw(raster, alone, Whole(alone), {second}, true, 0x204060, 200);
  Draw(raster, both, RECT{0, 0, 31, 19}, {first}, true, 0x00FF00);
  stCanvas_t afterFirst = both;
  Draw(raster, both, Whole(both), {second}, true, 0x204060, 200);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double area = AreaInPixel(second, x, y);
      if (area == 0) {
        EXPECT_EQ(both.At(x, y), afterFirst.At(x, y)) << x << "," << y;
        continue;
      }
      // 0x80 under the colour at alpha 200 times the coverage, in each byte.
      const int a = int(area * 200 + 0.5);
      if (a == 0) {
        EXPECT_EQ(alone.At(x, y), 0xFF808080u) << x << "," << y;  // too faint to change a byte: untouched
        continue;
      }
      auto mix = [&](int s) { return (s * a + 0x80 * (255 - a) + 127) / 255; };
      const uint32_t expected = uint32_t(mix(0x20)) << 16 | uint32_t(mix(0x40)) << 8 | uint32_t(mix(0x60));
      ASSERT_EQ(alone.At(x, y), expected) << x << "," << y;
    }
  }
}

// A small limit gives each row its whole width of cells, a large one packs the touched cells only:
// the same outlines, alternating between the two, give the same pixels and leave nothing behind
// for each other.
TEST(AreaRaster, SmallAndLargeLimitsGiveTheSamePixels) {
  std::vector<stPt_t> ring, hole;
  for (int i = 0; i < 40; ++i) {
    const double t = 2 * M_PI * i / 40;
    ring.push_back({40.3 + 21.7 * std::cos(t), 30.6 + 21.7 * std::sin(t)});
    hole.push_back({40.3 + 9.2 * std::cos(-t), 30.6 + 9.2 * std::sin(-t)});
  }
  const std::vector<stPt_t> sliver{{3.2, 58.1}, {77.9, 2.4}, {78.3, 3.3}};
  struct {
    const char* name;
    std::vector<std::vector<stPt_t>> outlines;
    bool winding;
  } cases[] = {
      {"ring", {ring, hole}, true},
      {"sliver, even-odd", {sliver}, false},
      {"ring and sliver", {ring, hole, sliver}, true},
  };
  CAreaRaster raster;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stCanvas_t small(600, 400), large(600, 400);
    Draw(raster, small, RECT{0, 0, 82, 62}, c.outlines, c.winding, 0x103070, 230);    // 84 x 62 cells
    Draw(raster, large, RECT{0, 0, 600, 400}, c.outlines, c.winding, 0x103070, 230);  // past the small size
    ASSERT_EQ(small.pixels, large.pixels);
    EXPECT_GT(std::count_if(small.pixels.begin(), small.pixels.end(), [](uint32_t p) { return p != kWhite; }),
              100);
  }
}

// Outlines ended one by one keep each row's columns apart, so that the raster passes over the
// empty columns between them (a ring's hole, the gap between two shapes) without reading them; the
// same edges added with no outline ended are scanned column by column. Both must give the same
// pixels, whatever the outlines' overlap, fill rule, colour and limit.
TEST(AreaRaster, OutlinesKeptApartGiveThePixelsOfOneScan) {
  auto circle = [](double cx, double cy, double r, int n, bool reverse) {
    std::vector<stPt_t> points;
    for (int i = 0; i < n; ++i) {
      const double t = (reverse ? -2 : 2) * M_PI * i / n;
      points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return points;
  };
  const std::vector<stPt_t> box{{10.5, 8.25}, {70.75, 8.25}, {70.75, 50.5}, {10.5, 50.5}},
      boxHole{{13.5, 11.25}, {13.5, 47.5}, {67.75, 47.5}, {67.75, 11.25}},
      star{{40, 2}, {52, 58}, {5, 22}, {75, 22}, {28, 58}};
  struct {
    const char* name;
    std::vector<std::vector<stPt_t>> outlines;
  } cases[] = {
      {"thin ring", {circle(40.3, 30.6, 25.5, 90, false), circle(40.3, 30.6, 24.5, 90, true)}},
      {"wide ring", {circle(40.7, 29.2, 27, 60, false), circle(40.7, 29.2, 8.4, 30, true)}},
      {"rings inside rings",
       {circle(40, 30, 28, 64, false), circle(40, 30, 20, 64, true), circle(40, 30, 12, 48, false),
        circle(40, 30, 4, 16, true)}},
      {"hole turning the same way", {circle(40, 30, 26, 64, false), circle(40.5, 30.5, 20, 64, false)}},
      {"box outline", {box, boxHole}},
      {"overlapping shapes", {star, circle(20, 30, 14, 40, false), circle(60.5, 33, 16, 40, true)}},
  };
  const RECT limits[] = {{0, 0, 82, 62}, {0, 0, 300, 260}, {23, 9, 71, 44}};
  CAreaRaster raster;
  for (const auto& c : cases) {
    for (const RECT& limit : limits) {
      for (const bool winding : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.name << ", limit " << limit.right << "x" << limit.bottom
                                        << (winding ? ", nonzero" : ", even-odd"));
        stCanvas_t scanned(300, 260, 0x00507090), apart(300, 260, 0x00507090);
        Draw(raster, scanned, limit, c.outlines, winding, 0x10E070, 201);
        ASSERT_TRUE(raster.Begin(limit));
        for (const auto& outline : c.outlines) {
          std::vector<double> xy;
          for (const stPt_t& p : outline) xy.insert(xy.end(), {p.x, p.y});
          raster.Polygon(xy.data(), (int)outline.size());
        }
        raster.Blend(apart.Target(), winding, 0x10E070, 201);
        ASSERT_EQ(scanned.pixels, apart.pixels);
      }
    }
  }
}

TEST(AreaRaster, RowsMayRunUpwardInMemory) {
  // A bottom-up picture: the target's first row is the last in memory.
  std::vector<uint32_t> memory(16 * 8, kWhite);
  stPixelTarget_t target{reinterpret_cast<unsigned char*>(memory.data() + 16 * 7), -16 * 4};
  CAreaRaster raster;
  ASSERT_TRUE(raster.Begin(RECT{0, 0, 16, 8}));
  const double box[] = {2, 1, 6, 1, 6, 3, 2, 3};
  raster.Polygon(box, 4);
  const RECT written = raster.Blend(target, true, 0, 255);
  EXPECT_EQ(written.left, 2);
  EXPECT_EQ(written.top, 1);
  EXPECT_EQ(written.right, 6);
  EXPECT_EQ(written.bottom, 3);
  EXPECT_EQ(memory[16 * 6 + 2], 0u);  // row 1 from the top
  EXPECT_EQ(memory[16 * 1 + 2], kWhite);
}

TEST(AreaRaster, RefusesEmptyAndOversizedLimits) {
  CAreaRaster raster;
  EXPECT_FALSE(raster.Begin(RECT{5, 5, 5, 9}));
  EXPECT_FALSE(raster.Begin(RECT{5, 9, 8, 2}));
  EXPECT_FALSE(raster.Begin(RECT{0, 0, 30000, 30000}));
  EXPECT_TRUE(raster.Begin(RECT{0, 0, 1, 1}));
  EXPECT_EQ(raster.Blend({nullptr, 0}, true, 0, 255).right, 0);  // nothing drawn, nothing read
}

// [SECTION] Through the drawing layer

namespace {

using namespace GdiplusTest;

class AreaShapesTest : public DrawFixture {
 protected:
  // A clear surface in a world turned by `degrees`.
  void Start(double degrees) {
    Clear();
    GdipResetWorldTransform(graphics);
    if (degrees != 0) GdipRotateWorldTransform(graphics, REAL(degrees), MatrixOrderAppend);
    turn_ = degrees * M_PI / 180;
  }
  // The drawing against `inside` (a test of world points): every pixel within 10 levels of the
  // true area, 0.5 on average; the picture is written as `name`.png when not.
  template <typename Inside>
  void ExpectTrueArea(Inside inside, const std::string& name) {
    const double cs = std::cos(turn_), sn = std::sin(turn_);
    const auto error = Error([&](double x, double y) { return inside(x * cs + y * sn, -x * sn + y * cs); });
    EXPECT_LE(error.first, 10) << "worst level difference";
    EXPECT_LE(error.second, 0.5) << "mean level difference";
    if (HasFailure()) WritePng(name + ".png");
  }
  double turn_ = 0;

  // The coverage the layer drew of black on white against `inside` sampled 32 x 32 times per
  // pixel (centres on integers, as the layer places them): the worst and the mean difference.
  template <typename Inside>
  std::pair<double, double> Error(Inside inside) {
    double worst = 0, sum = 0;
    constexpr int kSamples = 32;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int in = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            in += inside(x - 0.5 + (sx + 0.5) / kSamples, y - 0.5 + (sy + 0.5) / kSamples);
        const double e = std::abs(Ink(x, y) / 255.0 - double(in) / (kSamples * kSamples));
        worst = std::max(worst, e);
        sum += e;
      }
    }
    return {worst * 255, sum / (width * height) * 255};
  }
};

double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - x0 - t * dx, y - y0 - t * dy);
}

}  // namespace

// Lines with each plain cap, circle outlines thin, thick and fuller than their radius, a circle
// and a line in a turned world: every pixel within a few levels of the true shape's area.
TEST_F(AreaShapesTest, LinesAndCircleOutlinesCoverTheirTrueArea) {
  struct {
    const char* name;
    LineCap cap;
    REAL width;
    double x0, y0, x1, y1;  // a line, or a circle at (x0, y0) of radius x1 when y1 < 0
    double turn, scale;
  } cases[] = {
      {"round caps", LineCapRound, 2, 10, 12, 100, 61, 0, 1},
      {"flat caps", LineCapFlat, 5, 14, 40, 96, 20, 0, 1},
      {"square caps", LineCapSquare, 3, 20, 70, 70, 66, 0, 1},
      {"thick round caps", LineCapRound, 11.5, 30, 30, 80, 50, 0, 1},
      {"turned", LineCapRound, 2, 40, 5, 90, 25, 30, 1},
      {"thin circle", LineCapFlat, 2, 60, 40, 25, -1, 0, 1},
      {"thick circle", LineCapFlat, 9, 60, 40, 30, -1, 0, 1},
      {"pen wider than the circle", LineCapFlat, 14, 60, 40, 4, -1, 0, 1},
      {"turned circle", LineCapFlat, 2, 50, 10, 12, -1, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.turn);
    GpPen* pen = Pen(kBlack, c.width);
    ASSERT_EQ(GdipSetPenLineCap197819(pen, c.cap, c.cap, DashCapFlat), Ok);
    const double half = c.width / 2;
    const std::string png = std::string("area-shape-") + c.name;
    if (c.y1 < 0) {
      const double r = c.x1;
      ASSERT_EQ(GdipDrawEllipse(graphics, pen, REAL(c.x0 - r), REAL(c.y0 - r), REAL(2 * r), REAL(2 * r)), Ok);
      ExpectTrueArea([&](double x, double y) { return std::abs(std::hypot(x - c.x0, y - c.y0) - r) <= half; },
                     png);
      continue;
    }
    ASSERT_EQ(GdipDrawLine(graphics, pen, REAL(c.x0), REAL(c.y0), REAL(c.x1), REAL(c.y1)), Ok);
    const double length = std::hypot(c.x1 - c.x0, c.y1 - c.y0);
    const double ux = (c.x1 - c.x0) / length, uy = (c.y1 - c.y0) / length;
    ExpectTrueArea(
        [&](double x, double y) {
          if (c.cap == LineCapRound) return SegmentDistance(x, y, c.x0, c.y0, c.x1, c.y1) <= half;
          const double grow = c.cap == LineCapSquare ? half : 0;
          const double along = (x - c.x0) * ux + (y - c.y0) * uy, across = -(x - c.x0) * uy + (y - c.y0) * ux;
          return along >= -grow && along <= length + grow && std::abs(across) <= half;
        },
        png);
  }
}

// Filled circles and ellipses, also in a turned world, against their true areas.
TEST_F(AreaShapesTest, FilledEllipsesCoverTheirTrueArea) {
  struct {
    const char* name;
    double cx, cy, rx, ry, turn;
  } cases[] = {
      {"circle", 40.3, 30, 21.5, 21.5, 0},
      {"wide ellipse", 60, 40, 50, 12.25, 0},
      {"turned ellipse", 70, 10, 30, 9, 35},
      {"tiny circle", 10, 10, 0.75, 0.75, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.turn);
    ASSERT_EQ(GdipFillEllipse(graphics, Solid(kBlack), REAL(c.cx - c.rx), REAL(c.cy - c.ry), REAL(2 * c.rx),
                              REAL(2 * c.ry)),
              Ok);
    ExpectTrueArea(
        [&](double x, double y) {
          const double dx = x - c.cx, dy = y - c.cy;
          return (dx * dx) / (c.rx * c.rx) + (dy * dy) / (c.ry * c.ry) <= 1;
        },
        std::string("area-fill-") + c.name);
  }
}

// Box outlines with mitred and round corners, a pen wider than the box is high, and a turned world.
TEST_F(AreaShapesTest, BoxOutlinesCoverTheirTrueArea) {
  struct {
    const char* name;
    LineJoin join;
    REAL width;
    double x, y, w, h, turn;
  } cases[] = {
      {"mitred", LineJoinMiter, 3, 10.25, 8.5, 60, 40, 0},
      {"round corners", LineJoinRound, 7, 20, 15, 70, 45, 0},
      {"pen wider than the box is high", LineJoinMiter, 12, 15, 30, 80, 8, 0},
      {"turned", LineJoinRound, 4, 40, -20, 50, 30, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.turn);
    GpPen* pen = Pen(kBlack, c.width);
    ASSERT_EQ(GdipSetPenLineJoin(pen, c.join), Ok);
    ASSERT_EQ(GdipDrawRectangle(graphics, pen, REAL(c.x), REAL(c.y), REAL(c.w), REAL(c.h)), Ok);
    const double half = c.width / 2, l = c.x, t = c.y, r = c.x + c.w, b = c.y + c.h;
    ExpectTrueArea(
        [&](double x, double y) {
          if (c.join == LineJoinRound) {
            const double d = std::min({SegmentDistance(x, y, l, t, r, t), SegmentDistance(x, y, r, t, r, b),
                                       SegmentDistance(x, y, r, b, l, b), SegmentDistance(x, y, l, b, l, t)});
            return d <= half;
          }
          const bool outer = x >= l - half && x <= r + half && y >= t - half && y <= b + half;
          const bool inner = x > l + half && x < r - half && y > t + half && y < b - half;
          return outer && !inner;
        },
        std::string("area-box-") + c.name);
  }
}
