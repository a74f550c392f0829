// The compile driver and the statement parser: what a whole text compiles to, the top-level items,
// the declarations and statements with the messages they are refused with, and the bounds of the
// source, code and initialiser buffers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "script/Compile.h"
#include "script/Instructions.h"
#include "script/ScriptError.h"
#include "script/Statements.h"
#include "script/Symbols.h"
#include "support/ScriptRunner.h"

namespace {

using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptRunner;

class CompileTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  // "ok", or the message the compile was refused with (a logged text, else the error text).
  std::string Outcome(const char* text) {
    SetScriptErrorText("");
    if (r.Compile(text)) return "ok";
    std::string logged = ScriptMessageText().GetText();
    return logged.empty() ? std::string(ScriptErrorText()) : logged;
  }

  CScriptRunner r;
};

TEST_F(CompileTest, TheEmptyProgramIsMainsRetAtEntryZero) {
  ASSERT_TRUE(r.Compile("Begin;End;"));
  EXPECT_EQ(r.engine.program->mainEntry, 0);
  EXPECT_EQ(r.engine.program->codeSize, 4);
  EXPECT_EQ(CodeWord(r.engine.program, 0), (uint32_t)opRet);
  EXPECT_STREQ(ScriptListingText().GetText(), "ret");
  EXPECT_STREQ(ScriptMessageText().GetText(), "") << "the listing is kept apart from the messages";
}

TEST_F(CompileTest, TopLevelItems) {
  // End of input before the main block: the program so far, main entry 0.
  ASSERT_TRUE(r.Compile("Var x : int;"));
  EXPECT_EQ(r.engine.program->mainEntry, 0);
  EXPECT_NE(r.Global("x"), nullptr);

  // An auto-variable is declared with its value's type; its assignment runs at main's entry.
  ASSERT_TRUE(r.Run("Procedure p; Begin End; x = 5; s = 'text'; Begin x = x + 1; End;"));
  EXPECT_EQ(r.Int("x"), 6);
  EXPECT_GT(r.engine.program->mainEntry, 0) << "functions come first";
  const stVariable_t* s = r.Global("s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pointerLevel, 1) << "a literal is a char pointer";

  // A short-circuit operator in a parked initialiser keeps its jump inside its own code.
  ASSERT_TRUE(r.Run("Procedure p; Begin End; a = 1; y = 5 + (a ORIF 0); Begin End;"));
  EXPECT_EQ(r.Result(), kRunFinished);
  EXPECT_EQ(r.Int("y"), 6);

  EXPECT_EQ(Outcome("Overload Function f(a : int); Begin End; Begin End;"), "ok");
  EXPECT_EQ(Outcome("Overload Var x : int; Begin End;"),
            "\"Overload\" can only be used in the context \"Overload Function <funcname>\".");
  EXPECT_EQ(Outcome("Include file.inc; Begin End;"),
            "include filenames need to be surrounded by quotes, e.g. \"file.inc\"");
  std::string refused = Outcome("5 Begin End;");
  EXPECT_NE(refused.find("err_wb_initial_token"), std::string::npos) << refused;
  EXPECT_EQ(Outcome("x 5; Begin End;"), "Unrecognized Auto-Variable assignment");
}

// A script file that includes itself ends its compile with the error instead of reading for ever.
TEST_F(CompileTest, AnIncludeCycleIsAnError) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quor_self_include_" + std::to_string(::getpid()) + ".inc");
  std::ofstream(path, std::ios::binary) << "\nInclude \"" << path.string() << "\";\n";
  std::string text = "Include \"" + path.string() + "\"; Begin End;";
  std::string outcome = Outcome(text.c_str());
  std::filesystem::remove(path);
  EXPECT_EQ(outcome, "Include file \"" + path.string() +
                         "\" is already being read: included again at line 2 of \"" + path.string() + "\".");
}

// The refusal names the INCLUDE's own line, whatever follows the file name and on which line.
TEST_F(CompileTest, AnIncludeCycleNamesTheIncludesLine) {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("quor_self_include_line_" + std::to_string(::getpid()) + ".inc");
  const std::string name = "\"" + path.string() + "\"";
  const struct {
    const char* what;
    std::string text;  // the file, which includes itself
    int line;
  } cases[] = {
      {"with a semicolon", "\nInclude " + name + ";\n\nx = 1;\n", 2},
      {"without one, more after it", "\nInclude " + name + "\n\n\nx = 1;\n", 2},
      {"without one, a comment after it", "\n\nInclude " + name + " // again\n\nx = 1;\n", 3},
      {"the name on the next line", "Include\n" + name + "\n\nx = 1;\n", 1},
      {"the last thing in the file", "\nInclude " + name, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    std::string text = "Include " + name + "; Begin End;";
    EXPECT_EQ(Outcome(text.c_str()), "Include file " + name +
                                         " is already being read: included again at line " +
                                         std::to_string(c.line) + " of " + name + ".");
  }
  std::filesystem::remove(path);
}

TEST_F(CompileTest, ReuseCompilesTheDefaultSourceIntoTheSameProgram) {
  ASSERT_TRUE(r.Compile("Begin;End;"));
  stScriptProgram_t* program = r.engine.program;
  EXPECT_EQ(Compile(r.engine.parseHolder, 1, program, nullptr), program);
  EXPECT_NE(FindScopeVar(program->globalScope, "I2"), nullptr);
  EXPECT_EQ(Compile(r.engine.parseHolder, 1, program, ""), program);

  // After a failed fresh compile the kept program still compiles with its own overload handlers.
  EXPECT_FALSE(r.Compile("Var s : Strng; Begin End;"));
  ASSERT_EQ(r.engine.program, program);
  EXPECT_EQ(Compile(r.engine.parseHolder, 1, program, "Var t : String; Begin t = 'x' + 5; End;"), program);
}

TEST_F(CompileTest, TheCallersTextIsNotWrittenAndItsEndIsNeverPassed) {
  char text[] = "Var\tx : int;\tBegin x = 3;\tEnd;";
  const std::string before = text;
  ASSERT_TRUE(r.Run(text));
  EXPECT_EQ(text, before);
  EXPECT_EQ(r.Int("x"), 3);
  // A carriage return as the last character steps over nothing past the end.
  EXPECT_EQ(Outcome("Begin;End;\r"), "ok");
  EXPECT_EQ(Outcome("Var x : int;\r"), "ok");
}

TEST_F(CompileTest, SourcesThatCannotBeReadGiveNoProgram) {
  EXPECT_EQ(Outcome(nullptr), "HardExit: Couldn't open (no source file)");
  EXPECT_EQ(Outcome(""), "HardExit: Couldn't open (no source file)");
  std::string huge(kWorkBufferBytes, ' ');
  EXPECT_EQ(Outcome(huge.c_str()), "HardExit: Source text is too large.");
  r.engine.sourceFileName = "/nonexistent/script.txt";
  EXPECT_EQ(Outcome(nullptr), "HardExit: Couldn't open /nonexistent/script.txt");
}

TEST_F(CompileTest, WorkBuffersThatCannotBeAllocatedGiveNoProgram) {
  // Every compile takes its initialiser block first, then its source buffer.
  static int s_calls, s_failAt;
  const struct {
    int failAt;
    const char* outcome;
  } cases[] = {
      {1, "Could not allocate global initializer"},
      {2, "HardExit: Could not malloc sSource"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    s_calls = 0;
    s_failAt = c.failAt;
    ScriptMessageText().Set("");
    WorkBufferAllocFn previous = SetWorkBufferAllocatorForTest([](size_t bytes) -> void* {
      return bytes == (size_t)kWorkBufferBytes && ++s_calls == s_failAt ? nullptr : std::malloc(bytes);
    });
    EXPECT_EQ(Outcome("x = 1; Begin x = x + 1; End;"), c.outcome);
    SetWorkBufferAllocatorForTest(previous);
    EXPECT_EQ(s_calls, c.failAt) << "nothing more is taken after the failure";
  }
  EXPECT_EQ(Outcome("x = 1; Begin x = x + 1; End;"), "ok") << "the next compile has its buffers";
}

TEST_F(CompileTest, CodeAndInitialiserBuffersAreBounded) {
  std::string code = "Var s : String; Begin ";
  for (int i = 0; i < 25000; ++i) code += "s=s;";
  code += "End;";
  EXPECT_EQ(Outcome(code.c_str()), "Code space is full.");

  std::string parked = "s = 'x'; ";
  for (int i = 0; i < 3000; ++i) parked += "a=s;";  // 36 bytes of parked code each
  parked += "Begin End;";
  EXPECT_EQ(Outcome(parked.c_str()), "Initializer code is too large.");
  EXPECT_EQ(Outcome("Begin;End;"), "ok") << "the next compile starts afresh";
}

TEST_F(CompileTest, DeclarationsAndTheirTypes) {
  struct {
    const char* declaration;
    const char* name;
    int type;
    int pointerLevel;
    int reference;
  } cases[] = {
      {"VAR x : UNSIGNED;", "x", 5, 0, 0},      {"VAR x : UNSIGNED = 3;", "x", 5, 0, 0},
      {"VAR x : UNSIGNED CHAR;", "x", 1, 0, 0}, {"VAR x : UNSIGNED LONG;", "x", 7, 0, 0},
      {"VAR x : *int;", "x", 4, 1, 0},          {"VAR x : ^^char;", "x", 0, 2, 0},
      {"VAR x : LONG;", "x", 6, 0, 0},          {"VAR x : RGBColor;", "x", 12, 0, 0},
      {"VAR @a, b : int;", "a", 4, 0, 1},       {"VAR @a, b : int;", "b", 4, 0, 1},
      {"VAR a, b : int = 5;", "b", 4, 0, 0},
  };
  for (const auto& c : cases) {
    std::string text = std::string(c.declaration) + " Begin End;";
    ASSERT_TRUE(r.Compile(text.c_str())) << text << ScriptErrorText();
    const stVariable_t* v = r.Global(c.name);
    ASSERT_NE(v, nullptr) << text;
    EXPECT_EQ(v->typeIndex, c.type) << text;
    EXPECT_EQ(v->pointerLevel, c.pointerLevel) << text;
    EXPECT_EQ(v->referenceMarker, c.reference) << text;
  }
  ASSERT_TRUE(r.Run("VAR x : UNSIGNED = 3; a, b : int = 5; Begin End;"));
  EXPECT_EQ(r.Int("x"), 3);
  EXPECT_EQ(r.Int("a"), 5);
  EXPECT_EQ(r.Int("b"), 5);
}

TEST_F(CompileTest, FunctionHeaders) {
  ASSERT_TRUE(r.Compile(
      "FUNCTION f(a : int, b : int) : int; Begin f = a + b; End; PROCEDURE p; Begin End; Begin End;"));
  stUserFunction_t* f = FindUserFunction(r.engine.program->functionList, "F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->paramCount, 2);
  EXPECT_EQ(f->returnType, 4);
  ASSERT_NE(f->result, nullptr);
  EXPECT_STREQ(f->result->upperName, "F");
  EXPECT_EQ(f->argBytes, 12);
  EXPECT_EQ(f->localsSize, 4) << "the result variable has its slot in the frame";
  stUserFunction_t* p = FindUserFunction(r.engine.program->functionList, "P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->paramCount, 0);
  EXPECT_EQ(p->returnType, -1);
}

TEST_F(CompileTest, StatementsAcceptedAndRefused) {
  struct {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"Var a, b : int; Begin IF a THEN b = 1; ELSE b = 2; End;", "ok"},
      {"Var a, b : int; Begin IF a THEN BEGIN b = 1; END ELSE b = 2; End;", "ok"},
      {"Var a, b : int; Begin IF a THEN BEGIN b = 1; END End;", "ok"},
      {"Var a, b : int; Begin IF a THEN BEGIN b = 1; END; End;",
       "End cannot end with ';' with IF expressions."},
      {"Var a, b : int; Begin IF a b THEN b = 1; End;", "Expected THEN"},
      {"Var a, b : int; Begin IF THEN b = 1; End;", "IF needs expression - Expected form IF <exp> then"},
      {"Var i : int; Begin FOR 5 TO 9 DO i = 1; End;",
       "FOR..TO must assign an int, long, short, etc. as firt parameter.  Otherwise use FOR..UNTIL."},
      {"Var p : *int; Begin FOR p = p TO 9 DO p = p; End;",
       "FOR..TO must assign an int, long, short variable as first parameter."},
      {"Var i : int; Begin FOR TO 9 DO i = 1; End;",
       "For loop needs start expression - Expected for <exp> to <exp> do ..."},
      {"Var i : int; Begin FOR i = 1 2 TO 9 DO i = 1; End;", "Expected TO"},
      {"Var i : int; Begin FOR i = 1 TO DO i = 1; End;", "For loop needs start expression"},
      {"Var i : int; Begin FOR i = 1 TO 9 STEP DO i = 1; End;", "Couldn't understand STEP expression"},
      {"Var i : int; Begin REPEAT i = 1; i = 2; End;", "Expected \"Until\" to end Repeat/Until block."},
      {"Var i : int; Begin UNTIL i; End;", "Found Until without repeat"},
      {"Begin End", "Expected ';' after End."},
      {"Procedure p; Begin RETURN; End; Begin End;", "ok"},
      {"Procedure p; Begin RETURN 5; End; Begin End;", "Function does not have a return type."},
      {"Function f : char; Begin RETURN 5; End; Begin End;", "ok"},
      {"Function f : int; Begin RETURN; End; Begin End;", "Function must return a value"},
      {"Procedure p; Begin RETURN (); End; Begin End;", "ok"},
      {"Procedure p; Begin RETURN () 5; End; Begin End;", "Expected ';' after Return."},
      {"PROCEDURE p(); Begin End; Begin End;", "Found empty () in Function declaration"},
      {"PROCEDURE p(a : int; b : int); Begin End; Begin End;", "Expected delimiter on var declaration"},
      {"PROCEDURE p(a : int = 4); Begin End; Begin End;",
       "Cannot initalize this variables in function/procedure initalizers or prototypes"},
      {"Var q : int; PROCEDURE q; Begin End; Begin End;", "Function Name is already var"},
      {"VAR x : int *; Begin End;", "Expected delimiter on var declaration"},
      {"VAR s : Strng; Begin End;", "@ Looking for user-type, i.e. String.. Not implemented... bailing..."},
      {"VAR @5 : int; Begin End;", "Expected variable name after Reference declaration. (i.e. &<var>)."},
      {"Var a, b : int; Begin a = b +; End;", "Expected value"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text), c.outcome) << c.text;

  // A failed declaration leaves none of its names behind.
  EXPECT_NE(Outcome("VAR s : Strng; Begin End;"), "ok");
  EXPECT_EQ(r.engine.program == nullptr ? nullptr : r.Global("s"), nullptr);
  ASSERT_TRUE(r.Compile("VAR t : int; Begin End;"));
  EXPECT_EQ(r.Global("s"), nullptr);
}

TEST_F(CompileTest, NumberedDeclarationErrorsAreLogged) {
  struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"VAR a int; Begin End;", "err_var_expected_vdelim"},
      {"VAR a : UNSIGNED 5; Begin End;", "err_var_expected_type"},
  };
  for (const auto& c : cases) {
    std::string outcome = Outcome(c.text);
    EXPECT_NE(outcome.find(c.name), std::string::npos) << c.text << "\n" << outcome;
  }
}

TEST_F(CompileTest, RepeatWithNothingIsAJumpToItself) {
  ASSERT_TRUE(r.Compile("Begin REPEAT UNTIL ; End;"));
  EXPECT_EQ(r.Listing(), "jmp00h\nret\n");
}

TEST_F(CompileTest, ListingsOfSmallPrograms) {
  struct {
    const char* text;
    const char* listing;  // main's code
  } cases[] = {
      {"Var x : int; y : int; Begin x = y + 1; End;",
       "gmovra000h    (00h = x)\ngmovrmid004h    (04h = y)\nmovrd101h\naddd0d1\nmovrira0d0\nret\n"},
      {"Var s : String; t : String; Begin s = t; End;",
       "gmovra000h    (00h = s)\ngmovrd00100h    (0100h = t)\nxQuickCopya0d00100h\nmovrrsd0\nret\n"},
      {"Var a : int; b : int; Begin IF a ORIF b THEN a = 1; End;",
       // The ORIF's jump lands right after its right operand's code.
       "gmovrmid000h    (00h = a)\ncmpboold0\njnz028h\ngmovrmid004h    (04h = b)\ncmpboold0\njz05ch\n"
       "gmovra000h    (00h = a)\nmovrd001h\nmovrira0d0\nret\n"},
      {"Var s : String; Begin Write(s); End;",
       "gmovrd000h    (00h = "
       "s)\nmovrd10100h\nsubd1\nmovrrd1\nxQuickCopyd1d00100h\ncall0fffffffeh\nmovrrsd0\nret\n"},
      {"Var c : char; Begin c = 1; End;", "gmovra000h    (00h = c)\nmovrd001h\nmovrirba0d0\nret\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(r.Compile(c.text)) << c.text << ScriptErrorText();
    EXPECT_EQ(r.Listing(r.engine.program->mainEntry), c.listing) << c.text;
  }
  ASSERT_TRUE(r.Compile("Procedure p(a : int); Begin a = 1; End; Begin p(2); End;"));
  EXPECT_EQ(r.Listing(0, r.engine.program->mainEntry),
            "pushr\nmovrr\naddr08h\nlea_bpa0bp+0\nmovrd001h\nmovrira0d0\npopreg\nret\n");
  EXPECT_EQ(r.Listing(r.engine.program->mainEntry),
            "movrd002h\npushrd0\ncall00h        (p())\naddsp04h\nmovrrsd0\nret\n");
}

}  // namespace
