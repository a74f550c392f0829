// Number text and skips: itoa, ParseHex, ParseIntList, CopyText and the Skip functions.
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "support/DecimalComma.h"

namespace Quor {
namespace {

TEST(NumberTextTest, FormatTextWritesADecimalPointUnderAnyLocale) {
  QuorTest::CDecimalComma comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Missing();
  char text[64];
  char local[64];
  std::snprintf(local, sizeof local, "%.1f", 1.5);
  EXPECT_STREQ(local, "1,5");  // the locale is in force for the C library itself
  EXPECT_EQ(FormatText(text, sizeof text, "%.2f|%g|%.8g|%d", 1.5, 0.25, 1e-7, 12), 18);
  EXPECT_STREQ(text, "1.50|0.25|1e-07|12");
}

TEST(NumberTextTest, Itoa) {
  struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {-5, "-5"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    char buffer[12];
    EXPECT_EQ(itoa(c.value, buffer), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  EXPECT_STREQ(itoa(5, nullptr), "<itoa() nullptr>");
}

TEST(NumberTextTest, ParseHex) {
  struct {
    const char* text;
    bool ok;
    int value;  // -1: untouched
  } cases[] = {
      {"ff", true, 255},      {"1A9g", true, 425},  {"g1", false, -1},
      {"", false, -1},        {nullptr, false, -1}, {"123456789", true, 0x23456789},  // the last eight digits
      {"FFFFFFFF", true, -1},
  };
  for (const auto& c : cases) {
    int out = -1;
    EXPECT_EQ(ParseHex(c.text, &out), c.ok) << (c.text ? c.text : "null");
    EXPECT_EQ(out, c.value) << (c.text ? c.text : "null");
  }
}

TEST(NumberTextTest, ParseIntList) {
  struct {
    const char* text;
    int count;
    std::vector<int> values;
  } cases[] = {
      {"10, 20 ,30", 5, {10, 20, 30}},
      {"10, 20 ,30", 2, {10, 20}},
      {"x1", 5, {}},
      {"12 34", 5, {34}},
      {"1,,2", 5, {1}},
      {" 7 ", 5, {7}},
      {"1,2", 0, {}},
      {nullptr, 3, {}},
      {"4294967297", 1, {1}},  // wraps
      {"\xC2\xA0"
       "5",
       3,
       {}},  // a UTF-8 no-break space is no blank
  };
  for (const auto& c : cases) {
    int out[5] = {-1, -1, -1, -1, -1};
    int n = ParseIntList(c.text, out, c.count);
    EXPECT_EQ(std::vector<int>(out, out + n), c.values) << (c.text ? c.text : "null");
  }
}

TEST(NumberTextTest, CopyText) {
  struct {
    const char* source;
    int size;
    const char* copy;
    int length;
  } cases[] = {{"abcdef", 4, "abc", 3}, {"ab", 10, "ab", 2}, {nullptr, 4, "", 0}, {"abc", 1, "", 0}};
  for (const auto& c : cases) {
    char out[16] = "old";
    EXPECT_EQ(CopyText(c.source, out, c.size), c.length);
    EXPECT_STREQ(out, c.copy);
  }
  char untouched[4] = "old";
  EXPECT_EQ(CopyText("abc", untouched, 0), 0);
  EXPECT_STREQ(untouched, "old");
  EXPECT_EQ(CopyText("abc", nullptr, 4), 0);
}

TEST(NumberTextTest, Skips) {
  const char* lf = "\na";
  EXPECT_EQ(SkipBlanks(lf, false), lf);
  EXPECT_EQ(SkipBlanks(lf, true), lf + 1);
  EXPECT_EQ(SkipBlanks(" \t\r\v\fx", false)[0], 'x');
  EXPECT_STREQ(SkipBlanks(nullptr, true), "");

  const char* spaced = " \x01\t\xC3\xA9";
  EXPECT_EQ(SkipSpaces(spaced), spaced + 3);  // stops at the UTF-8 letter
  EXPECT_EQ(SkipSpaces(nullptr), nullptr);
  const char* blanks = "   ";
  EXPECT_EQ(SkipSpaces(blanks), blanks + 3);

  const char* word = "ab12_c";
  EXPECT_EQ(SkipAlnum(word), word + 4);
  const char* accented = "\xC3\xA9";
  EXPECT_EQ(SkipAlnumText(accented), accented);  // only ASCII letters and digits
  EXPECT_EQ(SkipAlnum(nullptr), nullptr);
}

}  // namespace
}  // namespace Quor
