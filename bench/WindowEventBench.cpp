// How long an injected click takes to end a wait, measured side by side in one run: the script's
// CWindow::GetEvent against the engine's own WaitForEvent, woken the same way. A helper thread
// waits until the caller is parked, notes the time and clicks; the caller notes the time when
// its call returns. Medians and 90th percentiles over many rounds. Then the rate at which the
// vertical-sync thread wakes a waiting GetEvent.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/Vsync.h"
#include "options/KwFactories.h"
#include "platform/testing/TestEntry.h"
#include "window/Window.h"

using namespace Quor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 400;

struct stStats_t {
  double median = 0, p90 = 0;
};

stStats_t Stats(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 9 / 10]};
}

// One round: the caller waits through wait(); the helper clicks once the caller is parked.
template <class Wait>
double ClickToReturn(CWinEngine* engine, POINT at, Wait wait) {
  quor_test_wait_idle(10000);
  engine->eventPending = 0;
  std::atomic<Clock::time_point> clicked{Clock::time_point{}};
  std::thread helper([&] {
    while (!engine->waitingThread.load()) std::this_thread::yield();
    clicked = Clock::now();
    quor_test_click(0, at.x, at.y);
  });
  wait();
  Clock::time_point returned = Clock::now();
  helper.join();
  return std::chrono::duration<double, std::micro>(returned - clicked.load()).count();
}

}  // namespace

int main() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  if (!engine) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  kwType::ckw options = kw::Options("");
  CWindow* w = app->GetEngineHost()->NewWindow(40, 40, 320, 240, "bench", &options);
  if (!w || !w->isValid()) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  w->GetEvent();  // the first call returns at once
  POINT at{60, 60};
  ClientToScreen(w->GetWindowHandle(), &at);
  int id = w->GetWindowIndex();

  // Alternating rounds, so that both see the same machine load.
  std::vector<double> window, raw;
  for (int i = 0; i < kRounds; i++) {
    window.push_back(ClickToReturn(engine, at, [&] { w->GetEvent(); }));
    raw.push_back(ClickToReturn(engine, at, [&] { engine->WaitForEvent(id); }));
  }
  stStats_t a = Stats(window), b = Stats(raw);
  std::printf("click to return, %d rounds each (targets: CWindow under 1 ms and within 1.2x of the engine)\n",
              kRounds);
  std::printf("  CWindow::GetEvent        median %8.1f us   p90 %8.1f us\n", a.median, a.p90);
  std::printf("  CWinEngine::WaitForEvent median %8.1f us   p90 %8.1f us\n", b.median, b.p90);
  std::printf("  ratio of medians %.2f\n", b.median > 0 ? a.median / b.median : 0.0);

  // The vertical-sync handler wakes the owner's waiting GetEvent once per frame.
  w->VsyncStartThread();
  int wakes = 0;
  Clock::time_point start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(2)) {
    w->GetEvent();
    wakes++;
  }
  CVsync::Stop();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("vsync wakes of GetEvent: %.1f per second (target: about 60)\n", wakes / seconds);
  return 0;
}
