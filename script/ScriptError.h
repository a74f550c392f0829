// Error contexts of the script compiler and machine: every routine opens a named cError, errors are
// raised with cError::Report and travel outward through the routines whose enclosing context reports,
// until one swallows them and ends with its failure result.
// Invariants:
// - The chain, the message texts and the tokenizer's line and column counters are process-wide and
//   unguarded: one compile or run at a time, on one thread.
// - A context leaves the chain exactly once (Close, or its destructor), so a routine can close it
//   early on its way out and still let the destructor run.
#pragma once

#include <cstdint>

#include "core/FixedText.h"

namespace Quor::Script {

// The numbered errors; codes without a text of their own give the unknown-error text.
enum : int32_t {
  ERR_CLEAN_EXIT = -4,
  ERR_TEMP = -3,
  ERR_MESSAGE = -2,  // the text is ScriptErrorText
  ERR_CREATE_NODE = 1,
  ERR_PARENT_EXISTS = 2,
  ERR_TOKEN_TOO_LARGE = 3,
  ERR_TOKEN_EOL_INT = 4098,
  ERR_TOKEN_STRING_EOF = 4099,
  ERR_TOKEN_SQUOTE_MISMATCH = 4100,
  ERR_TOKEN_STRING_EOL = 4101,
  ERR_TOKEN_UNKNOWN_CHAR = 4102,
  ERR_TOKEN_NOT_NUMBER = 4103,
  ERR_TOKEN_NOT_BINARY_NUMBER = 4104,
  ERR_TOKEN_NOT_HEX_NUMBER = 4105,
  ERR_TOKEN_NUMBER_TOO_LARGE = 4106,
  ERR_TOKEN_COULDNT_ALLOCATE = 4107,
  ERR_TOKEN_BAD_TOKEN = 4108,
  ERR_TOKEN_BAD_NODE = 4109,
  ERR_NODE_BAD_NODE = 4110,
  ERR_NODE_MISMATCH = 4111,
  ERR_VAR_ALLOC = 4112,
  ERR_WB_INITIAL_TOKEN = 4113,
  ERR_VAR_IN_VAR = 4114,
  ERR_VAR_TOKEN_UNREC = 4115,
  ERR_BAR_BAD_VARSTRING = 4116,
  ERR_VAR_NUM_START = 4117,
  ERR_VAR_HIDDEN_CHAR = 4118,
  ERR_VAR_OP_IN_VARNAME = 4119,
  ERR_VAR_EXPECTED_VDELIM = 4120,
  ERR_VAR_EXPECTED_TYPE = 4121,
  ERR_EXPECTED_SEMICOLON = 4122,
  ERR_ADD_VAR = 4123,  // no text: a declaration that could not be made
  ERR_PROG_PAST_DELETE = 4124,
  ERR_PREMATURE_EOF = 4125,
  ERR_EMPTY_SUBEXPRESSION = 4126,  // no text: a parenthesised expression that gave nothing
  ERR_EMPTY_PARENS = 4127,
};

// What the machinery throws: the error number and nothing else.
struct ErrType {
  int32_t number;
};

// The tokenizer's counters; error texts show the line and the column where the last token began.
struct stTokenCounters_t {
  int32_t line = 1;  // never reset by a compile; saved and restarted for each included file
  int32_t column = 0;
  int32_t tokenStartColumn = 0;
};
stTokenCounters_t& TokenCounters();

// The engine's message text (1200 characters): error logs and exit messages are written here.
CFixedText& ScriptMessageText();
// The text error ERR_MESSAGE stands for; set just before reporting it.
void SetScriptErrorText(const char* text);
const char* ScriptErrorText();

class cError {
 public:
  static constexpr int kNameSize = 100;

  // Opens the context: it becomes the head of the chain, reporting and with nothing pending.
  explicit cError(const char* routine);
  ~cError() { Close(); }
  cError(const cError&) = delete;
  cError& operator=(const cError&) = delete;

  // Leaves the chain; the outer context's flip and override requests are carried out. Once only.
  void Close();

  // Raises an error in the innermost context: logs it unless some enclosing context is quiet, then
  // throws ErrType unless the innermost context has reporting off (and force is 0).
  static int Report(int32_t code, int32_t force = 0);
  // Sets ScriptErrorText and reports ERR_MESSAGE.
  static int ReportMessage(const char* text, int32_t force = 0);

  // The catch rule, called in the handler of a routine whose context is this one: hands a pending
  // error to the outer context and rethrows when it must travel on (closing this context first).
  // Returns when the routine swallows the error.
  void Catch();

  // Reporting off until the next inner context closes (then it comes back on).
  void QuietForNextCall() {
    reporting = 0;
    flipOnClose = 1;
  }

  static cError* Head();

  int32_t pending = 0;
  int32_t reporting = 1;
  int32_t fatal = 0;
  int32_t errorNumber = 0;
  int32_t errorCode = 0;
  cError* outer = nullptr;
  int32_t flipOnClose = 0;
  int32_t overrideCode = 0;
  int32_t overrideSet = 0;
  char name[kNameSize] = {};

 private:
  bool m_open = false;
};

// The text of an error code: the formatted numbered text, ScriptErrorText for ERR_MESSAGE, or the
// unknown-error text. Written into buffer (kErrorTextSize bytes) when given, else into a shared one.
constexpr int kErrorTextSize = 512;
const char* ErrorText(int32_t code, char* buffer = nullptr);
// "Line #n (col c):\n-->message\n(error name = name)\n" from a numbered text; a shared buffer.
const char* FormatErrorText(const char* numberedText);
// The stored text of a numbered error, or null when the code has none.
const char* NumberedErrorText(int32_t code);

}  // namespace Quor::Script
