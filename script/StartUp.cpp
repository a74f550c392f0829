// The start-up global and its release at exit.
#include "script/StartUp.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace Quor::Script {

namespace {

stScriptHostGlobal_t* g_global = nullptr;
bool g_attempted = false;
int g_runs = 0;

// Clearing the pointer makes StartupGlobal answer null afterwards instead of a deleted object.
void ReleaseStartupGlobal() {
  delete g_global;
  g_global = nullptr;
}

}  // namespace

void BuildStartupGlobal() {
  if (g_attempted) return;
  // Set before the build, so a constructor that throws is not run again by a later call.
  g_attempted = true;
  g_global = new stScriptHostGlobal_t();
  // Reached when the build succeeded; after a throw g_global stays null and no release is
  // registered.
  std::atexit(ReleaseStartupGlobal);
  CQuorScript* engine = g_global->holder.host ? g_global->holder.host->engine : nullptr;
  // A run that stopped on an error counts too; kRunNotEnded means the program gave no result at
  // all.
  if (engine && engine->lastRunResult != kRunNotEnded) ++g_runs;
}

bool GuardedStartUp(void (*step)()) {
  // Once per process, whatever the step does: a start-up that failed is not tried again.
  static bool ran = false;
  if (ran) return g_global != nullptr;
  ran = true;
  try {
    if (step) step();
  } catch (const std::exception& e) {
    ScriptMessageText().Set("HardExit: script start-up failed: ");
    ScriptMessageText().Append(e.what());
  } catch (...) {
    ScriptMessageText().Set("HardExit: script start-up failed");
  }
  // A step that returns without building the global also answers false, with no message written
  // here.
  return g_global != nullptr;
}

stScriptHostGlobal_t* StartupGlobal() { return g_global; }

int StartupRuns() { return g_runs; }

}  // namespace Quor::Script

extern "C" {

__attribute__((visibility("default"))) const char* QuorTestScriptMessageText() {
  return Quor::Script::ScriptMessageText().GetText();
}

__attribute__((visibility("default"))) int QuorTestScriptStartupRuns() { return Quor::Script::StartupRuns(); }

__attribute__((visibility("default"))) const char* QuorTestScriptRunStatus() {
  Quor::Script::stScriptHostGlobal_t* global = Quor::Script::StartupGlobal();
  Quor::Script::CScriptHost* host = global ? global->holder.host : nullptr;
  return host && host->engine ? host->engine->runStatus : "";
}

}  // extern "C"
