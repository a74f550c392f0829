// The fast drawing primitives: where shapes, pixels, lines, gradients and bitmaps land in the back
// buffer, the colour defaults, and refused bitmaps that claim more pixels than they bring.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::BufferPixel;
using QuorTest::Bgrx;
using QuorTest::CTestWindow;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A window cleared to black.
struct stCanvas_t {
  CTestWindow w{"", 120, 100};
  stCanvas_t() { w.window->ClsBuffer(0, -1); }
  uint32_t At(int x, int y) { return BufferPixel(w.window, x, y); }
};

TEST(Primitives, ShapesFillOutlineAndDefaultColours) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  w->DrawRectangle(10, 10, 20, 20, (int)kRed, -1, false);
  EXPECT_EQ(c.At(15, 15), Bgrx(kRed));
  EXPECT_EQ(c.At(10, 10), Bgrx(kRed));  // the pen takes the fill colour
  EXPECT_EQ(c.At(30, 30), 0u);          // right and bottom edges are outside
  // A fill of -1 takes drawColor; noFill leaves the inside alone.
  w->drawColor = kGreen;
  w->DrawRectangle(40, 10, 20, 20, -1, -1, false);
  EXPECT_EQ(c.At(50, 20), Bgrx(kGreen));
  w->DrawRectangle(70, 10, 20, 20, (int)kRed, (int)kBlue, true);
  EXPECT_EQ(c.At(70, 20), Bgrx(kBlue));
  EXPECT_EQ(c.At(80, 20), 0u);
  w->DrawEllipse(10, 50, 30, 30, (int)kBlue, -1, false);
  EXPECT_EQ(c.At(25, 65), Bgrx(kBlue));
  EXPECT_EQ(c.At(11, 51), 0u);  // a corner of the box is outside the ellipse
  w->DrawTriangle({50, 50}, {90, 50}, {50, 90}, (int)kRed, -1, false);
  EXPECT_EQ(c.At(55, 55), Bgrx(kRed));
  EXPECT_EQ(c.At(85, 85), 0u);
}

TEST(Primitives, PixelsInsideLandOutsideAreIgnored) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // Each row: x, y, and whether it is inside the buffer.
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{0, 0, true}, {5, 7, true}, {-1, 5, false}, {5, -1, false}, {w->dibWidth, 0, false}, {0, w->dibHeight, false}};
  for (const auto& p : cases) {
    w->dirty = 0;
    w->SetPixel(p.x, p.y, (int)kRed);
    EXPECT_EQ(w->dirty.load(), p.inside ? 1 : 0) << p.x << "," << p.y;
    if (p.inside) {
      EXPECT_EQ(c.At(p.x, p.y), Bgrx(kRed));
    }
  }
  EXPECT_FALSE(w->drawLock->IsHeld());
}

TEST(Primitives, LinesAndTheCurrentPoint) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  w->DrawLine(5, 40, 60, 40, (int)kGreen);
  EXPECT_EQ(c.At(30, 40), Bgrx(kGreen));
  EXPECT_EQ(c.At(30, 42), 0u);
  ASSERT_TRUE(w->MoveTo(10, 60, (int)kBlue));
  EXPECT_EQ(w->drawColor, kBlue);
  ASSERT_TRUE(w->LineTo(10, 90, -1));
  EXPECT_EQ(c.At(10, 75), Bgrx(kBlue));
  EXPECT_EQ(w->curPoint.y, 60);  // LineTo leaves the record's point
  // A coordinate that is not given keeps the point but still takes the colour.
  ASSERT_TRUE(w->MoveTo((int)0x80000000, 5, (int)kRed));
  EXPECT_EQ(w->curPoint.x, 10);
  EXPECT_EQ(w->drawColor, kRed);
  ASSERT_TRUE(w->MoveToF(10.7f, 20.2f, -1));
  EXPECT_EQ(w->curPoint.x, 10);
  EXPECT_EQ(w->curPoint.y, 20);
  EXPECT_FLOAT_EQ(w->curPointX, 10.7f);
  // Values no int holds (NaN included) move nothing.
  for (float bad : {1e20f, -1e20f, __builtin_nanf("")}) {
    ASSERT_TRUE(w->MoveToF(bad, 3.0f, -1));
    EXPECT_EQ(w->curPoint.x, 10);
    EXPECT_EQ(w->curPoint.y, 20);
  }
}

TEST(Primitives, EachCallDrawsWithItsOwnColourAndPenWidth) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // Runs of the same colour and width, then changes of one or the other: every line must show its
  // own, never the pen of the call before.
  const struct {
    COLORREF colour;
    int width;
    int y;
  } rows[] = {{kRed, 1, 10}, {kRed, 1, 14}, {kBlue, 1, 18}, {kBlue, 3, 24}, {kGreen, 3, 32}, {kGreen, 1, 40}};
  for (const auto& r : rows) {
    stEngineWindow_t::SetPenSize(w, r.width);
    w->DrawLine(5, r.y, 100, r.y, (int)r.colour);
    EXPECT_EQ(c.At(50, r.y), Bgrx(r.colour)) << r.y;
    EXPECT_EQ(c.At(50, r.y + 1), r.width > 1 ? Bgrx(r.colour) : 0u) << r.y;
    EXPECT_EQ(c.At(50, r.y + 2), 0u) << r.y;
  }
  stEngineWindow_t::SetPenSize(w, 1);
  // Fills alternate between colours the same way.
  const COLORREF fills[] = {kRed, kRed, kBlue, kGreen};
  for (int i = 0; i < 4; i++) {
    w->DrawRectangle(5 + 20 * i, 60, 15, 15, (int)fills[i], -1, false);
    EXPECT_EQ(c.At(12 + 20 * i, 67), Bgrx(fills[i])) << i;
  }
}

TEST(Primitives, ThePenAndBrushAWindowKeepsAreFreedWhenReplacedAndWithTheWindow) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  w->DrawRectangle(10, 10, 20, 20, (int)kRed, -1, false);
  HPEN firstPen = w->keptPen;
  HBRUSH firstBrush = w->keptBrush;
  ASSERT_EQ(GetObjectType(firstPen), (DWORD)OBJ_PEN);
  ASSERT_EQ(GetObjectType(firstBrush), (DWORD)OBJ_BRUSH);
  w->DrawRectangle(10, 10, 20, 20, (int)kBlue, -1, false);
  EXPECT_EQ(GetObjectType(firstPen), 0u);
  EXPECT_EQ(GetObjectType(firstBrush), 0u);
  HPEN secondPen = w->keptPen;
  HBRUSH secondBrush = w->keptBrush;
  EXPECT_EQ(GetObjectType(secondPen), (DWORD)OBJ_PEN);
  w->Retire();
  EXPECT_EQ(GetObjectType(secondPen), 0u);
  EXPECT_EQ(GetObjectType(secondBrush), 0u);
  EXPECT_EQ(w->keptPen, nullptr);
}

TEST(Primitives, TwoThreadsDrawingInTurnEachKeepTheirOwnColour) {
  QUOR_WATCHDOG(120);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // Both threads share the window's kept pen and brush; the draw lock must keep each call's
  // colour its own however the calls interleave.
  auto draw = [w](int y, COLORREF colour) {
    for (int i = 0; i < 2000; i++) {
      w->DrawLine(5, y, 100, y, (int)colour);
      w->DrawRectangle(5, y + 4, 10, 4, (int)colour, -1, false);
    }
  };
  std::thread a(draw, 10, kRed);
  std::thread b(draw, 30, kBlue);
  a.join();
  b.join();
  EXPECT_EQ(c.At(50, 10), Bgrx(kRed));
  EXPECT_EQ(c.At(8, 16), Bgrx(kRed));
  EXPECT_EQ(c.At(50, 30), Bgrx(kBlue));
  EXPECT_EQ(c.At(8, 36), Bgrx(kBlue));
  EXPECT_FALSE(w->drawLock->IsHeld());
}

TEST(Primitives, GradientRectangleRunsFromTheFirstColourToTheSecond) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  EXPECT_FALSE(w->GradientFillRect(0, 0, 0, 10, (int)kRed, (int)kBlue, true));
  ASSERT_TRUE(w->GradientFillRect(0, 0, 100, 20, (int)kRed, (int)kBlue, true));
  uint32_t left = c.At(0, 10), right = c.At(99, 10);
  EXPECT_GE((left >> 16) & 0xFF, 240u);
  EXPECT_LE(left & 0xFF, 15u);
  EXPECT_GE(right & 0xFF, 240u);
  EXPECT_LE((right >> 16) & 0xFF, 15u);
  EXPECT_FALSE(w->drawLock->IsHeld());
}

TEST(Primitives, BitmapsCopyInRowOrderAndShortBuffersAreRefused) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // 2 x 2, top row first (negative height): top row red, bottom row blue; stride 8.
  std::vector<uint8_t> bits = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
  ASSERT_TRUE(w->BlitBitmapBits(20, 20, 2, -2, bits.data(), bits.size()));
  EXPECT_EQ(c.At(20, 20), Bgrx(kRed));
  EXPECT_EQ(c.At(21, 21), Bgrx(kBlue));
  // Positive height: bottom row first.
  ASSERT_TRUE(w->BlitBitmapBits(30, 20, 2, 2, bits.data(), bits.size()));
  EXPECT_EQ(c.At(30, 20), Bgrx(kBlue));
  EXPECT_EQ(c.At(30, 21), Bgrx(kRed));
  // A buffer shorter than the claimed bitmap, and a source outside the bitmap.
  EXPECT_FALSE(w->BlitBitmapBits(40, 20, 2, 3, bits.data(), bits.size()));
  EXPECT_FALSE(w->BlitBitmapBits(40, 20, 2, -2, bits.data(), bits.size() - 1));
  EXPECT_EQ(c.At(40, 20), 0u);
  EXPECT_FALSE(w->StretchBitmap({50, 50}, {8, 8}, {1, 0}, {2, 2}, bits.data(), bits.size(), {2, -2}));
  ASSERT_TRUE(w->StretchBitmap({50, 50}, {8, 8}, {0, 0}, {2, 2}, bits.data(), bits.size(), {2, -2}));
  EXPECT_EQ(c.At(51, 51), Bgrx(kRed));
  EXPECT_EQ(c.At(56, 56), Bgrx(kBlue));
  EXPECT_FALSE(Quor::g_engine.load()->BlitBitmap(-5, 0, 0, 2, 2, bits.data(), bits.size()));
  EXPECT_FALSE(w->drawLock->IsHeld());
}

}  // namespace
