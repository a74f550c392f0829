// A script program as the compile driver sets one up, for tests.
#include "support/ScriptFixture.h"

#include <cstdio>
#include <cstring>

#include "core/TokenNames.h"
#include "script/Fixups.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"

namespace QuorTest {

using namespace Quor;
using namespace Quor::Script;

namespace {

struct stTypeRow_t {
  const char* name;
  int bits;
  int isSigned;
};

constexpr stTypeRow_t kTypes[] = {
    {"char", 8, 1},     {"uchar", 8, 0},       {"short", 16, 1},        {"ushort", 16, 0},    {"int", 32, 1},
    {"uint", 32, 0},    {"long", 32, 1},       {"ulong", 32, 0},        {"String", 8, 1},     {"Float", 32, 1},
    {"WebDefaults", 32, 1}, {"Color", 32, 1},  {"RgbColor", 32, 1},     {"WindowHandle", 32, 1}, {"WinSettings", 32, 1},
};

constexpr const char* kPrefixes[] = {"Web",    "Console", "Thread",    "Draw",   "Mouse", "Dialog",
                                     "ViewPort", "ScrollBar", "Button", "Menu", "Window", "Bitmap"};

struct stSignature_t {
  int32_t id;
  const char* text;
};

constexpr stSignature_t kSignatures[] = {
    {-806, "Web.SetFileParameters(String) : Integer)"},
    {-1, "MemCopy(int,int,int) : Integer"},
    {-4, "WriteInt(int)"},
    {-2, "Write(String)"},
    {-5, "ConvertChartoString(@String,char *) : String"},
    {-6, "ReturnCharasString(char *) : String"},
    {-16, "ReturnIntasString(int) : String"},
    {-20, "ReturnlitCharasString(char) : String"},
    {-17, "ConvertStringtoInt(int *,String) : Integer"},
    {-7, "AddCharPtrandInt(char *,Integer) : String"},
    {-24, "AddCharPtrandFloat(char *,Float) : String"},
    {-8, "AddStringandChar(String,char *) : String"},
    {-9, "AddStringandInt(char *,Integer) : String"},
    {-18, "AddIntandCharp(Integer,char *) : String"},
    {-19, "AddIntandString(Integer,String) : String"},
    {-10, "AddCharandString(char *,String) : String"},
    {-15, "AddCharpandCharp(char *,char *) : String"},
    {-11, "AddStringtoString(String,String) : String"},
    {-21, "AddFloatandString(Float,String) : String"},
    {-23, "AddStringandFloat(String,Float) : String"},
    {-22, "AddFloatandCharp(Float,char *) : String"},
    {-512, "isStringEmpty(@String) : Integer"},
    {-515, "GetChar() : Char"},
    {-3005, "GetWindowSize(@Integer,@Integer)"},
    {-3024, "Cls()"},
    {-3037, "Cls(RGBColor)"},
    {-3038, "Cls(RGBColor,RGBColor)"},
    {-3035, "CreateButton(Integer, Integer, Integer,Integer, String) : Integer"},
    {-3060, "Window.Cls(Integer)"},
    {-3600, "Sin(Float) : Float"},
    {-503, "Yield()"},
    {-1001, "Random() : Integer"},
    {-1002, "Random(Integer) : Integer"},
    {-10012, "X(Integer)"},
    {-10000, "fgColor(Integer)"},
    {-10001, "fgColor(Integer,Integer,Integer)"},
    {-10002, "fgColor(char *)"},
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
    {"String", 0, nAdd, "char *", "String", CQuorScript::kStringHandler},
    {"String", 0, nAdd, "int", "String", CQuorScript::kStringHandler},
    {"String", 0, nAdd, "String", "String", CQuorScript::kStringHandler},
    {"String", 0, nAssign, "char *", "String", CQuorScript::kStringHandler},
    {"String", 0, 0, "char *", nullptr, CQuorScript::kStringHandler},
    {"String", 0, 0, "int", nullptr, CQuorScript::kStringHandler},
    {"String", 0, 0, "char", nullptr, CQuorScript::kStringHandler},
    {"String", 0, nAdd, "float", "String", CQuorScript::kStringHandler},
    {"Char", 1, nAdd, "int", "String", CQuorScript::kCharHandler},
    {"Char", 1, nAdd, "String", "String", CQuorScript::kCharHandler},
    {"Char", 1, nAdd, "char *", "String", CQuorScript::kCharHandler},
    {"Char", 1, nAdd, "float", "String", CQuorScript::kCharHandler},
    {"int", 0, nAssign, "String", "int", CQuorScript::kIntHandler},
    {"int", 0, nAdd, "char *", "String", CQuorScript::kIntHandler},
    {"int", 0, nAdd, "String", "String", CQuorScript::kIntHandler},
    {"float", 0, nAdd, "String", "String", CQuorScript::kFloatHandler},
    {"float", 0, nAdd, "char *", "String", CQuorScript::kFloatHandler},
    {"float", 0, nAdd, "Float", "Float", CQuorScript::kFloatHandler},
    {"float", 0, nSub, "Float", "Float", CQuorScript::kFloatHandler},
    {"float", 0, nMul, "Float", "Float", CQuorScript::kFloatHandler},
    {"float", 0, nDiv, "Float", "Float", CQuorScript::kFloatHandler},
    {"float", 0, nGreaterThan, "Float", "Float", CQuorScript::kFloatHandler},
};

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

CScriptProgram::CScriptProgram(int32_t dataCapacity) : data((size_t)(dataCapacity > 0 ? dataCapacity : 1), 0) {
  ScriptMessageText().Set("");
  SetScriptErrorText("");
  TokenCounters() = {};
  for (const stTypeRow_t& row : kTypes) {
    stTypeDim_t dim{256, nullptr};
    stTypeDescriptor_t string{1, &dim};
    bool isString = std::strcmp(row.name, "String") == 0;
    AddVarType(&types, row.name, row.bits, row.isSigned, 0, isString ? &string : nullptr, 0);
  }
  global = NewGlobalScope(&types, data.data(), dataCapacity);
  program.globalScope = global;
  program.currentScope = global;
  for (const char* prefix : kPrefixes) AddNamespace(&program.namespaces, prefix);
  for (const stSignature_t& s : kSignatures) AddUserFunc(&program, s.id, s.text);
  for (const stOverloadRow_t& o : kOverloads) {
    AddOverload(&types, FindTypeIndex(&types, o.owner), o.leftLevel, o.operation, o.right, o.result,
                &engine.handlers[o.handler]);
  }
  engine.CreateOverloadHandlers(&program);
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

stVariable_t* CScriptProgram::Declare(const char* name, const char* type, int pointerLevel, stScope_t* scope) {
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
