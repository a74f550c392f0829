// Reading option text: "Name=Main, AutoUpdate=2, hidden" and the like, one key at a time.
// Invariants:
// - The text is never split: every lookup scans the whole text for its key, but passes over quoted
//   values (a quote after '=' up to the next equal quote) whole, so that a title, name or label
//   written into the text as a quoted value can never be read as further options.
// - Blanks are the bytes 1 to 32; bytes 128-255 are parts of UTF-8 characters.
#pragma once

#include "engine/Records.h"

namespace Quor {

// The longest value a lookup gives back, in bytes; a longer value is cut at a character boundary.
inline constexpr int kOptValueMax = 1201;

// The position just after the first occurrence of word1 anywhere in the text (also inside a longer
// word), else of word2, else of word3; null words are skipped. Null when none occurs.
const char* OptFindAnyWord(const char* text, const char* word1, const char* word2 = nullptr,
                           const char* word3 = nullptr);

// Two texts equal ignoring ASCII letter case. Only the first 399 characters of each are compared.
bool StrEqualNoCase(const char* a, const char* b);

}  // namespace Quor
