// Symbol tables of the script compiler: types with their operator overloads, variables, functions
// (user functions and built-ins registered by signature text), namespace words, the reading of a
// type with pointer specifiers, the check of a variable name and the type-compatibility check.
// Invariants:
// - The records are the core's (core/CompilerRecords.h) and its lookups are used as they are:
//   FindTypeIndex, FindScopeVar, FindUserFunction and FindNamespace below only name them.
// - Records are never released while a program lives; ReleaseProgramSymbols is for whoever owns a
//   whole program and is done with it (tests, fuzzing).
#pragma once

#include <cstdint>

#include "core/CompilerRecords.h"
#include "core/TokenNames.h"
#include "script/QuorScript.h"

namespace Quor::Script {

class CToken;
struct stExprResult_t;

// An operator or conversion allowed for a type on the left (or, for a conversion, as the target).
struct stOverload_t {
  int32_t leftPointerLevel;
  int32_t rightType;
  int32_t rightPointerLevel;
  int32_t resultType;  // -1: none
  int32_t resultPointerLevel;
  int32_t operation;  // an expression node type, or 0 for a conversion from the right type
  stOverload_t* next;
  stOverload_t* previous;
  CQuorScript::COverload** handler;  // the engine's slot
  int32_t id;                        // its number within the owner type, which picks the rewrite
};

struct stTypeDescriptor_t {
  int32_t arrayFlag;
  stTypeDim_t* dims;  // copied by AddVarType
};

inline int FindTypeIndex(const stTypeTable_t* types, const char* name) { return GetTypeIndex(types, name); }
inline stVariable_t* FindScopeVar(const stScope_t* scope, const char* name) {
  return FindVariable(scope, name);
}
inline stUserFunction_t* FindUserFunction(stUserFunction_t* first, const char* name,
                                          stUserFunction_t* start = nullptr) {
  return FindFunction(first, name, start);
}
inline stNamespace_t* FindNamespace(const stNamespaceList_t* list, const char* name) {
  return FindTypedRecord(list, name);
}

// The type at that index; a negative index is taken as the first type. Null past the end.
stVarType_t* TypeAt(const stTypeTable_t* types, int index);

int AddVarType(stTypeTable_t* types, const char* name, int bitWidth, int isSigned, int marker,
               const stTypeDescriptor_t* descriptor, int strict);
// 1 when the text may name a variable; errors ERR_VAR_NUM_START, ERR_VAR_HIDDEN_CHAR,
// ERR_VAR_OP_IN_VARNAME (0 when the error stops here).
int CheckVarCriteria(const char* name);
stUserFunction_t* AddPartialFunc(stScriptProgram_t* program, const char* name);
// Registers "Name(Type,@Type,char *) : Type" under id; null when the text could not be read.
stUserFunction_t* AddUserFunc(stScriptProgram_t* program, int32_t id, const char* signature);
stNamespace_t* AddNamespace(stNamespaceList_t* list, const char* name);
// Answers the overload's id within its owner type, or -1 when a type text was not found.
int AddOverload(stTypeTable_t* types, int ownerType, int leftPointerLevel, int operation,
                const char* rightType, const char* resultType, CQuorScript::COverload** handler);
// Reads "**int", "char *", "UNSIGNED LONG", "RgbColor": the type index, and the pointer level into
// *pointerLevel; the token after the type is left to be read again.
int GetTypeString(stScope_t* scope, CToken* tokenizer, int* pointerLevel);
// Checks an expression for a target of that type and level, converting it through an overload of the
// target where one fits (the expression's root may be replaced). 1 when it fits, 0 when the error
// stops here.
int CheckTypes(stTypeTable_t* types, int targetType, int targetPointerLevel, stExprResult_t* expression);

// A global scope over a data area of capacity bytes (owned by the caller) and a type table.
stScope_t* NewGlobalScope(stTypeTable_t* types, uint8_t* data, int32_t capacity);
void ReleaseScope(stScope_t* scope);
// Frees the program's functions (with their parameter scopes), its namespace words and the types of
// the table with their dimensions and overloads.
void ReleaseProgramSymbols(stScriptProgram_t* program, stTypeTable_t* types);

}  // namespace Quor::Script
