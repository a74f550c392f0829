// Colour records: validity and the constructors of the drawing colour record.
#include <gtest/gtest.h>

#include "core/Color.h"

namespace {

using Quor::RgbaColor;
using Quor::RgbColor;
using Quor::stColorGradient_t;

TEST(ColorTest, Validity) {
  struct {
    RgbColor color;
    bool valid;
  } cases[] = {
      {RgbColor(), false},          {RgbColor(0, 0, 0), true},   {RgbColor(255, 255, 255), true},
      {RgbColor(256, 0, 0), false}, {RgbColor(0, -5, 0), false}, {RgbColor(0, 0, 1000), false},
      {RgbColor(0, 0, -1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.color.IsValid(), c.valid) << c.color.red << "," << c.color.green << "," << c.color.blue;
    EXPECT_EQ(c.color.IsInvalid(), !c.valid);
  }
  RgbaColor rgba = RgbColor(1, 2, 3).ToRgba();
  EXPECT_EQ(rgba.red, 1);
  EXPECT_EQ(rgba.blue, 3);
  EXPECT_EQ(rgba.opacity, 255);
}

TEST(ColorTest, GradientConstructorsStoreWhatTheyAreGiven) {
  stColorGradient_t g = stColorGradient_t::FromValues(300, -2, 7);
  EXPECT_EQ(g.color1, RgbColor(300, -2, 7));  // no range check
  EXPECT_EQ(g.color2, RgbColor());
  EXPECT_FALSE(g.hasOpacity1);
  EXPECT_FALSE(g.hasOpacity2);
  EXPECT_EQ(g.opacity1, 255);
  EXPECT_EQ(g.opacity2, 255);

  EXPECT_EQ(stColorGradient_t::FromRgb(RgbColor(1, 2, 3)).color1, RgbColor(1, 2, 3));

  g = stColorGradient_t::FromRgba(RgbaColor{10, 20, 30, 100});
  EXPECT_TRUE(g.hasOpacity1);
  EXPECT_EQ(g.opacity1, 100);
  EXPECT_FALSE(g.hasOpacity2);
  EXPECT_EQ(g.opacity2, 255);
  EXPECT_EQ(g.color1, RgbColor(10, 20, 30));
  EXPECT_EQ(g.color2, RgbColor());
  EXPECT_EQ(stColorGradient_t::FromRgba(RgbaColor{0, 0, 0, 999}).opacity1, 999);  // not clamped
}

}  // namespace

namespace Quor {
namespace {

TEST(ColorTest, ToColorRef) {
  struct stCase_t {
    RgbColor color;
    unsigned expected;
  };
  const stCase_t cases[] = {
      {RgbColor(255, 0, 128), 0x8000FFu},
      {RgbColor(-1, -1, -1), 0xFFFFFFFFu},
      {RgbColor(-1, 5, 5), 0x505FFu},  // only all three negative mean none
      {RgbColor(0, 0, 0), 0u},
  };
  for (const auto& c : cases) EXPECT_EQ(c.color.ToColorRef(), c.expected);
}

}  // namespace
}  // namespace Quor
