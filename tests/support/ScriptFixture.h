// A script program as the compile driver sets one up, for tests of the tokenizer, the symbol tables
// and the expression parser: the fifteen built-in types, the prefix words, a set of built-in
// signatures (those the overload handlers call and a few overloaded names), the operator overloads
// with the engine's four handlers, and a global scope over a data area. Everything it and the
// parser made is released when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CompilerRecords.h"
#include "script/Expressions.h"
#include "script/QuorScript.h"
#include "script/Tokenizer.h"

namespace QuorTest {

class CScriptProgram {
 public:
  explicit CScriptProgram(int32_t dataCapacity = 65536);
  ~CScriptProgram();
  CScriptProgram(const CScriptProgram&) = delete;
  CScriptProgram& operator=(const CScriptProgram&) = delete;

  // A function scope inside the global scope (offsets handed out downward); released with the rest.
  Quor::stScope_t* NewFunctionScope();
  // Declares a variable of that type (by name) and level in the scope, sized as the parsers do.
  Quor::stVariable_t* Declare(const char* name, const char* type, int pointerLevel = 0,
                              Quor::stScope_t* scope = nullptr);
  // Parses text as one statement expression (ended by ";"), in the global scope unless given.
  Quor::Script::stExprResult_t* Parse(const char* text, Quor::stScope_t* scope = nullptr);
  int TypeIndex(const char* name) const;

  Quor::stTypeTable_t types = {};
  std::vector<uint8_t> data;
  Quor::stScope_t* global = nullptr;
  Quor::stScriptProgram_t program = {};
  Quor::Script::CQuorScript engine;
  std::unique_ptr<Quor::Script::CToken> tokenizer;

 private:
  std::vector<Quor::stScope_t*> m_scopes;
  std::string m_text;
};

// "(add a (mul b c))": operators with their operands, leaves by name or value, calls as
// "Name(arg, arg)".
std::string PrintTree(const Quor::Script::stExprNode_t* node);

}  // namespace QuorTest
