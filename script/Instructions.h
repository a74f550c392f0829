// The machine's instruction set: opcode numbers with their listing names and lengths, the register
// operand encoding, the bounded writer of the code space and the one-line listing of what was written.
// Invariants:
// - An instruction is its opcode word followed by its operand words; every word is 32 bits. The
//   length column of the table is what both the machine and the listing step over.
// - Nothing is written past the program's code capacity: a write that would not fit raises the
//   "Code space is full." message and leaves the code size as it was.
#pragma once

#include <cstdint>

#include "core/CompilerRecords.h"
#include "core/FixedText.h"

namespace Quor::Script {

struct stCodeContext_t;

enum Opcode : uint32_t {
  opQuickCopy = 0,
  opPlusEqual = 1,
  opJmp = 2,
  opJz = 3,
  opJnz = 4,
  opCmpZr = 5,
  opOrl = 6,
  opCmpBool = 7,
  opMovrB = 8,
  opMovrW = 11,
  opMovr = 12,
  opGMovr = 13,
  opFAdd = 14,
  opFSub = 15,
  opFMul = 16,
  opFDiv = 17,
  opFNeg = 18,
  opSub = 19,
  opAdd = 20,
  opMul = 21,
  opDiv = 22,
  opXor = 23,
  opAnd = 24,
  opOr = 25,
  opNeg = 26,
  opMod = 27,
  opNot = 28,
  opCmpEq = 29,
  opCmpNeq = 30,
  opCmpLe = 31,
  opCmpLt = 32,
  opCmpGt = 33,
  opFCmpGt = 34,
  opCmpGe = 35,
  opSubr = 36,
  opAddr = 37,
  opPushr = 38,
  opPushImm = 39,
  opPopReg = 40,
  opCall = 41,
  opCallThr = 42,
  opRet = 43,
  opMovRsr = 44,
  opMovRrs = 45,
  opMovRr = 46,
  opMovRmi = 47,
  opGMovRmi = 48,
  opGMovRmiW = 49,
  opGMovRmiB = 50,
  opMovRri = 54,
  opMovRir = 55,
  opMovRirW = 56,
  opMovRirB = 57,
  opLeaAbp = 58,
  opLeaBp = 59,
  opAddSp = 63,
  opMovRbpi = 65,
  opMovRbpiW = 66,
  opMovRbpiB = 67,
  kOpcodeCount = 70,
};

// Register operand words.
constexpr uint32_t kAddressRegister = 0x4000;  // a(n) is kAddressRegister + n
constexpr uint32_t kRegBP = 0x8000;
constexpr uint32_t kRegSP = 0x8001;
constexpr uint32_t kMaxRegisterNumber = 0x3FFF;
inline uint32_t DataReg(uint32_t n) { return n; }
inline uint32_t AddrReg(uint32_t n) { return kAddressRegister + n; }

struct stOpcodeInfo_t {
  const char* name;      // listing name; null for the numbers without one
  const char* operands;  // one letter per operand word: 'r' register, 'i' immediate
  uint8_t executed;      // 0: the machine stops at it as an unknown opcode
};

// The row of an opcode; numbers past the table answer a row without a name and without operands.
const stOpcodeInfo_t& OpcodeInfo(uint32_t opcode);
// Words the instruction takes, its opcode included.
int InstructionWords(uint32_t opcode);

// Appends the words to the program's code space and lists the instruction; raises "Code space is
// full." (and writes nothing) when they would not fit.
void EmitWords(const stCodeContext_t* context, const uint32_t* words, int count);
void Emit(const stCodeContext_t* context, uint32_t opcode);
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a);
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a, uint32_t b);
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a, uint32_t b, uint32_t c);
// Sets the word at that code offset (a jump's operand); offsets outside the written code are ignored.
void PatchWord(stScriptProgram_t* program, int32_t offset, uint32_t value);
uint32_t CodeWord(const stScriptProgram_t* program, int32_t offset);

// The line of the last instruction listed; a debugging aid kept apart from the message text, so
// that the message text holds messages only.
CFixedText& ScriptListingText();
// Lists the instructions in the last wordCount words written (the last one's line is kept).
void ListInstructions(const stCodeContext_t* context, int wordCount);
// One instruction's line at a code offset; answers the words it takes.
int ListInstructionAt(const stCodeContext_t* context, int32_t offset, CFixedText& line);

}  // namespace Quor::Script
