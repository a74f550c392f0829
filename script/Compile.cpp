// The compile driver.
// Sections: Program records, Source, Top-level items, Compile
#include "script/Compile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/TokenNames.h"
#include "script/BuiltinSignatures.h"
#include "script/CodeGen.h"
#include "script/Expressions.h"
#include "script/Fixups.h"
#include "script/Instructions.h"
#include "script/ScriptError.h"
#include "script/Statements.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"

namespace Quor::Script {

// A match picks the case of the switch in Compile, while a token matching none of these is tried
// as the name of an auto-variable. The entry 0 ends the list, so additions go in front of it.
const stTokenClass_t kTopLevelTokens[] = {{tVar, {}},     {tBegin, {}},  {44, {}},        {tFunction, {}},
                                          {tInclude, {}}, {tThread, {}}, {tOverload, {}}, {0, {}}};

namespace {

constexpr stTokenClass_t kSemicolon[] = {{tSemicolon, {}}, {0, {}}};

// The global initialisers and the source text of the compile in progress (the tokenizer the
// holder keeps reads the source in place, so the buffer outlives the compile).
stParkedCode_t g_globalInitialisers(kWorkBufferBytes);
std::vector<char, stWorkAllocator_t<char>> g_source;

// [SECTION] Program records

stScriptProgram_t* NewProgram(stParseHolder_t* holder) {
  // The type table has to exist before the global scope that is built on it. Until the program
  // record holds everything, each failure frees by hand what was made so far, because a report
  // leaves the function.
  auto* types = new stTypeTable_t{};
  RegisterBuiltinTypes(types);
  for (const char* name : {"String", "Char", "int", "float"}) {
    if (FindTypeIndex(types, name) < 0) {
      ReleaseProgramSymbols(nullptr, types);
      delete types;
      cError::ReportMessage("oops");
    }
  }
  auto* code = static_cast<uint8_t*>(std::malloc(kCodeSpaceBytes));
  // The data space starts zeroed, the code space does not. Both results are tested together, and
  // free accepts null, so one branch covers either allocation failing.
  auto* data = static_cast<uint8_t*>(std::calloc(1, kDataSpaceBytes));
  if (!code || !data) {
    std::free(code);
    std::free(data);
    ReleaseProgramSymbols(nullptr, types);
    delete types;
    cError::ReportMessage("Could not allocate global data space");
  }
  // The scope takes over the data block: ReleaseCompiledProgram frees it through the scope's
  // dataBase and not through the program.
  stScope_t* global = NewGlobalScope(types, data, kDataSpaceBytes);
  auto* program = new stScriptProgram_t{};
  program->capacityWord = kCodeSpaceBytes;
  program->code = code;
  program->codeCapacity = kCodeSpaceBytes;
  program->writePosition = code;
  program->globalScope = global;
  program->currentScope = global;
  holder->globalScope = global;
  holder->currentScope = global;
  return program;
}

// [SECTION] Source

// The two work buffers, taken anew by every compile: the global initialisers' block (a failure is
// reported as a compile error) and the cleared source buffer (a failure ends the compile with a
// HardExit message and no program). False when the compile cannot go on.
bool AllocateWorkBuffers() {
  if (!g_globalInitialisers.Allocate()) cError::ReportMessage("Could not allocate global initializer");
  // Swapping with an empty vector gives the old block back before the new one is requested;
  // clear() would keep its capacity.
  decltype(g_source)().swap(g_source);
  try {
    g_source.assign(kWorkBufferBytes, 0);
  } catch (const std::bad_alloc&) {
    ScriptMessageText().Set("HardExit: ");
    ScriptMessageText().Append("Could not malloc sSource");
    return false;
  }
  return true;
}

// Fills the source buffer from the text or the engine's source file; false (message in
// ScriptMessageText) when there is none or it does not fit.
bool LoadSource(const char* text, const char* fileName) {
  CFixedText& message = ScriptMessageText();
  if (text) {
    size_t length = std::strlen(text);
    // One byte stays free for the terminator, so 102,399 characters fit and 102,400 are refused.
    // The copy needs no terminator of its own because the buffer was zeroed.
    if (length >= (size_t)kWorkBufferBytes) {
      message.Set("HardExit: ");
      message.Append("Source text is too large.");
      return false;
    }
    std::memcpy(g_source.data(), text, length);
  } else {
    FILE* file = fileName ? std::fopen(fileName, "rb") : nullptr;
    if (!file) {
      message.Set("HardExit: ");
      message.Append("Couldn't open ");
      message.Append(fileName ? fileName : "(no source file)");
      return false;
    }
    // Asking for the full buffer size is what reveals a file that is too long: at 102,400 bytes
    // read there is no room left for the terminator.
    size_t length = std::fread(g_source.data(), 1, kWorkBufferBytes, file);
    std::fclose(file);
    if (length >= (size_t)kWorkBufferBytes) {
      message.Set("HardExit: ");
      message.Append("Source text is too large.");
      return false;
    }
    g_source[length] = 0;
  }
  // Tabs read as blanks. A carriage return passes over the character after it, but never over the
  // text's end.
  for (char* p = g_source.data(); *p; ++p) {
    if (*p == '\t') *p = ' ';
    // In "a\r\n" the step lands on the line feed and the loop's own increment moves past it, so
    // both characters stay in the text. The test of p[1] keeps a final carriage return from
    // carrying the loop over the terminator.
    if (*p == '\r' && p[1]) ++p;
  }
  return true;
}

// [SECTION] Top-level items

void AutoVariable(stParseHolder_t* holder, stScriptProgram_t* program) {
  CToken* tokenizer = holder->tokenizer;
  stScope_t* scope = program->currentScope;
  // The name must be added before the next GetToken, which replaces the tokenizer's text. Type and
  // storage follow once the value has been parsed.
  if (!AddVar(scope, tokenizer->upperText, tokenizer->tokenText, 0, 0, 0, 0, nullptr))
    cError::Report(ERR_ADD_VAR);
  stVariable_t* declared = scope->lastVar;
  if (tokenizer->GetToken(0)->id != tAssign) cError::ReportMessage("Unrecognized Auto-Variable assignment");
  stExprContext_t context = MakeExprContext(kSemicolon);
  stExprResult_t* e = ParseExpression(&context, tokenizer, scope);
  if (!e || !e->root) cError::ReportMessage("Unrecognized Auto-Variable assignment");
  // Parsing may have appended further variables to the scope. The two calls below receive only the
  // scope, so lastVar is set back to the declared variable for them and moved to the real end of
  // the list afterwards.
  stVariable_t* trueLast = scope->lastVar;
  scope->lastVar = declared;
  AllocateSymbol(scope, e->root->token.typeIndex, 0, e->root->token.pointerLevel & 0xFF, 0, nullptr);
  WrapInAssignments(holder, e, scope, 1);
  while (trueLast && trueLast->next) trueLast = trueLast->next;
  scope->lastVar = trueLast ? trueLast : declared;
  // ParseExpression ran both fix-ups before the assignment was wrapped round the value, so the new
  // tree needs them again.
  FixuplValues(&context, e->root);
  FixupTypes(&context, scope, e->root);
  int32_t before = program->codeSize;
  stCodeContext_t code{scope, program};
  e->root->terminated = 1;
  // Counter 0 starts both register counts at 0. A negative answer means a report was swallowed
  // below, and the code must not be parked as if it were complete.
  if (GenerateCode(&code, e->root, program, 0, nullptr) < 0) cError::ReportMessage("ERR_TEMP4");
  ParkCode(program, before, &g_globalInitialisers);
}

}  // namespace

// [SECTION] Compile

stScriptProgram_t* Compile(stParseHolder_t* holder, int reuse, stScriptProgram_t* program, const char* text) {
  cError errors("Compile");
  bool stopped = false;
  // Asking for reuse without a program also counts as fresh. Only a fresh compile sets made, so
  // the release calls below leave a caller's program alone.
  bool fresh = !reuse || !program;
  stScriptProgram_t* made = nullptr;
  // The flag belongs to this call and the holder merely borrows it, so each way out sets
  // holder->errorFlag to null before the flag is destroyed.
  auto errorFlag = std::make_unique<int32_t>(0);
  if (holder) holder->errorFlag = errorFlag.get();
  try {
    if (!holder || !holder->engine) cError::ReportMessage("No engine to compile for.");
    CQuorScript* engine = holder->engine;
    if (fresh) {
      program = made = NewProgram(holder);
    } else {
      holder->globalScope = holder->currentScope = program->globalScope;
    }
    FunctionInitialisers()->Clear();
    if (!AllocateWorkBuffers()) {
      errors.Close();
      holder->errorFlag = nullptr;
      ReleaseCompiledProgram(made);
      return nullptr;
    }
    // LoadSource takes null as the request to read the file. A reuse whose engine->source is null
    // therefore reads the file too.
    if (!text || !*text) text = fresh ? nullptr : engine->source;
    if (!LoadSource(text, engine->sourceFileName)) {
      errors.Close();
      holder->errorFlag = nullptr;
      ReleaseCompiledProgram(made);
      return nullptr;
    }
    if (fresh) program->currentScope = holder->currentScope;
    delete holder->tokenizer;
    // The tokenizer gets a pointer into g_source, so it is made after loading, and the buffer must
    // not be resized while the tokenizer reads from it.
    holder->tokenizer = new CToken(g_source.data(), holder->currentScope, program);
    CToken* tokenizer = holder->tokenizer;
    TokenCounters().column = 0;
    if (fresh) RegisterBuiltins(program, engine);

    // True from a function's header to the end of its body. It decides where variable initialisers
    // are parked and whether the next Begin opens that function or main.
    bool declaringFunction = false;
    stCodeContext_t code{program->globalScope, program};
    for (;;) {
      errors.QuietForNextCall();
      stToken_t* t = tokenizer->GetToken(0);
      if (errors.flipOnClose) {
        errors.reporting = 1;
        errors.flipOnClose = 0;
      }
      // The end of the text without a main block is no failure: the one-character message "*"
      // leaves the loop, and the program is still returned. A source holding only functions ends
      // this way.
      if (t->id == tEOF) {
        stopped = true;
        if (errors.reporting) cError::ReportMessage("*");
      }
      int32_t id = MatchTokenClassAt(kTopLevelTokens, t);
      if (!id) {
        errors.QuietForNextCall();
        int isName = CheckVarCriteria(tokenizer->tokenText);
        errors.reporting = 1;
        errors.flipOnClose = 0;
        errors.pending = 0;
        if (!isName || !*tokenizer->tokenText) cError::Report(ERR_WB_INITIAL_TOKEN);
        AutoVariable(holder, program);
        continue;
      }
      switch (id) {
        case tVar: {
          int32_t before = program->codeSize;
          // Initialiser code is appended from before onward, so every declaration of the block
          // must be handled before ParkCode takes that stretch away.
          while (HandleVarDecl(holder, program->currentScope, program, kSemicolon, 1)) {
          }
          ParkCode(program, before, declaringFunction ? FunctionInitialisers() : &g_globalInitialisers);
          break;
        }
        case tOverload:
          if (tokenizer->GetToken(0)->id != tFunction) {
            cError::ReportMessage(
                "\"Overload\" can only be used in the context \"Overload Function <funcname>\".");
          }
          [[fallthrough]];
        case tFunction:
        case tThread: {
          // Hands the Function or Thread token back for the declaration handler to read. After
          // Overload, this is the Function token just read.
          tokenizer->readAgain = 1;
          FunctionInitialisers()->Clear();
          HandleNewFunctionDecl(holder, program);
          stUserFunction_t* f = program->currentFunction;
          // The parameters' scope becomes current in the program and in the tokenizer together, so
          // that names in the function's variable block and body are looked up there.
          if (f && f->params) {
            program->currentScope = f->params;
            tokenizer->scope = f->params;
          }
          program->inFunction = 1;
          if (f) f->localsSize = 0;
          declaringFunction = true;
          break;
        }
        case tBegin:
          if (declaringFunction) {
            program->inFunction = 1;
            HandleNewFunctionBlock(holder, program, 0, 0);
            program->currentScope = program->globalScope;
            tokenizer->scope = program->globalScope;
            program->inFunction = 0;
            declaringFunction = false;
            break;
          }
          // The entry is recorded before the parked code is placed, so a run starts with the
          // global initialisers and goes on into main's statements.
          program->mainEntry = program->codeSize;
          program->inFunction = 0;
          program->currentFunction = nullptr;
          PlaceParkedCode(&code, &g_globalInitialisers);
          HandleNewFunctionBlock(holder, program, 0, 0);
          program->currentScope = program->globalScope;
          tokenizer->scope = program->globalScope;
          ReleaseExpressions();
          errors.Close();
          holder->errorFlag = nullptr;
          return program;
        case tInclude: {
          // Reading the name also reads past the blanks after it (an adjacent literal would join
          // it), so a refusal names the line counted before.
          int32_t directiveLine = TokenCounters().line;
          // The mode must cover just this one token. If GetToken throws, the clean-up after the
          // catch clears it.
          tokenizer->includeNameMode = 1;
          t = tokenizer->GetToken(0);
          tokenizer->includeNameMode = 0;
          if (t->id != tIncludeName) {
            cError::ReportMessage("include filenames need to be surrounded by quotes, e.g. \"file.inc\"");
          }
          tokenizer->InsertFile(tokenizer->tokenText, directiveLine);
          break;
        }
        default:
          if (errors.reporting) cError::ReportMessage("WebDriver_Error -> Not ready to handle anything else");
      }
    }
  } catch (const ErrType& e) {
    // A message of one character is a stop signal, not an error text, so the program is kept.
    if (e.number == ERR_MESSAGE && std::strlen(ScriptErrorText()) == 1) stopped = true;
    try {
      errors.Catch();
    } catch (const ErrType&) {
      // Handed on by an enclosing routine's context: the compile still ends here with its result.
    }
  }
  ReleaseExpressions();
  if (holder) {
    if (holder->tokenizer) holder->tokenizer->includeNameMode = 0;
    holder->errorFlag = nullptr;
    // The holder keeps the tokenizer after this call, but the fresh program is about to be
    // released, so the link between them is cut first.
    if (holder->tokenizer && made && !stopped) holder->tokenizer->program = nullptr;
  }
  errors.Close();
  // From here on the compile has failed. A reused program stays allocated and remains the
  // caller's, although the answer is null.
  if (stopped) return program;
  if (made) {
    if (holder) holder->globalScope = holder->currentScope = nullptr;
    if (holder && holder->tokenizer) holder->tokenizer->scope = nullptr;
    ReleaseCompiledProgram(made);
  }
  return nullptr;
}

void ReleaseCompiledProgram(stScriptProgram_t* program) {
  if (!program) return;
  stScope_t* global = program->globalScope;
  // The type table and the data block are reachable only through the global scope, so they are
  // fetched and freed before ReleaseScope. The symbols go before the type table they are released
  // with.
  stTypeTable_t* types = global ? global->typeTable : nullptr;
  ReleaseProgramSymbols(program, types);
  delete types;
  if (global) std::free(global->dataBase);
  ReleaseScope(global);
  std::free(program->code);
  delete program;
}

}  // namespace Quor::Script
