// Error contexts: the chain, the report and catch rules, and the error texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/ScriptError.h"

namespace {

using namespace Quor::Script;

// Opens nested script routines, raises errors in them and checks how far each error travels, what
// is logged and which text a code yields. Routine gives the tests the usual shape: a context is
// opened, the body runs, and a thrown error goes to the context's Catch, which swallows it or
// throws it on. The log, the error text, the token counters and the chain of open contexts are
// state shared between tests, so SetUp resets the first three and TearDown checks that the chain
// is empty again.
class ScriptErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptMessageText().Set("");
    SetScriptErrorText("");
    // The whole record is zeroed first, so that only the line and column set below differ from
    // zero.
    TokenCounters() = {};
    TokenCounters().line = 7;
    // Numbered texts print this column plus one, so 11 shows as "col 12"; the unknown-error text
    // prints it unchanged, as "Col 11".
    TokenCounters().tokenStartColumn = 11;
  }
  // A context left open would enclose the routines of the next test and change how their errors
  // are reported and caught.
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr) << "a context was left open"; }
};

// A routine as every script routine is written: a context, a protected part, the catch rule.
// Answers 1 when its body ran through, 0 when it swallowed an error.
template <typename Body>
int Routine(const char* name, Body body) {
  // Declared outside the try block, so the context is still open when the handler calls Catch on
  // it.
  cError context(name);
  try {
    body(context);
    return 1;
  } catch (const ErrType&) {
    // Catch may throw the error on. The return below then never runs, and the caller's result
    // variable keeps its old value.
    context.Catch();
    return 0;
  }
}

// Report throws in GetNumber. Its Catch and that of GetToken throw on, so neither assignment
// happens and both variables stay -1. Compile has no enclosing context, so its Catch returns and
// Routine answers 0.
TEST_F(ScriptErrorTest, AnErrorTravelsOutToTheOutermostRoutineWhichSwallowsIt) {
  int inner = -1, middle = -1;
  int outer = Routine("Compile", [&](cError&) {
    middle = Routine("GetToken", [&](cError&) {
      inner = Routine("GetNumber", [](cError&) { cError::Report(ERR_TOKEN_NUMBER_TOO_LARGE); });
    });
  });
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(middle, -1) << "the middle routine must not have finished";
  EXPECT_EQ(inner, -1);
  // The error passed three Catch calls but is logged once, under the name of the routine that
  // raised it.
  EXPECT_STREQ(ScriptMessageText().GetText(),
               "Error @ [GetNumber()] Line #7 (col 12):\n--> Number is too large.\n"
               "(error name = err_token_number_too_large)\n");
}

// GetNumber still throws, since its own reporting is on, but its Catch sees a quiet enclosing
// context and swallows the error there. Compile's body then goes on and finishes with 1.
TEST_F(ScriptErrorTest, AQuietEnclosingRoutineStopsTheErrorInTheRoutineThatRaisedIt) {
  int inner = -1, afterInner = 0;
  int outer = Routine("Compile", [&](cError& compile) {
    compile.reporting = 0;
    inner = Routine("GetNumber", [](cError&) { cError::Report(ERR_TOKEN_NOT_NUMBER); });
    afterInner = 1;
  });
  EXPECT_EQ(inner, 0) << "swallowed by the routine that raised it";
  EXPECT_EQ(afterInner, 1);
  EXPECT_EQ(outer, 1);
  EXPECT_STREQ(ScriptMessageText().GetText(), "") << "a quiet chain logs nothing";
}

// With the raising context's own reporting off, Report returns and the statement after it runs.
// This differs from a quiet enclosing context, where the raising routine is still left by a throw
// and nothing is logged.
TEST_F(ScriptErrorTest, ARoutineWithReportingOffIsNotThrownOutOf) {
  int reached = 0;
  int outer = Routine("Compile", [&](cError&) {
    Routine("GetValue", [&](cError& self) {
      self.reporting = 0;
      cError::Report(ERR_TOKEN_BAD_TOKEN);
      reached = 1;
    });
  });
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(outer, 1);
  EXPECT_NE(std::strstr(ScriptMessageText().GetText(), "Error @ [GetValue()]"), nullptr)
      << "logged: every enclosing context reports";
}

// The quiet state lasts for one inner context: the inner error is swallowed and not logged, and
// closing that context restores reporting.
TEST_F(ScriptErrorTest, QuietForTheNextCallFlipsBackWhenItsContextCloses) {
  Routine("GetValue", [&](cError& self) {
    self.QuietForNextCall();
    int inner = Routine("GetValue", [](cError&) { cError::Report(ERR_EMPTY_PARENS); });
    EXPECT_EQ(inner, 0);
    // Checked while this context is still open, because the inner context's close does the flip,
    // not its own.
    EXPECT_EQ(self.reporting, 1);
    EXPECT_EQ(self.flipOnClose, 0);
  });
  EXPECT_STREQ(ScriptMessageText().GetText(), "");
}

// The override sits on the enclosing context and replaces the code an inner routine reports, both
// in the thrown error and in the log.
TEST_F(ScriptErrorTest, AnOverrideCodeReplacesInnerCodesUntilTheNextInnerContextCloses) {
  int32_t seen = 0;
  Routine("Compile", [&](cError&) {
    try {
      Routine("Declare", [&](cError& declare) {
        declare.overrideCode = ERR_VAR_TOKEN_UNREC;
        // The flag goes with the code: both are set together here, and both are cleared together
        // below.
        declare.overrideSet = 1;
        Routine("GetNumber", [](cError&) { cError::Report(ERR_TOKEN_NOT_NUMBER); });
      });
    } catch (const ErrType& e) {
      // This handler stands between Declare and Compile to read the number that Declare's Catch
      // throws on; Compile's body then ends normally.
      seen = e.number;
    }
  });
  EXPECT_EQ(seen, ERR_VAR_TOKEN_UNREC);
  EXPECT_NE(std::strstr(ScriptMessageText().GetText(), "err_var_token_unrec"), nullptr)
      << ScriptMessageText().GetText();

  // Cleared once an inner context closed.
  Routine("Declare", [&](cError& declare) {
    declare.overrideCode = ERR_VAR_TOKEN_UNREC;
    declare.overrideSet = 1;
    // The empty body shows that closing an inner context is enough to clear the override; no error
    // is needed.
    Routine("Helper", [](cError&) {});
    EXPECT_EQ(declare.overrideCode, 0);
    EXPECT_EQ(declare.overrideSet, 0);
  });
}

// ReportMessage puts its text in the script error text and leaves the log empty. An ordinary
// message is swallowed by the outermost routine, while a fatal one is thrown out of that too.
TEST_F(ScriptErrorTest, MessageErrorsAreNeverLoggedAndAFatalMessageTravelsPastAQuietContext) {
  int outer = Routine("Compile", [&](cError&) {
    Routine("Parse", [](cError&) { cError::ReportMessage("Expected value"); });
  });
  EXPECT_EQ(outer, 0);
  EXPECT_STREQ(ScriptMessageText().GetText(), "");
  EXPECT_STREQ(ScriptErrorText(), "Expected value");

  // No text of the system is fatal ("F" third); one would pass every routine, the outermost too.
  int middle = -1;
  // The throw leaves even the outermost Routine, so the test must catch it here. Unwinding still
  // has to close the three contexts, which TearDown checks.
  EXPECT_THROW(Routine("Compile",
                       [&](cError&) {
                         middle = Routine("Quiet", [](cError& quiet) {
                           // For a numbered error, a quiet enclosing context makes the inner
                           // routine swallow it; a fatal message gets through regardless.
                           quiet.reporting = 0;
                           Routine("Inner", [](cError&) { cError::ReportMessage("[LF] fatal"); });
                         });
                       }),
               ErrType);
  EXPECT_EQ(middle, -1) << "a fatal error passes the quiet routine";
}

// Each expected text is built from the line and column set in SetUp, the message and the
// lower-case name. The comparison is exact, so the leading space of each message and the doubled
// '%%' count.
TEST_F(ScriptErrorTest, NumberedTextsAreFormattedWithLineColumnAndLowerCaseName) {
  struct {
    int32_t code;
    const char* message;
    const char* name;
  } cases[] = {
      {ERR_CLEAN_EXIT, " Clean & Safe Exit.", "err_clean_exit"},
      {ERR_TEMP, " Temp Error.", "err_temp"},
      {ERR_CREATE_NODE, " Couldn't create a CTree.", "err_create_node"},
      {ERR_PARENT_EXISTS, " Tried to create a parent node, but parent already exists.", "err_parent_exists"},
      {ERR_TOKEN_TOO_LARGE, " Input String is too large.", "err_token_too_large"},
      {ERR_TOKEN_EOL_INT, " Found premature EOF.", "err_token_eol_int"},
      {ERR_TOKEN_STRING_EOF, " Couldn't find matching quote in string.", "err_token_string_eof"},
      {ERR_TOKEN_SQUOTE_MISMATCH, " Couldn't find mathcing sinqle-quote.", "err_token_squote_mismatch"},
      {ERR_TOKEN_STRING_EOL, " Found newline (CR/LF) in string.", "err_token_string_eol"},
      {ERR_TOKEN_UNKNOWN_CHAR, " Unrecognized character/garbage in input stream.", "err_token_unknown_char"},
      {ERR_TOKEN_NOT_NUMBER, " Number has garbage in it.", "err_token_not_number"},
      {ERR_TOKEN_NOT_BINARY_NUMBER, " Apparent Binary Number has garbage in it.",
       "err_token_not_binary_number"},
      {ERR_TOKEN_NOT_HEX_NUMBER, " Hex number has garbage in it.", "err_token_not_hex_number"},
      {ERR_TOKEN_NUMBER_TOO_LARGE, " Number is too large.", "err_token_number_too_large"},
      {ERR_TOKEN_COULDNT_ALLOCATE, " Couldn't allocate memory in CToken.", "err_token_couldnt_allocate"},
      {ERR_TOKEN_BAD_TOKEN, " Couldn't resolve input stream (i.e. bad token).", "err_token_bad_token"},
      {ERR_TOKEN_BAD_NODE, " Couldn't Identify token from Token Translate List (programmer error).",
       "err_token_bad_node"},
      {ERR_NODE_BAD_NODE, " Couldn't resolve Token->Node (programmer error).", "err_node_bad_node"},
      {ERR_NODE_MISMATCH, " Node Table Mismatch (Programmer Error).", "err_node_mismatch"},
      {ERR_VAR_ALLOC, " Couldn't allocate space for vars (System Error).", "err_var_alloc"},
      {ERR_WB_INITIAL_TOKEN, " Was expecting Var, Function, Procedure, or Begin to start program.",
       "err_wb_initial_token"},
      {ERR_VAR_IN_VAR, " Found Var declaration when already in Var block.", "err_var_in_var"},
      {ERR_VAR_TOKEN_UNREC, " Found Unrecognized text in Var block.", "err_var_token_unrec"},
      {ERR_BAR_BAD_VARSTRING,
       " Vars start with numbers or contain certain characers such as '%%', '#', '!', etc.",
       "err_bar_bad_varstring"},
      {ERR_VAR_NUM_START, " Variable names cannot start with numbers.", "err_var_num_start"},
      {ERR_VAR_HIDDEN_CHAR, " Variable name contains hidden characters in it.", "err_var_hidden_char"},
      {ERR_VAR_OP_IN_VARNAME, " Variable name contains illegal character(s).", "err_var_op_in_varname"},
      {ERR_VAR_EXPECTED_VDELIM, " Expected ':' after variable declaration.", "err_var_expected_vdelim"},
      {ERR_VAR_EXPECTED_TYPE, " Expected variable type (i.e. Integer, Long, etc.) after ':'",
       "err_var_expected_type"},
      {ERR_EXPECTED_SEMICOLON, " Expected semicolon or assignment.", "err_expected_semicolon"},
      {ERR_PROG_PAST_DELETE, " Passed a cError->Delete().", "err_prog_past_delete"},
      {ERR_PREMATURE_EOF, " Premature EOF.", "err_premature_eof"},
      {ERR_EMPTY_PARENS, " Empty Expressions not allowed (i.e. '()')", "err_empty_parens"},
  };
  for (const auto& c : cases) {
    std::string expected =
        std::string("Line #7 (col 12):\n-->") + c.message + "\n(error name = " + c.name + ")\n";
    EXPECT_EQ(ErrorText(c.code), expected) << c.code;
    char buffer[kErrorTextSize];
    // Compares addresses, not characters: the form that takes a buffer must return that same
    // buffer. The next check compares the contents.
    EXPECT_EQ(ErrorText(c.code, buffer), buffer);
    EXPECT_EQ(std::string(buffer), expected);
  }
}

TEST_F(ScriptErrorTest, CodesWithoutTextGiveTheUnknownErrorText) {
  // Having a named constant does not mean having a text: the last two codes are named, yet they
  // yield null like the plain numbers.
  for (int32_t code : {0, -1, 4097, (int)ERR_ADD_VAR, (int)ERR_EMPTY_SUBEXPRESSION}) {
    EXPECT_EQ(NumberedErrorText(code), nullptr) << code;
  }
  // The fallback gives the code in decimal and hexadecimal: 5000 is 0x1388, and ERR_ADD_VAR is
  // 4123, or 0x101b.
  EXPECT_STREQ(ErrorText(5000), "Line #7 (Col 11): Unknown Error #5000 (0x1388).");
  EXPECT_STREQ(ErrorText(ERR_ADD_VAR), "Line #7 (Col 11): Unknown Error #4123 (0x101b).");
  SetScriptErrorText("Couldn't find type");
  // ERR_MESSAGE returns the stored message as it is, without a line, column or error name.
  EXPECT_STREQ(ErrorText(ERR_MESSAGE), "Couldn't find type");
}

// With no context open there is no routine to catch the error, so Report must return instead of
// throwing.
TEST_F(ScriptErrorTest, AReportOutsideEveryRoutineThrowsNothing) {
  EXPECT_NO_THROW(cError::Report(ERR_TOKEN_BAD_TOKEN));
}

}  // namespace
