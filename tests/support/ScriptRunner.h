// Compiles and runs whole script programs on a host of their own, and reads what they left in their
// global variables, for tests of the compile driver, the code generator and the machine.
#pragma once

#include <cstdint>
#include <string>

#include "script/ScriptHost.h"

namespace QuorTest {

class CScriptRunner {
 public:
  // A host (which compiles and runs "Begin;End;"), with the machine's settings as at start and a
  // step limit that ends a program that would run forever.
  explicit CScriptRunner(uint64_t stepLimit = 50'000'000);
  ~CScriptRunner();
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;

  // Compiles and runs text; true when a program was made. Result() is the machine's result.
  bool Run(const char* text);
  // Compiles only.
  bool Compile(const char* text);

  int Result() const;
  const char* Status() const;
  const Quor::stVariable_t* Global(const char* name) const;
  int32_t Int(const char* name) const;
  float Float(const char* name) const;
  std::string String(const char* name) const;
  // The listing of every instruction of the program, one line each.
  std::string Listing(int32_t from = 0, int32_t to = -1) const;

  Quor::Script::CScriptHost host;
  Quor::Script::CQuorScript& engine;
};

}  // namespace QuorTest
