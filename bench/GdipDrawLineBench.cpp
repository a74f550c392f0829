// 10,000 anti-aliased lines 2 pixels wide and 200 long on 1200 x 800: the layer against plain cairo.
#include <cmath>

#include "GdiplusBench.h"

using namespace GdiplusBench;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int main() {
  stContestants_t c;
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF202020, 2, UnitWorld, &pen);
  auto layer = [&](GpGraphics* g) {
    return Best([&] {
      stRandom_t random;
      for (int i = 0; i < kShapes; ++i) {
        double x = random.Next(kWidth), y = random.Next(kHeight), a = random.Next(2 * M_PI);
        GdipDrawLine(g, pen, REAL(x), REAL(y), REAL(x + 200 * std::cos(a)), REAL(y + 200 * std::sin(a)));
      }
    });
  };
  double surface = layer(c.graphics), dc = layer(c.dcGraphics);
  double cairo = Best([&] {
    stRandom_t random;
    cairo_set_line_width(c.cr, 2);
    for (int i = 0; i < kShapes; ++i) {
      double x = random.Next(kWidth), y = random.Next(kHeight), a = random.Next(2 * M_PI);
      cairo_set_source_rgba(c.cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0, 1);
      cairo_move_to(c.cr, float(x) + 0.5, float(y) + 0.5);
      cairo_line_to(c.cr, float(x + 200 * std::cos(a)) + 0.5, float(y + 200 * std::sin(a)) + 0.5);
      cairo_stroke(c.cr);
    }
  });
  Report("2-px lines of length 200", surface, dc, cairo);
  GdipDeletePen(pen);
  return 0;
}
