// Point-list shapes: what each form draws, the counts each refuses, curve tension, quadratic
// Beziers and rotation of the points.
#include <functional>
#include <vector>

#include "draw/PointBuffer.h"
#include "platform/GdiPlus.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

const stColorGradient_t kRed = Solid(255, 0, 0);

bool Blank(const stDrawWindow_t& w) {
  for (int y = 0; y < w.height; y++)
    for (int x = 0; x < w.width; x++)
      if (w.Pixel(x, y) != 0) return false;
  return true;
}

// A zig-zag: up from (20, 130) to (70, 30), down to (120, 130), up to (170, 30).
const CfPointf kZig[4] = {{20, 130}, {70, 30}, {120, 130}, {170, 30}};
// A triangle.
const CfPointf kTri[3] = {{40, 130}, {120, 20}, {200, 130}};

}  // namespace

TEST(PointShapes, EachFormDrawsItsFigure) {
  using Draw = bool (CWindow::*)(const CfPointf*, int, stColorGradient_t, const kwType::ckw&);
  struct Case {
    const char* name;
    Draw draw;
    const CfPointf* points;
    int count;
    POINT lit, dark;
  };
  const Case cases[] = {
      // Outlines: an edge is lit, the inside dark.
      {"polygon", &CWindow::DrawPolygon, kTri, 3, {120, 130}, {120, 100}},
      {"filled polygon", &CWindow::FillPolygon, kTri, 3, {120, 100}, {45, 40}},
      // A polyline leaves its closing edge out; its fill closes it.
      {"polyline", &CWindow::DrawLines, kTri, 3, {80, 75}, {120, 130}},
      {"filled polyline", &CWindow::FillLines, kTri, 3, {120, 100}, {45, 40}},
      {"closed curve", &CWindow::DrawClosedCurve, kTri, 3, {120, 20}, {120, 90}},
      {"filled closed curve", &CWindow::FillClosedCurve, kTri, 3, {120, 90}, {5, 5}},
      {"curve", &CWindow::DrawCurve, kZig, 4, {70, 30}, {70, 100}},
      {"filled curve", &CWindow::FillCurve, kZig, 4, {70, 60}, {20, 40}},
      {"bezier", &CWindow::DrawBezier, kZig, 4, {20, 130}, {70, 30}},
      {"filled bezier", &CWindow::FillBezier, kZig, 4, {57, 96}, {70, 30}},
  };
  kwType::ckw pen = kw::PenSize(3);
  for (const Case& c : cases) {
    stDrawWindow_t w;
    ASSERT_TRUE((w.window->*c.draw)(c.points, c.count, kRed, pen)) << c.name;
    EXPECT_GT(Red(w.Pixel(c.lit.x, c.lit.y)), 150) << c.name;
    EXPECT_TRUE(Near(w.Pixel(c.dark.x, c.dark.y), 0, 0, 0)) << c.name;
  }
}

TEST(PointShapes, CountsOutsideTheirRangeAreRefusedAndDrawNothing) {
  std::vector<CfPointf> many(10001);
  for (size_t i = 0; i < many.size(); i++) many[i] = CfPointf{(float)(i % 200), (float)(i % 150)};
  const CfPointf two[2] = {{10, 10}, {100, 100}};
  const CfPointf seven[7] = {{10, 100}, {30, 20}, {60, 20}, {80, 100}, {100, 180}, {130, 20}, {150, 100}};
  struct Case {
    const char* name;
    std::function<bool(CWindow*)> draw;
    bool drawn;
  };
  const Case cases[] = {
      {"two-point polyline", [&](CWindow* w) { return w->DrawLines(two, 2, kRed); }, false},
      {"two-point curve", [&](CWindow* w) { return w->DrawCurve(two, 2, kRed); }, false},
      {"null points", [&](CWindow* w) { return w->FillLines(nullptr, 5, kRed); }, false},
      {"10001-point polygon", [&](CWindow* w) { return w->DrawPolygon(many.data(), 10001, kRed); }, false},
      {"10000-point polygon", [&](CWindow* w) { return w->DrawPolygon(many.data(), 10000, kRed); }, true},
      {"seven-point bezier", [&](CWindow* w) { return w->DrawBezier(seven, 7, kRed); }, true},
      {"four-point quadratic chain", [&](CWindow* w) { return w->DrawQuadBezierList(seven, 4, kRed); },
       false},
      {"five-point quadratic chain", [&](CWindow* w) { return w->DrawQuadBezierList(seven, 5, kRed); }, true},
  };
  for (const Case& c : cases) {
    stDrawWindow_t w;
    EXPECT_EQ(c.draw(w.window), c.drawn) << c.name;
    EXPECT_EQ(Blank(w), !c.drawn) << c.name;
  }
  CWindow unbound;
  EXPECT_FALSE(unbound.FillPolygon(kTri, 3, kRed));
  EXPECT_FALSE(unbound.DrawBezier(seven, 5, kRed));
  EXPECT_FALSE(unbound.DrawBezier4(kZig[0], kZig[1], kZig[2], kZig[3], kRed));
}

// A chain of cubic Beziers needs 3k + 1 points. Another count is handed to the graphics layer,
// which refuses it: nothing is drawn, the refusal stays in the window's graphics holder, and the
// call answers true, for the outline, the fill and the fill's border alike.
TEST(PointShapes, BezierCountsTheLayerRefusesDrawNothingAndAnswerTrue) {
  const CfPointf seven[7] = {{10, 100}, {30, 20}, {60, 20}, {80, 100}, {100, 180}, {130, 20}, {150, 100}};
  struct Case {
    const char* name;
    std::function<bool(CWindow*)> draw;
  };
  const Case cases[] = {
      {"five-point bezier", [&](CWindow* w) { return w->DrawBezier(seven, 5, kRed, kw::PenSize(3)); }},
      {"five-point filled bezier", [&](CWindow* w) { return w->FillBezier(seven, 5, kRed); }},
      {"six-point filled bezier with a border",
       [&](CWindow* w) { return w->FillBezier(seven, 6, kRed, kw::PenSize(3)); }},
      {"six points, filled through the outline",
       [&](CWindow* w) { return w->DrawBezier(seven, 6, kRed, kw::Filled(true)); }},
  };
  for (const Case& c : cases) {
    stDrawWindow_t w;
    w.window->GetGdiGraphics()->lastStatus = 0;
    EXPECT_TRUE(c.draw(w.window)) << c.name;
    EXPECT_TRUE(Blank(w)) << c.name;
    EXPECT_EQ(w.window->GetGdiGraphics()->lastStatus, (int)Gdiplus::InvalidParameter) << c.name;
  }
}

// Tension 0 gives straight segments through the points for an outline; a filled open curve takes
// no tension, in its fill or in its border; a negative tension is as none.
TEST(PointShapes, CurveTension) {
  // The smooth curve's first segment bows about 6 px left of the straight edge: it passes near
  // (42, 74), where the straight edge is at x = 48.
  {
    stDrawWindow_t smooth, flat, lines;
    ASSERT_TRUE(smooth.window->DrawCurve(kZig, 4, kRed, kw::PenSize(6)));
    kwType::ckw thick = kw::PenSize(6);
    kwType::ckw zero = kw::Tension(0.0f);
    thick + zero;
    ASSERT_TRUE(flat.window->DrawCurve(kZig, 4, kRed, thick));
    ASSERT_TRUE(lines.window->DrawLines(kZig, 4, kRed, kw::PenSize(6)));
    EXPECT_GT(Red(smooth.Pixel(42, 74)), 150);
    EXPECT_TRUE(Near(flat.Pixel(42, 74), 0, 0, 0));
    // Straight segments cover what the polyline covers on its edges.
    for (POINT p : {POINT{45, 80}, POINT{95, 80}, POINT{70, 35}})
      EXPECT_EQ(Red(flat.Pixel(p.x, p.y)) > 150, Red(lines.Pixel(p.x, p.y)) > 150) << p.x << "," << p.y;
  }
  // The filled open curve, without and with a border (a pen size draws one), is the same smooth
  // shape whatever the tension, and bulges past the polyline's fill.
  struct Case {
    const char* name;
    float tension;
  };
  const Case cases[] = {{"tension 0", 0.0f}, {"tension 1", 1.0f}, {"tension 3", 3.0f}, {"tension -2", -2.0f}};
  for (bool bordered : {false, true}) {
    stDrawWindow_t none, lines;
    kwType::ckw pen = kw::PenSize(4);
    ASSERT_TRUE(none.window->FillCurve(kZig, 4, kRed, bordered ? pen : kwType::kNoOptions));
    ASSERT_TRUE(lines.window->FillLines(kZig, 4, kRed, bordered ? pen : kwType::kNoOptions));
    EXPECT_GT(Red(none.Pixel(44, 74)), 150) << bordered;
    EXPECT_TRUE(Near(lines.Pixel(44, 74), 0, 0, 0)) << bordered;
    for (const Case& c : cases) {
      stDrawWindow_t tensed;
      kwType::ckw withPen = kw::PenSize(4);
      kwType::ckw tension = kw::Tension(c.tension);
      if (bordered) withPen + tension;
      ASSERT_TRUE(tensed.window->FillCurve(kZig, 4, kRed, bordered ? withPen : tension)) << c.name;
      EXPECT_TRUE(SamePixels(none, tensed)) << c.name << (bordered ? " with border" : "");
    }
  }
  stDrawWindow_t none, negative;
  ASSERT_TRUE(none.window->DrawClosedCurve(kTri, 3, kRed));
  ASSERT_TRUE(negative.window->DrawClosedCurve(kTri, 3, kRed, kw::Tension(-2.0f)));
  EXPECT_TRUE(SamePixels(none, negative));
}

TEST(PointShapes, FilledOptionGoesToTheFilledForm) {
  kwType::ckw filled = kw::Filled(true);
  struct Case {
    const char* name;
    std::function<bool(CWindow*, const kwType::ckw&)> outline, fill;
  };
  const Case cases[] = {
      {"polygon", [](CWindow* w, const kwType::ckw& o) { return w->DrawPolygon(kZig, 4, kRed, o); },
       [](CWindow* w, const kwType::ckw& o) { return w->FillPolygon(kZig, 4, kRed, o); }},
      {"closed curve", [](CWindow* w, const kwType::ckw& o) { return w->DrawClosedCurve(kZig, 4, kRed, o); },
       [](CWindow* w, const kwType::ckw& o) { return w->FillClosedCurve(kZig, 4, kRed, o); }},
      {"open curve", [](CWindow* w, const kwType::ckw& o) { return w->DrawCurve(kZig, 4, kRed, o); },
       [](CWindow* w, const kwType::ckw& o) { return w->FillCurve(kZig, 4, kRed, o); }},
      {"bezier", [](CWindow* w, const kwType::ckw& o) { return w->DrawBezier(kZig, 4, kRed, o); },
       [](CWindow* w, const kwType::ckw& o) { return w->FillBezier(kZig, 4, kRed, o); }},
  };
  for (const Case& c : cases) {
    stDrawWindow_t a, b;
    ASSERT_TRUE(c.outline(a.window, filled)) << c.name;
    ASSERT_TRUE(c.fill(b.window, filled)) << c.name;
    EXPECT_TRUE(SamePixels(a, b)) << c.name;
    EXPECT_FALSE(Blank(a)) << c.name;
  }
}

TEST(PointShapes, QuadraticBezierIsItsCubic) {
  stDrawWindow_t a, b;
  kwType::ckw pen = kw::PenSize(3);
  ASSERT_TRUE(a.window->DrawQuadBezier(CfPointf{60, 40}, CfPointf{90, 70}, CfPointf{120, 40}, kRed, pen));
  ASSERT_TRUE(b.window->DrawBezier4(CfPointf{60, 40}, CfPointf{80, 60}, CfPointf{100, 60}, CfPointf{120, 40},
                                    kRed, pen));
  EXPECT_TRUE(SamePixels(a, b));
  EXPECT_GT(Red(a.Pixel(90, 55)), 150);
  stDrawWindow_t c, d;
  ASSERT_TRUE(c.window->FillQuadBezier(CfPointf{60, 40}, CfPointf{90, 100}, CfPointf{120, 40}, kRed));
  ASSERT_TRUE(
      d.window->FillBezier4(CfPointf{60, 40}, CfPointf{80, 80}, CfPointf{100, 80}, CfPointf{120, 40}, kRed));
  EXPECT_TRUE(SamePixels(c, d));
  EXPECT_GT(Red(c.Pixel(90, 55)), 200);
}

// Rotation turns the points about their average, or about the centre option; the caller's array
// stays as it was.
TEST(PointShapes, RotationTurnsTheBufferNotTheCallersPoints) {
  const CfPointf square[4] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}};
  CfPointf copy[4];
  std::copy(square, square + 4, copy);
  stDrawWindow_t w;
  kwType::ckw quarter = kw::AngleDeg(90.0f);
  ASSERT_TRUE(w.window->FillPolygon(copy, 4, kRed, quarter));
  for (int i = 0; i < 4; i++) EXPECT_TRUE(copy[i].x == square[i].x && copy[i].y == square[i].y);
  // A quarter turn about (60, 60) covers the same square.
  EXPECT_TRUE(Near(w.Pixel(22, 22), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(98, 98), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(105, 60), 0, 0, 0));
  // About (20, 20) it goes to the left of x = 20, into the window from x = 0 only in its right part.
  w.Clear(RGB(0, 0, 0));
  kwType::ckw turn = kw::AngleDeg(90.0f);
  kwType::ckw about = kw::GradientCenter(CfPoint{120, 60});
  turn + about;
  ASSERT_TRUE(w.window->FillPolygon(copy, 4, kRed, turn));
  // (x, y) -> (120 - (y - 60), 60 + (x - 120)): the square spans x 80..160 and y -40..40.
  EXPECT_TRUE(Near(w.Pixel(150, 30), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(60, 60), 0, 0, 0));
}

TEST(PointShapes, Snapshot) {
  stDrawWindow_t w(320, 200);
  const stColorGradient_t pair = Pair(RgbColor(0, 200, 255), RgbColor(255, 0, 160));
  kwType::ckw pen = kw::PenSize(5);
  const CfPointf star[5] = {{60, 10}, {90, 90}, {15, 40}, {105, 40}, {30, 90}};
  ASSERT_TRUE(w.window->FillPolygon(star, 5, pair));
  // The alternate fill mode leaves the star's middle, which its outline winds round twice, empty.
  EXPECT_TRUE(Near(w.Pixel(60, 52), 0, 0, 0));
  EXPECT_GT(Blue(w.Pixel(60, 20)), 150);
  const CfPointf wave[7] = {{130, 60}, {160, 0}, {190, 120}, {220, 60}, {250, 0}, {280, 120}, {310, 60}};
  ASSERT_TRUE(w.window->DrawBezier(wave, 7, pair, pen));
  const CfPointf blob[5] = {{30, 120}, {110, 110}, {130, 180}, {60, 195}, {10, 170}};
  ASSERT_TRUE(w.window->FillClosedCurve(blob, 5, Solid(255, 200, 0)));
  const CfPointf zig[5] = {{160, 190}, {190, 130}, {220, 190}, {250, 130}, {280, 190}};
  kwType::ckw thick = kw::PenSize(4);
  kwType::ckw zero = kw::Tension(0.0f);
  thick + zero;
  ASSERT_TRUE(w.window->DrawCurve(zig, 5, Solid(120, 255, 120), thick));
  w.Show();
  w.Snapshot("point_shapes.png");
}
