// Name lookups and declarations in the script compiler's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ErrorContext.h"
#include "core/TokenNames.h"
#include "support/ScriptRecords.h"

namespace {

using namespace Quor;
using QuorTest::CScriptRecords;

TEST(TokenNamesTest, VariablesAreFoundThroughEnclosingScopes) {
  CScriptRecords r;
  stVariable_t* outerX = AddVar(&r.global, "X", "x", 0, 0, 0, 0, nullptr);
  stVariable_t* y = AddVar(&r.global, "Y", "y", 0, 0, 0, 0, nullptr);
  stVariable_t* innerX = AddVar(&r.local, "X", "x", 0, 0, 0, 0, nullptr);
  EXPECT_EQ(FindVariable(&r.local, "x"), innerX);
  EXPECT_EQ(FindVariable(&r.local, "Y"), y);
  EXPECT_EQ(FindVariable(&r.global, "X"), outerX);
  EXPECT_EQ(FindVariable(&r.local, "Z"), nullptr);
  EXPECT_EQ(FindVariable(&r.local, nullptr), nullptr);
  EXPECT_EQ(FindVariable(&r.local, std::string(300, 'X').c_str()), nullptr);
  EXPECT_EQ(innerX->local, 1);
  EXPECT_EQ(outerX->local, 0);
}

TEST(TokenNamesTest, FunctionsTypesAndNamespaces) {
  CScriptRecords r;
  EXPECT_EQ(FindFunction(r.program.functionList, "print", nullptr), &r.print);
  EXPECT_EQ(FindFunction(r.program.functionList, "Window.Open", nullptr), &r.windowOpen);
  EXPECT_EQ(FindFunction(r.program.functionList, "PRINT", &r.windowOpen), nullptr);  // starts later
  EXPECT_EQ(FindTypedRecord(&r.program.namespaces, "window"), &r.window);
  stNamespaceList_t empty{};
  EXPECT_EQ(FindTypedRecord(&empty, "WINDOW"), nullptr);
  EXPECT_EQ(FindTypedRecord(nullptr, "WINDOW"), nullptr);
  struct {
    const char* name;
    int index;
  } types[] = {{"char", 0}, {"CHAR", 0}, {"Int", 1}, {"float", 2}, {"FLOAT", 2}, {"double", -1}, {"", -1}};
  for (const auto& t : types) EXPECT_EQ(GetTypeIndex(&r.typeTable, t.name), t.index) << t.name;
  EXPECT_EQ(GetTypeIndex(nullptr, "int"), -1);
}

TEST(TokenNamesTest, AddVarSizesAndPlaces) {
  CScriptRecords r;
  stTypeDim_t dims[2] = {{3, &dims[1]}, {5, nullptr}};
  r.types[1].dims = dims;  // int[3][5]
  struct {
    const char* name;
    int typeIndex, arrayCount;
    int size, offsetAfter;
  } cases[] = {
      {"A", 0, 7, 0, 0},                           // index 0 is never sized
      {"B", 2, 0, 4, 4},                           // Float
      {"C", 1, 0, 60, 64},                         // 4 * 3 * 5
      {"D", 1, 2, 120, 184},                       // times the array count
      {"E", 2, 3, 12, 196},  {"F", 9, 1, 0, 196},  // no such type
      {"G", -1, 1, 0, 196},
  };
  int count = 0;
  stVariable_t* previous = nullptr;
  for (const auto& c : cases) {
    stVariable_t* v = AddVar(&r.local, c.name, c.name, c.typeIndex, c.arrayCount, 1, 2, &r);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->size, c.size) << c.name;
    EXPECT_EQ(r.local.dataOffset, c.offsetAfter) << c.name;
    EXPECT_EQ(v->typeIndex, c.typeIndex);
    EXPECT_EQ(v->pointerLevel, 1);
    EXPECT_EQ(v->valueWord, 2);
    EXPECT_EQ(v->data, &r);
    EXPECT_EQ(v->pUpperName, v->upperName);
    EXPECT_EQ(v->previous, previous);
    if (previous) {
      EXPECT_EQ(previous->next, v);
    }
    EXPECT_EQ(r.local.lastVar, v);
    previous = v;
    EXPECT_EQ(r.local.varCount, ++count);
  }
  EXPECT_EQ(FindVariable(&r.local, "C")->offset, 4);
}

TEST(TokenNamesTest, AddVarRefusesWhatDoesNotFit) {
  CScriptRecords r;
  stTypeDim_t dims[2] = {{1 << 20, &dims[1]}, {1 << 10, nullptr}};
  r.types[1].dims = dims;  // 4 bytes * 2^30: past 32 bits
  std::string name99(99, 'N'), name100(100, 'N');
  EXPECT_EQ(AddVar(&r.global, "BIG", "big", 1, 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(AddVar(&r.global, "NEG", "neg", 2, -1, 0, 0, nullptr), nullptr);
  EXPECT_EQ(AddVar(&r.global, name100.c_str(), "n", 0, 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(AddVar(&r.global, "N", name100.c_str(), 0, 0, 0, 0, nullptr), nullptr);
  r.global.dataOffset = INT32_MAX - 2;
  EXPECT_EQ(AddVar(&r.global, "F", "f", 2, 0, 0, 0, nullptr), nullptr);  // the offset would pass 32 bits
  EXPECT_EQ(r.global.dataOffset, INT32_MAX - 2);
  EXPECT_EQ(r.global.varCount, 0);
  EXPECT_NE(AddVar(&r.global, name99.c_str(), "n", 0, 0, 0, 0, nullptr), nullptr);
}

TEST(TokenNamesTest, GlobalStringsGoIntoTheDataArea) {
  CScriptRecords r(32);
  cError* head = cError::Head();
  stVariable_t* a = DeclareGlobalString(&r.local, "a\\nb\\tc");  // declared in the global scope
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->upperName, "__$$GLOBAL_CHARSTRING_0000");
  EXPECT_STREQ(a->displayName, "__$$global_charstring_0000");
  EXPECT_EQ(a->offset, 0);
  EXPECT_EQ(a->pointerLevel, 1);
  EXPECT_EQ(a->referenceMarker, kStringLiteralMarker);
  EXPECT_EQ(a->typeIndex, 0);
  EXPECT_EQ(a->local, 0);
  EXPECT_EQ(std::memcmp(r.data, "a\nb\\tc", 7), 0);
  EXPECT_EQ(r.global.dataOffset, 8);  // 7 characters as written, plus the zero, rounded up to 4
  EXPECT_EQ(r.local.varCount, 0);

  stVariable_t* b = DeclareGlobalString(&r.global, std::string(19, 'x').c_str());  // fills 20 bytes
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->upperName, "__$$GLOBAL_CHARSTRING_0001");
  EXPECT_EQ(b->offset, 8);
  EXPECT_EQ(r.global.dataOffset, 28);
  EXPECT_EQ(cError::Head(), head);

  // Four bytes are left: "abcd" needs eight and is refused without a trace.
  EXPECT_EQ(DeclareGlobalString(&r.global, "abcd"), nullptr);
  EXPECT_EQ(r.global.dataOffset, 28);
  EXPECT_EQ(r.global.varCount, 2);
  EXPECT_EQ(r.global.lastVar, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(r.global.globalStringCounter, 2);
  stVariable_t* c = DeclareGlobalString(&r.global, "abc");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->upperName, "__$$GLOBAL_CHARSTRING_0002");
  EXPECT_EQ(r.global.dataOffset, 32);
}

TEST(TokenNamesTest, GlobalStringsNeedADataArea) {
  CScriptRecords r;
  stScope_t bare{};
  EXPECT_EQ(DeclareGlobalString(&bare, "a"), nullptr);
  EXPECT_EQ(bare.varCount, 0);
  EXPECT_EQ(DeclareGlobalString(nullptr, "a"), nullptr);
  EXPECT_EQ(DeclareGlobalString(&r.global, nullptr), nullptr);
}

}  // namespace
