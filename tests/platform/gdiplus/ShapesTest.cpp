// Simple shapes: coverage of fills, crisp outlines, fill modes, true-angle arcs and pies.
#include <cmath>

#include "DrawFixture.h"
#include "platform/gdiplus/Internal.h"

namespace GdiplusTest {
namespace {

using GpShapesTest = DrawFixture;

TEST_F(GpShapesTest, FilledRectangleCoversHalfOfTheEdgePixels) {
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 10, 10, 20, 20), Ok);
  struct {
    int x, y, low, high;
  } cases[] = {
      {20, 20, 250, 255},  // inside
      {10, 20, 115, 140},  // left edge: half
      {30, 20, 115, 140},  // right edge: half
      {20, 30, 115, 140},  // bottom edge: half
      {10, 10, 50, 75},    // corner: a quarter
      {9, 20, 0, 2},       // outside
      {31, 20, 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_GE(Ink(c.x, c.y), c.low) << c.x << "," << c.y;
    EXPECT_LE(Ink(c.x, c.y), c.high) << c.x << "," << c.y;
  }
}

TEST_F(GpShapesTest, OnePixelRectangleOutlineIsCrisp) {
  ASSERT_EQ(GdipDrawRectangleI(graphics, Pen(kBlack, 1), 10, 10, 20, 15), Ok);
  for (int x = 10; x <= 30; ++x) {
    EXPECT_GT(Ink(x, 10), 240) << x;
    EXPECT_GT(Ink(x, 25), 240) << x;
    EXPECT_LT(Ink(x, 9), 10) << x;
    if (x > 10 && x < 30) {
      EXPECT_LT(Ink(x, 11), 10) << x;
    }
  }
  EXPECT_GT(Ink(10, 17), 240);
  EXPECT_GT(Ink(30, 17), 240);
}

TEST_F(GpShapesTest, FilledEllipseCoversItsInsideOnly) {
  ASSERT_EQ(GdipFillEllipse(graphics, Solid(kBlack), 20, 10, 60, 40), Ok);  // centre (50, 30), radii 30, 20
  EXPECT_EQ(Ink(50, 30), 255);
  EXPECT_EQ(Ink(50, 12), 255);
  EXPECT_EQ(Ink(22, 30), 255);
  EXPECT_EQ(Ink(50, 8), 0);
  EXPECT_EQ(Ink(24, 14), 0);  // beyond the curve near the box corner
  EXPECT_EQ(Ink(82, 30), 0);
  int edge = Ink(50, 50);  // the bottom of the ellipse crosses the middle of this pixel
  EXPECT_GT(edge, 90);
  EXPECT_LT(edge, 165);
}

TEST_F(GpShapesTest, PolygonFillModes) {
  // A five-pointed star drawn in one stroke: its centre is covered twice.
  GpPointF star[5];
  for (int i = 0; i < 5; ++i) {
    double a = (-90 + 144 * i) * M_PI / 180;
    star[i] = {REAL(60 + 35 * std::cos(a)), REAL(40 + 35 * std::sin(a))};
  }
  ASSERT_EQ(GdipFillPolygon(graphics, Solid(kBlack), star, 5, FillModeAlternate), Ok);
  EXPECT_EQ(Ink(60, 42), 0);
  EXPECT_EQ(Ink(60, 10), 255);  // a point of the star
  Clear();
  ASSERT_EQ(GdipFillPolygon(graphics, Solid(kBlack), star, 5, FillModeWinding), Ok);
  EXPECT_EQ(Ink(60, 42), 255);
  EXPECT_EQ(GdipFillPolygon(graphics, Solid(kBlack), star, 2, FillModeWinding), InvalidParameter);
  EXPECT_EQ(GdipFillPolygon(graphics, Solid(kBlack), star, 5, FillMode(7)), InvalidParameter);
}

TEST_F(GpShapesTest, PieAnglesAreTrueAnglesOnTheEllipse) {
  // A wide ellipse: a parametric 45 degrees would end the pie near 26.6 degrees instead.
  ASSERT_EQ(GdipFillPie(graphics, Solid(kBlack), 0, 20, 120, 40, 0, 45), Ok);  // centre (60, 40)
  auto ink = [&](double degrees, double r) {
    double a = degrees * M_PI / 180;
    return Ink(int(std::lround(60 + r * std::cos(a))), int(std::lround(40 + r * std::sin(a))));
  };
  EXPECT_EQ(ink(40, 20), 255);
  EXPECT_EQ(ink(5, 40), 255);
  EXPECT_EQ(ink(50, 20), 0);
  EXPECT_EQ(ink(-10, 30), 0);
}

TEST_F(GpShapesTest, NegativeSweepsRunAnticlockwiseAndFullTurnsAreCut) {
  ASSERT_EQ(GdipFillPie(graphics, Solid(kBlack), 20, 0, 80, 80, 0, -90), Ok);  // centre (60, 40)
  EXPECT_EQ(Ink(75, 25), 255);                                                 // up and right
  EXPECT_EQ(Ink(75, 55), 0);                                                   // down and right
  EXPECT_EQ(Ink(45, 25), 0);

  auto arc = [&](REAL sweep) {
    Clear();
    EXPECT_EQ(GdipDrawArc(graphics, Pen(kBlack, 3), 20, 0, 80, 80, 30, sweep), Ok);
    return pixels;
  };
  EXPECT_EQ(arc(720), arc(360));
  EXPECT_EQ(arc(-1000), arc(-360));
}

TEST_F(GpShapesTest, PieOutlineRunsThroughTheCentre) {
  ASSERT_EQ(GdipDrawPie(graphics, Pen(kBlack, 2), 20, 0, 80, 80, 0, 90), Ok);  // centre (60, 40)
  EXPECT_GT(Ink(60, 40), 200);
  EXPECT_GT(Ink(80, 40), 200);  // along the first radius
  EXPECT_GT(Ink(60, 60), 200);  // along the second radius
  EXPECT_LT(Ink(70, 50), 10);   // inside the wedge
  EXPECT_LT(Ink(40, 40), 10);   // beyond it
}

TEST_F(GpShapesTest, ZeroAndNegativeSizesDrawNothing) {
  GpPen* pen = Pen(kBlack, 2);
  GpBrush* brush = Solid(kBlack);
  EXPECT_EQ(GdipFillRectangle(graphics, brush, 10, 10, 0, 10), Ok);
  EXPECT_EQ(GdipFillRectangle(graphics, brush, 10, 10, -10, 10), Ok);
  EXPECT_EQ(GdipDrawEllipse(graphics, pen, 10, 10, 10, -1), Ok);
  EXPECT_EQ(GdipFillPie(graphics, brush, 10, 10, 0, 10, 0, 90), Ok);
  EXPECT_EQ(GdipDrawArc(graphics, pen, 10, 10, -5, 10, 0, 90), Ok);
  EXPECT_TRUE(Blank());
}

// Filled and outlined ellipses find their device box from the ellipse itself rather than from the
// path of curves that stands for it; every pixel and status must stay what drawing that path (with
// the ellipse it is) gives, on and off the surface, for tiny and huge radii, any pen, a shifted or
// turned world and a clip.
TEST_F(GpShapesTest, EllipsesDrawAsTheirMeasuredPath) {
  MakeSurface(64, 48);
  std::vector<DWORD> expected(pixels.size());
  GpGraphics* reference = nullptr;
  ASSERT_EQ(GdiplusLayer::CreateGraphicsOnSurface(
                {reinterpret_cast<BYTE*>(expected.data()), width, height, width * 4}, &reference),
            Ok);
  ASSERT_EQ(GdipSetSmoothingMode(reference, SmoothingModeAntiAlias), Ok);
  struct {
    REAL cx, cy, rx, ry;
  } ellipses[] = {
      {20, 20, 0.3f, 0.3f},     {20.5f, 20.5f, 0.5f, 0.5f},
      {30, 24, 1, 1},           {31.25f, 22.7f, 5.6f, 5.6f},
      {32, 24, 18, 18},         {-3, 10, 9, 9},
      {60, 45, 12, 12},         {32, 24, 200, 200},
      {32, 24, 1e6f, 1e6f},     {-2e6f, 24, 2e6f, 2e6f},
      {32, 24, 4.5e6f, 4.5e6f}, {20, 30, 14, 6.5f},
      {1e7f, 24, 3, 3},         {32, 2e9f, 3, 3},
  };
  struct {
    REAL width;
    LineJoin join;
  } pens[] = {{1, LineJoinMiter}, {0.4f, LineJoinRound}, {2, LineJoinRound}, {7.5f, LineJoinMiter}};
  enum class eWorld { kPlain, kShifted, kTurned, kClipped };
  for (eWorld world : {eWorld::kPlain, eWorld::kShifted, eWorld::kTurned, eWorld::kClipped}) {
    for (GpGraphics* g : {graphics, reference}) {
      ASSERT_EQ(GdipResetWorldTransform(g), Ok);
      ASSERT_EQ(GdipResetClip(g), Ok);
      if (world == eWorld::kShifted) {
        ASSERT_EQ(GdipTranslateWorldTransform(g, 3.25f, -1.5f, MatrixOrderPrepend), Ok);
      }
      if (world == eWorld::kTurned) {
        ASSERT_EQ(GdipRotateWorldTransform(g, 30, MatrixOrderPrepend), Ok);
      }
      if (world == eWorld::kClipped) {
        ASSERT_EQ(GdipSetClipRectI(g, 10, 8, 30, 20, CombineModeReplace), Ok);
      }
    }
    for (const auto& e : ellipses) {
      const GpRectF box{e.cx - e.rx, e.cy - e.ry, 2 * e.rx, 2 * e.ry};
      const auto where = ::testing::Message() << "world " << int(world) << " ellipse " << e.cx << "," << e.cy
                                              << " " << e.rx << "x" << e.ry;
      Clear();
      expected.assign(pixels.size(), 0x00FFFFFF);
      GpPath path;
      GdiplusLayer::AppendEllipse(path, box.X, box.Y, box.Width, box.Height);
      GpBrush* brush = Solid(0xC0204080);
      EXPECT_EQ(GdipFillEllipse(graphics, brush, box.X, box.Y, box.Width, box.Height),
                GdiplusLayer::FillFigures(reference, brush, path, FillModeAlternate, {&box}))
          << where;
      EXPECT_TRUE(pixels == expected) << where << " filled";
      for (const auto& p : pens) {
        Clear();
        expected.assign(pixels.size(), 0x00FFFFFF);
        GpPen* pen = Pen(0xE0803010, p.width);
        ASSERT_EQ(GdipSetPenLineJoin(pen, p.join), Ok);
        EXPECT_EQ(GdipDrawEllipse(graphics, pen, box.X, box.Y, box.Width, box.Height),
                  GdiplusLayer::StrokeFigures(reference, pen, path, {&box}))
            << where << " pen " << p.width;
        EXPECT_TRUE(pixels == expected) << where << " pen " << p.width;
      }
    }
  }
  GdipDeleteGraphics(reference);
}

}  // namespace
}  // namespace GdiplusTest
