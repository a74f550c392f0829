// Code generation: expression trees into machine instructions, allocating data and address
// registers by counting, calls with their argument pushes, and the frame of a user function.
// Invariants:
// - Register numbers stay below the machine's 1,000 cells per file; an expression that would need
//   more is refused at compile time ("Expression too complex: out of registers.").
// - A short-circuit operator's jump lands at the end of that operator's own code, so the rest of
//   the statement (a store, an outer operator) still runs with the operator's 0 or 1.
#pragma once

#include <cstdint>
#include <vector>

#include "script/Expressions.h"
#include "script/QuorScript.h"

namespace Quor::Script {

// The register counter handed down the tree: J (data register) in bits 0 to 14, G (next free
// address register) from bit 15 up.
constexpr uint32_t kCounterShift = 15;
constexpr int32_t kRegisterCells = 1000;
inline uint32_t MakeCounter(uint32_t j, uint32_t g) { return (j & 0x7FFF) | (g << kCounterShift); }

// Code offsets of jump operands waiting for their target.
struct stJumpPatchList_t {
  std::vector<int32_t> offsets;
  int32_t adjustment = 0;
  void Add(int32_t offset) {
    offsets.push_back(offset);
    adjustment = 0;
  }
};

// 1, or -1 when a report was swallowed on the way (the caller then reports "ERR_TEMP4").
int GenerateCode(stCodeContext_t* context, stExprNode_t* node, stScriptProgram_t* program, uint32_t counter,
                 stJumpPatchList_t* patches);
void EmitLoadConstant(stCodeContext_t* context, uint32_t j, uint32_t value);
void EmitLoadVariable(stCodeContext_t* context, const stToken_t* token, uint32_t g, uint32_t j);
void EmitCall(stCodeContext_t* context, const stToken_t* token, uint32_t g, uint32_t j,
              stJumpPatchList_t* patches);
// A user function's entry: saves BP, points it at the arguments and reserves the locals.
void EmitPrologue(stCodeContext_t* context, const stUserFunction_t* function);
// A function's exit (locals released, result in R, BP restored, ret), or main's ret.
void EmitEpilogue(stCodeContext_t* context, stScriptProgram_t* program);
// Emits a jump-type instruction with a target to patch later; answers the operand's code offset.
int32_t EmitJump(stCodeContext_t* context, uint32_t opcode, uint32_t target = 0);

}  // namespace Quor::Script
