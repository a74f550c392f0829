// The script tokenizer, symbol routines and expression parser over any text, in a program set up
// with the built-in types, a few overloaded built-ins and the operator overloads. The first byte
// picks what reads the rest: bit 0 the tokenizer alone (each token read twice when bit 2 is set),
// bit 1 the expression parser, statement after statement, otherwise a function signature and a
// type. What must hold: every run ends, the tokenizer's cursor stays within its text, a token text
// stays within its field, no error context is left open, a parsed tree's links agree (each operand
// points back at its operator), and everything made is released (the leak checker sees to that).
#include <cstdint>
#include <cstring>

#include "core/TokenNames.h"
#include "script/Expressions.h"
#include "script/Fixups.h"
#include "script/QuorScript.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor;
using namespace Quor::Script;

struct stTypeRow_t {
  const char* name;
  int bits;
};
constexpr stTypeRow_t kTypes[] = {{"char", 8},      {"uchar", 8},         {"short", 16},       {"ushort", 16},
                                  {"int", 32},      {"uint", 32},         {"long", 32},        {"ulong", 32},
                                  {"String", 8},    {"Float", 32},        {"WebDefaults", 32}, {"Color", 32},
                                  {"RgbColor", 32}, {"WindowHandle", 32}, {"WinSettings", 32}};
constexpr const char* kPrefixes[] = {"Web", "Console", "Window", "Bitmap"};
constexpr const char* kSignatures[] = {
    "Write(String)",
    "ReturnCharasString(char *) : String",
    "ReturnIntasString(int) : String",
    "ReturnlitCharasString(char) : String",
    "ConvertChartoString(@String,char *) : String",
    "ConvertStringtoInt(int *,String) : Integer",
    "AddStringandInt(char *,Integer) : String",
    "AddCharPtrandInt(char *,Integer) : String",
    "AddFloatandString(Float,String) : String",
    "Random() : Integer",
    "Random(Integer) : Integer",
    "fgColor(Integer)",
    "fgColor(char *)",
    "Window.Cls(Integer)",
    "GetWindowSize(@Integer,@Integer)",
    "X(Integer)",
    "Yield()",
};
struct stOverloadRow_t {
  const char* owner;
  int leftLevel;
  int operation;
  const char* right;
  const char* result;
  CQuorScript::HandlerSlot handler;
};
constexpr stOverloadRow_t kOverloads[] = {
    {"String", 0, nAdd, "int", "String", CQuorScript::kStringHandler},
    {"String", 0, nAssign, "char *", "String", CQuorScript::kStringHandler},
    {"String", 0, 0, "char *", nullptr, CQuorScript::kStringHandler},
    {"String", 0, 0, "int", nullptr, CQuorScript::kStringHandler},
    {"Char", 1, nAdd, "int", "String", CQuorScript::kCharHandler},
    {"int", 0, nAssign, "String", "int", CQuorScript::kIntHandler},
    {"float", 0, nAdd, "String", "String", CQuorScript::kFloatHandler},
    {"float", 0, nAdd, "char *", "String", CQuorScript::kFloatHandler},
    {"float", 0, nAdd, "Float", "Float", CQuorScript::kFloatHandler},
};
constexpr stTokenClass_t kStatementEnd[] = {{tSemicolon, {}}, {0, {}}};

// A program over a small data area, released whole when it goes.
class CFuzzProgram {
 public:
  CFuzzProgram() {
    for (const stTypeRow_t& row : kTypes) {
      stTypeDim_t dim{256, nullptr};
      stTypeDescriptor_t string{1, &dim};
      AddVarType(&types, row.name, row.bits, 1, 0, std::strcmp(row.name, "String") == 0 ? &string : nullptr,
                 0);
    }
    global = NewGlobalScope(&types, data, sizeof data);
    program.globalScope = global;
    for (const char* prefix : kPrefixes) AddNamespace(&program.namespaces, prefix);
    for (const char* signature : kSignatures) AddUserFunc(&program, -1, signature);
    for (const stOverloadRow_t& o : kOverloads) {
      AddOverload(&types, FindTypeIndex(&types, o.owner), o.leftLevel, o.operation, o.right, o.result,
                  &engine.handlers[o.handler]);
    }
    engine.CreateOverloadHandlers(&program);
    struct {
      const char* name;
      const char* type;
      int level;
    } vars[] = {{"A", "int", 0}, {"B", "int", 0}, {"P", "int", 1}, {"S", "String", 0}, {"F", "Float", 0}};
    for (const auto& v : vars) {
      AddVar(global, v.name, v.name, 0, 0, 0, 0, nullptr);
      AllocateSymbol(global, FindTypeIndex(&types, v.type), 0, v.level, 0, nullptr);
    }
  }
  ~CFuzzProgram() {
    ReleaseExpressions();
    ReleaseScope(global);
    ReleaseProgramSymbols(&program, &types);
  }

  uint8_t data[4096] = {};
  stTypeTable_t types = {};
  stScope_t* global = nullptr;
  stScriptProgram_t program = {};
  CQuorScript engine;
};

void CheckTree(const stExprNode_t* node, int depth) {
  QUOR_FUZZ_CHECK(depth < 100000, "a tree deeper than its text");
  for (const stExprNode_t* operand : {node->left, node->right}) {
    if (!operand) continue;
    QUOR_FUZZ_CHECK(operand->parent == node, "an operand does not point back at its operator");
    CheckTree(operand, depth + 1);
  }
  for (const stExprResult_t* a = node->token.args; a; a = a->next) {
    QUOR_FUZZ_CHECK(a->root != nullptr, "an argument without a tree");
    CheckTree(a->root, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0];
  auto copy = QuorFuzz::ExactText(data + 1, size - 1);
  const char* begin = copy.get();
  const char* end = begin + std::strlen(begin);
  size_t length = (size_t)(end - begin);

  ScriptMessageText().Set("");
  TokenCounters() = {};
  CFuzzProgram p;
  if (mode & 1) {
    CToken t(begin, p.global, &p.program);
    for (size_t tokens = 0;; ++tokens) {
      QUOR_FUZZ_CHECK(tokens <= length + 2, "the scan does not end");
      stToken_t* token = t.GetToken(0);
      QUOR_FUZZ_CHECK(t.cursor >= begin && t.cursor <= end, "the cursor left the text");
      QUOR_FUZZ_CHECK(std::strlen(t.tokenText) <= (size_t)kTokenTextMax, "a token text past its field");
      int32_t id = token->id;
      if (mode & 4) {
        t.readAgain = 1;
        QUOR_FUZZ_CHECK(t.GetToken(0)->id == id, "a token read again came as another");
      }
      if (id == tEOF) break;
    }
  } else if (mode & 2) {
    CToken t(begin, p.global, &p.program);
    stExprContext_t context = MakeExprContext(kStatementEnd);
    for (size_t i = 0; i <= length && *t.cursor; ++i) {
      if (stExprResult_t* r = ParseExpression(&context, &t, p.global)) CheckTree(r->root, 0);
      QUOR_FUZZ_CHECK(t.cursor >= begin && t.cursor <= end, "the cursor left the text");
    }
  } else {
    AddUserFunc(&p.program, -1, begin);
    CToken t(begin, p.global, &p.program);
    int level = 0;
    GetTypeString(p.global, &t, &level);
    CheckVarCriteria(begin);
  }
  QUOR_FUZZ_CHECK(cError::Head() == nullptr, "an error context was left open");
  return 0;
}
