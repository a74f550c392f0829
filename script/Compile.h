// The compile driver: one source text into a compiled program (code space, data space, symbol
// tables, main entry), with the built-ins registered on a fresh compile and the top-level loop over
// variable blocks, functions, includes, auto-variables and the main block.
// Invariants:
// - The caller's text is never written: it is copied into the compile's own source buffer, whose
//   size bounds the text (a longer one is refused with a message and no program).
// - Code of top-level initialisers is parked and placed at main's entry, in front of main's
//   statements; jumps inside it move with it.
// - A failed fresh compile releases what it made and answers null; its message is in
//   ScriptMessageText (logged errors and "HardExit: " texts) or ScriptErrorText.
#pragma once

#include <cstdint>

#include "script/QuorScript.h"
#include "script/TokenClass.h"

namespace Quor::Script {

constexpr int32_t kCodeSpaceBytes = 1048576;
constexpr int32_t kDataSpaceBytes = 1048576;
constexpr int32_t kWorkBufferBytes = 102400;

// The top-level token list of the declaration loop.
extern const stTokenClass_t kTopLevelTokens[];

// reuse 1 extends program (its global scope and types taken over); text null or empty: the
// engine's default source (reuse) or its source file (fresh).
stScriptProgram_t* Compile(stParseHolder_t* holder, int reuse, stScriptProgram_t* program, const char* text);

// Frees a program made by a fresh compile: code and data spaces, scopes, functions, types.
void ReleaseCompiledProgram(stScriptProgram_t* program);

}  // namespace Quor::Script
