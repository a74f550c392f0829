// CString: growth boundaries, failed allocations, number text, edits, splits and searches.
#include "core/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/DecimalComma.h"
#include "support/FailStringAllocations.h"

namespace Quor {
namespace {

bool IsInline(const CString& s) {
  auto p = (const char*)s.GetText(), o = (const char*)&s;
  return p >= o && p < o + sizeof(CString);
}

// [SECTION] Growth

struct stGrowthCase_t {
  const char* name;
  std::vector<int> appends;  // lengths of the texts appended one after another
  int capacity;              // 300 while inline
};

TEST(StringTest, GrowthBoundaries) {
  const stGrowthCase_t cases[] = {
      {"298 plus 1 stays inline", {298, 1}, 300},
      {"299 stays inline", {299}, 300},
      {"299 plus 1 moves to 1024 + 1", {299, 1}, 1025},
      {"300 at once moves to 1024 + 300", {300}, 1324},
      {"1000 of 1025 plus 30 grows to 1000 + 1024 + 30", {299, 1, 700, 30}, 2054},
      {"1000 of 1025 plus 24 still fits", {299, 1, 700, 24}, 1025},
  };
  for (const auto& c : cases) {
    CString s;
    std::string expected;
    char letter = 'a';
    for (int n : c.appends) {
      std::string piece((size_t)n, letter++);
      s.Append(piece.c_str());
      expected += piece;
    }
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.name;
    EXPECT_EQ(IsInline(s), c.capacity == 300) << c.name;
    EXPECT_EQ(s.GetText(), expected) << c.name;
    EXPECT_EQ(s.GetLength(), (int)expected.size()) << c.name;
  }
}

TEST(StringTest, AppendLimitAndEmptyTexts) {
  CString s("keep");
  s.Append(nullptr);
  s.Append("");
  s.AppendChar(0);
  s.AppendWide(nullptr);
  EXPECT_STREQ(s.GetText(), "keep");

  std::string tooLong((size_t)CString::kMaxAppend + 1, 'x');
  s.Append(tooLong.c_str());
  EXPECT_STREQ(s.GetText(), "keep");
  EXPECT_EQ(s.GetCapacity(), 300);
  std::wstring wideTooLong((size_t)CString::kMaxAppend + 1, L'x');
  s.AppendWide(wideTooLong.c_str());
  EXPECT_STREQ(s.GetText(), "keep");

  tooLong.pop_back();  // exactly at the limit
  s.Append(tooLong.c_str());
  EXPECT_EQ(s.GetLength(), 4 + CString::kMaxAppend);
  EXPECT_FALSE(s.HasError());
}

TEST(StringTest, AppendingItsOwnTextSurvivesReallocation) {
  // The argument lives in the block that the append re-allocates.
  CString s;
  std::string expected(1000, 'q');
  s.Append(expected.c_str());
  ASSERT_FALSE(IsInline(s));
  s.Append(s.GetText());
  expected += expected;
  EXPECT_EQ(s.GetText(), expected);
  s.AppendN(s.GetText(), 0);
  expected += expected;
  EXPECT_EQ(s.GetText(), expected);
  s.AppendString(s);
  EXPECT_EQ(s.GetLength(), 8000);
}

TEST(StringTest, CopyAndMove) {
  CString heap(std::string(500, 'h').c_str());
  CString copy(heap);
  EXPECT_NE(copy.GetText(), heap.GetText());
  EXPECT_STREQ(copy.GetText(), heap.GetText());
  EXPECT_EQ(copy.GetCapacity(), heap.GetCapacity());

  const char* block = heap.GetText();
  CString moved(std::move(heap));
  EXPECT_EQ(moved.GetText(), block);
  EXPECT_STREQ(heap.GetText(), "");
  EXPECT_TRUE(IsInline(heap));

  CString target("short");
  target = std::move(moved);
  EXPECT_EQ(target.GetText(), block);
  EXPECT_EQ(target.GetLength(), 500);

  CString small("abc");
  CString smallMoved(std::move(small));
  EXPECT_TRUE(IsInline(smallMoved));
  EXPECT_STREQ(smallMoved.GetText(), "abc");
}

// [SECTION] Failed allocations

struct stFailCase_t {
  const char* name;
  const char* start;  // the text before the failing operation; "H" = a heap text of 1000 characters
  void (*run)(CString& s);
};

TEST(StringTest, FailedAllocationLeavesTheErrorTextAndWritesNothingPastTheBuffer) {
  static const std::string big(2000, 'b');
  const stFailCase_t cases[] = {
      {"append leaving the inline buffer", "abc", [](CString& s) { s.Append(big.c_str()); }},
      {"append growing the heap block", "H", [](CString& s) { s.Append(big.c_str()); }},
      {"wide append", "abc", [](CString& s) { s.AppendWide(std::wstring(2000, L'\u0141').c_str()); }},
      {"reserve", "abc", [](CString& s) { EXPECT_FALSE(s.Reserve(5000, false)); }},
      {"set with a count", "abc", [](CString& s) { s.SetN(big.c_str(), 2000); }},
      {"append with a count", "abc", [](CString& s) { s.AppendN(big.c_str(), 1500); }},
      {"append with a count on the heap", "H", [](CString& s) { s.AppendN(big.c_str(), 0); }},
      {"replacement that grows", "H", [](CString& s) { s.ReplaceAll("a", "xyz"); }},
  };
  for (const auto& c : cases) {
    CString s;
    bool heapStart = std::strcmp(c.start, "H") == 0;
    s.Append(heapStart ? std::string(1000, 'a').c_str() : c.start);
    {
      CFailStringAllocations fail;
      c.run(s);
    }
    EXPECT_TRUE(s.HasError()) << c.name;
    EXPECT_STREQ(s.GetText(), kStringErrorText) << c.name;
    EXPECT_EQ(s.GetLength(), 53) << c.name;
    // Appends stay ignored once the allocator works again.
    s.Append("more");
    s.AppendInt(5);
    s.AppendWide(L"more");
    EXPECT_STREQ(s.GetText(), kStringErrorText) << c.name;
  }
}

TEST(StringTest, FailedCopyIsInTheErrorState) {
  CString heap(std::string(1000, 'c').c_str());
  CFailStringAllocations fail;
  CString copy(heap);
  EXPECT_TRUE(copy.HasError());
  EXPECT_STREQ(copy.GetText(), kStringErrorText);
  EXPECT_EQ(heap.GetLength(), 1000);
}

// [SECTION] Capacity and length

struct stAppendNCase_t {
  int startLength;
  int count;
  int capacity;
};

TEST(StringTest, AppendNCapacityRule) {
  const stAppendNCase_t cases[] = {
      {10, 5, 300},      // need 16: stays inline
      {250, 48, 300},    // need 299
      {250, 49, 1025},   // need 300: one growth step
      {1000, 30, 2049},  // on the heap (1025): need 1031 rounds up to 2048
      {1000, 20, 1025},  // need 1021 still fits
  };
  for (const auto& c : cases) {
    // Appended in steps (299, 1, rest) so that a long start sits in a block of 1025 bytes.
    CString s;
    for (int step : {299, 1, c.startLength - 300}) {
      int n = std::min(step, c.startLength - s.GetLength());
      if (n > 0) s.Append(std::string((size_t)n, 's').c_str());
    }
    s.AppendN(std::string((size_t)c.count + 10, 'n').c_str(), c.count);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.startLength << "+" << c.count;
    EXPECT_EQ(s.GetText(), std::string((size_t)c.startLength, 's') + std::string((size_t)c.count, 'n'));
  }
}

TEST(StringTest, AppendNMeasuresAStaleLength) {
  // A growing replacement leaves the cached length short of the text; the append must still land
  // behind the real end and inside the block.
  CString s(std::string(280, 'a').c_str());
  s.ReplaceAll("a", "aaaa");
  s.AppendN(std::string(200, 'z').c_str(), 0);
  EXPECT_EQ(s.GetLength(), 1120 + 200);
  EXPECT_EQ(std::string(s.GetText()).substr(1120), std::string(200, 'z'));
}

struct stSetNCase_t {
  const char* start;
  const char* text;
  int count;
  const char* expected;
};

TEST(StringTest, SetNAndAppendN) {
  const stSetNCase_t setCases[] = {
      {"old", "abcdef", 3, "abc"},    {"old", "abc", 0, ""},
      {"old", "abc", -2, ""},         {"old", nullptr, 4, ""},
      {"old", "abc", 10, "abc"},      {"", "x", 1, "x"},
      {"old", "abc", INT_MAX, "abc"}, {"old", "abc", INT_MAX - 1, "abc"},
  };
  for (const auto& c : setCases) {
    CString s(c.start);
    s.SetN(c.text, c.count);
    EXPECT_STREQ(s.GetText(), c.expected) << c.count;
    EXPECT_EQ(s.GetLength(), (int)std::strlen(c.expected));
    EXPECT_FALSE(s.HasError()) << c.count;
  }
  const stSetNCase_t appendCases[] = {
      {"<", "abcdef", 0, "<abcdef"}, {"<", "abcdef", 2, "<ab"}, {"<", "abc", -1, "<"},
      {"<", nullptr, 3, "<"},        {"<", "", 3, "<"},         {"<", "ab", 9, "<ab"},
  };
  for (const auto& c : appendCases) {
    CString s(c.start);
    s.AppendN(c.text, c.count);
    EXPECT_STREQ(s.GetText(), c.expected) << c.count;
  }
  // A part of the own text: the string keeps its first three characters.
  CString own(std::string(2000, 'o').c_str());
  own.SetN(own.GetText() + 5, 3);
  EXPECT_STREQ(own.GetText(), "ooo");
  EXPECT_EQ(own.GetLength(), 3);
}

TEST(StringTest, ReserveRule) {
  CString s("inline");
  EXPECT_TRUE(s.Reserve(299, true));
  EXPECT_EQ(s.GetCapacity(), 300);
  EXPECT_TRUE(s.Reserve(300, true));  // leaving the inline buffer: one growth step
  EXPECT_EQ(s.GetCapacity(), 1024);
  EXPECT_STREQ(s.GetText(), "inline");  // the text survives the move even when clearing
  EXPECT_TRUE(s.Reserve(10240, false));
  EXPECT_EQ(s.GetCapacity(), 10241);
  EXPECT_STREQ(s.GetText(), "inline");
  EXPECT_TRUE(s.Reserve(20000, true));
  EXPECT_STREQ(s.GetText(), "");
}

TEST(StringTest, FixLengthCutsATextWithoutTerminator) {
  CString s(std::string(1500, 'x').c_str());
  int capacity = s.GetCapacity();
  std::memset(const_cast<char*>(s.GetText()), 'y', (size_t)capacity);
  EXPECT_EQ(s.FixLength(), 0);
  EXPECT_EQ(s.GetLength(), capacity - 1);
  EXPECT_EQ(s.FixLength(), capacity - 1);
}

// [SECTION] Number text and formatting

struct stNumberCase_t {
  const char* format;  // "" keeps the default; "null" passes a null format
  double value;
  const char* expected;
};

TEST(StringTest, AppendDoubleAndSetFormat) {
  const stNumberCase_t cases[] = {
      {"", 0.0, "0"},
      {"", -0.0, "0"},
      {"", 2.5, "2.5"},
      {"", 1.5e20, "1.5e+20"},
      {"", 100000.0, "100000"},
      {"%.3f", 2.5, "2.500"},
      {"%.3f", 0.0, "0.000"},
      {"%.4g", 3.14159, "3.142"},
      {"%.2f<<<<<<<<", 2.5, "2.50<<<<<"},  // only the first 9 characters are kept
      {"null", 2.5, "2.5"},
      {"null", 0.0, "0"},
  };
  for (const auto& c : cases) {
    CString s;
    s.SetFormat("%.1f");
    if (std::strcmp(c.format, "null") == 0) {
      s.SetFormat(nullptr);
    } else if (*c.format) {
      s.SetFormat(c.format);
    } else {
      s = CString();
      s.SetFormat(nullptr);
    }
    s.AppendDouble(c.value);
    EXPECT_STREQ(s.GetText(), c.expected) << c.format << " " << c.value;
  }
}

// Number text keeps its decimal point under a locale whose decimal point is a comma.
TEST(StringTest, NumberTextIgnoresTheLocale) {
  QuorTest::CDecimalComma comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Missing();
  CString plain;
  plain.AppendDouble(2.5);
  EXPECT_STREQ(plain.GetText(), "2.5");
  CString fixed;
  fixed.SetFormat("%.3f");
  fixed.AppendDouble(-0.25);
  EXPECT_STREQ(fixed.GetText(), "-0.250");
  CString printed;
  printed.Reserve(64, false);
  EXPECT_STREQ(printed.Printf("%g;%.2f", 1.5, 3.0), "1.5;3.00");
}

TEST(StringTest, TrailingZerosAreTrimmedWhenTheFlagIsOn) {
  // The move assignment takes the format and keeps the target's trim flag: the only way a fixed
  // format meets the trimming.
  struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"%.3f", 3.0, "3.0"},       {"%.3f", 2.5, "2.5"}, {"%.3f", 0.25, "0.25"},
      {"%.3e", 3.0, "3.000e+00"}, {"%.0f", 30.0, "30"}, {"%.3f", -0.5, "-0.5"},
  };
  for (const auto& c : cases) {
    CString source;
    source.SetFormat(c.format);
    CString s;
    s = std::move(source);
    s.AppendDouble(c.value);
    EXPECT_STREQ(s.GetText(), c.expected) << c.format;
  }
}

TEST(StringTest, IntegerText) {
  CString s("x");
  s.AppendInt(INT_MIN);
  EXPECT_STREQ(s.GetText(), "x-2147483648");
  s.SetInt(42);
  EXPECT_STREQ(s.GetText(), "42");
}

TEST(StringTest, PrintfIsCutAtCapacityMinusOne) {
  std::string long400(400, 'p');
  CString s;
  EXPECT_EQ(std::string(s.Printf("%s", long400.c_str())), long400.substr(0, 299));
  EXPECT_EQ(s.GetLength(), 299);
  EXPECT_EQ(s.GetCapacity(), 300);

  CString heap(std::string(300, 'h').c_str());
  ASSERT_EQ(heap.GetCapacity(), 1324);
  heap.Printf("%s-%d", std::string(2000, 'q').c_str(), 7);
  EXPECT_EQ(heap.GetLength(), 1323);
  EXPECT_EQ(heap.GetCapacity(), 1324);
  heap.Printf("%d/%s", 12, "ab");
  EXPECT_STREQ(heap.GetText(), "12/ab");
}

// [SECTION] Wide text

TEST(StringTest, AppendWideAddsTheBytesProduced) {
  CString s("a");
  s.AppendWide(L"\u0141\u00f3d\u017a");  // four wide characters, seven UTF-8 bytes
  EXPECT_STREQ(s.GetText(),
               "a\xC5\x81\xC3\xB3"
               "d\xC5\xBA");
  EXPECT_EQ(s.GetLength(), 8);
  s.Append("!");
  EXPECT_STREQ(s.GetText(),
               "a\xC5\x81\xC3\xB3"
               "d\xC5\xBA!");

  // 150 wide characters of two bytes each no longer fit inline.
  CString grown;
  grown.AppendWide(std::wstring(150, L'\u00e9').c_str());
  EXPECT_EQ(grown.GetLength(), 300);
  EXPECT_EQ(grown.GetCapacity(), 1024 + 300);
}

// [SECTION] Editing

struct stEditCase_t {
  const char* in;
  const char* out;
};

TEST(StringTest, WhiteSpaceHelpers) {
  const stEditCase_t removeCases[] = {
      {"a b\tc", "abc"},
      {" \r\n\x01x\x1F ", "x"},
      {"\xC5\x81 \xC3\xB3", "\xC5\x81\xC3\xB3"},  // UTF-8 letters are kept
  };
  for (const auto& c : removeCases) {
    CString s(c.in);
    s.RemoveWhitespace();
    EXPECT_STREQ(s.GetText(), c.out) << c.in;
    EXPECT_EQ(s.GetLength(), (int)std::strlen(c.out));
  }
  const stEditCase_t trimCases[] = {
      {"\t x \x01", "x"},
      {"\x01x", "\x01x"},  // only blanks and bytes 9-13 go at the start
      {"  ", ""},
      {"", ""},
      {" caf\xC3\xA9", "caf\xC3\xA9"},  // a trailing UTF-8 letter stays whole
      {"\xC3\xA9t\xC3\xA9 \n", "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : trimCases) {
    CString s(c.in);
    s.Trim();
    EXPECT_STREQ(s.GetText(), c.out) << c.in;
  }
  const stEditCase_t collapseCases[] = {
      {"  a \t\n b  ", "a b"},
      {"   ", ""},
      {"a", "a"},
      {"\xC3\xA9  \xC3\xA9", "\xC3\xA9 \xC3\xA9"},
  };
  for (const auto& c : collapseCases) {
    CString s(c.in);
    s.CollapseWhitespace();
    EXPECT_STREQ(s.GetText(), c.out) << c.in;
    EXPECT_EQ(s.GetLength(), (int)std::strlen(c.out));
  }
}

TEST(StringTest, CaseAndCharacterEdits) {
  CString s("Ab\xC3\x89z-Q");
  s.MakeLower();
  EXPECT_STREQ(s.GetText(), "ab\xC3\x89z-q");  // UTF-8 bytes unchanged
  s.MakeUpper();
  EXPECT_STREQ(s.GetText(), "AB\xC3\x89Z-Q");
  s.RemoveChar('Z');
  EXPECT_STREQ(s.GetText(), "AB\xC3\x89-Q");
  s.RemoveChar('q');  // exact, case-sensitive
  EXPECT_STREQ(s.GetText(), "AB\xC3\x89-Q");
  EXPECT_EQ(s.GetLength(), 6);
}

TEST(StringTest, RemoveQuoted) {
  const char* text = "a\"b\"c'd'e";
  struct {
    int mode;  // 0 double only, 1 double and single, 2 single only
    const char* in;
    const char* out;
  } cases[] = {
      {0, text, "ac'd'e"}, {1, text, "ace"},      {2, text, "a\"b\"ce"},
      {0, "ab\"cd", "ab"}, {1, "x'y\"z'w", "xw"}, {2, "'", ""},
  };
  for (const auto& c : cases) {
    CString s(c.in);
    if (c.mode == 2) {
      s.RemoveSingleQuoted();
    } else {
      s.RemoveQuoted(c.mode == 1);
    }
    EXPECT_STREQ(s.GetText(), c.out) << c.mode << " " << c.in;
  }
}

TEST(StringTest, ReplaceAll) {
  struct {
    std::string in;
    const char* find;
    const char* replacement;
    std::string out;
  } cases[] = {
      {"Hello HELLO", "hello", "x", "x x"},
      {"aXbxc", "x", "", "abc"},
      {"aXbxc", "x", nullptr, "abc"},
      {"aaa", "aa", "b", "ba"},  // no overlap
      {"abc", "zz", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"ab", "AB", "longer text", "longer text"},
      {"\xC3\xA9\xC3\x89", "\xC3\xA9", "e", "e\xC3\x89"},  // only ASCII letters fold
  };
  for (const auto& c : cases) {
    CString s(c.in.c_str());
    s.ReplaceAll(c.find, c.replacement);
    EXPECT_EQ(s.GetText(), c.out) << c.in << " / " << (c.find ? c.find : "null");
  }

  // 299 characters inline with 10 occurrences growing by one each: the result moves to the heap.
  std::string in, out;
  for (int i = 0; i < 10; i++) in += "ab", out += "xyz";
  in += std::string(279, '.');
  out += std::string(279, '.');
  CString s(in.c_str());
  ASSERT_TRUE(IsInline(s));
  s.SetFormat("%.4g");
  s.ReplaceAll("AB", "xyz");
  EXPECT_EQ(s.GetText(), out);
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(s.GetLength(), 309);
  s.AppendDouble(3.14159);  // the string's own number format survives the rebuild
  EXPECT_EQ(std::string(s.GetText()).substr(309), "3.142");
}

TEST(StringTest, Split) {
  struct {
    const char* in;
    char separator;
    std::vector<std::string> out;
  } cases[] = {
      {"a, b ,,c", ',', {"a", "b", "c"}},
      {"a, ,b", ',', {"a", "", "b"}},
      {"a,,b", ',', {"a", "b"}},
      {"", ',', {}},
      {"", 0, {""}},
      {" a , b ", 0, {" a , b "}},
      {"  \t", ',', {}},
      {",a,", ',', {"a"}},
      {"x;y", ',', {"x;y"}},
      {" caf\xC3\xA9 ,\xC3\xA9t\xC3\xA9", ',', {"caf\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.in).Split(c.separator), c.out) << c.in;
  }
}

// [SECTION] Searching

TEST(StringTest, FindNoCaseFamily) {
  const char* text = "abcABC";
  struct {
    const char* name;
    const char* got;
    const char* expected;
  } cases[] = {
      {"char folds", FindCharNoCase(text, 'B'), text + 1},
      {"char miss", FindCharNoCase(text, 'x'), nullptr},
      {"char zero", FindCharNoCase(text, 0), nullptr},
      {"char null text", FindCharNoCase(nullptr, 'a'), nullptr},
      {"any folds", FindAnyCharNoCase(text, "xC"), text + 2},
      {"any empty set", FindAnyCharNoCase(text, ""), nullptr},
      {"any null set", FindAnyCharNoCase(text, nullptr), nullptr},
      {"text folds", FindTextNoCase(text, "CaB"), text + 2},
      {"text at end", FindTextNoCase(text, "bc"), text + 1},
      {"text longer than rest", FindTextNoCase(text, "BCd"), nullptr},
      {"text empty find", FindTextNoCase(text, ""), nullptr},
      {"text null", FindTextNoCase(nullptr, "a"), nullptr},
      {"end", FindTextEndNoCase(text, "abca"), text + 4},
      {"end whole", FindTextEndNoCase(text, "ABCabc"), text + 6},
      {"end empty text", FindTextEndNoCase("", "a"), nullptr},
      {"end miss", FindTextEndNoCase(text, "cc"), nullptr},
      {"utf-8 not folded", FindTextNoCase("\xC3\xA9", "\xC3\x89"), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

  CString s("abc");
  EXPECT_EQ(s.FindChar('X', true), s.GetText() + 3);
  EXPECT_EQ(s.FindChar('X', false), nullptr);
  EXPECT_EQ(s.FindChar('B', false), s.GetText() + 1);
  EXPECT_EQ(s.FindText("BC"), s.GetText() + 1);
  EXPECT_EQ(CString::FindAnyChar(text, "z", true), text + 6);
  EXPECT_EQ(CString::FindAnyChar(text, "z", false), nullptr);
  EXPECT_EQ(CString::FindAnyChar(nullptr, "z", true), nullptr);
}

TEST(StringTest, EqualsNoCase) {
  struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Default", "dEFAULT", true}, {"Default", "Defaults", false},  {"", "", true},
      {"a", nullptr, false},        {"\xC3\xA9", "\xC3\x89", false},  // only ASCII letters fold
      {"a[", "A{", false},                                            // '[' and '{' are no letters
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a;
}

TEST(StringTest, GetTextBefore) {
  struct {
    const char* text;
    bool emptyOnMiss;
    const char* out;
    int length;
  } cases[] = {
      {"  Item [x]", false, "Item", 7}, {"[x]", false, "", 0}, {"[x]", true, "", 0},
      {"Item", false, "Item", 4},       {"Item", true, "", 0}, {" a b ", false, "a b", 5},
  };
  for (const auto& c : cases) {
    int length = -1;
    EXPECT_EQ(CString(c.text).GetTextBefore("[", &length, c.emptyOnMiss), c.out) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    length = -1;
    EXPECT_EQ(GetTextBefore(c.text, "[", &length, c.emptyOnMiss), c.out) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
}

TEST(StringTest, ReadIdentifier) {
  struct {
    const char* text;
    const char* id;
    int advance;
  } cases[] = {
      {"_a1+b", "_a1", 3}, {"1a", "", 0}, {"Abc", "Abc", 3}, {"", "", 0}, {"\xC3\xA9x", "", 0},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    EXPECT_STREQ(ReadIdentifier(&cursor).GetText(), c.id) << c.text;
    EXPECT_EQ(cursor, c.text + c.advance) << c.text;
  }
  const char* none = nullptr;
  EXPECT_STREQ(ReadIdentifier(&none).GetText(), "");
}

TEST(StringTest, AssignmentFromText) {
  CString s(std::string(400, 'a').c_str());
  s = s.GetText();  // its own text: unchanged
  EXPECT_EQ(s.GetLength(), 400);
  s = s.GetText() + 398;  // a part of its own text
  EXPECT_STREQ(s.GetText(), "aa");
  s = "new";
  EXPECT_STREQ(s.GetText(), "new");
  s.Assign(nullptr);
  EXPECT_STREQ(s.GetText(), "");
}

}  // namespace
}  // namespace Quor
