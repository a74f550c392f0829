// Conversions between UTF-8 (narrow text) and wchar_t (wide text, UTF-32 here).
// Invariants:
// - Independent of the C locale: the toolkit never calls mbstowcs and friends.
// - Bad input never stops a conversion: an invalid or truncated UTF-8 sequence becomes U+FFFD, and a
//   wide value that is no Unicode scalar (surrogates, above U+10FFFF) is written as U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace Utf {

// Number of wide characters that Utf8ToWide would write for the first n bytes of s.
size_t WideLength(const char* s, size_t n);
// Number of bytes that WideToUtf8 would write for the first n wide characters of s.
size_t Utf8Length(const wchar_t* s, size_t n);

// Convert the first n units of s into out, writing at most cap units plus a terminating zero
// (cap excludes the terminator; out must hold cap + 1). A character that does not fit whole is
// not written. Answers the number of units written.
size_t Utf8ToWide(const char* s, size_t n, wchar_t* out, size_t cap);
size_t WideToUtf8(const wchar_t* s, size_t n, char* out, size_t cap);

std::wstring ToWide(const char* s);
std::string ToUtf8(const wchar_t* s);

// The lower-case letter of c for the Latin, Greek and Cyrillic alphabets, whatever the C locale
// (names are compared without regard to case with it); other characters stay as they are.
wchar_t ToLower(wchar_t c);

}  // namespace Utf
