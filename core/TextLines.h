// Multi-line texts for list and combo boxes: cleaning line ends and cutting a text into line items
// with an optional check-state marker ("Apples [checked]").
// Invariants:
// - Only control bytes (0-31) count as blanks at the ends of a text; bytes 128-255 are parts of
//   UTF-8 characters and are kept.
// - Neither function fails: a null text gives an empty result.
#pragma once

#include <cstdint>
#include <vector>

#include "core/String.h"

namespace Quor {

// One line of a split text.
struct stLineItem_t {
  CString text;          // the line without its line feed and without a recognised marker
  void* data = nullptr;  // for the caller's use
  uint8_t state = 0;     // 0 or 1, from the marker; 0 without one
};

// Trims control bytes at both ends, drops carriage returns and folds runs of line ends into one
// line feed, so blank lines disappear.
CString CleanText(const char* text);

// One item per non-empty line, in order. A line's first "[...]" with fewer than 24 characters inside
// that names a check state ("1", "checked", "u", ...) sets the item's state and is cut off together
// with what follows it; any other bracket stays in the text.
std::vector<stLineItem_t> SplitLines(const CString& text);

}  // namespace Quor
