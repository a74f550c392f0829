// The window record's back buffer, lock words, closing flags and masks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gdi/FillKind.h"
#include "platform/gdi/Pixels.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::BufferPixel;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

// Sends the canvas-size request (kRequestCanvasSize) as the per-id operation does.
void GrowCanvas(CTestWindow& w, int width, int height) {
  w.window->sizeRequest = {width, height};
  SendMessageW(w.hwnd, kEngineMessage, kRequestCanvasSize, (LPARAM)&w.window->sizeRequest);
}

TEST(BackBuffer, InitDCsMakesATopDownBufferOfTheCreationSize) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 130, 70);
  stEngineWindow_t* r = w.window;
  EXPECT_EQ(r->dibWidth, 130);
  EXPECT_EQ(r->dibHeight, 70);
  EXPECT_EQ(r->dibStride, 130 * 4);
  EXPECT_EQ(r->hDib, r->hBackBitmap);
  ASSERT_NE(r->dibBits, nullptr);
  EXPECT_EQ(r->backBufferSize.cx, 130);
  EXPECT_EQ(r->maxClientSize.cy, 70);
  EXPECT_EQ(r->hDrawDC.load(), r->hBackDC);
  EXPECT_EQ(r->onBackBuffer.load(), 1);
  EXPECT_EQ(r->drawMode.load(), 2);
  DIBSECTION ds{};
  ASSERT_GT(GetObjectW(r->hDib, sizeof(ds), &ds), 0);
  EXPECT_EQ(ds.dsBmih.biHeight, -70);
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  // The buffer starts as the background, and pixels written through dibBits are what GDI sees.
  EXPECT_EQ(BufferPixel(r, 0, 0), QuorTest::Bgrx(r->bgColor));
  r->dibBits[5 * 130 + 6] = 0x00123456;
  r->NoteDibWritten(RECT{6, 5, 7, 6});
  EXPECT_EQ(GetPixel(r->hBackDC, 6, 5), RGB(0x12, 0x34, 0x56));
}

TEST(BackBuffer, ZeroOrNegativeCreationSizesTakeTheClientSize) {
  QUOR_WATCHDOG(30);
  Engine();
  // Each row: the size asked for; a zero or negative side takes the client size, and a client
  // area without pixels gets no buffer, never a negative size on record.
  const SIZE cases[] = {{0, 60}, {80, 0}, {-5, 60}, {80, -1}};
  for (SIZE size : cases) {
    CTestWindow w("", size.cx, size.cy);
    RECT client{};
    GetClientRect(w.hwnd, &client);
    bool pixels = client.right > 0 && client.bottom > 0;
    EXPECT_EQ(w.window->dibWidth, pixels ? client.right : 0) << size.cx << "x" << size.cy;
    EXPECT_EQ(w.window->dibHeight, pixels ? client.bottom : 0) << size.cx << "x" << size.cy;
    EXPECT_EQ(w.window->backBufferSize.cx, w.window->dibWidth);
    EXPECT_EQ(w.window->backBufferSize.cy, w.window->dibHeight);
    EXPECT_GE(w.window->maxClientSize.cx, 0);
    EXPECT_GE(w.window->maxClientSize.cy, 0);
  }
}

TEST(BackBuffer, GrowingGivesALargerBlackBufferAndNeverShrinks) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 100, 60);
  stEngineWindow_t* r = w.window;
  HBITMAP before = r->hDib;
  // Each row: the size asked for, the buffer size after it.
  struct stCase_t {
    SIZE ask, after;
  };
  const stCase_t cases[] = {
      {{90, 50}, {100, 60}},   // smaller in both: nothing changes
      {{160, 40}, {160, 60}},  // wider but shorter: the height is kept
      {{100, 90}, {160, 90}},
      {{200, 120}, {200, 120}},
  };
  for (const stCase_t& c : cases) {
    CQuorkit::RunOnGuiThread([&] { r->GrowBackBuffer(c.ask); });
    EXPECT_EQ(r->backBufferSize.cx, c.after.cx) << c.ask.cx << "x" << c.ask.cy;
    EXPECT_EQ(r->backBufferSize.cy, c.after.cy) << c.ask.cx << "x" << c.ask.cy;
    EXPECT_EQ(r->dibWidth, c.after.cx);
    EXPECT_EQ(r->dibHeight, c.after.cy);
  }
  EXPECT_NE(r->hDib, before);
  EXPECT_EQ(GetObjectType(before), 0u);     // the old DIB was deleted
  EXPECT_EQ(BufferPixel(r, 199, 119), 0u);  // the new one starts black
  EXPECT_EQ(GetCurrentObject(r->hBackDC, OBJ_BITMAP), r->hDib);
  // A grow while another bitmap is selected (ownBitmapSelected 0) changes nothing.
  r->ownBitmapSelected = 0;
  CQuorkit::RunOnGuiThread([&] { r->GrowBackBuffer({400, 400}); });
  EXPECT_EQ(r->dibWidth, 200);
  r->ownBitmapSelected = 1;
}

TEST(BackBuffer, AnImpossibleSizeKeepsTheOldBuffer) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 50, 40);
  stEngineWindow_t* r = w.window;
  // Sides beyond what a bitmap may have are cut to the largest side; a buffer that cannot be
  // made at all leaves the old one in place, so drawing and pixel writes keep a target.
  CQuorkit::RunOnGuiThread([&] { r->GrowBackBuffer({100000, 100000}); });
  ASSERT_NE(r->dibBits, nullptr);
  ASSERT_NE(r->hDib, nullptr);
  EXPECT_LE(r->dibWidth, 32767);
  EXPECT_EQ(GetCurrentObject(r->hBackDC, OBJ_BITMAP), r->hDib);
  EXPECT_EQ(r->backBufferSize.cx, r->dibWidth);
}

TEST(BackBuffer, AGrownCanvasKeepsItsOldSideOnlyWithinTheAreaBound) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 50, 40);
  stEngineWindow_t* r = w.window;
  CQuorkit::RunOnGuiThread([&] { r->GrowBackBuffer({2000, 100}); });
  ASSERT_EQ(r->backBufferSize.cx, 2000);
  // A tall narrow size on the wide canvas: the height asked for is taken, the old width only as far
  // as the area bound lets it (a canvas 2000 x 32767 would hold four times as many pixels).
  CQuorkit::RunOnGuiThread([&] { r->GrowBackBuffer({300, kSizeLimit}); });
  EXPECT_EQ(r->backBufferSize.cy, kSizeLimit);
  EXPECT_EQ(r->backBufferSize.cx, (LONG)(kAreaLimit / kSizeLimit));
  EXPECT_LE((long long)r->dibWidth * r->dibHeight, kAreaLimit);
}

TEST(BackBuffer, AWindowSizePastTheAreaBoundKeepsTheCanvasWithinItOverTheClientArea) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 50, 40);
  stEngineWindow_t* r = w.window;
  RECT outer{}, client{};
  GetWindowRect(w.hwnd, &outer);
  GetClientRect(w.hwnd, &client);
  const SIZE frame{(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
  ASSERT_GT(frame.cy, 0);
  // A client area within the area bound whose frame (a menu bar added, say) carries the whole
  // window past it: the canvas covers the client area and holds no more than the bound.
  const SIZE wanted{7680, (LONG)(kAreaLimit / 7680)};
  r->sizeRequest = {wanted.cx + frame.cx, wanted.cy + frame.cy};
  SendMessageW(w.hwnd, kEngineMessage, kRequestSize, (LPARAM)&r->sizeRequest);
  EXPECT_GE(r->backBufferSize.cx, wanted.cx);
  EXPECT_GE(r->backBufferSize.cy, wanted.cy);
  EXPECT_LE((long long)r->dibWidth * r->dibHeight, kAreaLimit);
}

TEST(BackBuffer, CanvasRequestGrowsThenClearsToTheBackground) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("bgColor=Green", 60, 40);
  GrowCanvas(w, 90, 70);
  EXPECT_EQ(w.window->dibWidth, 90);
  EXPECT_EQ(BufferPixel(w.window, 10, 10), QuorTest::Bgrx(RGB(0, 255, 0)));
}

// What a clear leaves: one colour, or a gradient from top to bottom (first colour at the top).
struct stClearResult_t {
  COLORREF first = 0, second = 0;
  bool gradient = false;
};

// The pixel a top-to-bottom gradient gives row i of n: each channel steps from the first colour to
// the second in 16 bits, of which the high byte is kept.
uint32_t GradientPixel(const stClearResult_t& g, int i, int n) {
  auto channel = [&](int from, int to) {
    const int64_t a = (int64_t)from << 8, b = (int64_t)to << 8;
    return (uint32_t)((a + (b - a) * i / n) >> 8);
  };
  return channel(GetBValue(g.first), GetBValue(g.second)) |
         channel(GetGValue(g.first), GetGValue(g.second)) << 8 |
         channel(GetRValue(g.first), GetRValue(g.second)) << 16;
}

// A pixel of the pattern the canvas holds before each clear: no two neighbours alike.
uint32_t PatternPixel(int x, int y) { return ((uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u) & 0xFFFFFF; }

// Every form of clear, on canvases of one pixel, of odd sizes, and of sizes around the one from which
// fills are written past the caches, with and without a canvas wider and taller than the client
// area: the area the form clears (the client area, or the whole canvas for the buffer forms) holds
// what the clear gives it, and every other pixel of the canvas what it held before. Fills choose as
// on this processor with a 4 MiB third-level cache, whose streaming size in rows fits on the screen:
// below it, in the stores it takes through the caches (fast strings, on a processor that takes
// them, for rows of 1024 pixels and more).
TEST(BackBuffer, EachFormOfClearFillsItsAreaAndNothingElse) {
  QUOR_WATCHDOG(120);
  Gdi::CFillCacheForTests caches(uint64_t{4} << 20);
  Engine();
  constexpr COLORREF kFirst = RGB(250, 10, 120), kSecond = RGB(3, 200, 91);
  // 1024-pixel rows whose count makes the streaming size exactly.
  const int kRows = (int)(Gdi::StreamedFillBytes(Gdi::FillProcessor()) / 4 / 1024);
  static_assert(Gdi::kStringRunBytes == 1024 * 4, "rows of 1024 pixels are the shortest fast-string runs");
  struct stSize_t {
    SIZE client, canvas;  // canvas {0, 0}: the one the window is made with
  };
  const stSize_t sizes[] = {
      {{1, 1}, {0, 0}},
      {{37, 23}, {0, 0}},
      {{37, 23}, {101, 61}},
      {{151, 23}, {203, 61}},
      {{1024, kRows - 1}, {0, 0}},
      {{1024, kRows - 1}, {1031, kRows + 5}},  // rows apart, each the shortest fast-string run
      {{1024, kRows}, {0, 0}},
      {{1024, kRows}, {1031, kRows + 5}},
      {{1023, kRows + 1}, {1030, kRows + 1}},
  };
  // In this order: each form's colourless clear repeats what the one before it set.
  struct stForm_t {
    const char* what;
    bool buffer;
    int colour1, colour2;
    stClearResult_t result;
  };
  const stForm_t forms[] = {
      {"a colour", false, (int)kFirst, -1, {kFirst, kFirst, false}},
      {"the background", false, -1, -1, {kFirst, kFirst, false}},
      {"two colours", false, (int)kFirst, (int)kSecond, {kFirst, kSecond, true}},
      {"the gradient again", false, -1, -1, {kFirst, kSecond, true}},
      {"the buffer, a colour", true, (int)kSecond, -1, {kSecond, kSecond, false}},
      {"the buffer, the background", true, -1, -1, {kSecond, kSecond, false}},
      {"the buffer, two colours", true, (int)kSecond, (int)kFirst, {kSecond, kFirst, true}},
      {"the buffer, the gradient again", true, -1, -1, {kSecond, kFirst, true}},
  };
  for (const stSize_t& size : sizes) {
    CTestWindow w("", size.client.cx, size.client.cy, 0, 0);
    stEngineWindow_t* r = w.window;
    ASSERT_NE(r, nullptr);
    if (size.canvas.cx) GrowCanvas(w, size.canvas.cx, size.canvas.cy);
    RECT client{};
    GetClientRect(w.hwnd, &client);
    // A window is at least some 120 pixels wide: a narrower canvas is cleared within a wider client
    // area, which the clear clips to the canvas.
    ASSERT_GE(client.right, size.client.cx);
    ASSERT_EQ(client.bottom, size.client.cy);
    const int width = r->dibWidth, height = r->dibHeight;
    for (const stForm_t& form : forms) {
      SCOPED_TRACE(::testing::Message() << size.client.cx << "x" << size.client.cy << " on " << width << "x"
                                        << height << ", " << form.what);
      {
        CDrawLock hold(r, 2);
        const size_t row = r->DibRowWords(width, height);
        for (int y = 0; y < height; y++)
          for (int x = 0; x < width; x++) r->dibBits[(size_t)y * row + x] = PatternPixel(x, y);
        r->NoteDibWritten(RECT{0, 0, width, height});
      }
      if (form.buffer)
        r->ClsBuffer(form.colour1, form.colour2);
      else
        r->Cls(form.colour1, form.colour2);
      const RECT area = form.buffer ? RECT{0, 0, width, height} : client;
      CDrawLock hold(r, 2);
      const size_t row = r->DibRowWords(width, height);
      int wrong = 0;
      for (int y = 0; y < height && wrong < 3; y++) {
        const bool rowIn = y >= area.top && y < area.bottom;
        const uint32_t cleared = form.result.gradient
                                     ? GradientPixel(form.result, y - area.top, area.bottom - area.top)
                                     : QuorTest::Bgrx(form.result.first);
        for (int x = 0; x < width && wrong < 3; x++) {
          const uint32_t want = rowIn && x >= area.left && x < area.right ? cleared : PatternPixel(x, y);
          const uint32_t got = r->dibBits[(size_t)y * row + x];
          if (got != want) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", not " << want;
            wrong++;
          }
        }
      }
    }
  }
}

TEST(BackBuffer, GrowWaitsForTheCallersDrawLock) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("", 60, 40);
  stEngineWindow_t* r = w.window;
  r->LockDraw(7);
  uint32_t* bits = r->dibBits;
  std::atomic<bool> grown{false};
  std::thread gui([&] {
    GrowCanvas(w, 120, 80);
    grown = true;
  });
  Sleep(100);
  // While the caller holds the lock the buffer it writes into stays in place.
  EXPECT_FALSE(grown.load());
  EXPECT_EQ(r->dibBits, bits);
  bits[0] = 0x00FFFFFF;
  r->UnlockDraw();
  gui.join();
  EXPECT_TRUE(grown.load());
  EXPECT_EQ(r->dibWidth, 120);
}

TEST(BackBuffer, DrawLockKeepsTheReasonsOfHolderAndWaiter) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->LockDraw(11);
  EXPECT_EQ(r->lockReason.load(), 11);
  EXPECT_FALSE(r->TryLockDraw(12));
  EXPECT_EQ(r->prevLockReason.load(), 11);
  EXPECT_EQ(r->lockReason.load(), 12);
  r->UnlockDraw();
  EXPECT_TRUE(r->TryLockDraw(13));
  r->UnlockDraw();
  // Each lock word sits alone in its 128-byte block.
  for (stLockWord_t* word : {r->drawLock, r->blitLock, r->paintLock, r->textLock, r->shadowTextLock})
    EXPECT_EQ((uintptr_t)word % 128, 0u);
}

TEST(BackBuffer, ClosingFlags) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->closeButtonPressed = 1;
  EXPECT_TRUE(r->CloseButtonPressed(true));
  EXPECT_TRUE(r->CloseButtonPressed(true));
  EXPECT_TRUE(r->CloseButtonPressed(false));
  EXPECT_FALSE(r->CloseButtonPressed(false));
  EXPECT_FALSE(r->WindowClosing());
  r->closeRequested = 1;
  EXPECT_TRUE(r->WindowClosing());
  EXPECT_TRUE(r->ResetClosing());
  EXPECT_FALSE(r->WindowClosing());
}

TEST(BackBuffer, MaskBitsArePackedAndRowsPaddedTo16Bits) {
  QUOR_WATCHDOG(30);
  Engine();
  // A 10-pixel row: bits for all ten pixels in two bytes; the threshold is exclusive.
  const uint8_t row[10] = {255, 0, 200, 100, 101, 0, 0, 0, 255, 255};
  HBITMAP mask = MakeMaskBitmapFromBytes(row, 10, 1, 100);
  ASSERT_NE(mask, nullptr);
  BITMAP info{};
  GetObjectW(mask, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 10);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, mask);
  const bool set[10] = {true, false, true, false, true, false, false, false, true, true};
  for (int x = 0; x < 10; x++) EXPECT_EQ(GetPixel(dc, x, 0) == RGB(255, 255, 255), set[x]) << x;
  DeleteDC(dc);
  DeleteObject(mask);
  EXPECT_EQ(MakeMaskBitmapFromBytes(nullptr, 4, 4, 0), nullptr);
  EXPECT_EQ(MakeMaskBitmapFromBytes(row, 0, 1, 0), nullptr);
  EXPECT_EQ(MakeMaskBitmapFromBytes(row, 10, -1, 0), nullptr);
}

TEST(BackBuffer, DestructionWaitsForADrawingSwitchAndTheDrawer) {
  QUOR_WATCHDOG(30);
  Engine();
  auto* w = new CTestWindow("");
  stEngineWindow_t* r = w->window;
  HWND hwnd = w->hwnd;
  r->switchBusy = 1;  // a switch is running on the caller's thread
  std::atomic<bool> destroyed{false};
  std::thread gui([&] {
    SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)hwnd);
    destroyed = true;
  });
  Sleep(50);
  EXPECT_FALSE(destroyed.load());
  EXPECT_TRUE(IsWindow(hwnd));
  // The drawer holding the draw lock is waited for too, once the switch has ended.
  r->LockDraw(3);  // taken while the destruction still waits for the switch
  r->switchBusy = 0;
  Sleep(50);
  EXPECT_FALSE(destroyed.load());
  r->UnlockDraw();
  gui.join();
  EXPECT_TRUE(destroyed.load());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(Engine()->FindById(w->id), nullptr);
  w->hwnd = nullptr;
  delete w;
}

}  // namespace

namespace {

// Every window starts on its font named "Default" and keeps the fonts its sliders and buttons start
// with; a second window shares the records the first one made.
TEST(BackBuffer, WindowsGetTheirStandardFonts) {
  QUOR_WATCHDOG(30);
  CTestWindow first("");
  CTestWindow second("");
  CWinEngine* e = Engine();
  stFontRecord_t* standard = e->FindFontRecord("DEFAULT");
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->height, -15);
  EXPECT_EQ(first.window->hCurFont, standard->regular);
  EXPECT_EQ(first.window->fontRecord, standard);
  stFontRecord_t* slider = e->FindFontRecord("DEFAULTSLIDERTEXT");
  stFontRecord_t* button = e->FindFontRecord("DEFAULTBUTTONTEXT");
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(slider->height, -13);
  EXPECT_EQ(button->height, -13);
  EXPECT_EQ(first.window->hSliderFont, slider->regular);
  EXPECT_EQ(first.window->hButtonFont, button->regular);
  EXPECT_EQ(second.window->hCurFont, standard->regular);
  EXPECT_EQ(second.window->hSliderFont, slider->regular);
  EXPECT_EQ(second.window->hButtonFont, button->regular);
}

}  // namespace
