// The script compiler's symbol records: the fields the token scanner reads and writes when it is
// given a compiler context, followed by the fields only the script compiler (script/) uses.
// Invariants:
// - Every record is plain data and whole when zeroed: whoever makes one makes it with new T{}, so a
//   field the maker does not know is 0 (or null).
// - Names live in inline fields (99 characters and the zero for variables, functions and namespace
//   words, 55 for types); the upper-case name is the one lookups compare against.
// - Lists are walked from their first record by the links named here; records stay alive for the
//   whole compile, so a token may hold a pointer to one.
// - Inserted texts are allocated with malloc and their entries with new: the scanner frees both
//   when it pops an entry at the end of its text.
#pragma once

#include <cstdint>

// Records of the script compiler that these records point at; the core never looks inside them.
namespace Quor::Script {
struct stOverload_t;
struct stScriptRun_t;
}  // namespace Quor::Script

namespace Quor {

constexpr int kScriptNameSize = 100;
constexpr int kScriptTypeNameSize = 56;

// The reference marker of the global character array that holds a string literal.
constexpr int32_t kStringLiteralMarker = -2;

struct stScope_t;

// One array dimension of a type.
struct stTypeDim_t {
  int32_t count;
  stTypeDim_t* next;
};

struct stVarType_t {
  char name[kScriptTypeNameSize];
  int32_t bitWidth;
  stTypeDim_t* dims;  // none for a plain type
  stVarType_t* next;

  // The compiler's fields.
  stVarType_t* previous;
  char* pName;  // points at name
  int32_t index;
  uint8_t simple;  // no markers, no dimensions, at most 32 bits: interchangeable with the others
  uint8_t isSigned;
  int32_t marker;
  int32_t byteSize;  // bits / 8, times the dimension counts
  int32_t strict;
  int32_t arrayFlag;
  Script::stOverload_t* firstOverload;  // operators and conversions with this type on the left
  Script::stOverload_t* lastOverload;
  int32_t overloadCount;  // the id the next overload gets
};

// A scope's list of types; a type's index is its 0-based position in it.
struct stTypeTable_t {
  stVarType_t* first;
  stVarType_t* last;
  int32_t count;
  uint8_t flag;
};

struct stVariable_t {
  stVariable_t* next;  // declaration order
  stVariable_t* previous;
  char upperName[kScriptNameSize];
  char displayName[kScriptNameSize];
  char* pUpperName;  // point at the two fields above
  char* pDisplayName;
  int32_t pointerLevel;  // 1 for a string literal's array
  int32_t valueWord;
  void* data;
  int32_t local;   // 1 when the scope has a parent
  int32_t offset;  // in the data area
  int32_t typeIndex;
  int32_t size;             // bytes
  int32_t referenceMarker;  // kStringLiteralMarker for a string literal

  // The compiler's fields.
  int32_t phantom;       // a name met in an expression before any declaration
  stScope_t* homeScope;  // a phantom's scope, where the fix-up declares it
};

struct stScope_t {
  int32_t globalStringCounter;  // read in the global scope only
  int32_t dataCapacity;         // bytes of the data area
  int32_t dataOffset;           // next free byte of the data area
  uint8_t* dataBase;            // the data area (global scope only)
  stScope_t* parent;            // none for the outermost scope
  stScope_t* global;            // the outermost scope; it points at itself
  stTypeTable_t* typeTable;
  stVariable_t* firstVar;
  int32_t varCount;
  stVariable_t* lastVar;

  // The compiler's fields.
  stVariable_t* cursor;  // the declaration parser's place in a name list
  int32_t growsDown;     // function scopes hand out frame offsets downward
};

struct stUserFunction_t {
  stUserFunction_t* newer;  // the program's list runs from the oldest function to the newest
  char upperName[kScriptNameSize];

  // The compiler's fields.
  stUserFunction_t* older;
  stVariable_t* result;  // the variable of the function's own name, when it returns a value
  char displayName[kScriptNameSize];
  char* pUpperName;
  char* pDisplayName;
  stScope_t* params;  // none without parameters
  int32_t paramCount;
  int32_t id;        // code offset of the entry, or the negative number of a built-in
  int32_t argBytes;  // bytes of the arguments, plus 4
  int32_t localsSize;
  int32_t returnType;  // -1: no value
  int32_t returnPointerLevel;
  int32_t thread;  // declared with THREAD
};

// A namespace word ("WINDOW"): a name that may be followed by ".member".
struct stNamespace_t {
  stNamespace_t* newer;
  char upperName[kScriptNameSize];

  // The compiler's fields.
  stNamespace_t* older;
  char name[kScriptNameSize];
  char* pUpperName;
  char* pName;
};

struct stNamespaceList_t {
  stNamespace_t* newest;
  stNamespace_t* oldest;
  int32_t count;
};

struct stScriptProgram_t {
  stUserFunction_t* functionList;  // the oldest function
  stNamespaceList_t namespaces;    // the prefix words of built-in names

  // The compiler's fields.
  int32_t capacityWord;
  uint8_t* code;
  int32_t codeSize;  // also the offset of the next instruction
  int32_t codeCapacity;
  uint8_t* writePosition;  // code + codeSize
  stScope_t* currentScope;
  stScope_t* globalScope;
  stUserFunction_t* newestFunction;
  stUserFunction_t* currentFunction;
  int32_t mainEntry;
  int32_t inFunction;
  Script::stScriptRun_t* run;
};

// One inserted source text and where reading resumes when it ends.
struct TokenInsert_t {
  TokenInsert_t* next;  // the entry below on the stack
  int32_t savedLine;
  int32_t savedColumn;
  char* text;
  const char* savedPosition;
};

}  // namespace Quor
