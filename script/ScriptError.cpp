// Error contexts of the script compiler and machine: the chain, the report and catch rules, and the
// texts of the numbered errors.
#include "script/ScriptError.h"

#include <cstdio>
#include <cstring>

namespace Quor::Script {

namespace {

// Innermost open context. Report acts on this head, not on a context handed to it, and the outer
// links run from here to the outermost routine.
cError* ErrorContextHead = nullptr;
stTokenCounters_t g_counters;
CFixedText g_messageText;
char g_errorText[1200 + 1] = {};

struct stNumberedError_t {
  int32_t code;
  const char* text;
};

// The stored texts: the bracket holds the class and the error's name, which the formatted text shows
// in lower case. Error 4116's "%%" is text, not a format.
constexpr stNumberedError_t kNumberedErrors[] = {
    {-4, "[LF/P0-ERR_CLEAN_EXIT] Clean & Safe Exit."},
    {-3, "[LF/W1-ERR_TEMP] Temp Error."},
    {1, "[LF/S0-ERR_CREATE_NODE] Couldn't create a CTree."},
    {2, "[LF/P0-ERR_PARENT_EXISTS] Tried to create a parent node, but parent already exists."},
    {3, "[LF/W1-ERR_TOKEN_TOO_LARGE] Input String is too large."},
    {4098, "[LF/W1-ERR_TOKEN_EOL_INT] Found premature EOF."},
    {4099, "[LF/W1-ERR_TOKEN_STRING_EOF] Couldn't find matching quote in string."},
    {4100, "[LF/W1-ERR_TOKEN_SQUOTE_MISMATCH] Couldn't find mathcing sinqle-quote."},
    {4101, "[LF/W1-ERR_TOKEN_STRING_EOL] Found newline (CR/LF) in string."},
    {4102, "[L1/W1-ERR_TOKEN_UNKNOWN_CHAR] Unrecognized character/garbage in input stream."},
    {4103, "[L1/W1-ERR_TOKEN_NOT_NUMBER] Number has garbage in it."},
    {4104, "[L1/W1-ERR_TOKEN_NOT_BINARY_NUMBER] Apparent Binary Number has garbage in it."},
    {4105, "[L1/W1-ERR_TOKEN_NOT_HEX_NUMBER] Hex number has garbage in it."},
    {4106, "[L1/W1-ERR_TOKEN_NUMBER_TOO_LARGE] Number is too large."},
    {4107, "[LF/S1-ERR_TOKEN_COULDNT_ALLOCATE] Couldn't allocate memory in CToken."},
    {4108, "[L1/W1-ERR_TOKEN_BAD_TOKEN] Couldn't resolve input stream (i.e. bad token)."},
    {4109,
     "[LF/P0-ERR_TOKEN_BAD_NODE] Couldn't Identify token from Token Translate List (programmer error)."},
    {4110, "[LF/P0-ERR_NODE_BAD_NODE] Couldn't resolve Token->Node (programmer error)."},
    {4111, "[LF/P0-ERR_NODE_MISMATCH] Node Table Mismatch (Programmer Error)."},
    {4112, "[LF/S0-ERR_VAR_ALLOC] Couldn't allocate space for vars (System Error)."},
    {4113, "[LF/U0-ERR_WB_INITIAL_TOKEN] Was expecting Var, Function, Procedure, or Begin to start program."},
    {4114, "[LW/W1-ERR_VAR_IN_VAR] Found Var declaration when already in Var block."},
    {4115, "[LW/W2-ERR_VAR_TOKEN_UNREC] Found Unrecognized text in Var block."},
    {4116,
     "[LF/W2-ERR_BAR_BAD_VARSTRING] Vars start with numbers or contain certain characers such as '%%', "
     "'#', '!', etc."},
    {4117, "[LW/W1-ERR_VAR_NUM_START] Variable names cannot start with numbers."},
    {4118, "[LW/W1-ERR_VAR_HIDDEN_CHAR] Variable name contains hidden characters in it."},
    {4119, "[LW/W1-ERR_VAR_OP_IN_VARNAME] Variable name contains illegal character(s)."},
    {4120, "[LW/W1-ERR_VAR_EXPECTED_VDELIM] Expected ':' after variable declaration."},
    {4121, "[LW/W1-ERR_VAR_EXPECTED_TYPE] Expected variable type (i.e. Integer, Long, etc.) after ':'"},
    {4122, "[LW/W1-ERR_EXPECTED_SEMICOLON] Expected semicolon or assignment."},
    {4124, "[LF/W1-ERR_PROG_PAST_DELETE] Passed a cError->Delete()."},
    {4125, "[LF/W1-ERR_PREMATURE_EOF] Premature EOF."},
    {4127, "[LF/W1-ERR_EMPTY_PARENS] Empty Expressions not allowed (i.e. '()')"},
};

constexpr int kTextBufferSize = kErrorTextSize;
char g_sharedFormatted[kTextBufferSize];
char g_sharedUnknown[kTextBufferSize];

// The first character of a text marks a fatal error when it is its third one: "[LF/...".
bool IsFatalText(const char* text) { return text && text[0] && text[1] && text[2] == 'F'; }

}  // namespace

stTokenCounters_t& TokenCounters() { return g_counters; }
CFixedText& ScriptMessageText() { return g_messageText; }

// Null is stored as an empty text, and anything past 1200 characters is cut. The text must not lie
// in g_errorText itself, since snprintf may not copy between overlapping buffers.
void SetScriptErrorText(const char* text) {
  if (!text) text = "";
  std::snprintf(g_errorText, sizeof g_errorText, "%s", text);
}

const char* ScriptErrorText() { return g_errorText; }

// Links the new context in front of the old head; a routine name longer than 99 characters is cut.
cError::cError(const char* routine) {
  if (routine) std::snprintf(name, sizeof name, "%s", routine);
  outer = ErrorContextHead;
  ErrorContextHead = this;
  m_open = true;
}

cError* cError::Head() { return ErrorContextHead; }

// Puts the outer context back as the head, so contexts must close innermost first. After an early
// close from Catch, m_open makes the destructor's second call do nothing.
void cError::Close() {
  if (!m_open) return;
  m_open = false;
  ErrorContextHead = outer;
  if (!outer) return;
  // Ends the quiet spell that QuietForNextCall asked for: reporting went to 0 there, and the
  // toggle brings it back to 1.
  if (outer->flipOnClose) {
    outer->reporting = !outer->reporting;
    outer->flipOnClose = 0;
  }
  // An override with overrideSet on lasts for one inner context. One made through overrideCode
  // alone, as in HandleVarDecl, stays until its owner clears it.
  if (outer->overrideSet) {
    outer->overrideCode = 0;
    outer->overrideSet = 0;
  }
}

int cError::Report(int32_t code, int32_t force) {
  cError* x = ErrorContextHead;
  if (!x) return 0;  // raised outside every routine: nobody to hand it to
  // The calling routine can renumber what its callee raises: with overrideCode 4121 in the outer
  // context, a 4108 raised here is logged and thrown as 4121. Contexts further out are not asked.
  if (x->outer && x->outer->overrideCode) code = x->outer->overrideCode;

  char buffer[kTextBufferSize];
  const char* text = code == ERR_MESSAGE ? ScriptErrorText() : ErrorText(code, buffer);
  x->errorNumber = code;

  bool quiet = false;
  if (!force) {
    // One quiet context anywhere further out keeps the error out of the log. The innermost
    // context's own flag has no say in logging; it decides about throwing, below.
    for (const cError* c = x->outer; c; c = c->outer) {
      if (!c->reporting) quiet = true;
    }
  }
  // A message error is not logged here; its text stays in ScriptErrorText for whoever handles it.
  if (code != ERR_MESSAGE && !quiet) {
    CFixedText& log = ScriptMessageText();
    log.Set("Error @ [");
    log.Append(x->name);
    log.Append("()] ");
    log.Append(text);
  }
  x->errorCode = code;
  x->errorNumber = code;

  bool isFatal = IsFatalText(text);
  if (isFatal || x->reporting || force) {
    x->pending = 1;
    x->fatal = isFatal ? 1 : 0;
    throw ErrType{code};
  }
  // Not thrown: the quiet spell this routine asked for is used up.
  if (x->flipOnClose) {
    x->reporting = 1;
    x->flipOnClose = 0;
  }
  return 0;
}

int cError::ReportMessage(const char* text, int32_t force) {
  SetScriptErrorText(text);
  return Report(ERR_MESSAGE, force);
}

void cError::Catch() {
  if (!pending) return;
  cError* y = outer;
  // Setting pending in the outer context lets that routine notice a failure even when the error is
  // swallowed here; ParseQuietly relies on this.
  if (y) {
    y->errorCode = errorCode;
    y->fatal = fatal;
    y->errorNumber = errorNumber;
    y->pending = 1;
  }
  // The outer reporting flag is read before Close, because closing can switch a quiet outer
  // context back on. A non-fatal error with no outer context, or with a quiet one, ends here.
  if (fatal || (y && y->reporting)) {
    int32_t number = errorNumber;
    Close();
    throw ErrType{number};
  }
}

const char* NumberedErrorText(int32_t code) {
  for (const stNumberedError_t& e : kNumberedErrors) {
    if (e.code == code) return e.text;
  }
  return nullptr;
}

const char* FormatErrorText(const char* numbered) {
  char errorName[128] = {};
  const char* message = "";
  size_t length = numbered ? std::strlen(numbered) : 0;
  // The seven characters of "[LF/W1-" are skipped, so "[LF/W1-ERR_TEMP] Temp Error." gives the
  // name "err_temp" and the message " Temp Error." with its leading space. Null or a text of at
  // most seven characters leaves both empty.
  if (length > 7) {
    const char* close = std::strchr(numbered + 7, ']');
    // Without a closing bracket the whole rest counts as the name and the message stays empty.
    const char* end = close ? close : numbered + length;
    size_t n = (size_t)(end - (numbered + 7));
    if (n >= sizeof errorName) n = sizeof errorName - 1;
    for (size_t i = 0; i < n; ++i) {
      char c = numbered[7 + i];
      errorName[i] = (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
    }
    message = close ? close + 1 : "";
  }
  std::snprintf(g_sharedFormatted, sizeof g_sharedFormatted, "Line #%d (col %d):\n-->%s\n(error name = %s)\n",
                g_counters.line, g_counters.tokenStartColumn + 1, message, errorName);
  return g_sharedFormatted;
}

const char* ErrorText(int32_t code, char* buffer) {
  // The caller's buffer is left untouched in this case, so callers must use the returned pointer
  // and not read their buffer.
  if (code == ERR_MESSAGE) return ScriptErrorText();
  char* out = buffer ? buffer : g_sharedUnknown;
  if (const char* numbered = NumberedErrorText(code)) {
    std::snprintf(out, kTextBufferSize, "%s", FormatErrorText(numbered));
    return out;
  }
  // Codes missing from the table end here; 4123, for example, gives "Unknown Error #4123
  // (0x101b)."
  std::snprintf(out, kTextBufferSize, "Line #%d (Col %d): Unknown Error #%d (0x%.4x).", g_counters.line,
                g_counters.tokenStartColumn, code, (unsigned)code);
  return out;
}

}  // namespace Quor::Script
