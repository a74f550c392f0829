// Conversions between red-green-blue and hue-saturation-lightness or hue-saturation-value, and the
// hue-to-colour helper.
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

// Channels from 0 to 255; each of h, s and l from 0 to 1. Grey gives hue and saturation 0.
void RgbToHsl(int red, int green, int blue, double& h, double& s, double& l);
HslColor& HslFromRgb(HslColor& out, const RgbColor& rgb);

struct HsvColor {
  double h = 0;
  double s = 0;
  double v = 0;

  void FromRgb(const RgbColor& rgb);
};

// Each of h, s and v from 0 to 1; a hue of 1 is the same as 0, and a negative hue gives the grey
// of the value less the chroma.
void HsvToRgbValues(double h, double s, double v, int& red, int& green, int& blue);
RgbColor& HsvToRgb(RgbColor& out, const HsvColor& hsv);

// The fully saturated colour of a hue in degrees; any whole number of turns gives the same colour.
RgbColor HueToRgb(int hue);

}  // namespace Quor
