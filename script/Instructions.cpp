// The opcode table, the code-space writer and the listing.
#include "script/Instructions.h"

#include <cstdio>
#include <cstring>

#include "script/QuorScript.h"
#include "script/ScriptError.h"

namespace Quor::Script {

namespace {

// Indexed by opcode. 33 and 34 share a name, as do 49 and 50; the "w" and "b" forms of the moves
// are whole-word moves like their base forms.
constexpr stOpcodeInfo_t kOpcodes[kOpcodeCount] = {
    {"xQuickCopy", "rri", 1}, {"PlusEqual", "rr", 1}, {"jmp", "i", 1},       {"jz", "i", 1},
    {"jnz", "i", 1},          {"cmpzr", "r", 0},      {"orl", "rr", 1},      {"cmpbool", "r", 1},
    {"movr_b", "ri", 0},      {nullptr, "", 0},       {nullptr, "", 0},      {"movr_w", "ri", 0},
    {"movr", "ri", 1},        {"gmovr", "ri", 1},     {"fadd", "rr", 1},     {"fsub", "rr", 1},
    {"fmul", "rr", 1},        {"fdiv", "rr", 1},      {"fneg", "r", 1},      {"sub", "rr", 1},
    {"add", "rr", 1},         {"mul", "rr", 1},       {"div", "rr", 1},      {"xor", "rr", 0},
    {"and", "rr", 0},         {"or", "rr", 0},        {"neg", "r", 1},       {"mod", "rr", 1},
    {"not", "r", 1},          {"cmpeq", "rr", 1},     {"cmpneq", "rr", 1},   {"cmple", "rr", 0},
    {"cmplt", "rr", 1},       {"cmpgt", "rr", 1},     {"cmpgt", "rr", 1},    {"cmpge", "rr", 0},
    {"subr", "ri", 1},        {"addr", "ri", 1},      {"pushr", "r", 1},     {"pushimm", "i", 0},
    {"popreg", "r", 1},       {"call", "i", 1},       {"callThr", "ii", 1},  {"ret", "", 1},
    {"movrsr", "r", 1},       {"movrrs", "r", 1},     {"movrr", "rr", 1},    {"movrmi", "ri", 1},
    {"gmovrmi", "ri", 1},     {"gmovrmiw", "ri", 1},  {"gmovrmiw", "ri", 1}, {"movmri", "rr", 0},
    {nullptr, "", 0},         {nullptr, "", 0},       {"movrri", "rr", 1},   {"movrir", "rr", 1},
    {"movrirw", "rr", 1},     {"movrirb", "rr", 1},   {"lea_abp", "r", 0},   {"lea_bp", "ri", 1},
    {"lea_dpb", "", 0},       {"lea_asp", "", 0},     {"lea_dsp", "", 0},    {"addsp", "i", 1},
    {"movrbp", "", 0},        {"movrbpi", "ri", 1},   {"movrbpiw", "ri", 1}, {"movrbpib", "ri", 1},
    {"movrsp", "", 0},        {"movrspin", "", 0},
};
// The operand string is empty rather than null, so loops over the operand letters end at once
// without a test of their own.
constexpr stOpcodeInfo_t kNoOpcode = {nullptr, "", 0};

// Words per opcode, worked out once from the operand letters: the machine asks for every
// instruction it runs.
struct stWordTable_t {
  uint8_t words[kOpcodeCount];
};
// Runs at compile time, so the lengths always follow the operand letters in the table above. A
// changed operand string changes the length with it.
constexpr stWordTable_t MakeWordTable() {
  stWordTable_t table{};
  for (int op = 0; op < (int)kOpcodeCount; ++op) {
    // The count starts at 1 for the opcode word itself: "rri" gives 4, and a row without operands
    // gives 1.
    int n = 1;
    for (const char* p = kOpcodes[op].operands; *p; ++p) ++n;
    table.words[op] = (uint8_t)n;
  }
  return table;
}
constexpr stWordTable_t kWords = MakeWordTable();

// One buffer for the whole program. ListInstructionAt sets it anew for each instruction, which is
// why only the last line remains.
CFixedText g_listing;

// Opcodes whose immediate operand is looked up as a data offset in the global scope. A new opcode
// of that kind must be added here, or its listing shows only the number.
bool NamesGlobal(uint32_t op) {
  return op == 8 || op == 11 || op == 12 || op == 13 || (op >= 47 && op <= 50);
}
// The immediate operand of these opcodes is a frame offset, so it is listed relative to bp and
// looked up in the current scope.
bool NamesLocal(uint32_t op) { return op == 59 || (op >= 65 && op <= 67); }

// The ranges are tested from the lowest up: 2 is listed as d2, 0x4002 as a2, and words from 0x8000
// on add no text.
void AppendRegister(CFixedText& line, uint32_t word) {
  char part[24];
  if (word <= kMaxRegisterNumber) {
    std::snprintf(part, sizeof part, "d%u", word);
  } else if (word < kRegBP) {
    std::snprintf(part, sizeof part, "a%u", word - kAddressRegister);
  } else {
    return;  // SP and BP add nothing
  }
  line.Append(part);
}

// Finds a variable only by its exact starting offset; an offset into the middle of one answers
// null. A null scope also answers null.
const stVariable_t* VariableAt(const stScope_t* scope, int32_t offset) {
  for (const stVariable_t* v = scope ? scope->firstVar : nullptr; v; v = v->next) {
    if (v->offset == offset) return v;
  }
  return nullptr;
}

}  // namespace

const stOpcodeInfo_t& OpcodeInfo(uint32_t opcode) {
  return opcode < kOpcodeCount ? kOpcodes[opcode] : kNoOpcode;
}

// A number past the table counts as one word, in line with the empty operand string that
// OpcodeInfo answers for it.
int InstructionWords(uint32_t opcode) { return opcode < kOpcodeCount ? kWords.words[opcode] : 1; }

CFixedText& ScriptListingText() { return g_listing; }

// The words must form whole instructions, because the listing decodes them from the first word of
// this write.
void EmitWords(const stCodeContext_t* context, const uint32_t* words, int count) {
  stScriptProgram_t* program = context ? context->program : nullptr;
  if (!program || !program->code) cError::ReportMessage("No code space to write to.");
  // Worked out in 64 bits so that a large count cannot wrap round and pass the capacity test. With
  // 8 bytes written and 3 words to add, end is 20.
  int64_t end = (int64_t)program->codeSize + 4 * (int64_t)count;
  // Tested before anything is copied, and the message raises, so code, size and write position
  // stay untouched when the words do not fit.
  if (program->codeSize < 0 || end > program->codeCapacity) cError::ReportMessage("Code space is full.");
  std::memcpy(program->code + program->codeSize, words, 4 * (size_t)count);
  program->codeSize = (int32_t)end;
  // Derived afresh from codeSize after each write, which keeps the two in step.
  program->writePosition = program->code + program->codeSize;
  ListInstructions(context, count);
}

void Emit(const stCodeContext_t* context, uint32_t opcode) { EmitWords(context, &opcode, 1); }
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a) {
  uint32_t w[] = {opcode, a};
  EmitWords(context, w, 2);
}
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a, uint32_t b) {
  uint32_t w[] = {opcode, a, b};
  EmitWords(context, w, 3);
}
void Emit(const stCodeContext_t* context, uint32_t opcode, uint32_t a, uint32_t b, uint32_t c) {
  uint32_t w[] = {opcode, a, b, c};
  EmitWords(context, w, 4);
}

// The offset counts bytes, and the whole word must lie in written code: with 12 bytes written, 8
// is the last offset accepted. The code size and the listing do not change.
void PatchWord(stScriptProgram_t* program, int32_t offset, uint32_t value) {
  if (!program || !program->code || offset < 0 || offset + 4 > program->codeSize) return;
  std::memcpy(program->code + offset, &value, 4);
}

// Answers 0 for an offset outside the written code. As 0 is also a valid opcode and operand, a
// caller that must tell them apart has to check the offset itself.
uint32_t CodeWord(const stScriptProgram_t* program, int32_t offset) {
  uint32_t w = 0;
  if (program && program->code && offset >= 0 && offset + 4 <= program->codeSize) {
    std::memcpy(&w, program->code + offset, 4);
  }
  return w;
}

namespace {

// A plain operand word, in hex.
void ListOperand(CFixedText& line, uint32_t word) {
  char part[32];
  std::snprintf(part, sizeof part, "0%xh", word);
  line.Append(part);
}

// The name of the user function a call goes to; built-ins (negative targets) are listed by number
// only.
void ListCallTarget(CFixedText& line, const stScriptProgram_t* program, int32_t target) {
  if (target < 0) return;
  char part[160];
  for (const stUserFunction_t* f = program->functionList; f; f = f->newer) {
    // The first function with this id ends the search. When none matches, the line keeps only the
    // target's number.
    if (f->id == target) {
      std::snprintf(part, sizeof part, "        (%s())", f->displayName);
      line.Append(part);
      return;
    }
  }
}

// The global variable at a data offset, when the scope has one there.
void ListGlobalName(CFixedText& line, const stScope_t* scope, uint32_t offset) {
  if (!scope) return;
  if (const stVariable_t* v = VariableAt(scope, (int32_t)offset)) {
    char part[160];
    // snprintf cuts a long name to fit the buffer, so the listing may be shortened but never
    // overruns.
    std::snprintf(part, sizeof part, "    (0%xh = %s)", offset, v->displayName);
    line.Append(part);
  }
}

// The local variable at a frame offset, when the scope has one there.
void ListLocalName(CFixedText& line, const stScope_t* scope, int32_t offset) {
  if (const stVariable_t* v = VariableAt(scope, offset)) {
    char part[160];
    // The offset brings its own minus sign, so -4 is listed as bp-4, while 8 appears as bp8.
    std::snprintf(part, sizeof part, "    (bp%d = %s)", offset, v->displayName);
    line.Append(part);
  }
}

}  // namespace

int ListInstructionAt(const stCodeContext_t* context, int32_t offset, CFixedText& line) {
  const stScriptProgram_t* program = context->program;
  uint32_t op = CodeWord(program, offset);
  const stOpcodeInfo_t& info = OpcodeInfo(op);
  line.Set(info.name ? info.name : "");
  // Counting an unnamed opcode as one word lets ListInstructions step past it instead of standing
  // still.
  if (!info.name) return 1;
  char part[160];
  int words = 1;
  // words is both the index of the operand being read and, after the loop, the instruction's
  // length. It advances on every continue as well, since the step is part of the loop head.
  for (const char* kind = info.operands; *kind; ++kind, ++words) {
    uint32_t w = CodeWord(program, offset + 4 * words);
    if (*kind == 'r') {
      // This opcode's operand is a bare address register number without the 0x4000 bit.
      // AppendRegister would list 2 as d2, where a2 is meant.
      if (op == opLeaAbp) {
        std::snprintf(part, sizeof part, "a%u", w);
        line.Append(part);
      } else {
        AppendRegister(line, w);
      }
      continue;
    }
    if (NamesLocal(op)) {
      // The word is read as signed: 0xFFFFFFFC is listed as bp+-4, followed by the local's name if
      // the scope has a variable at -4.
      std::snprintf(part, sizeof part, "bp+%d", (int32_t)w);
      line.Append(part);
      ListLocalName(line, context->scope, (int32_t)w);
      continue;
    }
    ListOperand(line, w);
    if (NamesGlobal(op)) ListGlobalName(line, program->globalScope, w);
  }
  // The target is the first operand, one word after the opcode, for both kinds of call.
  if (op == opCall || op == opCallThr) ListCallTarget(line, program, (int32_t)CodeWord(program, offset + 4));
  return words;
}

void ListInstructions(const stCodeContext_t* context, int wordCount) {
  if (!context || !context->program) return;
  int32_t end = context->program->codeSize;
  // Steps back over the words just written: with 20 bytes of code and 3 words, it starts at 8. A
  // count larger than the code gives a negative start, and nothing is listed.
  for (int32_t at = end - 4 * wordCount; at >= 0 && at < end;)
    at += 4 * ListInstructionAt(context, at, g_listing);
}

}  // namespace Quor::Script
