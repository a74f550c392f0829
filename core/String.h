// CString: the toolkit's narrow (UTF-8) text string, and the case-insensitive text searches.
// Invariants:
// - The text pointer is never null and always zero-terminated: it designates the heap block when
//   there is one, else the inline buffer. Short texts (below 300 characters) never allocate.
// - A failed allocation never throws: the string enters its error state, whose text is the error
//   message, and its appends do nothing from then on. Every writer checks for room before writing.
// - The length is a cache; the appends re-measure the text (bounded by the capacity) before use.
// - Case folding is ASCII only; bytes 128-255 are parts of UTF-8 characters, never blanks.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

#include "core/TextStore.h"

namespace Quor {

// The text shown by a string whose allocation failed.
inline constexpr char kStringErrorText[] = "{Memory Allocation Error Occurred. String is invalid}";

// Case-insensitive (ASCII letters only) searches on plain texts; each answers null on a miss.
const char* FindCharNoCase(const char* text, char c);
const char* FindAnyCharNoCase(const char* text, const char* set);
const char* FindTextNoCase(const char* text, const char* find);
// The position just after the first occurrence of find.
const char* FindTextEndNoCase(const char* text, const char* find);
// Whole-text comparison folding only the ASCII letters; false when either text is null.
bool EqualsNoCase(const char* a, const char* b);

class CString : public CTextStore<char> {
 public:
  CString() = default;
  CString(const char* text);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  ~CString() = default;

  // Takes the other's text; this string keeps its own error and trim-zeros flags.
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);
  void Assign(const char* text);
  void SetInt(int value);
  // The first count characters of text (fewer when it is shorter).
  CString& SetN(const char* text, int count);

  void Append(const char* text);
  void AppendChar(char c);
  void AppendInt(int value);
  void AppendDouble(double value);
  CString& AppendString(const CString& other);
  // Wide text, converted to UTF-8; the limit of one append counts wide characters.
  void AppendWide(const wchar_t* text);
  // At most count characters of text; a count of 0 appends the whole text.
  CString& AppendN(const char* text, int count);

  // Gives the text room for size characters. Answers false when the allocation failed (the string
  // is then in its error state).
  bool Reserve(int size, bool clear);
  // Re-measures the text within its capacity; a text missing its terminator is cut at capacity - 1.
  // Answers the length, or 0 when it had to cut or reset the string.
  int FixLength();
  int GetLength();

  // A null format restores "%g" with trailing zeros trimmed; any other keeps its first 9 characters.
  void SetFormat(const char* format);
  // Formats into the buffer in use without growing it: output is cut at GetCapacity() - 1 characters.
  const char* Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* PrintfV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  const char* FindChar(char c, bool endOnMiss) const;
  static const char* FindAnyChar(const char* text, const char* set, bool endOnMiss);
  const char* FindText(const char* find) const;
  // The trimmed text before the first character of set; *lengthOut gets the untrimmed count.
  std::string GetTextBefore(const char* set, int* lengthOut, bool emptyOnMiss) const;

  CString& MakeLower();
  CString& MakeUpper();
  CString& RemoveChar(char c, bool fixLength = true);
  CString& RemoveWhitespace(bool fixLength = true);
  CString& CollapseWhitespace();
  CString& Trim();
  CString& RemoveQuoted(bool singleQuotesToo);
  CString& RemoveSingleQuoted();
  // Replaces every case-insensitive occurrence of find.
  CString& ReplaceAll(const char* find, const char* replacement);
  // Trimmed fields between separators; empty fields give no element.
  std::vector<std::string> Split(char separator) const;

  bool HasError() const { return m_error; }

 private:
  void Init();
  void EnterErrorState();
  // Gives the text room for n more characters behind length; false after a failed allocation.
  bool MakeRoom(size_t n);
  bool ReserveSize(long long size, bool clear);
  void AppendBytes(const char* text, size_t n);
};

// GetTextBefore on a plain text.
std::string GetTextBefore(const char* text, const char* set, int* lengthOut, bool emptyOnMiss);
// Reads an identifier (ASCII letter or "_", then letters, digits and "_") at *cursor and moves the
// cursor past it; an empty string and an unmoved cursor when none starts there.
CString ReadIdentifier(const char** cursor);

}  // namespace Quor
