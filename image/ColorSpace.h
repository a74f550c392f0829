// Conversions from hue, saturation and lightness to red, green and blue, and the hue-to-colour helper.
// Invariants:
// - Channels are truncated toward zero, never rounded: lightness 0.5 gives 127, not 128.
// - Hues are fractions of a full turn (0 to 1); one turn out of range wraps once.
#pragma once

#include "core/Color.h"

namespace Quor {

struct HslColor {
  double h = 0;
  double s = 0;
  double l = 0;
};

// Each of h, s and l from 0 to 1; the channels from 0 to 255.
void HslToRgbValues(double h, double s, double l, int& red, int& green, int& blue);
RgbColor& HslToRgb(RgbColor& out, const HslColor& hsl);

// The fully saturated colour of a hue in degrees; any whole number of turns gives the same colour.
RgbColor HueToRgb(int hue);

}  // namespace Quor
