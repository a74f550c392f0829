// CQuorScript, the script engine record: its stacks, its parser holder, its default source and the
// four operator-overload handlers that rewrite typed expression nodes into built-in calls.
// Invariants:
// - One engine is current at a time (CurrentEngine); the compile driver reads it.
// - The handlers are owned by the engine; overload records name them through the engine's slots, so
//   a slot may be filled after the overloads were registered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CompilerRecords.h"
#include "script/ScriptError.h"

namespace Quor::Script {

class CToken;
class CScriptHost;
struct stExprNode_t;

struct stCodeContext_t {
  stScope_t* scope;
  stScriptProgram_t* program;
};

// How a run of the machine ended (CWebDriver::Run, CQuorScript::lastRunResult). The numbers are
// the machine's published results and never change.
enum eRunResult : int32_t {
  kRunNotEnded = -1,    // no result: no run yet, or (inside the machine) the step lets the run go on
  kRunFinished = 0,     // main returned with no green thread left
  kRunError = 1,        // the run stopped on an error or an impossible state
  kRunFatalError = 2,   // the script called FatalError
  kRunThreadsLeft = 3,  // main returned while green threads still ran
};

// What the parsers share while a text is compiled.
struct stParseHolder_t {
  CToken* tokenizer;
  int32_t* errorFlag;
  stScope_t* globalScope;
  class CQuorScript* engine;
  stScope_t* currentScope;
};

class CQuorScript {
 public:
  using ErrType = Script::ErrType;

  static constexpr size_t kStackBytes = 102400;
  static constexpr const char* kDefaultSource = "i2 = 10; Begin End;\n";

  // Rewrites a node whose operand types matched an overload; answers the node that takes its place.
  class COverload {
   public:
    explicit COverload(stScriptProgram_t* program) : m_program(program) {}
    virtual ~COverload() = default;
    virtual stExprNode_t* Resolve(stExprNode_t* node, int32_t id) = 0;

    // Turns the node into a call of the built-in the template names ("AddStringandInt(x,y)"): with
    // two arguments the node's operands become the arguments; with one the node itself is the
    // argument of a new call node. A "&" before an argument in the template hands its address.
    stExprNode_t* MakeCallNode(stExprNode_t* node, const char* callTemplate, int oneArgument);

   protected:
    stScriptProgram_t* m_program;
    stExprNode_t* m_node = nullptr;
  };
  class CStringOverload;
  class CCharOverloads;
  class CIntOverloads;
  class CFloatOverloads;

  enum HandlerSlot { kStringHandler, kCharHandler, kIntHandler, kFloatHandler, kHandlerCount };

  CQuorScript() = default;
  ~CQuorScript();
  CQuorScript(const CQuorScript&) = delete;
  CQuorScript& operator=(const CQuorScript&) = delete;

  // Prepares the engine: parser holder, default source, mode, current engine, the two stacks.
  // Answers 0, or 1 when a step failed (its message is in ScriptMessageText); nothing is thrown.
  int Init(int mode);

  // Compiles the text (a fresh program) and, when run is non-zero, runs its main routine; the code
  // size is put back after the run. 1 when a program was made, else 0 (messages in
  // ScriptMessageText). Nothing is thrown.
  int CompileAndRun(int run, const char* text);
  // Runs the compiled program; the outcome is runStatus (and lastRunResult). Always 0.
  int RunMain();

  // Makes the four handlers for a program and puts them in their slots (replacing earlier ones).
  void CreateOverloadHandlers(stScriptProgram_t* program);

  CScriptHost* host = nullptr;
  const char* sourceFileName = nullptr;
  int32_t mode = 0;
  stScriptProgram_t* program = nullptr;
  stCodeContext_t codeContext = {};
  uint8_t* dataStack = nullptr;
  stScriptRun_t* run = nullptr;
  uint8_t* registerStack = nullptr;
  stParseHolder_t* parseHolder = nullptr;
  int32_t savedCodeSize = 0;
  const char* source = nullptr;
  char defaultSource[32] = {};
  char runStatus[200] = {};
  int32_t lastRunResult = kRunNotEnded;  // the machine's result of the last run (eRunResult)
  COverload* handlers[kHandlerCount] = {};

  // Test seam: the allocator of the two stacks (null answers are failures).
  using StackAllocFn = void* (*)(size_t);
  static StackAllocFn SetStackAllocatorForTest(StackAllocFn allocate);
};

// The engine made current by the last Init, or null.
CQuorScript* CurrentEngine();

}  // namespace Quor::Script
