// The off-screen surface: captures from a window's back buffer, sizes of nothing, a bitmap made
// after a zero size, and text that leaves no font of the caller selected.
#include <gtest/gtest.h>

#include "engine/MemoryDC.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

uint32_t Pixel32(const stBitmap32_t& b, int x, int yFromTop) {
  // Rows are bottom-up.
  const uint8_t* row = b.pixels + (size_t)(b.height - 1 - yFromTop) * (size_t)b.stride;
  const uint8_t* p = row + (size_t)x * 4;
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
}

TEST(MemoryDC, CapturesFromTheBackBuffer) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  w.window->ClsBuffer(0, -1);
  w.window->DrawRectangle(0, 0, 4, 4, (int)RGB(255, 0, 0), -1, false);
  CMemoryDC surface(Engine(), w.window->hDrawDC, 8, 8, w.hwnd);
  // Negative coordinates capture from 0,0.
  stBitmap32_t at = surface.CaptureFrom(w.window->hDrawDC, -5, -5);
  ASSERT_EQ(at.width, 8);
  EXPECT_EQ(Pixel32(at, 1, 1), Bgrx(RGB(255, 0, 0)));
  EXPECT_EQ(Pixel32(at, 6, 6), 0u);
  at.Free();
  stBitmap24_t b24 = surface.CaptureToBitmap24(w.window->hDrawDC, 2, 2);
  ASSERT_EQ(b24.width, 8);
  // Bottom-up rows: the last row in memory is the top row, whose first two pixels are red.
  const uint8_t* top = b24.pixels + (size_t)7 * (size_t)b24.stride;
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(top[3 * 3 + 2], 0);
  b24.Free();
}

TEST(MemoryDC, EmptySurfacesAnswerEmptyRecords) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CMemoryDC noEngine(nullptr, w.window->hDrawDC, 8, 8);
  EXPECT_EQ(noEngine.CaptureFrom(w.window->hDrawDC, 0, 0).pixels, nullptr);
  EXPECT_EQ(noEngine.GetTextSize(L"x", w.window->hCurFont).cx, 0);
  CMemoryDC zero(Engine(), w.window->hDrawDC, 0, 10, w.hwnd);
  EXPECT_NE(zero.GetDC(), nullptr);
  EXPECT_EQ(zero.GetBitmap32().pixels, nullptr);
  EXPECT_EQ(zero.CaptureToBitmap24(w.window->hDrawDC, 0, 0).pixels, nullptr);
  EXPECT_FALSE(zero.Resize(0, 5));
  // A bitmap made after a zero size: the DC's own bitmap is the one put back at the end.
  HGDIOBJ original = GetCurrentObject(zero.GetDC(), OBJ_BITMAP);
  ASSERT_TRUE(zero.Resize(6, 6));
  EXPECT_EQ(GetCurrentObject(zero.GetDC(), OBJ_BITMAP), zero.GetBitmapHandle());
  ASSERT_TRUE(zero.Resize(7, 7));
  stBitmap32_t b = zero.GetBitmap32();
  EXPECT_EQ(b.width, 7);
  b.Free();
  EXPECT_NE(original, nullptr);
}

TEST(MemoryDC, TextAccumulatesAndTheFontIsNotLeftSelected) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CMemoryDC surface(Engine(), w.window->hDrawDC, 60, 30, w.hwnd);
  HFONT font = CreateFontW(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  HGDIOBJ before = GetCurrentObject(surface.GetDC(), OBJ_FONT);
  SIZE size = surface.GetTextSize(L"Hg", font);
  EXPECT_GT(size.cx, 8);
  EXPECT_GE(size.cy, 16);
  stBitmap32_t once = surface.DrawText(L"I", 2, 2, font);
  int white = 0;
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 60; x++) white += (Pixel32(once, x, y) & 0xFF) > 128;
  EXPECT_GT(white, 5);
  once.Free();
  stBitmap32_t twice = surface.DrawText(L"I", 30, 2, font);
  int whiteTwice = 0;
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 60; x++) whiteTwice += (Pixel32(twice, x, y) & 0xFF) > 128;
  EXPECT_GT(whiteTwice, white);  // the first text is still there
  twice.Free();
  EXPECT_EQ(GetCurrentObject(surface.GetDC(), OBJ_FONT), before);
  DeleteObject(font);
}

}  // namespace
