// Console attributes and titles as terminal escape sequences.
#include "platform/console/Terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console/Console.h"

namespace Plat {
namespace {

// Console colour bits are blue 1, green 2, red 4; a terminal numbers its colours red 1, green 2,
// blue 4.
int TerminalColour(int consoleColour) {
  return ((consoleColour & 1) << 2) | (consoleColour & 2) | ((consoleColour & 4) >> 2);
}

constexpr WORD kStartAttribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

}  // namespace

bool IsEscapeTerminal(int fd) {
  if (!isatty(fd)) return false;
  const char* term = std::getenv("TERM");
  return !term || std::strcmp(term, "dumb") != 0;
}

bool IsColourTerminal(int fd) {
  const char* noColour = std::getenv("NO_COLOR");
  return (!noColour || !*noColour) && IsEscapeTerminal(fd);
}

std::string AttributeEscape(WORD attribute) {
  if (attribute == kStartAttribute) return "\x1b[0m";
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
  std::string s = "\x1b[0;";
  s += std::to_string((fg & FOREGROUND_INTENSITY ? 90 : 30) + TerminalColour(fg));
  if (bg != 0) s += ";" + std::to_string((bg & FOREGROUND_INTENSITY ? 100 : 40) + TerminalColour(bg));
  if (attribute & COMMON_LVB_UNDERSCORE) s += ";4";
  if (attribute & COMMON_LVB_REVERSE_VIDEO) s += ";7";
  return s + "m";
}

std::string TitleEscape(const std::string& title) {
  std::string clean;
  for (char c : title)
    if ((unsigned char)c >= 0x20 && c != 0x7F) clean += c;
  return "\x1b]0;" + clean + "\x07";
}

}  // namespace Plat
