// The area-averaging resize: plain means on exact ratios, weighted edges on fractional ones, and
// reductions far beyond any fixed weight budget.
#include <gtest/gtest.h>

#include "image/Resize.h"

namespace {

using Quor::CBitmap;
using Quor::stBitmap24_t;

// A bitmap whose three bytes at (x, y) are made by f (memory rows).
template <typename F>
CBitmap MakeBitmap(int w, int h, F f) {
  CBitmap b(stBitmap24_t::Make(w, h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      unsigned char* p = b.pixels + (size_t)b.stride * y + 3 * x;
      p[0] = p[1] = p[2] = (unsigned char)f(x, y);
    }
  return b;
}

int At(const stBitmap24_t& b, int x, int y, int channel = 0) {
  return b.pixels[(size_t)b.stride * y + 3 * x + channel];
}

TEST(ResizeTest, HalvingAveragesEachBlockTruncated) {
  const int values[4][4] = {{0, 1, 10, 20}, {2, 4, 30, 41}, {100, 101, 255, 255}, {102, 104, 254, 0}};
  CBitmap source = MakeBitmap(4, 4, [&](int x, int y) { return values[y][x]; });
  bool ok = false;
  CBitmap half = Quor::ResizeBitmap24(source, 2, 2, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.stride, 8);
  EXPECT_EQ(At(half, 0, 0), 1);    // 7 / 4
  EXPECT_EQ(At(half, 1, 0), 25);   // 101 / 4
  EXPECT_EQ(At(half, 0, 1), 101);  // 407 / 4
  EXPECT_EQ(At(half, 1, 1), 191);  // 764 / 4
  EXPECT_EQ(half.tag, 0);
}

TEST(ResizeTest, FractionalRatioWeighsTheSharedLine) {
  // Three columns into two: each destination pixel covers 1.5 source pixels.
  CBitmap source = MakeBitmap(3, 1, [](int x, int) { return x * 90; });
  bool ok = false;
  CBitmap out = Quor::ResizeBitmap24(source, 2, 1, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(At(out, 0, 0), 30);   // (0 x 1 + 90 x 0.5) / 1.5
  EXPECT_EQ(At(out, 1, 0), 150);  // (90 x 0.5 + 180 x 1) / 1.5
}

TEST(ResizeTest, SameSizeCopiesEveryByte) {
  CBitmap source = MakeBitmap(5, 3, [](int x, int y) { return x * 40 + y * 7; });
  bool ok = false;
  CBitmap copy = Quor::ResizeBitmap24(source, 5, 3, &ok);
  ASSERT_TRUE(ok);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++) EXPECT_EQ(At(copy, x, y), x * 40 + y * 7);
}

TEST(ResizeTest, UnusableSizesAndSourcesGiveAnEmptyBitmap) {
  CBitmap source = MakeBitmap(4, 4, [](int, int) { return 9; });
  stBitmap24_t noPixels = source;
  noPixels.memory = noPixels.pixels = nullptr;
  stBitmap24_t shortBlock = source;
  shortBlock.size = shortBlock.stride;  // claims four rows but holds one
  struct {
    const stBitmap24_t* source;
    int w, h;
  } cases[] = {{&source, 0, 2}, {&source, 2, 0}, {&source, -3, 2}, {&noPixels, 2, 2}, {&shortBlock, 2, 2}};
  for (const auto& c : cases) {
    bool ok = true;
    CBitmap out = Quor::ResizeBitmap24(*c.source, c.w, c.h, &ok);
    EXPECT_FALSE(ok) << c.w << "x" << c.h;
    EXPECT_TRUE(out.IsEmpty());
  }
  EXPECT_FALSE(Quor::ResizeAreaAverage(4, 4, 0, 1, source.pixels, source.pixels));
}

TEST(ResizeTest, UniformAreasKeepTheirValueOnAwkwardRatios) {
  // Weights such as 0.3 and 0.7 do not sum exactly; a flat picture must stay flat.
  CBitmap source = MakeBitmap(10, 7, [](int, int) { return 255; });
  for (auto size : {std::pair{3, 3}, std::pair{7, 5}, std::pair{23, 13}, std::pair{1, 1}}) {
    bool ok = false;
    CBitmap out = Quor::ResizeBitmap24(source, size.first, size.second, &ok);
    ASSERT_TRUE(ok);
    for (int y = 0; y < out.height; y++)
      for (int x = 0; x < out.width; x++) ASSERT_EQ(At(out, x, y, 2), 255) << x << "," << y;
  }
}

TEST(ResizeTest, LastCoveredLineStaysInsideTheSource) {
  // Ratios whose spans round up to the line after the last; the clamp keeps reads inside (the
  // sanitizer build reports any read past the block) and the edge value intact.
  for (int sourceSide : {7, 10, 13, 999}) {
    CBitmap source = MakeBitmap(sourceSide, sourceSide, [](int, int) { return 77; });
    for (int destSide : {3, 6, 9}) {
      bool ok = false;
      CBitmap out = Quor::ResizeBitmap24(source, destSide, destSide, &ok);
      ASSERT_TRUE(ok);
      EXPECT_EQ(At(out, destSide - 1, destSide - 1), 77) << sourceSide << "->" << destSide;
    }
  }
}

TEST(ResizeTest, ThousandfoldReductionAveragesEverything) {
  // One destination pixel covering a million source pixels.
  CBitmap source = MakeBitmap(1000, 1000, [](int x, int) { return x % 2 ? 200 : 100; });
  bool ok = false;
  CBitmap out = Quor::ResizeBitmap24(source, 1, 1, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(At(out, 0, 0), 150);
  CBitmap strip = Quor::ResizeBitmap24(source, 2, 1, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(At(strip, 0, 0), 150);
  EXPECT_EQ(At(strip, 1, 0), 150);
}

TEST(ResizeTest, EnlargingRepeatsSourcePixels) {
  CBitmap source = MakeBitmap(2, 1, [](int x, int) { return x ? 200 : 10; });
  bool ok = false;
  CBitmap out = Quor::ResizeBitmap24(source, 4, 2, &ok);
  ASSERT_TRUE(ok);
  const int expected[4] = {10, 10, 200, 200};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(At(out, x, y), expected[x]) << x << "," << y;
}

}  // namespace
