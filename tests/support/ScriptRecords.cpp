// A small set of the script compiler's records for tests.
#include "support/ScriptRecords.h"

#include <cstring>

namespace QuorTest {

namespace {

void FreeVariables(Quor::stScope_t& scope) {
  for (Quor::stVariable_t* v = scope.firstVar; v;) {
    Quor::stVariable_t* next = v->next;
    delete v;
    v = next;
  }
}

}  // namespace

CScriptRecords::CScriptRecords(int dataCapacity)
    : types{}, typeTable{}, global{}, local{}, print{}, windowOpen{}, window{}, program{} {
  const char* names[3] = {"char", "int", "Float"};
  const int32_t bits[3] = {8, 32, 32};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(types[i].name, names[i]);
    types[i].bitWidth = bits[i];
    types[i].next = i < 2 ? &types[i + 1] : nullptr;
  }
  typeTable = {&types[0], &types[2], 3, 0};

  data = new uint8_t[dataCapacity > 0 ? dataCapacity : 1]();
  global.global = &global;
  global.dataBase = data;
  global.dataCapacity = dataCapacity;
  global.typeTable = &typeTable;
  local.parent = &global;
  local.global = &global;
  local.typeTable = &typeTable;

  std::strcpy(print.upperName, "PRINT");
  std::strcpy(windowOpen.upperName, "WINDOW.OPEN");
  print.newer = &windowOpen;
  std::strcpy(window.upperName, "WINDOW");
  program.functionList = &print;
  program.namespaces = {&window, &window, 1};
}

CScriptRecords::~CScriptRecords() {
  FreeVariables(global);
  FreeVariables(local);
  delete[] data;
}

}  // namespace QuorTest
