// The fast drawing primitives: where shapes, pixels, lines, gradients and bitmaps land in the back
// buffer, the colour defaults, and refused bitmaps that claim more pixels than they bring.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::BufferPixel;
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
  // How many pixels of the buffer differ from a picture of its size.
  int Differing(const std::vector<uint32_t>& want) {
    const int width = w.window->dibWidth, height = w.window->dibHeight;
    int count = 0;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (At(x, y) != want[(size_t)y * width + x]) count++;
    return count;
  }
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
  } cases[] = {{0, 0, true},
               {5, 7, true},
               {-1, 5, false},
               {5, -1, false},
               {w->dibWidth, 0, false},
               {0, w->dibHeight, false}};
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
  EXPECT_FLOAT_EQ(w->curPointF.x, 10.7f);
  // Values no int holds (NaN included) move nothing.
  for (float bad : {1e20f, -1e20f, __builtin_nanf("")}) {
    ASSERT_TRUE(w->MoveToF(bad, 3.0f, -1));
    EXPECT_EQ(w->curPoint.x, 10);
    EXPECT_EQ(w->curPoint.y, 20);
  }
}

// What plain GDI draws with a width-1 pen of the colour and no brush into a DIB of the window
// buffer's size, clipped to `clip` when it is given: what the window's thin shapes must match.
template <class Draw>
std::vector<uint32_t> GdiReference(int width, int height, COLORREF colour, const RECT* clip, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (clip) {
    HRGN region = CreateRectRgn(clip->left, clip->top, clip->right, clip->bottom);
    SelectClipRgn(dc, region);
    DeleteObject(region);
  }
  draw(dc);
  std::vector<uint32_t> out(static_cast<uint32_t*>(bits),
                            static_cast<uint32_t*>(bits) + (size_t)width * height);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBitmap);
  DeleteObject(pen);
  DeleteObject(dib);
  DeleteDC(dc);
  return out;
}

// Runs body on a fresh canvas twice: without the window's clip (clip null) and with a clip
// rectangle set on the window (clip points to it).
template <typename Body>
void WithAndWithoutClip(Body body) {
  const RECT clipRect{20, 15, 70, 60};
  for (bool clipped : {false, true}) {
    stCanvas_t c;
    if (clipped) {
      ASSERT_TRUE(stEngineWindow_t::ClipWindow(c.w.window, clipRect.left, clipRect.top, clipRect.right,
                                               clipRect.bottom, false));
    }
    body(c, clipped ? &clipRect : nullptr);
  }
}

std::vector<uint32_t> GdiReferenceLine(int width, int height, POINT a, POINT b, COLORREF colour,
                                       const RECT* clip) {
  return GdiReference(width, height, colour, clip, [&](HDC dc) {
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  });
}

TEST(Primitives, ThinLinesLightExactlyThePixelsOfGdiLineTo) {
  QUOR_WATCHDOG(60);
  // Every octant, both directions of a tie, steep and shallow, single steps, points, and lines that
  // leave the buffer on each side; with and without the window's clip rectangle.
  const struct {
    POINT a, b;
  } lines[] = {
      {{5, 5}, {60, 5}},      {{60, 5}, {5, 5}},       {{7, 3}, {7, 80}},       {{7, 80}, {7, 3}},
      {{10, 10}, {50, 30}},   {{50, 30}, {10, 10}},    {{10, 10}, {30, 50}},    {{30, 50}, {10, 10}},
      {{10, 50}, {50, 30}},   {{50, 30}, {10, 50}},    {{0, 0}, {3, 1}},        {{3, 1}, {0, 0}},
      {{20, 20}, {21, 21}},   {{20, 20}, {20, 20}},    {{-30, -10}, {150, 90}}, {{150, -5}, {-20, 120}},
      {{60, -40}, {61, 200}}, {{-500, 50}, {500, 51}}, {{119, 0}, {119, 99}},   {{0, 99}, {119, 99}},
  };
  WithAndWithoutClip([&](stCanvas_t& c, const RECT* clip) {
    stEngineWindow_t* w = c.w.window;
    for (const auto& l : lines) {
      w->ClsBuffer(0, -1);
      w->DrawLine(l.a.x, l.a.y, l.b.x, l.b.y, (int)kRed);
      std::vector<uint32_t> want = GdiReferenceLine(w->dibWidth, w->dibHeight, l.a, l.b, kRed, clip);
      EXPECT_EQ(c.Differing(want), 0)
          << "line " << l.a.x << "," << l.a.y << " to " << l.b.x << "," << l.b.y << (clip ? " clipped" : "");
    }
  });
}

std::vector<uint32_t> GdiReferenceEllipse(int width, int height, const RECT& box, COLORREF colour,
                                          const RECT* clip) {
  return GdiReference(width, height, colour, clip,
                      [&](HDC dc) { Ellipse(dc, box.left, box.top, box.right, box.bottom); });
}

TEST(Primitives, OnePixelCircleOutlinesLightExactlyThePixelsOfGdiEllipse) {
  QUOR_WATCHDOG(120);
  // Odd and even sizes from a point to larger than the buffer, whole, leaving it on each side and
  // round its corners, with and without the window's clip rectangle; and boxes that are no
  // square or are given right to left, which take the general way.
  std::vector<RECT> boxes;
  for (int size = 1; size <= 70; size++) boxes.push_back({30, 20, 30 + size, 20 + size});
  for (POINT at : {POINT{-20, 30}, POINT{100, 30}, POINT{40, -25}, POINT{40, 85}, POINT{-15, -15},
                   POINT{105, 80}, POINT{0, 0}})
    for (int size : {9, 30, 41, 64}) boxes.push_back({at.x, at.y, at.x + size, at.y + size});
  boxes.push_back({-100, -150, 220, 170});
  boxes.push_back({10, 10, 50, 31});
  boxes.push_back({70, 60, 30, 20});
  boxes.push_back({40, 40, 40, 40});
  WithAndWithoutClip([&](stCanvas_t& c, const RECT* clip) {
    stEngineWindow_t* w = c.w.window;
    for (const RECT& box : boxes) {
      w->ClsBuffer(0, -1);
      w->DrawEllipse(box.left, box.top, box.right - box.left, box.bottom - box.top, (int)kRed, -1, true);
      std::vector<uint32_t> want = GdiReferenceEllipse(w->dibWidth, w->dibHeight, box, kRed, clip);
      EXPECT_EQ(c.Differing(want), 0) << "box " << box.left << "," << box.top << " to " << box.right << ","
                                      << box.bottom << (clip ? " clipped" : "");
    }
  });
}

TEST(Primitives, LineToContinuesFromTheEndOfTheLastLine) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // Each row: the line, then where LineTo goes next; the second stroke starts at the first's end.
  const struct {
    int width;  // pen size: 1 writes the pixels directly, 3 goes through GDI
    POINT a, b, next;
  } rows[] = {{1, {10, 10}, {40, 10}, {40, 30}},
              {3, {60, 10}, {90, 10}, {90, 30}},
              {1, {10, 50}, {40, 60}, {10, 90}}};
  for (const auto& r : rows) {
    stEngineWindow_t::SetPenSize(w, r.width);
    w->DrawLine(r.a.x, r.a.y, r.b.x, r.b.y, (int)kRed);
    ASSERT_TRUE(w->LineTo(r.next.x, r.next.y, (int)kBlue));
    // The pixel halfway along the second stroke.
    EXPECT_EQ(c.At((r.b.x + r.next.x) / 2, (r.b.y + r.next.y) / 2), Bgrx(kBlue)) << r.a.x << "," << r.a.y;
  }
  stEngineWindow_t::SetPenSize(w, 1);
  // A MoveTo after a line wins over the line's end.
  w->DrawLine(10, 95, 30, 95, (int)kRed);
  ASSERT_TRUE(w->MoveTo(100, 50, -1));
  ASSERT_TRUE(w->LineTo(100, 90, (int)kGreen));
  EXPECT_EQ(c.At(100, 70), Bgrx(kGreen));
  EXPECT_EQ(c.At(65, 72), 0u);  // nothing drawn from the line's end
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
  stEngineWindow_t::SetPenSize(w, 2);  // a wider pen than the DC's own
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

TEST(Primitives, OnePixelOutlinesInChangingColoursMakeNoPens) {
  QUOR_WATCHDOG(30);
  stCanvas_t c;
  stEngineWindow_t* w = c.w.window;
  // Pen sizes 0 and 1 both draw one pixel wide, with the DC's own pen in each call's colour.
  const COLORREF colours[] = {kRed, kBlue, kGreen, kRed};
  for (int size : {0, 1}) {
    stEngineWindow_t::SetPenSize(w, size);
    for (int i = 0; i < 4; i++) {
      w->ClsBuffer(0, -1);
      w->DrawEllipse(10, 10, 41, 41, (int)colours[i], -1, true);
      EXPECT_EQ(c.At(30, 10), Bgrx(colours[i])) << size << "," << i;  // top of the outline
      EXPECT_EQ(c.At(30, 11), 0u) << size << "," << i;                // one pixel thick
      EXPECT_EQ(c.At(30, 30), 0u) << size << "," << i;                // not filled
      w->DrawRectangle(60, 10, 20, 20, (int)kBlue, (int)colours[i], false);
      EXPECT_EQ(c.At(60, 15), Bgrx(colours[i])) << size << "," << i;
      EXPECT_EQ(c.At(70, 20), Bgrx(kBlue)) << size << "," << i;
    }
  }
  EXPECT_EQ(w->keptPen, nullptr);
  // A wider pen after them draws in its own colour, not the DC pen's last one.
  stEngineWindow_t::SetPenSize(w, 3);
  w->DrawEllipse(10, 60, 31, 31, (int)kGreen, -1, true);
  EXPECT_EQ(c.At(25, 60), Bgrx(kGreen));
  EXPECT_EQ(c.At(25, 61), Bgrx(kGreen));
  EXPECT_NE(w->keptPen, nullptr);
  stEngineWindow_t::SetPenSize(w, 1);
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
