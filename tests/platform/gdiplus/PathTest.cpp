// Paths: how figures continue or start, point counts, fill modes, and refused additions.
#include <limits>

#include "DrawFixture.h"

namespace GdiplusTest {
namespace {

class GpPathTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  }
  void TearDown() override {
    GdipDeletePath(path);
    DrawFixture::TearDown();
  }
  INT Count() {
    INT count = -1;
    EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
    return count;
  }
  GpPath* path = nullptr;
};

TEST_F(GpPathTest, LinesArcsAndCurvesContinueTheOpenFigure) {
  ASSERT_EQ(GdipAddPathLine(path, 10, 10, 40, 10), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 40, 10, 40, 40), Ok);  // starts where the figure ends: no new point
  EXPECT_EQ(Count(), 3);
  ASSERT_EQ(GdipAddPathLine(path, 70, 40, 70, 10), Ok);  // joined by a line from (40, 40)
  EXPECT_EQ(Count(), 5);
  ASSERT_EQ(GdipDrawPath(graphics, Pen(kBlack, 2), path), Ok);
  EXPECT_GT(Ink(55, 40), 200);
}

TEST_F(GpPathTest, EllipsesAndPolygonsStandAlone) {
  ASSERT_EQ(GdipAddPathEllipse(path, 10, 10, 40, 40), Ok);
  EXPECT_EQ(Count(), 13);
  ASSERT_EQ(GdipAddPathLine(path, 80, 30, 110, 30), Ok);  // a figure of its own
  GpPointF triangle[3] = {{60, 70}, {80, 50}, {100, 70}};
  ASSERT_EQ(GdipAddPathPolygon(path, triangle, 3), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 10, 75, 30, 75), Ok);
  EXPECT_EQ(Count(), 13 + 2 + 3 + 2);
  ASSERT_EQ(GdipDrawPath(graphics, Pen(kBlack, 2), path), Ok);
  EXPECT_LT(Ink(65, 30), 5);    // nothing joins the ellipse to the line
  EXPECT_GT(Ink(80, 70), 200);  // the polygon is closed
  EXPECT_LT(Ink(45, 72), 5);    // nothing joins the polygon to the last line
}

TEST_F(GpPathTest, PointCountsOfTheShapes) {
  GpPointF four[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  GpPointF back[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  struct {
    GpStatus status;
    INT count;
  } cases[] = {
      {GdipAddPathBeziers(path, four, 4), 4},
      {GdipAddPathCurve(path, back, 4), 4 + 9},  // starts at the Beziers' end: three per segment
      {GdipAddPathArc(path, 0, 0, 20, 20, 0, 180), 4 + 9 + 1 + 6},  // joined by a line, two quarters
      {GdipAddPathLine2(path, four, 2), 4 + 9 + 1 + 6 + 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, Ok);
  EXPECT_EQ(Count(), cases[3].count);
  ASSERT_EQ(GdipResetPath(path), Ok);
  EXPECT_EQ(Count(), 0);
}

TEST_F(GpPathTest, FillModesAndImplicitClosing) {
  GpPointF outer[4] = {{10, 10}, {90, 10}, {90, 70}, {10, 70}};
  GpPointF inner[4] = {{30, 30}, {70, 30}, {70, 50}, {30, 50}};
  ASSERT_EQ(GdipAddPathPolygon(path, outer, 4), Ok);
  ASSERT_EQ(GdipAddPathPolygon(path, inner, 4), Ok);
  ASSERT_EQ(GdipFillPath(graphics, Solid(kBlack), path), Ok);
  EXPECT_EQ(Ink(50, 40), 0);
  EXPECT_EQ(Ink(20, 40), 255);

  GpPath* winding = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeWinding, &winding), Ok);
  ASSERT_EQ(GdipAddPathPolygon(winding, outer, 4), Ok);
  ASSERT_EQ(GdipAddPathPolygon(winding, inner, 4), Ok);
  Clear();
  ASSERT_EQ(GdipFillPath(graphics, Solid(kBlack), winding), Ok);
  EXPECT_EQ(Ink(50, 40), 255);
  // An open figure is closed by the fill.
  ASSERT_EQ(GdipResetPath(winding), Ok);
  GpPointF open[3] = {{10, 10}, {50, 10}, {10, 50}};
  ASSERT_EQ(GdipAddPathLine2(winding, open, 3), Ok);
  Clear();
  ASSERT_EQ(GdipFillPath(graphics, Solid(kBlack), winding), Ok);
  EXPECT_EQ(Ink(20, 20), 255);
  GdipDeletePath(winding);
}

TEST_F(GpPathTest, RefusedAdditionsLeaveThePathAsItWas) {
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 10, 10), Ok);
  GpPointF bad[4] = {{0, 0}, {nan, 1}, {2, 2}, {3, 3}};
  GpPointF good[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(GdipAddPathLine2(path, bad, 4), InvalidParameter);
  EXPECT_EQ(GdipAddPathBeziers(path, good, 3), InvalidParameter);
  EXPECT_EQ(GdipAddPathPolygon(path, good, 2), InvalidParameter);
  EXPECT_EQ(GdipAddPathArc(path, 0, 0, 0, 10, 0, 90), InvalidParameter);
  EXPECT_EQ(GdipAddPathEllipse(path, 0, 0, -1, 10), InvalidParameter);
  EXPECT_EQ(GdipAddPathCurve(path, good, 1), InvalidParameter);
  EXPECT_EQ(Count(), 2);
  GpPath* none = nullptr;
  EXPECT_EQ(GdipCreatePath(FillMode(5), &none), InvalidParameter);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace GdiplusTest
