// Whole programs on a host of their own.
#include "support/ScriptRunner.h"

#include <cstring>

#include "core/TokenNames.h"
#include "script/Compile.h"
#include "script/Instructions.h"
#include "script/Machine.h"
#include "script/ScriptError.h"

namespace QuorTest {

using namespace Quor;
using namespace Quor::Script;

CScriptRunner::CScriptRunner(uint64_t stepLimit) : engine(*host.engine) {
  MachineSettings() = stMachineSettings_t{};
  MachineSettings().stepLimit = stepLimit;
}

CScriptRunner::~CScriptRunner() { MachineSettings() = stMachineSettings_t{}; }

bool CScriptRunner::Run(const char* text) {
  engine.lastRunResult = kRunNotEnded;
  return engine.CompileAndRun(1, text) == 1;
}

bool CScriptRunner::Compile(const char* text) { return engine.CompileAndRun(0, text) == 1; }

int CScriptRunner::Result() const { return engine.lastRunResult; }
const char* CScriptRunner::Status() const { return engine.runStatus; }

const stVariable_t* CScriptRunner::Global(const char* name) const {
  return engine.program ? FindVariable(engine.program->globalScope, name) : nullptr;
}

int32_t CScriptRunner::Int(const char* name) const {
  const stVariable_t* v = Global(name);
  if (!v) return INT32_MIN;
  int32_t value;
  std::memcpy(&value, engine.program->globalScope->dataBase + v->offset, 4);
  return value;
}

float CScriptRunner::Float(const char* name) const {
  int32_t bits = Int(name);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

std::string CScriptRunner::String(const char* name) const {
  const stVariable_t* v = Global(name);
  if (!v) return "<no such variable>";
  const uint8_t* p = engine.program->globalScope->dataBase + v->offset;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string CScriptRunner::Listing(int32_t from, int32_t to) const {
  std::string out;
  if (!engine.program) return out;
  stCodeContext_t context{engine.program->globalScope, engine.program};
  if (to < 0) to = engine.program->codeSize;
  CFixedText line;
  for (int32_t at = from; at < to;) {
    at += 4 * ListInstructionAt(&context, at, line);
    out += line.GetText();
    out += "\n";
  }
  return out;
}

}  // namespace QuorTest
