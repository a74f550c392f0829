// The expression parser: a precedence parser over the tokenizer that builds trees of stExprNode_t
// (operands, prefix operators, calls with overload choice by argument count and type), then runs
// the fix-ups that mark assignment targets, declare directly assigned new names and type the tree.
// Invariants:
// - Operators bind by the node table's precedences, at equal precedence from the left; an
//   assignment takes the whole rest of the expression as its right side.
// - Expressions that nest deeper than 256 parentheses (or make a tree deeper than 512 nodes) are
//   refused as too large an input (ERR_TOKEN_TOO_LARGE): every pass over a tree recurses.
// - Trees, argument chains and not-yet-declared names are allocated from the expression arena and
//   freed together by ReleaseExpressions, also when a parse ends in an error half-way.
#pragma once

#include <cstdint>

#include "script/TokenClass.h"
#include "script/Tokenizer.h"

namespace Quor::Script {

enum NodeType : int32_t {
  nNull = 0,
  nNum = 1,
  nFloat = 2,
  nVar = 3,
  nFunc = 4,
  nAdd = 5,
  nSub = 6,
  nMul = 7,
  nDiv = 8,
  nAnd = 9,
  nOr = 10,
  nLogAnd = 11,
  nLogOr = 12,
  nXor = 13,
  nMod = 14,
  nNeg = 15,
  nAssign = 16,
  nPtr = 17,
  nTakeAddr = 18,
  nNot = 19,
  nEqualTo = 20,
  nGreaterThan = 21,
  nLessThan = 22,
  nPlusEqual = 23,
  nNotEqualTo = 24,
  nLParen = 25,
  nRParen = 26,
  nFAdd = 27,
  nFSub = 28,
  nFMul = 29,
  nFDiv = 30,
  nFNeg = 31,
  nFGreaterThan = 32,
  nSubExp = 34,
  nUsed = 35,
};

enum NodeCategory : int32_t { kCatNone = 0, kCatBinary = 1, kCatOperand = 2, kCatPrefix = 3 };
enum OperandMode : int32_t {
  kModeNone = 0,
  kModeShortCircuit = 1,
  kModeOrdinary = 2,
  kModeRestOfExpression = 3
};

struct stNodeInfo_t {
  int32_t type;
  const char* name;
  int32_t category;
  int32_t mode;
  int32_t third;
  int32_t precedence;
};

// The row of a node type (the "<null>" row for a type outside the table).
const stNodeInfo_t& NodeInfo(int32_t nodeType);
// The node type a token id becomes (0 for ids that make no node).
int32_t TokenToNode(int32_t tokenId);

struct stExprResult_t;

struct stExprNode_t {
  stExprNode_t* left;  // a prefix node's only operand
  stExprNode_t* right;
  stExprNode_t* parent;
  stExprNode_t* first;  // the leftmost operand of the subtree; a leaf's is itself
  stToken_t token;
  int64_t reserved[2];
  stExprNode_t* link;
  int32_t terminated;  // the root of an expression that ended at one of its terminators
};

struct stExprResult_t {
  int32_t reserved0;
  int64_t reserved1;
  int32_t reserved2;
  int64_t reserved3;
  stExprResult_t* next;  // the next argument of a call
  stExprNode_t* root;
  stExprNode_t* current;  // the last operator node made
  int64_t reserved4;
};

struct stExprContext_t {
  const stTokenClass_t* values;
  const stTokenClass_t* operators;
  const stTokenClass_t* terminators;
};

// The lists the compiler always uses for operands and operators.
extern const stTokenClass_t kValueList[];
extern const stTokenClass_t kOperatorList[];
// A context with those lists and the given terminators.
stExprContext_t MakeExprContext(const stTokenClass_t* terminators);

stExprResult_t* ParseExpression(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope);
stExprResult_t* ParseExpression2(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope,
                                 stExprNode_t* left, int minimumPrecedence);
stExprNode_t* GetValue(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope);

// The expression arena.
stExprNode_t* NewExprNode();
stExprResult_t* NewExprResult();
stVariable_t* NewPhantom();
// Frees every node, result and phantom made since the last release.
void ReleaseExpressions();

}  // namespace Quor::Script
