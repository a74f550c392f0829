// The titled group frame: outline colours from the DC background, the two-outline type, the label
// gap in the top edge and the placements.
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

struct stFrameColours_t {
  uint32_t light, dark;
};

stFrameColours_t Derived(stEngineWindow_t* record) {
  COLORREF bg = GetBkColor(record->hDrawDC.load());
  auto lighten = [](int c) { return (65 * c + 8925) / 100; };
  int r = lighten(GetRValue(bg)), g = lighten(GetGValue(bg)), b = lighten(GetBValue(bg));
  return {(uint32_t)(r << 16 | g << 8 | b),
          (uint32_t)((r * 35 / 100) << 16 | (g * 35 / 100) << 8 | (b * 35 / 100))};
}

}  // namespace

TEST(GroupFrame, TwoOutlinesDarkThenLight) {
  stDrawWindow_t w;
  stFrameColours_t c = Derived(w.record);
  ASSERT_TRUE(w.window->DrawGroupFrame(CPoint(10, 10), CPoint(100, 50), "", false, 1, 0));
  EXPECT_EQ(w.Pixel(10, 30), c.dark);
  EXPECT_EQ(w.Pixel(11, 30), c.light);
  EXPECT_EQ(w.Pixel(60, 10), c.dark);
  EXPECT_EQ(w.Pixel(60, 11), c.light);
  EXPECT_EQ(w.Pixel(109, 30), c.dark);
  EXPECT_EQ(w.Pixel(60, 59), c.dark);
  EXPECT_EQ(w.Pixel(60, 30), 0u);
}

TEST(GroupFrame, LabelGapAndPlacements) {
  stDrawWindow_t w;
  stFrameColours_t c = Derived(w.record);
  kwType::ckw white = kw::TextColor(RgbColor(255, 255, 255));
  for (int placement : {0, 5, -1}) {
    w.Clear(RGB(0, 0, 0));
    ASSERT_TRUE(
        w.window->DrawGroupFrame(CPoint(20, 40), CPoint(180, 60), "Group", false, 0, placement, white));
    // The top edge has its 4-pixel stub, then a gap where the label sits.
    EXPECT_EQ(w.Pixel(22, 40), c.light) << placement;
    EXPECT_EQ(w.Pixel(27, 40), 0u) << placement;
    EXPECT_EQ(w.Pixel(190, 40), c.light) << placement;
    bool labelInk = false;
    for (int x = 28; x < 70; x++)
      for (int y = 32; y < 48; y++) labelInk |= w.Pixel(x, y) == 0xFFFFFFu;
    EXPECT_TRUE(labelInk) << placement;
  }
  // A label wider than the frame leaves only the stub.
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(
      w.window->DrawGroupFrame(CPoint(20, 40), CPoint(30, 60), "A long group label", false, 0, 0, white));
  EXPECT_EQ(w.Pixel(22, 40), c.light);
  for (int x = 25; x < 49; x++) EXPECT_NE(w.Pixel(x, 40), c.light) << x;
  // Type 2 draws the label only.
  w.Clear(RGB(0, 0, 0));
  ASSERT_TRUE(w.window->DrawGroupFrame(CPoint(20, 40), CPoint(180, 60), "Group", false, 2, 1, white));
  EXPECT_EQ(w.Pixel(20, 70), 0u);
  ASSERT_TRUE(w.window->DrawGroupFrame(CPoint(20, 110), CPoint(180, 40), "Options", false, 1, 0, white));
  w.Show();
  w.Snapshot("group_frame.png");
  CWindow unbound;
  EXPECT_FALSE(unbound.DrawGroupFrame(CPoint(1, 1), CPoint(5, 5), "x", false, 0, 0));
}
