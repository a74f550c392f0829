// Option-text records and builders: the inline and heap rules, the ring, each form's output, the
// quoting of outside values and texts longer than a block.
#include "options/OptionText.h"

#include <gtest/gtest.h>

#include "core/Color.h"
#include "core/TokenScanner.h"
#include "support/DecimalComma.h"

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Quor {
namespace {

bool InHeap(const stOptText_t& r) { return r.heapText && r.heapText[0]; }

// [SECTION] Records

TEST(OptionTextTest, AppendStaysInlineBelow100Characters) {
  stOptText_t r;
  r.Append(std::string(60, 'a').c_str());
  r.Append(std::string(39, 'b').c_str());
  EXPECT_FALSE(InHeap(r));
  EXPECT_EQ(r.inlineLength, 99);
  EXPECT_EQ(r.GetLength(), 99);

  r.Append("c");  // 100 characters move the piece to the heap
  EXPECT_TRUE(InHeap(r));
  EXPECT_EQ(r.totalLength, 100);
  EXPECT_EQ(r.inlineLength, 99);  // the inline text stays as it was
  EXPECT_EQ(std::string(r.GetText()), std::string(60, 'a') + std::string(39, 'b') + "c");
  r.Append("d");
  EXPECT_EQ(r.GetLength(), 101);
  EXPECT_EQ(r.GetText()[100], 'd');

  r.Append(nullptr);
  r.Append("");
  EXPECT_EQ(r.GetLength(), 101);
}

TEST(OptionTextTest, AddJoinsPiecesInTheAccumulator) {
  stOptText_t accumulator;
  EXPECT_EQ(accumulator.Add(opt::Hidden(GetOptText())), 8);
  EXPECT_EQ(accumulator.Add(opt::Title(GetOptText(), "Main")), 22);
  EXPECT_TRUE(InHeap(accumulator));
  EXPECT_STREQ(accumulator.GetText(), " Hidden, Title=\"Main\",");
  stOptText_t empty;
  EXPECT_EQ(accumulator.Add(empty), 22);

  // An accumulator that starts with inline text keeps it in front.
  stOptText_t started;
  started.Append("first,");
  started.Add(opt::Border(GetOptText()));
  EXPECT_STREQ(started.GetText(), "first, Border,");
  started.Add(started);
  EXPECT_STREQ(started.GetText(), "first, Border,first, Border,");
}

// Mend: a text longer than a heap block is kept whole, never cut.
TEST(OptionTextTest, LongTextsAreKeptWhole) {
  std::string title(5000, 't');
  stOptText_t& piece = opt::Title(GetOptText(), title.c_str());
  EXPECT_EQ(std::string(piece.GetText()), " Title=\"" + title + "\",");

  stOptText_t accumulator;
  std::string expected;
  for (int i = 0; i < 300; i++) {
    accumulator.Add(opt::ControlID(GetOptText(), i));
    expected += " ControlID=" + std::to_string(i) + ",";
  }
  EXPECT_EQ(accumulator.GetText(), expected);
  EXPECT_EQ(accumulator.GetLength(), (int)expected.size());
}

// [SECTION] The ring

TEST(OptionTextTest, RingComesRoundAfter5000Records) {
  stOptText_t& first = GetOptText();
  opt::Title(first, std::string(150, 'x').c_str());
  for (int i = 0; i < 4999; i++) GetOptText();
  stOptText_t& again = GetOptText();
  EXPECT_EQ(&again, &first);
  EXPECT_STREQ(again.GetText(), "");
  EXPECT_EQ(again.GetLength(), 0);
}

TEST(OptionTextTest, ThreadsGetDifferentRecords) {
  constexpr int kEach = 2000;  // two threads together stay below one turn of the ring
  std::vector<stOptText_t*> a, b;
  auto take = [](std::vector<stOptText_t*>* out) {
    for (int i = 0; i < kEach; i++) out->push_back(&GetOptText());
  };
  std::thread ta(take, &a), tb(take, &b);
  ta.join();
  tb.join();
  std::set<stOptText_t*> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all.size(), 2u * kEach);
}

// [SECTION] Builders

TEST(OptionTextTest, BuilderTableCountAndSpots) {
  auto table = OptBuilderTable();
  EXPECT_EQ(table.size(), 74u);
  int words = 0;
  for (const auto& row : table) words += std::strcmp(row.form, "Word") == 0;
  EXPECT_EQ(words, 31);
  struct stSpot_t {
    size_t index;
    const char* name;
    const char* form;
    const char* key;
  } spots[] = {
      {0, "AllowDrag", "Word", "AllowDrag"},      {9, "Default", "Real", "Default"},
      {59, "_NonPrimary", "Word", "_NonPrimary"}, {62, "BgColor2", "Color", "bgColor2"},
      {67, "CbTitleCell", "Text", "cbTitleCell"}, {73, "FgHigh", "Text", "fgHigh"},
  };
  for (const auto& s : spots) {
    EXPECT_STREQ(table[s.index].name, s.name);
    EXPECT_STREQ(table[s.index].form, s.form);
    EXPECT_STREQ(table[s.index].key, s.key);
  }
}

TEST(OptionTextTest, BuilderOutputForEachForm) {
  struct stCase_t {
    const char* name;
    std::string actual;
    const char* expected;
  };
  auto text = [](stOptText_t& piece) { return std::string(piece.GetText()); };
  const stCase_t cases[] = {
      {"word", text(opt::Hidden(GetOptText())), " Hidden,"},
      {"true", text(opt::Checked(GetOptText(), true)), " Checked,"},
      {"false", text(opt::Checked(GetOptText(), false)), " \"\","},
      {"int min", text(opt::ControlID(GetOptText(), INT_MIN)), " ControlID=-2147483648,"},
      {"int 0", text(opt::AutoUpdate(GetOptText(), 0)), " AutoUpdate=0,"},
      {"real", text(opt::Default(GetOptText(), 1.5)), " Default=1.50000000,"},
      {"real 0.1", text(opt::MinValue(GetOptText(), 0.1)), " MinValue=0.10000000,"},
      {"real rounded", text(opt::MaxValue(GetOptText(), 123456789.123)), " MaxValue=123456792.00000000,"},
      {"real 1e20", text(opt::MaxValue(GetOptText(), 1e20)), " MaxValue=100000002004087734272.00000000,"},
      {"int overload", text(opt::MaxValue(GetOptText(), 7)), " MaxValue=7,"},
      {"colour -1", text(opt::FgColor(GetOptText(), -1)), " fgColor=\\xffffffff,"},
      {"colour 1", text(opt::FgColor(GetOptText(), 1)), " fgColor=\\x1,"},
      {"colour", text(opt::BgColor(GetOptText(), 0x332211)), " bgColor=\\x332211,"},
      {"text", text(opt::Title(GetOptText(), "Main")), " Title=\"Main\","},
      {"null text", text(opt::Name(GetOptText(), nullptr)), " Name=\"\","},
      {"colour text", text(opt::BgColor(GetOptText(), "red")), " bgColor=\"red\","},
      {"label", text(opt::Label(GetOptText(), "Speed", 3)), " Label=\"Speed\",_Just=3,"},
      {"pair", text(opt::BgColorPair(GetOptText(), "red", "blue")), " bgColor=\"red,blue\","},
      {"pair of one", text(opt::BgColorPair(GetOptText(), "red", nullptr)), " bgColor=\"red\","},
      {"pair, empty second", text(opt::BgColorPair(GetOptText(), "red", "")), " bgColor=\"red\","},
      {"word alone", text(opt::Word(GetOptText(), "autocapture")), "autocapture,"},
      {"word and value", text(opt::Word(GetOptText(), "Style", "flat")), "Style=\"flat\","},
      {"empty name", text(opt::Word(GetOptText(), "", "v")), "<EmptyString>=\"v\","},
      {"null name", text(opt::Word(GetOptText(), nullptr)), "<EmptyString>,"},
      {"empty value", text(opt::Word(GetOptText(), "x", "")), "x=\"\","},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A real written under a decimal-comma locale keeps its point and reads back as written.
TEST(OptionTextTest, RealsIgnoreTheLocale) {
  QuorTest::CDecimalComma comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Missing();
  std::string written = opt::MaxValue(GetOptText(), 1.5).GetText();
  EXPECT_EQ(written, " MaxValue=1.50000000,");
  CToken scanner;
  std::string value = written.substr(written.find('=') + 1);
  scanner.Init(value.c_str(), nullptr);
  stToken_t* number = GetToken(&scanner, 0);
  ASSERT_EQ(number->kind, kTokenFloat);
  EXPECT_EQ(number->Float(), 1.5f);
}

TEST(OptionTextTest, BackgroundColourPairs) {
  struct stCase_t {
    RgbColor color, second;
    const char* expected;
  } cases[] = {
      {RgbColor(17, 34, 51), RgbColor(-1, -1, -1), " bgColor=\\x332211,"},
      {RgbColor(300, 34, -1), RgbColor(), " bgColor=\\xff222c,"},
      {RgbColor(-1, -5, -1), RgbColor(), " bgColor=\\xffffffff,"},
      {RgbColor(17, 34, 51), RgbColor(68, 85, 102), " bgColor=\\x332211, bgColor2=\\x665544,"},
      {RgbColor(17, 34, 51), RgbColor(68, 85, 256), " bgColor=\\x332211,"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(opt::BgColor(GetOptText(), c.color, c.second).GetText(), c.expected);
  EXPECT_EQ(PackOptColor(RgbColor(255, 0, 0)), 255);
  EXPECT_EQ(PackOptColor(RgbColor(0, 0, 255)), 16711680);
  EXPECT_EQ(PackOptColor(RgbColor(0, -1, -1)), 0xFFFF00);
}

TEST(OptionTextTest, WordNameLimit) {
  std::string name250(250, 'n'), name251(251, 'n');
  EXPECT_EQ(std::string(opt::Word(GetOptText(), name250.c_str(), "v").GetText()), name250 + "=\"v\",");
  EXPECT_STREQ(opt::Word(GetOptText(), name251.c_str(), "v").GetText(), "<StringTooLong>=\"v\",");
  // A long name and its value end up together in the heap block.
  stOptText_t& piece = opt::Word(GetOptText(), std::string(120, 'n').c_str(), "v");
  EXPECT_TRUE(InHeap(piece));
  EXPECT_EQ(std::string(piece.GetText()), std::string(120, 'n') + "=\"v\",");
}

TEST(OptionTextTest, LongTitleMovesWholePieceToTheHeap) {
  std::string title(150, 'T');
  stOptText_t& piece = opt::Title(GetOptText(), title.c_str());
  EXPECT_TRUE(InHeap(piece));
  EXPECT_EQ(std::string(piece.heapText), " Title=\"" + title + "\",");
}

// Mend: a value holding a quote is quoted with the other kind; one holding both kinds loses the
// quotes of the kind it holds fewer of, which could otherwise end the value early.
TEST(OptionTextTest, ValuesAreQuotedWithTheKindTheyDoNotHold) {
  struct stCase_t {
    const char* value;
    const char* expected;
  } cases[] = {
      {"say \"hi\"", " Title='say \"hi\"',"},
      {"it's", " Title=\"it's\","},
      {"a \"b\" 'c' d'", " Title=\"a b 'c' d'\","},
      {"\"x\" it's", " Title='\"x\" its',"},
      {"\"", " Title='\"',"},
      {"a, b=c/d|e", " Title=\"a, b=c/d|e\","},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(opt::Title(GetOptText(), c.value).GetText(), c.expected) << c.value;
}

}  // namespace
}  // namespace Quor
