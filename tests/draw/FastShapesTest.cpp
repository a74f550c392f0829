// The window's fast GDI shapes: where each shape lands, which colour it takes, and that the pen
// size given to one call never outlives it.
#include <functional>

#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

const stColorGradient_t kRed = Solid(255, 0, 0);
const stColorGradient_t kGreen = Solid(0, 255, 0);

}  // namespace

TEST(FastShapes, CircleOutlinesTheBoxFromCentreMinusRadiusPlusOne) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawCircleFast(100, 60, 10, kRed, 1));
  // The box is x 91..110 and y 51..70: the edges at the middle row are drawn, the centre and the
  // pixels just outside are not.
  EXPECT_TRUE(Near(w.Pixel(91, 61), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(110, 61), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(90, 61), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(111, 61), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(100, 61), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(100, 70), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(100, 51), 255, 0, 0));
}

TEST(FastShapes, FilledShapesTakeFillAndBorderColours) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->FillCircleFast(60, 60, 20, kRed, kGreen, 3));
  EXPECT_TRUE(Near(w.Pixel(60, 60), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(42, 60), 0, 255, 0));
  ASSERT_TRUE(w.window->FillRectangleFast(120, 20, 40, 30, kGreen, NoColor(), 1));
  // No border colour: the border takes the fill colour.
  EXPECT_TRUE(Near(w.Pixel(120, 20), 0, 255, 0));
  EXPECT_TRUE(Near(w.Pixel(140, 35), 0, 255, 0));
  ASSERT_TRUE(w.window->FillTriangleFast(CPoint(10, 150), CPoint(50, 150), CPoint(30, 110), kRed, kRed));
  EXPECT_TRUE(Near(w.Pixel(30, 140), 255, 0, 0));
  ASSERT_TRUE(w.window->FillQuadrangleFast(CPoint(180, 100), CPoint(220, 100), CPoint(220, 140),
                                           CPoint(180, 140), kGreen, kGreen));
  EXPECT_TRUE(Near(w.Pixel(200, 120), 0, 255, 0));
  w.Show();
  w.Snapshot("fast_filled.png");
}

TEST(FastShapes, OutlinesLeaveTheInsideAlone) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawRectangleFast(20, 20, 40, 30, kRed));
  EXPECT_TRUE(Near(w.Pixel(20, 30), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(40, 35), 0, 0, 0));
  ASSERT_TRUE(w.window->DrawTriangleFast(CPoint(100, 60), CPoint(160, 60), CPoint(130, 20), kGreen));
  EXPECT_TRUE(Near(w.Pixel(130, 60), 0, 255, 0));
  EXPECT_TRUE(Near(w.Pixel(130, 45), 0, 0, 0));
  ASSERT_TRUE(
      w.window->DrawQuadrangleFast(CPoint(20, 100), CPoint(60, 100), CPoint(60, 140), CPoint(20, 140), kRed));
  EXPECT_TRUE(Near(w.Pixel(40, 100), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(40, 120), 0, 0, 0));
  ASSERT_TRUE(w.window->DrawEllipseFast(180, 120, 30, 15, kGreen));
  EXPECT_TRUE(Near(w.Pixel(180, 120), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(180, 106), 0, 255, 0));
}

TEST(FastShapes, AnInvalidColourDrawsInTheWindowsDrawColour) {
  stDrawWindow_t w;
  w.record->drawColor = RGB(0, 0, 255);
  ASSERT_TRUE(w.window->DrawLineFast(10, 10, 60, 10, Solid(300, 0, 0)));
  EXPECT_TRUE(Near(w.Pixel(30, 10), 0, 0, 255));
  ASSERT_TRUE(w.window->DrawPixel(5, 5, RgbColor(-1, -1, -1)));
  EXPECT_TRUE(Near(w.Pixel(5, 5), 0, 0, 255, 0));
}

// The colour of a pixel with a component outside 0..255 is held to the range, not wrapped to its
// low byte (300 would give 44).
TEST(FastShapes, OutOfRangeComponentsAreHeldToTheRange) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawPixel(7, 7, RgbColor(300, 0, -4)));
  EXPECT_TRUE(Near(w.Pixel(7, 7), 255, 0, 0, 0));
  ASSERT_TRUE(w.window->FillRectangleFast(20, 20, 10, 10, Solid(0, 300, 0), Solid(0, 300, 0)));
  EXPECT_TRUE(Near(w.Pixel(25, 25), 0, 255, 0, 0));
}

TEST(FastShapes, LinesLeaveTheCurrentPointAtTheirEnd) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawLineFast(CPoint(10, 20), CPoint(100, 20), kRed));
  EXPECT_EQ(w.record->curPoint.x, 100);
  EXPECT_EQ(w.record->curPoint.y, 20);
  ASSERT_TRUE(w.window->LineToFast(CPoint(100, 80), kGreen));
  EXPECT_TRUE(Near(w.Pixel(100, 50), 0, 255, 0));
  ASSERT_TRUE(w.window->DrawLine2(CPoint(10, 120), CPoint(50, 0), kRed));
  EXPECT_TRUE(Near(w.Pixel(40, 120), 255, 0, 0));
  EXPECT_EQ(w.record->curPoint.x, 60);
}

// Every member, over window pen sizes 0, 1 and 3 and given sizes 0, 1, 2 and 5: the window's pen
// size afterwards is the one it had before.
TEST(FastShapes, PenSizeIsRestoredAfterEveryCall) {
  stDrawWindow_t w;
  CWindow* c = w.window;
  const stColorGradient_t k = kRed;
  struct stCase_t {
    const char* name;
    std::function<bool(int)> draw;
  } cases[] = {
      {"DrawCircleFast", [&](int p) { return c->DrawCircleFast(50, 50, 10, k, p); }},
      {"DrawEllipseFast", [&](int p) { return c->DrawEllipseFast(50, 50, 10, 5, k, p); }},
      {"FillCircleFast", [&](int p) { return c->FillCircleFast(50, 50, 10, k, k, p); }},
      {"FillEllipseFast", [&](int p) { return c->FillEllipseFast(50, 50, 10, 5, k, k, p); }},
      {"DrawRectangleFast", [&](int p) { return c->DrawRectangleFast(10, 10, 20, 20, k, p); }},
      {"FillRectangleFast", [&](int p) { return c->FillRectangleFast(10, 10, 20, 20, k, k, p); }},
      {"DrawTriangleFast",
       [&](int p) { return c->DrawTriangleFast(CPoint(1, 1), CPoint(9, 1), CPoint(5, 9), k, p); }},
      {"FillTriangleFast",
       [&](int p) { return c->FillTriangleFast(CPoint(1, 1), CPoint(9, 1), CPoint(5, 9), k, k, p); }},
      {"DrawQuadrangleFast",
       [&](int p) {
         return c->DrawQuadrangleFast(CPoint(1, 1), CPoint(9, 1), CPoint(9, 9), CPoint(1, 9), k, p);
       }},
      {"FillQuadrangleFast",
       [&](int p) {
         return c->FillQuadrangleFast(CPoint(1, 1), CPoint(9, 1), CPoint(9, 9), CPoint(1, 9), k, k, p);
       }},
      {"DrawLineFast", [&](int p) { return c->DrawLineFast(1, 1, 30, 30, k, p); }},
      {"LineToFast", [&](int p) { return c->LineToFast(40, 5, k, p); }},
  };
  for (const stCase_t& tc : cases) {
    for (int windowPen : {0, 1, 3}) {
      for (int given : {0, 1, 2, 5}) {
        stEngineWindow_t::SetPenSize(w.record, windowPen);
        EXPECT_TRUE(tc.draw(given));
        EXPECT_EQ(stEngineWindow_t::GetPenSize(w.record), windowPen)
            << tc.name << " window pen " << windowPen << " given " << given;
      }
    }
  }
}

TEST(FastShapes, TheGivenPenSizeIsUsedForTheCall) {
  stDrawWindow_t w;
  stEngineWindow_t::SetPenSize(w.record, 1);
  ASSERT_TRUE(w.window->DrawRectangleFast(20, 20, 60, 40, kRed, 5));
  // A 5-pixel pen centred on the left edge covers x = 18..22.
  EXPECT_TRUE(Near(w.Pixel(18, 40), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(22, 40), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(25, 40), 0, 0, 0));
  // A rectangle takes the given size only from 2: with 1 the window's 1 stays.
  w.Clear(RGB(0, 0, 0));
  stEngineWindow_t::SetPenSize(w.record, 4);
  ASSERT_TRUE(w.window->DrawRectangleFast(20, 20, 60, 40, kRed, 1));
  EXPECT_TRUE(Near(w.Pixel(18, 40), 255, 0, 0));
  // Lines over a window pen size of 0 keep 0 (a one-pixel pen), whatever they are given.
  w.Clear(RGB(0, 0, 0));
  stEngineWindow_t::SetPenSize(w.record, 0);
  ASSERT_TRUE(w.window->DrawLineFast(10, 100, 100, 100, kGreen, 7));
  EXPECT_TRUE(Near(w.Pixel(50, 100), 0, 255, 0));
  EXPECT_TRUE(Near(w.Pixel(50, 103), 0, 0, 0));
  stEngineWindow_t::SetPenSize(w.record, 1);
}

TEST(FastShapes, AClosedOrUnboundWindowDrawsNothingAndAnswersFalse) {
  CWindow unbound;
  EXPECT_FALSE(unbound.DrawCircleFast(1, 1, 1, kRed));
  EXPECT_FALSE(unbound.FillRectangleFast(1, 1, 1, 1, kRed, kRed));
  EXPECT_FALSE(unbound.DrawLineFast(1, 1, 2, 2, kRed));
  EXPECT_FALSE(unbound.LineToFast(2, 2, kRed));
  EXPECT_FALSE(unbound.DrawPixel(1, 1, RgbColor(1, 2, 3)));
  EXPECT_FALSE(unbound.DrawLine2(CPoint(1, 1), CPoint(2, 2), kRed));
}
