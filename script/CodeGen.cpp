// Code generation for expression trees, calls and function frames.
// Sections: Leaves, Trees, Calls, Frames
#include "script/CodeGen.h"

#include <cstring>

#include "script/Instructions.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"

namespace Quor::Script {

namespace {

constexpr int32_t kFloatTypeIndex = 9;

bool IsLeaf(const stExprNode_t* node) { return !node->left; }

// The width index of a variable's loads: 0 a word, 1 a halfword, 2 a byte (all move whole slots).
uint32_t WidthIndex(int32_t size) { return size == 4 ? 0 : size == 2 ? 1 : 2; }

void CheckRegisters(uint32_t j, uint32_t g) {
  if (j >= (uint32_t)kRegisterCells || g >= (uint32_t)kRegisterCells) {
    cError::ReportMessage("Expression too complex: out of registers.", 1);
  }
}

int32_t TypeSize(const stScope_t* scope, int32_t typeIndex) {
  if (typeIndex < 0 || !scope) return 4;
  const stVarType_t* type = TypeAt(scope->typeTable, typeIndex);
  return type ? type->byteSize : 4;
}

}  // namespace

// [SECTION] Leaves

void EmitLoadConstant(stCodeContext_t* context, uint32_t j, uint32_t value) {
  Emit(context, opMovr, DataReg(j), value);
}

void EmitLoadVariable(stCodeContext_t* context, const stToken_t* token, uint32_t g, uint32_t j) {
  const stVariable_t* v = token->value.variable;
  if (!v) cError::ReportMessage("Unrecognized Variable or Function");
  int32_t level = token->indirection - (v->size > 4 ? 1 : 0);
  uint32_t w = WidthIndex(v->size);
  uint32_t addressOp = v->local ? opLeaBp : opGMovr;
  uint32_t valueOp = v->local ? opMovRbpi : opGMovRmi;
  uint32_t offset = (uint32_t)v->offset;
  if (token->lvalue) {
    if (level <= 0) {
      Emit(context, addressOp, AddrReg(g), offset);
    } else {
      Emit(context, valueOp + w, AddrReg(g), offset);
    }
    return;
  }
  if (level < 0) {
    Emit(context, addressOp, DataReg(j), offset);
  } else if (level == 0) {
    Emit(context, valueOp, DataReg(j), offset);
  } else {
    Emit(context, valueOp, DataReg(j), offset);
    Emit(context, opMovRri, DataReg(j), DataReg(j));
  }
}

// [SECTION] Trees

namespace {

int GenerateOperand(cError& errors, stCodeContext_t* context, stExprNode_t* operand,
                    stScriptProgram_t* program, uint32_t j, uint32_t g, stJumpPatchList_t* patches,
                    const char* unknown) {
  if (!IsLeaf(operand)) return GenerateCode(context, operand, program, MakeCounter(j, g), patches);
  stToken_t& t = operand->token;
  switch (t.nodeType) {
    case nNum:
      EmitLoadConstant(context, j, (uint32_t)t.value.integer);
      break;
    case nFloat: {
      uint32_t bits;
      std::memcpy(&bits, &t.floatValue, 4);
      EmitLoadConstant(context, j, bits);
      break;
    }
    case nVar:
      EmitLoadVariable(context, &t, g, j);
      break;
    case nFunc:
      EmitCall(context, &t, g, j, patches);
      break;
    default:
      if (unknown && errors.reporting) cError::ReportMessage(unknown);
  }
  return 1;
}

void EmitOwnInstruction(cError& errors, stCodeContext_t* context, stExprNode_t* node,
                        const stExprNode_t* operand, uint32_t j, uint32_t g) {
  const stToken_t& t = node->token;
  uint32_t dj = DataReg(j);
  uint32_t dj1 = DataReg(j - 1);
  switch (t.nodeType) {
    case nAdd:
      Emit(context, opAdd, dj1, dj);
      break;
    case nSub:
      Emit(context, opSub, dj1, dj);
      break;
    case nMul:
      Emit(context, opMul, dj1, dj);
      break;
    case nDiv:
      Emit(context, opDiv, dj1, dj);
      break;
    case nXor:
      Emit(context, opXor, dj1, dj);
      break;
    case nMod:
      Emit(context, opMod, dj1, dj);
      break;
    case nNeg:
      Emit(context, operand->token.typeIndex == kFloatTypeIndex ? opFNeg : opNeg, dj);
      break;
    case nNot:
      Emit(context, opNot, dj);
      break;
    case nEqualTo:
      Emit(context, opCmpEq, dj1, dj);
      break;
    case nNotEqualTo:
      Emit(context, opCmpNeq, dj1, dj);
      break;
    case nGreaterThan:
      Emit(context, opCmpGt, dj1, dj);
      break;
    case nLessThan:
      Emit(context, opCmpLt, dj1, dj);
      break;
    case nFAdd:
      Emit(context, opFAdd, dj1, dj);
      break;
    case nFSub:
      Emit(context, opFSub, dj1, dj);
      break;
    case nFMul:
      Emit(context, opFMul, dj1, dj);
      break;
    case nFDiv:
      Emit(context, opFDiv, dj1, dj);
      break;
    // The float negation takes one register, as the machine reads it.
    case nFNeg:
      Emit(context, opFNeg, dj);
      break;
    case nFGreaterThan:
      Emit(context, opFCmpGt, dj1, dj);
      break;
    case nPlusEqual:
      Emit(context, opPlusEqual, AddrReg(g - 1), dj);
      break;
    case nPtr:
      if (t.lvalue) {
        Emit(context, opMovRr, AddrReg(g), dj);
      } else if (TypeSize(context->scope, t.typeIndex) <= 4 || t.pointerLevel != 0) {
        Emit(context, opMovRri, dj, dj);
      }
      break;
    case nAssign: {
      const stVarType_t* type = context->scope ? TypeAt(context->scope->typeTable, t.typeIndex) : nullptr;
      int32_t size = t.pointerLevel ? 4 : TypeSize(context->scope, t.typeIndex);
      if (type && type->arrayFlag && t.pointerLevel == 0) {
        Emit(context, opQuickCopy, AddrReg(g - 1), dj, (uint32_t)type->byteSize);
        Emit(context, opMovRrs, dj);
      } else {
        uint32_t op = opMovRir;
        if (t.pointerLevel == 0 && size == 2) op = opMovRirW;
        if (t.pointerLevel == 0 && size != 2 && size != 4) op = opMovRirB;
        Emit(context, op, AddrReg(g - 1), dj);
      }
      break;
    }
    case nLogAnd:
    case nLogOr:
    case nTakeAddr:
      break;
    default:
      if (errors.reporting) cError::ReportMessage("Couldn't find operation.");
  }
}

}  // namespace

int GenerateCode(stCodeContext_t* context, stExprNode_t* node, stScriptProgram_t* program, uint32_t counter,
                 stJumpPatchList_t* patches) {
  cError errors("GenerateCode");
  stJumpPatchList_t ownList;
  try {
    if (!node || !context) return -1;
    uint32_t j = counter & 0x7FFF;
    uint32_t g = counter >> kCounterShift;
    CheckRegisters(j, g);
    stJumpPatchList_t* list = node->terminated ? &ownList : patches;
    stExprNode_t* operand = node->left ? node->left : node;
    if (GenerateOperand(errors, context, operand, program, j, g, list, nullptr) < 0) return -1;
    if (!IsLeaf(node)) {
      if (operand->token.lvalue) ++g;
      if (stExprNode_t* right = node->right) {
        int32_t mode = NodeInfo(node->token.nodeType).mode;
        if (!operand->token.lvalue && mode != kModeShortCircuit) ++j;
        CheckRegisters(j, g);
        int32_t shortCircuit = -1;
        if (node->token.nodeType == nLogOr || node->token.nodeType == nLogAnd) {
          Emit(context, opCmpBool, DataReg(j));
          shortCircuit = EmitJump(context, node->token.nodeType == nLogOr ? opJnz : opJz);
        }
        if (GenerateOperand(errors, context, right, program, j, g, list, "Unknown type on Right.") < 0)
          return -1;
        // The short-circuit jump skips only the right operand: the operator's register then holds
        // the left operand's 0 or 1 and whatever encloses the operator goes on from there.
        if (shortCircuit >= 0) PatchWord(program, shortCircuit, (uint32_t)program->codeSize);
      }
      EmitOwnInstruction(errors, context, node, operand, j, g);
    }
    if (list == &ownList) {
      for (int32_t at : ownList.offsets)
        PatchWord(program, at, (uint32_t)(program->codeSize + ownList.adjustment));
    }
    return 1;
  } catch (const ErrType&) {
    errors.Catch();
    return -1;
  }
}

int32_t EmitJump(stCodeContext_t* context, uint32_t opcode, uint32_t target) {
  Emit(context, opcode, target);
  return context->program->codeSize - 4;
}

// [SECTION] Calls

void EmitCall(stCodeContext_t* context, const stToken_t* token, uint32_t g, uint32_t j,
              stJumpPatchList_t* patches) {
  const stUserFunction_t* f = token->value.function;
  if (!f) cError::ReportMessage("Unrecognized Variable or Function");
  CheckRegisters(j + 1, g);
  const stExprResult_t* argument = token->args;
  const stVariable_t* parameter = f->params ? f->params->firstVar : nullptr;
  for (int i = 0; i < f->paramCount && parameter; ++i, parameter = parameter->next) {
    if (!argument || !argument->root)
      cError::ReportMessage("Function takes different number of parameters than given.");
    stExprNode_t* root = argument->root;
    if (GenerateCode(context, root, context->program, MakeCounter(j, g), patches) < 0) {
      cError::ReportMessage("ERR_TEMP4");
    }
    const stToken_t& a = root->token;
    int32_t level = a.indirection + a.pointerLevel + parameter->referenceMarker;
    int32_t size = a.pointerLevel ? 4 : TypeSize(context->scope, a.typeIndex);
    if (level < 0 || size <= 4) {
      Emit(context, opPushr, DataReg(j));
    } else {
      // A value larger than a word (a String) is copied onto the stack.
      Emit(context, opMovr, DataReg(j + 1), (uint32_t)size);
      Emit(context, opSub, kRegSP, DataReg(j + 1));
      Emit(context, opMovRr, DataReg(j + 1), kRegSP);
      Emit(context, opQuickCopy, DataReg(j + 1), DataReg(j), (uint32_t)size);
    }
    argument = argument->next;
  }
  // The record counts the arguments' bytes plus 4 (the return address); the caller removes only
  // what it pushed.
  uint32_t pushed = f->argBytes > 4 ? (uint32_t)(f->argBytes - 4) : 0;
  if (f->thread) {
    Emit(context, opCallThr, (uint32_t)f->id, pushed);
  } else {
    Emit(context, opCall, (uint32_t)f->id);
  }
  if (f->id >= 0 && pushed != 0) Emit(context, opAddSp, pushed);
  Emit(context, opMovRrs, DataReg(j));
}

// [SECTION] Frames

void EmitPrologue(stCodeContext_t* context, const stUserFunction_t* function) {
  Emit(context, opPushr, kRegBP);
  Emit(context, opMovRr, kRegBP, kRegSP);
  Emit(context, opAddr, kRegBP, (uint32_t)function->argBytes);
  if (function->localsSize) Emit(context, opSubr, kRegSP, (uint32_t)function->localsSize);
}

void EmitEpilogue(stCodeContext_t* context, stScriptProgram_t* program) {
  const stUserFunction_t* f = program->currentFunction;
  if (program->inFunction && f) {
    if (f->localsSize) Emit(context, opAddr, kRegSP, (uint32_t)f->localsSize);
    if (f->returnType >= 0 && f->result) {
      Emit(context, f->result->size > 4 ? opLeaBp : opMovRbpi, DataReg(0), (uint32_t)f->result->offset);
      Emit(context, opMovRsr, DataReg(0));
    }
    Emit(context, opPopReg, kRegBP);
  }
  Emit(context, opRet);
}

}  // namespace Quor::Script
