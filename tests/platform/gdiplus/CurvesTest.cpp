// Bezier chains and cardinal splines: counts, passing through the points, tension 0, closed fills.
#include "DrawFixture.h"

namespace GdiplusTest {
namespace {

using GpCurvesTest = DrawFixture;

const GpPointF kZigzag[5] = {{10, 60}, {35, 15}, {60, 60}, {85, 15}, {110, 60}};

TEST_F(GpCurvesTest, BezierChainsNeedThreePointsPerCurvePlusOne) {
  GpPointF points[10];
  for (int i = 0; i < 10; ++i) points[i] = {REAL(10 + 10 * i), REAL(i % 2 ? 20 : 60)};
  for (INT count = 0; count <= 10; ++count) {
    Clear();
    bool valid = count >= 4 && (count - 1) % 3 == 0;
    EXPECT_EQ(GdipDrawBeziers(graphics, Pen(kBlack, 2), points, count), valid ? Ok : InvalidParameter)
        << count;
    EXPECT_EQ(Blank(), !valid) << count;
  }
}

TEST_F(GpCurvesTest, CardinalSplinePassesThroughItsPoints) {
  for (REAL tension : {0.5f, 1.0f, 2.0f}) {
    Clear();
    ASSERT_EQ(GdipDrawCurve2(graphics, Pen(kBlack, 3), kZigzag, 5, tension), Ok);
    // The two ends are flat-capped: their pixels are half covered.
    for (const GpPointF& p : kZigzag) EXPECT_GT(Ink(int(p.X), int(p.Y)), 110) << tension;
  }
  // With tension the first segment bows out: halfway it runs through (20.9, 34.7), about 2.7 away
  // from the straight line's middle.
  Clear();
  ASSERT_EQ(GdipDrawCurve(graphics, Pen(kBlack, 3), kZigzag, 5), Ok);
  EXPECT_GT(Ink(21, 35), 200);
  EXPECT_LT(Ink(23, 38), 30);
}

TEST_F(GpCurvesTest, TensionZeroIsThePolyline) {
  ASSERT_EQ(GdipDrawCurve2(graphics, Pen(kBlack, 3), kZigzag, 5, 0), Ok);
  std::vector<DWORD> curve = pixels;
  Clear();
  ASSERT_EQ(GdipDrawLines(graphics, Pen(kBlack, 3), kZigzag, 5), Ok);
  int differing = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    differing += std::abs(int(pixels[i] & 0xFF) - int(curve[i] & 0xFF)) > 8;
  }
  // Only the joins differ: the curve's zero-length controls round them, the lines are mitred.
  EXPECT_LT(differing, 30);

  Clear();
  ASSERT_EQ(GdipFillClosedCurve2(graphics, Solid(kBlack), kZigzag, 5, 0, FillModeAlternate), Ok);
  curve = pixels;
  Clear();
  ASSERT_EQ(GdipFillPolygon(graphics, Solid(kBlack), kZigzag, 5, FillModeAlternate), Ok);
  // The polygon's straight edges take the exact-area raster, the curve's cairo: their edge pixels
  // may differ by cairo's coverage steps, no more.
  int worst = 0;
  for (size_t i = 0; i < pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(pixels[i] & 0xFF) - int(curve[i] & 0xFF)));
  EXPECT_LE(worst, 12);
}

TEST_F(GpCurvesTest, ClosedCurvesWrapAround) {
  const GpPointF square[4] = {{30, 20}, {90, 20}, {90, 60}, {30, 60}};
  ASSERT_EQ(GdipFillClosedCurve(graphics, Solid(kBlack), square, 4), Ok);
  EXPECT_EQ(Ink(60, 40), 255);
  EXPECT_GT(Ink(60, 17), 200);  // the sides bulge beyond the corners' square
  EXPECT_GT(Ink(93, 40), 200);
  EXPECT_LT(Ink(60, 10), 5);
  Clear();
  ASSERT_EQ(GdipDrawClosedCurve2(graphics, Pen(kBlack, 2), square, 4, 0.5f), Ok);
  EXPECT_LT(Ink(60, 40), 5);
  EXPECT_GT(Ink(30, 20), 200);
  EXPECT_EQ(GdipDrawClosedCurve(graphics, Pen(kBlack, 2), square, 2), InvalidParameter);
  EXPECT_EQ(GdipDrawCurve(graphics, Pen(kBlack, 2), square, 1), InvalidParameter);
}

}  // namespace
}  // namespace GdiplusTest
