// Number text and character skipping on plain texts: decimal and hexadecimal numbers, integer
// lists, bounded copies and the skips over blanks and words.
// Bytes 128-255 are parts of UTF-8 characters: no skip treats them as blanks.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace Quor {

// The decimal text of value in buffer (at most 11 characters and the terminator); answers the
// buffer, or the static text "<itoa() nullptr>" for a null buffer.
const char* itoa(int value, char* buffer);
// Reads hexadecimal digits (no prefix) from the start; true and *out set when at least one was
// read. More than 8 digits keep the last 8.
bool ParseHex(const char* text, int* out);
// Reads up to count comma-separated unsigned decimal numbers; answers how many were stored.
int ParseIntList(const char* text, int* out, int count);
// Copies at most size - 1 characters and terminates; answers the length of the copy.
int CopyText(const char* source, char* destination, int size);

// snprintf and vsnprintf in the C locale, whatever the process's locale says: a decimal point is
// always '.', so that number text written here reads back anywhere. Same answers as snprintf.
int FormatText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatTextV(char* out, size_t size, const char* format, va_list args);

// The first byte above 32 (or the terminator); null for a null text.
const char* SkipSpaces(const char* text);
// The first byte that is no blank, tab, CR, VT or FF (nor LF with the flag); "" for a null text.
const char* SkipBlanks(const char* text, bool lineFeedsToo);
// The first byte that is no ASCII letter or digit; null for a null text.
const char* SkipAlnum(const char* text);
inline const char* SkipAlnumText(const char* text) { return SkipAlnum(text); }

}  // namespace Quor
