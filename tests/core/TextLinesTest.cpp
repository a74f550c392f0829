// CleanText and SplitLines: line ends folded, control bytes trimmed, check-state markers read.
#include "core/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quor {
namespace {

struct stCleanCase_t {
  const char* name;
  const char* text;
  const char* expected;
};

TEST(TextLinesTest, CleanText) {
  const stCleanCase_t cases[] = {
      {"null", nullptr, ""},
      {"empty", "", ""},
      {"blank lines fold", "\ta\r\n\r\nb\n", "a\nb"},
      {"lone carriage return", "a\rb", "ab"},
      {"control bytes at both ends", "\x01\x1fx y\x02", "x y"},
      {"only control bytes", "\r\n\t", ""},
      {"inner blanks stay", "  a  \n  b", "  a  \n  b"},
      {"line feed runs", "a\n\n\n\r\nb", "a\nb"},
      // Bytes 128-255 are parts of UTF-8 characters: cutting them would break the character.
      {"utf-8 at the ends", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) {
    CString out = CleanText(c.text);
    EXPECT_STREQ(out.GetText(), c.expected) << c.name;
  }
}

struct stItem_t {
  std::string text;
  int state;
};

struct stSplitCase_t {
  const char* name;
  const char* text;
  std::vector<stItem_t> items;
};

TEST(TextLinesTest, SplitLines) {
  const stSplitCase_t cases[] = {
      {"empty", "", {}},
      {"markers", "one [1]\ntwo [UNCHECKED]\nthree", {{"one ", 1}, {"two ", 0}, {"three", 0}}},
      {"every marker word",
       "a[0]\nb[u]\nc[uc]\nd[f]\ne[unchecked]\nf[1]\ng[c]\nh[CH]\ni[t]\nj[Checked]",
       {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}, {"j", 1}}},
      {"checked keeps the blank", "Apples [checked]", {{"Apples ", 1}}},
      {"unknown marker stays", "Pears [x]", {{"Pears [x]", 0}}},
      {"long brackets stay",
       "Plums [checked                        ]",
       {{"Plums [checked                        ]", 0}}},
      {"only the first bracket", "a [x] [1]", {{"a [x] [1]", 0}}},
      {"unclosed bracket", "a [1", {{"a [1", 0}}},
      {"text after the marker goes", "a [c] tail", {{"a ", 1}}},
      {"empty lines give no item", "\na\n\n\nb\n", {{"a", 0}, {"b", 0}}},
  };
  for (const auto& c : cases) {
    std::vector<stLineItem_t> items = SplitLines(CString(c.text));
    ASSERT_EQ(items.size(), c.items.size()) << c.name;
    for (size_t i = 0; i < items.size(); i++) {
      EXPECT_EQ(std::string(items[i].text.GetText()), c.items[i].text) << c.name << " item " << i;
      EXPECT_EQ(items[i].state, c.items[i].state) << c.name << " item " << i;
      EXPECT_EQ(items[i].data, nullptr);
    }
  }
}

}  // namespace
}  // namespace Quor
