// The instruction table and the listing: operand forms, shared names, call targets, and the
// bounded writer of the code space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/CodeGen.h"
#include "script/Instructions.h"
#include "script/ScriptError.h"
#include "support/ScriptFixture.h"

namespace {

using namespace Quor;
using namespace Quor::Script;

// The instructions go into a 256-byte buffer owned by the fixture. The program holds plain
// pointers into it, so a test must not resize code after SetUp.
class InstructionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    code.assign(256, 0);
    p.program.code = code.data();
    p.program.codeCapacity = (int32_t)code.size();
    p.program.writePosition = code.data();
    context = stCodeContext_t{p.global, &p.program};
  }
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  std::string Line(std::initializer_list<uint32_t> words) {
    // Going back to the start keeps a long table from filling the buffer. The listing text holds
    // just the instruction written last, which the exact comparisons rely on.
    p.program.codeSize = 0;
    std::vector<uint32_t> w(words);
    EmitWords(&context, w.data(), (int)w.size());
    return ScriptListingText().GetText();
  }

  QuorTest::CScriptProgram p;
  std::vector<uint8_t> code;
  stCodeContext_t context = {};
};

// A register number below 0x4000 prints as d and its number, while 0x4000 and 0x4001 print as a0
// and a1; from 0x8000 on the tested values print nothing. Other operands are hexadecimal with a
// leading 0 and a final h, so 256 gives 0100h. Frame offsets are signed decimals, hence bp+-8.
// Numbers without an instruction, 9 and 71, give an empty line.
TEST_F(InstructionsTest, OperandForms) {
  struct {
    std::initializer_list<uint32_t> words;
    const char* line;
  } cases[] = {
      {{opMovRr, 0x4000, 0x3FFF}, "movrra0d16383"},
      {{opMovRr, 0x8000, 0x8001}, "movrr"},
      {{opMovRr, 0x9000, 0xFFFF}, "movrr"},
      {{opCmpGt, 1, 2}, "cmpgtd1d2"},
      {{opFCmpGt, 1, 2}, "cmpgtd1d2"},
      {{opGMovRmiW, 3, 0x40}, "gmovrmiwd3040h"},
      {{opGMovRmiB, 3, 0x40}, "gmovrmiwd3040h"},
      {{opMovr, 0, 0xFFFFFFFF}, "movrd00ffffffffh"},
      {{opMovRbpi, 2, (uint32_t)-8}, "movrbpid2bp+-8"},
      {{opLeaAbp, 7}, "lea_abpa7"},
      {{opCall, (uint32_t)-2}, "call0fffffffeh"},
      {{opCallThr, 0x10, 8}, "callThr010h08h"},
      {{opQuickCopy, 0x4001, 2, 256}, "xQuickCopya1d20100h"},
      {{9}, ""},
      {{71}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.words), c.line);
}

TEST_F(InstructionsTest, ListingNamesGlobalsLocalsAndUserFunctions) {
  Quor::stVariable_t* a = p.Declare("alpha", "int");
  stUserFunction_t f{};
  std::strcpy(f.displayName, "work");
  f.id = 0x20;
  stUserFunction_t* registered = p.program.functionList;
  // The list is swapped for one that holds only f, a local of this test, so the old head has to be
  // put back before f goes away.
  p.program.functionList = &f;
  char expected[64];
  std::snprintf(expected, sizeof expected, "gmovra0%xh    (%xh = alpha)", a->offset, a->offset);
  if (a->offset == 0) std::snprintf(expected, sizeof expected, "gmovra000h    (00h = alpha)");
  EXPECT_EQ(Line({opGMovr, 0x4000, (uint32_t)a->offset}), expected);
  EXPECT_EQ(Line({opCall, 0x20}), "call020h        (work())");
  // No function has the id 0x24, so the target prints without a name.
  EXPECT_EQ(Line({opCall, 0x24}), "call024h");
  p.program.functionList = registered;
}

// A length counts the opcode's own word: opRet is 1 and opJmp 2. Unknown numbers, even 1000,
// answer 1 and not executed, so a walk over the code still moves on. Some instructions have a
// length although the machine does not execute them.
TEST_F(InstructionsTest, TheTableAgreesWithTheLengthsTheMachineReads) {
  struct {
    uint32_t opcode;
    int words;
    bool executed;
  } cases[] = {
      {opQuickCopy, 4, true}, {opJmp, 2, true},  {opCmpZr, 2, false},  {opMovrB, 3, false},
      {9, 1, false},          {opXor, 3, false}, {opAnd, 3, false},    {opCallThr, 3, true},
      {opRet, 1, true},       {52, 1, false},    {opLeaAbp, 2, false}, {opAddSp, 2, true},
      {opMovRbpiB, 3, true},  {69, 1, false},    {1000, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstructionWords(c.opcode), c.words) << c.opcode;
    EXPECT_EQ(OpcodeInfo(c.opcode).executed != 0, c.executed) << c.opcode;
  }
}

TEST_F(InstructionsTest, AWriteThatWouldNotFitWritesNothing) {
  // One opcode and two operands take 12 bytes, so 8 bytes would hold only part of the instruction;
  // the size must stay 0 rather than count that part.
  p.program.codeCapacity = 8;
  p.program.codeSize = 0;
  cError outer("test");
  try {
    Emit(&context, opMovr, 0, 1);
    ADD_FAILURE() << "the write went through";
  } catch (const ErrType&) {
  }
  EXPECT_STREQ(ScriptErrorText(), "Code space is full.");
  EXPECT_EQ(p.program.codeSize, 0);
  // Closing the frame brings the list of error frames back to empty, as TearDown expects.
  outer.Close();
}

TEST_F(InstructionsTest, RegisterCountersPastTheFilesAreACompileError) {
  p.Declare("a", "int");
  stExprResult_t* e = p.Parse("a + 1;");
  ASSERT_NE(e, nullptr);
  p.program.codeSize = 0;
  cError outer("test");
  outer.reporting = 0;  // the generator's failure stops in it and answers -1
  // One counter starts at 999, leaving too few registers for a + 1; the second call starts the
  // other counter at 1000 and must fail the same way.
  EXPECT_EQ(GenerateCode(&context, e->root, &p.program, MakeCounter(999, 0), nullptr), -1);
  EXPECT_STREQ(ScriptErrorText(), "Expression too complex: out of registers.");
  EXPECT_EQ(GenerateCode(&context, e->root, &p.program, MakeCounter(0, 1000), nullptr), -1);
  outer.Close();
}

}  // namespace
