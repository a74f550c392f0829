// The script compiler's symbol records, as far as the token scanner reads and writes them when it is
// given a compiler context; the compiler adds its own fields to these records.
// Invariants:
// - Names live in inline fields (99 characters and the zero for variables, functions and namespace
//   words, 55 for types); the upper-case name is the one lookups compare against.
// - Lists are walked from their first record by the links named here; records stay alive for the
//   whole compile, so a token may hold a pointer to one.
// - Inserted texts are allocated with malloc and their entries with new: the scanner frees both
//   when it pops an entry at the end of its text.
#pragma once

#include <cstdint>

namespace Quor {

constexpr int kScriptNameSize = 100;
constexpr int kScriptTypeNameSize = 56;

// The reference marker of the global character array that holds a string literal.
constexpr int32_t kStringLiteralMarker = -2;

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
};

// A scope's list of types; a type's index is its 0-based position in it.
struct stTypeTable_t {
  stVarType_t* first;
  stVarType_t* last;
  int32_t count;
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
};

struct stUserFunction_t {
  stUserFunction_t* newer;  // the program's list runs from the oldest function to the newest
  char upperName[kScriptNameSize];
};

// A namespace word ("WINDOW"): a name that may be followed by ".member".
struct stNamespace_t {
  stNamespace_t* newer;
  char upperName[kScriptNameSize];
};

struct stNamespaceList_t {
  stNamespace_t* newest;
  stNamespace_t* oldest;
  int32_t count;
};

struct stScriptProgram_t {
  stUserFunction_t* functionList;  // the oldest function
  stNamespaceList_t namespaces;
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
