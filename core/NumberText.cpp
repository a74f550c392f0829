// Number text and character skipping. Arithmetic is unsigned 32-bit, so long digit runs wrap
// instead of overflowing.
#include "core/NumberText.h"

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Quor {

namespace {

// The C locale as an object of its own, made once; null only when the C library cannot make one,
// and then formatting falls back to the process's locale.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return c;
}

bool IsBlank(char c) { return (unsigned char)c <= 32 && c != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const char* itoa(int value, char* buffer) {
  if (!buffer) return "<itoa() nullptr>";
  char digits[11];
  int n = 0;
  // The magnitude in unsigned arithmetic, so that the most negative value has one.
  uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  do {
    digits[n++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  char* p = buffer;
  if (value < 0) *p++ = '-';
  while (n) *p++ = digits[--n];
  *p = 0;
  return buffer;
}

bool ParseHex(const char* text, int* out) {
  if (!text || !*text) return false;
  uint32_t value = 0;
  int digits = 0;
  for (int d; (d = HexValue(text[digits])) >= 0; digits++) value = value * 16 + (uint32_t)d;
  if (digits == 0) return false;
  if (out) *out = (int)value;
  return true;
}

int ParseIntList(const char* text, int* out, int count) {
  if (!text || !out || count < 1) return 0;
  int stored = 0;
  const char* p = text;
  while (stored < count) {
    while (IsBlank(*p)) p++;
    if (!IsDigit(*p)) break;
    uint32_t value = 0;
    while (IsDigit(*p)) value = value * 10 + (uint32_t)(*p++ - '0');
    while (IsBlank(*p)) p++;
    // A number followed by anything but a comma or the end is dropped: in "12 34" only 34 counts.
    if (*p == ',' || *p == 0) {
      out[stored++] = (int)value;
      if (*p == ',') p++;
    }
  }
  return stored;
}

int CopyText(const char* source, char* destination, int size) {
  if (!destination) return 0;
  if (size <= 0) return 0;
  destination[0] = 0;
  if (!source) return 0;
  size_t n = strnlen(source, (size_t)size - 1);
  std::memmove(destination, source, n);
  destination[n] = 0;
  return (int)n;
}

const char* SkipSpaces(const char* text) {
  if (!text) return nullptr;
  while (IsBlank(*text)) text++;
  return text;
}

const char* SkipBlanks(const char* text, bool lineFeedsToo) {
  if (!text) return "";
  for (;; text++) {
    char c = *text;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || (lineFeedsToo && c == '\n')) continue;
    return text;
  }
}

const char* SkipAlnum(const char* text) {
  if (!text) return nullptr;
  while ((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') || IsDigit(*text)) text++;
  return text;
}

int FormatTextV(char* out, size_t size, const char* format, va_list args) {
  // uselocale changes the calling thread only, so other threads keep the locale they use.
  locale_t c = CLocale();
  locale_t previous = c ? uselocale(c) : (locale_t)0;
  int n = std::vsnprintf(out, size, format, args);
  if (c) uselocale(previous);
  return n;
}

int FormatText(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatTextV(out, size, format, args);
  va_end(args);
  return n;
}

}  // namespace Quor
