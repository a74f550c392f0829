// The GDI+ shapes and lines by pixel probes: placement of every overload, fill and outline, solid
// and gradient colours, opacity, pen sizes, caps and joins, rotation, the update mode, the draw
// lock on every path, and coordinates that are no number.
#include <cmath>
#include <functional>
#include <limits>

#include "options/ValueMaps.h"
#include "tests/draw/DrawTestKit.h"
#include "window/NameMaps.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

// Pure single-channel colours over black: the red or green value read at a probe then tells how
// much of that pixel the shape covers, with half cover reading near 128.
const stColorGradient_t kRed = Solid(255, 0, 0);
const stColorGradient_t kGreen = Solid(0, 255, 0);

// Tells whether a draw call left the lock behind: it tries to take the lock itself and gives it
// back at once, so a successful probe does not block the next draw.
bool LockFree(stEngineWindow_t* record) {
  if (!record->TryLockDraw(1)) return false;
  record->UnlockDraw();
  return true;
}

}  // namespace

// Probes sit just inside and just outside the edge. With radius 20 about (60, 60) the top lies at
// y = 40, so y = 42 must be red and y = 37 black.
TEST(Shapes, FilledCircleAndItsOutline) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->FillCircle(60, 60, 20, kRed));
  EXPECT_TRUE(Near(w.Pixel(60, 60), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(60, 42), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(60, 37), 0, 0, 0));
  // This point is inside the circle's bounding box but 16 x 1.414 = 22.6 pixels from the centre,
  // so a filled square would fail here.
  EXPECT_TRUE(Near(w.Pixel(76, 76), 0, 0, 0));
  // The circle at (10, 10) of radius 5 strokes the box (5, 5, 10, 10).
  ASSERT_TRUE(w.window->DrawCircle(150, 30, 5, kGreen));
  // The bound is 100 rather than nearly 255 because a thin antialiased stroke may cover its edge
  // pixels only in part.
  EXPECT_GT(Green(w.Pixel(145, 30)), 100);
  EXPECT_GT(Green(w.Pixel(155, 30)), 100);
  EXPECT_TRUE(Near(w.Pixel(150, 30), 0, 0, 0));
}

// The blue background makes both halves of the blend visible. Opacity 128 gives red 255 x 128 /
// 255 = 128 and leaves 127 of the blue; 64 gives 64 and leaves 191. The tolerance of 3 takes up
// rounding.
TEST(Shapes, OpacityBlendsOverTheBackground) {
  stDrawWindow_t w;
  w.Clear(RGB(0, 0, 255));
  kwType::ckw half = kw::Opacity(128);
  ASSERT_TRUE(w.window->FillRectangle(20, 20, 40, 40, kRed, half));
  EXPECT_TRUE(Near(w.Pixel(40, 40), 128, 0, 127, 3));
  // The window's draw opacity applies when the options give none.
  ASSERT_TRUE(w.window->SetDrawOpacity(64));
  ASSERT_TRUE(w.window->FillRectangle(100, 20, 40, 40, kRed));
  EXPECT_TRUE(Near(w.Pixel(120, 40), 64, 0, 191, 3));
  ASSERT_TRUE(w.window->SetDrawOpacity(255));
}

// Runs a table in which each row draws one shape and names two pixels: one on the shape, and one
// that a wrong size, place or fill would light. For outlines the second pixel is the inside; for
// fills and lines it lies just beyond the edge.
TEST(Shapes, EveryOverloadLandsWhereItsGeometrySays) {
  stDrawWindow_t w(320, 200);
  CWindow* c = w.window;
  // Three pixels wide, so that the probed edge pixel is covered whole: an edge at x = 30 is
  // stroked from 28.5 to 31.5. That allows the strict bound of 200 below.
  kwType::ckw pen3 = kw::PenSize(3);
  struct {
    const char* name;
    std::function<bool()> draw;
    int x, y;    // a pixel the shape covers
    int ox, oy;  // a pixel it leaves alone
  } cases[] = {
      {"DrawCircle", [&] { return c->DrawCircle(40, 40, 10, kRed, pen3); }, 30, 40, 40, 40},
      {"DrawCircle(CPoint)", [&] { return c->DrawCircle(CPoint(40, 40), 10, kRed, pen3); }, 50, 40, 40, 40},
      {"DrawCircleF", [&] { return c->DrawCircleF(40.5f, 40.5f, 10.0f, kRed, pen3); }, 40, 30, 40, 40},
      {"DrawEllipse", [&] { return c->DrawEllipse(40, 40, 20, 10, kRed, pen3); }, 20, 40, 40, 40},
      {"DrawEllipse(CfPointf)",
       [&] { return c->DrawEllipse(CfPointf{40, 40}, CfPointf{20, 10}, kRed, pen3); }, 60, 40, 40, 40},
      {"FillCircle", [&] { return c->FillCircle(40, 40, 10, kRed); }, 40, 40, 40, 25},
      {"FillCircleF", [&] { return c->FillCircleF(40.0f, 40.0f, 10.0f, kRed); }, 40, 40, 40, 25},
      {"FillCircle(double)", [&] { return c->FillCircle(40.0, 40.0, 10.0, kRed); }, 40, 40, 40, 25},
      {"FillCircle(CfPoint)", [&] { return c->FillCircle(CfPoint{40, 40}, 10.0, kRed); }, 40, 40, 40, 25},
      {"FillEllipse(int)", [&] { return c->FillEllipse(40, 40, 20, 5, kRed); }, 55, 40, 40, 48},
      {"FillEllipse", [&] { return c->FillEllipse(40.0f, 40.0f, 20.0f, 5.0f, kRed); }, 25, 40, 40, 48},
      {"DrawRectangle", [&] { return c->DrawRectangle(20, 20, 40, 30, kRed, pen3); }, 20, 35, 40, 35},
      {"DrawRectangleF", [&] { return c->DrawRectangleF(20.0f, 20.0f, 40.0f, 30.0f, kRed, pen3); }, 60, 35,
       40, 35},
      {"FillRectangle", [&] { return c->FillRectangle(20, 20, 40, 30, kRed); }, 40, 35, 40, 55},
      {"FillRectangleF", [&] { return c->FillRectangleF(20.0f, 20.0f, 40.0f, 30.0f, kRed); }, 40, 35, 40, 55},
      {"FillRectangle(double)", [&] { return c->FillRectangle(20.0, 20.0, 40.0, 30.0, kRed); }, 40, 35, 40,
       55},
      {"DrawTriangle",
       [&] { return c->DrawTriangle(CPoint(20, 60), CPoint(60, 60), CPoint(40, 20), kRed, pen3); }, 40, 60,
       40, 50},
      {"DrawTriangleF",
       [&] { return c->DrawTriangleF(CfPointf{20, 60}, CfPointf{60, 60}, CfPointf{40, 20}, kRed, pen3); }, 40,
       60, 40, 50},
      {"FillTriangle", [&] { return c->FillTriangle(CPoint(20, 60), CPoint(60, 60), CPoint(40, 20), kRed); },
       40, 50, 40, 15},
      {"FillTriangleF",
       [&] { return c->FillTriangleF(CfPointf{20, 60}, CfPointf{60, 60}, CfPointf{40, 20}, kRed); }, 40, 50,
       40, 15},
      {"DrawQuadrangle",
       [&] {
         // The corners go round the figure in order. Swapping two neighbours would make the edges
         // cross, and the probed edge or inside could then change.
         return c->DrawQuadrangle(CfPointf{20, 20}, CfPointf{60, 20}, CfPointf{60, 60}, CfPointf{20, 60},
                                  kRed, pen3);
       },
       40, 20, 40, 40},
      {"DrawQuadrangle(CfPoint)",
       [&] {
         return c->DrawQuadrangle(CfPoint{20, 20}, CfPoint{60, 20}, CfPoint{60, 60}, CfPoint{20, 60}, kRed,
                                  pen3);
       },
       60, 40, 40, 40},
      {"FillQuadrangle",
       [&] {
         return c->FillQuadrangle(CPoint(20, 20), CPoint(60, 20), CPoint(60, 60), CPoint(20, 60), kRed);
       },
       40, 40, 40, 65},
      {"FillQuadrangleF",
       [&] {
         return c->FillQuadrangleF(CfPointf{20, 20}, CfPointf{60, 20}, CfPointf{60, 60}, CfPointf{20, 60},
                                   kRed);
       },
       40, 40, 40, 65},
      {"FillRectangleAsQuad",
       [&] {
         return c->FillRectangleAsQuad(CfPoint{20, 20}, CfPoint{60, 20}, CfPoint{60, 60}, CfPoint{20, 60},
                                       kRed);
       },
       40, 40, 40, 65},
      {"DrawLine", [&] { return c->DrawLine(10, 40, 70, 40, kRed, pen3); }, 40, 40, 40, 45},
      {"DrawLine(CPoint)", [&] { return c->DrawLine(CPoint(10, 40), CPoint(70, 40), kRed, pen3); }, 40, 40,
       40, 45},
      {"DrawLineF", [&] { return c->DrawLineF(10.0f, 40.0f, 70.0f, 40.0f, kRed, pen3); }, 40, 40, 40, 45},
      {"DrawLineF(CfPointf)", [&] { return c->DrawLineF(CfPointf{10, 40}, CfPointf{70, 40}, kRed, pen3); },
       40, 40, 40, 45},
  };
  for (const auto& tc : cases) {
    // The cases draw over the same area, so without this clear a shape left from an earlier row
    // could light the covered pixel or spoil the dark one.
    w.Clear(RGB(0, 0, 0));
    EXPECT_TRUE(tc.draw()) << tc.name;
    EXPECT_GT(Red(w.Pixel(tc.x, tc.y)), 200) << tc.name;
    EXPECT_TRUE(Near(w.Pixel(tc.ox, tc.oy), 0, 0, 0)) << tc.name;
    // Checked after each row, so that an overload that returns while still holding the lock is
    // reported by its own name.
    EXPECT_TRUE(LockFree(w.record)) << tc.name;
  }
}

// Checks a gradient both along its direction, where the end colours must show, and across it,
// where two pixels at the same distance along the line must match.
TEST(Shapes, GradientFillRunsFromFirstToSecondColour) {
  stDrawWindow_t w;
  // A gradient angle of 0 runs from the top (first colour) down to the bottom (second colour).
  ASSERT_TRUE(w.window->FillRectangle(20, 20, 200, 60, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255))));
  // The box spans y 20 to 80, so rows 21 and 78 lie close to the ends of the gradient. The two
  // middle probes share row 50 at opposite sides and must be equal when the colour changes only
  // from top to bottom.
  uint32_t top = w.Pixel(120, 21), bottom = w.Pixel(120, 78), middleLeft = w.Pixel(24, 50),
           middleRight = w.Pixel(216, 50);
  EXPECT_GT(Red(top), 200);
  EXPECT_LT(Blue(top), 60);
  EXPECT_GT(Blue(bottom), 200);
  EXPECT_LT(Red(bottom), 60);
  EXPECT_TRUE(Near(middleLeft, Red(middleRight), 0, Blue(middleRight), 3));
  // 90 degrees: the first colour on the right, the second on the left.
  kwType::ckw turned = kw::GradientAngle(90.0f);
  ASSERT_TRUE(w.window->FillEllipse(120.0f, 120.0f, 60.0f, 30.0f,
                                    Pair(RgbColor(0, 255, 0), RgbColor(0, 0, 255)), turned));
  // The ellipse spans x 60 to 180, so 176 and 64 are each 4 pixels inside its ends.
  EXPECT_GT(Green(w.Pixel(176, 120)), 200);
  EXPECT_GT(Blue(w.Pixel(64, 120)), 200);
  // Rows 94 and 146 are both 26 pixels from the centre row and share a column, so a gradient
  // running sideways gives them the same colour.
  EXPECT_TRUE(
      Near(w.Pixel(120, 94), Red(w.Pixel(120, 146)), Green(w.Pixel(120, 146)), Blue(w.Pixel(120, 146)), 6));
  w.Show();
  w.Snapshot("shapes_gradient.png");
}

TEST(Shapes, PenGradientAndBorder) {
  stDrawWindow_t w;
  kwType::ckw pen = kw::PenSize(6);
  ASSERT_TRUE(w.window->DrawRectangle(20, 20, 200, 100, Pair(RgbColor(255, 0, 0), RgbColor(0, 255, 0)), pen));
  // Angle 0: red along the top edge, green along the bottom.
  EXPECT_GT(Red(w.Pixel(120, 20)), 200);
  EXPECT_GT(Green(w.Pixel(120, 120)), 200);
  // Both probes are at half height, one on the left edge and one on the right, so a gradient from
  // top to bottom colours them alike.
  EXPECT_TRUE(Near(w.Pixel(20, 70), Red(w.Pixel(220, 70)), Green(w.Pixel(220, 70)), 0, 6));
  // A filled shape with a pen size and no pen colour is bordered in the window's draw colour.
  w.Clear(RGB(0, 0, 0));
  // Blue occurs in neither the fill nor the pen gradient above, so a blue edge can only come from
  // the window's draw colour.
  w.record->drawColor = RGB(0, 0, 255);
  ASSERT_TRUE(w.window->FillRectangle(40, 40, 60, 40, kRed, pen));
  // The 6 pixel border is centred on the box's edge and covers x 37 to 43, while (70, 60) is well
  // inside and must keep the fill colour.
  EXPECT_TRUE(Near(w.Pixel(40, 60), 0, 0, 255));
  EXPECT_TRUE(Near(w.Pixel(70, 60), 255, 0, 0));
  // The option takes the colour's address, so the colour is kept in a named variable that lives
  // past the draw call.
  stColorGradient_t green = kGreen;
  kwType::ckw border = kw::BorderColor(&green);
  // No pen size is given here: a border colour alone is enough to have the border drawn.
  ASSERT_TRUE(w.window->FillRectangle(120, 40, 60, 40, kRed, border));
  EXPECT_GT(Green(w.Pixel(120, 60)), 100);
}

// The box is 80 wide, so its half diagonal is 40 x 1.414 = 56.6 and the turned tips lie at y =
// 23.4 and x = 63.4. The probes at 26 and 66 are just inside them and outside the unturned box.
TEST(Shapes, RotatedRectangleIsTheQuadrangleOfItsTurnedCorners) {
  stDrawWindow_t w;
  kwType::ckw turn = kw::AngleDeg(45.0f);
  ASSERT_TRUE(w.window->FillRectangle(80, 40, 80, 80, kRed, turn));
  // Turned 45 degrees about (120, 80): the box's corners are empty, the diamond's tips are filled.
  EXPECT_TRUE(Near(w.Pixel(83, 43), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(120, 80), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(120, 26), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(66, 80), 255, 0, 0));
  // Through the outline form with option 260 as well.
  w.Clear(RGB(0, 0, 0));
  kwType::ckw filled = kw::Filled(true);
  kwType::ckw turn30 = kw::AngleDeg(30.0f);
  // The sum is used for its effect on the left operand: turn30 is added to filled, and filled
  // alone is then passed to the call. The other tests combine their options the same way.
  filled + turn30;
  ASSERT_TRUE(w.window->DrawRectangleF(80.0f, 40.0f, 80.0f, 80.0f, kGreen, filled));
  EXPECT_TRUE(Near(w.Pixel(120, 80), 0, 255, 0));
  // Seen from the centre this point is 38 left and 38 up. Along the turned box's own axis that is
  // 38 x (0.866 + 0.5) = 51.9, beyond the half width of 40.
  EXPECT_TRUE(Near(w.Pixel(82, 42), 0, 0, 0));
  w.Show();
  w.Snapshot("shapes_rotated.png");
}

// Turned by 90 degrees, the flat ellipse stands upright, spanning x 110 to 130 and y 20 to 140.
// The point (70, 80) would be covered only without the turn.
TEST(Shapes, RotatedEllipseLeavesTheTransformAsItWas) {
  stDrawWindow_t w;
  kwType::ckw turn = kw::AngleDeg(90.0f);
  ASSERT_TRUE(w.window->FillEllipse(120.0f, 80.0f, 60.0f, 10.0f, kRed, turn));
  EXPECT_TRUE(Near(w.Pixel(120, 30), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(70, 80), 0, 0, 0));
  // Drawn without an angle to show that the turn has ended. Were it still in force about (120,
  // 80), the centre (20, 20) would move to (180, -20), above the window.
  ASSERT_TRUE(w.window->FillCircle(20, 20, 5, kGreen));
  EXPECT_TRUE(Near(w.Pixel(20, 20), 0, 255, 0));
}

TEST(Shapes, FilledQuadrangleFromAnOutlineCallTakesIntegerCorners) {
  stDrawWindow_t w;
  kwType::ckw filled = kw::Filled(true);
  ASSERT_TRUE(w.window->DrawQuadrangle(CfPointf{10.7f, 10.9f}, CfPointf{50.9f, 10.9f}, CfPointf{50.9f, 50.9f},
                                       CfPointf{10.7f, 50.9f}, kRed, filled));
  // Corners truncated to (10, 10) .. (50, 50): the edge columns 10 and 50 are half covered and
  // column 51, which the corner at 50.9 would reach into, is not.
  EXPECT_TRUE(Near(w.Pixel(10, 30), 128, 0, 0, 20));
  EXPECT_TRUE(Near(w.Pixel(50, 30), 128, 0, 0, 20));
  // Zero tolerance, because a corner kept at 50.9 would cover 0.4 of this pixel, which reaches
  // from 50.5 to 51.5, and would read near 102. The next line checks the same for the row.
  EXPECT_TRUE(Near(w.Pixel(51, 30), 0, 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(30, 51), 0, 0, 0, 0));
}

TEST(Shapes, LinesMoveTheCurrentPoint) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawLine(0, 10, 100, 10, kRed));
  EXPECT_EQ(w.record->curPoint.x, 100);
  EXPECT_EQ(w.record->curPoint.y, 10);
  // No start is given: the line runs from the current point (100, 10) that DrawLine left, and the
  // probe at y = 35 is its middle.
  ASSERT_TRUE(w.window->LineTo(100, 60, kGreen));
  EXPECT_GT(Green(w.Pixel(100, 35)), 100);
  ASSERT_TRUE(w.window->LineToF(150.5f, 60.0f, kGreen));
  EXPECT_FLOAT_EQ(w.record->curPointF.x, 150.5f);
  // Turned 90 degrees about its middle: drawn from (50, -40) to (50, 60); DrawLine keeps the given
  // end as current point, DrawLineF the drawn one.
  w.Clear(RGB(0, 0, 0));
  kwType::ckw turn = kw::AngleDeg(90.0f);
  ASSERT_TRUE(w.window->DrawLine(0, 10, 100, 10, kRed, turn));
  EXPECT_GT(Red(w.Pixel(50, 40)), 100);
  // On the line as given but not on the turned one, so it is lit only if the angle was ignored.
  EXPECT_TRUE(Near(w.Pixel(20, 10), 0, 0, 0));
  EXPECT_EQ(w.record->curPoint.x, 100);
  ASSERT_TRUE(w.window->DrawLineF(0.0f, 10.0f, 100.0f, 10.0f, kRed, turn));
  EXPECT_NEAR(w.record->curPointF.x, 50.0f, 1e-3);
  EXPECT_NEAR(w.record->curPointF.y, 60.0f, 1e-3);
  // The first point of a line-to chain only moves.
  w.Clear(RGB(0, 0, 0));
  // The previous current point in floats is (50, 60), so the chain's start at (30, 100) must
  // replace it.
  ASSERT_TRUE(w.window->LineToEx(true, 30, 100, kRed));
  EXPECT_EQ(w.record->curPoint.x, 30);
  EXPECT_TRUE(Near(w.Pixel(30, 100), 0, 0, 0));
  // Although the move was made with integers, this float call must start from it. From (30, 100)
  // the line passes (55, 100); from the old point (50, 60) it would miss that probe.
  ASSERT_TRUE(w.window->LineToExF(false, 80.0f, 100.0f, kRed));
  EXPECT_GT(Red(w.Pixel(55, 100)), 100);
  CWindow unbound;
  EXPECT_FALSE(unbound.LineToEx(true, 1, 1, kRed));
  EXPECT_FALSE(unbound.LineTo(1, 1, kRed));
}

// The line ends at x = 140. A square or round cap on a 9 pixel pen reaches 4.5 further, to 144.5,
// and covers the probe at 143; a flat cap stops at the end itself.
TEST(Shapes, CapsFollowTheCapTextAboveHalfAPixel) {
  InitValueMaps();
  InitWindowNameMaps();
  stDrawWindow_t w;
  struct {
    const char* caps;
    float width;
    bool beyondEnd;  // the cap reaches 3 pixels past the end on the axis
  } cases[] = {
      {"flat", 9.0f, false}, {"square", 9.0f, true}, {"round", 9.0f, true},
      {"", 9.0f, true},      {"flat", 0.5f, false},
  };
  for (const auto& c : cases) {
    w.Clear(RGB(0, 0, 0));
    kwType::ckw caps = kw::LineCaps(c.caps);
    kwType::ckw pen = kw::PenSize(c.width);
    caps + pen;
    ASSERT_TRUE(w.window->DrawLine(40, 50, 140, 50, kRed, caps));
    EXPECT_EQ(Red(w.Pixel(143, 50)) > 100, c.beyondEnd) << c.caps << " " << c.width;
  }
}

// A 12 pixel pen on the corner (40, 40) reaches out to (34, 34) when mitered. The probe (35, 35)
// is inside that, but a bevel cuts along x + y = 74 and 35 + 35 = 70 lies outside. A round join
// has radius 6, and the probe is 7.1 away.
TEST(Shapes, JoinsShapeTheCornersOfThickOutlines) {
  InitValueMaps();
  InitWindowNameMaps();
  stDrawWindow_t w;
  struct {
    const char* join;
    bool cornerCovered;  // the outer corner of the miter at (37, 37)
  } cases[] = {{"miter", true}, {"bevel", false}, {"round", false}, {"", true}};
  for (const auto& c : cases) {
    w.Clear(RGB(0, 0, 0));
    kwType::ckw join = kw::JoinType(c.join);
    kwType::ckw pen = kw::PenSize(12.0f);
    join + pen;
    ASSERT_TRUE(w.window->DrawRectangle(40, 40, 100, 80, kRed, join));
    EXPECT_EQ(Red(w.Pixel(35, 35)) > 100, c.cornerCovered) << c.join;
  }
}

// Reads the screen itself, not the window's drawn pixels, so the window must be shown first. The
// order matters, as each step relies on what earlier draws have or have not yet brought to the
// screen.
TEST(Shapes, UpdateModeDecidesWhenTheScreenSeesAShape) {
  stDrawWindow_t w;
  w.Show();
  HWND hwnd = w.record->hWnd;
  w.record->SetUpdateMode(false);
  w.record->SetAutoUpdate(false, false);
  ASSERT_TRUE(w.window->FillCircle(40, 40, 10, kRed));
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(hwnd, 40, 40), 0, 0, 0));
  w.record->SetUpdateMode(true);
  ASSERT_TRUE(w.window->FillCircle(80, 40, 10, kGreen));
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(hwnd, 80, 40), 0, 255, 0));
  // A skipped update suppresses exactly one refresh.
  w.record->SkipNextUpdate();
  ASSERT_TRUE(w.window->FillCircle(120, 40, 10, kRed));
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(hwnd, 120, 40), 0, 0, 0));
  ASSERT_TRUE(w.window->FillCircle(160, 40, 10, kRed));
  // Looks at the circle whose refresh was skipped, not the one just drawn. Its pixels were already
  // in the window's image, so the next ordinary refresh brings them to the screen too.
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(hwnd, 120, 40), 255, 0, 0));
  w.record->SetUpdateMode(false);
}

// Coordinates that are no number or far out of range draw nothing, take no lock with them, and
// leave the window drawing as before.
TEST(Shapes, NonFiniteAndHugeCoordinatesDrawNothing) {
  stDrawWindow_t w;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  CWindow* c = w.window;
  stColorGradient_t pair = Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255));
  // Covers solid and gradient colours, since a gradient also has to work out a line from the
  // shape's bounds. The last call is finite but has no extent, so it leaves such a line nothing to
  // span.
  std::function<bool()> calls[] = {
      [&] { return c->FillCircleF(nan, 10.0f, 5.0f, kRed); },
      [&] { return c->FillEllipse(10.0f, 10.0f, inf, 5.0f, pair); },
      [&] { return c->DrawCircleF(1e30f, 1e30f, 1e30f, pair); },
      [&] { return c->FillRectangleF(nan, nan, 10.0f, 10.0f, pair); },
      [&] { return c->DrawRectangleF(0.0f, 0.0f, inf, 10.0f, kRed); },
      [&] { return c->FillTriangleF(CfPointf{nan, 0}, CfPointf{10, 10}, CfPointf{0, 10}, pair); },
      [&] {
        return c->DrawQuadrangle(CfPointf{0, 0}, CfPointf{inf, 0}, CfPointf{10, 10}, CfPointf{0, 10}, pair);
      },
      [&] { return c->DrawLineF(nan, 0.0f, 10.0f, 10.0f, pair); },
      [&] { return c->DrawLineF(-1e30f, 0.0f, 1e30f, 0.0f, kRed); },
      [&] { return c->FillEllipse(10.0f, 10.0f, 0.0f, 0.0f, pair); },
  };
  for (auto& call : calls) {
    // Such a call still answers true; false is the answer of a window that is unbound or closed,
    // as the tests below show.
    EXPECT_TRUE(call());
    EXPECT_TRUE(LockFree(w.record));
  }
  // The scan runs once after all the calls, so a failure names the pixel but not the call. It
  // starts at row 0, where the line from -1e30 to 1e30 would show if it were clipped and drawn.
  for (int y = 0; y < w.height; y += 7)
    for (int x = 0; x < w.width; x += 7) ASSERT_TRUE(Near(w.Pixel(x, y), 0, 0, 0, 0)) << x << "," << y;
  // An ordinary shape must still come out, which shows that the refused coordinates left no
  // lasting state behind.
  ASSERT_TRUE(c->FillCircle(50, 50, 10, kGreen));
  EXPECT_TRUE(Near(w.Pixel(50, 50), 0, 255, 0));
}

TEST(Shapes, AnUnboundWindowAnswersFalseAndTakesNoLock) {
  CWindow unbound;
  EXPECT_FALSE(unbound.FillCircle(10, 10, 5, kRed));
  EXPECT_FALSE(unbound.DrawEllipseF(10, 10, 5, 5, kRed));
  EXPECT_FALSE(unbound.DrawRectangle(1, 1, 5, 5, kRed));
  EXPECT_FALSE(unbound.FillTriangle(CPoint(1, 1), CPoint(5, 1), CPoint(1, 5), kRed));
  EXPECT_FALSE(unbound.DrawLine(1, 1, 5, 5, kRed));
  EXPECT_FALSE(unbound.DrawLineF(1, 1, 5, 5, kRed));
}

TEST(Shapes, AClosedWindowAnswersFalse) {
  stDrawWindow_t w;
  stEngineWindow_t* record = w.record;
  ASSERT_TRUE(w.window->CloseWindow());
  // The draws wait until the close has been worked through. From here on only the CWindow is used,
  // as it outlives the window it was bound to, and the record is not read again.
  QuorTest::WaitIdle();
  EXPECT_FALSE(w.window->FillCircle(10, 10, 5, kRed));
  EXPECT_FALSE(w.window->DrawLine(1, 1, 5, 5, kRed));
  (void)record;
}

// One picture of the pens: caps, joins, a pen gradient and a turned, bordered ellipse.
TEST(Shapes, PenShowcaseSnapshot) {
  InitValueMaps();
  InitWindowNameMaps();
  stDrawWindow_t w(320, 200);
  w.Clear(RGB(250, 250, 250));
  const char* caps[] = {"flat", "round", "square", "arrow", "diamondanchor,roundanchor"};
  for (int i = 0; i < 5; i++) {
    kwType::ckw cap = kw::LineCaps(caps[i]);
    kwType::ckw pen = kw::PenSize(8.0f);
    cap + pen;
    ASSERT_TRUE(w.window->DrawLine(30, 20 + 30 * i, 130, 20 + 30 * i, Solid(40, 40, 160), cap));
  }
  kwType::ckw bevel = kw::JoinType("bevel");
  kwType::ckw pen = kw::PenSize(10.0f);
  bevel + pen;
  ASSERT_TRUE(w.window->DrawTriangle(CPoint(170, 80), CPoint(300, 80), CPoint(235, 15),
                                     Pair(RgbColor(255, 0, 0), RgbColor(0, 160, 0)), bevel));
  stColorGradient_t border = Solid(0, 0, 0);
  kwType::ckw turn = kw::AngleDeg(30.0f);
  kwType::ckw borderColour = kw::BorderColor(&border);
  kwType::ckw width = kw::PenSize(3.0f);
  turn + borderColour + width;
  // Turned by 30 degrees, the ellipse reaches about 54 pixels sideways and 40 up and down, so it
  // spans y 100 to 180 and stays clear of the triangle above and of the window's lower edge.
  ASSERT_TRUE(w.window->FillEllipse(235.0f, 140.0f, 60.0f, 30.0f,
                                    Pair(RgbColor(255, 200, 0), RgbColor(200, 0, 200)), turn));
  EXPECT_TRUE(LockFree(w.record));
  w.Show();
  w.Snapshot("shapes_pens.png");
}
