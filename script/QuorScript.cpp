// The script engine record: Init and the ownership of stacks and overload handlers.
#include "script/QuorScript.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "script/Overloads.h"

namespace Quor::Script {

namespace {

CQuorScript* g_currentEngine = nullptr;

void* DefaultStackAlloc(size_t bytes) { return std::calloc(1, bytes); }
CQuorScript::StackAllocFn g_stackAlloc = DefaultStackAlloc;

}  // namespace

CQuorScript* CurrentEngine() { return g_currentEngine; }

CQuorScript::StackAllocFn CQuorScript::SetStackAllocatorForTest(StackAllocFn allocate) {
  StackAllocFn previous = g_stackAlloc;
  g_stackAlloc = allocate ? allocate : DefaultStackAlloc;
  return previous;
}

CQuorScript::~CQuorScript() {
  std::free(dataStack);
  std::free(registerStack);
  if (g_currentEngine == this) g_currentEngine = nullptr;
  // The engine lives as long as the process; what it made goes with it.
  for (COverload*& slot : handlers) {
    delete slot;
    slot = nullptr;
  }
  delete parseHolder;
}

int CQuorScript::Init(int initMode) {
  int result = 0;
  {
    cError context("Init");
    try {
      codeContext = {};
      if (!parseHolder) parseHolder = new stParseHolder_t{nullptr, nullptr, nullptr, this, nullptr};
      std::strcpy(defaultSource, kDefaultSource);
      source = defaultSource;
      mode = initMode;
      g_currentEngine = this;
      if (!dataStack) dataStack = static_cast<uint8_t*>(g_stackAlloc(kStackBytes));
      if (!dataStack) cError::ReportMessage("Couldn't allocate stack.");
      if (!registerStack) registerStack = static_cast<uint8_t*>(g_stackAlloc(kStackBytes));
      if (!registerStack) cError::ReportMessage("Couldn't allocate Register Stack.");
    } catch (const ErrType&) {
      context.Catch();
      result = 1;
    }
  }
  for (COverload*& slot : handlers) slot = nullptr;
  return result;
}

void CQuorScript::CreateOverloadHandlers(stScriptProgram_t* forProgram) {
  handlers[kStringHandler] = new CStringOverload(forProgram);
  handlers[kCharHandler] = new CCharOverloads(forProgram);
  handlers[kIntHandler] = new CIntOverloads(forProgram);
  handlers[kFloatHandler] = new CFloatOverloads(forProgram);
}

}  // namespace Quor::Script
