// Red-green-blue to and from hue-saturation-lightness and hue-saturation-value.
#include "image/ColorSpace.h"

#include <algorithm>
#include <cmath>

#include "core/Points.h"

namespace Quor {
namespace {

// One channel: t is the hue moved by a third of a turn for red and blue.
double HueChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0 / 3.0 - t) * 6;
  return p;
}

}  // namespace

void HslToRgbValues(double h, double s, double l, int& red, int& green, int& blue) {
  if (s == 0) {
    red = green = blue = TruncateToInt(l * 255);
    return;
  }
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  red = TruncateToInt(HueChannel(p, q, h + 1.0 / 3.0) * 255);
  green = TruncateToInt(HueChannel(p, q, h) * 255);
  blue = TruncateToInt(HueChannel(p, q, h - 1.0 / 3.0) * 255);
}

RgbColor& HslToRgb(RgbColor& out, const HslColor& hsl) {
  HslToRgbValues(hsl.h, hsl.s, hsl.l, out.red, out.green, out.blue);
  return out;
}

void RgbToHsl(int red, int green, int blue, double& h, double& s, double& l) {
  double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double d = max - min;
  l = (max + min) / 2;
  h = s = 0;
  if (d <= 0) return;
  s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
  double dr = ((max - r) / 6 + d / 2) / d;
  double dg = ((max - g) / 6 + d / 2) / d;
  double db = ((max - b) / 6 + d / 2) / d;
  if (r == max)
    h = db - dg;
  else if (g == max)
    h = 1.0 / 3.0 + dr - db;
  else
    h = 2.0 / 3.0 + dg - dr;
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
}

HslColor& HslFromRgb(HslColor& out, const RgbColor& rgb) {
  RgbToHsl(rgb.red, rgb.green, rgb.blue, out.h, out.s, out.l);
  return out;
}

void HsvToRgbValues(double h, double s, double v, int& red, int& green, int& blue) {
  double c = v * s;
  double h6 = std::fmod(h * 360 / 60, 6);
  double x = c * (1 - std::fabs(std::fmod(h6, 2) - 1));
  // One sixth of the hue circle each; a negative hue falls through to no colour, leaving grey.
  double r = 0, g = 0, b = 0;
  if (h6 >= 0 && h6 < 1)
    r = c, g = x;
  else if (h6 >= 1 && h6 < 2)
    r = x, g = c;
  else if (h6 >= 2 && h6 < 3)
    g = c, b = x;
  else if (h6 >= 3 && h6 < 4)
    g = x, b = c;
  else if (h6 >= 4 && h6 < 5)
    r = x, b = c;
  else if (h6 >= 5 && h6 < 6)
    r = c, b = x;
  double m = v - c;
  red = TruncateToInt((m + r) * 255);
  green = TruncateToInt((m + g) * 255);
  blue = TruncateToInt((m + b) * 255);
}

RgbColor& HsvToRgb(RgbColor& out, const HsvColor& hsv) {
  HsvToRgbValues(hsv.h, hsv.s, hsv.v, out.red, out.green, out.blue);
  return out;
}

void HsvColor::FromRgb(const RgbColor& rgb) {
  double r = rgb.red / 255.0, g = rgb.green / 255.0, b = rgb.blue / 255.0;
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double d = max - min;
  double hue = 0;
  s = 0;
  if (d > 0) {
    if (r == max)
      hue = 60 * std::fmod((g - b) / d, 6);
    else if (g == max)
      hue = 60 * ((b - r) / d + 2);
    else
      hue = 60 * ((r - g) / d + 4);
    s = max > 0 ? d / max : 0;
  }
  v = max;
  if (hue < 0) hue += 360;
  h = hue / 360;
}

RgbColor HueToRgb(int hue) {
  // The remainder keeps the sign (-30 stays -30); the conversion wraps a negative hue by a turn.
  RgbColor c;
  HslToRgb(c, HslColor{(hue % 360) / 360.0, 1.0, 0.5});
  return c;
}

}  // namespace Quor
