// The token scanner: the token table for the default and the font tables, numbers, literals, lines
// and columns, limits, error contexts, and the compiler-context mode.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ErrorContext.h"
#include "core/TokenNames.h"
#include "core/TokenScanner.h"
#include "support/DecimalComma.h"
#include "support/ScriptRecords.h"

namespace {

using namespace Quor;
using QuorTest::CScriptRecords;

const stTokenTableEntry_t kFontKeywords[] = {
    {"!BOLD", 11},   {"!ITALIC", 12}, {"!UNDERLINE", 13}, {"!SEMIBOLD", 14}, {"!STRIKEOUT", 15},
    {"!NORMAL", 16}, {"!N", 19},      {"!NAME", 19},      {nullptr, 0},
};
const stTokenTableEntry_t kFontOperators[] = {{",", 17}, {"+", 18}, {"=", 20}};

// The text in a heap block of exactly its size, so that a read past its zero is caught.
struct stText_t {
  explicit stText_t(const std::string& s) : bytes(new char[s.size() + 1]) {
    std::memcpy(bytes.get(), s.c_str(), s.size() + 1);
  }
  std::unique_ptr<char[]> bytes;
};

// A scanner over a text, with the font tables or the defaults.
class CScan {
 public:
  explicit CScan(const std::string& s, bool font = false, stScope_t* scope = nullptr) : m_text(s) {
    m_token.Init(m_text.bytes.get(), scope);
    if (font) m_token.SetSource(kFontKeywords, kFontOperators, 3);
  }
  CToken& token() { return m_token; }
  stToken_t* Next() { return GetToken(&m_token, 0); }

  // Every token up to the end, as "kind:TEXT" with "=value" for numbers and "$" for the end.
  std::string All() {
    std::string out;
    for (int guard = 0; guard < 10000; ++guard) {
      stToken_t* t = Next();
      if (!out.empty()) out += ' ';
      if (t->kind == kTokenEnd) return out + "$";
      out += std::to_string(t->kind) + ":" + m_token.text;
      if (t->kind == kTokenInteger || t->kind == kTokenFloat) out += "=" + std::to_string(t->Integer());
    }
    return out + " (no end)";
  }

 private:
  stText_t m_text;
  CToken m_token;
};

TEST(TokenScannerTest, DefaultTables) {
  EXPECT_EQ(kDefaultKeywords[kDefaultKeywordCount].text, nullptr);
  for (int i = 0; i < kDefaultKeywordCount; ++i) {
    ASSERT_NE(kDefaultKeywords[i].text, nullptr);
    EXPECT_EQ(kDefaultKeywords[i].text[0], '!');
  }
  struct {
    const stTokenTableEntry_t* table;
    int index;
    const char* text;
    int code;
  } spots[] = {
      {kDefaultKeywords, 0, "!VAR", 43},    {kDefaultKeywords, 10, "!DIV", 4},
      {kDefaultKeywords, 35, "!ANDIF", 11}, {kDefaultOperators, 0, "-", 3},
      {kDefaultOperators, 11, "-", 15},     {kDefaultOperators, 14, ":=", 21},
      {kDefaultOperators, 26, ",", 33},
  };
  for (const auto& s : spots) {
    EXPECT_STREQ(s.table[s.index].text, s.text) << s.index;
    EXPECT_EQ(s.table[s.index].code, s.code) << s.index;
  }
}

TEST(TokenScannerTest, TokenTable) {
  struct {
    const char* text;
    bool font;
    const char* tokens;
  } cases[] = {
      // Font descriptions
      {"Arial,12", true, "0:ARIAL 17:, 9:12=12 $"},
      {",+", true, "17:,+ 18:+ $"},
      {"Arial,12,+bold,name=Title", true,
       "0:ARIAL 17:, 9:12=12 17:,+ 18:+ 11:BOLD 17:, 19:NAME 20:= 0:TITLE $"},
      {"Times New Roman,13,Bold", true, "0:TIMES 0:NEW 0:ROMAN 17:, 9:13=13 17:, 11:BOLD $"},
      {"Caf\xC3\xA9,12", true, "0:CAF\xC3\xA9 17:, 9:12=12 $"},  // UTF-8 letters belong to the word
      {"bolder n", true, "0:BOLDER 19:N $"},
      // Operators: the first entry that fits wins; the rest of the run is read again
      {"<= && || := : == =", false, "27:<= 0:= 5:&& 5:& 12:|| 21::= 19:: 25:== 0:= $"},
      {"a-(b)", false, "0:A 3:-( 16:( 0:B 17:) $"},
      {"a!b?c\\d`e", false, "0:A 0:! 0:B 0:? 0:C 0:\\ 0:D 0:` 0:E $"},
      // Keywords are whole words in any case
      {"begin Var mod variable END", false, "48:BEGIN 43:VAR 14:MOD 0:VARIABLE 60:END $"},
      // Word merges; the letters after IF are not looked at
      {"OR IF", false, "12:OR $"},
      {"and if", false, "11:AND $"},
      {"& If", false, "11:& $"},
      {"OR IFFY", false, "12:OR 0:FY $"},
      {"OR ELSE", false, "6:OR 52:ELSE $"},
      {"or i", false, "6:OR 0:I $"},
      // Numbers
      {"0x1F 0x1b 4k 101b 7UL 12pt 0b", false,
       "9:0X1F=31 9:0X1B=1 9:4K=4096 9:101B=5 9:7UL=7 9:12PT=1908 9:0B=0 $"},
      {"0xffk 0XAB", false, "9:0XFFK=261120 9:0XAB=4188 $"},
      {"4294967295 4294967296 99999999999", false,
       "9:4294967295=-1 9:4294967296=0 9:99999999999=1215752191 $"},
      {"12.5", false, "10:12.5=12 $"},
      {"1. 5", false, "10:1.5=1 $"},
      {"1.2.3", false, "10:1.2=1 0:. 9:3=3 $"},
      {"1.x", false, "0:1. 0:X $"},
      {"1.", false, "0:1. $"},
      {"1./* open", false, "0:1. 0: $"},
      // Character literals
      {"'A' ''", false, "9:'=65 9:'=0 $"},
      {"'A", false, "9:'=65 $"},
      {"'", false, "9:'=0 $"},
      // Comments and blanks
      {"/* open", false, "0: $"},
      {"// note", false, "0: $"},
      {"a // note\nb /* c\n */ d", false, "0:A 0:B 0:D $"},
      {"12 /* closed */", false, "9:12=12 $"},
      {"/ a", false, "4:/ 0:A $"},
      {" \t\r\n ", false, "$"},
      {"", false, "$"},
      // String literals without a compiler context carry their text as an unknown token
      {"\"ab\"  \"cd\"", false, "0:ABCD $"},
      {"\"ab\"\n\"cd\" x", false, "0:ABCD 0:X $"},
      {"\"\"", false, "0: $"},
      {"\"abc", false, "0:\" $"},
      {"\"ab\ncd\"", false, "0:\" 0:CD 0:\" $"},
  };
  for (const auto& c : cases) EXPECT_EQ(CScan(c.text, c.font).All(), c.tokens) << c.text;
}

TEST(TokenScannerTest, FloatValues) {
  struct {
    const char* text;
    float value;
  } cases[] = {{"12.5", 12.5f}, {"0.25", 0.25f}, {"3.0", 3.0f}, {"1.5k", 1.5f}};
  for (const auto& c : cases) {
    CScan scan(c.text);
    stToken_t* t = scan.Next();
    EXPECT_EQ(t->kind, kTokenFloat) << c.text;
    EXPECT_EQ(t->Float(), c.value) << c.text;
    EXPECT_EQ(t->typeIndex, -2) << c.text;
  }
  CScan huge("1" + std::string(60, '0') + ".0");
  EXPECT_EQ(huge.Next()->Float(), std::numeric_limits<float>::infinity());
}

// Numbers are read the same whatever the C locale says about the decimal point.
TEST(TokenScannerTest, FloatsIgnoreTheLocale) {
  float value = 0;
  {
    QuorTest::CDecimalComma comma;
    if (!comma.Active()) GTEST_SKIP() << comma.Missing();
    CScan scan("2.5");
    value = scan.Next()->Float();
  }
  EXPECT_EQ(value, 2.5f);
}

TEST(TokenScannerTest, LinesAndColumns) {
  ScannerState().line = 10;
  CScan scan("ab\n  cd /* x\ny */ ef\n// c\ng<=h");
  struct {
    const char* text;
    int tokenLine, tokenColumn;  // where the scan for the token began
    int lineAfter, columnAfter;
  } steps[] = {
      {"AB", 10, 0, 10, 2}, {"CD", 10, 2, 11, 4}, {"EF", 11, 4, 12, 7}, {"G", 12, 7, 14, 1},
      {"<=", 14, 1, 14, 2}, {"=", 14, 2, 14, 3},  {"H", 14, 3, 14, 4},
  };
  for (const auto& s : steps) {
    stToken_t* t = scan.Next();
    EXPECT_STREQ(scan.token().text, s.text);
    EXPECT_EQ(t->line, s.tokenLine) << s.text;
    EXPECT_EQ(t->column, s.tokenColumn) << s.text;
    EXPECT_EQ(ScannerState().tokenStartColumn, s.tokenColumn) << s.text;
    EXPECT_EQ(ScannerState().line, s.lineAfter) << s.text;
    EXPECT_EQ(ScannerState().column, s.columnAfter) << s.text;
  }
  EXPECT_EQ(scan.Next()->kind, kTokenEnd);
}

// Looking for IF after OR passes the line feed; when IF is not there, the line is not counted twice.
TEST(TokenScannerTest, WordMergeLookAheadCountsLinesOnce) {
  ScannerState().line = 1;
  CScan scan("OR\n  X");
  EXPECT_EQ(scan.Next()->kind, 6);
  EXPECT_EQ(ScannerState().line, 1);
  EXPECT_EQ(ScannerState().column, 2);
  stToken_t* x = scan.Next();
  EXPECT_STREQ(scan.token().text, "X");
  EXPECT_EQ(x->line, 1);
  EXPECT_EQ(ScannerState().line, 2);
  EXPECT_EQ(ScannerState().column, 3);
}

TEST(TokenScannerTest, PushBackAndFreshTokens) {
  CScan scan("alpha 7");
  stToken_t* first = scan.Next();
  const char* after = scan.token().position;
  scan.token().pushBack = 1;
  stToken_t* again = scan.Next();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->kind, kTokenUnknown);
  EXPECT_EQ(scan.token().position, after);
  EXPECT_EQ(scan.token().pushBack, 0);
  EXPECT_STREQ(scan.token().text, "ALPHA");

  std::unique_ptr<stToken_t> fresh(GetToken(&scan.token(), 1));
  ASSERT_NE(fresh.get(), &scan.token().current);
  EXPECT_EQ(fresh->kind, kTokenInteger);
  EXPECT_EQ(fresh->Integer(), 7);
  EXPECT_EQ(scan.token().current.kind, kTokenUnknown);
  EXPECT_EQ(scan.token().saved.Integer(), 7);
}

// A caller that reads the end and pushes it back must read the end again, not the token before it.
TEST(TokenScannerTest, PushBackAtTheEndGivesTheEndAgain) {
  const char* texts[] = {",N", "N", "bold", "12 ", "x /* open comment"};
  for (const char* text : texts) {
    CScan scan(text, true);
    stToken_t* t = scan.Next();
    for (int guard = 0; guard < 100 && t->kind != kTokenEnd; ++guard) t = scan.Next();
    ASSERT_EQ(t->kind, kTokenEnd) << text;
    scan.token().pushBack = 1;
    EXPECT_EQ(scan.Next()->kind, kTokenEnd) << text;
    EXPECT_EQ(scan.Next()->kind, kTokenEnd) << text;
  }
}

TEST(TokenScannerTest, RawStrings) {
  CScan scan("\"Hello\" \"World\"  x");
  scan.token().rawString = 1;
  stToken_t* s = scan.Next();
  EXPECT_EQ(s->kind, kTokenRawString);
  EXPECT_STREQ(scan.token().rawText, "HelloWorld");
  EXPECT_STREQ(scan.token().text, "HELLOWORLD");
  EXPECT_EQ(scan.token().stringBuffer, nullptr);
  EXPECT_EQ(scan.Next()->kind, kTokenUnknown);
  EXPECT_EQ(scan.Next()->kind, kTokenEnd);
}

TEST(TokenScannerTest, OverLongInputIsCutOrRefused) {
  const char* tooLong = "Programmer Fault -- Found number > 99 chars.  Report to Ostrevane.";
  struct {
    std::string text;
    bool raw;
    int kind;
    size_t textLength;
    const char* message;  // the last message afterwards, or null when not looked at
  } cases[] = {
      {std::string(300, 'a'), false, kTokenUnknown, 199, nullptr},
      {std::string(99, '1'), false, kTokenInteger, 99, nullptr},
      {std::string(100, '1'), false, kTokenUnknown, 100, tooLong},
      {"1." + std::string(97, '5'), false, kTokenFloat, 99, nullptr},
      {"1." + std::string(98, '5'), false, kTokenUnknown, 0, tooLong},
      {"\"" + std::string(10239, 's') + "\"", true, kTokenRawString, 199, nullptr},
      {"\"" + std::string(10240, 's') + "\"", true, kTokenUnknown, 199, "Exceeded static char array bounds"},
  };
  for (const auto& c : cases) {
    CScan scan(c.text);
    scan.token().rawString = c.raw;
    ScannerState().lastMessage = nullptr;
    stToken_t* t = scan.Next();
    EXPECT_EQ(t->kind, c.kind) << c.text.size();
    if (c.textLength) {
      EXPECT_EQ(std::strlen(scan.token().text), c.textLength) << c.text.size();
    }
    if (c.message) {
      EXPECT_STREQ(ScannerState().lastMessage, c.message) << c.text.size();
    }
    EXPECT_EQ(scan.Next()->kind, kTokenEnd) << c.text.size();  // read to its end
  }
}

TEST(TokenScannerTest, LongRunsNeverStall) {
  CScan parens(std::string(300, '('));
  int count = 0;
  for (stToken_t* t = parens.Next(); t->kind != kTokenEnd && count < 1000; t = parens.Next()) {
    EXPECT_EQ(t->kind, 16);
    ++count;
  }
  EXPECT_EQ(count, 300);

  // An empty entry would fit every run; a caller's table with no entries fits nothing.
  const stTokenTableEntry_t withEmpty[] = {{"", 1}, {",", 17}};
  CScan empty(",,");
  empty.token().SetSource(nullptr, withEmpty, 2);
  EXPECT_EQ(empty.All(), "17:,, 17:, $");
  CScan none(",+");
  none.token().SetSource(nullptr, withEmpty, 0);
  EXPECT_EQ(none.All(), "0:,+ $");

  // Points between numbers never nest.
  std::string chain;
  for (int i = 0; i < 100000; ++i) chain += "1.";
  CScan points(chain + "1");
  int tokens = 0;
  while (points.Next()->kind != kTokenEnd && tokens < 1000000) ++tokens;
  EXPECT_EQ(tokens, 100001);  // "1.1" and "." alternately, then the last "1"
}

// Errors raised while scanning stop in the routine that raised them: the caller's record is head again
// after every token, untouched.
TEST(TokenScannerTest, ErrorsStopInsideTheScanner) {
  cError* before = cError::Head();
  cError* caller = new cError("FontTest");
  caller->armed = 0;
  for (const char* text : {"/* open", "// note", "\"abc", "\"a\nb\"", "'", "1.", "a b"}) {
    CScan scan(text);
    for (int i = 0; i < 10 && scan.Next()->kind != kTokenEnd; ++i) EXPECT_EQ(cError::Head(), caller) << text;
    EXPECT_EQ(cError::Head(), caller) << text;
  }
  EXPECT_EQ(caller->pending, 0);
  EXPECT_EQ(caller->errorNumber, 0);
  caller->Restore();
  delete caller;
  EXPECT_EQ(cError::Head(), before);
}

TEST(TokenScannerTest, LexemesAlone) {
  CScan comments("/* c */ // d\n  word+");
  EXPECT_EQ(GetString(&comments.token()), 4);
  EXPECT_STREQ(comments.token().rawText, "word");
  stTokenValue_t value{};
  CScan number("0x10");
  GetString(&number.token());
  EXPECT_EQ(GetNumber(&number.token(), &value), 0);
  EXPECT_EQ(value.words[0], 16);
}

// [SECTION] Compiler context

class TokenScannerContextTest : public ::testing::Test {
 protected:
  TokenScannerContextTest() {
    x = AddVar(&r.global, "X", "x", 1, 0, 0, 0, nullptr);
    title = AddVar(&r.global, "WINDOW.TITLE", "Window.Title", 1, 0, 0, 0, nullptr);
    count = AddVar(&r.local, "COUNT", "count", 1, 0, 0, 0, nullptr);
  }
  // A scanner in the local scope of the program.
  std::unique_ptr<CScan> Scan(const std::string& text) {
    auto scan = std::make_unique<CScan>(text, false, &r.local);
    scan->token().program = &r.program;
    return scan;
  }

  CScriptRecords r;
  stVariable_t* x;
  stVariable_t* title;
  stVariable_t* count;
};

TEST_F(TokenScannerContextTest, NamesResolve) {
  auto scan = Scan("x Count print window window.title Window.Open window.nothing window .title var");
  struct {
    int kind;
    const void* record;
    const char* text;
  } expected[] = {
      {kTokenVariable, x, "X"},
      {kTokenVariable, count, "COUNT"},
      {kTokenFunction, &r.print, "PRINT"},
      {kTokenNamespace, &r.window, "WINDOW"},
      {kTokenVariable, title, "WINDOW.TITLE"},
      {kTokenFunction, &r.windowOpen, "WINDOW.OPEN"},
      {kTokenNamespace, &r.window, "WINDOW"},
      {kTokenUnknown, nullptr, "."},
      {kTokenUnknown, nullptr, "NOTHING"},
      {kTokenNamespace, &r.window, "WINDOW"},
      {kTokenUnknown, nullptr, "."},
      {kTokenUnknown, nullptr, "TITLE"},
      {43, nullptr, "VAR"},  // keywords come first
  };
  for (const auto& e : expected) {
    stToken_t* t = scan->Next();
    EXPECT_EQ(t->kind, e.kind) << e.text;
    if (e.record) {
      EXPECT_EQ(t->value.record, e.record) << e.text;
    }
    EXPECT_STREQ(scan->token().text, e.text);
  }
  EXPECT_EQ(scan->Next()->kind, kTokenEnd);
}

TEST_F(TokenScannerContextTest, OverLongMemberNamesAreUnknown) {
  std::string member(93, 'm');  // "WINDOW." and 93 letters: 100 characters
  auto scan = Scan("window." + member + " x");
  EXPECT_EQ(scan->Next()->kind, kTokenUnknown);
  EXPECT_STREQ(scan->token().text, "WINDOW");
  EXPECT_EQ(scan->Next()->kind, kTokenUnknown);  // the point is read again
  EXPECT_EQ(scan->Next()->kind, kTokenUnknown);
  EXPECT_EQ(std::strlen(scan->token().text), 93u);
  EXPECT_EQ(scan->Next()->kind, kTokenVariable);
}

TEST_F(TokenScannerContextTest, NumbersAndCharactersGetTheirTypes) {
  auto scan = Scan("5 2.5 'c'");
  EXPECT_EQ(scan->Next()->typeIndex, 1);
  EXPECT_EQ(scan->Next()->typeIndex, 2);  // "float" finds "Float"
  EXPECT_EQ(scan->Next()->typeIndex, 0);
}

TEST_F(TokenScannerContextTest, StringLiteralsBecomeGlobalArrays) {
  auto scan = Scan("\"a\\nb\" x \"c\"\n\"d\"");
  stToken_t* first = scan->Next();
  ASSERT_EQ(first->kind, kTokenVariable);
  auto* a = static_cast<stVariable_t*>(first->value.record);
  EXPECT_STREQ(a->upperName, "__$$GLOBAL_CHARSTRING_0000");
  EXPECT_EQ(a->referenceMarker, kStringLiteralMarker);
  EXPECT_EQ(r.global.lastVar, a);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.data + a->offset), "a\nb");
  EXPECT_EQ(scan->Next()->value.record, x);
  stToken_t* second = scan->Next();
  ASSERT_EQ(second->kind, kTokenVariable);
  auto* cd = static_cast<stVariable_t*>(second->value.record);
  EXPECT_STREQ(cd->upperName, "__$$GLOBAL_CHARSTRING_0001");
  EXPECT_STREQ(reinterpret_cast<const char*>(r.data + cd->offset), "cd");
  EXPECT_EQ(scan->Next()->kind, kTokenEnd);
}

TEST_F(TokenScannerContextTest, StringLiteralsPastTheDataAreaAreRefused) {
  auto scan = Scan("\"" + std::string(64, 'z') + "\" x");
  int vars = r.global.varCount;
  int offset = r.global.dataOffset;
  ScannerState().lastMessage = nullptr;
  EXPECT_EQ(scan->Next()->kind, kTokenUnknown);
  EXPECT_STREQ(ScannerState().lastMessage, "Exceeded static char array bounds");
  EXPECT_EQ(r.global.varCount, vars);
  EXPECT_EQ(r.global.dataOffset, offset);
  EXPECT_EQ(scan->Next()->kind, kTokenVariable);
}

// An inserted text is read in place; at its end reading resumes where it was inserted, with the line
// and column restored, even when that is the end of the outer text too.
TEST_F(TokenScannerContextTest, InsertedTextsArePoppedAtTheirEnd) {
  for (const char* outer : {"a d", "a"}) {
    auto scan = Scan(outer);
    CToken& t = scan->token();
    ScannerState().line = 5;
    scan->Next();
    auto* entry = new TokenInsert_t{t.insertStack, ScannerState().line, ScannerState().column, strdup("b\nc"),
                                    t.position};
    t.insertStack = entry;
    t.insertDepth = 1;
    t.position = entry->text;
    ScannerState().line = 1;
    ScannerState().column = 0;
    EXPECT_STREQ((scan->Next(), t.text), "B");
    EXPECT_STREQ((scan->Next(), t.text), "C");
    EXPECT_EQ(ScannerState().line, 2);
    stToken_t* next = scan->Next();
    EXPECT_EQ(t.insertDepth, 0);
    EXPECT_EQ(t.insertStack, nullptr);
    if (std::strcmp(outer, "a d") == 0) {
      EXPECT_STREQ(t.text, "D");
      EXPECT_EQ(ScannerState().line, 5);
      EXPECT_EQ(ScannerState().column, 3);
      next = scan->Next();
    }
    EXPECT_EQ(next->kind, kTokenEnd) << outer;
  }
}

}  // namespace
