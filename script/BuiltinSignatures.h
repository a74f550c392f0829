// The built-in types, prefix words, function signatures and operator overloads that every fresh
// compile registers, as tables.
// Invariants:
// - The signature texts are registered as they stand (the three stray ")" of the Web group and the
//   blanks inside the CreateButton forms included); AddUserFunc reads only what it needs of them.
// - An overload's position among its left type's overloads picks the rewrite of its handler
//   (script/Overloads.cpp), so the order of kOperatorOverloads is part of the contract.
#pragma once

#include <cstdint>

#include "script/QuorScript.h"

namespace Quor::Script {

struct stBuiltinType_t {
  const char* name;
  int32_t bits;
  int32_t isSigned;
  int32_t elements;  // 0 for a plain type, else the element count of its one array dimension
};

struct stBuiltinSignature_t {
  int32_t id;
  const char* text;
};

struct stOperatorOverload_t {
  const char* leftType;  // looked up with FindTypeIndex
  int32_t leftPointerLevel;
  int32_t operation;  // expression node type; 0 for a conversion
  const char* rightType;
  const char* resultType;  // null: none
  CQuorScript::HandlerSlot handler;
};

extern const stBuiltinType_t kBuiltinTypes[15];
extern const char* const kPrefixWords[12];
extern const stBuiltinSignature_t kBuiltinSignatures[220];
extern const stOperatorOverload_t kOperatorOverloads[22];

// Registers the fifteen types in a type table.
void RegisterBuiltinTypes(stTypeTable_t* types);
// Registers the prefix words, the signatures and the overloads in a program whose global scope is
// set, and gives the engine the four handlers for it.
void RegisterBuiltins(stScriptProgram_t* program, CQuorScript* engine);

}  // namespace Quor::Script
