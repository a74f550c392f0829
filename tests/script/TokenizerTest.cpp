// The script tokenizer: token table, numbers, floats, strings, comments, compound keywords,
// compile-control keywords, names, include files and line counting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"
#include "support/ScriptFixture.h"

namespace {

using Ids = std::vector<int32_t>;
using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptProgram;

// Feeds short script texts to CToken and compares the ids, texts, values, lines and error texts
// that come back. Many tests go through Scan, which reads tokens until tEOF and copies each into a
// record; IdsOf keeps just the ids. Tests that look at a variable, a column or the cursor build a
// CToken themselves. The line counter, message text and error text live outside the tokenizer, so
// tests that check them set them first. The include tests add a temporary directory whose files
// InsertFile opens.
struct stScanned_t {
  int32_t id;
  std::string text;
  int32_t integer;
  int32_t line;
};

class TokenizerTest : public ::testing::Test {
 protected:
  // Whatever a test checks, it must also leave the cError list empty, or it fails here.
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  // Every token up to the end of the text (at most 50).
  std::vector<stScanned_t> Scan(const char* text, bool withScope = true) {
    // The copy keeps the characters alive for as long as m_tokenizer points at them; some callers
    // pass the text of a temporary string.
    m_text = text;
    m_tokenizer = std::make_unique<CToken>(m_text.c_str(), withScope ? p.global : nullptr, &p.program);
    std::vector<stScanned_t> out;
    // The cap stops a text that never yields tEOF from hanging the test run.
    for (int i = 0; i < 50; ++i) {
      stToken_t* t = m_tokenizer->GetToken(0);
      if (t->id == tEOF) break;
      // Copied out before the next GetToken call, because tokenText is a member that changes with
      // each token.
      out.push_back({t->id, m_tokenizer->tokenText, t->value.integer, t->line});
    }
    return out;
  }
  std::vector<int32_t> IdsOf(const char* text) {
    std::vector<int32_t> ids;
    for (const stScanned_t& s : Scan(text)) ids.push_back(s.id);
    return ids;
  }
  std::string Logged() const { return ScriptMessageText().GetText(); }

  CScriptProgram p;
  std::string m_text;
  std::unique_ptr<CToken> m_tokenizer;
};

TEST_F(TokenizerTest, AnAssignmentStatement) {
  // Before the declaration v is just an unknown word; the same text scanned after Declare gives
  // tVariable.
  EXPECT_EQ(IdsOf("v = 5;"), (Ids{tUnknown, tAssign, tInteger, tSemicolon}));
  stVariable_t* x = p.Declare("v", "int");
  auto tokens = Scan("v = 5;");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].id, tVariable);
  EXPECT_EQ(tokens[2].integer, 5);
  // The upper-case spelling must find the very same variable, so the lookup of names ignores case.
  CToken again("V", p.global, &p.program);
  EXPECT_EQ(again.GetToken(0)->value.variable, x);
}

// Operator characters standing together are not always one token. "==" gives two tAssign and "<="
// gives tLess then tAssign, while "<>" and "||" each come back as a single token. Code that reads
// comparisons has to put such pairs together itself.
TEST_F(TokenizerTest, TheFirstOperatorRowThatStartsTheRunIsTaken) {
  struct {
    const char* text;
    Ids ids;
  } cases[] = {
      {"a == b", {tUnknown, tAssign, tAssign, tUnknown}},
      {"a <= b", {tUnknown, tLess, tAssign, tUnknown}},
      {"a >= b", {tUnknown, tGreater, tAssign, tUnknown}},
      {"a <> b", {tUnknown, tNotEqual, tUnknown}},
      {"a && b", {tUnknown, tAnd, tAnd, tUnknown}},
      {"a || b", {tUnknown, tOrIf, tUnknown}},
      {"-a", {tMinus, tUnknown}},
      {"{ } ( ) : ; , @ ^ % / * +",
       {tBegin, tEnd, tLParen, tRParen, tColon, tSemicolon, tComma, tAddrOf, tCaret, tMod, tDiv, tStar,
        tPlus}},
      {"f(-(v))", {tUnknown, tLParen, tMinus, tLParen, tUnknown, tRParen, tRParen}},
  };
  for (const auto& c : cases) EXPECT_EQ(IdsOf(c.text), c.ids) << c.text;
}

// Each word must come back as exactly one token. "vars" has tVar like "var", but "ends" and
// "Variable" stay tUnknown, so beginning with a keyword is not enough to be one.
TEST_F(TokenizerTest, KeywordsMatchWholeWordsInAnyCase) {
  struct {
    const char* text;
    int32_t id;
  } cases[] = {
      {"VAR", tVar},
      {"vars", tVar},
      {"Procedure", tFunction},
      {"function", tFunction},
      {"Overload", tOverload},
      {"thread", tThread},
      {"begin", tBegin},
      {"end", tEnd},
      {"Return", tReturn},
      {"div", tDiv},
      {"MOD", tMod},
      {"not", tNot},
      {"For", tFor},
      {"repeat", tRepeat},
      {"until", tUntil},
      {"to", tTo},
      {"do", tDo},
      {"if", tIf},
      {"then", tThen},
      {"else", tElse},
      {"step", tStep},
      {"StopCalc", tStopCalc},
      {"Integer", tInt},
      {"int", tInt},
      {"long", tLong},
      {"unsigned", tUnsigned},
      {"char", tChar},
      {"include", tInclude},
      {"or", tOr},
      {"and", tAnd},
      {"OrIf", tOrIf},
      {"AndIf", tAndIf},
      {"Variable", tUnknown},
      {"ends", tUnknown},
  };
  for (const auto& c : cases) {
    auto tokens = Scan(c.text);
    ASSERT_EQ(tokens.size(), 1u) << c.text;
    EXPECT_EQ(tokens[0].id, c.id) << c.text;
  }
}

// The suffixes decide the value: "101b" is 4 + 0 + 1 = 5 and "2k" is 2 * 1024 = 2048. In "0x1b"
// the last b is taken as the binary suffix, which leaves 1 and not 27. "4194304k" is 4194304 *
// 1024 = 2^32, which wraps to 0 in 32 bits without an error.
TEST_F(TokenizerTest, NumbersInEveryBaseAndSuffix) {
  struct {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"0x1F", 31},
      {"0xAB", 171},
      {"101b", 5},
      {"0x1b", 1},
      {"2k", 2048},
      {"7L", 7},
      {"7U", 7},
      {"7UL", 7},
      {"1kL", 1024},
      {"0b", 0},
      {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"00000000000000000000000000000000000001b", 1},
      {"11111111111111111111111111111111b", 0xFFFFFFFFu},
      {"4194304k", 0},
  };
  for (const auto& c : cases) {
    ScriptMessageText().Set("");
    auto tokens = Scan(c.text);
    ASSERT_EQ(tokens.size(), 1u) << c.text;
    EXPECT_EQ(tokens[0].id, tInteger) << c.text;
    // The field is signed, so 4294967295 is held as -1; the cast brings back the unsigned value
    // for the comparison.
    EXPECT_EQ((uint32_t)tokens[0].integer, c.value) << c.text;
    EXPECT_EQ(Logged(), "") << c.text;
  }
  CToken t("12", p.global, &p.program);
  EXPECT_EQ(t.GetToken(0)->typeIndex, p.TypeIndex("int"));
  CToken bare("12", nullptr, nullptr);
  // Without a scope and a program there is no type to look up, and a whole number gets -1; a float
  // gets -2 in the same case.
  EXPECT_EQ(bare.GetToken(0)->typeIndex, -1);
}

// The limits go by value and by length. 4294967296 is 2^32, one more than 32 bits hold.
// "0x000000001" is worth 1 but has nine hex digits and is refused, whereas leading zeros in a
// binary number do not count against it.
TEST_F(TokenizerTest, EachNumberErrorIsLoggedByGetNumber) {
  // A hundred digits are reported as not a number, not as a number that is too large.
  std::string hundredDigits(100, '1');
  struct {
    std::string text;
    const char* name;
  } cases[] = {
      {"0X1F", "err_token_not_number"},
      {"12a", "err_token_not_number"},
      {hundredDigits, "err_token_not_number"},
      {"102b", "err_token_not_binary_number"},
      {"0xab", "err_token_not_binary_number"},  // a lower-case b at the end is the binary suffix
      {"0xG1", "err_token_not_hex_number"},
      {"4294967296", "err_token_number_too_large"},
      {"9999999999", "err_token_number_too_large"},
      {"0x000000001", "err_token_number_too_large"},
      {"111111111111111111111111111111111b", "err_token_number_too_large"},
  };
  for (const auto& c : cases) {
    ScriptMessageText().Set("");
    // The extra word shows that a refused number uses up its own characters and nothing after
    // them.
    auto tokens = Scan((c.text + " next").c_str());
    ASSERT_EQ(tokens.size(), 2u) << c.text;
    EXPECT_EQ(tokens[0].id, tUnknown) << c.text;
    EXPECT_EQ(tokens[1].text, "next") << "the rest of the text stays readable";
    // A result of 0 from rfind with position 0 means that the log starts with this text.
    EXPECT_EQ(Logged().rfind("Error @ [GetNumber()] Line #", 0), 0u) << c.text << ": " << Logged();
    EXPECT_NE(Logged().find(std::string("(error name = ") + c.name + ")"), std::string::npos) << c.text;
  }
}

TEST_F(TokenizerTest, FloatsReadTheFractionAsAWholeToken) {
  auto tokens = Scan("1.5 2.25 1. 5 v");
  // The four are 1.5, 2.25, "1. 5" taken as one token across its blank, and v.
  ASSERT_EQ(tokens.size(), 4u);
  CToken t("1.5", p.global, &p.program);
  stToken_t* f = t.GetToken(0);
  EXPECT_EQ(f->id, tFloat);
  EXPECT_FLOAT_EQ(f->floatValue, 1.5f);
  EXPECT_EQ(f->typeIndex, p.TypeIndex("Float"));
  EXPECT_STREQ(t.tokenText, "1.5");
  CToken bare("1.5", nullptr, nullptr);
  EXPECT_EQ(bare.GetToken(0)->typeIndex, -2);

  CToken spaced("1. 5 v", p.global, &p.program);
  f = spaced.GetToken(0);
  EXPECT_EQ(f->id, tFloat);
  EXPECT_FLOAT_EQ(f->floatValue, 1.0f) << "a blank after the point ends the conversion";
  // If the next token has another id, the empty string is compared instead, so both the id and the
  // text must be right.
  EXPECT_STREQ(spaced.GetToken(0)->id == tUnknown ? spaced.tokenText : "", "v") << "the 5 was consumed";

  // After the point come a letter, the end of the text and a sign: none of them gives a fraction.
  for (const char* bad : {"1.x", "1.", "1.-2"}) {
    SetScriptErrorText("");
    CToken b(bad, p.global, &p.program);
    EXPECT_NE(b.GetToken(0)->id, tFloat) << bad;
    EXPECT_STREQ(ScriptErrorText(), "Couldn't convert number to float") << bad;
  }
  // 50 zeros, "1." and 50 more zeros make 102 characters, past the limit of 99.
  std::string longFloat = std::string(50, '0') + "1." + std::string(50, '0');
  SetScriptErrorText("");
  CToken l(longFloat.c_str(), p.global, &p.program);
  EXPECT_NE(l.GetToken(0)->id, tFloat);
  EXPECT_STREQ(ScriptErrorText(), "Programmer Fault -- Found number > 99 chars.  Report to Ostrevane.");
}

// Literals that follow each other are joined, even across a line break. That is why 'it''s' stores
// its: it is read as two literals, and the doubled quote does not stand for a quote. The escape
// for a new line is converted, but a backslash before t is stored as the two characters it is.
TEST_F(TokenizerTest, StringLiteralsBecomeNumberedGlobalStrings) {
  struct {
    const char* text;
    const char* stored;
  } cases[] = {
      {"'abc'", "abc"},          {"\"abc\"", "abc"},
      {"\"ab\" \"cd\"", "abcd"}, {"\"ab\"\n  \"cd\"", "abcd"},
      {"'it''s'", "its"},        {"\"a\\nb\"", "a\nb"},
      {"\"a\\tb\"", "a\\tb"},    {"\"caf\xC3\xA9\"", "caf\xC3\xA9"},
      {"(\"x\")", "x"},
  };
  // The rows share one global scope, so the numbers in the generated names run on from row to row.
  int number = 0;
  for (const auto& c : cases) {
    CToken t(c.text, p.global, &p.program);
    stToken_t* token = t.GetToken(0);
    // The last row has a parenthesis in front of its literal; step over it.
    if (token->id == tLParen) token = t.GetToken(0);
    ASSERT_EQ(token->id, tVariable) << c.text;
    stVariable_t* v = token->value.variable;
    char name[64];
    std::snprintf(name, sizeof name, "__$$global_charstring_%.4d", ++number);
    EXPECT_STREQ(v->displayName, name);
    EXPECT_EQ(v->pointerLevel, 1);
    EXPECT_EQ(v->referenceMarker, -2);
    // "abcd" takes five bytes with its terminator, so the literal after it starts on a multiple of
    // four only if the gap is padded.
    EXPECT_EQ(v->offset % 4, 0);
    // The offset counts from the start of the program's data area, where the characters are stored
    // with a terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(p.data.data()) + v->offset, c.stored) << c.text;
  }
  // Joined pieces count once: the counter grows by one for each resulting string.
  EXPECT_EQ(p.global->globalStringCounter, number);
}

TEST_F(TokenizerTest, StringLiteralErrors) {
  struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"\"abc", "Found EOF while looking for string."},
      {"\"abc\ndef\"", "Found CR or LF while looking for string"},
      {"'abc\r\n'", "Found CR or LF while looking for string"},
      {"\"" + std::string(10000, 'x') + "\" next", "Exceeded static char array bounds"},
  };
  for (const auto& c : cases) {
    SetScriptErrorText("");
    // Taken before the scan, to show that a refused literal adds no variable to the scope.
    int before = p.global->varCount;
    CToken t(c.text.c_str(), p.global, &p.program);
    EXPECT_NE(t.GetToken(0)->id, tVariable);
    EXPECT_STREQ(ScriptErrorText(), c.message);
    EXPECT_EQ(p.global->varCount, before) << "nothing declared";
    // The working buffer must be gone after a failure too.
    EXPECT_EQ(t.stringBuffer, nullptr);
  }
  std::string overLong = "\"" + std::string(10000, 'x') + "\" next";
  CToken rest(overLong.c_str(), p.global, &p.program);
  rest.GetToken(0);
  // The first call refuses the literal, and this one must find the word behind its closing quote
  // rather than some x left in the middle.
  rest.GetToken(0);
  EXPECT_STREQ(rest.tokenText, "next") << "the over-long literal is passed over whole";
  // 9999 characters are the most a literal may have; the 10000 above are one too many.
  std::string longest = "\"" + std::string(9999, 'y') + "\"";
  CToken ok(longest.c_str(), p.global, &p.program);
  EXPECT_EQ(ok.GetToken(0)->id, tVariable);
}

TEST_F(TokenizerTest, ALiteralThatDoesNotFitTheDataAreaLeavesNothingBehind) {
  // The first literal needs 13 bytes with its terminator, so at most 3 of the 16 remain, and
  // "another" needs 8. The two are not joined here, or the first call would fail as well.
  CScriptProgram small(16);
  CToken t("'twelve chars' \"another\"", small.global, &small.program);
  ASSERT_EQ(t.GetToken(0)->id, tVariable) << ScriptErrorText() << "|" << ScriptMessageText().GetText();
  // Noted after the literal that fits. The refused one must leave both values as they are, so that
  // the scope still matches the data area.
  int32_t offset = small.global->dataOffset, count = small.global->varCount;
  SetScriptErrorText("");
  EXPECT_NE(t.GetToken(0)->id, tVariable);
  EXPECT_STREQ(ScriptErrorText(), "Exceeded static char array bounds");
  EXPECT_EQ(small.global->dataOffset, offset);
  EXPECT_EQ(small.global->varCount, count);
  EXPECT_EQ(small.global->globalStringCounter, 1);
}

TEST_F(TokenizerTest, CommentsAndLineCounting) {
  // The text has four line feeds, one of them inside the block comment, so a count that starts at
  // 1 ends at 5.
  TokenCounters().line = 1;
  auto tokens = Scan("a /* one\ntwo */ b // three\n  c\n\nd");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].text, "a");
  EXPECT_EQ(tokens[1].text, "b");
  EXPECT_EQ(tokens[2].text, "c");
  EXPECT_EQ(tokens[3].text, "d");
  // A token's line is where the scan for it began, before the white space and comments in front.
  EXPECT_EQ(tokens[0].line, 1);
  EXPECT_EQ(tokens[1].line, 1);
  EXPECT_EQ(tokens[2].line, 2);
  EXPECT_EQ(tokens[3].line, 3);
  EXPECT_EQ(TokenCounters().line, 5);

  // A block comment that is never closed and a line comment without a line feed log the same error
  // when the text ends.
  for (const char* text : {"a /* never closed", "a // last line"}) {
    ScriptMessageText().Set("");
    auto t = Scan(text);
    EXPECT_NE(Logged().find("(error name = err_token_eol_int)"), std::string::npos) << text << Logged();
  }
}

TEST_F(TokenizerTest, ColumnsAndTheTokenStartColumnInErrorTexts) {
  TokenCounters().line = 1;
  CToken t("ab  cd\n   !", p.global, &p.program);
  stToken_t* a = t.GetToken(0);
  EXPECT_EQ(a->column, 0);
  stToken_t* c = t.GetToken(0);
  EXPECT_EQ(c->column, 2) << "the scan for a token begins before its white space";
  ScriptMessageText().Set("");
  t.GetToken(0);
  // The second line has just four characters, so column 7 shows that the column is not started
  // again at a line feed, though the line number has moved on to 2.
  EXPECT_EQ(Logged().rfind("Error @ [GetString()] Line #2 (col 7):", 0), 0u) << Logged();
}

// There are two kinds of failure. "!", "?" and a backslash cannot begin a token and are unknown
// characters. ".", "#" and a single "|" are reported as bad tokens; "|" alone matches nothing
// although "||" is tOrIf.
TEST_F(TokenizerTest, UnknownCharactersAndUnmatchedOperatorRuns) {
  struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"!", "err_token_unknown_char"}, {"a ? b", "err_token_unknown_char"}, {"\\", "err_token_unknown_char"},
      {".", "err_token_bad_token"},    {"#", "err_token_bad_token"},        {"| x", "err_token_bad_token"},
  };
  for (const auto& c : cases) {
    ScriptMessageText().Set("");
    Scan(c.text);
    EXPECT_NE(Logged().find(c.name), std::string::npos) << c.text << ": " << Logged();
  }
  // A word may have 200 characters; with 201 the error is logged.
  std::string exact(200, 'w'), over(201, 'w');
  EXPECT_EQ(Scan(exact.c_str()).size(), 1u);
  ScriptMessageText().Set("");
  Scan((over + " z").c_str());
  EXPECT_NE(Logged().find("err_token_too_large"), std::string::npos);
}

TEST_F(TokenizerTest, AndIfAndOrIfMerge) {
  struct {
    const char* text;
    Ids ids;
  } cases[] = {
      {"a AND IF b", {tUnknown, tAndIf, tUnknown}}, {"a and if b", {tUnknown, tAndIf, tUnknown}},
      {"a & If b", {tUnknown, tAndIf, tUnknown}},   {"a OR IF b", {tUnknown, tOrIf, tUnknown}},
      {"a OR IFFY", {tUnknown, tOrIf, tUnknown}},   {"a OR b", {tUnknown, tOr, tUnknown}},
  };
  for (const auto& c : cases) EXPECT_EQ(IdsOf(c.text), c.ids) << c.text;
  auto iffy = Scan("a OR IFFY");
  // The look for IF takes only those two letters, so the rest of IFFY is delivered as a word of
  // its own.
  EXPECT_EQ(iffy[2].text, "FY");

  TokenCounters().line = 1;
  // After OR the tokenizer looks ahead for IF and so crosses the line feed to reach b. When it
  // finds no IF it must give back both the position and the line, or the line feed would be
  // counted twice and the counter would end at 3.
  auto lines = Scan("a OR\nb");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].line, 1) << "the look for IF gave the line back";
  EXPECT_EQ(TokenCounters().line, 2) << "the line after OR is counted once";
}

TEST_F(TokenizerTest, BreakCompileIsInvisibleAndStopCompileIsDelivered) {
  EXPECT_EQ(IdsOf("a BREAKCOMPILE b"), (Ids{tUnknown, tUnknown}));
  // Two in a row, read with argument 1, check that the skipping repeats and that the caller still
  // gets a new token for v.
  CToken t("BreakCompile BreakCompile v", p.global, &p.program);
  stToken_t* fresh = t.GetToken(1);
  EXPECT_EQ(fresh->id, tUnknown);
  EXPECT_STREQ(t.tokenText, "v");
  // A token obtained with argument 1 belongs to the caller; those from GetToken(0) are not deleted
  // in these tests.
  delete fresh;

  ScriptMessageText().Set("");
  EXPECT_EQ(IdsOf("STOPCOMPILE v"), (Ids{tStopCompile, tUnknown}));
  // Scanning goes on after the keyword, as the ids above show; the token and this message are what
  // tell a caller to stop.
  EXPECT_EQ(Logged(), "HardExit: Compile Stopped");
}

// A known member is read with its namespace as one token, "Window.Cls". For an unknown one, only
// "Window" is taken as tNamespace and the cursor stays on the point, so the caller can still read
// and report the rest.
TEST_F(TokenizerTest, NamespaceWordsAndDottedNames) {
  CToken t("Window.Cls Window.Nope Window", p.global, &p.program);
  stToken_t* cls = t.GetToken(0);
  EXPECT_EQ(cls->id, tUserFunc);
  EXPECT_STREQ(cls->value.function->displayName, "Window.Cls");
  EXPECT_STREQ(t.tokenText, "Window.Cls");
  EXPECT_EQ(t.GetToken(0)->id, tNamespace);
  EXPECT_STREQ(t.tokenText, "Window");
  EXPECT_EQ(*t.cursor, '.') << "an unknown member is left to be read";

  std::string longMember = "Window." + std::string(100, 'm');
  CToken l(longMember.c_str(), p.global, &p.program);
  // With a member of 100 letters the word in front of the point is tUnknown instead of tNamespace,
  // but the point is again left unread.
  EXPECT_EQ(l.GetToken(0)->id, tUnknown);
  EXPECT_EQ(*l.cursor, '.');

  p.Declare("Window.Width", "int");
  // A declared variable may have a dotted name too, and is then found as one token.
  CToken v("Window.Width", p.global, &p.program);
  EXPECT_EQ(v.GetToken(0)->id, tVariable);
}

TEST_F(TokenizerTest, ReadingATokenAgain) {
  CToken t("a b", p.global, &p.program);
  t.GetToken(0);
  // The flag repeats the current token once: the next call gives a again, and the call after that
  // moves on to b.
  t.readAgain = 1;
  EXPECT_EQ(t.GetToken(0)->id, tUnknown);
  EXPECT_STREQ(t.tokenText, "a");
  t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "b");
}

TEST_F(TokenizerTest, HighBytesArePartsOfWords) {
  // The two bytes of the accented letter are above 127 and must not end the word or be taken for
  // unknown characters.
  auto tokens = Scan("caf\xC3\xA9 v");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, "caf\xC3\xA9");
}

// Gives each test a directory for its include files. The process id in its name keeps test
// processes that run side by side from sharing files.
class TokenizerIncludeTest : public TokenizerTest {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("quor_script_include_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(m_dir);
    // This override replaces the base one, so the check on the cError list has to be called
    // explicitly.
    TokenizerTest::TearDown();
  }
  std::string Write(const char* name, const std::string& text) {
    std::filesystem::path path = m_dir / name;
    // Binary mode writes the line feeds unchanged, and the temporary stream is closed at the end
    // of the statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::filesystem::path m_dir;
};

TEST_F(TokenizerIncludeTest, IncludedTextsAreReadInPlaceAndReturnToTheOuterTexts) {
  std::string inner = Write("inner.inc", "d");
  std::string outer = Write("outer.inc", "b\n\nc");
  TokenCounters().line = 5;
  CToken t("a z", p.global, &p.program);
  t.GetToken(0);
  ASSERT_EQ(t.InsertFile(outer.c_str()), 1);
  EXPECT_EQ(t.includeDepth, 1);
  stToken_t* b = t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "b");
  EXPECT_EQ(b->line, 1) << "an included file counts its own lines";
  t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "c");
  EXPECT_EQ(TokenCounters().line, 3);
  // The last statement of the included file includes another.
  ASSERT_EQ(t.InsertFile(inner.c_str()), 1);
  EXPECT_EQ(t.includeDepth, 2);
  t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "d");
  // This one call passes the end of the inner file and the end of the outer one, since nothing
  // follows c there, and goes on in the first text.
  t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "z");
  EXPECT_EQ(t.includeDepth, 0);
  EXPECT_EQ(TokenCounters().line, 5);
  EXPECT_EQ(t.GetToken(0)->id, tEOF);
}

TEST_F(TokenizerIncludeTest, IncludeNamesAndMissingFiles) {
  CToken t("\"lib/file.inc\"", p.global, &p.program);
  // In this mode quoted text gives tIncludeName with the bare name in tokenText, instead of a
  // stored string.
  t.includeNameMode = 1;
  stToken_t* name = t.GetToken(0);
  EXPECT_EQ(name->id, tIncludeName);
  EXPECT_STREQ(t.tokenText, "lib/file.inc");
  EXPECT_EQ(p.global->varCount, 0) << "a file name declares no string";

  SetScriptErrorText("");
  EXPECT_EQ(t.InsertFile((m_dir / "missing.inc").string().c_str()), 0);
  EXPECT_STREQ(ScriptErrorText(), "Could not open include file.");
  EXPECT_EQ(t.includeDepth, 0);
}

// A file already open in the include chain is refused, named with the line and the file that
// includes it again, however its name is spelt; the same file included twice in a row is not a cycle.
TEST_F(TokenizerIncludeTest, AFileBeingReadIsNotIncludedAgain) {
  std::string a = Write("a.inc", "a1\na2");
  std::string b = Write("b.inc", "b1");
  // The same file by another path, so comparing the names as text would miss the cycle.
  std::string again = (m_dir / "." / "a.inc").string();
  const struct {
    const char* what;
    std::vector<std::string> chain;  // included in turn, each after one token of the last
    std::string message;             // empty: every one is taken
  } cases[] = {
      {"itself",
       {a, a},
       "Include file \"" + a + "\" is already being read: included again at line 1 of \"" + a + "\"."},
      {"through another",
       {a, b, again},
       "Include file \"" + again + "\" is already being read: included again at line 1 of \"" + b + "\"."},
      {"a folder", {m_dir.string()}, "Could not open include file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CToken t("z", p.global, &p.program);
    SetScriptErrorText("");
    int last = 1;
    for (const std::string& file : c.chain) {
      last = t.InsertFile(file.c_str());
      if (!last) break;
      t.GetToken(0);
    }
    EXPECT_EQ(last, c.message.empty() ? 1 : 0);
    EXPECT_EQ(ScriptErrorText(), c.message);
    // The refused file is not entered: after {a, a} the depth is 1, with two names in the chain.
    EXPECT_LT(t.includeDepth, (int)c.chain.size());
  }
  // Once a file has ended it may be included again.
  CToken t("z", p.global, &p.program);
  ASSERT_EQ(t.InsertFile(b.c_str()), 1);
  t.GetToken(0);
  // b1 was the only token in the file, so this call runs past its end and takes it off the chain.
  t.GetToken(0);
  EXPECT_STREQ(t.tokenText, "z");
  EXPECT_EQ(t.InsertFile(b.c_str()), 1);
}

TEST_F(TokenizerIncludeTest, AFloatCutByTheEndOfAnIncludedTextIsRefused) {
  std::string file = Write("cut.inc", "v = 1.");
  // The outer text starts with 5, right where the included "1." breaks off; the two must not be
  // put together as 1.5.
  CToken t("5;", p.global, &p.program);
  ASSERT_EQ(t.InsertFile(file.c_str()), 1);
  t.GetToken(0);
  t.GetToken(0);
  SetScriptErrorText("");
  EXPECT_NE(t.GetToken(0)->id, tFloat);
  EXPECT_STREQ(ScriptErrorText(), "Couldn't convert number to float");
}

}  // namespace
