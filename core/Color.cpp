// Constructors of the drawing colour record.
#include "core/Color.h"

namespace Quor {

stColorGradient_t stColorGradient_t::FromValues(int red, int green, int blue) {
  stColorGradient_t g;
  g.color1 = RgbColor(red, green, blue);
  return g;
}

stColorGradient_t stColorGradient_t::FromRgb(const RgbColor& color) {
  return FromValues(color.red, color.green, color.blue);
}

stColorGradient_t stColorGradient_t::FromRgba(const RgbaColor& color) {
  stColorGradient_t g = FromValues(color.red, color.green, color.blue);
  g.hasOpacity1 = true;
  g.opacity1 = color.opacity;
  return g;
}

}  // namespace Quor
