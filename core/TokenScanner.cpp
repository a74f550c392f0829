// The token scanner: character classes, lexemes and comments, numbers, literals, tokens.
// Invariants:
// - The position only ever moves forward over a character that is not the terminating zero, or back
//   to a place it has already passed; every move forward goes through Step, which keeps the line
//   and column counters.
// - Every routine that can raise an error holds its own cError and handles what it raises, so the
//   scanner hands no exception to its caller.
// Sections: Tables, Characters, Lexemes, Numbers, Literals, Names, Tokens
#include "core/TokenScanner.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "core/ErrorContext.h"
#include "core/TokenNames.h"

namespace Quor {

// [SECTION] Tables

const stTokenTableEntry_t kDefaultKeywords[kDefaultKeywordCount + 1] = {
    {"!VAR", 43},    {"!VARS", 43},     {"!PROCEDURE", 45},   {"!OVERLOAD", 46},
    {"!THREAD", 47}, {"!FUNCTION", 45}, {"!STOPCOMPILE", 59}, {"!BREAKCOMPILE", 62},
    {"!BEGIN", 48},  {"!RETURN", 49},   {"!DIV", 4},          {"!FOR", 53},
    {"!REPEAT", 54}, {"!UNTIL", 55},    {"!TO", 56},          {"!DO", 57},
    {"!IF", 50},     {"!THEN", 51},     {"!ELSE", 52},        {"!STEP", 58},
    {"!END", 60},    {"!STOPCALC", 64}, {"!INTEGER", 38},     {"!INT", 38},
    {"!LONG", 40},   {"!UNSIGNED", 42}, {"!CHAR", 41},        {"!BEGIN", 48},
    {"!MOD", 14},    {"!NOT", 24},      {"!END", 60},         {"!INCLUDE", 61},
    {"!OR", 6},      {"!AND", 5},       {"!ORIF", 12},        {"!ANDIF", 11},
    {nullptr, 0},
};

// The first entry that fits wins, so "&&", "<=", ">=" and the second "-" are never produced; nor are
// "!=" and "!", since "!" is no operator character.
const stTokenTableEntry_t kDefaultOperators[kDefaultOperatorCount] = {
    {"-", 3},   {"+", 1},  {"*", 2},   {"/", 4},  {"&", 5},  {"&&", 11}, {"||", 12}, {"^", 13}, {"%", 14},
    {"(", 16},  {")", 17}, {"-", 15},  {"{", 48}, {"}", 60}, {":=", 21}, {":", 19},  {";", 20}, {"==", 25},
    {"!=", 29}, {"!", 24}, {"<>", 29}, {"<", 27}, {">", 26}, {"<=", 30}, {">=", 31}, {"@", 23}, {",", 33},
};

namespace {

constexpr const char* kMsgInvalidChar = "Invalid character.";
constexpr const char* kMsgNoFloat = "Couldn't convert number to float";
constexpr const char* kMsgNumberTooLong =
    "Programmer Fault -- Found number > 99 chars.  Report to Ostrevane.";
constexpr const char* kMsgNoStringBuffer = "Couldn't allocate array for string consumption.";
constexpr const char* kMsgStringAtEnd = "Found EOF while looking for string.";
constexpr const char* kMsgStringTooLong = "Exceeded static char array bounds";

stScannerState_t g_state = {1, 0, 0, nullptr};

// [SECTION] Characters

enum eCharClass : uint8_t { kClassNone, kClassWord, kClassOperator, kClassBlank };

// Bytes 128 to 255 are parts of UTF-8 characters, so they read as word characters: a face name such
// as "Café" stays one word.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 1; c <= 32; ++c) classes[c] = kClassBlank;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kClassWord;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kClassWord;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kClassWord;
  classes['_'] = kClassWord;
  for (int c = 128; c <= 255; ++c) classes[c] = kClassWord;
  for (const char* p = "\"#$%&'()*+,-./:;<=>@[]^{|}~"; *p; ++p) classes[(unsigned char)*p] = kClassOperator;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

uint8_t ClassOf(char c) { return kClasses[(unsigned char)c]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// Counters wrap instead of overflowing: a text of more than 2^31 lines or columns is not refused.
int32_t Bump(int32_t n) { return (int32_t)((uint32_t)n + 1u); }

// Moves over one character that is not the terminating zero.
void Step(CToken* t) {
  char c = *t->position++;
  if (c == '\n') {
    g_state.line = Bump(g_state.line);
    g_state.column = 0;
  } else {
    g_state.column = Bump(g_state.column);
  }
}

// Moves back over characters of the current line that were already passed.
void StepBack(CToken* t, int32_t count) {
  t->position -= count;
  g_state.column = (int32_t)((uint32_t)g_state.column - (uint32_t)count);
}

// Where the scanner stands, to go back to after looking ahead.
struct stMark_t {
  const char* position;
  int32_t line;
  int32_t column;
};
stMark_t Mark(const CToken* t) { return {t->position, g_state.line, g_state.column}; }
void Return(CToken* t, const stMark_t& m) {
  t->position = m.position;
  g_state.line = m.line;
  g_state.column = m.column;
}

[[noreturn]] void Raise(cError& context, int32_t number) {
  context.errorNumber = number;
  throw ErrType{number};
}

// Both token texts get the text (cut to 199 characters).
void SetTexts(CToken* t, const char* s, size_t length) {
  if (length > (size_t)kTokenTextSize - 1) length = kTokenTextSize - 1;
  std::memcpy(t->rawText, s, length);
  t->rawText[length] = 0;
  std::memcpy(t->text, t->rawText, length + 1);
  t->lexemeLength = (int32_t)length;
}

}  // namespace

stScannerState_t& ScannerState() { return g_state; }

float stToken_t::Float() const { return std::bit_cast<float>(value.words[3]); }

void CToken::Init(const char* source, stScope_t* compilerScope) {
  position = sourceStart = source;
  scope = compilerScope;
  rawString = 0;
  pushBack = 0;
  program = nullptr;
  insertStack = nullptr;
  insertDepth = 0;
  keywords = nullptr;
  operators = nullptr;
  operatorCount = 0;
  g_state.column = 0;
}

void CToken::SetSource(const stTokenTableEntry_t* keywordTable, const stTokenTableEntry_t* operatorTable,
                       int count) {
  keywords = keywordTable;
  operators = operatorTable;
  operatorCount = count;
}

int CToken::SkipBlanks() {
  if (!position) return 0;
  for (;;) {
    char c = *position;
    if (!c) return 0;
    if (ClassOf(c) != kClassBlank) return 1;
    Step(this);
  }
}

// [SECTION] Lexemes

namespace {

// Skips the comments where a lexeme starts; the end of the text inside one raises an error.
void SkipComments(CToken* t, cError& context) {
  while (t->position[0] == '/') {
    if (t->position[1] == '*') {
      Step(t);
      Step(t);
      while (!(t->position[0] == '*' && t->position[1] == '/')) {
        if (!*t->position) Raise(context, kErrCommentAtEnd);
        Step(t);
      }
      Step(t);
      Step(t);
    } else if (t->position[1] == '/') {
      Step(t);
      Step(t);
      for (;;) {
        char c = *t->position;
        if (!c) Raise(context, kErrCommentAtEnd);
        Step(t);
        if (c == '\n') break;
      }
    } else {
      return;
    }
    t->SkipBlanks();
  }
}

}  // namespace

int GetString(CToken* t) {
  cError context("GetString");
  t->m_lexemeFailed = false;
  if (!t->position) {
    t->m_runLength = 0;
    SetTexts(t, "", 0);
    return 0;
  }
  try {
    SkipComments(t, context);
    t->m_lexemeStart = t->position;
    char first = *t->position;
    uint8_t cls = ClassOf(first);
    if (!first) {
      // the end of the text: an empty lexeme
    } else if (first == '\'' || (cls != kClassWord && cls != kClassOperator)) {
      Step(t);  // a quote, or a character of no class, stands alone
    } else {
      while (*t->position && ClassOf(*t->position) == cls) Step(t);
    }
  } catch (const ErrType&) {
    if (context.PassOutward()) throw;
    t->m_lexemeFailed = true;
    t->m_lexemeStart = t->position;
  }
  t->m_runLength = (int32_t)(t->position - t->m_lexemeStart);
  SetTexts(t, t->m_lexemeStart, (size_t)t->m_runLength);
  return t->lexemeLength;
}

// [SECTION] Numbers

int GetNumber(CToken* t, stTokenValue_t* value) {
  cError context("GetNumber");
  value->words[0] = value->words[1] = 0;
  int n = t->lexemeLength;
  if (t->m_runLength >= kNumberTextSize) {
    g_state.lastMessage = kMsgNumberTooLong;
    return -1;
  }
  const char* s = t->rawText;
  bool hex = false, kilo = false, binary = false;
  if (n >= 2) {
    if (s[0] == '0' && s[1] == 'x') {
      hex = true;
      s += 2;
      n -= 2;
    }
    // Suffixes come off the end in this order; a final "b" overrides hexadecimal ("0x1b" is 1).
    if (n > 0 && s[n - 1] == 'L') --n;
    if (n > 0 && s[n - 1] == 'k') {
      kilo = true;
      --n;
    }
    if (n > 0 && s[n - 1] == 'U') --n;
    if (n > 0 && s[n - 1] == 'b') {
      binary = true;
      --n;
    }
  }
  uint32_t base = binary ? 2 : hex ? 16 : 10;
  // The characters are not checked ("12pt" is 1908); the value wraps modulo 2^32.
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)s[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (base == 16 && letter) c = (unsigned char)(UpperAscii((char)c) - 7);
    v = v * base + (uint32_t)(c - 48);
  }
  if (kilo) v <<= 10;
  value->words[0] = (int32_t)v;
  return 0;
}

namespace {

// After an integer and a ".": reads the fraction, which must be a number lexeme, and makes the token
// a float of the joined text. The fraction is read as a lexeme, not as a token, so "1.2.3" never
// nests and an inserted text is never left half-way through a number.
void ReadFloat(CToken* t, stToken_t* result) {
  char joined[kTokenTextSize];
  size_t intLength = (size_t)t->lexemeLength;
  std::memcpy(joined, t->rawText, intLength);
  joined[intLength] = '.';
  Step(t);
  stMark_t afterPoint = Mark(t);
  g_state.lastMessage = kMsgNoFloat;

  bool isNumber = false;
  if (t->SkipBlanks()) {
    GetString(t);
    isNumber = !t->m_lexemeFailed && IsDigit(t->rawText[0]);
  }
  if (!isNumber) {
    // Not a number: the integer and the point are an unknown token; what follows is read again.
    Return(t, afterPoint);
    result->kind = kTokenUnknown;
    SetTexts(t, joined, intLength + 1);
    return;
  }
  size_t length = intLength + 1 + (size_t)t->m_runLength;
  if (length >= (size_t)kNumberTextSize) {
    g_state.lastMessage = kMsgNumberTooLong;
    result->kind = kTokenUnknown;
    return;
  }
  std::memcpy(joined + intLength + 1, t->rawText, (size_t)t->m_runLength);
  joined[length] = 0;

  // Locale-independent; reading stops at the first character that is no part of a number ("1.5k").
  double d = 0;
  if (std::from_chars(joined, joined + length, d).ec != std::errc{}) {
    Return(t, afterPoint);
    result->kind = kTokenUnknown;
    SetTexts(t, joined, intLength + 1);
    return;
  }
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float f = d > FLT_MAX ? kInfinity : d < -FLT_MAX ? -kInfinity : (float)d;
  result->value.words[3] = std::bit_cast<int32_t>(f);
  result->kind = kTokenFloat;
  result->typeIndex = t->scope ? GetTypeIndex(t->scope->typeTable, "float") : -2;
  SetTexts(t, joined, length);
}

void ReadNumber(CToken* t, stToken_t* result) {
  if (GetNumber(t, &result->value) != 0) return;
  if (*t->position == '.') {
    ReadFloat(t, result);
    return;
  }
  result->kind = kTokenInteger;
  if (t->scope) result->typeIndex = GetTypeIndex(t->scope->typeTable, "int");
}

// [SECTION] Literals

// After the opening quote: the next character is the value, then one more is stepped over as the
// closing quote without looking at it. Neither step goes past the end of the text.
void ReadCharLiteral(CToken* t, stToken_t* result) {
  char c = *t->position;
  if (c == '\'') {
    Step(t);
  } else if (c) {
    result->value.words[0] = (int8_t)c;
    g_state.lastMessage = kMsgInvalidChar;
    Step(t);
    if (*t->position) Step(t);
  }
  result->kind = kTokenInteger;
  if (t->scope) result->typeIndex = GetTypeIndex(t->scope->typeTable, "char");
}

// Reads a double-quoted literal into the string buffer; adjacent literals separated by blanks are
// joined. A literal longer than the buffer is read to its end and refused.
void ReadStringLiteral(CToken* t, stToken_t* result, cError& context) {
  g_state.lastMessage = kMsgNoStringBuffer;
  t->stringBuffer = (char*)std::malloc(kStringBufferSize);
  if (!t->stringBuffer) return;
  StepBack(t, t->m_runLength - 1);  // just after the opening quote
  g_state.lastMessage = kMsgStringAtEnd;
  size_t n = 0;
  bool tooLong = false;
  for (;;) {
    char c = *t->position;
    if (!c) Raise(context, kErrStringAtEnd);
    if (c == '\r' || c == '\n') Raise(context, kErrStringLineBreak);
    Step(t);
    if (c == '"') {
      if (t->SkipBlanks() && *t->position == '"') {
        Step(t);
        continue;
      }
      break;
    }
    if (n < (size_t)kStringBufferSize - 1) {
      t->stringBuffer[n++] = c;
    } else {
      tooLong = true;
    }
  }
  t->stringBuffer[n] = 0;

  if (tooLong) {
    g_state.lastMessage = kMsgStringTooLong;
    SetTexts(t, t->stringBuffer, n);
  } else if (t->rawString) {
    result->kind = kTokenRawString;
    SetTexts(t, t->stringBuffer, n);
  } else if (t->scope) {
    g_state.lastMessage = kMsgStringTooLong;
    if (stVariable_t* var = DeclareGlobalString(t->scope, t->stringBuffer)) {
      result->kind = kTokenVariable;
      result->value.record = var;
    }
  } else {
    // Without a compiler context a literal has no meaning: an unknown token carrying its text.
    SetTexts(t, t->stringBuffer, n);
  }
}

// [SECTION] Names

int32_t MatchKeyword(const stTokenTableEntry_t* table, const char* lexeme) {
  for (const stTokenTableEntry_t* e = table; e->text; ++e) {
    if (!e->text[0]) continue;
    const char* word = e->text + 1;  // past the marker
    int i = 0;
    while (word[i] && ((unsigned char)lexeme[i] & ~0x20) == (unsigned char)word[i]) ++i;
    if (!word[i] && !lexeme[i]) return e->code;
  }
  return kTokenUnknown;
}

// A namespace word followed directly by ".member" names the variable or function "NAME.MEMBER" when
// there is one; otherwise reading goes on just after the namespace word.
void ReadMember(CToken* t, stToken_t* result) {
  if (*t->position != '.') return;
  stMark_t afterName = Mark(t);
  char joined[kNumberTextSize];
  size_t nameLength = (size_t)t->lexemeLength;
  char name[kTokenTextSize];
  std::memcpy(name, t->rawText, nameLength + 1);

  Step(t);
  GetString(t);
  size_t length = nameLength + 1 + (size_t)t->m_runLength;
  void* found = nullptr;
  int32_t kind = kTokenUnknown;
  if (length < sizeof joined) {
    std::memcpy(joined, name, nameLength);
    joined[nameLength] = '.';
    std::memcpy(joined + nameLength + 1, t->rawText, (size_t)t->m_runLength);
    joined[length] = 0;
    if ((found = FindVariable(t->scope, joined))) {
      kind = kTokenVariable;
    } else if ((found = FindFunction(t->program->functionList, joined, nullptr))) {
      kind = kTokenFunction;
    }
  }
  if (found) {
    result->kind = kind;
    result->value.record = found;
    SetTexts(t, joined, length);
    return;
  }
  if (length >= sizeof joined) result->kind = kTokenUnknown;
  Return(t, afterName);
  SetTexts(t, name, nameLength);
}

void ResolveName(CToken* t, stToken_t* result) {
  if (stVariable_t* v = FindVariable(t->scope, t->rawText)) {
    result->kind = kTokenVariable;
    result->value.record = v;
    return;
  }
  if (!t->program) return;
  if (stUserFunction_t* f = FindFunction(t->program->functionList, t->rawText, nullptr)) {
    result->kind = kTokenFunction;
    result->value.record = f;
    return;
  }
  if (stNamespace_t* n = FindTypedRecord(&t->program->namespaces, t->rawText)) {
    result->kind = kTokenNamespace;
    result->value.record = n;
    ReadMember(t, result);
  }
}

void ReadWord(CToken* t, stToken_t* result) {
  if (t->m_runLength >= kTokenTextSize) return;  // longer than any keyword or name: unknown
  result->kind = MatchKeyword(t->keywords ? t->keywords : kDefaultKeywords, t->rawText);
  if (result->kind == kTokenUnknown && t->scope) ResolveName(t, result);
}

// The first entry that is a beginning of the run gives the kind; the rest of the run is read again
// as the next token. Empty entries are passed over: they would fit every run and never move on.
void ReadOperator(CToken* t, stToken_t* result) {
  const stTokenTableEntry_t* table = t->operators ? t->operators : kDefaultOperators;
  int count = t->operators ? t->operatorCount : kDefaultOperatorCount;
  for (int i = 0; i < count; ++i) {
    const char* op = table[i].text;
    if (!op || !op[0]) continue;
    size_t length = strnlen(op, (size_t)t->m_runLength + 1);
    if (length > (size_t)t->m_runLength || std::memcmp(op, t->m_lexemeStart, length) != 0) continue;
    result->kind = table[i].code;
    StepBack(t, t->m_runLength - (int32_t)length);
    return;
  }
}

// [SECTION] Tokens

// Ends an inserted text: reading resumes where it was inserted.
void PopInsert(CToken* t) {
  TokenInsert_t* top = t->insertStack;
  std::free(top->text);
  g_state.line = top->savedLine;
  g_state.column = top->savedColumn;
  t->position = top->savedPosition;
  t->insertStack = top->next;
  delete top;
  --t->insertDepth;
}

// Scans one token into result. Answers false at the end of the text (kind 36).
bool ScanToken(CToken* t, stToken_t* result, cError& context) {
  for (;;) {
    while (!t->SkipBlanks()) {
      if (!t->insertStack) {
        result->kind = kTokenEnd;
        return false;
      }
      PopInsert(t);
    }
    GetString(t);
    // A comment that runs to the end of the text leaves nothing to read: that is the end, not a token.
    if (t->m_lexemeFailed || t->m_runLength > 0 || *t->position) break;
  }
  char first = t->rawText[0];
  if (first == '\'') {
    ReadCharLiteral(t, result);
  } else if (IsDigit(first)) {
    ReadNumber(t, result);
  } else if (ClassOf(first) == kClassWord) {
    ReadWord(t, result);
  } else if (first == '"') {
    ReadStringLiteral(t, result, context);
  } else if (ClassOf(first) == kClassOperator) {
    ReadOperator(t, result);
  }
  // A character of no class ("!", "?", the backslash, the grave accent) is an unknown token of its
  // own: the operator table's entries that begin with "!" are never reached.
  return true;
}

// "OR IF" and "AND IF" (any case, blanks between) are one token; the letters after IF are not looked at.
void MergeWords(CToken* t, stToken_t* result) {
  if (result->kind != 6 && result->kind != 5) return;
  stMark_t m = Mark(t);
  t->SkipBlanks();
  const char* p = t->position;
  if (p[0] && (p[0] & ~0x20) == 'I' && (p[1] & ~0x20) == 'F') {
    result->kind = result->kind == 6 ? 12 : 11;
    Step(t);
    Step(t);
  } else {
    Return(t, m);
  }
}

}  // namespace

stToken_t* GetToken(CToken* t, int fresh) {
  if (!t) return nullptr;
  t->stringBuffer = nullptr;
  stToken_t* result = fresh ? new (std::nothrow) stToken_t : &t->current;
  if (!result) return nullptr;
  bool scanned = false;
  {
    cError context("GetToken");
    g_state.tokenStartColumn = g_state.column;
    *result = stToken_t{};
    result->line = g_state.line;
    result->column = g_state.column;
    result->typeIndex = -1;
    t->tokenStart = t->position;
    if (t->pushBack) {
      t->pushBack = 0;
      *result = t->saved;
      return result;
    }
    try {
      scanned = ScanToken(t, result, context);
    } catch (const ErrType&) {
      if (context.PassOutward()) {
        std::free(t->stringBuffer);
        t->stringBuffer = nullptr;
        if (fresh) delete result;
        throw;
      }
      result->kind = kTokenUnknown;
      scanned = true;
    }
  }
  if (scanned) MergeWords(t, result);
  std::free(t->stringBuffer);
  t->stringBuffer = nullptr;
  // The end is kept too: a caller that pushes back what it read must get the end again, not the
  // token before it, or a loop that stops at the end replays that token for ever.
  t->saved = *result;
  if (scanned) {
    for (char* p = t->text; *p; ++p) *p = UpperAscii(*p);
  }
  return result;
}

}  // namespace Quor
