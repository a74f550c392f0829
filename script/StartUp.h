// The script engine's start-up global: built once in the module's load-time path, released at
// process exit. Building it builds the host, which compiles and runs "Begin;End;".
// Invariants:
// - Nothing the start-up raises or fails at reaches the caller of GuardedStartUp: a failure shows
//   only in ScriptMessageText, and the module loads all the same.
// - QUORLET_TEST_SCRIPT_STARTUP_FAULT=1 in the environment makes the start-up fail on purpose
//   (after ScriptMessageText was reset), so that a test can see the load survive it.
#pragma once

#include "script/ScriptHost.h"

namespace Quor::Script {

// Builds the global once and registers its release at exit; later calls do nothing. May throw.
void BuildStartupGlobal();
// BuildStartupGlobal inside a catch-all; true when the global is built.
bool GuardedStartUp();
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
