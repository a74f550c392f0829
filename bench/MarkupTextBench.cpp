// Text and fast drawing through the engine on the caller's thread: 10,000 lines of markup text
// and 100,000 primitives (pixels, lines, rectangles, ellipses) into one window, time per call.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"

using namespace Quor;

namespace {

template <class Fn>
double MicrosPerCall(int calls, Fn fn) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; i++) fn(i);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / calls;
}

}  // namespace

int main() {
  CQuorkit::EnsureStatic();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  if (!engine) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  int id = engine->CreateWindow(1, 40, 40, 640, 480, "bench", "");
  stEngineWindow_t* w = engine->FindWindowById(id);
  if (!w) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  constexpr int kLines = 10000;
  constexpr int kPrimitives = 100000;
  double text = MicrosPerCall(kLines, [&](int i) {
    std::string line = "line " + std::to_string(i) + " {red}red{} {FG=Blue}blue{} {20}big{} plain\n";
    w->WriteMarkupText(line.c_str(), false);
  });
  double shapes = MicrosPerCall(kPrimitives, [&](int i) {
    int x = (i * 7) % 600, y = (i * 13) % 440;
    switch (i & 3) {
      case 0:
        w->SetPixel(x, y, RGB(255, 0, 0));
        break;
      case 1:
        w->DrawLine(x, y, x + 20, y + 10, (int)RGB(0, 255, 0));
        break;
      case 2:
        w->DrawRectangle(x, y, 12, 8, (int)RGB(0, 0, 255), -1, false);
        break;
      default:
        w->DrawEllipse(x, y, 12, 8, (int)RGB(255, 255, 0), -1, false);
        break;
    }
  });
  std::printf("markup text, %d lines: %.2f us per line\n", kLines, text);
  std::printf("fast primitives, %d calls (pixel, line, rectangle, ellipse): %.2f us per call\n", kPrimitives,
              shapes);
  return 0;
}
