// Fast lines written straight into a window's canvas reach the window by the tiles along them: every
// pixel of a line at any slope, clipped or not, is on the window after the next update, and a pixel
// off the line that nobody noted is not.
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/testing/TestEntry.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

const stColorGradient_t kRed = Solid(255, 0, 0);
const stColorGradient_t kBlue = Solid(0, 0, 255);

// The window's client area as the display has it against the canvas: the first pixel that
// differs, or "".
std::string Differs(const stDrawWindow_t& w) {
  Plat::stImage_t image;
  if (!Plat::ComposeWindow(w.record->hWnd, true, &image)) return "no picture";
  for (int y = 0; y < w.height; y++)
    for (int x = 0; x < w.width; x++)
      if ((image.pixels[(size_t)y * image.width + x] & 0xFFFFFF) != w.Pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}

uint32_t Shown(const stDrawWindow_t& w, int x, int y) {
  Plat::stImage_t image;
  if (!Plat::ComposeWindow(w.record->hWnd, true, &image)) return 0xFFFFFFFF;
  return image.pixels[(size_t)y * image.width + x] & 0xFFFFFF;
}

// A pixel written straight into the canvas without a note.
void Poke(stDrawWindow_t& w, int x, int y, uint32_t rgb) {
  CDrawLock hold(w.record, 2);
  w.record->dibBits[(size_t)y * w.record->DibRowWords(x + 1, y + 1) + (size_t)x] = rgb;
}

struct CopyCheckOff {
  int before = quor_test_check_copies(0);  // the tests look at what a copy leaves behind themselves
  ~CopyCheckOff() { quor_test_check_copies(before); }
};

}  // namespace

TEST(ChangedLines, EveryPixelOfALineAtAnySlopeReachesTheWindow) {
  CopyCheckOff off;
  stDrawWindow_t w(400, 300);
  w.Show();
  struct stLine_t {
    int x1, y1, x2, y2;
  };
  const std::vector<stLine_t> lines = {
      {0, 0, 399, 299},     {399, 0, 0, 299},   {0, 299, 399, 0},    {5, 5, 394, 6},
      {10, 3, 11, 296},     {-50, 10, 450, 20}, {10, -100, 30, 500}, {200, 150, 201, 150},
      {200, 150, 200, 151}, {390, 290, 7, 13},  {31, 15, 33, 17},    {-100000, -50000, 100000, 60000},
      {63, 0, 64, 299},     {0, 16, 399, 15},   {300, 299, 301, 0},  {1, 1, 2, 31},
      {-3, 150, 1000, 151}, {399, 299, 398, 0}, {12, 100, 380, 133}, {380, 133, 12, 100},
  };
  for (size_t i = 0; i < lines.size(); i++) {
    const stLine_t& l = lines[i];
    ASSERT_TRUE(w.window->DrawLineFast(l.x1, l.y1, l.x2, l.y2, i % 2 ? kRed : kBlue)) << i;
    w.Show();
    ASSERT_EQ(Differs(w), "") << "line " << i << ": (" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", "
                              << l.y2 << ")";
  }
}

TEST(ChangedLines, ALongLineCopiesTheTilesAlongItNotItsBox) {
  CopyCheckOff off;
  stDrawWindow_t w(400, 300);
  w.Show();
  // Far from the diagonal, inside its box: not copied unless the whole box was noted.
  Poke(w, 380, 10, 0x00FF00);
  ASSERT_TRUE(w.window->DrawLineFast(0, 0, 399, 299, kRed));
  w.Show();
  EXPECT_EQ(Shown(w, 0, 0), 0xFF0000u);
  EXPECT_EQ(Shown(w, 396, 297), 0xFF0000u);
  EXPECT_EQ(Shown(w, 380, 10), 0u);
}
