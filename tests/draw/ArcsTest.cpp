// Arcs and pies: the arc extents that size their gradients, and what each of the four draws.
#include <cmath>
#include <cstring>
#include <functional>

#include "draw/ArcGeometry.h"
#include "tests/draw/DrawTestKit.h"
#include "window/NameMaps.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

const stColorGradient_t kRed = Solid(255, 0, 0);

}  // namespace

TEST(ArcExtents, EndsAxisPointsAndCentre) {
  struct Case {
    const char* name;
    float size, start, sweep;
    bool pie;
    float minX, maxX, minY, maxY;
  };
  // Radius 100 gives the enlarged radius 102.
  const Case cases[] = {
      {"30..60 arc", 200, 30, 60 - 30, false, 51.0f, 88.33f, 51.0f, 88.33f},
      {"30..60 pie", 200, 30, 30, true, 0, 88.33f, 0, 88.33f},
      {"quarter through the x axis", 200, -45, 90, false, 72.12f, 102, -72.12f, 72.12f},
      {"negative sweep over the top", 200, 0, -180, false, -102, 102, -102, 0},
      {"full turn", 200, 10, 360, false, -102, 102, -102, 102},
      {"more than a turn backwards", 200, 0, -400, false, -102, 102, -102, 102},
      {"empty sweep", 200, 90, 0, false, 0, 0, 102, 102},
      // A circle far larger than any sampling budget still has its top (270 degrees).
      {"radius 3000", 6000, 0, 360, false, -3002, 3002, -3002, 3002},
  };
  for (const Case& c : cases) {
    stArcExtents_t e = GetArcExtents(c.size, c.size, c.start, c.sweep, c.pie);
    EXPECT_NEAR(e.minX, c.minX, 0.05) << c.name;
    EXPECT_NEAR(e.maxX, c.maxX, 0.05) << c.name;
    EXPECT_NEAR(e.minY, c.minY, 0.05) << c.name;
    EXPECT_NEAR(e.maxY, c.maxY, 0.05) << c.name;
  }
  stArcExtents_t bad = GetArcExtents(200, 200, NAN, INFINITY, false);
  EXPECT_TRUE(std::isfinite(bad.minX) && std::isfinite(bad.maxY));
}

TEST(Arcs, EachFormDrawsItsFigure) {
  struct Case {
    const char* name;
    std::function<bool(CWindow*)> draw;
    POINT lit, dark;
  };
  kwType::ckw pen = kw::PenSize(3);
  // Centre (120, 80), radius 50, from 0 to 90 degrees: the quarter below and right of the centre.
  const Case cases[] = {
      {"arc",
       [&](CWindow* w) { return w->DrawArc(120.f, 80.f, 50.f, 50.f, 0.f, 90.f, kRed, pen); },
       {155, 115},
       {130, 90}},
      {"filled arc (chord)",
       [&](CWindow* w) { return w->FillArc(120.f, 80.f, 50.f, 50.f, 0.f, 90.f, kRed); },
       {155, 110},
       {130, 90}},
      {"pie",
       [&](CWindow* w) { return w->DrawPie(120.f, 80.f, 50.f, 50.f, 0.f, 90.f, kRed, pen); },
       {150, 80},
       {135, 95}},
      {"filled pie",
       [&](CWindow* w) { return w->FillPie(120.f, 80.f, 50.f, 50.f, 0.f, 90.f, kRed); },
       {130, 90},
       {110, 70}},
      {"half disc",
       [&](CWindow* w) { return w->FillArc(120.f, 80.f, 50.f, 50.f, 0.f, 180.f, kRed); },
       {120, 100},
       {120, 60}},
  };
  for (const Case& c : cases) {
    stDrawWindow_t w;
    ASSERT_TRUE(c.draw(w.window)) << c.name;
    EXPECT_GT(Red(w.Pixel(c.lit.x, c.lit.y)), 200) << c.name;
    EXPECT_TRUE(Near(w.Pixel(c.dark.x, c.dark.y), 0, 0, 0)) << c.name;
  }
}

TEST(Arcs, FilledOptionGoesToTheFilledForm) {
  kwType::ckw filled = kw::Filled(true);
  for (bool pie : {false, true}) {
    stDrawWindow_t a, b;
    if (pie) {
      ASSERT_TRUE(a.window->DrawPie(120.f, 80.f, 60.f, 40.f, 20.f, 250.f, kRed, filled));
      ASSERT_TRUE(b.window->FillPie(120.f, 80.f, 60.f, 40.f, 20.f, 250.f, kRed, filled));
    } else {
      ASSERT_TRUE(a.window->DrawArc(120.f, 80.f, 60.f, 40.f, 20.f, 250.f, kRed, filled));
      ASSERT_TRUE(b.window->FillArc(120.f, 80.f, 60.f, 40.f, 20.f, 250.f, kRed, filled));
    }
    EXPECT_TRUE(SamePixels(a, b)) << (pie ? "pie" : "arc");
  }
  stDrawWindow_t a, b;
  ASSERT_TRUE(a.window->DrawArc(CPoint(100, 80), CPoint(50, 30), 0, 90, kRed));
  ASSERT_TRUE(b.window->DrawArc(100.0f, 80.0f, 50.0f, 30.0f, 0.0f, 90.0f, kRed));
  EXPECT_TRUE(SamePixels(a, b));
}

// Round caps by default on an arc; the cap options apply only to a pen wider than 0.5.
TEST(Arcs, CapsFollowThePenWidth) {
  InitWindowNameMaps();  // module start-up builds the cap names
  kwType::ckw wide = kw::PenSize(16);
  kwType::ckw flat = kw::LineCaps("flat");
  wide + flat;
  stDrawWindow_t w;
  // A horizontal arc end at (170, 80) going down: a round cap reaches above y = 80, a flat one not.
  ASSERT_TRUE(w.window->DrawArc(120.f, 80.f, 50.f, 50.f, 0.f, 60.f, kRed, kw::PenSize(16)));
  EXPECT_GT(Red(w.Pixel(170, 75)), 200);
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(w.window->DrawArc(120.f, 80.f, 50.f, 50.f, 0.f, 60.f, kRed, wide));
  EXPECT_TRUE(Near(w.Pixel(170, 75), 0, 0, 0));
  EXPECT_GT(Red(w.Pixel(170, 82)), 200);
}

// The gradient of a circle far larger than the window spans the whole circle: its top, where the
// window looks, is the first colour.
TEST(Arcs, GradientOfAHugeCircleSpansTheWholeCircle) {
  stDrawWindow_t w;
  const stColorGradient_t pair = Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255));
  ASSERT_TRUE(w.window->FillPie(120.f, 3080.f, 3000.f, 3000.f, 0.f, 360.f, pair));
  EXPECT_TRUE(Near(w.Pixel(120, 84), 255, 0, 0, 6));
  EXPECT_TRUE(Near(w.Pixel(120, 150), 255, 0, 0, 8));
  EXPECT_TRUE(Near(w.Pixel(120, 70), 0, 0, 0));
  w.Clear(RGB(0, 0, 0));
  kwType::ckw pen = kw::PenSize(8);
  ASSERT_TRUE(w.window->DrawArc(120.f, 3080.f, 3000.f, 3000.f, 0.f, 360.f, pair, pen));
  EXPECT_TRUE(Near(w.Pixel(120, 80), 255, 0, 0, 6));
}

TEST(Arcs, UnboundWindowDrawsNothing) {
  CWindow unbound;
  EXPECT_FALSE(unbound.DrawArc(10.f, 10.f, 5.f, 5.f, 0.f, 90.f, kRed));
  EXPECT_FALSE(unbound.FillArc(10.f, 10.f, 5.f, 5.f, 0.f, 90.f, kRed));
  EXPECT_FALSE(unbound.DrawPie(10.f, 10.f, 5.f, 5.f, 0.f, 90.f, kRed));
  EXPECT_FALSE(unbound.FillPie(10.f, 10.f, 5.f, 5.f, 0.f, 90.f, kRed));
}

TEST(Arcs, Snapshot) {
  stDrawWindow_t w(320, 200);
  kwType::ckw pen = kw::PenSize(6);
  const stColorGradient_t pair = Pair(RgbColor(255, 200, 0), RgbColor(200, 0, 200));
  ASSERT_TRUE(w.window->DrawArc(60.f, 60.f, 45.f, 45.f, 180.f, 270.f, pair, pen));
  ASSERT_TRUE(w.window->FillArc(170.f, 60.f, 50.f, 35.f, 200.f, 200.f, pair));
  ASSERT_TRUE(w.window->DrawPie(60.f, 150.f, 45.f, 40.f, -30.f, 120.f, Solid(0, 200, 255), pen));
  kwType::ckw turn = kw::AngleDeg(30.0f);
  ASSERT_TRUE(w.window->FillPie(200.f, 150.f, 60.f, 35.f, 0.f, 300.f, pair, turn));
  w.Show();
  w.Snapshot("arcs.png");
}
