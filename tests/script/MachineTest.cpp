// Whole programs on the machine: known results in every type, strings and their cuts, loops,
// functions with parameters and references, short-circuit conditions, green threads, and hostile
// programs that must end with their error texts instead of touching memory outside the machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/Machine.h"
#include "script/ScriptError.h"
#include "support/ScriptRunner.h"

namespace {

using namespace Quor::Script;
using QuorTest::CScriptRunner;

class MachineTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  // Runs the program and expects it to end normally.
  void RunOk(const char* text) {
    ASSERT_TRUE(r.Run(text)) << text << "\nmessage: " << ScriptMessageText().GetText()
                             << "\nerror: " << ScriptErrorText();
    ASSERT_EQ(r.Result(), 0) << text << "\nerror: " << ScriptErrorText() << "\n" << r.Listing();
  }

  CScriptRunner r;
};

TEST_F(MachineTest, ProgramsComputeTheirKnownResults) {
  struct {
    const char* text;
    const char* variable;
    int32_t value;
  } cases[] = {
      {"Var x : int; Begin x = 2 + 3 * 4; End;", "x", 14},
      {"Var x : int; Begin x = (2 + 3) * 4 - 6 DIV 4; End;", "x", 19},
      {"Var x : int; Begin x = 17 MOD 5; End;", "x", 2},
      {"Var x : int; Begin x = -7 DIV 2; End;", "x", -3},
      {"Var x : int; Begin x = 0 - 2147483647 - 1; x = x - 1; End;", "x", 2147483647},
      {"Var x : int; Begin x = 65536 * 65536 + 5; End;", "x", 5},
      {"Var x : int; Begin x = -(3 - 10); End;", "x", 7},
      {"Var x : int; Begin x = NOT 0; End;", "x", 1},
      {"Var x : int; Begin x = 3 <> 3; End;", "x", 0},
      {"Var x : int; Begin x = 2 < 3; End;", "x", 1},
      {"Var x : int; Begin x = 2 > 3; End;", "x", 0},
      {"Var c : char; x : int; Begin c = 65; x = c + 1; End;", "x", 66},
      {"Var u : UNSIGNED; x : int; Begin u = 7; x = u * 3; End;", "x", 21},
      {"Var p : *int; y, x : int; Begin y = 41; p = @y; *p = *p + 1; x = y; End;", "x", 42},
      {"x = 5; Begin x = x * 2; End;", "x", 10},
      {"Var x : int = 6; Begin x = x + 1; End;", "x", 7},
      {"Var a, b : int = 5; x : int; Begin x = a + b; End;", "x", 10},
      {"Var x : int; Begin IF 1 THEN x = 1; ELSE x = 2; End;", "x", 1},
      {"Var x : int; Begin IF 0 THEN x = 1; ELSE x = 2; End;", "x", 2},
      {"Var x : int; Begin x = 9; IF 0 THEN BEGIN x = 1; END End;", "x", 9},
      {"Var i, t : int; Begin t = 0; FOR i = 1 TO 10 DO t = t + i; End;", "t", 55},
      {"Var i, t : int; Begin t = 0; FOR i = 3 TO 1 DO t = t + 1; End;", "t", 0},
      {"Var i, t : int; Begin t = 0; FOR i = 0 TO 20 STEP 5 DO t = t + 1; End;", "t", 5},
      {"Var i, t : int; Begin i = 0; t = 0; REPEAT BEGIN i = i + 1; t = t + i; END UNTIL i > 3; End;", "t",
       10},
      {"Var i : int; Begin i = 0; REPEAT i = i + 1; UNTIL NOT (i < 3); End;", "i", 3},
      {"Var a, x : int; Begin a = 1; x = a ORIF 0; End;", "x", 1},
      {"Var a, x : int; Begin a = 0; x = a ANDIF 1; End;", "x", 0},
      {"Var a, x : int; Begin a = 0; x = 7; x = 3 + (a ANDIF 1); End;", "x", 3},
      {"Var a, x : int; Begin a = 5; x = 10 + (a ORIF 0); End;", "x", 11},
      {"Var a, x : int; Begin a = 1; x = 0; IF a ORIF 0 THEN x = 4; End;", "x", 4},
      {"Var a, x : int; Begin a = 1; x = 0; IF 0 ANDIF a THEN x = 4; End;", "x", 0},
      {"Function sq(n : int) : int; Begin sq = n * n; End; Var x : int; Begin x = sq(9); End;", "x", 81},
      {"Function sub2(a : int, b : int) : int; Begin sub2 = a - b; End; Var x : int; Begin x = sub2(10, 3); "
       "End;",
       "x", 7},
      // Inside a function its name is its result variable, so recursion goes through a procedure.
      {"Var x : int; Procedure fact(n : int); Begin IF n < 2 THEN RETURN; x = x * n; fact(n - 1); End; "
       "Begin x = 1; fact(10); End;",
       "x", 3628800},
      {"Function f(n : int) : int; Begin IF n < 2 THEN RETURN 1; RETURN n * 2; End; Var x, y : int; "
       "Begin x = f(1); y = f(5); x = x * 100 + y; End;",
       "x", 110},
      {"Var x : int; Procedure p; Begin x = x + 1; End; Begin x = 0; p; p(); p; End;", "x", 3},
      {"Var x : int; Procedure p(a : int); Var t : int; Begin t = a * 2; x = t; End; Begin p(21); End;", "x",
       42},
      {"Var x : int; Procedure p(a : int); Begin IF a > 3 THEN RETURN; x = a; End; Begin p(2); p(9); End;",
       "x", 2},
      {"Var x : int; Procedure set(q : *int); Begin *q = 77; End; Begin set(@x); End;", "x", 77},
      {"Var x : int; Begin x = 5; RETURN 9; x = 6; End;", "x", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RunOk(c.text);
    EXPECT_EQ(r.Int(c.variable), c.value);
  }
}

// A function's local initialisers run after its entry sequence has set up the frame they live in.
TEST_F(MachineTest, LocalInitialisersRunInsideTheirFrame) {
  RunOk(
      "Var x, y : int; Function f(a : int) : int; Var t : int = 5; u : int = 7; Begin f = a + t * u; End;"
      "Begin y = 100; x = f(1); x = x + f(2); End;");
  EXPECT_EQ(r.Int("x"), 36 + 37);
  EXPECT_EQ(r.Int("y"), 100) << "the caller's globals are untouched";
}

// Byte and halfword locals and parameters take whole slots, and the frame reserves all of them: a
// call made between their stores and their loads pushes below them, not over them.
TEST_F(MachineTest, CharAndShortLocalsSurviveACall) {
  RunOk(
      "Var x : int;"
      "Procedure g(a : int); Var z1, z2, z3, z4 : int; Begin z1 = a; z2 = a; z3 = a; z4 = a; End;"
      "Function f(c : char, s : short, a : int) : int; Var lc : char; ls : short; t : int;"
      "Begin lc = c; ls = s; t = a; g(99); f = lc + ls + t; End;"
      "Begin x = f(1, 20, 300); End;");
  EXPECT_EQ(r.Int("x"), 321);
}

// A program runs alike whatever ran before it in the process: the stack it reads without having
// written (a String's bytes past its end, copied from a temporary; the result of a function that
// never set it) holds nothing an earlier run left there.
TEST_F(MachineTest, EachRunStartsFromTheSameState) {
  const char* probe =
      "Var s : String; x, y : int; Function f(a : int) : int; Begin End;"
      "Begin s = s + 'ab'; x = f(1); IF f(2) THEN y = 1; ELSE y = 2; End;";
  const char* litter =
      "Var u, t : String; i, n : int; Function g(a : int) : int; Begin g = 12345; End;"
      "Begin u = u + 'an earlier text, longer than the next'; t = ''; FOR i = 1 TO 60 DO t = t + 'junk'; n = "
      "g(1) + g(2); t = t + n; End;";
  auto runProbe = [probe](CScriptRunner& runner) {
    EXPECT_TRUE(runner.Run(probe)) << ScriptErrorText();
    EXPECT_EQ(runner.Result(), 0);
    const Quor::stVariable_t* s = runner.Global("s");
    if (!s) return std::string("(no s)");
    const char* bytes =
        reinterpret_cast<const char*>(runner.engine.program->globalScope->dataBase) + s->offset;
    return std::string(bytes, 256) + " x=" + std::to_string(runner.Int("x")) +
           " y=" + std::to_string(runner.Int("y"));
  };
  CScriptRunner fresh;
  const std::string first = runProbe(fresh);
  for (int round = 0; round < 2; ++round) {
    RunOk(litter);
    EXPECT_EQ(runProbe(r), first) << "after another program, round " << round;
  }
}

TEST_F(MachineTest, StringsAndTheirCuts) {
  std::string a200(200, 'a'), b200(200, 'b');
  std::string text = "Var a, b, c, d, e : String; n, x : int; Begin a = '" + a200 + "'; b = '" + b200 +
                     "'; c = a + b; d = 'n=' + 5; e = 'abc'; e = e + 'def'; e = e + 7; n = 12; e = e + n; "
                     "x = d; d = '0x1F'; x = d; End;";
  RunOk(text.c_str());
  EXPECT_EQ(r.String("a"), a200);
  EXPECT_EQ(r.String("c"), std::string(54, 'a') + b200) << "the first text gives way to the second";
  EXPECT_EQ(r.String("d"), "0x1F");
  EXPECT_EQ(r.String("e"), "abcdef712");
  EXPECT_EQ(r.Int("x"), 31);

  std::string long300(300, 'z');
  text = "Var s : String; Begin s = '" + long300 + "'; s = s + 'tail'; End;";
  RunOk(text.c_str());
  EXPECT_EQ(r.String("s"), std::string(250, 'z') + "tail");
}

TEST_F(MachineTest, FloatsUseTheFloatOperations) {
  RunOk(
      "Var f, g, h : Float; x, y, z : int;"
      "Begin f = 1.5; g = f * 2.0; h = g - f / 3.0; x = Trunc(h * 10.0); IF g > f THEN y = 1;"
      "z = Trunc(Sqrt(Real(81))); End;");
  EXPECT_FLOAT_EQ(r.Float("g"), 3.0f);
  EXPECT_FLOAT_EQ(r.Float("h"), 2.5f);
  EXPECT_EQ(r.Int("x"), 25);
  EXPECT_EQ(r.Int("y"), 1);
  EXPECT_EQ(r.Int("z"), 9);
}

TEST_F(MachineTest, TheLanguagesBitwiseOperatorsDoNotWork) {
  EXPECT_TRUE(r.Run("Var a, x : int; Begin a = 6; x = a ^ 3; End;"));
  EXPECT_EQ(r.Result(), 1);
  EXPECT_STREQ(ScriptMessageText().GetText(), "SoftExit: Unknown Opcode");
  EXPECT_FALSE(r.Run("Var a, x : int; Begin a = 6; x = a & 3; End;"));
  EXPECT_STREQ(ScriptErrorText(), "Couldn't find operation.");
}

// [SECTION] Green threads

TEST_F(MachineTest, YieldSwitchesToTheWaitingThreadRightAway) {
  RunOk(
      "Var flag, before, seen : int; Thread t; Begin flag = 1; End;"
      "Begin flag = 0; t; before = flag; Yield(); seen = flag; End;");
  EXPECT_EQ(r.Int("before"), 0) << "a new thread waits for the next switch";
  EXPECT_EQ(r.Int("seen"), 1);
}

TEST_F(MachineTest, ThreadsInterleaveEveryHundredInstructions) {
  RunOk(
      "Var a, b, first, stop, id, n : int;"
      "Thread spin(k : int); Begin id = ThreadNumber(); n = ThreadsActive(); REPEAT a = a + k; UNTIL stop; "
      "End;"
      "Begin a = 0; b = 0; stop = 0; spin(2); first = a;"
      "REPEAT b = b + 1; UNTIL b > 200; stop = 1; REPEAT UNTIL ThreadsActive() < 1; End;");
  EXPECT_EQ(r.Int("first"), 0);
  EXPECT_GT(r.Int("a"), 0) << "the thread ran while main looped";
  EXPECT_EQ(r.Int("a") % 2, 0) << "the thread found its argument";
  EXPECT_EQ(r.Int("b"), 201);
  EXPECT_EQ(r.Int("id"), 1);
  EXPECT_EQ(r.Int("n"), 1);
}

// Main starts a thread, then reads a flag the thread sets, 40 times, three instructions a read. The
// thread's start is the first counted instruction and the call's value the second, so the switch
// comes after the 100th: in the middle of the 33rd read, which still finds the flag clear.
TEST_F(MachineTest, TheFirstSwitchComesAfterAHundredInstructions) {
  std::string text = "Var flag : int; Thread t; Begin flag = 1; End; Var x1";
  for (int i = 2; i <= 40; ++i) text += ", x" + std::to_string(i);
  text += " : int; Begin t;";
  for (int i = 1; i <= 40; ++i) text += " x" + std::to_string(i) + " = flag;";
  text += " End;";
  RunOk(text.c_str());
  int clear = 0;
  for (int i = 1; i <= 40; ++i) clear += r.Int(("x" + std::to_string(i)).c_str()) == 0;
  EXPECT_EQ(clear, 33);
  EXPECT_EQ(r.Int("x33"), 0);
  EXPECT_EQ(r.Int("x34"), 1);
}

TEST_F(MachineTest, ThreadLimitsAndBlocking) {
  struct {
    const char* text;
    int result;
    const char* variable;
    int32_t value;
  } cases[] = {
      // A maximum of 0 is taken as 1: the second start waits until the first thread ends.
      {"Var a : int; Thread t; Var i : int; Begin FOR i = 1 TO 50 DO a = a + 1; End;"
       "Begin SetMaxThreads(0); t; t; t; REPEAT UNTIL ThreadsActive() < 1; End;",
       0, "a", 150},
      {"Var a : int; Thread t; Begin a = a + 1; End;"
       "Begin SetMaxThreads(-5); t; t; REPEAT UNTIL ThreadsActive() < 1; End;",
       0, "a", 2},
      // Above 20 is taken as 20. A thread resumed after its Yield has a whole turn before the next
      // switch, so its increments are not cut in two by another thread's.
      {"Var a, i, top, n : int; Thread t; Begin Yield(); a = a + 1; n = ThreadNumber(); IF n > top THEN top "
       "= n; End;"
       "Begin SetMaxThreads(100); FOR i = 1 TO 25 DO t; REPEAT UNTIL ThreadsActive() < 1; a = a * 100 + top; "
       "End;",
       0, "a", 2520},
      {"Var m : int; Begin SetMaxThreads(7); m = GetMaxThreads(); End;", 0, "m", 20},
      // Without blocking a start past the maximum answers 0 at once.
      {"Var s1, s2 : int; Thread t; Begin REPEAT UNTIL 0; End;"
       "Begin SetThreadBlocking(0); SetMaxThreads(1); s1 = t; s2 = t; s2 = s2 + 10 * s1; End;",
       3, "s2", 10},
      {"Var x : int; Thread inner; Begin x = 1; End; Thread outer; Begin inner; End;"
       "Begin outer; REPEAT UNTIL ThreadsActive() < 1; End;",
       1, "x", 0},
      {"Var x : int; Thread t; Begin REPEAT UNTIL 0; End; Begin t; x = 3; End;", 3, "x", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CScriptRunner runner;
    ASSERT_TRUE(runner.Run(c.text)) << ScriptMessageText().GetText() << ScriptErrorText();
    EXPECT_EQ(runner.Result(), c.result) << ScriptErrorText();
    EXPECT_EQ(runner.Int(c.variable), c.value);
    // Main ending before its threads leaves the status of the run before (the host's "Ok.").
    if (c.result == 3) {
      EXPECT_STREQ(runner.Status(), "Ok.");
    }
  }
}

// Without a step limit the machine counts instructions only while green threads run: the same
// programs give the same results, threads still interleave every hundred instructions once one
// starts, and the counting stops again when the last one ends.
TEST_F(MachineTest, ProgramsRunAlikeWithoutAStepLimit) {
  std::string flagReads = "Var flag : int; Thread t; Begin flag = 1; End; Var x1";
  for (int i = 2; i <= 40; ++i) flagReads += ", x" + std::to_string(i);
  flagReads += " : int; Begin t;";
  for (int i = 1; i <= 40; ++i) flagReads += " x" + std::to_string(i) + " = flag;";
  flagReads += " End;";
  struct {
    std::string text;
    const char* variable;
  } cases[] = {
      {"Var i, t : int; Begin t = 0; FOR i = 1 TO 1000 DO t = t + i * i; End;", "t"},
      {"Var x : int; Procedure fact(n : int); Begin IF n < 2 THEN RETURN; x = x * n; fact(n - 1); End; "
       "Begin x = 1; fact(10); End;",
       "x"},
      {"Var result : int; Procedure fib(n : int, r : *int); Var x, y : int;"
       "Begin IF n < 2 THEN BEGIN *r = n; RETURN; END fib(n - 1, @x); fib(n - 2, @y); *r = x + y; End;"
       "Begin fib(15, @result); End;",
       "result"},
      {"Var f, g : Float; x : int; Begin f = 1.5; g = f * 2.0 - f / 3.0; x = Trunc(g * 100.0); End;", "x"},
      {"Var s : String; n, i : int; Begin s = ''; FOR i = 1 TO 30 DO s = s + i; n = 0; n = s; End;", "n"},
      // Numbers as second operands, and compares with numbers before each kind of jump.
      {"Var i, x, y : int; g : Float; Begin x = 0; y = 0; g = 0.0; i = 0;"
       "REPEAT BEGIN i = i + 1; x = x + (i MOD 7) - 2 * 3; IF NOT (i <> 5) THEN y = y + 1; IF i <> 9 THEN y "
       "= y + 2;"
       "IF i > 40 ORIF i < 3 THEN y = y + 100; IF i > 10 ANDIF i < 20 THEN y = y + 1000; g = g + 0.5 * 3.0 - "
       "1.0 / 4.0;"
       "IF g > 12.5 THEN y = y + 10000; END UNTIL i > 50; x = x * 100000 + y; End;",
       "x"},
      {"Var a, b, stop, n : int; Thread spin(k : int); Begin REPEAT a = a + k; UNTIL stop; End;"
       "Begin a = 0; b = 0; stop = 0; spin(2); REPEAT b = b + 1; UNTIL b > 200; stop = 1;"
       "REPEAT UNTIL ThreadsActive() < 1; n = 0; REPEAT n = n + 1; UNTIL n > 500; b = b + n; End;",
       "b"},
      {flagReads, "x33"},
      {flagReads, "x34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    // The runner without a limit leaves the settings as at start (no limit) when it goes.
    MachineSettings().stepLimit = 50'000'000;
    RunOk(c.text.c_str());
    const int32_t limited = r.Int(c.variable);
    CScriptRunner unlimited(0);
    ASSERT_TRUE(unlimited.Run(c.text.c_str())) << ScriptErrorText();
    ASSERT_EQ(unlimited.Result(), 0) << ScriptErrorText();
    EXPECT_EQ(unlimited.Int(c.variable), limited);
  }
}

// Without a step limit the machine runs common sequences of instructions as one step, and runs
// every instruction through its checked generic step while a register window lacks room; with one
// it runs them one by one. Both leave the same data space, result and error.
TEST_F(MachineTest, RunsWithAndWithoutAStepLimitLeaveTheSameDataSpace) {
  const char* const programs[] = {
      // Functions returning values, reference parameters, results stored through them.
      "Var s1, s2, s3, s4 : String; i, n, v, result : int;"
      "Procedure put(@cell : int, x : int); Begin cell = x; End;"
      "Function get(@cell : int) : int; Begin get = cell; End;"
      "Begin FOR i = 0 TO 255 DO put(i * 4, i); result = 0;"
      "FOR n = 1 TO 3 DO FOR i = 0 TO 255 DO BEGIN v = get(i * 4); put(i * 4, v + n); result = result + v; "
      "END End;",
      "Var result : int; Procedure fib(n : int, r : *int); Var x, y : int;"
      "Begin IF n < 2 THEN BEGIN *r = n; RETURN; END fib(n - 1, @x); fib(n - 2, @y); *r = x + y; End;"
      "Begin fib(12, @result); End;",
      // Strings by value, joined with numbers past their 254 characters, and with each other.
      "Var s, t, u : String; i, n : int; Begin FOR n = 1 TO 3 DO BEGIN s = ''; FOR i = 1 TO 120 DO s = s + "
      "i; END "
      "t = 'ab'; u = t + s; t = s + t; End;",
      // Number built-ins, float operations stored to globals, compares with numbers and jumps.
      "Var x, s, g : Float; i, j, k, m : int; Begin s = 0.0; k = 0; m = 0;"
      "FOR i = 1 TO 300 DO BEGIN x = Real(i MOD 17); s = s + x * 0.5 - x / 4.0; IF s > 100.0 THEN s = s - "
      "100.0;"
      "g = Sqrt(x) + Sin(x) * Cos(x); j = Trunc(g * 10.0); IF j = 3 THEN k = k + 1; IF j <> 4 THEN m = m + 1;"
      "IF i > 150 THEN m = m + 2; IF i < 20 THEN k = k - j; x = x * g; s = s + x - g; END End;",
      // Recursion deep enough that the register windows run short: it ends normally, then with
      // the register file's error.
      "Var d, m : int; Procedure p(n : int); Var a : int; Begin a = n * 2; IF a > m THEN m = a;"
      "IF n < d THEN p((n + 1) * (1 + n - n)); m = m + 1; End; Begin d = 950; m = 0; p(0); End;",
      "Var d, m : int; Procedure p(n : int); Var a : int; Begin a = n * 2; IF a > m THEN m = a;"
      "IF n < d THEN p((n + 1) * (1 + n - n)); m = m + 1; End; Begin d = 999; m = 0; p(0); End;",
      // FOR loops over a global counter and sums of two globals stored to a global: a start below
      // zero (the compare is unsigned), the counter changed inside the loop, an end at the largest
      // number (the counter wraps past it), loops run once and never, and a sum stored to one of
      // its own operands or to another global.
      "Var i, j, h, g, k, t : int; Begin h = 0; g = 0; k = 0; FOR i = 0 - 5 TO 3 DO h = h + i;"
      "FOR i = 1 TO 100 DO BEGIN g = g + i; i = i + g; END FOR j = 2147483640 TO 2147483647 DO k = k + j;"
      "FOR i = 5 TO 5 DO h = h + g; FOR i = 6 TO 5 DO h = h + k; FOR i = 0 TO 9 DO FOR j = i TO 9 DO "
      "BEGIN k = k + j; t = j + k; END End;",
      // Recursive calls whose first argument is a parameter plus or minus a number and whose
      // second is a frame address, with and without locals; values read back after each return.
      "Var m, d : int; Procedure up(n : int, r : *int); Begin IF n > d THEN RETURN; *r = n; up(n + 1, @n);"
      "m = m * 3 + n; End; Begin d = 300; m = 0; up(0, @m); End;",
      "Var m : int; Procedure down(n : int, r : *int); Var a, b : int; Begin IF n < 3 THEN BEGIN *r = n; "
      "RETURN; END down(n - 1, @a); down(n - 3, @b); *r = a * 7 + b; End; Begin down(16, @m); End;",
      // Such recursion running out of register windows (each call takes a cell of each file) at
      // different points, with and without locals.
      "Var m, d : int; Procedure up(n : int, r : *int); Begin IF n > d THEN RETURN; *r = n; up(n + 1, @n);"
      "m = m + n; End; Begin d = 997; m = 0; up(0, @m); End;",
      "Var m, d : int; Procedure up(n : int, r : *int); Begin IF n > d THEN RETURN; *r = n; up(n + 1, @n);"
      "m = m + n; End; Begin d = 998; m = 0; up(0, @m); End;",
      "Var m, d : int; Procedure up(n : int, r : *int); Var t : int; Begin IF n > d THEN RETURN; up(n + 1, "
      "@t); m = m + t + n; End; Begin d = 999; m = 0; up(0, @m); End;",
      "Var m, d : int; Procedure up(n : int, r : *int); Var t : int; Begin IF n > d THEN RETURN; up(n + 1, "
      "@t); m = m + t + n; End; Begin d = 1500; m = 0; up(0, @m); End;",
      // The main stack running out: frames of a String and one to four words, so that the room
      // ends at each of the four words a call pushes.
      "Var m : int; Procedure deep(n : int, r : *int); Var s : String; t1 : int; Begin IF n < 1 THEN "
      "RETURN; m = n; deep(n - 1, @t1); *r = t1 + 1; End; Begin deep(999, @m); End;",
      "Var m : int; Procedure deep(n : int, r : *int); Var s : String; t1, t2 : int; Begin IF n < 1 THEN "
      "RETURN; m = n; deep(n - 1, @t1); *r = t1 + 1; End; Begin deep(999, @m); End;",
      "Var m : int; Procedure deep(n : int, r : *int); Var s : String; t1, t2, t3 : int; Begin IF n < 1 "
      "THEN RETURN; m = n; deep(n - 1, @t1); *r = t1 + 1; End; Begin deep(999, @m); End;",
      "Var m : int; Procedure deep(n : int, r : *int); Var s : String; t1, t2, t3, t4 : int; Begin IF n < "
      "1 THEN RETURN; m = n; deep(n - 1, @t1); *r = t1 + 1; End; Begin deep(999, @m); End;",
      // An error inside such a call, several calls down.
      "Var m : int; Procedure dv(n : int, r : *int); Var t : int; Begin IF n < 1 THEN RETURN; m = m + 100 "
      "DIV (n - 5); dv(n - 1, @t); End; Begin m = 0; dv(9, @m); End;",
      // Floats and Strings returned from functions called the same way, inside the recursion.
      "Var f : Float; s : String; g, k : int; Function half(n : int, q : *int) : Float; Begin half = Real(n)"
      " * 0.5 + Real(*q); End; Function named(n : int, q : *int) : String; Begin named = 'n' + n; End;"
      "Procedure walk(n : int, r : *int); Var t : int; Begin IF n < 1 THEN RETURN; t = n; f = f + half(n - "
      "1, @t); s = named(n + 2, @t); walk(n - 1, @t); *r = t; End; Begin f = 0.0; walk(20, @g); k = "
      "Trunc(f * 4.0); End;",
  };
  for (const char* text : programs) {
    SCOPED_TRACE(text);
    // The runner without a limit leaves the settings as at start (no limit) when it goes.
    MachineSettings().stepLimit = 50'000'000;
    SetScriptErrorText("");
    ASSERT_TRUE(r.Run(text)) << ScriptErrorText();
    const std::string limitedError = ScriptErrorText();
    const Quor::stScope_t* global = r.engine.program->globalScope;
    const std::string limited(reinterpret_cast<const char*>(global->dataBase), (size_t)global->dataCapacity);
    CScriptRunner unlimited(0);
    SetScriptErrorText("");
    ASSERT_TRUE(unlimited.Run(text)) << ScriptErrorText();
    EXPECT_EQ(unlimited.Result(), r.Result());
    EXPECT_EQ(ScriptErrorText(), limitedError);
    const Quor::stScope_t* other = unlimited.engine.program->globalScope;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(other->dataBase), (size_t)other->dataCapacity),
              limited);
  }
}

// Without a step limit a call of a procedure that only stores through its reference parameter,
// or of a function that only reads through one (a program's array helpers), runs as one step.
// Stores that land on the call's own frame (its return address, the BP it saved, its
// arguments) or on the caller's, a return address changed to elsewhere in the code, addresses
// outside the memory and deep recursion leave the same data space, result and error as the
// instructions one by one.
TEST_F(MachineTest, ArrayHelperCallsLeaveWhatTheirInstructionsLeave) {
  const std::string helpers =
      "Var s1, s2, s3, s4 : String; g, h, i : int; ptr : *int;"
      "Procedure put(@cell : int, x : int); Begin cell = x; End;"
      "Function get(@cell : int) : int; Begin get = cell; End;"
      "Procedure putBack(x : int, @cell : int); Begin cell = x; End;"
      "Function getWide(@cell : int) : int; Var spare : int; Begin getWide = cell; End;"
      // A word and a sum of two stored through a pointer parameter.
      "Procedure setTo(n : int, r : *int); Begin *r = n; End;"
      "Procedure sumTo(n : int, r : *int); Var x, y : int; Begin x = n; y = 2; *r = x + y; End;";
  // The top of the main stack: the arguments, return address and BP of a call from the main
  // program lie just below it.
  constexpr int64_t kTop = kMainStackBase + (int64_t)CQuorScript::kStackBytes;
  std::vector<std::string> programs = {
      helpers +
          "Begin FOR i = 0 TO 63 DO put(i * 4, i * 3); h = 0;"
          "FOR i = 0 TO 63 DO BEGIN putBack(get(i * 4) + 1, i * 4); h = h + getWide(i * 4); END End;",
      helpers + "Begin put(5000000, 1); End;",
      helpers + "Begin h = get(5000000); End;",
      helpers + "Begin h = getWide(0 - 4); End;",
      helpers +
          "Procedure fib(n : int, r : *int); Var x, y : int;"
          "Begin IF n < 2 THEN BEGIN *r = n; RETURN; END fib(n - 1, @x); fib(n - 2, @y); *r = x + y; End;"
          "Begin fib(12, @h); g = 0; FOR i = 0 TO 9 DO BEGIN setTo(i, @g); sumTo(g * 4, @h); END End;",
      // (ptr, after the Strings and three words, is at 1036: an address put there is ptr's.)
      helpers + "Begin put(1036, 5000000); g = 7; setTo(3, ptr); g = 1; End;",
      helpers + "Begin put(1036, 5000000); g = 7; sumTo(3, ptr); g = 1; End;",
      // Recursion that calls a helper at every depth, until the register windows run short.
      helpers +
          "Procedure p(n : int); Begin put(n * 4 MOD 1024, n); h = get(n * 4 MOD 1024); p(n + 1); End;"
          "Begin p(0); End;",
      // The argument worked out from globals just before the call: a product read through, a sum
      // stored, at addresses inside and outside the memory, and at every depth.
      helpers +
          "Begin FOR i = 0 TO 63 DO BEGIN g = i; h = i * 2; put(i * 4, g + h); h = get(i * 4); END End;",
      helpers + "Begin g = 1250000; h = get(g * 4); End;",
      helpers + "Begin g = 5000000; h = 0; put(g, g + h); End;",
      helpers +
          "Procedure p(n : int); Begin g = n MOD 256; put(g * 4, g + h); h = get(g * 4); p(n + 1); End;"
          "Begin h = 0; p(0); End;",
      // The same statements with the element's index below zero, on the globals (g and h are at
      // 1024 and 1028), at the data space's end and past it, for elements of Floats, and in a
      // recursion that runs out of stack at every depth a helper can find it.
      helpers + "Begin g = 0 - 1; h = get(g * 4); End;",
      helpers + "Begin g = 0 - 1; h = 5; put(g * 4, g + h); End;",
      helpers + "Begin g = 257; h = 9; i = 1; put(g * 4, h + i); g = 256; h = get(g * 4); End;",
      helpers + "Begin FOR i = 0 TO 2000 DO BEGIN g = i; h = get(g * 2048); put(g * 2048, g + h); END End;",
      helpers +
          "Var e, f : Float; Procedure putF(@cell : Float, x : Float); Begin cell = x; End;"
          "Function getF(@cell : Float) : Float; Begin getF = cell; End;"
          "Begin e = 0.25; FOR i = 0 TO 63 DO BEGIN g = i; f = getF(g * 4); putF(g * 4, f + e); END End;",
  };
  for (int locals = 0; locals < 8; ++locals) {
    std::string spare;
    for (int k = 0; k < locals; ++k) spare += ", w" + std::to_string(k);
    programs.push_back(helpers + "Procedure q(n : int); Var t : String; u" + spare +
                       " : int; Begin g = n MOD 200; put(g * 4, g + h); h = get(g * 4); q(n + 1); End;"
                       "Begin h = 0; q(0); End;");
  }
  for (int64_t k = 4; k <= 48; k += 4) {
    const std::string at = std::to_string(kTop - k);
    // 3 is no instruction's address: a return through it stops the run.
    programs.push_back(helpers + "Begin g = 7; put(" + at + ", 3); g = 1; End;");
    programs.push_back(helpers + "Begin g = 7; putBack(3, " + at + "); g = 1; h = get(" + at + "); End;");
    programs.push_back(helpers + "Procedure q(n : int); Var t : int; Begin t = n; put(" + at +
                       ", 3); g = t; End; Begin q(5); h = 1; End;");
    programs.push_back(helpers + "Begin put(1036, " + at + "); g = 7; setTo(3, ptr); g = 1; h = 2; End;");
    programs.push_back(helpers + "Begin put(1036, " + at + "); g = 7; sumTo(3, ptr); g = 1; h = 2; End;");
    programs.push_back(helpers + "Begin g = 1; h = 2; put(" + at + ", g + h); g = 5; End;");
    programs.push_back(helpers + "Begin g = " + std::to_string((kTop - k) / 4) + "; i = 3; put(" + at +
                       ", i); h = get(g * 4); End;");
    // The element's index times four lands there, the value a sum: 3, or the index itself.
    const std::string index = std::to_string((kTop - k) / 4);
    programs.push_back(helpers + "Begin g = " + index + "; h = 1; i = 2; put(g * 4, h + i); g = 5; End;");
    programs.push_back(helpers + "Begin g = " + index + "; h = 0; put(g * 4, g + h); h = 7; End;");
  }
  // The return address made the main program's last instruction: the run ends there, early.
  std::string early = helpers + "Begin g = 7; put(" + std::to_string(kTop - 12) + ", 0000); g = 1; End;";
  ASSERT_TRUE(r.Compile(early.c_str())) << ScriptErrorText();
  const std::string last = std::to_string(r.engine.program->codeSize - 4);
  early.replace(early.find("0000"), 4, std::string(4 - last.size(), '0') + last);
  programs.push_back(early);
  // The same through an element stored, the index and the value worked out from globals.
  std::string earlyElement = helpers + "Begin g = " + std::to_string((kTop - 12) / 4) +
                             "; h = 0; i = 0000; put(g * 4, h + i); g = 1; End;";
  ASSERT_TRUE(r.Compile(earlyElement.c_str())) << ScriptErrorText();
  const std::string lastOfIt = std::to_string(r.engine.program->codeSize - 4);
  earlyElement.replace(earlyElement.find("0000"), 4, std::string(4 - lastOfIt.size(), '0') + lastOfIt);
  programs.push_back(earlyElement);
  for (const std::string& text : programs) {
    SCOPED_TRACE(text);
    // The runner without a limit leaves the settings as at start (no limit) when it goes.
    MachineSettings().stepLimit = 50'000'000;
    SetScriptErrorText("");
    ASSERT_TRUE(r.Run(text.c_str())) << ScriptErrorText();
    const std::string limitedError = ScriptErrorText();
    const Quor::stScope_t* global = r.engine.program->globalScope;
    const std::string limited(reinterpret_cast<const char*>(global->dataBase), (size_t)global->dataCapacity);
    CScriptRunner unlimited(0);
    SetScriptErrorText("");
    ASSERT_TRUE(unlimited.Run(text.c_str())) << ScriptErrorText();
    EXPECT_EQ(unlimited.Result(), r.Result());
    EXPECT_EQ(ScriptErrorText(), limitedError);
    const Quor::stScope_t* other = unlimited.engine.program->globalScope;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(other->dataBase), (size_t)other->dataCapacity),
              limited);
  }
}

// [SECTION] Hostile programs

TEST_F(MachineTest, HostileProgramsEndWithTheirErrorTexts) {
  struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"Var x, y : int; Begin x = 5; y = 0; x = x DIV y; End;", "Error -> Cannot Divide by 0."},
      {"Var x, y : int; Begin x = 0 - 2147483647 - 1; y = -1; x = x DIV y; End;",
       "Error -> Division overflows (most negative / -1)."},
      {"Var x, y : int; Begin x = 5; y = 0; x = x MOD y; End;", "Error -> Cannot Mod 0."},
      {"Procedure p(n : int); Begin p(n + 1); End; Begin p(0); End;",
       "Register outside the machine's register file."},
      {"Procedure p; Begin p; End; Begin p; End;", "Calls nested too deep."},
      // A reference parameter holds whatever the caller passed as the address it writes through.
      {"Procedure wr(@v : int); Begin v = 1; End; Begin wr(5000000); End;",
       "Address outside the machine's memory."},
      {"Var x : int; Begin x = MemCopy(0, 2000000, 4); End;",
       "Built-in argument outside the machine's memory."},
      {"Var x : int; Begin x = MemCopy(2000000, 0, 4); End;",
       "Built-in argument outside the machine's memory."},
      {"Var x : int; Begin x = MemCopy(0, 4, 2000000); End;",
       "Built-in argument outside the machine's memory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    SetScriptErrorText("");
    ASSERT_TRUE(r.Run(c.text.c_str())) << ScriptMessageText().GetText() << ScriptErrorText();
    EXPECT_EQ(r.Result(), 1);
    EXPECT_STREQ(ScriptErrorText(), c.error);
    EXPECT_STREQ(r.Status(), "Halted. Reason unknown.");
  }
}

TEST_F(MachineTest, DeepExpressionsRunOrAreRefusedAtCompileTime) {
  auto nested = [](int depth) {
    std::string text = "Var x : int; Begin x = ";
    for (int i = 0; i < depth; ++i) text += "1 + (";
    text += "1";
    for (int i = 0; i < depth; ++i) text += ") ";  // a run of operator characters is one lexeme
    return text + "; End;";
  };
  RunOk(nested(200).c_str());
  EXPECT_EQ(r.Int("x"), 201) << "each level takes the next data register";
  EXPECT_FALSE(r.Run(nested(600).c_str()));
  EXPECT_NE(std::string(ScriptMessageText().GetText()).find("err_token_too_large"), std::string::npos)
      << ScriptMessageText().GetText();
}

TEST_F(MachineTest, GlobalsPastTheDataSpaceAreRefused) {
  std::string manyStrings = "Var ";
  for (int i = 0; i < 4200; ++i) manyStrings += (i ? ",s" : "s") + std::to_string(i);
  manyStrings += " : String; Begin s0 = s4199; End;";
  EXPECT_FALSE(r.Run(manyStrings.c_str()));
  EXPECT_STREQ(ScriptErrorText(), "Global variables do not fit the data space.");
}

TEST_F(MachineTest, JumpsOutOfTheCodeAndUnknownOpcodesStopTheRun) {
  struct {
    uint32_t words[3];
    const char* message;  // in the error text, or the message text for an unknown opcode
    bool inMessageText;
  } cases[] = {
      {{2, 0x100000, 43}, "Jump outside the program's code.", false},
      {{2, 6, 43}, "Jump outside the program's code.", false},  // not on an instruction's word
      {{12, 2000, 0}, "Register outside the machine's register file.", false},
      {{12, 0x4000 + 999, 7}, "Jump outside the program's code.", false},  // runs off the end
      {{70, 0, 0}, "SoftExit: Unknown Opcode", true},
      {{5, 0, 43}, "SoftExit: Unknown Opcode", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(r.Compile("Begin;End;"));
    Quor::stScriptProgram_t* program = r.engine.program;
    std::memcpy(program->code, c.words, sizeof c.words);
    program->codeSize = sizeof c.words;
    SetScriptErrorText("");
    ScriptMessageText().Set("");
    r.engine.RunMain();
    EXPECT_EQ(r.engine.lastRunResult, 1);
    EXPECT_STREQ(c.inMessageText ? ScriptMessageText().GetText() : ScriptErrorText(), c.message);
  }
}

TEST_F(MachineTest, RandomOfMinusOneAndMemCopyWithinMemoryRunToTheirEnd) {
  RunOk(
      "Var x : int; y : int; z : int; Begin x = 5; MemCopy(4, 0, 4); Randomize(7); z = Random(-1); z = "
      "Random(0); End;");
  EXPECT_EQ(r.Int("y"), 5);
  EXPECT_EQ(r.Int("z"), 0);
}

}  // namespace
