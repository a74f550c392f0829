// A small set of the script compiler's records for tests of the token scanner and its name lookups:
// the types char, int and Float, a global scope with a data area, a local scope inside it, and a
// program with functions and a namespace word.
#pragma once

#include <cstdint>

#include "core/CompilerRecords.h"

namespace QuorTest {

class CScriptRecords {
 public:
  explicit CScriptRecords(int dataCapacity = 64);
  ~CScriptRecords();
  CScriptRecords(const CScriptRecords&) = delete;
  CScriptRecords& operator=(const CScriptRecords&) = delete;

  Quor::stVarType_t types[3];  // 0 "char", 1 "int", 2 "Float"
  Quor::stTypeTable_t typeTable;
  uint8_t* data;
  Quor::stScope_t global;
  Quor::stScope_t local;  // its parent is the global scope
  Quor::stUserFunction_t print;
  Quor::stUserFunction_t windowOpen;  // "WINDOW.OPEN", newer than PRINT
  Quor::stNamespace_t window;
  Quor::stScriptProgram_t program;
};

}  // namespace QuorTest
