// Console number input: children fed their answers through a pipe; what they print (prompts and
// complaints, plain on a pipe) and the value they return.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "AppChild.h"
#include "app/ConsoleOutput.h"
#include "options/KwFactories.h"

using namespace Quor;
using QuorTest::RunAppChild;
using QuorTest::stAppChild_t;
using QuorTest::stAppChildOptions_t;

namespace {

// One row of a table: input is all the child can read, after which it meets the end of input, and
// expected is its whole output, so each repeated question appears there as one more prompt.
struct stAskCase_t {
  const char* what;
  std::string input;
  std::function<void()> ask;  // asks and prints "=value" for each answer
  std::string expected;
};

const std::string P = "n? ";
// A pipe echoes no answer, so the line feed that opens each complaint is what parts it from the
// prompt.
const std::string kNone = "\nPlease Enter a valid number.\n\n";
// The limits come as text because the integer form writes 1 and the float form 1.000000.
std::string Between(const char* low, const char* high) {
  return std::string("\nPlease enter a value between ") + low + " and " + high + "\n\n";
}
std::string Greater(const char* low) {
  return std::string("\nPlease enter a value of ") + low + " or greater\n\n";
}
std::string Less(const char* high) {
  return std::string("\nPlease enter a value of ") + high + " or less\n\n";
}

// Prints no line feed after the value, so two calls in a row give "n? =7n? =5".
void Int(const kwType::ckw& options = kwType::kNoOptions) {
  std::printf("=%lld", (long long)CConsole::GetNumber("n? ", options));
}
void Real(const kwType::ckw& options = kwType::kNoOptions) {
  std::printf("=%g", CConsole::GetFloat("n? ", options));
}

// Each case has its own child, so answers one case leaves unread can't reach the next.
void RunCases(const std::vector<stAskCase_t>& cases) {
  for (const stAskCase_t& c : cases) {
    stAppChildOptions_t options;
    options.input = c.input;
    stAppChild_t child = RunAppChild(c.ask, options);
    // A child that hangs stops the table: the next ones would only add their own waits.
    ASSERT_TRUE(child.exited) << c.what << " did not end:\n" << child.output;
    EXPECT_EQ(child.output, c.expected) << c.what;
  }
}

TEST(ConsoleInput, IntegerAnswers) {
  QUOR_NEEDS_FRESH_PROCESS();
  const std::string digits49(49, '9');
  // 48 zeros, a 7 and 11 nines make 60 characters. Only the first 49 count, which gives 7, and the
  // nines must be dropped with their line instead of answering the second question.
  const std::string line60 = std::string(48, '0') + "7" + std::string(11, '9');
  // With a limit set, a word draws the limit's complaint and not the plain one: "11", "word", "7"
  // against 1 to 10 gives two range complaints, then 7. An accepted empty answer gives the
  // default, else the lowest value, else 0. The end of input gives the same even where empty
  // answers are refused, so such a child ends instead of asking forever. A lone minus counts as 0.
  std::vector<stAskCase_t> cases = {
      {"range", "11\nword\n7\n", [] { Int(kw::Range(1, 10)); },
       P + Between("1", "10") + P + Between("1", "10") + P + "=7"},
      {"range bounds included", "1\n", [] { Int(kw::Range(1, 10)); }, P + "=1"},
      {"lowest only, empty", "\n", [] { Int(kw::MinValue(5)); }, P + "=5"},
      {"lowest only, too small", "4\n-\n5\n", [] { Int(kw::MinValue(5)); },
       P + Greater("5") + P + Greater("5") + P + "=5"},
      {"default beats lowest", "\n", [] { Int(kw::MinValue(5) + kw::Default(8)); }, P + "=8"},
      {"highest only", "11\n10\n", [] { Int(kw::MaxValue(10)); }, P + Less("10") + P + "=10"},
      {"no blanks", "\n  \n3\n", [] { Int(kw::NoBlanks(true)); }, P + kNone + P + kNone + P + "=3"},
      {"no cancel", "\n3\n", [] { Int(kw::NoCancel(true)); }, P + kNone + P + "=3"},
      {"blank answer allowed", " \n", [] { Int(); }, P + "=0"},
      {"blanks around a number", " 5\n5 \n-\n", [] { Int(); }, P + kNone + P + kNone + P + "=0"},
      {"negative", "-15\n", [] { Int(kw::MinValue(-20)); }, P + "=-15"},
      {"point", "2.9\n", [] { Int(); }, P + "=2"},
      {"exponent", "1e3\n4\n", [] { Int(); }, P + kNone + P + "=4"},
      {"points and no digits", "1.2.3\n.\n-.\n6\n", [] { Int(); },
       P + kNone + P + kNone + P + kNone + P + "=6"},
      {"49 digits overflow", digits49 + "\n5\n", [] { Int(); }, P + kNone + P + "=5"},
      {"49 digits above the highest", digits49 + "\n5\n", [] { Int(kw::MaxValue(10)); },
       P + Less("10") + P + "=5"},
      {"a 60-character line leaves no rest", line60 + "\n5\n",
       [] {
         // Takes the long line; the call after it must find "5" and no leftover nines.
         Int();
         Int();
       },
       P + "=7" + P + "=5"},
      {"end of input with empty answers refused", "x\n", [] { Int(kw::Range(3, 9) + kw::NoBlanks(true)); },
       P + Between("3", "9") + P + "=3"},
      {"end of input, default", "", [] { Int(kw::NoBlanks(true) + kw::Default(4)); }, P + "=4"},
      {"end of input, nothing given", "", [] { Int(kw::NoCancel(true)); }, P + "=0"},
      {"end of a last line without its line feed", "8", [] { Int(); }, P + "=8"},
      {"prompt is text", "1\n", [] { std::printf("=%lld", (long long)CConsole::GetNumber("100%d {x=6}?")); },
       "100%d ?=1"},
      {"null prompt, word", "word\n", [] { std::printf("=%lld", (long long)CConsole::GetNumber(nullptr)); },
       "=0"},
      {"null prompt, digits then letter", "12a\n",
       [] { std::printf("=%lld", (long long)CConsole::GetNumber(nullptr)); }, "=12"},
      {"null prompt, empty", "\n",
       [] { std::printf("=%lld", (long long)CConsole::GetNumber(nullptr, kw::Default(8))); }, "=8"},
  };
  RunCases(cases);
}

TEST(ConsoleInput, FloatAnswers) {
  QUOR_NEEDS_FRESH_PROCESS();
  // Limits print with six decimals while %g shortens the answer. In "highest" the only line, 3, is
  // refused and the input then ends, leaving 0. An empty line under NoCancel gives 0 here, where
  // the integer form asks again. A prompted "1e3" is refused, yet without a prompt "1e3x" is read
  // up to the x as 1000.
  std::vector<stAskCase_t> cases = {
      {"float range", "4\n2.25\n", [] { Real(kw::Range(CfPointf{1.5f, 3.5f})); },
       P + Between("1.500000", "3.500000") + P + "=2.25"},
      {"int range", "0\n2\n", [] { Real(kw::Range(1, 10)); },
       P + Between("1.000000", "10.000000") + P + "=2"},
      {"lowest", "1\n3\n", [] { Real(kw::MinValue(2.5)); }, P + Greater("2.500000") + P + "=3"},
      {"highest", "3\n", [] { Real(kw::MaxValue(2.5)); }, P + Less("2.500000") + P + "=0"},
      {"ill-formed", "1.2.3\n1e3\n.5\n", [] { Real(); }, P + kNone + P + kNone + P + "=0.5"},
      {"lone minus", "-\n", [] { Real(); }, P + "=0"},
      {"no cancel is the integer form's", "\n", [] { Real(kw::NoCancel(true)); }, P + "=0"},
      {"no blanks, end of input, default", "\n", [] { Real(kw::NoBlanks(true) + kw::Default(1.5)); },
       P + kNone + P + "=1.5"},
      {"null prompt reads an exponent", "1e3x\n", [] { std::printf("=%g", CConsole::GetFloat(nullptr)); },
       "=1000"},
  };
  RunCases(cases);
}

}  // namespace
