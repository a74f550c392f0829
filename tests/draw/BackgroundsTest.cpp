// The grid, the gradient rectangle and the radial background fill with the window's radial clears.
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

// Spacing 0 means 25. On a 200 x 60 client area the vertical lines run at 100, 125, 75, 150, 50,
// 175, 25 and 0 (200 lies outside), the horizontal ones at 30, 55 and 5.
TEST(Grid, CentredLinesAtTheSpacingOnBothSides) {
  stDrawWindow_t w(200, 60);
  ASSERT_EQ(w.width, 200);
  ASSERT_EQ(w.height, 60);
  ASSERT_TRUE(w.window->DrawGrid(0.0f));
  for (int x : {100, 125, 75, 150, 50, 175, 25, 0}) EXPECT_TRUE(Near(w.Pixel(x, 12), 42, 42, 42, 0)) << x;
  for (int x : {99, 60, 199}) EXPECT_TRUE(Near(w.Pixel(x, 12), 0, 0, 0, 0)) << x;
  for (int y : {30, 55, 5}) EXPECT_TRUE(Near(w.Pixel(12, y), 42, 42, 42, 0)) << y;
  for (int y : {20, 59}) EXPECT_TRUE(Near(w.Pixel(12, y), 0, 0, 0, 0)) << y;
  w.Show();
  w.Snapshot("grid.png");
}

TEST(Grid, TranslucentGridBlendsLineByLine) {
  stDrawWindow_t w(200, 60);
  kwType::ckw half = kw::Opacity(128);
  ASSERT_TRUE(w.window->DrawGrid(0.0f, half));
  // Each line is a 1-wide line of 42 grey at about half strength, spread over at most two columns.
  int sum = Red(w.Pixel(99, 12)) + Red(w.Pixel(100, 12)) + Red(w.Pixel(101, 12));
  EXPECT_GT(sum, 10);
  EXPECT_LT(sum, 42);
}

// The grid takes a colour from its options or its colour argument; grey is only the fallback.
TEST(Grid, ColourFromTheOptionsOrTheArgument) {
  stDrawWindow_t w(200, 60);
  kwType::ckw red = kw::TextColor(RgbColor(255, 0, 0));
  ASSERT_TRUE(w.window->DrawGrid(20.0f, red));
  EXPECT_TRUE(Near(w.Pixel(100, 12), 255, 0, 0, 0));
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(w.window->DrawGridLines(20.0f, Solid(0, 255, 0)));
  EXPECT_TRUE(Near(w.Pixel(100, 12), 0, 255, 0, 0));
  // An opacity above the range counts as opaque (not its low byte).
  w.Clear(RGB(0, 0, 0));
  kwType::ckw over = kw::Opacity(300);
  ASSERT_TRUE(w.window->DrawGrid(20.0f, over));
  EXPECT_TRUE(Near(w.Pixel(100, 12), 42, 42, 42, 0));
  CWindow unbound;
  EXPECT_FALSE(unbound.DrawGrid(10.0f));
}

TEST(GradientRect, VerticalAndHorizontal) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->GradientFillRect(RECT{10, 10, 110, 110}, Solid(255, 0, 0), Solid(0, 0, 255), false));
  EXPECT_GT(Red(w.Pixel(60, 11)), 240);
  EXPECT_GT(Blue(w.Pixel(60, 108)), 240);
  ASSERT_TRUE(w.window->GradientFillRect(RECT{120, 10, 220, 110}, Solid(0, 255, 0), Solid(0, 0, 255), true));
  EXPECT_GT(Green(w.Pixel(121, 60)), 240);
  EXPECT_GT(Blue(w.Pixel(218, 60)), 240);
  EXPECT_FALSE(w.window->GradientFillRect(RECT{50, 10, 50, 110}, Solid(255, 0, 0), Solid(0, 0, 255), false));
  EXPECT_FALSE(w.window->GradientFillRect(RECT{50, 10, 40, 110}, Solid(255, 0, 0), Solid(0, 0, 255), false));
}

TEST(Radial, ClearPaintsTheWholeClientAreaFromCentreToEdge) {
  stDrawWindow_t w(1200, 300);
  ASSERT_TRUE(w.window->ClsRadial(Pair(RgbColor(255, 255, 255), RgbColor(0, 0, 255))));
  EXPECT_TRUE(Near(w.Pixel(600, 150), 255, 255, 255, 6));
  // Pixels one in from each corner: the fill's own edge pixels are half covered by anti-aliasing.
  for (auto p : {POINT{1, 1}, POINT{1198, 1}, POINT{1, 298}, POINT{1198, 298}}) {
    uint32_t c = w.Pixel(p.x, p.y);
    EXPECT_GT(Blue(c), 200);
    EXPECT_LT(Red(c), 255) << p.x << "," << p.y;
    EXPECT_GT(Red(c), 0) << "the circle of radius 1236 reaches past every corner";
  }
  w.Show();
  w.Snapshot("radial.png");
}

TEST(Radial, ACentreOptionMovesTheGradientAndIsRemembered) {
  stDrawWindow_t w(240, 160);
  kwType::ckw at = kw::GradientCenter(POINT{40, 40});
  ASSERT_TRUE(w.window->ClsRadial(Solid(255, 0, 0), Solid(0, 0, 0), at));
  EXPECT_GT(Red(w.Pixel(40, 40)), 240);
  EXPECT_GT(Red(w.Pixel(40, 40)), Red(w.Pixel(200, 120)));
  stWinExtras_t* extras = w.window->GetExtras();
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->radialCenter->x, 40);
  EXPECT_EQ(extras->radialCenter->y, 40);
  EXPECT_EQ(extras->radialOn, 1);
  EXPECT_EQ(extras->radialColors->color1, RgbColor(255, 0, 0));
  // The stored background repeats with the same centre.
  w.Clear(RGB(0, 255, 0));
  ASSERT_TRUE(w.window->ClsRadialDefault());
  EXPECT_GT(Red(w.Pixel(40, 40)), 240);
  EXPECT_LT(Green(w.Pixel(40, 40)), 10);
  // Without a centre option the centre is unset again.
  ASSERT_TRUE(w.window->ClsRadialFill(Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 0))));
  EXPECT_EQ(extras->radialCenter->x, kUnsetCoord);
  EXPECT_GT(Red(w.Pixel(120, 80)), 240);
}

// A pair with no second colour fades to the window's background colour.
TEST(Radial, NoSecondColourFadesToTheBackground) {
  stDrawWindow_t w(240, 160);
  w.record->bgColor = RGB(0, 0, 255);
  ASSERT_TRUE(w.window->FillRadial(RECT{0, 0, 240, 160}, Solid(255, 0, 0)));
  EXPECT_GT(Red(w.Pixel(120, 80)), 240);
  EXPECT_GT(Blue(w.Pixel(1, 1)), 100);
  CWindow unbound;
  EXPECT_FALSE(unbound.ClsRadial(Solid(1, 2, 3)));
  EXPECT_FALSE(unbound.ClsRadialDefault());
}

// Once a radial clear is the window's background, a plain clear repeats it (with its centre);
// a clear to a colour turns it off, and the next plain clear uses the stored colour.
TEST(Radial, PlainClearRepeatsTheRadialBackgroundUntilAColourClear) {
  stDrawWindow_t w(240, 160);
  kwType::ckw at = kw::GradientCenter(POINT{40, 40});
  ASSERT_TRUE(w.window->ClsRadial(Solid(255, 0, 0), Solid(0, 0, 0), at));
  w.Clear(RGB(0, 255, 0));
  ASSERT_TRUE(w.window->Cls(-1, -1));
  EXPECT_GT(Red(w.Pixel(40, 40)), 240);
  EXPECT_LT(Green(w.Pixel(40, 40)), 10);
  EXPECT_GT(Red(w.Pixel(40, 40)), Red(w.Pixel(200, 120)));
  EXPECT_EQ(w.window->GetExtras()->radialOn, 1);

  ASSERT_TRUE(w.window->Cls(RgbColor(0, 0, 255)));
  EXPECT_EQ(w.window->GetExtras()->radialOn, 0);
  ASSERT_TRUE(w.window->Cls(-1, -1));
  EXPECT_TRUE(Near(w.Pixel(40, 40), 0, 0, 255, 2));
}
