// The script engine's start-up global: built once in the module's load-time path, released at
// process exit. Building it builds the host, which compiles and runs "Begin;End;".
// Invariants:
// - Nothing the start-up raises or fails at reaches the caller of GuardedStartUp: a failure shows
//   only in ScriptMessageText, and the module loads all the same.
// - The start-up runs once per process: the first GuardedStartUp decides, later ones run nothing.
#pragma once

#include "script/ScriptHost.h"

namespace Quor::Script {

// Builds the global once and registers its release at exit; later calls do nothing. May throw.
void BuildStartupGlobal();
// The start-up step (BuildStartupGlobal unless the caller gives another, as a test does to see a
// failing start-up) inside a catch-all, the first time only; true when the global is built.
bool GuardedStartUp(void (*step)() = BuildStartupGlobal);
// The global, or null when it was not built (or is released).
stScriptHostGlobal_t* StartupGlobal();
// How many times the start-up compiled and ran its program (1 after a load).
int StartupRuns();

}  // namespace Quor::Script

// Test entry points of the module's shared object, reached through ctypes; not module functions.
extern "C" {
const char* QuorTestScriptMessageText();
int QuorTestScriptStartupRuns();
const char* QuorTestScriptRunStatus();
}
