// The script engine record: Init and the ownership of stacks and overload handlers.
#include "script/QuorScript.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "script/Compile.h"
#include "script/Instructions.h"
#include "script/Overloads.h"
#include "script/Tokenizer.h"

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
  if (parseHolder) delete parseHolder->tokenizer;
  delete parseHolder;
  ReleaseCompiledProgram(program);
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
  // The handlers belong to the engine; a new start drops the ones it made for an earlier program.
  for (COverload*& slot : handlers) {
    delete slot;
    slot = nullptr;
  }
  return result;
}

void CQuorScript::CreateOverloadHandlers(stScriptProgram_t* forProgram) {
  for (COverload*& slot : handlers) {
    delete slot;
    slot = nullptr;
  }
  handlers[kStringHandler] = new CStringOverload(forProgram);
  handlers[kCharHandler] = new CCharOverloads(forProgram);
  handlers[kIntHandler] = new CIntOverloads(forProgram);
  handlers[kFloatHandler] = new CFloatOverloads(forProgram);
}

int CQuorScript::CompileAndRun(int runIt, const char* text) {
  try {
    ScriptMessageText().Set("");
    if (!parseHolder) return 0;
    stScriptProgram_t* compiled = Compile(parseHolder, 0, nullptr, text);
    if (!compiled) {
      // The failed compile made handlers for the program it released; the kept one gets its own back.
      if (program) CreateOverloadHandlers(program);
      return 0;
    }
    // One program at a time: a new compile replaces the one before.
    if (program && program != compiled) ReleaseCompiledProgram(program);
    program = compiled;
    codeContext = stCodeContext_t{compiled->globalScope, compiled};
    savedCodeSize = compiled->codeSize;
    if (runIt) {
      RunMain();
      compiled->codeSize = savedCodeSize;
      compiled->writePosition = compiled->code + savedCodeSize;
    }
    return 1;
  } catch (...) {
    // Nothing leaves the engine: an error that no context kept ends the call as a failure.
    if (ScriptMessageText().GetLength() == 0) ScriptMessageText().Set("HardExit: unexpected failure");
    return 0;
  }
}

}  // namespace Quor::Script
