// UTF-8 <-> wchar_t conversions of the layer and the toolkit.
#include "platform/base/Utf.h"

#include <cstdint>
#include <cwchar>

namespace Utf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at s[i] (i < n) and advances i past it.
char32_t DecodeOne(const unsigned char* s, size_t n, size_t& i) {
  unsigned char c = s[i];
  if (c < 0x80) {
    i++;
    return c;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    i++;
    return kReplacement;
  }
  size_t j = i + 1;
  for (int k = 0; k < extra; k++, j++) {
    if (j >= n || (s[j] & 0xC0) != 0x80) {
      // A broken sequence costs only its lead byte and the continuation bytes seen so far.
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (s[j] & 0x3F);
  }
  i = j;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

char32_t Scalar(wchar_t w) {
  auto cp = (uint32_t)w;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

size_t EncodedSize(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void Encode(char32_t cp, char* out) {
  switch (EncodedSize(cp)) {
    case 1:
      out[0] = (char)cp;
      break;
    case 2:
      out[0] = (char)(0xC0 | (cp >> 6));
      out[1] = (char)(0x80 | (cp & 0x3F));
      break;
    case 3:
      out[0] = (char)(0xE0 | (cp >> 12));
      out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
      out[2] = (char)(0x80 | (cp & 0x3F));
      break;
    default:
      out[0] = (char)(0xF0 | (cp >> 18));
      out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
      out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
      out[3] = (char)(0x80 | (cp & 0x3F));
  }
}

}  // namespace

size_t WideLength(const char* s, size_t n) {
  size_t count = 0;
  auto u = (const unsigned char*)s;
  for (size_t i = 0; i < n; count++) DecodeOne(u, n, i);
  return count;
}

size_t Utf8Length(const wchar_t* s, size_t n) {
  size_t bytes = 0;
  for (size_t i = 0; i < n; i++) bytes += EncodedSize(Scalar(s[i]));
  return bytes;
}

size_t Utf8ToWide(const char* s, size_t n, wchar_t* out, size_t cap) {
  size_t written = 0;
  auto u = (const unsigned char*)s;
  for (size_t i = 0; i < n && written < cap;) out[written++] = (wchar_t)DecodeOne(u, n, i);
  out[written] = 0;
  return written;
}

size_t WideToUtf8(const wchar_t* s, size_t n, char* out, size_t cap) {
  size_t written = 0;
  for (size_t i = 0; i < n; i++) {
    char32_t cp = Scalar(s[i]);
    size_t size = EncodedSize(cp);
    if (written + size > cap) break;
    Encode(cp, out + written);
    written += size;
  }
  out[written] = 0;
  return written;
}

std::wstring ToWide(const char* s) {
  if (!s) return {};
  size_t n = std::char_traits<char>::length(s);
  std::wstring w(WideLength(s, n), L'\0');
  Utf8ToWide(s, n, w.data(), w.size());
  return w;
}

std::string ToUtf8(const wchar_t* s) {
  if (!s) return {};
  size_t n = std::wcslen(s);
  std::string out(Utf8Length(s, n), '\0');
  WideToUtf8(s, n, out.data(), out.size());
  return out;
}

wchar_t ToLower(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return (wchar_t)(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return (wchar_t)(c + 0x50);
  // Latin Extended-A pairs capital and small letters side by side, capital first, except where
  // a letter has no partner in the range.
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177)) return (wchar_t)(c | 1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? (wchar_t)(c + 1) : c;
  return c;
}

}  // namespace Utf
