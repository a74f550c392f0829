// Fix-ups between parsing and code generation, and the symbol routines the parsers use for storage:
// marking assignment targets, declaring names that are directly assigned a value, typing the tree
// (with operator overloads), wrapping an expression in assignments, and giving symbols their place.
// Invariants:
// - In a scope that grows downward (a function's frame) every symbol takes whole 4-byte slots: the
//   machine moves values a word at a time, so a 1- or 2-byte symbol gets the low end of its own
//   word and never shares one with its neighbour.
#pragma once

#include <cstdint>

#include "script/Expressions.h"
#include "script/QuorScript.h"

namespace Quor::Script {

void FixuplValues(const stExprContext_t* context, stExprNode_t* node);
void FixupPhantoms(const stExprContext_t* context, stExprNode_t* node);
void FixupTypes(const stExprContext_t* context, stScope_t* scope, stExprNode_t* node);
void WrapInAssignments(stParseHolder_t* holder, stExprResult_t* expression, stScope_t* scope, int count);

// flags: the pointer level in bits 0 to 7, the (signed) reference adjustment in bits 8 to 15.
void AllocateSymbol(stScope_t* scope, int typeIndex, int unused, int flags, int value, void* pointer);
void DiscardSymbols(stScope_t* scope, int count);

}  // namespace Quor::Script
