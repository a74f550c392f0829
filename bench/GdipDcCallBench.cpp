// What a drawing call through a DC costs beyond the drawing: 10,000 short anti-aliased strokes and
// small filled ellipses, so small that cairo's rasterising is a minor part, through a memory DC and
// on a surface of the layer's own (which keeps one cairo context for good), against plain cairo.
#include <cmath>

#include "GdiplusBench.h"

using namespace GdiplusBench;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int main() {
  stContestants_t c;
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF202020, 2, UnitWorld, &pen);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF204060, &brush);
  auto strokes = [&](GpGraphics* g) {
    return Best([&] {
      stRandom_t random;
      for (int i = 0; i < kShapes; ++i) {
        const REAL x = REAL(random.Next(kWidth)), y = REAL(random.Next(kHeight));
        GdipDrawLine(g, pen, x, y, x + 5, y + 3);
      }
    });
  };
  auto ellipses = [&](GpGraphics* g) {
    return Best([&] {
      stRandom_t random;
      for (int i = 0; i < kShapes; ++i)
        GdipFillEllipse(g, brush, REAL(random.Next(kWidth)), REAL(random.Next(kHeight)), 6, 6);
    });
  };
  const double strokeSurface = strokes(c.graphics), strokeDc = strokes(c.dcGraphics);
  const double strokeCairo = Best([&] {
    stRandom_t random;
    cairo_set_line_width(c.cr, 2);
    for (int i = 0; i < kShapes; ++i) {
      const double x = random.Next(kWidth), y = random.Next(kHeight);
      cairo_set_source_rgba(c.cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0, 1);
      cairo_move_to(c.cr, x, y);
      cairo_line_to(c.cr, x + 5, y + 3);
      cairo_stroke(c.cr);
    }
  });
  Report("2-px strokes 6 long", strokeSurface, strokeDc, strokeCairo);
  const double fillSurface = ellipses(c.graphics), fillDc = ellipses(c.dcGraphics);
  const double fillCairo = Best([&] {
    stRandom_t random;
    for (int i = 0; i < kShapes; ++i) {
      const double x = random.Next(kWidth), y = random.Next(kHeight);
      cairo_set_source_rgba(c.cr, 0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0, 1);
      cairo_arc(c.cr, x + 3, y + 3, 3, 0, 2 * M_PI);
      cairo_fill(c.cr);
    }
  });
  Report("filled ellipses 6 across", fillSurface, fillDc, fillCairo);
  GdipDeleteBrush(brush);
  GdipDeletePen(pen);
  return 0;
}
