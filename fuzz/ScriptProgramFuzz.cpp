// Whole script programs compiled and run on the machine, with a bound on the instructions a run may
// take (a program may loop forever by design). What must hold: every compile and run ends, no error
// context is left open, the machine's result is one it defines, and (under the sanitizers) nothing
// outside the compiler's buffers and the machine's memory is read or written.
#include <cstdint>
#include <cstring>

#include "script/Machine.h"
#include "script/ScriptError.h"
#include "script/ScriptHost.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor::Script;

// One host for the whole session: building it compiles and runs the empty program, and every input
// replaces the program before it.
CScriptHost& Host() {
  static CScriptHost* host = new CScriptHost();
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto text = QuorFuzz::ExactText(data, size);
  CScriptHost& host = Host();
  MachineSettings() = stMachineSettings_t{};
  MachineSettings().stepLimit = 200000;
  host.engine->lastRunResult = kRunNotEnded;
  int made = host.engine->CompileAndRun(1, text.get());
  QUOR_FUZZ_CHECK(cError::Head() == nullptr, "an error context was left open");
  if (made) {
    int result = host.engine->lastRunResult;
    QUOR_FUZZ_CHECK(result == kRunFinished || result == kRunError || result == kRunFatalError ||
                        result == kRunThreadsLeft,
                    "a run ended with no defined result");
  }
  host.pairs.clear();
  host.pairCount = 0;
  return 0;
}
