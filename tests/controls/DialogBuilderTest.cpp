// The dialog layout object's construction, reset and look defaults.
#include "controls/DialogBuilder.h"

#include <gtest/gtest.h>

using namespace Quor;

namespace {

TEST(DialogBuilder, ResetThenDefaultsGiveTheLook) {
  CDialogBuilder b;
  EXPECT_EQ(b.resultKey, 5);
  EXPECT_DOUBLE_EQ(b.targetRatio, 4.0);
  EXPECT_EQ(b.buttonGap, 26);
  EXPECT_EQ(b.buttonWidth, 100);
  EXPECT_EQ(b.editWidth, 250);
  b.position = {1, 2};
  b.lineFonts[0] = (HFONT)(uintptr_t)1;
  b.candidateWidths[2] = 7;
  b.Reset();
  EXPECT_EQ(b.position.x, 0);
  EXPECT_EQ(b.size.cx, 0);
  EXPECT_EQ(b.lineFonts[0], nullptr);
  EXPECT_EQ(b.candidateWidths[2], 580);
  EXPECT_EQ(b.items, nullptr);
  EXPECT_EQ(b.itemCount, 0);
  b.InitDefaults();
  EXPECT_EQ(b.position.x, 150);
  EXPECT_EQ(b.position.y, 150);
  EXPECT_EQ(b.size.cx, 330);
  EXPECT_EQ(b.size.cy, 125);
  EXPECT_EQ(b.creationSize.cx, 800);
  EXPECT_EQ(b.creationSize.cy, 500);
  EXPECT_EQ(b.bandHeight, 15);
  EXPECT_EQ(b.bandColor, RgbColor(240, 240, 240));
  EXPECT_EQ(b.textMargin, 10);
  EXPECT_TRUE(b.background1.IsInvalid());
  EXPECT_EQ(b.background2, RgbColor(255, 255, 255));
  EXPECT_EQ(b.titleColor, RgbColor(0, 0, 0));
  EXPECT_EQ(b.editFont, nullptr);
}

}  // namespace
