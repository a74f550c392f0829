// UTF-8 <-> wide conversions: round trips, bad input and output limits.
#include <gtest/gtest.h>

#include "platform/base/Utf.h"

namespace {

TEST(UtfTest, RoundTrips) {
  const wchar_t* cases[] = {L"", L"plain", L"\u0141\u00f3d\u017a", L"\u20ac 5", L"\U0001F600!"};
  for (const wchar_t* w : cases) {
    std::string u = Utf::ToUtf8(w);
    EXPECT_EQ(Utf::ToWide(u.c_str()), std::wstring(w));
  }
  EXPECT_EQ(Utf::ToUtf8(L"\u0141"), "\xC5\x81");
}

TEST(UtfTest, BadInputBecomesReplacement) {
  struct {
    const char* in;
    std::wstring out;
  } cases[] = {
      {"a\xFF"
       "b",
       L"a\uFFFDb"},                // stray byte
      {"a\xC5", L"a\uFFFD"},        // truncated at the end
      {"\xC0\x80", L"\uFFFD"},      // overlong zero
      {"\xED\xA0\x80", L"\uFFFD"},  // encoded surrogate
      {"\xE2\x82x", L"\uFFFDx"},    // broken in the middle keeps the next byte
  };
  for (const auto& c : cases) EXPECT_EQ(Utf::ToWide(c.in), c.out) << c.in;
  EXPECT_EQ(Utf::ToUtf8(L"\xD800"), "\xEF\xBF\xBD");
}

TEST(UtfTest, LimitsNeverSplitACharacter) {
  char out[8];
  // With room for two bytes, "a" fits and the two-byte letter after it does not.
  EXPECT_EQ(Utf::WideToUtf8(L"a\u0141", 2, out, 2), 1u);
  EXPECT_STREQ(out, "a");
  wchar_t wout[4];
  EXPECT_EQ(Utf::Utf8ToWide("abcdef", 6, wout, 3), 3u);
  EXPECT_EQ(std::wstring(wout), L"abc");
}

TEST(UtfTest, LowerCaseWhateverTheLocale) {
  const wchar_t pairs[][2] = {
      {L'A', L'a'},           {L'z', L'z'},           {L'1', L'1'},           {L'\u00c9', L'\u00e9'},
      {L'\u00d7', L'\u00d7'}, {L'\u00df', L'\u00df'}, {L'\u0141', L'\u0142'}, {L'\u0142', L'\u0142'},
      {L'\u0100', L'\u0101'}, {L'\u0178', L'\u00ff'}, {L'\u017d', L'\u017e'}, {L'\u0130', L'\u0130'},
      {L'\u03a3', L'\u03c3'}, {L'\u0416', L'\u0436'}, {L'\u0401', L'\u0451'}, {L'\u4e2d', L'\u4e2d'},
  };
  for (const auto& p : pairs) EXPECT_EQ(Utf::ToLower(p[0]), p[1]) << std::hex << (int)p[0];
}

}  // namespace
