// Constructors of the drawing colour record.
#include "core/Color.h"

#include <atomic>
#include <cstring>

namespace Quor {

namespace {

std::atomic<ColorTextParser> g_colorTextParser{nullptr};

// Blanks before a colour: control characters and the space. Bytes 128-255 are parts of UTF-8
// characters, never blanks.
const char* SkipLeadingBlanks(const char* p) {
  while (*p >= 1 && *p <= 32) p++;
  return p;
}

// Parses one colour into colour/hasOpacity/opacity; colour stays none when not recognised.
void ParseOne(ColorTextParser parse, const char* text, RgbColor* colour, bool* hasOpacity, int* opacity,
              bool storeOpacityAlways) {
  unsigned packed = 0;
  bool given = false;
  bool found = parse(SkipLeadingBlanks(text), &packed, &given);
  if (found) *colour = RgbColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
  if (!found && !storeOpacityAlways) return;
  *hasOpacity = given;
  if (given) *opacity = (int)(packed >> 24);
}

}  // namespace

void SetColorTextParser(ColorTextParser parser) {
  g_colorTextParser.store(parser, std::memory_order_release);
}

stColorGradient_t stColorGradient_t::FromText(const char* text) {
  stColorGradient_t g;
  ColorTextParser parse = g_colorTextParser.load(std::memory_order_acquire);
  if (!parse || !text || !*text) return g;
  // The second colour follows the first comma that is not inside the first colour's braces.
  const char* from = text;
  const char* brace = std::strchr(text, '{');
  const char* comma = std::strchr(text, ',');
  if (brace && (!comma || brace < comma)) {
    const char* close = std::strchr(brace, '}');
    from = close ? close + 1 : text;
  }
  const char* separator = std::strchr(from, ',');
  ParseOne(parse, text, &g.color1, &g.hasOpacity1, &g.opacity1, true);
  if (separator) ParseOne(parse, separator + 1, &g.color2, &g.hasOpacity2, &g.opacity2, false);
  return g;
}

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
