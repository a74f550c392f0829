// Red-green-blue to and from hue-saturation-lightness and hue-saturation-value, and the hue helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "image/ColorSpace.h"

namespace {

using Quor::RgbColor;

TEST(ColorSpaceTest, HueToRgb) {
  struct {
    int hue;
    RgbColor color;
  } cases[] = {
      {0, RgbColor(255, 0, 0)},
      {120, RgbColor(0, 255, 0)},
      {240, RgbColor(0, 0, 255)},
      {30, RgbColor(255, 127, 0)},  // 127.5 truncated
      // Between the primaries truncation shows: (2/3 - t) x 6 comes out just below 1.
      {60, RgbColor(254, 255, 0)},
      {180, RgbColor(0, 254, 255)},
      {300, RgbColor(255, 0, 254)},
      {330, RgbColor(255, 0, 127)},
      {-30, RgbColor(255, 0, 127)},
      {360, RgbColor(255, 0, 0)},
      {720 + 120, RgbColor(0, 255, 0)},
      {-240, RgbColor(0, 255, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Quor::HueToRgb(c.hue), c.color) << c.hue;
}

TEST(ColorSpaceTest, HslToRgbValues) {
  struct {
    double h, s, l;
    int r, g, b;
  } cases[] = {
      {0.0, 0.0, 0.5, 127, 127, 127},  // grey, truncated
      {0.7, 0.0, 1.0, 255, 255, 255},     {0.3, 0.0, 0.0, 0, 0, 0},
      {0.0, 1.0, 0.25, 127, 0, 0},      // dark: q = l x (1 + s)
      {0.0, 1.0, 0.75, 255, 127, 127},  // light: q = l + s - l x s
      {2.0 / 3.0, 0.5, 0.5, 63, 63, 191}, {0.5, 1.0, 0.5, 0, 254, 255},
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

TEST(ColorSpaceTest, RgbToHsl) {
  const double third = 1.0 / 3.0;
  struct {
    int r, g, b;
    double h, s, l;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {255, 255, 255, 0, 0, 1},
      {128, 128, 128, 0, 0, 128 / 255.0},
      {255, 0, 0, 0, 1, 0.5},
      {0, 255, 0, third, 1, 0.5},
      {0, 0, 255, 2 * third, 1, 0.5},
      {255, 255, 0, 1.0 / 6, 1, 0.5},  // red and green share the maximum: red's rule
      {255, 0, 255, 5.0 / 6, 1, 0.5},  // hue below 0 moves up a turn
      {0, 255, 255, 0.5, 1, 0.5},
      {255, 128, 128, 0, 1, (255 + 128) / 510.0},
      {64, 32, 0, 1.0 / 12, 1, 32 / 255.0},  // dark: s = d / (max + min)
  };
  for (const auto& c : cases) {
    double h, s, l;
    Quor::RgbToHsl(c.r, c.g, c.b, h, s, l);
    EXPECT_NEAR(h, c.h, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(s, c.s, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(l, c.l, 1e-12) << c.r << "," << c.g << "," << c.b;
  }
  Quor::HslColor hsl;
  Quor::HslFromRgb(hsl, RgbColor(0, 0, 255));
  EXPECT_NEAR(hsl.h, 2 * third, 1e-12);
  EXPECT_EQ(hsl.s, 1);
  EXPECT_EQ(hsl.l, 0.5);
}

TEST(ColorSpaceTest, HsvToRgbValues) {
  struct {
    double h, s, v;
    int r, g, b;
  } cases[] = {
      {0.0, 1.0, 1.0, 255, 0, 0},        {1.0, 1.0, 1.0, 255, 0, 0},  // a full turn is the same hue
      {2.0 / 3.0, 1.0, 1.0, 0, 0, 255},  {0.5, 1.0, 1.0, 0, 255, 255},
      {1.0 / 12, 1.0, 1.0, 255, 127, 0},                                   // halfway to yellow, truncated
      {0.3, 0.0, 0.5, 127, 127, 127},                                      // no saturation: grey, truncated
      {0.0, 0.0, 0.0, 0, 0, 0},          {-0.1, 0.5, 0.8, 102, 102, 102},  // a negative hue: the grey v - c
      {-1.0, 1.0, 1.0, 255, 0, 0},  // a whole turn back leaves -0, which counts as red
      {5.5 / 6, 1.0, 0.6, 153, 0, 76},
  };
  for (const auto& c : cases) {
    int r, g, b;
    Quor::HsvToRgbValues(c.h, c.s, c.v, r, g, b);
    EXPECT_EQ(RgbColor(r, g, b), RgbColor(c.r, c.g, c.b)) << c.h << " " << c.s << " " << c.v;
  }
  RgbColor out;
  EXPECT_EQ(Quor::HsvToRgb(out, Quor::HsvColor{1.0 / 6, 1.0, 1.0}), RgbColor(255, 255, 0));
}

TEST(ColorSpaceTest, HsvFromRgb) {
  struct {
    RgbColor rgb;
    double h, s, v;
  } cases[] = {
      {RgbColor(255, 0, 0), 0, 1, 1},         {RgbColor(0, 0, 255), 2.0 / 3, 1, 1},
      {RgbColor(0, 255, 0), 1.0 / 3, 1, 1},   {RgbColor(255, 0, 255), 5.0 / 6, 1, 1},  // negative hue + 360
      {RgbColor(0, 0, 0), 0, 0, 0},           {RgbColor(200, 200, 200), 0, 0, 200 / 255.0},
      {RgbColor(255, 255, 0), 1.0 / 6, 1, 1}, {RgbColor(100, 50, 0), 1.0 / 12, 1, 100 / 255.0},
  };
  for (const auto& c : cases) {
    Quor::HsvColor hsv{9, 9, 9};
    hsv.FromRgb(c.rgb);
    EXPECT_NEAR(hsv.h, c.h, 1e-12) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;
    EXPECT_NEAR(hsv.s, c.s, 1e-12) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;
    EXPECT_NEAR(hsv.v, c.v, 1e-12) << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue;
  }
}

// Every colour of a grid through each space and back lands within one step of where it started:
// the way back truncates, so a channel may come back one lower, never further off.
TEST(ColorSpaceTest, RoundTrips) {
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15) {
        RgbColor in(r, g, b), back;
        Quor::HslColor hsl;
        Quor::HslToRgb(back, Quor::HslFromRgb(hsl, in));
        int d = std::max({std::abs(back.red - r), std::abs(back.green - g), std::abs(back.blue - b)});
        EXPECT_LE(d, 1) << "hsl " << r << "," << g << "," << b;
        Quor::HsvColor hsv;
        hsv.FromRgb(in);
        Quor::HsvToRgb(back, hsv);
        d = std::max({std::abs(back.red - r), std::abs(back.green - g), std::abs(back.blue - b)});
        EXPECT_LE(d, 1) << "hsv " << r << "," << g << "," << b;
      }
  // The extremes come back exactly.
  for (RgbColor c : {RgbColor(0, 0, 0), RgbColor(255, 255, 255), RgbColor(255, 0, 0), RgbColor(0, 255, 0),
                     RgbColor(0, 0, 255)}) {
    RgbColor back;
    Quor::HslColor hsl;
    EXPECT_EQ(Quor::HslToRgb(back, Quor::HslFromRgb(hsl, c)), c);
    Quor::HsvColor hsv;
    hsv.FromRgb(c);
    EXPECT_EQ(Quor::HsvToRgb(back, hsv), c);
  }
}

}  // namespace
