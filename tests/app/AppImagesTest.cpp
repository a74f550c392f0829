// The application's bitmap services: made through the main window, and the bitmap windows it opens
// shown as top-level windows with the bitmap's pixels.
#include <gtest/gtest.h>

#include "app/CQuorkit.h"
#include "image/BuiltinPackages.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

TEST(AppImages, BitmapsAreMadeAndResizedByTheMainWindow) {
  Engine();
  CBitmap made = CQuorkit::CreateBitmap(SIZE{30, 20});
  ASSERT_TRUE(made.HasData());
  EXPECT_EQ(made.width, 30);
  EXPECT_EQ(made.height, 20);
  // A row of 30 pixels at three bytes each is 90 bytes, and the next multiple of four is 92.
  EXPECT_EQ(made.stride, 92);  // rows rounded up to four bytes
  ASSERT_TRUE(made.Fill(RgbColor(200, 40, 10)));
  CBitmap half = CQuorkit::ResizeBitmap(made, SIZE{15, 10}, 2);
  ASSERT_TRUE(half.HasData());
  EXPECT_EQ(half.width, 15);
  EXPECT_EQ(half.height, 10);
  // Index 2 is the red byte of the first pixel. The source has one colour throughout, so averaging
  // neighbours cannot change it and an exact comparison holds.
  EXPECT_EQ(half.pixels[2], 200);  // red stays red (blue-green-red order)
  EXPECT_FALSE(CQuorkit::ResizeBitmap(made, 0, 0, 2).HasData());
  EXPECT_FALSE(CQuorkit::CreateBitmap(SIZE{0, 5}).HasData());

  const stBuiltinPackage_t* skin = FindBuiltinPackage(kPkgSliderSkin);
  ASSERT_NE(skin, nullptr);
  // Starting from false shows that the successful lookup sets the flag. The failed lookup below
  // must then clear it again, because it reuses the same variable.
  bool ok = false;
  EXPECT_EQ(CQuorkit::GetPackageBitmap("Bitmaps:BarGraphic", skin->data, &ok).width, 200);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(CQuorkit::GetPackageBitmap("Bitmaps:Missing", skin->data, &ok).HasData());
  EXPECT_FALSE(ok);
}

TEST(AppImages, BitmapWindowsShowThePixelsAtTheirPlace) {
  Engine();
  CBitmap picture = CQuorkit::CreateBitmap(SIZE{160, 120});
  ASSERT_TRUE(picture.Fill(RgbColor(0, 160, 60)));
  CWindow* w = CQuorkit::BitmapWindowAt(POINT{140, 90}, picture);
  ASSERT_NE(w, &CWindow::Fallback());
  WaitIdle();
  EXPECT_TRUE(w->isVisible());
  POINT at = w->GetWinLocation();
  EXPECT_EQ(at.x, 140);
  EXPECT_EQ(at.y, 90);
  uint32_t p = ScreenPixel(w->GetWindowHandle(), 20, 20);
  // Green is the middle byte whether red or blue comes first, so the check does not depend on the
  // byte order of the screen pixel.
  EXPECT_EQ((p >> 8) & 255, 160u) << std::hex << p;
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "app-bitmap-window.png").empty());
  CWindow* flipped = CQuorkit::BitmapWindowR(picture);
  EXPECT_NE(flipped, &CWindow::Fallback());
  // The same bitmap is shown a second time, and this must open a window of its own, not hand back
  // the first.
  EXPECT_NE(flipped, w);
}

}  // namespace
