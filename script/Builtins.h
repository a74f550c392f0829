// The built-in functions of the script language: the dispatcher the machine calls for a call with
// a negative target. Each built-in reads its arguments from the machine's stack (the last argument
// at SP), may set R or build a String result just below SP, and answers the bytes of its arguments,
// which the machine removes.
// Invariants:
// - Every built-in removes exactly its signature's argument bytes (256 for a String by value, 4
//   for anything else), those without an effect included.
// - Arguments, texts and results are reached only through the machine's memory checks; an access
//   outside it ends the run with "Built-in argument outside the machine's memory.".
#pragma once

#include <cstdint>

#include "script/Machine.h"

namespace Quor::Script {

// Action codes a built-in hands back to the machine.
enum : int32_t { kActionNone = 0, kActionStop = 2, kActionSetMaxThreads = 4, kActionNoEffect = 6 };
constexpr uint32_t kArgumentBytesUnknown = 0xFFFFFFFF;

struct stBuiltinCall_t {
  CQuorScript* engine;
  stScriptProgram_t* program;
  const CVmMemory* memory;
  int32_t id;
  uint32_t sp;  // where the arguments lie
  uint32_t r;   // the return register, in and out
  int32_t slot;
  int32_t activeThreads;
  int32_t yield = 0;
  int32_t action = kActionNone;
  int32_t newMax = 0;
  // The built-in's argument bytes when the caller worked them out already (the machine does, once
  // per run); else they are looked up from its signature.
  uint32_t argumentBytes = kArgumentBytesUnknown;
};

uint32_t CallBuiltin(stBuiltinCall_t& call);

// AddStringandInt(String, Integer): a String by value, then the number at SP.
constexpr int32_t kBuiltinStringAndInt = -9;
// Its result: the String's text then the number's digits, cut to 254 characters, as a String of
// 256 bytes at result (only its length byte, its characters and the terminator are written).
void StringAndIntInto(uint8_t* result, const uint8_t* string, int32_t value);

// The argument bytes of the built-in with that id, from its registered signature (0 when none).
uint32_t BuiltinArgumentBytes(const stScriptProgram_t* program, int32_t id);

// The 31-bit value the random built-ins use; Randomize's seeding.
uint32_t Random31();
void SeedRandom(uint32_t seed);

}  // namespace Quor::Script
