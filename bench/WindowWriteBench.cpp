// CWindow::Write of a short tagged line against the engine's WriteTextById of the same text, both
// measured in one run on one window, in alternating rounds; the medians and their ratio are
// printed (the window's own path should stay within 1.2x of the engine call).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

using namespace Quor;

namespace {

template <class Fn>
double MicrosPerCall(int calls, Fn fn) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; i++) fn();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / calls;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  CQuorkit::EnsureStatic();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  CEngineHost* host = app ? app->GetEngineHost() : nullptr;
  if (!engine || !host) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  kwType::ckw options = kw::Options("");
  CWindow* window = host->NewWindow(40, 40, 640, 480, "bench", &options);
  if (!window || !window->isValid()) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  const int id = window->GetWindowIndex();
  const char* line = "score {red}42{} points\n";
  constexpr int kRounds = 21;
  constexpr int kCalls = 2000;
  std::vector<double> viaWindow, viaEngine;
  for (int round = 0; round < kRounds; round++) {
    viaWindow.push_back(MicrosPerCall(kCalls, [&] { window->Write(line); }));
    viaEngine.push_back(MicrosPerCall(kCalls, [&] { engine->WriteTextById(id, line, false); }));
  }
  double w = Median(viaWindow), e = Median(viaEngine);
  std::printf("CWindow::Write of a short tagged line: %.2f us per call (median of %d rounds)\n", w, kRounds);
  std::printf("engine WriteTextById of the same text: %.2f us per call\n", e);
  std::printf("ratio: %.3f (target: at most 1.2)\n", w / e);
  return 0;
}
