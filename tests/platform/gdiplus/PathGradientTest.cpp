// Path-gradient brushes: the exact circular blend, a moved centre, fanned outlines, and refusals.
#include <cmath>

#include "DrawFixture.h"

namespace GdiplusTest {
namespace {

class GpPathGradientTest : public DrawFixture {
 protected:
  void SetUp() override {
    MakeSurface(200, 200);
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  }
  void TearDown() override {
    GdipDeletePath(path);
    DrawFixture::TearDown();
  }
  GpPathGradient* Gradient(ARGB center, ARGB surround) {
    GpPathGradient* brush = nullptr;
    EXPECT_EQ(GdipCreatePathGradientFromPath(path, &brush), Ok);
    brushes.emplace_back(brush);
    EXPECT_EQ(GdipSetPathGradientCenterColor(brush, center), Ok);
    INT one = 1;
    EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, &surround, &one), Ok);
    return brush;
  }
  // How far a pixel is from red towards blue, 0..255.
  int Blueness(int x, int y) { return At(x, y).b; }
  GpPath* path = nullptr;
};

TEST_F(GpPathGradientTest, CircleBlendsAlongRaysAndPaintsNothingOutside) {
  ASSERT_EQ(GdipAddPathEllipse(path, 50, 50, 100, 100), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, Gradient(kRed, kBlue), 0, 0, 200, 200), Ok);
  EXPECT_LT(Blueness(100, 100), 4);
  EXPECT_NEAR(Blueness(125, 100), 128, 4);
  EXPECT_NEAR(Blueness(100, 75), 128, 4);
  EXPECT_GT(Blueness(100, 148), 240);
  stRgb_t outside = At(100, 153);
  EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
  EXPECT_EQ(At(5, 5).g, 255);
}

TEST_F(GpPathGradientTest, MovedCentreKeepsRaysStraight) {
  ASSERT_EQ(GdipAddPathEllipse(path, 50, 50, 100, 100), Ok);
  GpPathGradient* brush = Gradient(kRed, kBlue);
  GpPoint centre{70, 100};
  ASSERT_EQ(GdipSetPathGradientCenterPointI(brush, &centre), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 200, 200), Ok);
  EXPECT_LT(Blueness(70, 100), 4);
  EXPECT_NEAR(Blueness(110, 100), 128, 4);  // halfway from (70, 100) to the rim at (150, 100)
  EXPECT_NEAR(Blueness(60, 100), 128, 4);   // halfway to the rim at (50, 100)

  // A centre outside the circle is pulled back inside; the circle still bounds the paint.
  GpPointF away{400, 100};
  ASSERT_EQ(GdipSetPathGradientCenterPoint(brush, &away), Ok);
  Clear();
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 200, 200), Ok);
  EXPECT_LT(Blueness(149, 100), 10);
  EXPECT_EQ(At(160, 100).g, 255);
  EXPECT_EQ(At(100, 160).g, 255);
}

TEST_F(GpPathGradientTest, OtherOutlinesAreFannedFromTheCentre) {
  GpPointF triangle[3] = {{100, 20}, {180, 180}, {20, 180}};
  ASSERT_EQ(GdipAddPathPolygon(path, triangle, 3), Ok);
  GpPathGradient* brush = Gradient(kRed, kBlue);
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 200, 200), Ok);
  // The default centre is the centroid, (100, 126.7).
  EXPECT_LT(Blueness(100, 127), 6);
  EXPECT_NEAR(Blueness(100, 153), 128, 6);  // halfway down to the base
  EXPECT_GT(Blueness(100, 178), 240);
  EXPECT_EQ(At(30, 40).g, 255);

  // One colour per corner: the edges blend between their corners.
  ARGB corners[3] = {kBlue, kRed, 0xFF00FF00};
  INT three = 3;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, corners, &three), Ok);
  Clear();
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 200, 200), Ok);
  stRgb_t base = At(100, 179);
  EXPECT_NEAR(base.r, 128, 10);
  EXPECT_NEAR(base.g, 128, 10);
}

TEST_F(GpPathGradientTest, RefusedSettings) {
  GpPathGradient* brush = nullptr;
  EXPECT_EQ(GdipCreatePathGradientFromPath(path, &brush), InvalidParameter);  // empty path
  ASSERT_EQ(GdipAddPathEllipse(path, 50, 50, 100, 100), Ok);
  brush = Gradient(kRed, kBlue);
  ARGB colours[20] = {};
  INT count = 0;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, colours, &count), InvalidParameter);
  count = 14;  // more colours than the path has points
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, colours, &count), InvalidParameter);
  GpPointF nan{std::nanf(""), 0};
  EXPECT_EQ(GdipSetPathGradientCenterPoint(brush, &nan), InvalidParameter);
  EXPECT_EQ(GdipSetPathGradientCenterColor(nullptr, kRed), InvalidParameter);
}

}  // namespace
}  // namespace GdiplusTest
