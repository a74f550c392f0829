// Hue-saturation-lightness to red-green-blue, and the hue helper built on it.
#include <gtest/gtest.h>

#include "image/ColorSpace.h"

namespace {

using Quor::RgbColor;

TEST(ColorSpaceTest, HueToRgb) {
  struct {
    int hue;
    RgbColor color;
  } cases[] = {
      {0, RgbColor(255, 0, 0)},     {120, RgbColor(0, 255, 0)},   {240, RgbColor(0, 0, 255)},
      {30, RgbColor(255, 127, 0)},  // 127.5 truncated
      // Between the primaries truncation shows: (2/3 - t) x 6 comes out just below 1.
      {60, RgbColor(254, 255, 0)},  {180, RgbColor(0, 254, 255)}, {300, RgbColor(255, 0, 254)},
      {330, RgbColor(255, 0, 127)}, {-30, RgbColor(255, 0, 127)}, {360, RgbColor(255, 0, 0)},
      {720 + 120, RgbColor(0, 255, 0)}, {-240, RgbColor(0, 255, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Quor::HueToRgb(c.hue), c.color) << c.hue;
}

TEST(ColorSpaceTest, HslToRgbValues) {
  struct {
    double h, s, l;
    int r, g, b;
  } cases[] = {
      {0.0, 0.0, 0.5, 127, 127, 127},  // grey, truncated
      {0.7, 0.0, 1.0, 255, 255, 255},  {0.3, 0.0, 0.0, 0, 0, 0},
      {0.0, 1.0, 0.25, 127, 0, 0},     // dark: q = l x (1 + s)
      {0.0, 1.0, 0.75, 255, 127, 127}, // light: q = l + s - l x s
      {2.0 / 3.0, 0.5, 0.5, 63, 63, 191},
      {0.5, 1.0, 0.5, 0, 254, 255},
  };
  for (const auto& c : cases) {
    int r, g, b;
    Quor::HslToRgbValues(c.h, c.s, c.l, r, g, b);
    EXPECT_EQ(RgbColor(r, g, b), RgbColor(c.r, c.g, c.b)) << c.h << " " << c.s << " " << c.l;
  }
  RgbColor out;
  EXPECT_EQ(Quor::HslToRgb(out, Quor::HslColor{1.0 / 3.0, 1.0, 0.5}), RgbColor(0, 255, 0));
  EXPECT_EQ(out, RgbColor(0, 255, 0));
}

}  // namespace
