// Giving a DIB section's pixel memory back (DibDropPixels): only a large section selected in no DC
// and laid out whole gives it; its pixels read black after, and it is drawn on as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// Every 32-bit pixel of the canvas's memory is value.
bool AllPixels(const CDibCanvas& c, uint32_t value) {
  const auto* p = reinterpret_cast<const uint32_t*>(c.Bits());
  return std::all_of(p, p + (size_t)c.Width() * (size_t)c.Height(), [=](uint32_t v) { return v == value; });
}

TEST(DibDropTest, ALargeSectionInNoDcDropsItsPixelsAndIsDrawnOnAfter) {
  CDibCanvas c(800, 600, RGB(0, 128, 255));
  const uint32_t blue = reinterpret_cast<const uint32_t*>(c.Bits())[0];
  // Selected in its DC, it keeps its pixels.
  EXPECT_FALSE(DibDropPixels(c.Bitmap()));
  EXPECT_TRUE(AllPixels(c, blue));
  HBITMAP other = CreateCompatibleBitmap(c.Dc(), 1, 1);
  ASSERT_NE(SelectObject(c.Dc(), other), nullptr);
  ASSERT_TRUE(DibDropPixels(c.Bitmap()));
  EXPECT_TRUE(AllPixels(c, 0));
  SelectObject(c.Dc(), c.Bitmap());
  EXPECT_EQ(GetPixel(c.Dc(), 799, 599), RGB(0, 0, 0));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT part{10, 20, 30, 40};
  FillRect(c.Dc(), &part, red);
  DeleteObject(red);
  EXPECT_EQ(c.At(10, 20), RGB(255, 0, 0));
  EXPECT_EQ(c.At(29, 39), RGB(255, 0, 0));
  EXPECT_EQ(c.At(30, 40), RGB(0, 0, 0));
  DeleteObject(other);
}

TEST(DibDropTest, OtherBitmapsKeepTheirPixels) {
  CDibCanvas small(100, 100, RGB(0, 128, 255)), narrow(800, 600, RGB(0, 0, 0));
  HBITMAP other = CreateCompatibleBitmap(small.Dc(), 1, 1), other2 = CreateCompatibleBitmap(small.Dc(), 1, 1);
  ASSERT_NE(SelectObject(small.Dc(), other), nullptr);
  ASSERT_NE(SelectObject(narrow.Dc(), other2), nullptr);
  ASSERT_NE(DibKeepColumns(narrow.Bitmap(), 40, 30), nullptr);
  HBITMAP compatible = CreateCompatibleBitmap(small.Dc(), 800, 600);
  const uint32_t blue = reinterpret_cast<const uint32_t*>(small.Bits())[0];
  EXPECT_FALSE(DibDropPixels(small.Bitmap()));  // its pixels have no memory of their own
  EXPECT_FALSE(DibDropPixels(narrow.Bitmap()));
  EXPECT_FALSE(DibDropPixels(compatible));
  EXPECT_FALSE(DibDropPixels(nullptr));
  EXPECT_TRUE(AllPixels(small, blue));
  SelectObject(small.Dc(), small.Bitmap());
  SelectObject(narrow.Dc(), narrow.Bitmap());
  DeleteObject(compatible);
  DeleteObject(other);
  DeleteObject(other2);
}

}  // namespace
