// 10,000 anti-aliased filled circles of radius 20 on 1200 x 800: the layer against plain cairo.
#include <cmath>

#include "GdiplusBench.h"

using namespace GdiplusBench;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int main() {
  stContestants_t c;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF3060C0, &brush);
  auto layer = [&](GpGraphics* g) {
    return Best([&] {
      stRandom_t random;
      for (int i = 0; i < kShapes; ++i) {
        REAL x = REAL(random.Next(kWidth)), y = REAL(random.Next(kHeight));
        GdipFillEllipse(g, brush, x - 20, y - 20, 40, 40);
      }
    });
  };
  double surface = layer(c.graphics), dc = layer(c.dcGraphics);
  double cairo = Best([&] {
    stRandom_t random;
    for (int i = 0; i < kShapes; ++i) {
      double x = float(random.Next(kWidth)), y = float(random.Next(kHeight));
      cairo_set_source_rgba(c.cr, 0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0, 1);
      cairo_new_path(c.cr);
      cairo_arc(c.cr, x + 0.5, y + 0.5, 20, 0, 2 * M_PI);
      cairo_fill(c.cr);
    }
  });
  Report("filled circles r=20", surface, dc, cairo);
  GdipDeleteBrush(brush);
  return 0;
}
