// World transforms: direction of rotation, prepend and append, and resets.
#include "DrawFixture.h"

namespace GdiplusTest {
namespace {

using GpMatrixTest = DrawFixture;

TEST_F(GpMatrixTest, PositiveRotationTurnsClockwiseOnScreen) {
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 50, 20, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(graphics, 90, MatrixOrderPrepend), Ok);
  // Along +x before the turn is straight down after it.
  ASSERT_EQ(GdipDrawLineI(graphics, Pen(kBlack, 1), 0, 0, 40, 0), Ok);
  EXPECT_EQ(InkBox(200), (std::vector<int>{50, 21, 50, 59}));
}

TEST_F(GpMatrixTest, PrependActsFirstAppendActsLast) {
  struct {
    MatrixOrder order;
    std::vector<int> box;
  } cases[] = {
      // Prepend: the step moves the square before the quarter turn, so the move turns with it.
      {MatrixOrderPrepend, {51, 51, 59, 59}},
      // Append: the step moves the already turned square along the screen's x.
      {MatrixOrderAppend, {61, 41, 69, 49}},
  };
  for (const auto& c : cases) {
    Clear();
    ASSERT_EQ(GdipResetWorldTransform(graphics), Ok);
    ASSERT_EQ(GdipTranslateWorldTransform(graphics, 60, 40, MatrixOrderPrepend), Ok);
    ASSERT_EQ(GdipRotateWorldTransform(graphics, 90, MatrixOrderPrepend), Ok);
    ASSERT_EQ(GdipTranslateWorldTransform(graphics, 10, 0, c.order), Ok);
    ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 0, 0, 10, 10), Ok);
    EXPECT_EQ(InkBox(200), c.box) << c.order;
  }
}

TEST_F(GpMatrixTest, ResetKeepsPixelCentresOnIntegers) {
  ASSERT_EQ(GdipRotateWorldTransform(graphics, 33, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 7.25f, 3.5f, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipResetWorldTransform(graphics), Ok);
  ASSERT_EQ(GdipDrawLineI(graphics, Pen(kBlack, 1), 0, 5, 10, 5), Ok);
  EXPECT_GT(Ink(5, 5), 240);
  EXPECT_LT(Ink(5, 4), 10);
  EXPECT_LT(Ink(5, 6), 10);
}

TEST_F(GpMatrixTest, WholeTurnsComeBackExactly) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(GdipRotateWorldTransform(graphics, 90, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(graphics, -720, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawLineI(graphics, Pen(kBlack, 1), 0, 5, 10, 5), Ok);
  EXPECT_GT(Ink(5, 5), 240);
  EXPECT_LT(Ink(5, 4), 10);
}

TEST_F(GpMatrixTest, ResetInsideAContainerGoesBackToItsStart) {
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 40, 0, MatrixOrderPrepend), Ok);
  GraphicsContainer c = 0;
  ASSERT_EQ(GdipBeginContainer2(graphics, &c), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 0, 30, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipResetWorldTransform(graphics), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 0, 0, 10, 10), Ok);
  EXPECT_EQ(InkBox(200), (std::vector<int>{41, 1, 49, 9}));
  ASSERT_EQ(GdipEndContainer(graphics, c), Ok);
  EXPECT_EQ(GdipRotateWorldTransform(graphics, 10, MatrixOrder(2)), InvalidParameter);
}

}  // namespace
}  // namespace GdiplusTest
