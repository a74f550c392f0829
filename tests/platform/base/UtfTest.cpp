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
      {"a\xFF" "b", L"a\uFFFDb"},          // stray byte
      {"a\xC5", L"a\uFFFD"},               // truncated at the end
      {"\xC0\x80", L"\uFFFD"},             // overlong zero
      {"\xED\xA0\x80", L"\uFFFD"},         // encoded surrogate
      {"\xE2\x82x", L"\uFFFDx"},           // broken in the middle keeps the next byte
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

}  // namespace
