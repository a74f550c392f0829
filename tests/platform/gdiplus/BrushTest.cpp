// Solid and linear-gradient brushes: colours, wrap modes, gradients by points and by rectangle and
// angle, and refused gradients.
#include "DrawFixture.h"

namespace GdiplusTest {
namespace {

class GpBrushTest : public DrawFixture {
 protected:
  void SetUp() override { MakeSurface(300, 60); }
  // The brush runs from black at the first point to white at the second. It is made with
  // WrapModeTile and only then given the wanted mode, so each call also exercises the setter. The
  // brushes vector owns the result, so a caller that deletes it must also release that entry.
  GpLineGradient* Line(int x1, int y1, int x2, int y2, WrapMode wrap) {
    GpPoint a{x1, y1}, b{x2, y2};
    GpLineGradient* brush = nullptr;
    EXPECT_EQ(GdipCreateLineBrushI(&a, &b, kBlack, 0xFFFFFFFF, WrapModeTile, &brush), Ok);
    EXPECT_EQ(GdipSetLineWrapMode(brush, wrap), Ok);
    brushes.emplace_back(brush);
    return brush;
  }
};

TEST_F(GpBrushTest, SolidColourIsExact) {
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(0xFF336699), 0, 0, 300, 60), Ok);
  stRgb_t c = At(150, 30);
  EXPECT_EQ(c.r, 0x33);
  EXPECT_EQ(c.g, 0x66);
  EXPECT_EQ(c.b, 0x99);
  Clear();
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(0x80000000), 0, 0, 300, 60), Ok);
  // Alpha 0x80 lays black over white at 128/255, which leaves 127 in each channel and so an ink of
  // 128.
  EXPECT_NEAR(Ink(150, 30), 128, 1);
}

TEST_F(GpBrushTest, LinearGradientRepeatsOrMirrorsBeyondItsEnds) {
  struct {
    WrapMode wrap;
    int x, ink;
  } cases[] = {
      {WrapModeTileFlipXY, 1, 252},   {WrapModeTileFlipXY, 50, 128},  {WrapModeTileFlipXY, 100, 0},
      {WrapModeTileFlipXY, 150, 128}, {WrapModeTileFlipXY, 200, 255}, {WrapModeTileFlipXY, 250, 128},
      {WrapModeTile, 150, 128},       {WrapModeTile, 198, 5},         {WrapModeTile, 202, 250},
  };
  // Ink is 255 * (1 - t), with t the position within a 100-pixel tile. Tiled, x = 198 gives t =
  // 0.98 and ink 5, then 202 starts again at 0.02 with 250. Flipped, the second tile runs
  // backwards, so 100 is white and 200 black again.
  for (const auto& c : cases) {
    Clear();
    ASSERT_EQ(GdipFillRectangle(graphics, Line(0, 0, 100, 0, c.wrap), 0, 0, 300, 60), Ok);
    EXPECT_NEAR(Ink(c.x, 30), c.ink, 4) << "wrap " << c.wrap << " at " << c.x;
  }
}

TEST_F(GpBrushTest, GradientOverARectangleAtAnAngle) {
  auto fill = [&](REAL angle) {
    GpRectF rect{100, 10, 100, 40};
    GpLineGradient* brush = nullptr;
    EXPECT_EQ(
        GdipCreateLineBrushFromRectWithAngle(&rect, kBlack, 0xFFFFFFFF, angle, FALSE, WrapModeTile, &brush),
        Ok);
    brushes.emplace_back(brush);
    Clear();
    EXPECT_EQ(GdipFillRectangle(graphics, brush, 100, 10, 100, 40), Ok);
  };
  fill(0);  // left to right
  EXPECT_NEAR(Ink(101, 30), 252, 4);
  EXPECT_NEAR(Ink(150, 30), 128, 4);
  EXPECT_NEAR(Ink(199, 30), 3, 4);
  EXPECT_NEAR(Ink(150, 11), Ink(150, 49), 2);
  fill(90);  // top to bottom
  // The gradient now spans the height of 40, so one row in is t = 1/40 and the ink 255 * 39/40 =
  // 249.
  EXPECT_NEAR(Ink(150, 11), 249, 4);
  EXPECT_NEAR(Ink(150, 30), 128, 4);
  EXPECT_NEAR(Ink(101, 30), Ink(199, 30), 2);
  // Diagonal: the end lines pass through the opposite corners, so the corners carry the two
  // colours and the middle the mean.
  fill(45);
  EXPECT_NEAR(Ink(101, 11), 252, 5);
  EXPECT_NEAR(Ink(199, 49), 3, 5);
  EXPECT_NEAR(Ink(150, 30), 128, 4);
  EXPECT_NEAR(Ink(170, 30), Ink(160, 40), 3);  // along the end lines' direction the colour holds
}

TEST_F(GpBrushTest, GradientsWithoutDirectionAreRefused) {
  GpPoint a{10, 10};
  GpRectF flat{0, 0, 50, 0};
  // A non-null start value lets the check below tell that the refused call itself cleared the
  // pointer.
  GpLineGradient* brush = reinterpret_cast<GpLineGradient*>(1);
  EXPECT_EQ(GdipCreateLineBrushI(&a, &a, kBlack, kRed, WrapModeTile, &brush), InvalidParameter);
  EXPECT_EQ(brush, nullptr);
  EXPECT_EQ(GdipCreateLineBrushFromRectWithAngle(&flat, kBlack, kRed, 0, FALSE, WrapModeTile, &brush),
            InvalidParameter);
  GpPoint b{20, 10};
  EXPECT_EQ(GdipCreateLineBrushI(&a, &b, kBlack, kRed, WrapModeClamp, &brush), InvalidParameter);
  GpLineGradient* line = Line(0, 0, 10, 0, WrapModeTile);
  EXPECT_EQ(GdipSetLineWrapMode(line, WrapModeClamp), InvalidParameter);
  // A solid brush is no line gradient.
  EXPECT_EQ(GdipSetLineWrapMode(reinterpret_cast<GpLineGradient*>(Solid(kBlack)), WrapModeTile),
            InvalidParameter);
}

TEST_F(GpBrushTest, GradientPenKeepsItsBrush) {
  GpLineGradient* brush = Line(0, 0, 300, 0, WrapModeTile);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen2(brush, 10, UnitWorld, &pen), Ok);
  pens.emplace_back(pen);
  ASSERT_EQ(GdipDeleteBrush(brush), Ok);
  // The brush is already deleted, so its entry, the last one added, is released to avoid a second
  // delete when the fixture is destroyed. The pen has to draw from what it holds itself.
  brushes.back().release();
  ASSERT_EQ(GdipDrawLineI(graphics, pen, 0, 30, 300, 30), Ok);
  EXPECT_NEAR(Ink(1, 30), 254, 3);
  EXPECT_NEAR(Ink(150, 30), 128, 3);
}

}  // namespace
}  // namespace GdiplusTest
