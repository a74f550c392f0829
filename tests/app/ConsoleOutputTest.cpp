// The console writer: tagged texts against the bytes a terminal receives, the same texts as plain
// text on a pipe, the code budget, the growing format buffer and the front end.
#include "app/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppChild.h"
#include "app/CQuorkit.h"
#include "platform/console/Terminal.h"

using namespace Quor;
using QuorTest::RunAppChild;
using QuorTest::stAppChild_t;
using QuorTest::stAppChildOptions_t;

namespace {

// Expected escapes come from the library's own function, so these tests fix which attributes are
// sent and in what order, not the bytes of a single escape.
std::string E(WORD attribute) { return Plat::AttributeEscape(attribute); }

// The attribute in force before the first tag. Background colours sit four bits higher: db is 1,
// so {bg=db} on this start gives 0x17.
constexpr WORD kStart = 0x07;
constexpr WORD kRed = 12;

struct stTagCase_t {
  std::string text;
  std::string plain;    // what a pipe receives
  std::string escaped;  // what a terminal receives
};

// Eleven colours, none closed: the eleventh still shows; ten closes go back to the start.
stTagCase_t NestingCase() {
  // Parallel to codes: the word at an index must name the colour at the same index.
  const char* words[] = {"r", "g", "b", "c", "y", "p", "w", "dr", "dg", "db", "dc"};
  const WORD codes[] = {12, 10, 9, 11, 14, 13, 15, 4, 2, 1, 3};
  stTagCase_t c;
  for (const char* w : words) c.text += std::string("{") + w + "}";
  c.text += "X";
  // Ten closes answer eleven tags. The first leads from codes[10] to codes[8], as codes[9] was not
  // saved, and the last reaches the start.
  for (int i = 0; i < 10; i++) c.text += "{/}";
  c.text += "Y";
  c.plain = "XY";
  for (WORD code : codes) c.escaped += E(code);
  c.escaped += "X";
  // The closes return through the saved colours: the tenth colour's predecessor first.
  for (int i = 8; i >= 0; i--) c.escaped += E(codes[i]);
  c.escaped += E(kStart) + "Y";
  return c;
}

std::vector<stTagCase_t> TagCases() {
  // Erases to the end of the line in the current background. {lbg=dr} therefore sends 0x40, this,
  // then the start attribute, and the text after it gets 0x47.
  const std::string fill = "\x1b[K";
  // {x=10} pads up to a column: "ab" gets 8 blanks, while 12 characters are already past it and
  // get none. A line feed restarts the column; a carriage return doesn't, so "a\rb{x=4}" counts
  // two columns and adds two blanks. Case and blanks inside a tag are ignored. {default} saves the
  // colour before it, so one close returns to red. A colour still open at the end of the text is
  // followed by the start attribute.
  std::vector<stTagCase_t> cases = {
      {"{r}red{/} plain", "red plain", E(kRed) + "red" + E(kStart) + " plain"},
      {"{R}x{}y", "xy", E(kRed) + "x" + E(kStart) + "y"},
      {"{R e\td}x", "x", E(kRed) + "x" + E(kStart)},
      {"{bg = db}x{/}", "x", E(0x17) + "x" + E(kStart)},
      {"{{x}", "{x}", "{x}"},
      {"{ x", "{ x", "{ x"},
      {"{5}", "{5}", "{5}"},
      {"end{", "end{", "end{"},
      {"ab{x=10}c", "ab        c", "ab        c"},
      {"abcdefghijkl{x=10}m", "abcdefghijklm", "abcdefghijklm"},
      {"ab\ncd{x=4}e", "ab\ncd  e", "ab\ncd  e"},
      {"{x5}a", "     a", "     a"},
      {"\t|", "    |", "    |"},
      {"a\t|", "a |", "a |"},
      {"ab\t|", "ab  |", "ab  |"},
      {"abc\t|", "abc   |", "abc   |"},
      {"{r}a{default}b{/}{/}c", "abc", E(kRed) + "a" + E(kStart) + "b" + E(kRed) + E(kStart) + "c"},
      {"{bg=default}x", "x", "x"},
      {"{lbg=default}x", "x", E(0) + fill + E(kStart) + "x"},
      {"{lbg=dr}ab", "ab", E(0x40) + fill + E(kStart) + E(0x47) + "ab" + E(kStart)},
      {"{r}a{_}b", "a b", E(kRed) + "a" + E(kStart) + " b"},
      {"{u}a{/}", "a", E(0x8007) + "a" + E(kStart)},
      // Words that are no tags, and bad values, stay in the text as written.
      {"{a: 1}", "{a: 1}", "{a: 1}"},
      {"{name} is {b}blue{/}", "{name} is blue", "{name} is " + E(9) + "blue" + E(kStart)},
      {"{bg=nocolour}x", "{bg=nocolour}x", "{bg=nocolour}x"},
      {"{x=0}|{x=65535}", "{x=0}|{x=65535}", "{x=0}|{x=65535}"},
      {"price {approx", "price {approx", "price {approx"},
      {"{" + std::string(45, 'q') + "}", "{" + std::string(45, 'q') + "}", "{" + std::string(45, 'q') + "}"},
      // UTF-8 characters count one column each.
      {"\xc3\xa9\xe2\x82\xac{x=5}|", "\xc3\xa9\xe2\x82\xac   |", "\xc3\xa9\xe2\x82\xac   |"},
      {"a\rb{x=4}c", "a\rb  c", "a\rb  c"},
      {"a\x07"
       "b",
       "ab", "ab"},
  };
  cases.push_back(NestingCase());
  return cases;
}

// Writes every case in a child, each after a separator byte, and answers the pieces.
std::vector<std::string> WriteCasesInChild(const std::vector<stTagCase_t>& cases, bool terminal) {
  // No case text may hold the byte 0x01, as the output is cut apart at it.
  stAppChildOptions_t options;
  options.terminal = terminal;
  stAppChild_t child = RunAppChild(
      [&] {
        CConsole::Write("");  // starts the application (and sets the title) before the first case
        for (const stTagCase_t& c : cases) {
          std::fputs("\x01", stdout);
          // Puts the separator out ahead of the case's text even if Write doesn't go through the
          // stdio buffer.
          std::fflush(stdout);
          CConsole::Write(c.text.c_str());
        }
      },
      options);
  // The fatal ASSERT forms need a void function, so failures here are only recorded and the
  // callers stop on the number of pieces.
  EXPECT_TRUE(child.exited);
  std::vector<std::string> pieces;
  size_t at = child.output.find('\x01');
  EXPECT_NE(at, std::string::npos) << child.output;
  if (at == std::string::npos) return pieces;
  // Everything before the first separator comes from the start: the title sequence on a terminal,
  // nothing on a pipe.
  std::string head = child.output.substr(0, at);
  if (terminal)
    EXPECT_EQ(head, "\x1b]0;Quorkit Console Mode Program.\x07");
  else
    EXPECT_EQ(head, "");
  // Each piece runs from its separator to the next, the last one to the end; a case that wrote
  // nothing still gives an empty piece, which keeps the indexes in step with the table.
  while (at != std::string::npos) {
    size_t next = child.output.find('\x01', at + 1);
    pieces.push_back(
        child.output.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return pieces;
}

TEST(ConsoleOutput, TaggedTextOnATerminal) {
  QUOR_NEEDS_FRESH_PROCESS();
  std::vector<stTagCase_t> cases = TagCases();
  std::vector<std::string> pieces = WriteCasesInChild(cases, true);
  // Must be fatal: the loop below indexes pieces by case.
  ASSERT_EQ(pieces.size(), cases.size());
  for (size_t i = 0; i < cases.size(); i++) EXPECT_EQ(pieces[i], cases[i].escaped) << cases[i].text;
}

TEST(ConsoleOutput, TaggedTextOnAPipeIsCompletePlainText) {
  QUOR_NEEDS_FRESH_PROCESS();
  std::vector<stTagCase_t> cases = TagCases();
  std::vector<std::string> pieces = WriteCasesInChild(cases, false);
  ASSERT_EQ(pieces.size(), cases.size());
  for (size_t i = 0; i < cases.size(); i++) EXPECT_EQ(pieces[i], cases[i].plain) << cases[i].text;
}

TEST(ConsoleOutput, CodeBudgetAndGrowingFormatBuffer) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild([] {
    // 5000 is above the code budget of 3072 bytes and 2500 below it, so the first and third texts
    // are cut and the second arrives whole.
    const std::string x5000(5000, 'x'), y2500(2500, 'y'), z5000(5000, 'z');
    CConsole::Write(x5000.c_str());
    std::fputs("|", stdout);
    CConsole::printf("%s", y2500.c_str());
    std::fputs("|", stdout);
    CConsole::printf("%s", z5000.c_str());
    // The child's output holds both streams, so stdout has to be emptied before the line on
    // stderr.
    std::fflush(stdout);
    CConsoleOutput& writer = ConsoleWriter();
    // The formatted text keeps all 5000 characters although only 3072 were written. A capacity
    // above 5000 leaves room for the closing zero.
    std::fprintf(stderr, "|%zu %d", std::string(writer.GetText()).size(), writer.GetTextCapacity() > 5000);
  });
  ASSERT_TRUE(child.exited);
  std::string expected =
      std::string(3072, 'x') + "|" + std::string(2500, 'y') + "|" + std::string(3072, 'z') + "|5000 1";
  EXPECT_EQ(child.output, expected);
}

TEST(ConsoleOutput, BudgetKeepsCharactersWhole) {
  // Compiles without writing, so no child is needed. Each Compile replaces the code of the one
  // before.
  CConsoleOutput writer;
  // 3071 plain bytes leave one free byte: a two-byte character no longer fits and is not split.
  std::string text = std::string(3071, 'a') + "\xc3\xa9" + "b";
  ASSERT_TRUE(writer.Compile(text.c_str()));
  // The b would fit in the free byte, but compiling stops at the first character that doesn't.
  EXPECT_EQ(writer.GetCode().length, 3071);
  // Tags need more room than their own size; a colour tag does not fit in four free bytes.
  text = std::string(3068, 'a') + "{r}b";
  ASSERT_TRUE(writer.Compile(text.c_str()));
  // Unlike a character, a tag that doesn't fit is skipped and compiling goes on: 3068 plus the b
  // gives 3069.
  EXPECT_EQ(writer.GetCode().length, 3069);
  EXPECT_EQ(writer.GetCode().code[3068], 'b');
}

TEST(ConsoleOutput, NothingToPlayIsRefusedAndLeavesTheConsoleAlone) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChildOptions_t options;
  options.terminal = true;
  stAppChild_t child = RunAppChild(
      [] {
        // Gets the start-up title out before the bar, so whatever follows the bar comes from the
        // calls under test.
        CConsole::Write("");
        std::fputs("|", stdout);
        std::fflush(stdout);
        // A line background with no text after it counts as nothing to play: it answers false and
        // sends not even its escape.
        bool lineBackgroundOnly = CConsole::Write("{lbg=dr}");
        bool empty = CConsole::Write("");
        bool null = CConsole::Write(nullptr);
        std::printf("%d%d%d", lineBackgroundOnly, empty, null);
      },
      options);
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output.substr(child.output.find('|')), "|000");
}

TEST(ConsoleOutput, FrontEndForwards) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChildOptions_t options;
  options.terminal = true;
  // One line for each number call at the end of the child; with a null prompt these print nothing
  // of their own.
  options.input = "12\n2.5\n";
  stAppChild_t child = RunAppChild(
      [] {
        CConsole::Write("");
        std::fputs("|", stdout);
        std::fflush(stdout);
        bool box = CConsole::WriteBox("Hi");
        bool boxEmpty = CConsole::WriteBox("");
        std::fputs("|", stdout);
        std::fflush(stdout);
        bool red = CConsole::SetFgColor("r");
        // An unknown word answers false and changes nothing, so the x after it is still red.
        bool unknown = CConsole::SetFgColor("nocolour");
        CConsole::Write("x");
        bool back = CConsole::SetFgColor("default");
        long long number = CConsole::GetNumber(nullptr);
        double real = CConsole::GetFloat(nullptr);
        std::printf("|%d%d%d%d%d %lld %g", box, boxEmpty, red, unknown, back, number, real);
      },
      options);
  ASSERT_TRUE(child.exited);
  std::string out = child.output.substr(child.output.find('|'));
  // The attribute is built up one bit at a time and each step sends its own escape. 0x0800 is set
  // only for the blank before the text and 0x1000 only for the one after it.
  const std::string boxed = E(15) + E(15 | 0x8000) + E(15 | 0x8000 | 0x0400) +
                            E(15 | 0x8000 | 0x0400 | 0x0800) + " " + E(15 | 0x8000 | 0x0400) + "Hi" +
                            E(15 | 0x8000 | 0x0400 | 0x1000) + " " + E(15 | 0x8000 | 0x0400) + E(kStart);
  EXPECT_EQ(out, "|" + boxed + " \n|" + E(kRed) + "x" + E(kStart) + "|10101 12 2.5");
}

TEST(ConsoleOutput, ColourWords) {
  // Colours run from 0 to 15, and default answers 16, just past them. Words that name no colour,
  // such as the tag u, answer -1. Case is ignored, and g is the same 10 as in the tag {g}.
  struct {
    const char* word;
    int code;
  } cases[] = {{"black", 0},   {"BLK", 0},    {"darkRed", 4},  {"dm", 5},     {"grey", 7}, {"g", 10},
               {"Yellow", 14}, {"white", 15}, {"default", 16}, {"gray8", -1}, {"u", -1},   {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(ConsoleColourCode(c.word), c.code) << c.word;
  EXPECT_EQ(ConsoleColourCode(nullptr), -1);
}

}  // namespace
