// Filled circles and 2-px lines drawn through the window's shape pipeline (options, draw lock,
// update rule, the drawing layer on the back buffer's DC) against plain cairo drawing the same
// shapes on the same back-buffer memory, in one run. Update mode off, so no screen copies count.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

using namespace Quor;

namespace {

// Each shape is timed twice, first through the window's drawing calls and then through a cairo
// context laid over the record's dibBits, and the two best rounds are reported as a ratio. Every
// round draws kShapes shapes from a freshly seeded generator, so both sides get the same positions
// in the same order. The window must exist with its pixel memory before the cairo surface is made,
// and the surface is destroyed before the window closes.
constexpr int kWidth = 1200, kHeight = 800, kShapes = 10000, kRounds = 7;

struct stRandom_t {
  unsigned state = 12345;
  double Next(double range) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and repeats exactly
    // from the same seed.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits become a fraction of 2^24, so the result is at least 0 and below range: a
    // shifted state of 8388608 with range 1200 gives 600.
    return (state >> 8) * (range / 16777216.0);
  }
};

// Takes the shortest of kRounds rounds, since other load on the machine can only lengthen one;
// 1e30 is simply longer than any real round.
double Best(const std::function<void()>& round) {
  double best = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    round();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void Report(const char* what, double pipeline, double cairo) {
  // Both times are seconds for a whole round: 0.02 s over 10000 shapes prints as 2.000 us.
  std::printf("%s, us per shape: pipeline %.3f, plain cairo %.3f, ratio %.2f (target <= 1.30)\n", what,
              pipeline / kShapes * 1e6, cairo / kShapes * 1e6, pipeline / cairo);
}

}  // namespace

int main() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  if (!app || !app->GetEngineHost()) {
    std::fprintf(stderr, "the toolkit did not start\n");
    return 1;
  }
  kwType::ckw text = kw::Options("innersize");
  CWindow* w = app->GetEngineHost()->NewWindow(0, 0, kWidth, kHeight, "bench", &text);
  stEngineWindow_t* record = w ? w->GetEngineRecord() : nullptr;
  if (!record || !record->dibBits) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  record->SetUpdateMode(false);
  record->SetAutoUpdate(false, false);
  w->GetGdiGraphics();

  // Cairo borrows this memory and neither copies nor frees it, so it must stay valid until the
  // surface is destroyed.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(record->dibBits), CAIRO_FORMAT_RGB24, record->dibWidth,
      record->dibHeight, record->dibStride);
  cairo_t* cr = cairo_create(surface);

  const stColorGradient_t blue = stColorGradient_t::FromRgb(RgbColor(48, 96, 192));
  double pipeline = Best([&] {
    stRandom_t random;
    for (int i = 0; i < kShapes; ++i) {
      double x = random.Next(kWidth), y = random.Next(kHeight);
      w->FillCircle(x, y, 20.0, blue);
    }
  });
  double plain = Best([&] {
    stRandom_t random;
    for (int i = 0; i < kShapes; ++i) {
      double x = random.Next(kWidth), y = random.Next(kHeight);
      cairo_set_source_rgb(cr, 48 / 255.0, 96 / 255.0, 192 / 255.0);
      cairo_arc(cr, (float)x, (float)y, 20, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  });
  Report("filled circles of radius 20", pipeline, plain);

  const stColorGradient_t grey = stColorGradient_t::FromRgb(RgbColor(32, 32, 32));
  kwType::ckw pen = kw::PenSize(2);
  pipeline = Best([&] {
    stRandom_t random;
    for (int i = 0; i < kShapes; ++i) {
      double x = random.Next(kWidth), y = random.Next(kHeight), a = random.Next(2 * M_PI);
      w->DrawLineF((float)x, (float)y, (float)(x + 200 * std::cos(a)), (float)(y + 200 * std::sin(a)), grey,
                   pen);
    }
  });
  plain = Best([&] {
    stRandom_t random;
    // Width and cap stay set in the context from stroke to stroke, so they are set once a round,
    // while the colour is set for each line and counts in its time.
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < kShapes; ++i) {
      double x = random.Next(kWidth), y = random.Next(kHeight), a = random.Next(2 * M_PI);
      cairo_set_source_rgb(cr, 32 / 255.0, 32 / 255.0, 32 / 255.0);
      cairo_move_to(cr, (float)x, (float)y);
      // The ends are rounded to float just as in the DrawLineF call, so both sides draw the same
      // line.
      cairo_line_to(cr, (float)(x + 200 * std::cos(a)), (float)(y + 200 * std::sin(a)));
      cairo_stroke(cr);
    }
  });
  Report("2-px lines of length 200", pipeline, plain);

  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  w->CloseWindow();
  return 0;
}
