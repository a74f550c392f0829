// Sections laid out smaller than their size and then packed (DibPackPixels): whatever touches one
// next (a drawing, a copy out, a pixel or row read, the object's description, a writer straight
// into its memory) finds every pixel it had, as on a twin that was never packed; and only such a
// section, with memory of its own, packs.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// Large enough that its pixels are a mapping of their own, which the system can take back.
constexpr int kWidth = 1024, kHeight = 600, kKeptW = 200, kKeptH = 150;

void Draw(HDC dc) {
  for (int y = 0; y < kKeptH; y += 10) {
    const RECT band{0, y, kKeptW, y + 10};
    HBRUSH brush = CreateSolidBrush(RGB(y, 255 - y, (y * 7) & 0xFF));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  Ellipse(dc, 20, 20, 120, 90);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, 30, 100, L"packed", 6);
  for (int x = 0; x < kKeptW; x += 3) SetPixel(dc, x, (x * 13) % kKeptH, RGB(x, 1, 2));
}

// Every pixel of both, read by copying each whole into a plain section.
::testing::AssertionResult SameAs(CDibCanvas& a, CDibCanvas& b, int width = kWidth, int height = kHeight) {
  CDibCanvas aCopy(width, height, RGB(0, 0, 0)), bCopy(width, height, RGB(0, 0, 0));
  if (!BitBlt(aCopy.Dc(), 0, 0, width, height, a.Dc(), 0, 0, SRCCOPY) ||
      !BitBlt(bCopy.Dc(), 0, 0, width, height, b.Dc(), 0, 0, SRCCOPY))
    return ::testing::AssertionFailure() << "no copy";
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (aCopy.At(x, y) != bCopy.At(x, y))
        return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << std::hex
                                             << aCopy.At(x, y) << " against " << bCopy.At(x, y);
  return ::testing::AssertionSuccess();
}

TEST(PackedDibTest, WhateverTouchesAPackedSectionFindsItsPixels) {
  const struct {
    const char* name;
    // Touches the section; answers what it read, to be the same on both.
    std::function<std::vector<uint32_t>(CDibCanvas&)> touch;
  } cases[] = {
      {"copied out", [](CDibCanvas&) { return std::vector<uint32_t>{}; }},
      {"drawn on",
       [](CDibCanvas& c) {
         const RECT r{50, 40, 150, 60};
         FillRect(c.Dc(), &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
         return std::vector<uint32_t>{};
       }},
      {"a pixel read",
       [](CDibCanvas& c) {
         return std::vector<uint32_t>{GetPixel(c.Dc(), 60, 50), GetPixel(c.Dc(), kKeptW - 1, kKeptH - 1)};
       }},
      {"rows read",
       [](CDibCanvas& c) {
         BITMAPINFO info{};
         info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         std::vector<uint32_t> rows((size_t)kWidth * 4);
         GetDIBits(c.Dc(), c.Bitmap(), 60, 4, rows.data(), &info, DIB_RGB_COLORS);
         return rows;
       }},
      {"described",
       [](CDibCanvas& c) {
         DIBSECTION ds{};
         GetObjectW(c.Bitmap(), sizeof(ds), &ds);
         const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
         const size_t stride = (size_t)ds.dsBm.bmWidthBytes / 4;
         return std::vector<uint32_t>{bits[70 * stride + 80], bits[10 * stride + 190]};
       }},
      {"written straight into",
       [](CDibCanvas& c) {
         // A writer lays out what it reaches, then goes to the memory at the stride that gives.
         DibReachColumns(c.Bitmap(), 101, 81);
         DIBSECTION ds{};
         GetObjectW(c.Bitmap(), sizeof(ds), &ds);
         auto* bits = static_cast<uint32_t*>(ds.dsBm.bmBits);
         bits[80 * ((size_t)ds.dsBm.bmWidthBytes / 4) + 100] = 0x123456;
         return std::vector<uint32_t>{};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibCanvas twin(kWidth, kHeight, RGB(0, 0, 0)), packed(kWidth, kHeight, RGB(0, 0, 0));
    ASSERT_NE(DibKeepColumns(twin.Bitmap(), kKeptW, kKeptH), nullptr);
    const stDibColumns_t* layout = DibKeepColumns(packed.Bitmap(), kKeptW, kKeptH);
    ASSERT_NE(layout, nullptr);
    Draw(twin.Dc());
    Draw(packed.Dc());
    ASSERT_TRUE(DibPackPixels(packed.Bitmap()));
    // Nothing reads as laid out while packed: a writer asks for its part first.
    EXPECT_EQ(layout->columns.load(), 0);
    EXPECT_EQ(layout->rows.load(), 0);
    EXPECT_FALSE(DibPackPixels(packed.Bitmap()));  // once
    EXPECT_EQ(c.touch(packed), c.touch(twin));
    EXPECT_TRUE(SameAs(packed, twin));
    EXPECT_GE(layout->columns.load(), kKeptW);
    EXPECT_GE(layout->rows.load(), kKeptH);
  }
}

TEST(PackedDibTest, OnlyALargeSectionLaidOutInPartPacks) {
  CDibCanvas whole(kWidth, kHeight, RGB(0, 0, 0)), small(100, 50, RGB(0, 0, 0));
  EXPECT_FALSE(DibPackPixels(whole.Bitmap()));  // laid out whole
  ASSERT_NE(DibKeepColumns(small.Bitmap(), 20, 20), nullptr);
  EXPECT_FALSE(DibPackPixels(small.Bitmap()));  // its pixels are heap memory
  EXPECT_FALSE(DibPackPixels(nullptr));
  // A refused section is as it was.
  const RECT r{0, 0, 20, 20};
  FillRect(small.Dc(), &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetPixel(small.Dc(), 5, 5), RGB(255, 255, 255));
}

// A small section laid out whole (a child window's canvas) packs through DibPackWhole: its pixels
// move to memory the system can take back, and whatever touches it next finds them all.
TEST(PackedDibTest, ASmallSectionLaidOutWholePacksAndComesBackWhole) {
  constexpr int kSmallW = kKeptW, kSmallH = kKeptH;
  const struct {
    const char* name;
    std::function<void(CDibCanvas&, uint32_t* bits)> touch;
  } cases[] = {
      {"copied out", [](CDibCanvas&, uint32_t*) {}},
      {"drawn on",
       [](CDibCanvas& c, uint32_t*) {
         const RECT r{50, 40, 150, 60};
         FillRect(c.Dc(), &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
       }},
      {"written straight into",
       [](CDibCanvas& c, uint32_t* bits) {
         DibReachColumns(c.Bitmap(), 101, 81);
         bits[80 * kSmallW + 100] = 0x123456;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibCanvas twin(kSmallW, kSmallH, RGB(0, 0, 0)), packed(kSmallW, kSmallH, RGB(0, 0, 0));
    Draw(twin.Dc());
    Draw(packed.Dc());
    void* bits = nullptr;
    const stDibColumns_t* layout = DibPackWhole(packed.Bitmap(), &bits);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(layout->columns.load(), 0);
    EXPECT_EQ(layout->rows.load(), 0);
    EXPECT_EQ(layout->stride.load(), kSmallW * 4);
    // The section now describes its pixels at their new address.
    DIBSECTION ds{};
    GetObjectW(packed.Bitmap(), sizeof(ds), &ds);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    c.touch(packed, static_cast<uint32_t*>(bits));
    GetObjectW(twin.Bitmap(), sizeof(ds), &ds);
    c.touch(twin, static_cast<uint32_t*>(ds.dsBm.bmBits));
    EXPECT_TRUE(SameAs(packed, twin, kSmallW, kSmallH));
    EXPECT_EQ(layout->columns.load(), kSmallW);
    EXPECT_EQ(layout->rows.load(), kSmallH);
    // Packed again, it keeps its new memory and comes back as before.
    void* again = nullptr;
    EXPECT_EQ(DibPackWhole(packed.Bitmap(), &again), layout);
    EXPECT_EQ(again, bits);
    EXPECT_TRUE(SameAs(packed, twin, kSmallW, kSmallH));
  }
  EXPECT_EQ(DibPackWhole(nullptr, nullptr), nullptr);
}

}  // namespace
