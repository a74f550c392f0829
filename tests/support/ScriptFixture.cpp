// A script program as the compile driver sets one up, for tests.
#include "support/ScriptFixture.h"

#include <cstdio>
#include <cstring>

#include "core/TokenNames.h"
#include "script/BuiltinSignatures.h"
#include "script/Fixups.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"

namespace QuorTest {

using namespace Quor;
using namespace Quor::Script;

namespace {

constexpr stTokenClass_t kStatementEnd[] = {{tSemicolon, {}}, {0, {}}};

void PrintNode(const stExprNode_t* node, std::string& out) {
  if (!node) {
    out += "<none>";
    return;
  }
  const stToken_t& t = node->token;
  int32_t category = NodeInfo(t.nodeType).category;
  if (node->left || node->right || category == kCatBinary || category == kCatPrefix) {
    out += "(";
    out += NodeInfo(t.nodeType).name;
    for (const stExprNode_t* operand : {node->left, node->right}) {
      if (!operand) continue;
      out += " ";
      PrintNode(operand, out);
    }
    out += ")";
    return;
  }
  char number[40];
  switch (t.nodeType) {
    case nNum:
      std::snprintf(number, sizeof number, "%d", t.value.integer);
      out += number;
      return;
    case nFloat:
      std::snprintf(number, sizeof number, "%g", (double)t.floatValue);
      out += number;
      return;
    case nVar:
      out += t.value.variable ? t.value.variable->displayName : "<var>";
      return;
    case nFunc: {
      out += t.value.function ? t.value.function->displayName : "<func>";
      out += "(";
      bool first = true;
      for (const stExprResult_t* a = t.args; a; a = a->next) {
        if (!first) out += ", ";
        first = false;
        PrintNode(a->root, out);
      }
      out += ")";
      return;
    }
    default:
      out += NodeInfo(t.nodeType).name;
  }
}

}  // namespace

CScriptProgram::CScriptProgram(int32_t dataCapacity)
    : data((size_t)(dataCapacity > 0 ? dataCapacity : 1), 0) {
  ScriptMessageText().Set("");
  SetScriptErrorText("");
  TokenCounters() = {};
  // The compile driver's own types, prefix words, built-in signatures and operator overloads.
  RegisterBuiltinTypes(&types);
  global = NewGlobalScope(&types, data.data(), dataCapacity);
  program.globalScope = global;
  program.currentScope = global;
  RegisterBuiltins(&program, &engine);
}

CScriptProgram::~CScriptProgram() {
  tokenizer.reset();
  ReleaseExpressions();
  for (stScope_t* scope : m_scopes) ReleaseScope(scope);
  ReleaseScope(global);
  ReleaseProgramSymbols(&program, &types);
}

stScope_t* CScriptProgram::NewFunctionScope() {
  stScope_t* scope = new stScope_t{};
  scope->parent = global;
  scope->global = global;
  scope->typeTable = &types;
  scope->growsDown = 1;
  m_scopes.push_back(scope);
  return scope;
}

stVariable_t* CScriptProgram::Declare(const char* name, const char* type, int pointerLevel,
                                      stScope_t* scope) {
  if (!scope) scope = global;
  std::string upper = name;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
  if (!AddVar(scope, upper.c_str(), name, 0, 0, 0, 0, nullptr)) return nullptr;
  AllocateSymbol(scope, TypeIndex(type), 0, pointerLevel & 0xFF, 0, nullptr);
  return scope->lastVar;
}

stExprResult_t* CScriptProgram::Parse(const char* text, stScope_t* scope) {
  if (!scope) scope = global;
  m_text = text;
  tokenizer = std::make_unique<CToken>(m_text.c_str(), scope, &program);
  stExprContext_t context = MakeExprContext(kStatementEnd);
  return ParseExpression(&context, tokenizer.get(), scope);
}

int CScriptProgram::TypeIndex(const char* name) const { return FindTypeIndex(&types, name); }

std::string PrintTree(const stExprNode_t* node) {
  std::string out;
  PrintNode(node, out);
  return out;
}

}  // namespace QuorTest
