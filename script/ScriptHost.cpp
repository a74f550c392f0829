// The script host and the start-up records that own it.
#include "script/ScriptHost.h"

#include <cstdio>
#include <cstring>

namespace Quor::Script {

CScriptHost::CScriptHost() {
  engine = new CQuorScript();
  engine->host = this;
  int failed = 1;
  try {
    failed = engine->Init(1);
  } catch (const ErrType&) {
    // Init swallows its own errors when nothing encloses it; an enclosing context that reports
    // would hand them on, and the host must be made all the same.
  }
  // A message error is not logged where it is raised; the host makes sure a failed start-up step
  // leaves its message in the engine's message text.
  if (failed && ScriptMessageText().GetLength() == 0) ScriptMessageText().Set(ScriptErrorText());
  if (!failed) engine->CompileAndRun(1, "Begin;End;");
}

CScriptHost::~CScriptHost() { delete engine; }

void CScriptHost::AppendPair(const char* name, const char* text, int32_t kind, int32_t number) {
  stScriptHostPair_t& pair = pairs.emplace_back();
  pair.name.Set(name);
  pair.value.Set(text);
  pair.kind = kind;
  pair.number = number;
  ++pairCount;
}

void CScriptHost::AddTextPair(const char* name, const char* text) {
  if (!name || !*name || !text || !*text) return;
  AppendPair(name, text, 1, 0);
}

void CScriptHost::AddNumberPair(const char* name, int number) {
  char decimal[16];
  std::snprintf(decimal, sizeof decimal, "%d", number);
  if (!name || !*name) return;
  AppendPair(name, decimal, 0, number);
}

void CScriptHost::StoreGetVar(const char* name, int32_t value) {
  if (!name || !*name) return;
  std::snprintf(getVarName, sizeof getVarName, "%s", name);
  // The 32-bit form writes the low half of the slot only.
  getVarValue = (int64_t)(((uint64_t)getVarValue & 0xFFFFFFFF00000000ULL) | (uint32_t)value);
}

void CScriptHost::StoreGetVar(const char* name, int64_t value) {
  if (!name || !*name) return;
  std::snprintf(getVarName, sizeof getVarName, "%s", name);
  getVarValue = value;
}

stScriptHostHolder_t::stScriptHostHolder_t() { host = new CScriptHost(); }

stScriptHostHolder_t::~stScriptHostHolder_t() { delete host; }

stScriptHostGlobal_t::stScriptHostGlobal_t(void* windowLink, int64_t value)
    : window(windowLink), windowValue(value) {}

}  // namespace Quor::Script
