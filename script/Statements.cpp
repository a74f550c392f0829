// Declarations, function headers, blocks and control statements.
// Sections: Parked code, Declarations, Function headers, Blocks, IF FOR REPEAT
#include "script/Statements.h"

#include <cstring>
#include <initializer_list>

#include "core/TokenNames.h"
#include "script/CodeGen.h"
#include "script/Expressions.h"
#include "script/Fixups.h"
#include "script/Instructions.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"

namespace Quor::Script {

namespace {

// The one token that was declared no lexer rule produces; it still closes a variable block.
constexpr int32_t kReservedToken = 44;
// Limit in bytes for initialiser code waiting to be placed; ParkCode checks it before it copies.
constexpr int32_t kParkedCapacity = 102400;

// Tokens at which an expression or declaration may stop. Each list closes with an entry of id 0,
// so a new list needs one as well.
constexpr stTokenClass_t kSemicolon[] = {{tSemicolon, {}}, {0, {}}};
constexpr stTokenClass_t kThen[] = {{tThen, {}}, {0, {}}};
constexpr stTokenClass_t kTo[] = {{tTo, {}}, {0, {}}};
constexpr stTokenClass_t kStepOrDo[] = {{tStep, {}}, {tDo, {}}, {0, {}}};
constexpr stTokenClass_t kDo[] = {{tDo, {}}, {0, {}}};
constexpr stTokenClass_t kParameterEnd[] = {{tRParen, {}}, {tComma, {}}, {0, {}}};

// Rounds up to a multiple of 4: 0 stays 0, 1 gives 4, 4 stays 4 and 5 gives 8.
int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }

stCodeContext_t CodeContextOf(stScriptProgram_t* program) {
  return stCodeContext_t{program->currentScope ? program->currentScope : program->globalScope, program};
}

// Generates a statement's code; a swallowed failure is reported with the caller's message.
void GenerateStatement(stCodeContext_t* context, stExprNode_t* root, const char* failure) {
  // The root must not be null; callers test it first. A negative answer from GenerateCode is its
  // failure result.
  root->terminated = 1;
  if (GenerateCode(context, root, context->program, 0, nullptr) < 0) cError::ReportMessage(failure);
}

// The scope's true last variable (the parse may have declared string literals after the pointer).
void RestoreLastVar(stScope_t* scope) {
  if (!scope) return;
  stVariable_t* v = scope->lastVar ? scope->lastVar : scope->firstVar;
  while (v && v->next) v = v->next;
  scope->lastVar = v;
}

// Shared by all functions: code parked here waits for the next function body, and PlaceParkedCode
// empties it there.
stParkedCode_t g_functionInitialisers(kParkedCapacity);

void* DefaultWorkAlloc(size_t bytes) { return std::malloc(bytes); }
WorkBufferAllocFn g_workAlloc = DefaultWorkAlloc;

}  // namespace

// Answers the earlier allocator so that a test can put it back; null selects malloc again.
WorkBufferAllocFn SetWorkBufferAllocatorForTest(WorkBufferAllocFn allocate) {
  WorkBufferAllocFn previous = g_workAlloc;
  g_workAlloc = allocate ? allocate : DefaultWorkAlloc;
  return previous;
}

void* AllocateWorkBuffer(size_t bytes) { return g_workAlloc(bytes); }

// [SECTION] Parked code

stParkedCode_t* FunctionInitialisers() { return &g_functionInitialisers; }

// Moves the code from the given offset to the end of the program into the parked buffer and
// rewinds the program, as if that code had not been generated. An offset outside the program
// changes nothing.
void ParkCode(stScriptProgram_t* program, int32_t from, stParkedCode_t* parked) {
  int32_t end = program->codeSize;
  if (from < 0 || from > end) return;
  int32_t size = end - from;
  // The sum is taken in 64 bits so that it cannot overflow. The program is rewound before the
  // error is raised, so code that did not fit is not left behind in it.
  if ((int64_t)parked->bytes.size() + size > parked->capacity) {
    program->codeSize = from;
    program->writePosition = program->code + from;
    cError::ReportMessage("Initializer code is too large.", 1);
  }
  // The buffer may already hold earlier initialisers; new code goes behind them, and the offsets
  // below count from the buffer's start.
  int32_t base = (int32_t)parked->bytes.size();
  parked->bytes.insert(parked->bytes.end(), program->code + from, program->code + end);
  // Jumps that land inside the moved code keep landing on the same instruction after the move.
  for (int32_t at = from; at < end;) {
    // The walk goes by whole instructions, so an operand is not mistaken for a jump opcode.
    uint32_t op = CodeWord(program, at);
    if ((op == opJmp || op == opJz || op == opJnz) && at + 8 <= end) {
      int32_t target = (int32_t)CodeWord(program, at + 4);
      // Moving code from 100 to a base of 40, a jump at 108 to 120 has its operand at 40 + 12 = 52
      // and its target becomes 40 + 20 = 60. A target equal to the end counts as inside, since it
      // means the place just behind the moved code. Targets elsewhere keep their absolute address.
      if (target >= from && target <= end) {
        int32_t operand = base + (at + 4 - from);
        int32_t relative = base + (target - from);
        std::memcpy(parked->bytes.data() + operand, &relative, 4);
        parked->jumpOperands.push_back(operand);
      }
    }
    at += 4 * InstructionWords(op);
  }
  program->codeSize = from;
  program->writePosition = program->code + from;
}

// Appends the parked code to the program and turns its buffer-relative jump targets into program
// addresses. Nothing parked means nothing is done.
void PlaceParkedCode(stCodeContext_t* context, stParkedCode_t* parked) {
  stScriptProgram_t* program = context->program;
  if (parked->bytes.empty()) return;
  int32_t base = program->codeSize;
  int32_t size = (int32_t)parked->bytes.size();
  if ((int64_t)base + size > program->codeCapacity) cError::ReportMessage("Code space is full.", 1);
  std::memcpy(program->code + base, parked->bytes.data(), (size_t)size);
  program->codeSize = base + size;
  program->writePosition = program->code + program->codeSize;
  for (int32_t operand : parked->jumpOperands) {
    int32_t relative;
    std::memcpy(&relative, program->code + base + operand, 4);
    // Placed at 200, the operand stored at 52 sits at 252 and its target 60 becomes 260; the jump,
    // now at 248, still leaps 12 bytes. Operands not in the list already hold absolute addresses
    // and must not be shifted.
    PatchWord(program, base + operand, (uint32_t)(relative + base));
  }
  // Without this the next function would receive the same initialisers again.
  parked->Clear();
}

// [SECTION] Declarations

int HandleVarDecl(stParseHolder_t* holder, stScope_t* scope, stScriptProgram_t* program,
                  const stTokenClass_t* terminators, int initialiserAllowed) {
  // Answers 1 after a declaration and 0 when a token that ends the variable block comes first.
  // Names are added before their type is known, so they enter the scope without a size and
  // AllocateSymbol gives them their place once the type has been read.
  cError errors("HandleVarDecl");
  int added = 0;
  try {
    CToken* tokenizer = holder->tokenizer;
    if (!tokenizer || !scope) return 0;
    int references = 0;
    stToken_t* t = nullptr;
    for (;;) {
      t = tokenizer->GetToken(0);
      int32_t id = t->id;
      bool opens = id == tAddrOf || id == tVar || id == tBegin || id == kReservedToken || id == tFunction ||
                   id == tThread || id == tOverload || id == tEOF;
      if (id != 0 && opens) {
        if (id == tAddrOf) {
          // The count belongs to the whole list, not to the name behind the mark. The name is read
          // at once, so the code below finds it in tokenText.
          ++references;
          t = tokenizer->GetToken(0);
          if (t->id != 0 && t->id != tVariable) {
            cError::ReportMessage("Expected variable name after Reference declaration. (i.e. &<var>).");
          }
        } else {
          // The end of the block; a list cut short by it keeps none of its names.
          DiscardSymbols(scope, added);
          added = 0;
          // The ending token is handed back, because the caller must see it to decide what follows
          // the block.
          tokenizer->readAgain = 1;
          return 0;
        }
      }
      if (!CheckVarCriteria(tokenizer->tokenText)) cError::Report(ERR_ADD_VAR);
      if (!AddVar(scope, tokenizer->upperText, tokenizer->tokenText, 0, 0, 0, 0, nullptr)) {
        cError::Report(ERR_ADD_VAR);
      }
      // Counts names that really are in the scope; both DiscardSymbols calls and the type loop
      // depend on it.
      ++added;
      t = tokenizer->GetToken(0);
      if (t->id != tComma) break;
    }
    if (t->id != tColon) cError::Report(ERR_VAR_EXPECTED_VDELIM);

    // The type; errors of the routines it calls carry the type error's number.
    errors.overrideCode = ERR_VAR_EXPECTED_TYPE;
    int pointers = 0;
    for (t = tokenizer->GetToken(0); t->id == tStar || t->id == tCaret || t->id == tDeref;
         t = tokenizer->GetToken(0)) {
      ++pointers;
    }
    int type = -1;
    // The numbers are indexes into the type table, the same numbering FindTypeIndex answers in, so
    // they must agree with the order of that table.
    switch (t->id) {
      case tInt:
        type = 4;
        break;
      case tLong:
        type = 6;
        break;
      case tChar:
        type = 0;
        break;
      case tUnsigned:
        t = tokenizer->GetToken(0);
        if (t->id == tInt) {
          type = 5;
        } else if (t->id == tLong) {
          type = 7;
        } else if (t->id == tChar) {
          // A bare "unsigned" followed by ";" or "=" means unsigned int. That token is handed back
          // because the delimiter test further down has to read it.
          type = 1;
        } else if (t->id == tSemicolon || t->id == tAssign) {
          type = 5;
          tokenizer->readAgain = 1;
        } else {
          errors.overrideCode = 0;
          cError::Report(ERR_VAR_EXPECTED_TYPE);
        }
        break;
      default:
        type = FindTypeIndex(scope->typeTable, tokenizer->tokenText);
        if (type < 0) {
          errors.overrideCode = 0;
          cError::ReportMessage("@ Looking for user-type, i.e. String.. Not implemented... bailing...");
        }
    }
    // An error raised while reading the token behind the type is reported as a missing semicolon.
    // The override is cleared by hand right after, since overrideSet is not used here and Close
    // would leave it standing.
    errors.overrideCode = ERR_EXPECTED_SEMICOLON;
    t = tokenizer->GetToken(0);
    errors.overrideCode = 0;

    stExprResult_t* initialiser = nullptr;
    // Remembered before the initialiser is parsed, because string literals in it may be declared
    // behind the names.
    stVariable_t* last = scope->lastVar;
    if (t->id == tAssign) {
      // Function headers pass 0 here, so a parameter cannot have an initialiser.
      if (!initialiserAllowed) {
        cError::ReportMessage(
            "Cannot initalize this variables in function/procedure initalizers or prototypes");
      }
      stExprContext_t context = MakeExprContext(terminators);
      initialiser = ParseExpression(&context, tokenizer, scope);
      RestoreLastVar(scope);
    } else if (!MatchTokenClassAt(terminators, t)) {
      cError::ReportMessage("Expected delimiter on var declaration");
    }

    // Types go to the names from the last back to the first; every name carries the list's marks.
    stVariable_t* trueLast = scope->lastVar;
    // For "a, b : int" b is treated first and then a. The scope's lastVar is moved along because
    // AllocateSymbol takes no variable and works on the last one. The marks are packed with
    // references above the low byte: one "&" and two "*" give 256 + 2 = 258.
    stVariable_t* v = last;
    for (int i = 0; i < added && v; ++i, v = v->previous) {
      scope->lastVar = v;
      AllocateSymbol(scope, type, 0, (references << 8) + pointers, 0, nullptr);
    }
    // WrapInAssignments gets just a count, so the last declared name must be the scope's last
    // variable during the call, not a literal behind it. The true end is put back straight
    // afterwards.
    scope->lastVar = last;
    if (initialiser && initialiser->root) {
      WrapInAssignments(holder, initialiser, scope, added);
      scope->lastVar = trueLast;
      stExprContext_t context = MakeExprContext(terminators);
      FixuplValues(&context, initialiser->root);
      FixupTypes(&context, scope, initialiser->root);
      stCodeContext_t code{scope, program};
      GenerateStatement(&code, initialiser->root, "ERR_TEMP4");
    }
    scope->lastVar = trueLast;
    return 1;
  } catch (const ErrType&) {
    // A name list whose declaration failed is taken back out of the scope.
    RestoreLastVar(scope);
    stVariable_t* v = scope ? scope->lastVar : nullptr;
    // Counts no further than the variables present, so DiscardSymbols is not asked for more than
    // the scope holds.
    int ours = 0;
    for (int i = 0; i < added && v; ++i, v = v->previous) ++ours;
    DiscardSymbols(scope, ours);
    // Catch may rethrow; PassedDelete is reached when it returns.
    errors.Catch();
    PassedDelete();
    return 0;
  }
}

// Raises the error in a context of its own and then applies the catch rule, so under a caller that
// reports, the error leaves this function as an exception.
void PassedDelete() {
  cError errors("PassedDelete");
  try {
    cError::Report(ERR_PROG_PAST_DELETE);
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// [SECTION] Function headers

void HandleNewFunctionDecl(stParseHolder_t* holder, stScriptProgram_t* program) {
  // Builds the function record and its scope from the header: parameters first, then the offset
  // step, then the result variable. The body is compiled later by HandleNewFunctionBlock, which
  // relies on paramCount and on this order of variables.
  cError errors("HandleNewFunctionDecl");
  CToken* tokenizer = holder->tokenizer;
  try {
    stToken_t* t = tokenizer->GetToken(0);
    int isThread = t->id == tThread;
    t = tokenizer->GetToken(0);
    if (t->id == tVariable || FindScopeVar(holder->currentScope, tokenizer->upperText)) {
      cError::ReportMessage("Function Name is already var");
    }
    stUserFunction_t* f = AddPartialFunc(program, tokenizer->tokenText);
    if (!f) cError::Report(ERR_ADD_VAR);
    stScope_t* parent = holder->currentScope ? holder->currentScope : program->globalScope;
    stScope_t* scope = new stScope_t{};
    // Names are looked up outward through the parent, while the global scope and the type table
    // are shared with it.
    scope->parent = parent;
    scope->global = parent->global;
    scope->typeTable = parent->typeTable;
    scope->growsDown = 1;
    f->params = scope;
    // The tokenizer works in the new scope while the header is read; the normal end and the error
    // handler both put the holder's current scope back.
    tokenizer->scope = scope;

    t = tokenizer->GetToken(0);
    if (t->id == tLParen) {
      t = tokenizer->GetToken(0);
      if (t->id == tRParen) cError::ReportMessage("Found empty () in Function declaration");
      // The token just read starts the first parameter and must be seen again by HandleVarDecl.
      tokenizer->readAgain = 1;
      for (;;) {
        if (!HandleVarDecl(holder, scope, program, kParameterEnd, 0))
          cError::ReportMessage("Expected comma or ')'");
        // HandleVarDecl leaves its delimiter as the current token. In "(a, b : int, c : char)" the
        // first call takes a and b and stops at the comma after int; the second takes c and stops
        // at the bracket.
        int32_t end = tokenizer->token.id;
        if (end == tRParen) break;
        if (end != tComma) cError::ReportMessage("Expected comma or ')'");
      }
      t = tokenizer->GetToken(0);
    }
    // Taken before the result variable is added, so LocalsSize counts that variable among the
    // locals and not among the parameters.
    f->paramCount = scope->varCount;
    f->returnType = -1;
    if (t->id == tColon) {
      int level = 0;
      f->returnType = GetTypeString(scope, tokenizer, &level);
      f->returnPointerLevel = level;
      tokenizer->GetToken(0);  // normally ";"
    }
    f->thread = isThread;
    // Starts at 4 and adds whole 4-byte slots: a 1-byte value and a pointer give 4 + 4 + 4 = 12. A
    // pointer takes 4 whatever it points to.
    int32_t argBytes = 4;
    for (const stVariable_t* p = scope->firstVar; p; p = p->next)
      argBytes += p->pointerLevel ? 4 : RoundUp4(p->size);
    f->argBytes = argBytes;
    // Must come after the last parameter and before the result variable, whose place is reckoned
    // from the changed offset.
    scope->dataOffset -= 8;
    if (f->returnType >= 0) {
      // The result is a variable bearing the function's own name. The mask keeps the pointer level
      // in the low byte and drops the reference count above it.
      if (!AddVar(scope, f->upperName, f->displayName, 0, 0, 0, 0, nullptr)) cError::Report(ERR_ADD_VAR);
      AllocateSymbol(scope, f->returnType, 0, f->returnPointerLevel & 0xFF, 0, nullptr);
      f->result = scope->lastVar;
    }
    tokenizer->scope = holder->currentScope;
  } catch (const ErrType&) {
    tokenizer->scope = holder->currentScope;
    errors.Catch();
  }
}

// [SECTION] Blocks

namespace {

// What a function's frame reserves below the saved BP: every variable after the parameters (the
// result variable included), each in its whole 4-byte slots, as AllocateSymbol placed them.
int32_t LocalsSize(const stUserFunction_t* f) {
  // With two parameters and locals of 1 and 6 bytes the answer is 4 + 8 = 12. A function without a
  // parameter scope gives 0.
  int32_t size = 0;
  int i = 0;
  for (const stVariable_t* v = f->params ? f->params->firstVar : nullptr; v; v = v->next, ++i) {
    if (i >= f->paramCount) size += RoundUp4(v->size);
  }
  return size;
}

// Looks ahead for an empty "()" and otherwise goes back and parses from the start, so that "(a) +
// b" is read as one expression and not cut off after the bracket.
void HandleReturn(cError& errors, stParseHolder_t* holder, stScriptProgram_t* program,
                  stCodeContext_t* context) {
  (void)errors;
  CToken* tokenizer = holder->tokenizer;
  const char* resume = tokenizer->cursor;
  stTokenCounters_t counters = TokenCounters();
  stExprResult_t* value = nullptr;
  stToken_t* t = tokenizer->GetToken(0);
  bool empty = false;
  if (t->id == tLParen) {
    t = tokenizer->GetToken(0);
    if (t->id == tRParen) {
      empty = true;
      if (tokenizer->GetToken(0)->id != tSemicolon) cError::ReportMessage("Expected ';' after Return.");
    }
  }
  if (!empty) {
    // The cursor alone is not enough: a token still marked for reading again would be served
    // twice, and counters left ahead would show wrong lines in later errors.
    tokenizer->cursor = resume;
    tokenizer->readAgain = 0;
    TokenCounters() = counters;
    stExprContext_t statement = MakeExprContext(kSemicolon);
    value = ParseExpression(&statement, tokenizer, context->scope);
  }
  stUserFunction_t* f = program->inFunction ? program->currentFunction : nullptr;
  stTypeTable_t* types = context->scope ? context->scope->typeTable : nullptr;
  if (value && value->root) {
    if (f) {
      if (f->returnType < 0) cError::ReportMessage("Function does not have a return type.");
      CheckTypes(types, f->returnType, f->returnPointerLevel, value);
      GenerateStatement(context, value->root, "Code Generation Problem with tReturn");
      // The value is computed first, while the locals still exist. Then the locals are released,
      // which brings the stack back to the saved BP so that it can be popped before the return.
      if (f->localsSize) Emit(context, opAddr, kRegSP, (uint32_t)f->localsSize);
      Emit(context, opMovRsr, DataReg(0));
      Emit(context, opPopReg, kRegBP);
      Emit(context, opRet);
    } else {
      // Outside a function the value is checked as an int, and there is no frame to take down.
      CheckTypes(types, FindTypeIndex(types, "int"), 0, value);
      GenerateStatement(context, value->root, "Code Generation Problem with tReturn");
      Emit(context, opRet);
    }
    return;
  }
  if (f) {
    if (f->returnType >= 0) cError::ReportMessage("Function must return a value");
    EmitEpilogue(context, program);
  } else {
    Emit(context, opRet);
  }
}

}  // namespace

// Compiles statements until End. With nested set, End just closes the block and emits nothing;
// otherwise it emits the epilogue and needs a ";". With single set, it returns after one
// statement, where a whole Begin block counts as one.
void HandleNewFunctionBlock(stParseHolder_t* holder, stScriptProgram_t* program, int nested, int single) {
  cError errors("HandleNewFunctionBlock");
  try {
    CToken* tokenizer = holder->tokenizer;
    stCodeContext_t context = CodeContextOf(program);
    if (!nested && program->inFunction && program->currentFunction) {
      stUserFunction_t* f = program->currentFunction;
      // The entry address is taken before the prologue is emitted, and localsSize is set before
      // EmitPrologue receives the function. Parked initialisers follow the prologue, so they run
      // once the frame is set up.
      f->id = program->codeSize;
      f->localsSize = LocalsSize(f);
      EmitPrologue(&context, f);
      PlaceParkedCode(&context, FunctionInitialisers());
    }
    for (;;) {
      stToken_t* t = tokenizer->GetToken(0);
      switch (t->id) {
        case tEnd:
          // The token behind a nested End stays unread; HandleIf needs it to tell Else from ";".
          if (nested) return;
          EmitEpilogue(&context, program);
          if (tokenizer->GetToken(0)->id != tSemicolon) cError::ReportMessage("Expected ';' after End.");
          return;
        case tBegin:
          HandleNewFunctionBlock(holder, program, 1, 0);
          break;
        case tIf:
          HandleIf(holder, program, &context);
          break;
        case tFor:
          HandleFor(holder, program, &context);
          break;
        case tRepeat:
          HandleRepeat(holder, program, &context);
          break;
        case tUntil:
          cError::ReportMessage("Found Until without repeat");
          break;
        case tReturn:
          HandleReturn(errors, holder, program, &context);
          break;
        default: {
          // The token already belongs to the expression, so it is handed back before the parse.
          tokenizer->readAgain = 1;
          stExprContext_t statement = MakeExprContext(kSemicolon);
          stExprResult_t* e = ParseExpression(&statement, tokenizer, context.scope);
          if (e && e->root) GenerateStatement(&context, e->root, "ERR_TEMP4");
          // Nothing parsed and nothing consumed: the text cannot go on (end of input inside a block).
          if (!e && tokenizer->token.id == tEOF) cError::Report(ERR_PREMATURE_EOF);
        }
      }
      if (single) return;
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// [SECTION] IF FOR REPEAT

namespace {

// Parses an expression with the routine's reporting off for the parse; answers null when there was
// none, after raising held as the routine's own message when the parse failed.
stExprResult_t* ParseQuietly(cError& errors, CToken* tokenizer, stScope_t* scope,
                             const stTokenClass_t* terminators, const char* whenFailed) {
  // With reporting off, the parser's own error is kept out of the log and swallowed at its outer
  // edge, leaving pending set here. Clearing pending first makes sure that a mark found afterwards
  // comes from this parse.
  errors.QuietForNextCall();
  errors.pending = 0;
  stExprContext_t context = MakeExprContext(terminators);
  stExprResult_t* e = ParseExpression(&context, tokenizer, scope);
  if (errors.flipOnClose) {  // the parse opened no context of its own
    errors.reporting = 1;
    errors.flipOnClose = 0;
  }
  // A set mark means the parse failed; without it the expression was merely empty, and the caller
  // reports that with its own text.
  if (!e && errors.pending) {
    errors.pending = 0;
    cError::ReportMessage(whenFailed);
  }
  return e && e->root ? e : nullptr;
}

// Copies the token but not the links, because the original stays in the start assignment and a
// node has one parent. The flag says whether the copy is read (0) or written (1).
stExprNode_t* CopyLeaf(const stExprNode_t* from, int lvalue) {
  stExprNode_t* node = NewExprNode();
  node->token = from->token;
  node->token.lvalue = lvalue;
  node->first = node;
  return node;
}

// Both operands must be non-null and must not hang in another tree, since their parent links are
// overwritten. The first link leads to the leftmost node of the joined tree.
stExprNode_t* BinaryNode(int32_t kind, int32_t tokenId, stExprNode_t* left, stExprNode_t* right) {
  stExprNode_t* node = NewExprNode();
  node->token.id = tokenId;
  node->token.nodeType = kind;
  node->left = left;
  node->right = right;
  node->first = left->first ? left->first : left;
  left->parent = node;
  right->parent = node;
  node->terminated = 1;
  return node;
}

}  // namespace

// Emits the condition, a jump to the Else part, the Then part, a jump to the end and the Else
// part. Forward jumps are emitted without a target and patched once the place is known.
void HandleIf(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context) {
  cError errors("HandleIf");
  try {
    CToken* tokenizer = holder->tokenizer;
    stExprResult_t* condition = ParseQuietly(errors, tokenizer, context->scope, kThen, "Expected THEN");
    if (!condition) cError::ReportMessage("IF needs expression - Expected form IF <exp> then");
    GenerateStatement(context, condition->root, "ERR_TEMP4");
    Emit(context, opCmpBool, DataReg(0));
    int32_t skipThen = EmitJump(context, opJz);
    HandleNewFunctionBlock(holder, program, 1, 1);
    stToken_t* t = tokenizer->GetToken(0);
    if (t->id == tElse) {
      int32_t skipElse = EmitJump(context, opJmp);
      // Patched after the closing jump was emitted, so a false condition lands behind it. If the
      // Then part ends at 80 and the jump fills 80 to 87, skipThen gets 88; with an Else part
      // ending at 120, skipElse gets 120.
      PatchWord(program, skipThen, (uint32_t)program->codeSize);
      HandleNewFunctionBlock(holder, program, 1, 1);
      PatchWord(program, skipElse, (uint32_t)program->codeSize);
    } else {
      // There was no Else, so the token belongs to whatever follows the statement.
      tokenizer->readAgain = 1;
      if (t->id == tSemicolon) cError::ReportMessage("End cannot end with ';' with IF expressions.");
      PatchWord(program, skipThen, (uint32_t)program->codeSize);
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// Emits the start assignment, a jump to the test, the body, the increment and the test, which
// jumps back to the body. "For i = 1 to 3" runs the body with 1, 2 and 3 and leaves i at 4; a
// start above the limit skips the body entirely. Limit and step lie inside the loop and are
// evaluated again on each pass.
void HandleFor(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context) {
  cError errors("HandleFor");
  try {
    CToken* tokenizer = holder->tokenizer;
    stScope_t* scope = context->scope;
    stExprResult_t* start = ParseQuietly(errors, tokenizer, scope, kTo, "Expected TO");
    if (!start) cError::ReportMessage("For loop needs start expression - Expected for <exp> to <exp> do ...");
    stExprResult_t* limit =
        ParseQuietly(errors, tokenizer, scope, kStepOrDo, "For loop needs start expression");
    if (!limit) cError::ReportMessage("For loop needs start expression");
    // Read now, because parsing a Step expression would replace the last token.
    int32_t ender = tokenizer->lastToken.id;

    stExprNode_t* assign = start->root;
    if (assign->token.nodeType != nAssign) {
      cError::ReportMessage(
          "FOR..TO must assign an int, long, short, etc. as firt parameter.  Otherwise use FOR..UNTIL.");
    }
    // The loop variable must be a plain variable of at most 4 bytes, neither pointer nor
    // reference.
    stExprNode_t* variable = assign->left;
    const stVariable_t* v = variable ? variable->token.value.variable : nullptr;
    if (!variable || variable->token.nodeType != nVar || !v || variable->token.pointerLevel != 0 ||
        v->referenceMarker != 0 || v->size > 4) {
      cError::ReportMessage("FOR..TO must assign an int, long, short variable as first parameter.");
    }
    stExprContext_t fixContext = MakeExprContext(kDo);
    // The test asks whether the variable has passed the limit, so the loop goes on while the
    // answer is false.
    stExprNode_t* test = BinaryNode(nGreaterThan, tGreater, CopyLeaf(variable, 0), limit->root);
    FixupTypes(&fixContext, scope, test);

    stExprNode_t* step = nullptr;
    if (ender == tStep) {
      stExprResult_t* s = ParseQuietly(errors, tokenizer, scope, kDo, "Couldn't understand STEP expression");
      if (!s) cError::ReportMessage("Couldn't understand STEP expression");
      step = s->root;
    } else {
      // Without Step a literal int 1 is built, so both forms share the increment below.
      step = NewExprNode();
      step->token.id = tInteger;
      step->token.nodeType = nNum;
      step->token.value.integer = 1;
      step->token.typeIndex = FindTypeIndex(scope->typeTable, "int");
      step->first = step;
    }
    stExprNode_t* increment = BinaryNode(nPlusEqual, tUnknown, CopyLeaf(variable, 1), step);
    FixupTypes(&fixContext, scope, increment);

    // Nothing is emitted before this point: the text gives limit and step ahead of the body, but
    // their code belongs behind it, so they are kept as trees until then.
    GenerateStatement(context, assign, "ERR_TEMP4");
    // The first pass must test before it runs the body and must not add the step yet.
    int32_t toTest = EmitJump(context, opJmp);
    int32_t body = program->codeSize;
    HandleNewFunctionBlock(holder, program, 1, 1);
    GenerateStatement(context, increment, "ERR_TEMP4");
    PatchWord(program, toTest, (uint32_t)program->codeSize);
    GenerateStatement(context, test, "ERR_TEMP4");
    EmitJump(context, opJz, (uint32_t)body);
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// The condition stands behind the body and jumps back while it is false, so the body runs at least
// once.
void HandleRepeat(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context) {
  cError errors("HandleFor");
  try {
    CToken* tokenizer = holder->tokenizer;
    int32_t loop = program->codeSize;
    stToken_t* t = tokenizer->GetToken(0);
    // "Repeat Until x" has no body; the loop then evaluates just the condition again and again.
    if (t->id != tUntil) {
      tokenizer->readAgain = 1;
      HandleNewFunctionBlock(holder, program, 1, 1);
      if (tokenizer->GetToken(0)->id != tUntil)
        cError::ReportMessage("Expected \"Until\" to end Repeat/Until block.");
    }
    stExprContext_t statement = MakeExprContext(kSemicolon);
    stExprResult_t* condition = ParseExpression(&statement, tokenizer, context->scope);
    if (condition && condition->root) {
      GenerateStatement(context, condition->root, "ERR_TEMP4");
      Emit(context, opCmpBool, DataReg(0));
      EmitJump(context, opJz, (uint32_t)loop);
    } else {
      // Until without an expression gives an endless loop, which a Return in the body can still
      // leave.
      EmitJump(context, opJmp, (uint32_t)loop);
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

}  // namespace Quor::Script
