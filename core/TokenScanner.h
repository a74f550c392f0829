// The table-driven token scanner: words, numbers, operators, character and string literals, with
// comments skipped and lines and columns counted; used by the font-description parser and, with a
// compiler context, by the script compiler.
// Invariants:
// - The line and column counters and the last message are process-wide (ScannerState) and unguarded:
//   one thread scans at a time. The line counter is never reset by the scanner.
// - Scanning never reads or steps past the text's terminating zero and never writes past a buffer:
//   a lexeme keeps at most 199 characters, a number with its fraction 99, a string literal 10,239;
//   what is longer is read to its end and given as a token of kind 0.
// - Errors raised while scanning stop in the routine that raised them; nothing is thrown to callers.
#pragma once

#include <cstdint>

#include "core/CompilerRecords.h"

namespace Quor {

// Token kinds the scanner produces itself; the tables add their own codes.
enum : int32_t {
  kTokenUnknown = 0,
  kTokenVariable = 7,
  kTokenFunction = 8,
  kTokenInteger = 9,
  kTokenFloat = 10,
  kTokenNamespace = 35,
  kTokenEnd = 36,
  kTokenRawString = 63,
};

// Error numbers raised (and handled) inside the scanner.
enum : int32_t {
  kErrCommentAtEnd = 0x1002,
  kErrStringAtEnd = 0x1004,
  kErrStringLineBreak = 0x1014,
};

constexpr int kTokenTextSize = 200;       // 199 characters and the zero
constexpr int kNumberTextSize = 100;      // 99 characters and the zero
constexpr int kStringBufferSize = 10240;  // 10,239 characters and the zero

// A keyword or operator: keyword texts are upper case with a leading "!" marker ("!BOLD").
struct stTokenTableEntry_t {
  const char* text;
  int32_t code;
};

// The tables used when the caller gives none: the script language's 36 keywords (ended by an entry
// with no text) and 27 operators.
constexpr int kDefaultKeywordCount = 36;
constexpr int kDefaultOperatorCount = 27;
extern const stTokenTableEntry_t kDefaultKeywords[kDefaultKeywordCount + 1];
extern const stTokenTableEntry_t kDefaultOperators[kDefaultOperatorCount];

// 16 bytes: an integer in words[0] (for a float its integer part, with the float in words[3]), or
// the compiler's record for a resolved name.
union stTokenValue_t {
  int32_t words[4];
  void* record;
};

struct stToken_t {
  int32_t kind;
  stTokenValue_t value;
  int32_t line;    // the line counter when the token was started
  int32_t column;  // the column counter when the token was started
  int32_t typeIndex;

  int32_t Integer() const { return value.words[0]; }
  float Float() const;
};

struct stScannerState_t {
  int32_t line;
  int32_t column;
  int32_t tokenStartColumn;  // the column at the start of the last GetToken
  const char* lastMessage;   // the step in progress that can fail, for the caller's error report
};
stScannerState_t& ScannerState();

class CToken {
 public:
  CToken() = default;
  CToken(const CToken&) = delete;
  CToken& operator=(const CToken&) = delete;

  // Starts reading text; scope is the compiler context, or null. Clears the tables, flags, program
  // and inserted-text stack, and sets the column counter to 0.
  void Init(const char* text, stScope_t* scope);
  // Installs the caller's tables (null for the defaults); operatorCount entries of operators.
  void SetSource(const stTokenTableEntry_t* keywords, const stTokenTableEntry_t* operators,
                 int operatorCount);
  // Skips blanks (codes 1 to 32), counting lines and columns: 0 at the end of the text, else 1.
  int SkipBlanks();

  stToken_t current = {};
  stToken_t saved = {};
  int32_t pushBack = 0;  // set: the next GetToken gives the saved token again
  const stTokenTableEntry_t* operators = nullptr;
  const stTokenTableEntry_t* keywords = nullptr;
  int32_t rawString = 0;  // set: a string literal is given as kind 63 with its text
  const char* tokenStart = nullptr;
  int32_t operatorCount = 0;
  const char* sourceStart = nullptr;
  char rawText[kTokenTextSize] = {};  // the lexeme as written
  int32_t lexemeLength = 0;
  stScope_t* scope = nullptr;
  stScriptProgram_t* program = nullptr;
  TokenInsert_t* insertStack = nullptr;
  int32_t insertDepth = 0;
  char text[kTokenTextSize] = {};  // the lexeme, upper-cased (a to z) when GetToken returns
  const char* position = nullptr;  // the next unread character
  char* stringBuffer = nullptr;    // exists only while a string literal is read

  // Working state of the last lexeme, for the scanner's own routines.
  const char* m_lexemeStart = nullptr;
  int32_t m_runLength = 0;      // the whole run, which may be longer than the text kept of it
  bool m_lexemeFailed = false;  // an error ended the lexeme (a comment reached the end)
};

// The next token: the scanner's own record (fresh 0) or a new one the caller deletes (fresh non-zero;
// null when it cannot be allocated).
stToken_t* GetToken(CToken* scanner, int fresh);
// Reads the next lexeme (after comments) into both token texts and answers its length.
int GetString(CToken* scanner);
// The current lexeme as an integer (decimal, "0x" hexadecimal, "b" binary, "k", "U", "L" suffixes),
// wrapping modulo 2^32. Answers 0, or -1 for a lexeme over 99 characters (value 0).
int GetNumber(CToken* scanner, stTokenValue_t* value);

}  // namespace Quor
