// Option-text readers: whole-key rules, case folding, quoted values, the value cut, booleans,
// synonym lists, quoted values passed over by every search, and the round trip of every builder.
#include "engine/OptionTextScan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/NumberText.h"
#include "options/OptionText.h"

namespace Quor {
namespace {

using W = stEngineWindow_t;

// The value as a string, or "<null>" when the lookup failed.
std::string Show(const char* value) { return value ? value : "<null>"; }

struct stValueCase_t {
  const char* text;
  const char* key;
  const char* expected;  // "<null>" for no value
};

// [SECTION] Values

TEST(OptionTextScanTest, GetValueRules) {
  const stValueCase_t cases[] = {
      {"Name=Main", "name", "Main"},
      {"NAME = Main", "Name", "Main"},
      {"xName=1,Name=2", "Name", "2"},    // a letter before the first candidate
      {"Names=1", "Name", "<null>"},      // a letter after it
      {"Name,Name=5", "Name", "<null>"},  // the first accepted occurrence has no '='
      {"Title='My Window, 2'", "Title", "My Window, 2"},
      {"Path=a/b", "Path", "a"},
      {"v=a|b", "v", "a"},
      {"v=a\tb", "v", "a"},
      {"Title=''", "Title", "<null>"},
      {"Title=\"\"", "Title", "<null>"},
      {"bgColor=255,0,0", "bgColor", "255"},
      {"bgColor='255,0,0'", "bgColor", "255,0,0"},
      {"bgColor=\"red, blue\"", "bgColor", "red, blue"},
      {"t=\"it's\"", "t", "it's"},
      {"t='say \"hi\"'", "t", "say \"hi\""},
      {"t='unclosed, quote", "t", "unclosed, quote"},
      {"Name=", "Name", "<null>"},
      {"Name=   ", "Name", "<null>"},
      {"Name   =   x", "Name", "x"},
      {"a-Name=1", "Name", "1"},  // '-' before is no letter or digit
      {"Name:x,Name=1", "Name", "<null>"},
      {"_Name=1", "Name", "1"},
      {"1Name=1,Name=2", "Name", "2"},
      {"name=\xC3\xA9t\xC3\xA9", "NAME", "\xC3\xA9t\xC3\xA9"},
      {"", "Name", "<null>"},
      {"Name=1", "", "<null>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(W::OptGetValue(c.text, c.key)), c.expected) << c.text << " / " << c.key;
  }
  EXPECT_EQ(W::OptGetValue(nullptr, "Name"), nullptr);
  EXPECT_EQ(W::OptGetValue("Name=1", nullptr), nullptr);
}

TEST(OptionTextScanTest, ValuesAreCutAt1201Characters) {
  std::string value(1300, 'v');
  std::string text = "Title=" + value;
  EXPECT_EQ(Show(W::OptGetValue(text.c_str(), "Title")), value.substr(0, 1201));
  std::string quoted = "Title='" + value + "', Name=x";
  EXPECT_EQ(Show(W::OptGetValue(quoted.c_str(), "Title")).size(), 1201u);
  std::string exact(1201, 'e');
  EXPECT_EQ(Show(W::OptGetValue(("T=" + exact).c_str(), "T")), exact);
}

// Mend: the cut never splits a UTF-8 character, which would leave broken text behind.
TEST(OptionTextScanTest, CutKeepsWholeUtf8Characters) {
  std::string value(1200, 'a');
  value += "\xE2\x82\xAC\xE2\x82\xAC";  // two euro signs across the 1201st byte
  EXPECT_EQ(Show(W::OptGetValue(("T='" + value + "'").c_str(), "T")), std::string(1200, 'a'));
}

TEST(OptionTextScanTest, FindValuePointsIntoTheText) {
  const char* text = "Pos = 10,20, Empty=,Semi=;x";
  EXPECT_EQ(W::OptFindValue(text, "pos"), text + 6);
  EXPECT_EQ(W::OptFindValue(text, "Empty"), nullptr);
  EXPECT_EQ(W::OptFindValue(text, "Semi"), nullptr);
  EXPECT_EQ(W::OptFindValue(text, "Missing"), nullptr);
  EXPECT_EQ(W::OptFindValue("Pos=", "Pos"), nullptr);
}

// [SECTION] Words and booleans

TEST(OptionTextScanTest, HasWordRules) {
  struct stCase_t {
    const char* text;
    const char* word;
    bool expected;
  } cases[] = {
      {"noborder", "border", false},
      {"x,border=1", "border", false},
      {"x, border", "border", true},
      {"x, BORDER ,y", "border", true},
      {"border", "border", true},
      {"border:1", "border", false},
      {"border-x", "border", false},
      {"borders, border", "border", true},  // the first candidate is rejected, the search goes on
      {"a;border", "border", true},
      {"a-border", "border", true},
      {"a.border", "border", false},
      {"\xC3\xA9"
       "border",
       "border", false},  // bytes of a UTF-8 character are no blanks
  };
  for (const auto& c : cases) EXPECT_EQ(W::OptHasWord(c.text, c.word), c.expected) << c.text;
}

TEST(OptionTextScanTest, BoolValueRules) {
  struct stCase_t {
    const char* text;
    bool expected;
  } cases[] = {
      {"hidden=false", false}, {"hidden='true'", true}, {"hidden", true},     {"hidden x", false},
      {"Hidden = 1", true},    {"hidden=\"T\"", true},  {"hidden , x", true}, {"hidden:1", false},
      {"hidden-", false},      {"xhidden", false},      {"hidden=", false},   {"hiddenx, hidden", true},
  };
  for (const auto& c : cases) EXPECT_EQ(W::OptGetBoolValue(c.text, "hidden"), c.expected) << c.text;
}

TEST(OptionTextScanTest, BoolWithDefault) {
  EXPECT_TRUE(W::OptGetBool(true, "Reversed=0", "Reversed"));  // a false value yields the default
  EXPECT_FALSE(W::OptGetBool(false, "Reversed=0", "Reversed"));
  EXPECT_TRUE(W::OptGetBool(false, "Reversed", "Reversed"));
  EXPECT_TRUE(W::OptGetBool(false, "x, Flip=1", ";Reverse;Flip"));
  EXPECT_TRUE(W::OptGetBool(true, nullptr, "Reversed"));
}

// [SECTION] Synonyms

TEST(OptionTextScanTest, SynonymListedFirstWins) {
  const stValueCase_t cases[] = {
      {"Title=A,Name=B", ";Name;Title", "B"},
      {"Title=A", ";Name;Title", "A"},
      {"Title=A,Name=B", "Title", "A"},                    // no ';': one key
      {"Names=1, Title=A", ";Name;Title", "A"},            // an occurrence next to a letter is passed over
      {"Name, Title=A, Name=B", ";Name;Title", "<null>"},  // the first accepted has no '='
      {"Name:x, Name=B", ";Name", "<null>"},
      {"Title=A", ";Name;;Title", "<null>"},  // ';;' ends the list
      {"Title=A", ";Name;", "<null>"},
      {"Title=A", ";", "<null>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(W::OptGetValueSyn(c.text, c.key)), c.expected) << c.text << " / " << c.key;
}

TEST(OptionTextScanTest, BoolSynonyms) {
  EXPECT_TRUE(W::OptGetBoolSyn("x, Hide", ";Hidden;Hide"));
  EXPECT_FALSE(W::OptGetBoolSyn("Hide=0, Hidden", ";Hide;Hidden"));  // the first synonym decides
  EXPECT_TRUE(W::OptGetBoolSyn("a.Hide, Hidden", ";Hide;Hidden"));   // '.' before rejects, go on
  EXPECT_FALSE(W::OptGetBoolSyn("Hidden", "Hide"));
  EXPECT_TRUE(W::OptGetBoolSyn("Hide", "Hide"));
}

// [SECTION] Quoted values are opaque to every search

// Mend: text inside a quoted value never counts as a key or word, so a title, name or label that
// holds option words cannot switch options on.
TEST(OptionTextScanTest, QuotedValuesHideTheirContents) {
  const char* text = " Title=\"x, Hidden, Name=evil, bgColor=red\", Name='real, Hidden',";
  EXPECT_FALSE(W::OptHasWord(text, "Hidden"));
  EXPECT_FALSE(W::OptGetBoolValue(text, "Hidden"));
  EXPECT_EQ(Show(W::OptGetValue(text, "Name")), "real, Hidden");
  EXPECT_EQ(W::OptGetValue(text, "bgColor"), nullptr);
  EXPECT_EQ(Show(W::OptGetValueSyn(text, ";bgColor;Name")), "real, Hidden");
  EXPECT_EQ(OptFindAnyWord(text, "evil"), nullptr);
  // A key whose text runs into a quoted value (FontHigh against Font="...") does not see inside it.
  EXPECT_EQ(W::OptGetValue(" Font=\"a FontHigh=b\", FontHigh=\"c\",", "FontHigh"), std::string("c"));
  // An apostrophe inside an unquoted value starts nothing.
  EXPECT_TRUE(W::OptHasWord("Title=it's, Hidden", "Hidden"));
}

// [SECTION] Other readers

TEST(OptionTextScanTest, FindAnyWordIsAPlainFind) {
  const char* text = "notresizeable, frame";
  EXPECT_EQ(OptFindAnyWord(text, "resizeable"), text + 13);
  EXPECT_EQ(OptFindAnyWord(text, "missing", nullptr, "FRAME"), text + 20);
  EXPECT_EQ(OptFindAnyWord(text, "missing"), nullptr);
  EXPECT_EQ(OptFindAnyWord(nullptr, "frame"), nullptr);
}

TEST(OptionTextScanTest, KeptOnPurpose_PlainFindDoesNotStepBack) {
  EXPECT_EQ(OptFindAnyWord("aab", "ab"), nullptr);
  EXPECT_NE(OptFindAnyWord("a ab", "ab"), nullptr);
}

TEST(OptionTextScanTest, StrEqualNoCase) {
  EXPECT_TRUE(StrEqualNoCase("Group One", "GROUP one"));
  EXPECT_FALSE(StrEqualNoCase("Group", "Groups"));
  EXPECT_FALSE(StrEqualNoCase(nullptr, "a"));
  EXPECT_FALSE(StrEqualNoCase("a", nullptr));
  EXPECT_TRUE(StrEqualNoCase("", ""));
  EXPECT_FALSE(StrEqualNoCase("\xC3\xA9", "\xC3\x89"));  // only ASCII letters fold
}

TEST(OptionTextScanTest, KeptOnPurpose_StrEqualNoCaseComparesThe399FirstCharacters) {
  std::string a(399, 'a'), b(399, 'A');
  EXPECT_TRUE(StrEqualNoCase((a + "x").c_str(), (b + "y").c_str()));
  EXPECT_FALSE(StrEqualNoCase((a.substr(1) + "x").c_str(), (b.substr(1) + "y").c_str()));
}

// Mend: each thread has its own result buffers, so a lookup on one thread never rewrites a value
// another thread is still reading.
TEST(OptionTextScanTest, ResultBuffersBelongToTheirThread) {
  const char* mine = W::OptGetValue("Name=Main", "Name");
  std::thread other([] { W::OptGetValue("Name=Other", "Name"); });
  other.join();
  EXPECT_STREQ(mine, "Main");
}

// [SECTION] Round trip with the builders

// Values from outside: blanks, separators, quotes, option words and non-ASCII UTF-8 text.
const char* const kOutsideValues[] = {
    "Main",
    "My Window, 2",
    "  leading and trailing  ",
    "a=b",
    "path/to|file\tname",
    "it's",
    "say \"hi\"",
    "x, Hidden, Name=evil, Sentinel=no",
    "Hidden",
    "' Sentinel=no,",
    "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
    "\\x332211",
};

// The piece between two others, as converters write it; the reader must find the value and the
// sentinel behind it, and no option word from inside the value.
std::string Surround(stOptText_t& piece) {
  stOptText_t accumulator;
  accumulator.Add(opt::Border(GetOptText()));
  accumulator.Add(piece);
  accumulator.Add(opt::Word(GetOptText(), "Sentinel", "ok"));
  return accumulator.GetText();
}

void ExpectNothingInjected(const std::string& text, bool hiddenWritten = false) {
  EXPECT_EQ(Show(W::OptGetValue(text.c_str(), "Sentinel")), "ok") << text;
  EXPECT_EQ(W::OptHasWord(text.c_str(), "Hidden"), hiddenWritten) << text;
  EXPECT_TRUE(W::OptHasWord(text.c_str(), "Border")) << text;
}

TEST(OptionTextScanTest, RoundTripEveryPlainBuilder) {
  for (const auto& row : OptBuilderTable()) {
    SCOPED_TRACE(std::string(row.name) + " (" + row.form + ")");
    std::string form = row.form;
    if (form == "Word") {
      std::string text = Surround(row.build(GetOptText(), {}));
      EXPECT_TRUE(W::OptHasWord(text.c_str(), row.key));
      EXPECT_TRUE(W::OptGetBoolValue(text.c_str(), row.key));
      ExpectNothingInjected(text, std::strcmp(row.key, "Hidden") == 0);
    } else if (form == "Bool") {
      for (bool value : {true, false}) {
        std::string text = Surround(row.build(GetOptText(), {value, 0, 0, nullptr}));
        EXPECT_EQ(W::OptGetBoolValue(text.c_str(), row.key), value) << text;
        EXPECT_EQ(W::OptGetBool(false, text.c_str(), row.key), value) << text;
        ExpectNothingInjected(text);
      }
    } else if (form == "Int" || form == "Color") {
      for (int value : {0, 1, -1, 255, 0x332211, INT_MAX, INT_MIN}) {
        std::string text = Surround(row.build(GetOptText(), {false, value, 0, nullptr}));
        const char* read = W::OptGetValue(text.c_str(), row.key);
        ASSERT_NE(read, nullptr) << text;
        if (form == "Int") {
          EXPECT_EQ(std::strtoll(read, nullptr, 10), value) << text;
        } else {
          int back = 0;
          ASSERT_EQ(std::strncmp(read, "\\x", 2), 0) << read;
          ASSERT_TRUE(ParseHex(read + 2, &back)) << read;
          EXPECT_EQ(back, value) << text;
        }
        ExpectNothingInjected(text);
      }
    } else if (form == "Real") {
      for (double value : {0.0, 0.1, -2.5, 1e20, 123456789.123, -1e-3}) {
        std::string text = Surround(row.build(GetOptText(), {false, 0, value, nullptr}));
        const char* read = W::OptGetValue(text.c_str(), row.key);
        ASSERT_NE(read, nullptr) << text;
        float expected = (float)value;
        // "%.8f" keeps eight decimals: small values come back to that precision.
        EXPECT_NEAR(std::strtod(read, nullptr), (double)expected, std::abs(expected) * 1e-7 + 1e-8) << text;
        ExpectNothingInjected(text);
      }
    } else {
      ASSERT_EQ(form, "Text");
      for (const char* value : kOutsideValues) {
        std::string text = Surround(row.build(GetOptText(), {false, 0, 0, value}));
        EXPECT_EQ(Show(W::OptGetValue(text.c_str(), row.key)), value) << text;
        ExpectNothingInjected(text);
      }
    }
  }
}

TEST(OptionTextScanTest, RoundTripOtherBuilders) {
  for (const char* value : kOutsideValues) {
    SCOPED_TRACE(value);
    std::string label = Surround(opt::Label(GetOptText(), value, 7));
    EXPECT_EQ(Show(W::OptGetValue(label.c_str(), "Label")), value);
    EXPECT_EQ(Show(W::OptGetValue(label.c_str(), "_Just")), "7");
    ExpectNothingInjected(label);

    std::string word = Surround(opt::Word(GetOptText(), "Style", value));
    EXPECT_EQ(Show(W::OptGetValue(word.c_str(), "style")), value);
    ExpectNothingInjected(word);

    std::string pair = Surround(opt::BgColorPair(GetOptText(), value, "blue"));
    EXPECT_EQ(Show(W::OptGetValue(pair.c_str(), "BGCOLOR")), std::string(value) + ",blue");
    ExpectNothingInjected(pair);
  }
  std::string bare = Surround(opt::Word(GetOptText(), "autocapture"));
  EXPECT_TRUE(W::OptHasWord(bare.c_str(), "AutoCapture"));
}

// A value of both quote kinds comes back without the kind it held fewer of, rather than cut short.
TEST(OptionTextScanTest, RoundTripOfBothQuoteKindsDropsTheFewer) {
  struct stCase_t {
    const char* value;
    const char* read;
  } cases[] = {
      {"a \"b\" 'c' d'", "a b 'c' d'"},
      {"\"x\" it's", "\"x\" its"},
  };
  for (const auto& c : cases) {
    std::string text = Surround(opt::Title(GetOptText(), c.value));
    EXPECT_EQ(Show(W::OptGetValue(text.c_str(), "Title")), c.read) << text;
    ExpectNothingInjected(text);
  }
}

TEST(OptionTextScanTest, RoundTripOfLongValuesUpToTheCut) {
  std::string value;
  while (value.size() < 1190) value += "\xC3\xA9, ";
  std::string text = Surround(opt::Title(GetOptText(), value.c_str()));
  EXPECT_EQ(Show(W::OptGetValue(text.c_str(), "Title")), value);
  ExpectNothingInjected(text);
  std::string longer(3000, 'L');
  text = Surround(opt::Title(GetOptText(), longer.c_str()));
  EXPECT_EQ(Show(W::OptGetValue(text.c_str(), "Title")), longer.substr(0, kOptValueMax));
  ExpectNothingInjected(text);
}

}  // namespace
}  // namespace Quor
