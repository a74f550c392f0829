// The script tokenizer: splits source text into tokens for the parsers and resolves names as it goes
// (a declared variable, a function, a namespace word and its dotted member), turns string literals
// into global strings, reads numbers with their bases and suffixes, and follows INCLUDE files.
// Invariants:
// - The line and column counters are process-wide (TokenCounters); one text is read at a time.
// - Scanning never reads past the text's terminating zero and never writes past a buffer: a lexeme
//   longer than 200 characters, a number text over 99 and a literal over 9,999 are refused with an
//   error, the rest of the text left readable.
// - Bytes 128 to 255 are parts of words (of names), never blanks; a name holding one is refused
//   by the parser's name check, a string literal keeps them as they are.
#pragma once

#include <cstdint>
#include <string>

#include "core/CompilerRecords.h"

namespace Quor::Script {

struct stExprResult_t;

enum TokenId : int32_t {
  tUnknown = 0,
  tPlus = 1,
  tStar = 2,
  tMinus = 3,
  tDiv = 4,
  tAnd = 5,
  tOr = 6,
  tVariable = 7,
  tUserFunc = 8,
  tInteger = 9,
  tFloat = 10,
  tAndIf = 11,
  tOrIf = 12,
  tCaret = 13,
  tMod = 14,
  tNeg = 15,
  tLParen = 16,
  tRParen = 17,
  tColon = 19,
  tSemicolon = 20,
  tAssign = 21,
  tDeref = 22,
  tAddrOf = 23,
  tNot = 24,
  tEqual = 25,
  tGreater = 26,
  tLess = 27,
  tNotEqual = 29,
  tLessEqual = 30,
  tGreaterEqual = 31,
  tAmpersandAlias = 32,  // what & becomes where it is no operator
  tComma = 33,
  tNamespace = 35,
  tEOF = 36,
  tInt = 38,
  tLong = 40,
  tChar = 41,
  tUnsigned = 42,
  tVar = 43,
  tFunction = 45,
  tOverload = 46,
  tThread = 47,
  tBegin = 48,
  tReturn = 49,
  tIf = 50,
  tThen = 51,
  tElse = 52,
  tFor = 53,
  tRepeat = 54,
  tUntil = 55,
  tTo = 56,
  tDo = 57,
  tStep = 58,
  tStopCompile = 59,
  tEnd = 60,
  tInclude = 61,
  tBreakCompile = 62,
  tIncludeName = 63,
  tStopCalc = 64,
};

struct stToken_t {
  int32_t nodeType;  // filled by the expression parser
  int32_t id;
  union {
    int32_t integer;
    stVariable_t* variable;
    stUserFunction_t* function;
  } value;
  float floatValue;
  int32_t reserved[2];
  int32_t line;  // where the scan for the token began (before white space)
  int32_t column;
  int32_t lvalue;  // set on assignment targets by the fix-ups
  int32_t typeIndex;
  int32_t pointerLevel;
  int32_t indirection;   // 0 the value, -1 its address, +1 one more dereference
  stExprResult_t* args;  // a call's arguments, in order
  int64_t reserved2;
};

// One open INCLUDE: the included text and where the outer text resumes. The file's device and
// inode say which file it is, however its name was spelt, so that a file that includes itself
// (directly or through others) is refused instead of read for ever.
struct TokenInsert_t {
  TokenInsert_t* next;  // the outer record
  int32_t savedLine;
  int32_t savedColumn;
  char* text;  // owned
  const char* savedCursor;
  std::string name;  // as the INCLUDE wrote it, for messages
  uint64_t device = 0;
  uint64_t inode = 0;
};

constexpr int kTokenTextMax = 200;  // characters of a lexeme
constexpr int kNumberTextMax = 99;  // characters of a number's text
constexpr int kStringLiteralMax = 9999;
constexpr int kStringBufferBytes = 10240;

class CToken {
 public:
  // Reads text (not copied; it must outlive the tokenizer) with names resolved in scope and
  // program when given. Sets the column counter to 0.
  CToken(const char* text, stScope_t* scope, stScriptProgram_t* program);
  ~CToken();
  CToken(const CToken&) = delete;
  CToken& operator=(const CToken&) = delete;

  // The next token: the tokenizer's own record (newRecord 0) or one the caller deletes.
  stToken_t* GetToken(int newRecord);
  // Skips comments and scans one lexeme into the token texts; answers its length.
  int GetString();
  // The current word lexeme as a 32-bit number; answers 0.
  int GetNumber(uint32_t* value);
  // Skips blanks, counting lines and columns: 0 at the end of the text, else 1.
  int SkipWhiteSpace();
  // Makes the file's text the current text until it ends; answers 1 (0 when refused). A file that
  // is not a regular file, or one already being read by an open INCLUDE, is refused, naming
  // directiveLine (the INCLUDE's own line; 0: the line read up to).
  int InsertFile(const char* fileName, int32_t directiveLine = 0);

  stToken_t token = {};
  stToken_t lastToken = {};
  int32_t readAgain = 0;        // set: the next GetToken gives lastToken again
  int32_t includeNameMode = 0;  // set: a string literal is an include file name (tIncludeName)
  const char* scanStart = nullptr;
  const char* textStart = nullptr;
  char tokenText[kTokenTextMax + 1] = {};
  int32_t lexemeLength = 0;
  stScope_t* scope = nullptr;
  stScriptProgram_t* program = nullptr;
  TokenInsert_t* includes = nullptr;
  char upperText[kTokenTextMax + 1] = {};
  const char* cursor = nullptr;
  char* stringBuffer = nullptr;
  int32_t includeDepth = 0;

 private:
  const char* m_lexemeStart = nullptr;  // where GetString's lexeme began (after comments)

  void ScanToken(stToken_t* t);
  void ScanNumber(stToken_t* t, const char* lexemeStart);
  void ScanWord(stToken_t* t);
  void ScanOperator(stToken_t* t, const char* lexemeStart);
  void ScanString(stToken_t* t, const char* lexemeStart);
  void MergeCompound(stToken_t* t);
  bool PopInclude();
  void SkipComments();
};

// The characters that make operator runs (a name holding one is refused).
bool IsOperatorCharacter(unsigned char c);

// Declares a string literal as the global "__$$global_charstring_nnnn" (numbered from 1) and copies
// its text into the global data area; null (after an error) when there is no room.
stVariable_t* DeclareGlobalString(stScope_t* scope, const char* text);

}  // namespace Quor::Script
