// The four operator-overload handlers: each turns a node whose operand types matched one of its
// type's overloads into a call of a built-in (named by a call template) or into a float operation.
// The overload's id within its type picks the rewrite from the handler's table.
#pragma once

#include "script/QuorScript.h"

namespace Quor::Script {

class CQuorScript::CStringOverload : public CQuorScript::COverload {
 public:
  using COverload::COverload;
  stExprNode_t* Resolve(stExprNode_t* node, int32_t id) override;
  int32_t lastId = -1;
};

class CQuorScript::CCharOverloads : public CQuorScript::COverload {
 public:
  using COverload::COverload;
  stExprNode_t* Resolve(stExprNode_t* node, int32_t id) override;
};

class CQuorScript::CIntOverloads : public CQuorScript::COverload {
 public:
  using COverload::COverload;
  stExprNode_t* Resolve(stExprNode_t* node, int32_t id) override;
};

class CQuorScript::CFloatOverloads : public CQuorScript::COverload {
 public:
  using COverload::COverload;
  stExprNode_t* Resolve(stExprNode_t* node, int32_t id) override;
};

}  // namespace Quor::Script
