// A fixed corpus of mutated whole programs compiled and run with a bound on their instructions:
// each compile and run ends with a defined result, leaves no error context open and (under the
// sanitizers) touches no memory outside the compiler's buffers and the machine's memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "support/Mutate.h"
#include "support/ScriptRunner.h"

namespace {

using namespace Quor::Script;
using Bytes = std::vector<unsigned char>;

const char* const kSeeds[] = {
    "Begin;End;",
    "Var x, y : int; Function f(a : int, b : char) : int; Var t : short; Begin t = b; f = a * t; End;"
    "Begin y = 3; x = f(y, 4); IF x > 10 ORIF y THEN x = x DIV 2; ELSE x = 0; End;",
    "Var i, t : int; Begin t = 0; FOR i = 1 TO 10 STEP 2 DO t = t + i; REPEAT t = t - 1; UNTIL t < 3; End;",
    "Var a, stop : int; Thread spin(k : int); Begin REPEAT a = a + k; UNTIL stop; End;"
    "Begin SetMaxThreads(2); spin(1); spin(2); Yield(); stop = 1; REPEAT UNTIL ThreadsActive() < 1; End;",
    "Var s, t : String; x : int; f : Float; Begin s = '0x1F'; x = s; t = s + t + 5; f = Sqrt(Real(x));"
    "x = Trunc(f * 2.0); Label(s); X(x); fgColor(1, 2, 3); MemCopy(4, 0, 4); x = Random(-1); End;",
    "Var x, y : int; Begin x = 5; y = 0; x = x DIV y; x = x MOD y; End;",
    "x = 5; y = x + 1; Procedure p(@r : int); Begin r = 2; End; Begin p(x); REPEAT UNTIL ; End;",
};

TEST(ScriptProgramReplayTest, MutatedProgramsCompileAndRunToADefinedEnd) {
  QuorTest::CScriptRunner runner(20000);
  QuorTest::stRandom_t rnd{0x9E3779B97F4A7C15ULL};
  testing::internal::CaptureStdout();
  for (const char* seed : kSeeds) {
    Bytes bytes(seed, seed + std::strlen(seed));
    for (int round = 0; round < 80; ++round) {
      Bytes input = QuorTest::Mutate(bytes, rnd);
      std::string text(input.begin(), input.end());
      text = text.substr(0, std::strlen(text.c_str()));
      SCOPED_TRACE(testing::Message() << "seed \"" << seed << "\" round " << round << ": " << text);
      if (runner.Run(text.c_str())) {
        int result = runner.Result();
        EXPECT_TRUE(result >= kRunFinished && result <= kRunThreadsLeft) << result;
      }
      ASSERT_EQ(cError::Head(), nullptr);
    }
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
