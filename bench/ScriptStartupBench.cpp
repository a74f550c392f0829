// The script start-up (the host built: the built-in registrations, the compile and the run of
// "Begin;End;", then released) beside the engine's start (the application object's start-up: GUI
// thread, engine host, hidden main window, defaults). Target: the script start-up costs at most a
// tenth of the engine's start. The application starts once per process, so its time is measured in
// child runs of this program; the script start-up is repeated in this process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CQuorkit.h"
#include "script/ScriptHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

double ScriptStartUpUs() {
  auto t0 = Clock::now();
  delete new Quor::Script::CScriptHost();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--engine-start") == 0) {
    auto t0 = Clock::now();
    Quor::CQuorkit::EnsureStatic();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    std::printf("%.1f\n", us);
    std::fflush(stdout);
    std::_Exit(Quor::CQuorkit::Current() ? 0 : 1);
  }

  constexpr int kEngineRuns = 7;
  std::vector<double> engine;
  std::string command =
      std::string("QUORLET_DISPLAY=headless /proc/") + std::to_string(getpid()) + "/exe --engine-start";
  for (int i = 0; i < kEngineRuns; ++i) {
    FILE* child = popen(command.c_str(), "r");
    double us = 0;
    if (child && std::fscanf(child, "%lf", &us) == 1 && pclose(child) == 0) {
      engine.push_back(us);
    } else if (child) {
      pclose(child);
    }
  }
  if (engine.empty()) {
    std::printf("the engine did not start in a child run\n");
    return 1;
  }

  double first = ScriptStartUpUs();
  std::vector<double> script;
  for (int i = 0; i < 50; ++i) script.push_back(ScriptStartUpUs());

  double engineUs = Median(engine), scriptUs = Median(script);
  std::printf("engine start:   median %9.1f us over %zu child runs\n", engineUs, engine.size());
  std::printf("script start-up: first %9.1f us, median %9.1f us over %zu runs\n", first, scriptUs,
              script.size());
  std::printf("script / engine: %.3f (target at most 0.100): %s\n", scriptUs / engineUs,
              scriptUs <= engineUs / 10 ? "met" : "NOT met");
  return 0;
}
