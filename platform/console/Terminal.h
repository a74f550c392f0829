// What a console's cell attributes and title look like on a terminal: escape sequences. A stream
// that is no terminal gets none of them, only the text.
// Invariants:
// - Attribute 0x07 (gray on black, the console's start) is the terminal's own default colours, so
//   that a write which restores the start attribute leaves the terminal as the user had it; a
//   black background is always the terminal's default background.
// - Titles are cleaned of control characters before they go out: a title can never end its escape
//   sequence early and start another.
#pragma once

#include <string>

#include "platform/base/Types.h"

namespace Plat {

// Whether fd is a terminal that understands escape sequences (not TERM=dumb).
bool IsEscapeTerminal(int fd);
// Whether colours and cell attributes go to fd as escape sequences: an escape terminal, unless the
// user asked for no colour (a non-empty NO_COLOR). Titles are no colour and go out regardless.
bool IsColourTerminal(int fd);

// The escape sequence that shows text in a console attribute (FOREGROUND_*, BACKGROUND_* and the
// underscore and reverse-video cell flags; the grid lines have no terminal form).
std::string AttributeEscape(WORD attribute);

// The escape sequence that sets the terminal window's title (UTF-8).
std::string TitleEscape(const std::string& title);

}  // namespace Plat
