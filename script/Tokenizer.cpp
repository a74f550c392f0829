// The script tokenizer: lexemes, the keyword and operator tables, numbers, strings, names and
// INCLUDE files.
// Sections: Tables, Characters, Lexemes, Tokens, Numbers, Strings, Include files, Global strings
#include "script/Tokenizer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <sys/stat.h>

#include "core/TokenNames.h"
#include "script/ScriptError.h"

namespace Quor::Script {

namespace {

// [SECTION] Tables

struct stWordRow_t {
  const char* text;
  int32_t id;
};

// Searched in this order; a word matches a whole lexeme, letters compared in upper case.
constexpr stWordRow_t kKeywords[] = {
    {"VAR", tVar},
    {"VARS", tVar},
    {"PROCEDURE", tFunction},
    {"OVERLOAD", tOverload},
    {"THREAD", tThread},
    {"FUNCTION", tFunction},
    {"STOPCOMPILE", tStopCompile},
    {"BREAKCOMPILE", tBreakCompile},
    {"BEGIN", tBegin},
    {"RETURN", tReturn},
    {"DIV", tDiv},
    {"FOR", tFor},
    {"REPEAT", tRepeat},
    {"UNTIL", tUntil},
    {"TO", tTo},
    {"DO", tDo},
    {"IF", tIf},
    {"THEN", tThen},
    {"ELSE", tElse},
    {"STEP", tStep},
    {"END", tEnd},
    {"STOPCALC", tStopCalc},
    {"INTEGER", tInt},
    {"INT", tInt},
    {"LONG", tLong},
    {"UNSIGNED", tUnsigned},
    {"CHAR", tChar},
    {"BEGIN", tBegin},
    {"MOD", tMod},
    {"NOT", tNot},
    {"END", tEnd},
    {"INCLUDE", tInclude},
    {"OR", tOr},
    {"AND", tAnd},
    {"ORIF", tOrIf},
    {"ANDIF", tAndIf},
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 36);

// The first row whose text starts the operator run is taken, so "==" reads as "=" "=" and "<=" as
// "<" "="; the rows starting with "!" are never reached ("!" is no operator character).
constexpr stWordRow_t kOperators[] = {
    {"-", tMinus},     {"+", tPlus},      {"*", tStar},    {"/", tDiv},        {"&", tAnd},
    {"&&", tAndIf},    {"||", tOrIf},     {"^", tCaret},   {"%", tMod},        {"(", tLParen},
    {")", tRParen},    {"-", tNeg},       {"{", tBegin},   {"}", tEnd},        {"=", tAssign},
    {":", tColon},     {";", tSemicolon}, {"==", tEqual},  {"!=", tNotEqual},  {"!", tNot},
    {"<>", tNotEqual}, {"<", tLess},      {">", tGreater}, {"<=", tLessEqual}, {">=", tGreaterEqual},
    {"@", tAddrOf},    {",", tComma},
};
static_assert(sizeof kOperators / sizeof kOperators[0] == 27);

// [SECTION] Characters

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
}
bool IsOperatorChar(unsigned char c) { return IsOperatorCharacter(c); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

void CopyText(char* out, const char* text, size_t n) {
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Also works in place, as GetToken uses it on upperText, since each character is read before it is
// written. Only a to z change; bytes from 128 up stay as they are.
void UpperCopy(char* out, const char* text) {
  size_t i = 0;
  for (; text[i]; ++i) out[i] = Upper(text[i]);
  out[i] = 0;
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t{3}; }

}  // namespace

// The test of c comes first because strchr also finds the terminating zero, which would make the
// end of the text an operator character.
bool IsOperatorCharacter(unsigned char c) { return c && std::strchr("\"#$%&'()*+,-./:;<=>@[]^{|}~", c); }

CToken::CToken(const char* text, stScope_t* tokenScope, stScriptProgram_t* tokenProgram)
    : scanStart(text), textStart(text), scope(tokenScope), program(tokenProgram), cursor(text) {
  if (!cursor) cursor = "";
  TokenCounters().column = 0;
}

CToken::~CToken() {
  // Included texts still open when reading stopped are released here; the outermost text belongs
  // to the caller and is left alone.
  while (includes) {
    TokenInsert_t* r = includes;
    includes = r->next;
    std::free(r->text);
    delete r;
  }
  std::free(stringBuffer);
}

// [SECTION] Lexemes

int CToken::SkipWhiteSpace() {
  stTokenCounters_t& n = TokenCounters();
  while (IsBlank((unsigned char)*cursor)) {
    if (*cursor == '\n') {
      ++n.line;
      n.column = 0;
    } else {
      ++n.column;
    }
    ++cursor;
  }
  return *cursor ? 1 : 0;
}

// Loops because one comment may follow another, with blanks between. Line and column are kept up
// to date inside the comments, so later tokens report their true place.
void CToken::SkipComments() {
  stTokenCounters_t& n = TokenCounters();
  for (;;) {
    if (cursor[0] == '/' && cursor[1] == '*') {
      const char* p = cursor + 2;
      n.column += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) {
        if (*p == '\n') {
          ++n.line;
          n.column = 0;
        } else {
          ++n.column;
        }
        ++p;
      }
      // The cursor is set on the terminating zero before the error is reported, so that a caller
      // that goes on finds the end of the text and not the middle of the comment.
      cursor = p;
      if (!*p) cError::Report(ERR_TOKEN_EOL_INT);
      cursor = p + 2;
      n.column += 2;
      SkipWhiteSpace();
    } else if (cursor[0] == '/' && cursor[1] == '/') {
      const char* p = cursor + 2;
      while (*p && *p != '\n') ++p;
      cursor = p;
      // A line comment is closed by its newline; one that runs into the end of the text is
      // reported like an open block comment.
      if (!*p) cError::Report(ERR_TOKEN_EOL_INT);
      cursor = p + 1;
      ++n.line;
      n.column = 0;
      SkipWhiteSpace();
    } else {
      return;
    }
  }
}

int CToken::GetString() {
  cError context("GetString");
  try {
    lexemeLength = 0;
    // The texts are emptied first, so after the end of the text or an error no earlier lexeme can
    // be taken for the current one.
    tokenText[0] = upperText[0] = 0;
    SkipComments();
    m_lexemeStart = cursor;
    unsigned char first = (unsigned char)*cursor;
    if (!first) return 0;
    const char* p = cursor;
    if (IsWordChar(first)) {
      while (IsWordChar((unsigned char)*p)) ++p;
    } else if (first == '\'') {
      // An apostrophe that starts a lexeme is taken alone, while a double quote goes through the
      // operator run below and may take more characters with it; ScanString puts the cursor back
      // after the quote in either case.
      ++p;
    } else if (IsOperatorChar(first)) {
      while (IsOperatorChar((unsigned char)*p)) ++p;
    } else {
      // The character is consumed, so a caller that goes on after the error does not meet it again.
      ++cursor;
      ++TokenCounters().column;
      cError::Report(ERR_TOKEN_UNKNOWN_CHAR);
      return 0;
    }
    size_t n = (size_t)(p - cursor);
    cursor = p;
    TokenCounters().column += (int32_t)n;
    // The cursor has already passed the whole lexeme, so going on after the error does not meet
    // its tail as a new word. The length check must stay ahead of the copy, which has room for
    // kTokenTextMax characters and the zero.
    if (n > (size_t)kTokenTextMax) cError::Report(ERR_TOKEN_TOO_LARGE);
    CopyText(tokenText, m_lexemeStart, n);
    UpperCopy(upperText, tokenText);
    lexemeLength = (int32_t)n;
    return lexemeLength;
  } catch (const ErrType&) {
    context.Catch();
    return lexemeLength;
  }
}

// [SECTION] Tokens

bool CToken::PopInclude() {
  // Answers false when only the outermost text is left, which is how ScanToken knows the real end.
  // After a pop, pointers into the included text, such as m_lexemeStart, no longer point to live
  // memory.
  if (!includes) return false;
  TokenInsert_t* r = includes;
  std::free(r->text);
  TokenCounters().line = r->savedLine;
  TokenCounters().column = r->savedColumn;
  cursor = r->savedCursor;
  includes = r->next;
  delete r;
  --includeDepth;
  return true;
}

// With newRecord set the caller normally gets a heap record to delete, but after a swallowed error
// or a failed allocation the answer is the member token. A caller must therefore compare the
// pointer with &token before deleting it, as ScanNumber does.
stToken_t* CToken::GetToken(int newRecord) {
  cError context("GetToken");
  stTokenCounters_t& n = TokenCounters();
  n.tokenStartColumn = n.column;
  stToken_t* t = &token;
  bool allocated = false;
  auto prepare = [&](stToken_t* r) {
    *r = stToken_t{};
    r->line = n.line;
    r->column = n.column;
    r->typeIndex = -1;
  };
  try {
    if (newRecord) {
      stToken_t* fresh = new (std::nothrow) stToken_t{};
      if (!fresh) {
        prepare(t);
        cError::Report(ERR_TOKEN_COULDNT_ALLOCATE);
      } else {
        t = fresh;
        allocated = true;
      }
    }
    prepare(t);
    scanStart = cursor;
    // The repeated token is a plain copy of lastToken: nothing is scanned, the cursor stays put,
    // and the flag clears itself, so a token is given again once for each time it is set.
    if (readAgain) {
      readAgain = 0;
      *t = lastToken;
      return t;
    }
    ScanToken(t);
    // BREAKCOMPILE is invisible: the token after it is delivered in its place.
    while (t->id == tBreakCompile) {
      prepare(t);
      ScanToken(t);
    }
  } catch (const ErrType&) {
    // Everything is released before Catch is called, so nothing leaks if the error is thrown on
    // from there. What was filled in so far moves to the member token, which then serves as the
    // answer.
    std::free(stringBuffer);
    stringBuffer = nullptr;
    if (allocated) {
      token = *t;
      delete t;
      t = &token;
      allocated = false;
    }
    context.Catch();
  }
  // The buffer lives for one token only, and ScanString allocates a new one for each literal. The
  // pointer is cleared because the destructor frees it as well.
  std::free(stringBuffer);
  stringBuffer = nullptr;
  // Must come after the scan: a float reads its fraction through a nested GetToken, which leaves
  // the fraction in lastToken until this line replaces it.
  lastToken = *t;
  if (t->id == tStopCompile) {
    ScriptMessageText().Set("HardExit: ");
    ScriptMessageText().Append("Compile Stopped");
  }
  UpperCopy(upperText, upperText);
  return t;
}

// Goes round again only when an included text has run out and the outer one takes over, so the end
// of an INCLUDE never shows as tEOF. Several nested texts ending together are popped one after the
// other.
void CToken::ScanToken(stToken_t* t) {
  for (;;) {
    if (!SkipWhiteSpace()) {
      if (PopInclude()) continue;
      t->id = tEOF;
      return;
    }
    int length = GetString();
    if (length == 0 && !*cursor) {  // comments ran to the end of the text
      if (PopInclude()) continue;
      t->id = tEOF;
      return;
    }
    // The record stays as prepared, with id tUnknown.
    if (length == 0) return;  // an error the tokenizer's caller chose to swallow
    break;
  }
  // GetString may have skipped comments, so the lexeme begins where it says, not where the cursor
  // stood before the call.
  const char* lexeme = m_lexemeStart;
  unsigned char first = (unsigned char)*lexeme;
  // Digits are word characters too, so this test has to come before the word test, or "12" would
  // be looked up as a name.
  if (IsDigit(first)) {
    ScanNumber(t, lexeme);
  } else if (IsWordChar(first)) {
    ScanWord(t);
  } else if (first == '"' || first == '\'') {
    ScanString(t, lexeme);
  } else {
    ScanOperator(t, lexeme);
  }
  // The keywords AND and OR and the operator "&" all arrive here as tAnd or tOr, so "& IF" merges
  // just as "AND IF" does.
  if (t->id == tOr || t->id == tAnd) MergeCompound(t);
}

// The order decides which meaning wins: keyword, variable, function, then namespace word. A name
// found nowhere keeps the id tUnknown, and its spelling stays in tokenText for the caller.
void CToken::ScanWord(stToken_t* t) {
  for (const stWordRow_t& k : kKeywords) {
    if (std::strcmp(upperText, k.text) == 0) {
      t->id = k.id;
      return;
    }
  }
  if (scope) {
    if (stVariable_t* v = FindVariable(scope, tokenText)) {
      t->id = tVariable;
      t->value.variable = v;
      return;
    }
  }
  if (program && program->functionList) {
    if (stUserFunction_t* f = FindFunction(program->functionList, tokenText, nullptr)) {
      t->id = tUserFunc;
      t->value.function = f;
      return;
    }
  }
  if (program && program->namespaces.oldest) {
    if (FindTypedRecord(&program->namespaces, tokenText)) {
      t->id = tNamespace;
      if (*cursor != '.') return;
      // "Window.Cls": one name when the dotted text names a variable or a function.
      stTokenCounters_t& n = TokenCounters();
      const char* dot = cursor;
      int32_t savedLine = n.line, savedColumn = n.column;
      char word[kTokenTextMax + 1];
      // GetString below overwrites tokenText, so the word is kept aside, both to build the dotted
      // name and to put it back.
      std::strcpy(word, tokenText);
      ++cursor;
      ++n.column;
      GetString();
      // Room for two lexemes of 200 characters, the point and the zero: 402 bytes.
      char dotted[2 * kTokenTextMax + 2];
      std::snprintf(dotted, sizeof dotted, "%s.%s", word, tokenText);
      bool found = false;
      // A dotted name that would not fit a record's name field is not looked up; the token becomes
      // tUnknown.
      if (std::strlen(dotted) < (size_t)kScriptNameSize) {
        if (stVariable_t* v = scope ? FindVariable(scope, dotted) : nullptr) {
          t->id = tVariable;
          t->value.variable = v;
          found = true;
        } else if (stUserFunction_t* f = program->functionList
                                             ? FindFunction(program->functionList, dotted, nullptr)
                                             : nullptr) {
          t->id = tUserFunc;
          t->value.function = f;
          found = true;
        }
      } else {
        t->id = tUnknown;
      }
      if (found) {
        std::strcpy(tokenText, dotted);
        UpperCopy(upperText, dotted);
        lexemeLength = (int32_t)std::strlen(dotted);
        return;
      }
      // No such member: the reading goes back to the point, and the token texts again hold the
      // word alone, as if nothing had been read ahead.
      cursor = dot;
      n.line = savedLine;
      n.column = savedColumn;
      std::strcpy(tokenText, word);
      UpperCopy(upperText, word);
      lexemeLength = (int32_t)std::strlen(word);
    }
  }
}

// Takes one operator from the front of the run. In ":=" the ":" row matches 1 of 2 characters, so
// the cursor and column go back by 1 and "=" is the next token. "<>" stays whole because its row
// stands before "<"; the order of the rows therefore decides the result.
void CToken::ScanOperator(stToken_t* t, const char*) {
  size_t run = (size_t)lexemeLength;
  for (const stWordRow_t& row : kOperators) {
    size_t length = std::strlen(row.text);
    if (length > run || std::strncmp(tokenText, row.text, length) != 0) continue;
    t->id = row.id;
    if (length < run) {
      // Only the row's text is taken; the rest of the run is scanned again.
      cursor -= run - length;
      TokenCounters().column -= (int32_t)(run - length);
      tokenText[length] = 0;
      upperText[length] = 0;
      lexemeLength = (int32_t)length;
    }
    return;
  }
  t->id = tUnknown;
  cError::Report(ERR_TOKEN_BAD_TOKEN);
}

// Looks past the blanks for IF, so "OR IF" gives the same token as "ORIF". The blanks may span
// lines, which is why the line is saved along with the cursor and column and all three are
// restored when no IF follows.
void CToken::MergeCompound(stToken_t* t) {
  stTokenCounters_t& n = TokenCounters();
  const char* savedCursor = cursor;
  int32_t savedLine = n.line, savedColumn = n.column;
  SkipWhiteSpace();
  if (Upper(cursor[0]) == 'I' && Upper(cursor[1]) == 'F') {
    cursor += 2;
    n.column += 2;
    t->id = t->id == tOr ? tOrIf : tAndIf;
    return;
  }
  cursor = savedCursor;
  n.line = savedLine;
  n.column = savedColumn;
}

// [SECTION] Numbers

void CToken::ScanNumber(stToken_t* t, const char* lexeme) {
  uint32_t value = 0;
  // Runs before the point is looked for, so the integer part of a float must pass the 32-bit check
  // as well.
  GetNumber(&value);
  if (*cursor != '.') {
    t->id = tInteger;
    // The 32 bits are kept as they are: 4294967295 is stored as -1.
    t->value.integer = (int32_t)value;
    t->typeIndex = scope ? GetTypeIndex(scope->typeTable, "int") : -1;
    return;
  }
  // A float: the integer part, the point and the next token, which must be an integer, converted
  // as written (a blank after the point ends the conversion: "1. 5" is 1).
  if ((size_t)lexemeLength + 1 > (size_t)kNumberTextMax) {
    cError::ReportMessage("Programmer Fault -- Found number > 99 chars.  Report to Ostrevane.");
  }
  int32_t depth = includeDepth;
  ++cursor;
  ++TokenCounters().column;
  // A separate record is asked for because t may be the member token, which a call with 0 would
  // overwrite. The fraction's value is not used; the token only proves that digits follow and
  // moves the cursor past them.
  stToken_t* fraction = GetToken(1);
  int32_t fractionId = fraction->id;
  if (fraction != &token) delete fraction;
  // An included text that ended after the point is gone (and with it the integer part's text).
  if (fractionId != tInteger || includeDepth != depth)
    cError::ReportMessage("Couldn't convert number to float");
  // The text is taken from the source itself, from the first digit to the cursor, so "1.05" keeps
  // the zero that the fraction's integer value 5 has lost.
  size_t length = (size_t)(cursor - lexeme);
  if (length > (size_t)kNumberTextMax) {
    cError::ReportMessage("Programmer Fault -- Found number > 99 chars.  Report to Ostrevane.");
  }
  char text[kNumberTextMax + 1];
  CopyText(text, lexeme, length);
  double number = 0;
  std::from_chars(text, text + length, number);
  t->id = tFloat;
  t->floatValue = (float)number;
  // Without a scope a float gets -2, where an integer gets -1.
  t->typeIndex = scope ? GetTypeIndex(scope->typeTable, "float") : -2;
  // The nested GetToken left only the fraction in the token texts; they are set to the whole
  // number again.
  std::strcpy(tokenText, text);
  UpperCopy(upperText, text);
  lexemeLength = (int32_t)length;
}

int CToken::GetNumber(uint32_t* value) {
  cError context("GetNumber");
  *value = 0;
  try {
    const char* s = tokenText;
    int end = lexemeLength;
    if (end >= 100) cError::Report(ERR_TOKEN_NOT_NUMBER);
    bool hex = false, kilo = false, binary = false;
    int begin = 0;
    // Prefix and suffixes need at least two characters. They are matched as written, in this
    // letter case only. "4kL" loses L, then k, and gives 4096; in "4Lk" the L is still there after
    // the k is taken, and it is refused as a digit.
    if (end >= 2) {
      if (s[0] == '0' && s[1] == 'x') {
        hex = true;
        begin = 2;
      }
      // Suffixes come off the end in this order, also after "0x" (so "0x1b" is binary 1).
      if (end > begin && s[end - 1] == 'L') --end;
      if (end > begin && s[end - 1] == 'k') {
        kilo = true;
        --end;
      }
      if (end > begin && s[end - 1] == 'U') --end;
      if (end > begin && s[end - 1] == 'b') {
        binary = true;
        --end;
      }
    }
    uint64_t v = 0;
    if (binary) {
      int bits = 0;
      for (int i = begin; i < end; ++i) {
        if (s[i] != '0' && s[i] != '1') cError::Report(ERR_TOKEN_NOT_BINARY_NUMBER);
        // Counting starts at the first 1, so leading zeros are free: "000101b" counts 3 bits and
        // gives 5.
        if (bits || s[i] == '1') ++bits;
        if (bits > 32) cError::Report(ERR_TOKEN_NUMBER_TOO_LARGE);
        v = (v << 1) | (uint64_t)(s[i] - '0');
      }
    } else if (hex) {
      int digits = 0;
      for (int i = begin; i < end; ++i) {
        char c = Upper(s[i]);
        int d = IsDigit((unsigned char)c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) cError::Report(ERR_TOKEN_NOT_HEX_NUMBER);
        // Here leading zeros do count: nine digits are refused whatever their value.
        if (++digits > 8) cError::Report(ERR_TOKEN_NUMBER_TOO_LARGE);
        v = (v << 4) | (uint64_t)d;
      }
    } else {
      for (int i = begin; i < end; ++i) {
        if (!IsDigit((unsigned char)s[i])) cError::Report(ERR_TOKEN_NOT_NUMBER);
        v = v * 10 + (uint64_t)(s[i] - '0');
        // Checked after each digit, so v never exceeds ten times the 32-bit limit plus 9 and
        // cannot wrap in 64 bits.
        if (v > 0xFFFFFFFFULL) cError::Report(ERR_TOKEN_NUMBER_TOO_LARGE);
      }
    }
    uint32_t result = (uint32_t)v;
    // The factor is 1024, so "64k" gives 65536. The shift is done in 32 bits, after the range
    // checks.
    if (kilo) result <<= 10;
    *value = result;
  } catch (const ErrType&) {
    context.Catch();
  }
  // The answer carries no information; the number goes out through value, which stays 0 when an
  // error was swallowed.
  return 0;
}

// [SECTION] Strings

void CToken::ScanString(stToken_t* t, const char* lexeme) {
  stTokenCounters_t& n = TokenCounters();
  char quote = *lexeme;
  // The lexeme may have run on over operator characters; reading starts right after the quote.
  n.column -= (int32_t)(cursor - (lexeme + 1));
  cursor = lexeme + 1;
  // Held in the member and not in a local, so that GetToken can free it when one of the errors
  // below leaves this method.
  stringBuffer = static_cast<char*>(std::malloc(kStringBufferBytes));
  if (!stringBuffer) cError::ReportMessage("Couldn't allocate array for string consumption.");
  int length = 0;
  for (;;) {
    char c = *cursor;
    // The end and line-break checks come before the cursor moves, so after an error it still
    // stands on that character and never passes the terminating zero.
    if (!c) cError::ReportMessage("Found EOF while looking for string.");
    if (c == '\r' || c == '\n') cError::ReportMessage("Found CR or LF while looking for string");
    ++cursor;
    ++n.column;
    if (c == quote) {
      // Adjacent literals, also on later lines, are one literal.
      SkipWhiteSpace();
      // Only the same kind of quote continues the literal. 'ab' 'cd' reads as abcd, and a doubled
      // quote joins too: 'it''s' gives its, without a quote in it.
      if (*cursor == quote) {
        ++cursor;
        ++n.column;
        continue;
      }
      break;
    }
    // Tested before the character is stored: 9,999 characters fit, the next one is refused, and
    // the zero still has its place in the buffer.
    if (length >= kStringLiteralMax) {
      // The rest of the literal is passed over, so that what follows is not read as code.
      while (*cursor && *cursor != quote && *cursor != '\n' && *cursor != '\r') ++cursor;
      if (*cursor == quote) ++cursor;
      cError::ReportMessage("Exceeded static char array bounds");
    }
    stringBuffer[length++] = c;
  }
  stringBuffer[length] = 0;
  // An include name goes back in the token text and takes no room in the global data. At most 199
  // characters are kept; the rest of a longer name is dropped.
  if (includeNameMode) {
    t->id = tIncludeName;
    size_t keep = (size_t)(length < kTokenTextMax - 1 ? length : kTokenTextMax - 1);
    CopyText(tokenText, stringBuffer, keep);
    UpperCopy(upperText, tokenText);
    lexemeLength = (int32_t)keep;
    return;
  }
  // The parser sees a literal as an ordinary variable. Each literal gets a global of its own, even
  // when the text repeats. When none could be declared the id stays tUnknown.
  if (stVariable_t* v = Script::DeclareGlobalString(scope, stringBuffer)) {
    t->id = tVariable;
    t->value.variable = v;
  }
}

// [SECTION] Include files

int CToken::InsertFile(const char* fileName, int32_t directiveLine) {
  cError context("InsertFile");
  try {
    // The smart pointer closes the file on every way out, including the errors thrown below, and
    // does not call fclose for a null file.
    std::unique_ptr<FILE, int (*)(FILE*)> file(fileName ? std::fopen(fileName, "rb") : nullptr, &std::fclose);
    if (!file) cError::ReportMessage("Could not open include file.");
    // A folder or a device has no text to include (and a folder's size reads as huge).
    struct stat info;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
      cError::ReportMessage("Could not open include file.");
    // The whole chain is searched, so a loop through several files is found too. The outermost
    // text has no record: a script that includes its own file is read once more as an include and
    // refused at the next level.
    for (const TokenInsert_t* open = includes; open; open = open->next) {
      if (open->device != (uint64_t)info.st_dev || open->inode != (uint64_t)info.st_ino) continue;
      // The innermost open file is the one that holds the INCLUDE now being carried out, so the
      // message names that one and not the file that matched.
      const char* where = includes->name.c_str();
      std::string text =
          std::string("Include file \"") + fileName + "\" is already being read: included again at line " +
          std::to_string(directiveLine > 0 ? directiveLine : TokenCounters().line) + " of \"" + where + "\".";
      cError::ReportMessage(text.c_str());
    }
    long size = -1;
    // A failed seek or tell leaves the size negative, which skips the allocation and ends in the
    // error below.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    std::rewind(file.get());
    char* text = size >= 0 ? static_cast<char*>(std::malloc((size_t)size + 1)) : nullptr;
    if (!text) cError::ReportMessage("Could not allocate memory to read file");
    size_t got = std::fread(text, 1, (size_t)size, file.get());
    // Ended at what was really read, so a short read leaves no unset bytes in the text.
    text[got] = 0;
    // The outer text resumes at the cursor as it stands now, so the caller must have read as much
    // of the INCLUDE statement as should not be read again.
    TokenInsert_t* r = new (std::nothrow)
        TokenInsert_t{includes, TokenCounters().line,  TokenCounters().column, text, cursor,
                      fileName, (uint64_t)info.st_dev, (uint64_t)info.st_ino};
    if (!r) {
      std::free(text);
      cError::ReportMessage("Couldn't allocate memory for TokenInsert_t");
    }
    // The reading state changes only once nothing can be refused any more; a refused file leaves
    // the cursor and counters where they were.
    TokenCounters().line = 1;
    TokenCounters().column = 0;
    cursor = text;
    includes = r;
    ++includeDepth;
    return 1;
  } catch (const ErrType&) {
    context.Catch();
    return 0;
  }
}

// [SECTION] Global strings

stVariable_t* DeclareGlobalString(stScope_t* scope, const char* text) {
  cError context("DeclareGlobalString");
  try {
    // A missing scope or text gives null without an error being reported.
    if (!scope || !text) return nullptr;
    // Literals inside a function also go to the global scope; a scope with no global pointer is
    // taken as the global one itself.
    stScope_t* global = scope->global ? scope->global : scope;
    // The counter is stored only after AddVar has succeeded, so a refused literal uses up no
    // number. The first name ends in 0001.
    int32_t number = global->globalStringCounter + 1;
    char display[kScriptNameSize];
    std::snprintf(display, sizeof display, "__$$global_charstring_%.4d", number);
    char key[kScriptNameSize];
    UpperCopy(key, display);

    // The room is counted from the text as written, before backslash-n pairs shrink it.
    int32_t offset = global->dataOffset;
    // For a, backslash, n, b the room is 4 + 1 = 5, rounded up to 8. The sum is 64-bit, so the
    // comparison with the capacity cannot overflow.
    int64_t room = RoundUp4((int64_t)std::strlen(text) + 1);
    if (!global->dataBase || offset < 0 || offset + room > global->dataCapacity) {
      cError::ReportMessage("Exceeded static char array bounds");
    }
    stVariable_t* v = AddVar(global, key, display, GetTypeIndex(global->typeTable, "char"), 0, 0, 0, nullptr);
    if (!v) cError::Report(ERR_ADD_VAR);
    global->globalStringCounter = number;
    // The type is char, and the pointer level of 1 makes the literal a "char *".
    v->pointerLevel = 1;
    v->referenceMarker = kStringLiteralMarker;
    v->offset = offset;
    char* out = reinterpret_cast<char*>(global->dataBase) + offset;
    for (const char* p = text; *p; ++p) {
      // Only backslash-n is translated; other backslashes are copied as they stand. A pair writes
      // one byte for two read, so the output cannot outgrow the room reserved above.
      if (p[0] == '\\' && p[1] == 'n') {
        *out++ = '\n';
        ++p;
      } else {
        *out++ = *p;
      }
    }
    *out = 0;
    // Advances by a multiple of 4, so an aligned offset stays aligned for whatever is placed next.
    global->dataOffset = (int32_t)(offset + room);
    return v;
  } catch (const ErrType&) {
    context.Catch();
    return nullptr;
  }
}

}  // namespace Quor::Script
