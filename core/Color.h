// Colour records: RgbColor, RgbaColor and the drawing colour record stColorGradient_t.
// Invariants:
// - -1, -1, -1 means "no colour"; a colour is valid only when every component, read as unsigned,
//   is at most 255, so any negative component makes it invalid.
// - No constructor checks ranges: callers test a colour with IsValid.
#pragma once

namespace Quor {

struct RgbaColor {
  int red = -1;
  int green = -1;
  int blue = -1;
  int opacity = 255;
};

struct RgbColor {
  int red = -1;
  int green = -1;
  int blue = -1;

  constexpr RgbColor() = default;
  constexpr RgbColor(int r, int g, int b) : red(r), green(g), blue(b) {}

  constexpr bool IsInvalid() const {
    return (unsigned)red > 255 || (unsigned)green > 255 || (unsigned)blue > 255;
  }
  constexpr bool IsValid() const { return !IsInvalid(); }
  constexpr RgbaColor ToRgba() const { return RgbaColor{red, green, blue, 255}; }
  // The COLORREF layout (red in the low byte); -1 (all bits) only when all three are negative. A
  // component out of range contributes its low byte.
  constexpr unsigned ToColorRef() const {
    if (red < 0 && green < 0 && blue < 0) return 0xFFFFFFFFu;
    return (unsigned)(red & 255) | (unsigned)(green & 255) << 8 | (unsigned)(blue & 255) << 16;
  }

  friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};

// The colour record handed by value to drawing, widget and viewer functions: one colour, or two for
// gradient fills, each with an optional opacity.
struct stColorGradient_t {
  bool hasOpacity1 = false;
  bool hasOpacity2 = false;
  int opacity1 = 255;
  int opacity2 = 255;
  RgbColor color1;
  RgbColor color2;

  static stColorGradient_t FromValues(int red, int green, int blue);
  static stColorGradient_t FromRgb(const RgbColor& color);
  static stColorGradient_t FromRgba(const RgbaColor& color);
  // One colour, or two separated by a comma, from colour text. Both are none while no colour-text
  // parser is registered (no engine yet) and for text the parser does not recognise.
  static stColorGradient_t FromText(const char* text);
};

// The colour-text parser, registered by the engine when it is built (core cannot call upward):
// answers whether the text is a colour; packed has the COLORREF layout, with the opacity in bits
// 24-31 when opacityGiven is set.
using ColorTextParser = bool (*)(const char* text, unsigned* packed, bool* opacityGiven);
void SetColorTextParser(ColorTextParser parser);

}  // namespace Quor
