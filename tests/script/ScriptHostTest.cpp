// The script host: the engine's start, the pair list and the GetVar slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/QuorScript.h"
#include "script/ScriptError.h"
#include "script/ScriptHost.h"

namespace {

using namespace Quor::Script;

// Starts the script engine, alone and through its host, and checks what the start leaves behind,
// then exercises the host's pair list and its GetVar slot. Constructing a CScriptHost is enough to
// create the engine, compile the empty program and run it, so most tests only construct one and
// look at its fields. The message and error texts are shared between tests and are cleared before
// each.
class ScriptHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptMessageText().Set("");
    SetScriptErrorText("");
  }
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }
};

TEST_F(ScriptHostTest, InitAllocatesTheStacksAndMakesTheEngineCurrent) {
  CQuorScript engine;
  ASSERT_EQ(engine.Init(1), 0);
  EXPECT_EQ(engine.mode, 1);
  EXPECT_NE(engine.dataStack, nullptr);
  EXPECT_NE(engine.registerStack, nullptr);
  ASSERT_NE(engine.parseHolder, nullptr);
  EXPECT_EQ(engine.parseHolder->engine, &engine);
  EXPECT_EQ(engine.parseHolder->tokenizer, nullptr);
  EXPECT_STREQ(engine.source, "i2 = 10; Begin End;\n");
  EXPECT_EQ(CurrentEngine(), &engine);
  // Init alone leaves the handler slots empty; the next test finds them filled once a host has
  // made the engine.
  for (CQuorScript::COverload* slot : engine.handlers) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(engine.Init(1), 0) << "a second start keeps its stacks";
  EXPECT_STREQ(ScriptMessageText().GetText(), "");
}

TEST_F(ScriptHostTest, TheHostCompilesAndRunsTheEmptyProgramOnce) {
  CScriptHost host;
  CQuorScript* engine = host.engine;
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->host, &host);
  EXPECT_EQ(CurrentEngine(), engine);
  ASSERT_NE(engine->program, nullptr);
  EXPECT_EQ(engine->program->mainEntry, 0);
  // Size in bytes: the empty program compiles to a single four-byte instruction.
  EXPECT_EQ(engine->savedCodeSize, 4) << "main's one ret";
  EXPECT_EQ(engine->lastRunResult, kRunFinished);
  EXPECT_STREQ(engine->runStatus, "Ok.");
  for (CQuorScript::COverload* slot : engine->handlers) EXPECT_NE(slot, nullptr);
  EXPECT_EQ(host.pairCount, 0);
  EXPECT_TRUE(host.pairs.empty());
  EXPECT_STREQ(ScriptMessageText().GetText(), "");
}

// The first allocation is the data stack and the second the register stack, so the failing call's
// number selects the expected message.
TEST_F(ScriptHostTest, AFailedStackAllocationLeavesTheHostMadeWithItsMessage) {
  struct {
    int failAt;  // which allocation fails, counted from 1
    const char* message;
  } cases[] = {{1, "Couldn't allocate stack."}, {2, "Couldn't allocate Register Stack."}};
  for (const auto& c : cases) {
    // Static, so that the lambda can use them without a capture. They keep their values between
    // cases and are therefore set again in each round.
    static int s_calls, s_failAt;
    s_calls = 0;
    s_failAt = c.failAt;
    ScriptMessageText().Set("");
    auto previous = CQuorScript::SetStackAllocatorForTest(
        [](size_t bytes) -> void* { return ++s_calls == s_failAt ? nullptr : calloc(1, bytes); });
    {
      // The allocations happen in this constructor, so the host must be made while the failing
      // allocator is installed. The inner block destroys it before the allocator is put back.
      CScriptHost host;
      EXPECT_NE(host.engine, nullptr);
      // An exact match: the failed start must add no further message after this one.
      EXPECT_STREQ(ScriptMessageText().GetText(), c.message);
      EXPECT_EQ(host.engine->parseHolder != nullptr, true);
    }
    // The allocator setting outlives the host, so it has to be restored before the next case or
    // test.
    CQuorScript::SetStackAllocatorForTest(previous);
  }
}

// An empty or null name or value adds nothing. A number pair only needs a name, so the value 0 is
// kept, stored both as a number and as the text "0".
TEST_F(ScriptHostTest, PairsAreAppendedOnlyWithANameAndAValue) {
  CScriptHost host;
  host.AddTextPair("Name", "");
  host.AddTextPair("", "value");
  host.AddTextPair(nullptr, "value");
  host.AddTextPair("Name", nullptr);
  host.AddNumberPair("", 5);
  host.AddNumberPair(nullptr, 5);
  EXPECT_EQ(host.pairCount, 0);

  host.AddNumberPair("X", 0);
  host.AddTextPair("Label", "Hello");
  host.AddNumberPair("Width", -120);
  ASSERT_EQ(host.pairCount, 3);
  ASSERT_EQ(host.pairs.size(), 3u);
  EXPECT_STREQ(host.pairs[0].name.GetText(), "X");
  EXPECT_STREQ(host.pairs[0].value.GetText(), "0");
  EXPECT_EQ(host.pairs[0].kind, 0);
  EXPECT_EQ(host.pairs[0].number, 0);
  EXPECT_STREQ(host.pairs[1].value.GetText(), "Hello");
  EXPECT_EQ(host.pairs[1].kind, 1);
  EXPECT_EQ(host.pairs[1].number, 0);
  EXPECT_STREQ(host.pairs[2].value.GetText(), "-120");
  EXPECT_EQ(host.pairs[2].number, -120);

  std::string longText(1300, 'v');
  std::string longName(1300, 'n');
  host.AddTextPair(longName.c_str(), longText.c_str());
  // Name and value are each cut to 1200 characters; the 1300 given here lose their last 100.
  EXPECT_EQ(host.pairs[3].value.GetLength(), 1200);
  EXPECT_EQ(host.pairs[3].name.GetLength(), 1200);
  EXPECT_EQ(std::string(host.pairs[3].value.GetText()), std::string(1200, 'v'));
}

TEST_F(ScriptHostTest, GetVarKeepsAtMost99CharactersOfTheNameAndLeavesTheCallersTextAlone) {
  CScriptHost host;
  std::string name(150, 'g');
  const std::string original = name;
  host.StoreGetVar(name.c_str(), int64_t{0x123456789});
  EXPECT_EQ(std::string(host.getVarName), std::string(99, 'g'));
  EXPECT_EQ(name, original);
  EXPECT_EQ(host.getVarValue, int64_t{0x123456789});

  host.StoreGetVar("Count", int32_t{-1});
  EXPECT_STREQ(host.getVarName, "Count");
  // The slot held 0x123456789. Writing -1 replaces the low 32 bits with 0xFFFFFFFF and keeps the 1
  // above them, giving 0x1FFFFFFFF.
  EXPECT_EQ(host.getVarValue, int64_t{0x1FFFFFFFF}) << "the 32-bit form writes the low half only";

  // An empty or null name leaves both the stored name and the stored value as they were.
  host.StoreGetVar("", int32_t{5});
  host.StoreGetVar(nullptr, int64_t{5});
  EXPECT_STREQ(host.getVarName, "Count");
  EXPECT_EQ(host.getVarValue, int64_t{0x1FFFFFFFF});
}

TEST_F(ScriptHostTest, TheStartUpRecordsOwnTheHost) {
  stScriptHostGlobal_t global;
  ASSERT_NE(global.holder.host, nullptr);
  EXPECT_NE(global.holder.host->engine, nullptr);
  EXPECT_EQ(global.window, nullptr);
  // The box starts inverted, with its left edge at the largest 32-bit value and its bottom at the
  // smallest.
  EXPECT_EQ(global.boxLeft, INT32_MAX);
  EXPECT_EQ(global.boxBottom, INT32_MIN);
}

}  // namespace
