// CParseText: tokens of tagged text, and the line measures in the fonts the tags select, through a
// stub window whose fonts are numbered by their pixel size.
#include "core/ParseText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/AllocationBudget.h"

namespace Quor {
namespace {

// A font is its size: every character is size pixels wide and the line size pixels high.
HFONT FontOfSize(int size) { return (HFONT)(intptr_t)size; }
int SizeOf(HFONT font) { return (int)(intptr_t)font; }

class CStubWindow : public CTextMeasurer {
 public:
  HFONT GetFont(const char* description) override {
    // "20" or "Face,20": the number is the size.
    const char* comma = std::strrchr(description, ',');
    int size = std::atoi(comma ? comma + 1 : description);
    return size > 0 ? FontOfSize(size) : nullptr;
  }
  HFONT FindNamedFont(const char* name) override {
    if (std::strcmp(name, "big") == 0) return FontOfSize(40);
    if (std::strcmp(name, "Arial,30") == 0) return FontOfSize(30);  // made before, so known
    return nullptr;
  }
  HFONT GetCurrentFont() override { return current; }
  HFONT SelectFont(HFONT font) override {
    if (!font) return nullptr;
    current = font;
    selections++;
    return font;
  }
  SIZE GetTextSize(const char* text) override {
    int n = (int)std::strlen(text);
    return SIZE{n * SizeOf(current), SizeOf(current)};
  }
  RgbColor GetColor(const char* text, bool* found) override {
    *found = std::strcmp(text, "red") == 0;
    return *found ? RgbColor(255, 0, 0) : RgbColor(-1, -1, -1);
  }

  HFONT current = FontOfSize(10);
  int selections = 0;
};

using K = CParseText::eKind;

struct stToken_t {
  int kind;
  int start;   // runs and line feeds; -1 for the others
  int length;  // runs; -1 for the others
};

struct stTokenCase_t {
  const char* name;
  const char* text;
  int lines;
  std::vector<stToken_t> tokens;
};

TEST(ParseTextTest, Tokens) {
  const stTokenCase_t cases[] = {
      {"colour tag and line feed",
       "ab{red}cd\ne",
       2,
       {{K::kRun, 0, 2},
        {K::kColorTag, -1, -1},
        {K::kRun, 7, 2},
        {K::kLineFeed, 10, -1},
        {K::kRun, 10, 1},
        {K::kEnd, -1, -1}}},
      {"closing tag",
       "a{}b",
       1,
       {{K::kRun, 0, 1}, {K::kCloseTag, -1, -1}, {K::kRun, 3, 1}, {K::kEnd, -1, -1}}},
      {"closing tag with backslash",
       "a{\\}b",
       1,
       {{K::kRun, 0, 1}, {K::kCloseTag, -1, -1}, {K::kRun, 4, 1}, {K::kEnd, -1, -1}}},
      {"closing tag with blanks",
       "a{  }b",
       1,
       {{K::kRun, 0, 1}, {K::kCloseTag, -1, -1}, {K::kRun, 5, 1}, {K::kEnd, -1, -1}}},
      {"quoted brace", "x \"{y}", 1, {{K::kRun, 0, 6}, {K::kEnd, -1, -1}}},
      {"unclosed tag is lost", "ab{cd", 1, {{K::kRun, 0, 2}, {K::kEnd, -1, -1}}},
      {"unclosed tag ends at the line feed",
       "ab{cd\nef",
       2,
       {{K::kRun, 0, 2}, {K::kLineFeed, 6, -1}, {K::kRun, 6, 2}, {K::kEnd, -1, -1}}},
      {"font by number", "{20}x", 1, {{K::kFontTag, -1, -1}, {K::kRun, 4, 1}, {K::kEnd, -1, -1}}},
      {"font by name, trimmed", "{ big }x", 1, {{K::kFontTag, -1, -1}, {K::kRun, 7, 1}, {K::kEnd, -1, -1}}},
      {"zero is no font", "{0}x", 1, {{K::kUnknownTag, -1, -1}, {K::kRun, 3, 1}, {K::kEnd, -1, -1}}},
      {"unknown name", "{zz}", 1, {{K::kUnknownTag, -1, -1}, {K::kEnd, -1, -1}}},
      {"empty text", "", 1, {{K::kEnd, -1, -1}}},
      {"blank lines",
       "a\n\nb",
       3,
       {{K::kRun, 0, 1}, {K::kLineFeed, 2, -1}, {K::kLineFeed, 3, -1}, {K::kRun, 3, 1}, {K::kEnd, -1, -1}}},
      // A line feed inside an opened tag still ends the line; the lone brace is dropped.
      {"brace before a line feed", "{\n}", 2, {{K::kLineFeed, 2, -1}, {K::kRun, 2, 1}, {K::kEnd, -1, -1}}},
      // A quote lets a brace stand, but a line feed after it still counts.
      {"quote before a line feed",
       "boys'\nnext",
       2,
       {{K::kRun, 0, 5}, {K::kLineFeed, 6, -1}, {K::kRun, 6, 4}, {K::kEnd, -1, -1}}},
      {"quote at the end", "ab'", 1, {{K::kRun, 0, 3}, {K::kEnd, -1, -1}}},
      {"utf-8 after a brace is text", "{\xc3\xa9}", 1, {{K::kUnknownTag, -1, -1}, {K::kEnd, -1, -1}}},
  };
  for (const auto& c : cases) {
    CStubWindow window;
    CParseText parser(&window);
    CParseText::stParseResult_t result;
    parser.ParseLines(result, c.text);
    EXPECT_EQ(result.lines, c.lines) << c.name;
    ASSERT_EQ(result.count, (int)c.tokens.size()) << c.name;
    ASSERT_NE(result.list, nullptr);
    for (int i = 0; i < result.count; i++) {
      const CParseText::TextData& t = result.list->At(i);
      const stToken_t& e = c.tokens[i];
      EXPECT_EQ(t.kind, e.kind) << c.name << " token " << i;
      if (e.start >= 0) {
        EXPECT_EQ(t.start, e.start) << c.name << " token " << i;
      }
      if (e.length >= 0) {
        EXPECT_EQ(t.length, e.length) << c.name << " token " << i;
      }
    }
  }
}

TEST(ParseTextTest, TagValues) {
  CStubWindow window;
  CParseText parser(&window);
  CParseText::stParseResult_t result;
  parser.ParseLines(result, "{red}{Arial,30}{big}");
  ASSERT_EQ(result.count, 4);
  EXPECT_EQ(result.list->At(0).value.color, RgbColor(255, 0, 0));
  EXPECT_EQ(SizeOf(result.list->At(1).value.font.font), 30);
  EXPECT_EQ(SizeOf(result.list->At(2).value.font.font), 40);
}

struct stRecord_t {
  int flag, start, length, width, height;
};

struct stMeasureCase_t {
  const char* name;
  const char* text;
  int lines, width, height;
  std::vector<stRecord_t> records;
};

TEST(ParseTextTest, Measures) {
  const stMeasureCase_t cases[] = {
      {"one line", "abc", 1, 30, 10, {{0, 0, 3, 30, 10}}},
      {"empty", "", 0, 0, 0, {}},
      // The larger font lifts the first line; the line feed closes it, so the second is small again.
      {"font change mid line",
       "ab{big}cd\nef",
       2,
       100,
       50,
       {{0, 0, 9, 100, 40}, {1, 10, 1, 0, 40}, {0, 10, 2, 20, 10}}},
      {"closing tag restores", "a{20}b{}c", 1, 40, 20, {{0, 0, 9, 40, 20}}},
      // Nothing open: the closing tag is ignored instead of popping below the stack.
      {"closing with nothing open", "a{}b", 1, 20, 10, {{0, 0, 4, 20, 10}}},
      {"colour tags do not measure", "a{red}b{}", 1, 20, 10, {{0, 0, 7, 20, 10}}},
      {"blank line takes the last height",
       "a\n\nb",
       3,
       10,
       30,
       {{0, 0, 1, 10, 10}, {1, 2, 1, 0, 10}, {1, 3, 1, 0, 10}, {0, 3, 1, 10, 10}}},
      {"trailing line feed", "ab\n", 1, 20, 10, {{0, 0, 2, 20, 10}, {1, 3, 1, 0, 10}}},
      {"leading line feed", "\nab", 2, 20, 10, {{1, 1, 1, 0, 0}, {0, 1, 2, 20, 10}}},
      {"tag-only line", "{big}\nab", 2, 20, 10, {{1, 6, 1, 0, 0}, {0, 6, 2, 20, 10}}},
  };
  for (const auto& c : cases) {
    CStubWindow window;
    CParseText parser(&window);
    CParseText::stParseResult_t result;
    parser.ParseLines(result, c.text);
    parser.WalkTokens(c.text, result);
    EXPECT_EQ(result.count, c.lines) << c.name;
    EXPECT_EQ(result.width, c.width) << c.name;
    EXPECT_EQ(result.height, c.height) << c.name;
    ASSERT_EQ(result.records, (int)c.records.size()) << c.name;
    for (int i = 0; i < result.records; i++) {
      const CParseText::TextData& r = result.list->At(i);
      const stRecord_t& e = c.records[i];
      EXPECT_EQ(r.lineFlag, e.flag) << c.name << " record " << i;
      EXPECT_EQ(r.line[0], e.start) << c.name << " record " << i;
      EXPECT_EQ(r.line[1], e.length) << c.name << " record " << i;
      EXPECT_EQ(r.line[2], e.width) << c.name << " record " << i;
      EXPECT_EQ(r.line[3], e.height) << c.name << " record " << i;
    }
    EXPECT_EQ(SizeOf(window.current), 10) << c.name << ": the window's font comes back";
  }
}

TEST(ParseTextTest, DeepNestingKeepsTheFirstTwoHundredAndTheLineFeedClosesAll) {
  std::string text;
  for (int i = 0; i < 250; i++) text += "{" + std::to_string(11 + i) + "}";
  text += "x\ny";
  CStubWindow window;
  CParseText parser(&window);
  CParseText::stParseResult_t result;
  parser.ParseLines(result, text.c_str());
  ASSERT_EQ(result.count, 250 + 4);  // tags, run, line feed, run, end
  parser.WalkTokens(text.c_str(), result);
  ASSERT_EQ(result.records, 3);
  EXPECT_EQ(result.list->At(0).line[3], 260) << "the innermost font measures the first line";
  EXPECT_EQ(result.list->At(2).line[2], 10) << "the second line is back in the window's font";
  EXPECT_EQ(SizeOf(window.current), 10);
  // Only the first 200 tags are remembered: 200 closing tags get back to the window's font, one
  // fewer leaves the first tag's font in effect.
  struct stCloseCase_t {
    int closes;
    int width;  // "x" in the innermost font, then "z"
  };
  for (stCloseCase_t c : {stCloseCase_t{200, 260 + 10}, stCloseCase_t{199, 260 + 11}}) {
    std::string closed = text.substr(0, text.size() - 2);
    for (int i = 0; i < c.closes; i++) closed += "{}";
    closed += "z";
    CStubWindow second;
    CParseText again(&second);
    CParseText::stParseResult_t r2;
    again.ParseLines(r2, closed.c_str());
    again.WalkTokens(closed.c_str(), r2);
    ASSERT_EQ(r2.records, 1);
    EXPECT_EQ(r2.list->At(0).line[2], c.width) << c.closes;
    EXPECT_EQ(r2.list->At(0).line[3], 260) << c.closes;
    EXPECT_EQ(SizeOf(second.current), 10);
  }
}

TEST(ParseTextTest, EmptyTokenListIsTheBoundsFailure) {
  CStubWindow window;
  CParseText parser(&window);
  CParseText::stParseResult_t result;
  result.list = parser.GetTokenList();  // never filled: no block
  EXPECT_THROW(parser.WalkTokens("abc", result), std::runtime_error);
  EXPECT_THROW(parser.GetTextRuns("abc", result), std::runtime_error);
  CParseText::stParseResult_t none;
  parser.WalkTokens("abc", none);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.lines, 0);
}

TEST(ParseTextTest, LostGrowthEndsInTheBoundsFailure) {
  if (!QuorTest::CAllocationBudget::Available()) GTEST_SKIP() << QuorTest::CAllocationBudget::Missing();
  std::string text;
  for (int i = 0; i < 30; i++) text += "a\n";  // 60 tokens: the list must grow twice
  CStubWindow window;
  CParseText parser(&window);
  CParseText::stParseResult_t result;
  // Room for the first block of twenty tokens only.
  size_t budget = CParseText::kGrowStep * sizeof(CParseText::TextData) + 64;
  QuorTest::stAllocationPeak_t peak =
      QuorTest::CAllocationBudget::Measure(budget, [&] { parser.ParseLines(result, text.c_str()); });
  EXPECT_TRUE(peak.overBudget);
  EXPECT_EQ(result.count, 61);
  EXPECT_EQ(result.list->block, nullptr);
  EXPECT_THROW(parser.WalkTokens(text.c_str(), result), std::runtime_error);
}

TEST(ParseTextTest, GetTextRunsWalksAFilledList) {
  CStubWindow window;
  CParseText parser(&window);
  CParseText::stParseResult_t result;
  parser.ParseLines(result, "a{red}b\nc");
  EXPECT_NO_THROW(parser.GetTextRuns("a{red}b\nc", result));
}

}  // namespace
}  // namespace Quor
