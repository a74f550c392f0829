// Hue-saturation-lightness to red-green-blue.
#include "image/ColorSpace.h"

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

RgbColor HueToRgb(int hue) {
  // The remainder keeps the sign (-30 stays -30); the conversion wraps a negative hue by a turn.
  RgbColor c;
  HslToRgb(c, HslColor{(hue % 360) / 360.0, 1.0, 0.5});
  return c;
}

}  // namespace Quor
