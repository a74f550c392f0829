// The script engine against CPython on the same small programs, each written in both languages
// (bench/script_vs_python/NAME.qs and NAME.py): an integer loop, nested loops over an array, recursive
// calls, string building and floating-point arithmetic. Both must give the same result (the script's
// global "result"; the Python main()'s return value, taken modulo 2^32 for integers, as the script's
// arithmetic wraps). Rounds alternate between the two, the first changing every round. Each run is
// timed by its thread's processor time (CPython's the same way, in the child): on a loaded machine the
// time other processes take of the core falls on neither side. Each side's time is its median run;
// the ratio is the median of the rounds' own ratios, each between two runs made one after the other.
//
//     build/bench/ScriptVsPythonBench [FOLDER [NAME...]]    (FOLDER defaults to bench/script_vs_python,
//                                                          the names to the five programs)
//     build/bench/ScriptVsPythonBench --list FILE.qs          (the compiled program's instructions)
//
// Reported per program: the script's time (compiled once, the run timed), CPython's, the ratio and the
// rounds' lowest and highest ratios (target: a ratio of at most 0.4, and no run of the benchmark over
// 0.5 on a loaded machine).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/TokenNames.h"
#include "script/Instructions.h"
#include "script/Machine.h"
#include "script/ScriptError.h"
#include "script/ScriptHost.h"

namespace {

// The calling thread's processor time in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
using namespace Quor;
using namespace Quor::Script;

constexpr const char* kPrograms[] = {"int_loop", "nested_arrays", "fib", "strings", "floats"};
constexpr int kRounds = 11;
constexpr double kTarget = 0.4;
constexpr int32_t kFloatType = 9, kStringType = 8;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// The script's "result" in the form Python's repr gives it (a float with Python's shortest repr is
// compared by value instead, below).
struct stResult_t {
  bool ok = false;
  int32_t integer = 0;
  float real = 0;
  std::string text;
  int32_t type = 0;
};

stResult_t ScriptResult(const CQuorScript& engine) {
  stResult_t r;
  const stVariable_t* v = engine.program ? FindVariable(engine.program->globalScope, "result") : nullptr;
  if (!v) return r;
  const uint8_t* p = engine.program->globalScope->dataBase + v->offset;
  r.ok = true;
  r.type = v->typeIndex;
  std::memcpy(&r.integer, p, 4);
  std::memcpy(&r.real, p, 4);
  if (v->typeIndex == kStringType) r.text.assign(reinterpret_cast<const char*>(p + 1), p[0]);
  return r;
}

// Python's result line against ours; says what differs when they do.
bool SameResult(const stResult_t& ours, const std::string& theirs, std::string* shown) {
  char line[400];
  if (ours.type == kStringType) {
    std::string quoted = theirs.size() >= 2 ? theirs.substr(1, theirs.size() - 2) : theirs;
    std::snprintf(line, sizeof line, "'%.40s%s' (%zu chars)", ours.text.c_str(),
                  ours.text.size() > 40 ? "..." : "", ours.text.size());
    *shown = line;
    return quoted == ours.text;
  }
  if (ours.type == kFloatType) {
    double value = std::strtod(theirs.c_str(), nullptr);
    std::snprintf(line, sizeof line, "%.9g", (double)ours.real);
    *shown = line;
    return (float)value == ours.real;
  }
  long long value = std::strtoll(theirs.c_str(), nullptr, 10);
  int32_t wrapped = (int32_t)(uint32_t)((unsigned long long)value & 0xFFFFFFFFull);
  std::snprintf(line, sizeof line, "%d", ours.integer);
  *shown = line;
  return wrapped == ours.integer;
}

// One child CPython run of the program: its result line and its timed runs' seconds.
bool RunPython(const std::string& folder, const char* name, int runs, std::string* result,
               std::vector<double>* times) {
  std::string command =
      "python3 " + folder + "/run_python.py " + folder + "/" + name + ".py " + std::to_string(runs);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  char line[1024];
  bool first = true;
  while (std::fgets(line, sizeof line, child)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (first) {
      *result = s;
      first = false;
    } else {
      times->push_back(std::strtod(s.c_str(), nullptr));
    }
  }
  return pclose(child) == 0 && !first;
}

// The compiled program's instructions, one a line, to see what a loop costs.
int List(CQuorScript& engine, const std::string& path) {
  std::string text;
  if (!ReadFile(path, &text) || engine.CompileAndRun(0, text.c_str()) != 1) {
    std::printf("%s: cannot read or compile: %s\n", path.c_str(), ScriptErrorText());
    return 1;
  }
  stCodeContext_t context{engine.program->globalScope, engine.program};
  CFixedText line;
  for (int32_t at = 0; at < engine.program->codeSize;) {
    int words = ListInstructionAt(&context, at, line);
    std::printf("%5d  %s\n", at, line.GetText());
    at += 4 * words;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CScriptHost host;
  CQuorScript& engine = *host.engine;
  if (argc > 2 && std::strcmp(argv[1], "--list") == 0) return List(engine, argv[2]);
  std::string folder = argc > 1 ? argv[1] : "bench/script_vs_python";
  MachineSettings() = stMachineSettings_t{};
  bool allMet = true, allSame = true;
  std::printf("%-14s %12s %12s %7s %11s  %s\n", "program", "script ms", "CPython ms", "ratio", "rounds",
              "result");
  std::vector<const char*> names(std::begin(kPrograms), std::end(kPrograms));
  if (argc > 2) names.assign(argv + 2, argv + argc);
  for (const char* name : names) {
    std::string text;
    if (!ReadFile(folder + "/" + name + ".qs", &text)) {
      std::printf("%-14s cannot read %s/%s.qs (run from the source folder or give the folder)\n", name,
                  folder.c_str(), name);
      return 1;
    }
    if (engine.CompileAndRun(0, text.c_str()) != 1) {
      std::printf("%-14s does not compile: %s\n", name, ScriptErrorText());
      return 1;
    }
    std::vector<double> ours, theirs;
    std::string pythonResult;
    // The two take turns, the first of each round changing, so that a busy moment of a loaded
    // machine falls on both sides alike.
    auto runScript = [&]() -> bool {
      const double t0 = ThreadSeconds();
      engine.RunMain();
      ours.push_back(ThreadSeconds() - t0);
      if (engine.lastRunResult == kRunFinished) return true;
      std::printf("%-14s run ended with %d: %s %s\n", name, engine.lastRunResult, ScriptErrorText(),
                  ScriptMessageText().GetText());
      return false;
    };
    auto runPython = [&]() -> bool {
      if (RunPython(folder, name, 1, &pythonResult, &theirs)) return true;
      std::printf("%-14s the CPython run failed\n", name);
      return false;
    };
    for (int round = 0; round < kRounds; ++round) {
      const bool scriptFirst = round % 2 == 0;
      if (!(scriptFirst ? runScript() : runPython())) return 1;
      if (!(scriptFirst ? runPython() : runScript())) return 1;
    }
    std::string shown;
    bool same = SameResult(ScriptResult(engine), pythonResult, &shown);
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    const double ratio = Median(ratios);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    allSame = allSame && same;
    allMet = allMet && ratio <= kTarget;
    std::printf("%-14s %12.2f %12.2f %7.2f  %4.2f-%4.2f  %s%s\n", name, Median(ours) * 1e3,
                Median(theirs) * 1e3, ratio, *low, *high, shown.c_str(),
                same ? "" : ("  DIFFERS from CPython's " + pythonResult).c_str());
  }
  std::printf("target: every ratio at most %.2f: %s%s\n", kTarget, allMet ? "met" : "NOT met",
              allSame ? "" : " (and some results differ)");
  return allSame ? 0 : 1;
}
