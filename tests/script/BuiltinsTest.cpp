// The built-in registrations (types, prefix words, signatures, overloads) and the built-ins'
// effects, with the argument bytes each removes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/BuiltinSignatures.h"
#include "script/Builtins.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "support/ScriptRunner.h"

namespace {

using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptRunner;

class BuiltinsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }
  CScriptRunner r;
};

TEST_F(BuiltinsTest, TheTablesHoldEveryRegistration) {
  EXPECT_EQ(std::size(kBuiltinTypes), 15u);
  EXPECT_EQ(std::size(kPrefixWords), 12u);
  EXPECT_EQ(std::size(kBuiltinSignatures), 220u);
  EXPECT_EQ(std::size(kOperatorOverloads), 22u);
  EXPECT_STREQ(kBuiltinTypes[8].name, "String");
  EXPECT_EQ(kBuiltinTypes[8].elements, 256);
  EXPECT_STREQ(kPrefixWords[11], "Bitmap");
  EXPECT_EQ(kBuiltinSignatures[0].id, -800);
  EXPECT_STREQ(kBuiltinSignatures[0].text, "Web.WritetoLog()");
  EXPECT_EQ(kBuiltinSignatures[219].id, -3705);
  int strayParens = 0, sharedIds = 0;
  for (const auto& s : kBuiltinSignatures) {
    std::string text = s.text;
    if (text.size() > 2 && text.substr(text.size() - 2) != "()" && text.back() == ')' &&
        text.find(" : ") != std::string::npos) {
      ++strayParens;
    }
    if (s.id == -519 || s.id == -3131) ++sharedIds;
  }
  EXPECT_EQ(strayParens, 3) << "the three Web signatures keep their stray ')'";
  EXPECT_EQ(sharedIds, 4);
}

TEST_F(BuiltinsTest, AFreshCompileRegistersThemInTheProgram) {
  ASSERT_TRUE(r.Compile("Begin;End;"));
  stScriptProgram_t* program = r.engine.program;
  int builtins = 0;
  for (stUserFunction_t* f = program->functionList; f; f = f->newer) builtins += f->id < 0;
  EXPECT_EQ(builtins, 220);
  EXPECT_EQ(program->namespaces.count, 12);
  stTypeTable_t* types = program->globalScope->typeTable;
  EXPECT_EQ(types->count, 15);
  for (const char* name : {"Char", "float", "RGBColor", "string"})
    EXPECT_GE(FindTypeIndex(types, name), 0) << name;

  struct {
    const char* name;
    int32_t id;
    int params;
    int returnType;
  } cases[] = {
      {"LZ", -519, 2, 8},
      {"LEADINGZEROS", -519, 2, 8},
      {"WINDOW.CREATEBUTTON", -3078, 6, 4},
      {"WEB.SETFILEPARAMETERS", -806, 1, 4},
      {"MEMCOPY", -1, 3, 4},
      {"CREATEBUTTON", -3035, 5, 4},
      {"GETCHAR", -515, 0, 0},
      {"ADDSTRINGANDINT", -9, 2, 8},
  };
  for (const auto& c : cases) {
    stUserFunction_t* f = FindUserFunction(program->functionList, c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->id, c.id) << c.name;
    EXPECT_EQ(f->paramCount, c.params) << c.name;
    EXPECT_EQ(f->returnType, c.returnType) << c.name;
  }
  // Overloads by left type, in registration order.
  struct {
    const char* type;
    int count;
  } owners[] = {{"String", 8}, {"char", 4}, {"int", 3}, {"Float", 7}, {"uint", 0}};
  for (const auto& o : owners)
    EXPECT_EQ(TypeAt(types, FindTypeIndex(types, o.type))->overloadCount, o.count) << o.type;
  for (CQuorScript::COverload* handler : r.engine.handlers) EXPECT_NE(handler, nullptr);
}

// Every built-in removes exactly its arguments' bytes: 256 for each String by value, 4 for the rest.
TEST_F(BuiltinsTest, EachBuiltInRemovesItsArgumentBytes) {
  ASSERT_TRUE(r.Compile("Begin;End;"));
  std::vector<uint8_t> data(4096), stack(4096);
  CVmMemory memory;
  memory.data = data.data();
  memory.dataSize = (uint32_t)data.size();
  memory.mainStack = stack.data();
  memory.mainStackSize = (uint32_t)stack.size();
  struct {
    int32_t id;
    uint32_t bytes;
  } cases[] = {
      {-1, 12},     {-2, 256},   {-13, 256},  {-5, 8},     {-6, 4},       {-16, 4},      {-20, 4},
      {-17, 260},   {-7, 8},     {-24, 8},    {-8, 260},   {-9, 260},     {-18, 8},      {-19, 260},
      {-10, 260},   {-15, 8},    {-11, 512},  {-21, 260},  {-23, 260},    {-22, 8},      {-506, 256},
      {-507, 4},    {-508, 0},   {-509, 0},   {-510, 256}, {-511, 12},    {-512, 4},     {-514, 0},
      {-516, 0},    {-518, 4},   {-500, 0},   {-501, 0},   {-502, 0},     {-503, 0},     {-504, 4},
      {-505, 0},    {-1000, 4},  {-1001, 0},  {-1002, 4},  {-3604, 0},    {-1003, 0},    {-1004, 0},
      {-1005, 4},   {-3600, 4},  {-3601, 4},  {-3602, 4},  {-3603, 4},    {-3605, 4},    {-3705, 12},
      {-3800, 8},   {-3801, 8},  {-10006, 4}, {-10007, 0}, {-10019, 256}, {-10025, 256}, {-10009, 0},
      {-10001, 12}, {-10002, 4}, {-10005, 4}, {-800, 0},   {-805, 512},   {-3000, 512},  {-3136, 28},
      {-519, 8},    {-3131, 20}, {-2000, 4},  {-12, 0},    {-515, 0},
  };
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    stBuiltinCall_t call{&r.engine, r.engine.program, &memory, c.id, kMainStackBase + 2048, 0, 0, 0};
    EXPECT_EQ(CallBuiltin(call), c.bytes) << c.id;
  }
  testing::internal::GetCapturedStdout();
  MachineSettings() = stMachineSettings_t{};
}

TEST_F(BuiltinsTest, EffectsSeenFromPrograms) {
  struct {
    const char* text;
    const char* variable;
    int32_t value;
  } cases[] = {
      {"Var x : int; Begin x = RGB(255, 0, 0); End;", "x", 255},
      {"Var x : int; Begin x = RGB(0, 0, 255); End;", "x", 16711680},
      {"Var x : int; Begin x = RGB(256 + 1, 2, 3); End;", "x", 1 + 2 * 256 + 3 * 65536},
      {"Var x : int; Begin x = isRangeValid(5, 1, 5); End;", "x", 1},
      {"Var x : int; Begin x = isRangeValid(0, 1, 5); End;", "x", 0},
      {"Var x : int; Begin x = isRangeValid(-3, -5, 5); End;", "x", 1},
      {"Var x : int; s : String; Begin s = 'abc'; x = s; End;", "x", 0},
      {"Var x : int; s : String; Begin s = '0x1F'; x = isValidNumber(s); End;", "x", 1},
      {"Var x : int; s : String; Begin s = 'abc'; x = isValidNumber(s); End;", "x", 0},
      {"Var x : int; s : String; Begin x = isStringEmpty(s); End;", "x", 1},
      {"Var x : int; Begin x = isConsoleApp(); End;", "x", 1},
      {"Var x : int; Begin x = Console.NumArgs(); End;", "x", -1},
      {"Var x : int; Begin x = KeyPressed(); End;", "x", 0},
      {"Var x : int; Begin x = ThreadNumber(); End;", "x", 0},
      {"Var x : int; Begin x = Trunc(2.75); End;", "x", 2},
      {"Var x : int; Begin x = Trunc(-2.75); End;", "x", -2},
      {"Var x : int; Begin x = Trunc(Sqrt(Real(-1))); End;", "x", 0},
      {"Var x : int; Begin x = Trunc(Sin(0.0) + Cos(0.0) * 10.0); End;", "x", 10},
      {"Var x : int; Begin Randomize(3); x = Random(9); x = x < 10; End;", "x", 1},
      {"Var x : int; f : Float; Begin f = fRandom(); x = f < 1.0; End;", "x", 1},
      {"Var x : int; Begin x = Time(); x = x > 1000000000; End;", "x", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(r.Run(c.text)) << ScriptErrorText();
    EXPECT_EQ(r.Result(), kRunFinished) << ScriptErrorText();
    EXPECT_EQ(r.Int(c.variable), c.value);
  }
  struct {
    const char* text;
    const char* variable;
    const char* value;
  } strings[] = {
      {"Var s : String; Begin s = ReturnIntasString(-42); End;", "s", "-42"},
      {"Var s : String; Begin s = ReturnlitCharasString(65); End;", "s", "A"},
      {"Var s : String; Begin s = Console.GetArg(0); End;", "s", ""},
      {"Var s : String; Begin s = AddIntandCharp(7, 'x'); End;", "s", "7x"},
      {"Var s : String; Begin s = AddStringandInt('ab', 5); End;", "s", "ab5"},
      {"Var s, t : String; Begin t = 'z'; s = AddIntandString(3, t); End;", "s", "3z"},
      {"Var s : String; Begin s = AddCharPtrandFloat('f=', 1.5); End;", "s", "f=1.500000"},
      {"Var s : String; Begin s = AddFloatandCharp(0.25, '!'); End;", "s", "0.250000!"},
  };
  for (const auto& c : strings) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(r.Run(c.text)) << ScriptErrorText();
    EXPECT_EQ(r.Result(), kRunFinished) << ScriptErrorText();
    EXPECT_EQ(r.String(c.variable), c.value);
  }
}

// A String holds 254 characters: a joined result keeps its first 254, except that joining two
// texts keeps the second whole and cuts the first to leave it room.
TEST_F(BuiltinsTest, JoinedStringsAreCutTo254Characters) {
  std::string digits;
  for (int i = 1; i <= 150; ++i) digits += std::to_string(i);
  const std::string longest = digits.substr(0, 254);
  ASSERT_TRUE(
      r.Run("Var s, t, u, v, w, x : String; i : int;"
            "Begin FOR i = 1 TO 150 DO s = s + i; t = 'xyz'; u = s + t; v = AddIntandString(7, s);"
            "w = t + s; x = ReturnIntasString(-2147483647 - 1); End;"));
  EXPECT_EQ(r.Result(), 0) << ScriptErrorText();
  EXPECT_EQ(r.String("s"), longest);
  EXPECT_EQ(r.String("u"), longest.substr(0, 251) + "xyz");
  EXPECT_EQ(r.String("v"), "7" + longest.substr(0, 253));
  EXPECT_EQ(r.String("w"), longest);
  EXPECT_EQ(r.String("x"), "-2147483648");
}

TEST_F(BuiltinsTest, OutputMessagesAndTheHostsRecord) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(r.Run("Var s, e : String; Begin s = '100% sure'; Write(s); Writeln(e); Writeln(s); End;"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% sure\n100% sure\n");

  ASSERT_TRUE(r.Run("Begin Debug(-5); End;"));
  EXPECT_STREQ(ScriptMessageText().GetText(), "Debug -- -5");

  ASSERT_TRUE(r.Run("Var s : String; x : int; Begin s = 'bye'; FatalError(s); x = 1; End;"));
  EXPECT_EQ(r.Result(), kRunFatalError);
  EXPECT_STREQ(r.Status(), "Exit... not sure.");
  EXPECT_STREQ(ScriptMessageText().GetText(), "bye");
  EXPECT_EQ(r.Int("x"), 0);

  ASSERT_TRUE(
      r.Run("Var s : String; Begin s = 'lbl'; Transparent(0); Hidden; X(5); Label(s); fgColor(1, 2, 3);"
            "bgColor('red'); GetVar(7, 'count'); End;"));
  EXPECT_EQ(r.Result(), kRunFinished) << ScriptErrorText();
  struct {
    const char* name;
    const char* value;
    int kind;
  } pairs[] = {{"Transparent", "0", 1}, {"Hidden", "1", 1},         {"X", "5", 0},
               {"Label", "lbl", 1},     {"fgColor", "\\x30201", 1}, {"bgColor", "red", 1}};
  ASSERT_EQ(r.host.pairs.size(), std::size(pairs));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    EXPECT_STREQ(r.host.pairs[i].name.GetText(), pairs[i].name);
    EXPECT_STREQ(r.host.pairs[i].value.GetText(), pairs[i].value);
    EXPECT_EQ(r.host.pairs[i].kind, pairs[i].kind);
  }
  EXPECT_STREQ(r.host.getVarName, "count");
  EXPECT_EQ((int32_t)r.host.getVarValue, 7);
}

}  // namespace
