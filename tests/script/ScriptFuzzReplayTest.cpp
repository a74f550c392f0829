// A fixed corpus of mutated expressions, statements and signatures run through the tokenizer, the
// symbol routines and the expression parser: each run ends, stays inside its text, leaves no error
// context open and (under the sanitizers) touches no memory it should not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/Expressions.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"
#include "support/Mutate.h"
#include "support/ScriptFixture.h"

namespace {

using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptProgram;
using Bytes = std::vector<unsigned char>;

const char* const kSeeds[] = {
    "a = b + c * (d - 1);",
    "total = 0x1F + 101b + 2k - 7UL;",
    "f = 1.5 * g / 2.25;",
    "str = 'abc' \"def\" + a;",
    "cp = \"line\\nbreak\";",
    "a ANDIF b OR IF c AND IF NOT d;",
    "x = Random(6) + Random;",
    "fgColor('red'); Cls(col, col);",
    "Window.Cls(a); Web.SetFileParameters(str);",
    "-a + *pa - ^pa + @a;",
    "a MOD b <> c ^ d;",
    "/* block */ a = b; // line\n y = 2;",
    "BREAKCOMPILE a = 1; STOPCOMPILE",
    "CreateButton(Integer, Integer, Integer,Integer, String) : Integer",
    "ConvertChartoString(@String,char *) : String",
    "**int",
    "unsigned long *",
    "isStringEmpty(str) + GetWindowSize(a, b);",
    "f = f + str + cp + a;",
    "VAR n : Integer; Begin n = 3; End;",
};

// Runs one input through everything that reads text; a failed check ends the test.
void RunInput(const std::string& text) {
  CScriptProgram p;
  for (const char* name : {"a", "b", "c", "d", "y"}) p.Declare(name, "int");
  p.Declare("pa", "int", 1);
  p.Declare("str", "String");
  p.Declare("cp", "char", 1);
  p.Declare("f", "Float");
  p.Declare("g", "Float");
  p.Declare("col", "Color");
  const char* begin = text.c_str();
  const char* end = begin + std::strlen(begin);

  {
    CToken t(begin, p.global, &p.program);
    size_t tokens = 0;
    for (; tokens <= text.size() + 2; ++tokens) {
      stToken_t* token = t.GetToken(0);
      ASSERT_NE(token, nullptr);
      ASSERT_TRUE(t.cursor >= begin && t.cursor <= end) << "the cursor left the text";
      ASSERT_LE(std::strlen(t.tokenText), (size_t)kTokenTextMax);
      if (token->id == tEOF) break;
    }
    ASSERT_LE(tokens, text.size() + 2) << "the scan does not end";
  }
  ASSERT_EQ(cError::Head(), nullptr);

  {
    CToken t(begin, p.global, &p.program);
    stExprContext_t context = MakeExprContext(nullptr);
    static const stTokenClass_t kEnd[] = {{tSemicolon, {}}, {0, {}}};
    context.terminators = kEnd;
    for (size_t i = 0; i <= text.size() && *t.cursor; ++i) {
      ParseExpression(&context, &t, p.global);
      ASSERT_TRUE(t.cursor >= begin && t.cursor <= end);
    }
  }
  ASSERT_EQ(cError::Head(), nullptr);

  AddUserFunc(&p.program, -1, begin);
  {
    CToken t(begin, p.global, &p.program);
    int level = 0;
    GetTypeString(p.global, &t, &level);
  }
  CheckVarCriteria(begin);
  ASSERT_EQ(cError::Head(), nullptr);
}

// Inputs that once broke a reader: a signature whose parameter list fails to read after its
// parameter scope was made (the scope was lost).
TEST(ScriptFuzzReplayTest, KeptInputs) {
  std::string cutShort =
      "i" + std::string(35, '\xef') + "\x0c\x10\xef\xef\xffz#" + std::string(10, '\xef') + "(**";
  RunInput(cutShort);
  RunInput("f(\xef\xef");
  RunInput("Sin(int,");
}

TEST(ScriptFuzzReplayTest, MutatedTextsEndCleanly) {
  QuorTest::stRandom_t rnd{0x5C12197ULL};
  for (const char* seed : kSeeds) {
    Bytes bytes(seed, seed + std::strlen(seed));
    for (int round = 0; round < 60; ++round) {
      Bytes input = QuorTest::Mutate(bytes, rnd);
      std::string text(input.begin(), input.end());
      text = text.substr(0, std::strlen(text.c_str()));  // the texts end at their first zero
      SCOPED_TRACE(testing::Message() << "seed \"" << seed << "\" round " << round);
      RunInput(text);
      if (testing::Test::HasFatalFailure()) return;
    }
    RunInput(seed);
  }
}

}  // namespace
