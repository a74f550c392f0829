// CString and the case-insensitive text searches.
// Invariants:
// - Every write into the buffer is preceded by a room check (MakeRoom or Reserve); when that check
//   fails the string is already in its error state and the caller stops without writing.
// - A text argument may point into the string's own buffer (appending a string to itself): its
//   position is re-taken after a re-allocation, since the old block is gone by then.
// Sections: Searches, Construction, Appending, Capacity, Formatting, Editing
#include "core/String.h"

#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/NumberText.h"
#include "platform/base/Utf.h"

namespace Quor {

// [SECTION] Searches

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Bytes 0-32: control characters and the blank. Bytes 128-255 are parts of UTF-8 characters.
bool IsBlank(char c) { return (unsigned char)c <= 32; }

// The blanks skipped at the start of a trimmed text: the blank, tab, LF, VT, FF and CR.
bool IsLeadingBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentPart(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// The part of s[0..n) that Trim keeps, as [start, end).
void TrimmedRange(const char* s, size_t n, size_t* start, size_t* end) {
  size_t b = 0, e = n;
  while (b < e && IsLeadingBlank(s[b])) b++;
  while (e > b && IsBlank(s[e - 1])) e--;
  *start = b;
  *end = e;
}

std::string Trimmed(const char* s, size_t n) {
  size_t b, e;
  TrimmedRange(s, n, &b, &e);
  return std::string(s + b, e - b);
}

std::string TextBefore(const char* text, const char* set, int* lengthOut, bool emptyOnMiss) {
  if (!text) text = "";
  const char* hit = FindAnyCharNoCase(text, set);
  size_t count;
  if (hit) {
    count = (size_t)(hit - text);
  } else if (emptyOnMiss) {
    count = 0;
  } else {
    count = std::strlen(text);
  }
  if (lengthOut) *lengthOut = (int)count;
  return count ? Trimmed(text, count) : std::string();
}

// Removes every section opened by one of the chosen quotes, up to and including the next quote of
// the same kind (an unclosed section runs to the end).
void RemoveSections(char* text, bool doubleQuotes, bool singleQuotes) {
  const char* r = text;
  char* w = text;
  while (*r) {
    if ((doubleQuotes && *r == '"') || (singleQuotes && *r == '\'')) {
      const char* close = std::strchr(r + 1, *r);
      r = close ? close + 1 : r + std::strlen(r);
    } else {
      *w++ = *r++;
    }
  }
  *w = 0;
}

}  // namespace

const char* FindCharNoCase(const char* text, char c) {
  char set[2] = {c, 0};
  return FindAnyCharNoCase(text, set);
}

const char* FindAnyCharNoCase(const char* text, const char* set) {
  if (!text || !set || !*set) return nullptr;
  for (const char* p = text; *p; p++) {
    char f = FoldCase(*p);
    for (const char* q = set; *q; q++) {
      if (FoldCase(*q) == f) return p;
    }
  }
  return nullptr;
}

const char* FindTextNoCase(const char* text, const char* find) {
  if (!text || !find || !*find) return nullptr;
  for (const char* p = text; *p; p++) {
    size_t i = 0;
    while (find[i] && p[i] && FoldCase(p[i]) == FoldCase(find[i])) i++;
    if (!find[i]) return p;
    if (!p[i]) return nullptr;  // the rest of the text is shorter than find
  }
  return nullptr;
}

const char* FindTextEndNoCase(const char* text, const char* find) {
  if (!text || !*text) return nullptr;
  const char* p = FindTextNoCase(text, find);
  return p ? p + std::strlen(find) : nullptr;
}

bool EqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  while (*a && FoldCase(*a) == FoldCase(*b)) a++, b++;
  return FoldCase(*a) == FoldCase(*b);
}

// [SECTION] Construction

CString::CString(const char* text) { Append(text); }

CString::CString(const CString& other) : CTextStore() {
  if (!CopyFrom(other)) EnterErrorState();
}

CString::CString(CString&& other) noexcept : CTextStore(std::move(other)) {}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    std::free(m_heap);
    TakeFrom(other);
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  if (text == m_text) return *this;
  Assign(text);
  return *this;
}

void CString::Assign(const char* text) {
  m_length = 0;
  m_text[0] = 0;
  Append(text);
}

void CString::SetInt(int value) {
  m_length = 0;
  m_text[0] = 0;
  AppendInt(value);
}

CString& CString::SetN(const char* text, int count) {
  if (!text || !*text || count <= 0) {
    m_length = 0;
    m_text[0] = 0;
    return *this;
  }
  size_t n = strnlen(text, (size_t)count);
  if (HoldsPointer(text)) {
    // A part of the own text is never longer than the text, so it fits where it is.
    std::memmove(m_text, text, n);
  } else {
    // Room for the text there is, not for the count: the count may be far larger (INT_MAX).
    if (!ReserveSize((long long)n + 1, true)) return *this;
    std::memcpy(m_text, text, n);
  }
  m_text[n] = 0;
  m_length = (int)n;
  return *this;
}

void CString::EnterErrorState() {
  std::free(m_heap);
  m_heap = nullptr;
  m_heapCapacity = 0;
  m_length = 0;
  m_text = m_inline;
  static_assert(sizeof(kStringErrorText) <= sizeof(m_inline));
  std::memcpy(m_inline, kStringErrorText, sizeof(kStringErrorText));
  m_error = true;
}

// [SECTION] Appending

bool CString::MakeRoom(size_t n) {
  if (Grow(n)) return true;
  EnterErrorState();
  return false;
}

void CString::AppendBytes(const char* text, size_t n) {
  ptrdiff_t own = HoldsPointer(text) ? text - m_text : -1;
  if (!MakeRoom(n)) return;
  if (own >= 0) text = m_text + own;
  std::memmove(m_text + m_length, text, n);
  m_length += (int)n;
  m_text[m_length] = 0;
}

void CString::Append(const char* text) {
  if (!text || !*text || m_error) return;
  FixLength();
  size_t n = std::strlen(text);
  if (n > (size_t)kMaxAppend) return;
  AppendBytes(text, n);
}

void CString::AppendChar(char c) {
  if (!c) return;
  char text[2] = {c, 0};
  Append(text);
}

void CString::AppendInt(int value) {
  // Option texts are built from many numbers per call: no format string to parse for each.
  char text[16];
  const std::to_chars_result end = std::to_chars(text, text + sizeof(text) - 1, value);
  *end.ptr = 0;
  Append(text);
}

void CString::AppendDouble(double value) {
  if (m_trimZeros && value == 0.0) {
    Append("0");
    return;
  }
  char text[40];
  FormatText(text, sizeof(text), m_numberFormat, value);
  size_t len = std::strlen(text);
  if (m_trimZeros && len > 0 && std::strchr(text, '.') && !std::strpbrk(text, "eE")) {
    size_t i = len - 1;
    while (i > 0 && text[i] == '0') i--;
    if (i > 0) {
      // A bare point keeps one zero behind it: "3.000" becomes "3.0".
      size_t cut = (text[i] == '.' && i + 1 < len) ? i + 2 : i + 1;
      text[cut] = 0;
    }
  }
  Append(text);
}

CString& CString::AppendString(const CString& other) {
  Append(other.m_text);
  return *this;
}

void CString::AppendWide(const wchar_t* text) {
  if (!text || !*text || m_error) return;
  FixLength();
  size_t n = std::wcslen(text);
  if (n > (size_t)kMaxAppend) return;
  // Room and length follow the UTF-8 bytes produced, which may be up to four per wide character.
  size_t bytes = Utf::Utf8Length(text, n);
  if (!MakeRoom(bytes)) return;
  m_length += (int)Utf::WideToUtf8(text, n, m_text + m_length, bytes);
}

CString& CString::AppendN(const char* text, int count) {
  if (!text || !*text || count < 0) return *this;
  // Measured rather than trusted: the edits that leave the length stale may leave it too short.
  FixLength();
  size_t k = count == 0 ? std::strlen(text) : strnlen(text, (size_t)count);
  long long need = (long long)m_length + (long long)k + 1;
  if (m_heapCapacity <= need) {
    long long size;
    if (need < m_inlineSize) {
      size = need;
    } else if (m_heapCapacity + need < m_growStep) {
      size = m_growStep;
    } else {
      long long step = m_growStep > 0 ? m_growStep : 1;
      size = (need + step - 1) / step * step;
      if (size < m_growStep) size = m_growStep;
    }
    ptrdiff_t own = HoldsPointer(text) ? text - m_text : -1;
    if (!ReserveSize(size, false)) return *this;
    if (own >= 0) text = m_text + own;
  }
  std::memmove(m_text + m_length, text, k);
  m_length += (int)k;
  m_text[m_length] = 0;
  return *this;
}

// [SECTION] Capacity

bool CString::Reserve(int size, bool clear) { return ReserveSize(size, clear); }

bool CString::ReserveSize(long long size, bool clear) {
  if (!m_heap && size < m_inlineSize) return true;
  long long wanted = size >= m_growStep ? size + 1 : m_growStep;
  if (m_heapCapacity >= wanted) return true;
  if (m_heapCapacity == 0 && wanted < m_inlineSize) return true;
  bool hadHeap = m_heap != nullptr;
  char* block = wanted <= INT_MAX ? (char*)StringRealloc(m_heap, (size_t)wanted) : nullptr;
  if (!block) {
    EnterErrorState();
    return false;
  }
  m_heap = block;
  m_heapCapacity = (int)wanted;
  if (clear || m_length == 0) block[0] = 0;
  // The text survives the move from inline to heap even when clearing.
  if (!hadHeap) std::memcpy(block, m_inline, strnlen(m_inline, sizeof(m_inline) - 1) + 1);
  m_text = block;
  return true;
}

int CString::FixLength() {
  if ((m_heapCapacity != 0 && !m_heap) || (m_heap && m_heapCapacity == 0) || !m_text || m_heapCapacity < 0) {
    m_heapCapacity = 0;
    m_length = 0;
    m_text = m_inline;
    m_inline[0] = 0;
  }
  size_t limit = m_heapCapacity ? (size_t)m_heapCapacity : sizeof(m_inline);
  const void* end = std::memchr(m_text, 0, limit);
  if (end) {
    m_length = (int)((const char*)end - m_text);
    return m_length;
  }
  m_text[limit - 1] = 0;
  m_length = (int)limit - 1;
  return 0;
}

int CString::GetLength() {
  FixLength();
  return m_length;
}

// [SECTION] Formatting

void CString::SetFormat(const char* format) {
  if (!format) {
    std::memcpy(m_numberFormat, "%g", 3);
    m_trimZeros = true;
    return;
  }
  size_t n = strnlen(format, sizeof(m_numberFormat) - 1);
  std::memcpy(m_numberFormat, format, n);
  m_numberFormat[n] = 0;
  m_trimZeros = false;
}

const char* CString::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintfV(format, args);
  va_end(args);
  return m_text;
}

const char* CString::PrintfV(const char* format, va_list args) {
  int r = FormatTextV(m_text, (size_t)GetCapacity(), format, args);
  if (r < 0) m_text[0] = 0;
  FixLength();
  return m_text;
}

// [SECTION] Searching and editing

const char* CString::FindChar(char c, bool endOnMiss) const {
  const char* p = FindCharNoCase(m_text, c);
  return (!p && endOnMiss) ? m_text + std::strlen(m_text) : p;
}

const char* CString::FindAnyChar(const char* text, const char* set, bool endOnMiss) {
  const char* p = FindAnyCharNoCase(text, set);
  return (!p && endOnMiss && text) ? text + std::strlen(text) : p;
}

const char* CString::FindText(const char* find) const { return FindTextNoCase(m_text, find); }

std::string CString::GetTextBefore(const char* set, int* lengthOut, bool emptyOnMiss) const {
  return TextBefore(m_text, set, lengthOut, emptyOnMiss);
}

std::string GetTextBefore(const char* text, const char* set, int* lengthOut, bool emptyOnMiss) {
  return TextBefore(text, set, lengthOut, emptyOnMiss);
}

CString& CString::MakeLower() {
  for (char* p = m_text; *p; p++) {
    if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
  }
  return *this;
}

CString& CString::MakeUpper() {
  for (char* p = m_text; *p; p++) *p = FoldCase(*p);
  return *this;
}

CString& CString::RemoveChar(char c, bool fixLength) {
  if (c) {
    char* w = m_text;
    for (const char* r = m_text; *r; r++) {
      if (*r != c) *w++ = *r;
    }
    *w = 0;
  }
  if (fixLength) FixLength();
  return *this;
}

CString& CString::RemoveWhitespace(bool fixLength) {
  char* w = m_text;
  for (const char* r = m_text; *r; r++) {
    if (!IsBlank(*r)) *w++ = *r;
  }
  *w = 0;
  if (fixLength) FixLength();
  return *this;
}

CString& CString::CollapseWhitespace() {
  char* w = m_text;
  const char* r = m_text;
  while (*r && IsBlank(*r)) r++;
  while (*r) {
    if (IsBlank(*r)) {
      while (*r && IsBlank(*r)) r++;
      if (*r) *w++ = ' ';
    } else {
      *w++ = *r++;
    }
  }
  *w = 0;
  m_length = (int)(w - m_text);
  return *this;
}

CString& CString::Trim() {
  size_t b, e;
  TrimmedRange(m_text, std::strlen(m_text), &b, &e);
  std::memmove(m_text, m_text + b, e - b);
  m_text[e - b] = 0;
  return *this;
}

CString& CString::RemoveQuoted(bool singleQuotesToo) {
  RemoveSections(m_text, true, singleQuotesToo);
  return *this;
}

CString& CString::RemoveSingleQuoted() {
  RemoveSections(m_text, false, true);
  return *this;
}

CString& CString::ReplaceAll(const char* find, const char* replacement) {
  if (!find || !*find || (m_heap && m_heapCapacity <= 1)) return *this;
  if (!replacement) replacement = "";
  long long base = m_heap ? m_heapCapacity : m_inlineSize;
  long long count = 0;
  for (const char* p = m_text; (p = FindTextEndNoCase(p, find)) != nullptr;) count++;
  if (count == 0) return *this;
  size_t findLen = std::strlen(find), replLen = std::strlen(replacement);
  long long growth = replLen > findLen ? (long long)(replLen - findLen) : 0;
  long long needed = base + growth * count;

  // Growing, the result is built in a fresh block; otherwise in place, where the writing position
  // never passes the reading position because the replacement is no longer than find.
  CString grown;
  char* out = m_text;
  if (needed > base) {
    if (!grown.ReserveSize(needed - 1, true)) {
      EnterErrorState();
      return *this;
    }
    out = grown.m_text;
    // The move below takes the number format along; the string keeps its own.
    std::memcpy(grown.m_numberFormat, m_numberFormat, sizeof(m_numberFormat));
  }
  const char* r = m_text;
  for (const char* hit; (hit = FindTextNoCase(r, find)) != nullptr; r = hit + findLen) {
    size_t n = (size_t)(hit - r);
    std::memmove(out, r, n);
    out += n;
    std::memmove(out, replacement, replLen);
    out += replLen;
  }
  std::memmove(out, r, std::strlen(r) + 1);
  if (needed > base) *this = std::move(grown);
  return *this;
}

std::vector<std::string> CString::Split(char separator) const {
  std::vector<std::string> fields;
  if (!separator) {
    fields.emplace_back(m_text);
    return fields;
  }
  const char* p = m_text;
  while (IsLeadingBlank(*p)) p++;
  while (*p) {
    const char* sep = std::strchr(p, separator);
    if (!sep) {
      fields.push_back(Trimmed(p, std::strlen(p)));
      break;
    }
    if (sep > p) fields.push_back(Trimmed(p, (size_t)(sep - p)));
    p = sep + 1;
  }
  return fields;
}

CString ReadIdentifier(const char** cursor) {
  CString id;
  if (!cursor || !*cursor || !IsIdentStart(**cursor)) return id;
  const char* end = *cursor + 1;
  while (IsIdentPart(*end)) end++;
  id.SetN(*cursor, (int)(end - *cursor));
  *cursor = end;
  return id;
}

}  // namespace Quor
