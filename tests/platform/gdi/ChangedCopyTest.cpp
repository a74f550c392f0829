// Copies of a canvas to its window that bring over only what was drawn since the last copy: every
// kind of drawing reaches the window, a write nobody noted does not, and anything that changed the
// window behind the copy's back gets the whole again.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/testing/TestEntry.h"
#include "support/DibCanvas.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

constexpr int kW = 300, kH = 200;

struct ChangedCopyTest : ::testing::Test {
  void SetUp() override {
    window = CreateWindowExW(0, RecordingClass(L"QuorChangedCopyTest"), L"", WS_POPUP | WS_VISIBLE, 0, 0, kW,
                             kH, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    windowDc = GetDC(window);
    ASSERT_NE(DibTrackChanges(canvas.Bitmap()), nullptr);
    // The checks below look at what a copy leaves behind on purpose.
    checking = quor_test_check_copies(0);
  }
  void TearDown() override {
    quor_test_check_copies(checking);
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
  }
  BOOL Copy(int w = kW, int h = kH) { return BitBltChanges(windowDc, w, h, canvas.Dc()); }
  // The window's client area as the display has it, against the canvas: the first pixel that
  // differs, or "" when none does.
  std::string Differs(int w = kW, int h = kH) {
    Plat::stImage_t image;
    if (!Plat::ComposeWindow(window, true, &image)) return "no picture";
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const uint32_t p = image.pixels[(size_t)y * image.width + x];
        const COLORREF shown = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        if (shown != canvas.At(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return "";
  }
  COLORREF Shown(int x, int y) {
    Plat::stImage_t image;
    if (!Plat::ComposeWindow(window, true, &image)) return CLR_INVALID;
    const uint32_t p = image.pixels[(size_t)y * image.width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // A pixel written straight into the canvas's memory, noted or not.
  void Poke(int x, int y, COLORREF c, bool note) {
    unsigned char* p = canvas.Row(y) + (size_t)x * 4;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
    if (note) DibNoteChanged(DibTrackChanges(canvas.Bitmap()), RECT{x, y, x + 1, y + 1});
  }

  CDibCanvas canvas{kW, kH, RGB(240, 240, 240)};
  HWND window = nullptr;
  HDC windowDc = nullptr;
  int checking = 0;
};

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST_F(ChangedCopyTest, EveryKindOfDrawingReachesTheWindowOnTheNextCopy) {
  CDibCanvas sprite(40, 30, RGB(10, 200, 30));
  Fill(sprite.Dc(), {5, 5, 20, 20}, RGB(200, 10, 10));
  const std::vector<std::pair<const char*, std::function<void(HDC)>>> drawings = {
      {"FillRect", [](HDC dc) { Fill(dc, {33, 17, 90, 41}, RGB(1, 2, 3)); }},
      {"SetPixel", [](HDC dc) { SetPixel(dc, 299, 199, RGB(250, 0, 0)); }},
      {"LineTo",
       [](HDC dc) {
         MoveToEx(dc, -20, 3, nullptr);
         LineTo(dc, 280, 150);
       }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 100, 60, 190, 130); }},
      {"RoundRect", [](HDC dc) { RoundRect(dc, 250, 150, 320, 230, 9, 9); }},
      {"TextOutW", [](HDC dc) { TextOutW(dc, 61, 161, L"Quorlet", 7); }},
      {"BitBlt", [&](HDC dc) { BitBlt(dc, 270, 5, 40, 30, sprite.Dc(), 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 7, 120, 90, 61, sprite.Dc(), 0, 0, 40, 30, SRCCOPY); }},
      {"PatBlt", [](HDC dc) { PatBlt(dc, 140, 3, 17, 190, DSTINVERT); }},
      {"ScrollDC",
       [](HDC dc) {
         RECT area{0, 0, kW, kH};
         ScrollDC(dc, 0, -13, &area, &area, nullptr, nullptr);
       }},
      {"GradientFill",
       [](HDC dc) {
         TRIVERTEX v[2] = {{200, 40, 0xFF00, 0, 0, 0}, {260, 90, 0, 0, 0xFF00, 0}};
         GRADIENT_RECT r{0, 1};
         GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
       }},
  };
  ASSERT_TRUE(Copy());
  ASSERT_EQ(Differs(), "");
  for (const auto& [name, draw] : drawings) {
    draw(canvas.Dc());
    ASSERT_TRUE(Copy()) << name;
    EXPECT_EQ(Differs(), "") << "after " << name;
  }
}

TEST_F(ChangedCopyTest, AWriteNobodyNotedStaysBehindUntilItIsNoted) {
  ASSERT_TRUE(Copy());
  Poke(250, 150, RGB(9, 9, 9), false);
  Fill(canvas.Dc(), {10, 10, 20, 20}, RGB(0, 0, 250));
  ASSERT_TRUE(Copy());
  // Only the drawn tiles went: the far pixel, which nothing noted, is not on the window yet.
  EXPECT_EQ(Shown(15, 15), RGB(0, 0, 250));
  EXPECT_EQ(Shown(250, 150), RGB(240, 240, 240));
  DibNoteChanged(DibTrackChanges(canvas.Bitmap()), RECT{250, 150, 251, 151});
  ASSERT_TRUE(Copy());
  EXPECT_EQ(Differs(), "");
}

// Each case leaves a pixel nobody noted on the canvas, then changes the window or the copy in a way
// that must make the next copy take the whole: the pixel shows.
TEST_F(ChangedCopyTest, AnythingElseThatChangedTheWindowBringsTheWholeAgain) {
  CDibCanvas other(kW, kH, RGB(0, 90, 0));
  ASSERT_NE(DibTrackChanges(other.Bitmap()), nullptr);
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"drawing on the window", [&] { Fill(windowDc, {0, 0, 5, 5}, RGB(255, 0, 255)); }},
      {"a resize",
       [&] {
         SetWindowPos(window, nullptr, 0, 0, kW, kH + 10, SWP_NOMOVE | SWP_NOZORDER);
         SetWindowPos(window, nullptr, 0, 0, kW, kH, SWP_NOMOVE | SWP_NOZORDER);
       }},
      {"hidden and shown",
       [&] {
         ShowWindow(window, SW_HIDE);
         ShowWindow(window, SW_SHOW);
       }},
      {"another canvas copied there", [&] { ASSERT_TRUE(BitBltChanges(windowDc, kW, kH, other.Dc())); }},
      {"a plain copy there", [&] { ASSERT_TRUE(BitBlt(windowDc, 0, 0, kW, kH, other.Dc(), 0, 0, SRCCOPY)); }},
      {"a smaller copy before", [&] { ASSERT_TRUE(Copy(kW / 2, kH / 2)); }},
  };
  int shade = 0;
  for (const auto& [name, change] : cases) {
    ASSERT_TRUE(Copy());
    ASSERT_EQ(Differs(), "") << name;
    shade += 20;
    Poke(123, 77, RGB(shade, 0, 0), false);
    change();
    ASSERT_TRUE(Copy()) << name;
    EXPECT_EQ(Shown(123, 77), RGB(shade, 0, 0)) << name;
    EXPECT_EQ(Differs(), "") << name;
  }
}

// What only reads the window (another DC's GetPixel, a copy from the window back into a canvas, as
// a real-time window's read-back after each update) changes nothing there: the next copy still
// takes only what was drawn, and the pixel nobody noted stays behind.
TEST_F(ChangedCopyTest, ReadingTheWindowKeepsTheNextCopyToWhatWasDrawn) {
  CDibCanvas back(kW, kH, RGB(0, 0, 0));
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"another window DC's GetPixel",
       [&] {
         HDC dc = GetDC(window);
         (void)GetPixel(dc, 1, 1);
         ReleaseDC(window, dc);
       }},
      {"a copy from the window",
       [&] { ASSERT_TRUE(BitBlt(back.Dc(), 0, 0, 1, 1, windowDc, 0, 0, SRCCOPY)); }},
      {"an empty copy before", [&] { ASSERT_TRUE(Copy()); }},
  };
  int shade = 0;
  for (const auto& [name, read] : reads) {
    DibNoteChanged(DibTrackChanges(canvas.Bitmap()), RECT{0, 0, kW, kH});
    ASSERT_TRUE(Copy());
    ASSERT_EQ(Differs(), "") << name;
    shade += 20;
    Poke(250, 150, RGB(shade, 0, 0), false);
    read();
    Fill(canvas.Dc(), {10, 10, 20, 20}, RGB(0, 0, shade));
    ASSERT_TRUE(Copy()) << name;
    EXPECT_EQ(Shown(15, 15), RGB(0, 0, shade)) << name;
    EXPECT_NE(Shown(250, 150), RGB(shade, 0, 0)) << name << ": the copy took the whole";
  }
}

TEST_F(ChangedCopyTest, ACanvasPackedAndDrawnOnAgainReachesTheWindow) {
  // A screen-sized canvas laid out over the window's part only, as a window's back buffer is.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1200, -700, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP big = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(DibKeepColumns(big, kW, kH), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, big);
  ASSERT_NE(DibTrackChanges(big), nullptr);
  Fill(dc, {0, 0, kW, kH}, RGB(30, 60, 90));
  ASSERT_TRUE(BitBltChanges(windowDc, kW, kH, dc));
  for (int round = 0; round < 3; round++) {
    ASSERT_TRUE(DibPackPixels(big)) << round;
    // Drawn on while packed: unpacked, drawn, and on the window after the next copy.
    Fill(dc, {40 + round * 50, 40, 60 + round * 50, 60}, RGB(200, round * 100, 0));
    ASSERT_TRUE(BitBltChanges(windowDc, kW, kH, dc));
    EXPECT_EQ(Shown(50 + round * 50, 50), RGB(200, round * 100, 0)) << round;
  }
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(big);
}

TEST_F(ChangedCopyTest, AnyOtherPairOfDcsCopiesTheWhole) {
  // A canvas that keeps no record, and one copied to a memory DC: plain copies.
  CDibCanvas plain(kW, kH, RGB(0, 0, 90)), target(kW, kH, RGB(1, 1, 1));
  ASSERT_TRUE(BitBltChanges(windowDc, kW, kH, plain.Dc()));
  Plat::stImage_t image;
  ASSERT_TRUE(Plat::ComposeWindow(window, true, &image));
  EXPECT_EQ(image.pixels[(size_t)kH / 2 * image.width + kW / 2] & 0xFFFFFF, 0x5Au);
  ASSERT_TRUE(BitBltChanges(target.Dc(), kW, kH, canvas.Dc()));
  EXPECT_EQ(target.At(kW - 1, kH - 1), RGB(240, 240, 240));
  EXPECT_FALSE(BitBltChanges(nullptr, kW, kH, canvas.Dc()));
  EXPECT_TRUE(BitBltChanges(windowDc, 0, kH, canvas.Dc()));
}

TEST_F(ChangedCopyTest, DrawingFromOtherThreadsDuringCopiesIsNeverLeftBehind) {
  QUOR_WATCHDOG(120);
  quor_test_check_copies(1);  // every copy below compares the whole under its locks
  std::atomic<bool> stop{false};
  std::vector<std::thread> drawers;
  for (int t = 0; t < 2; t++)
    drawers.emplace_back([&, t] {
      for (int i = 0; !stop.load(); i++) {
        const int x = (i * 37 + t * 101) % (kW - 20), y = (i * 23 + t * 53) % (kH - 20);
        Fill(canvas.Dc(), {x, y, x + 20, y + 20}, RGB(i & 0xFF, t * 120, 40));
      }
    });
  for (int i = 0; i < 2000; i++) ASSERT_TRUE(Copy());
  stop = true;
  for (std::thread& d : drawers) d.join();
  ASSERT_TRUE(Copy());
  EXPECT_EQ(Differs(), "");
}

}  // namespace
