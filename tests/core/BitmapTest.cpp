// Bitmap records: geometry, fills, flips, copies and blends, from the records' own numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/Bitmap.h"

namespace {

using Quor::CBitmap;
using Quor::RgbColor;
using Quor::stBitmap24_t;
using Quor::stBitmap32_t;

// A bitmap whose every byte is the same value.
CBitmap Solid(int width, int height, unsigned char value) {
  CBitmap b;
  EXPECT_TRUE(b.SetSize(width, height));
  std::memset(b.memory, value, (size_t)b.size);
  return b;
}

// A bitmap whose pixels differ: blue = x, green = y, red = x + y (padding zero).
CBitmap Pattern(int width, int height) {
  CBitmap b = Solid(width, height, 0);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned char* p = b.memory + y * b.stride + x * 3;
      p[0] = (unsigned char)x, p[1] = (unsigned char)y, p[2] = (unsigned char)(x + y);
    }
  }
  return b;
}

const unsigned char* Px(const stBitmap24_t& b, int x, int y) { return b.memory + y * b.stride + x * 3; }

TEST(BitmapTest, StrideAndPadding) {
  struct {
    int width, stride, padding;
  } cases[] = {{1, 4, 1}, {2, 8, 2}, {3, 12, 3}, {4, 12, 0}, {5, 16, 1}, {8, 24, 0}, {33, 100, 1}};
  for (const auto& c : cases) {
    stBitmap24_t b = stBitmap24_t::Make(c.width, 3);
    EXPECT_EQ(b.stride, c.stride) << c.width;
    EXPECT_EQ(b.rowPadding, c.padding) << c.width;
    EXPECT_EQ(b.size, c.stride * 3) << c.width;
    EXPECT_EQ(b.pixels, b.memory);
    EXPECT_FALSE(b.IsInvalid());
    b.Free();
    EXPECT_TRUE(b.IsEmpty());
  }
}

TEST(BitmapTest, AllocationRefusesWhatItCannotHold) {
  struct {
    int width, height;
  } cases[] = {
      {0, 5},         {5, 0}, {-1, 5}, {5, -1}, {INT_MAX, INT_MAX},  // the 32-bit product would wrap
      {65536, 16384},                                                // 3 GiB: beyond INT_MAX
      {715827883, 1},                                                // width x 3 alone passes INT_MAX
  };
  for (const auto& c : cases) {
    stBitmap24_t b;
    b.width = 99;
    EXPECT_FALSE(stBitmap24_t::Allocate(c.width, c.height, b)) << c.width << "x" << c.height;
    EXPECT_TRUE(b.IsEmpty());
    stBitmap32_t b32;
    EXPECT_FALSE(stBitmap32_t::Allocate(c.width, c.height, b32));
    EXPECT_EQ(b32.memory, nullptr);
  }
  EXPECT_EQ(Quor::ImageBytes(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(Quor::ImageBytes(INT_MAX, 2), -1);
  EXPECT_EQ(Quor::ImageBytes(-4, 2), -1);
}

TEST(BitmapTest, EmptyAndInvalid) {
  stBitmap24_t b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(b.IsInvalid());
  b.width = 1;
  EXPECT_TRUE(b.HasData());
  CBitmap c = Solid(5, 2, 0);
  EXPECT_FALSE(c.IsInvalid());
  c.stride = 15;  // not the rule's 16
  EXPECT_TRUE(c.IsInvalid());
  c.stride = 16;
  stBitmap24_t view = c.FlippedHeader();
  EXPECT_EQ(view.height, -2);
  EXPECT_EQ(view.memory, c.memory);
}

TEST(BitmapTest, SetSize) {
  CBitmap b;
  EXPECT_TRUE(b.SetSize(4, 3));
  unsigned char* block = b.memory;
  EXPECT_TRUE(b.SetSize(SIZE{4, 3}));
  EXPECT_EQ(b.memory, block);  // same size: nothing reallocated
  EXPECT_TRUE(b.SetSize(5, 3));
  EXPECT_EQ(b.width, 5);
  EXPECT_FALSE(b.SetSize(0, 0));
  EXPECT_TRUE(b.IsEmpty());
}

TEST(BitmapTest, MovesCarryTheTag) {
  CBitmap a = Solid(2, 2, 7);
  a.tag = 5;
  unsigned char* block = a.memory;
  CBitmap b(std::move(a));
  EXPECT_EQ(b.memory, block);
  EXPECT_EQ(b.tag, 5);
  EXPECT_TRUE(a.IsEmpty());
  CBitmap c = Solid(3, 3, 1);
  c = std::move(b);
  EXPECT_EQ(c.memory, block);
  EXPECT_EQ(c.tag, 5);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.tag, 5);  // the source keeps its tag
}

TEST(BitmapTest, FillRect) {
  const COLORREF kRed = RGB(200, 10, 20);
  struct {
    POINT at;
    SIZE size;
    bool ok;
    int written;  // pixels written
  } cases[] = {
      {{0, 0}, {0, 0}, true, 20},  // 0 by 0 fills the whole bitmap
      {{1, 1}, {2, 2}, true, 4},  {{3, 3}, {2, 1}, true, 2},   {{0, 0}, {0, 5}, false, 0},
      {{0, 0}, {3, 0}, false, 0}, {{4, 0}, {2, 1}, false, 0},  // right edge beyond the width
      {{0, 3}, {1, 2}, false, 0}, {{-1, 0}, {1, 1}, false, 0}, {{0, 0}, {-1, -1}, false, 0},
  };
  for (const auto& c : cases) {
    CBitmap b = Solid(5, 4, 0);
    EXPECT_EQ(b.FillRect(kRed, c.at, c.size), c.ok) << c.at.x << "," << c.at.y;
    int written = 0;
    for (int y = 0; y < 4; y++) {
      for (int x = 0; x < 5; x++) {
        const unsigned char* p = Px(b, x, y);
        if (p[0] == 20 && p[1] == 10 && p[2] == 200) written++;
      }
    }
    EXPECT_EQ(written, c.written) << c.at.x << "," << c.at.y;
    EXPECT_EQ(b.memory[15], 0) << "row padding untouched";
  }
  stBitmap24_t empty;
  EXPECT_FALSE(empty.FillRect(kRed, POINT{0, 0}, SIZE{0, 0}));
}

TEST(BitmapTest, FillWritesLowBytesAndSkipsPadding) {
  CBitmap b = Solid(3, 2, 0xAA);
  EXPECT_TRUE(b.Fill(RgbColor(1, 2, 0x103)));
  EXPECT_EQ(Px(b, 2, 1)[0], 3);
  EXPECT_EQ(Px(b, 2, 1)[2], 1);
  EXPECT_EQ(b.memory[b.stride - 1], 0xAA);
}

TEST(BitmapTest, FlipVerticalTwiceGivesBackTheImage) {
  CBitmap b = Pattern(5, 3);
  b.AddMask();
  for (int i = 0; i < 15; i++) b.mask[i] = (unsigned char)i;
  CBitmap original;
  ASSERT_TRUE(b.CopyTo(original));
  ASSERT_TRUE(b.FlipVertical());
  EXPECT_EQ(Px(b, 1, 0)[1], 2);  // row 2 is now row 0
  EXPECT_EQ(b.mask[0], 10);
  ASSERT_TRUE(b.FlipVertical());
  EXPECT_EQ(std::memcmp(b.memory, original.memory, b.size), 0);
  EXPECT_EQ(std::memcmp(b.mask, original.mask, 15), 0);
  stBitmap24_t empty;
  EXPECT_FALSE(empty.FlipVertical());
}

TEST(BitmapTest, BlendArithmetic) {
  struct {
    unsigned char a, b, weight, result;
  } cases[] = {
      {200, 100, 255, 200},  // weight 255 gives A exactly
      {200, 100, 0, 100},    // weight 0 gives B exactly
      {200, 100, 128, 150},  // 38,300 / 255 = 150.19, remainder dropped
      {255, 0, 1, 1},       {0, 255, 254, 1},
  };
  for (const auto& c : cases) {
    CBitmap a = Solid(3, 2, c.a), b = Solid(3, 2, c.b), w = Solid(3, 2, c.weight), r = Solid(3, 2, 0);
    ASSERT_TRUE(a.Blend(b, r, w));
    EXPECT_EQ(Px(r, 2, 1)[2], c.result) << int(c.weight);
    // The result may be B itself.
    ASSERT_TRUE(a.Blend(b, b, w));
    EXPECT_EQ(Px(b, 0, 0)[0], c.result);
    // The same through the weight bitmap's side and through an 8-bit mask.
    CBitmap r2 = Solid(3, 2, 0);
    ASSERT_TRUE(w.MaskBlend(a, Solid(3, 2, c.b), r2));
    EXPECT_EQ(Px(r2, 1, 1)[1], c.result);
    a.AddMask();
    std::memset(a.mask, c.weight, 6);
    CBitmap r3;
    ASSERT_TRUE(a.BlendWithMask(Solid(3, 2, c.b), r3));  // an empty result is made at A's size
    EXPECT_EQ(Px(r3, 2, 0)[0], c.result);
    CBitmap r4 = Solid(3, 2, 0);
    ASSERT_TRUE(Solid(3, 2, c.a).BlendMask24(Solid(3, 2, c.b), r4, a));
    EXPECT_EQ(Px(r4, 0, 1)[2], c.result);
  }
}

TEST(BitmapTest, BlendColorWeighsTheColourIn) {
  CBitmap src = Solid(2, 2, 100), w = Solid(2, 2, 0), r = Solid(2, 2, 0);
  w.memory[0] = 255;  // pixel (0, 0) takes the colour fully
  w.memory[3] = 51;   // pixel (1, 0): a fifth of it
  ASSERT_TRUE(src.BlendColor(r, w, RgbColor(250, 0, 50)));
  EXPECT_EQ(Px(r, 0, 0)[0], 50);
  EXPECT_EQ(Px(r, 0, 0)[2], 250);
  EXPECT_EQ(Px(r, 1, 0)[2], (100 * 204 + 250 * 51) / 255);
  EXPECT_EQ(Px(r, 1, 0)[1], (100 * 204) / 255);
  EXPECT_EQ(Px(r, 0, 1)[0], 100);
  // Colours are not range-checked; extreme ones give some bytes but no overflow.
  EXPECT_TRUE(src.BlendColor(r, w, RgbColor(INT_MAX, INT_MIN, -1)));
  EXPECT_TRUE(r.BlendColorBlock(RgbColor(INT_MAX, INT_MIN, -1), w, POINT{0, 0}));
}

// Blends walk every image with the first one's geometry: images of another size are refused.
TEST(BitmapTest, BlendsRefuseImagesOfOtherSizes) {
  CBitmap a = Solid(8, 8, 1);
  CBitmap small = Solid(2, 2, 1), narrow = Solid(7, 8, 1), same = Solid(8, 8, 1), r = Solid(8, 8, 0);
  for (const CBitmap* other : {&small, &narrow}) {
    CBitmap& o = const_cast<CBitmap&>(*other);
    EXPECT_FALSE(a.Blend(o, r, same));
    EXPECT_FALSE(a.Blend(same, o, same));
    EXPECT_FALSE(a.Blend(same, r, o));
    EXPECT_FALSE(a.BlendColor(o, same, RgbColor(0, 0, 0)));
    EXPECT_FALSE(a.BlendColor(r, o, RgbColor(0, 0, 0)));
    EXPECT_FALSE(o.MaskBlend(a, same, r));
    EXPECT_FALSE(a.BlendMask24(o, r, a));
  }
  a.AddMask();
  EXPECT_FALSE(a.BlendWithMask(small, r));
  CBitmap wrongResult = Solid(4, 4, 0);
  EXPECT_FALSE(a.BlendWithMask(same, wrongResult));
  small.AddMask();
  EXPECT_FALSE(a.BlendMask24(same, r, small));    // a mask of another size
  EXPECT_FALSE(same.BlendMask24(same, r, same));  // no mask at all
  // Without B's pixels the result is a copy of A, and the blend reports false.
  CBitmap copy;
  EXPECT_FALSE(a.BlendWithMask(stBitmap24_t{}, copy));
  ASSERT_TRUE(copy.memory);
  EXPECT_EQ(std::memcmp(copy.memory, a.memory, a.size), 0);
}

TEST(BitmapTest, BlendColorAtCountsRowsFromTheTop) {
  CBitmap target = Solid(4, 10, 0);
  CBitmap weights = Solid(2, 3, 255);
  ASSERT_TRUE(target.BlendColorAt(RgbColor(0, 0, 200), weights, POINT{1, 0}));
  for (int row = 0; row < 10; row++) {
    bool written = row >= 6 && row <= 8;  // memory row 9, the image's top row, stays untouched
    EXPECT_EQ(Px(target, 1, row)[0], written ? 200 : 0) << row;
    EXPECT_EQ(Px(target, 0, row)[0], 0) << row;
  }
  EXPECT_TRUE(target.BlendColorAt(RgbColor(0, 0, 0), weights, POINT{0, 6}));
  EXPECT_FALSE(target.BlendColorAt(RgbColor(0, 0, 0), weights, POINT{0, 7}));  // height - weights' height
  EXPECT_FALSE(target.BlendColorAt(RgbColor(0, 0, 0), weights, POINT{3, 0}));  // beyond the width
}

TEST(BitmapTest, BlendColorBlockUsesMemoryRows) {
  CBitmap target = Solid(4, 4, 100);
  CBitmap weights = Solid(1, 1, 0);
  weights.memory[0] = 128;
  ASSERT_TRUE(target.BlendColorBlock(RgbColor(0, 0, 255), weights, POINT{2, 0}));
  EXPECT_EQ(Px(target, 2, 0)[0], 177);  // 100 x 0.498 + 0.502 x 255 = 177.8, truncated
  EXPECT_EQ(Px(target, 2, 0)[1], 49);
  EXPECT_EQ(Px(target, 2, 1)[0], 100);
  EXPECT_FALSE(target.BlendColorBlock(RgbColor(0, 0, 0), weights, POINT{4, 0}));
  EXPECT_FALSE(target.BlendColorBlock(RgbColor(0, 0, 0), stBitmap24_t{}, POINT{0, 0}));
}

TEST(BitmapTest, CopyRectTo) {
  CBitmap src = Pattern(6, 5);
  src.AddMask();
  for (int i = 0; i < 30; i++) src.mask[i] = (unsigned char)(100 + i);
  CBitmap dst = Solid(4, 4, 0);
  ASSERT_TRUE(src.CopyRectTo(POINT{2, 1}, dst, POINT{1, 2}, SIZE{3, 2}));
  EXPECT_EQ(Px(dst, 1, 2)[0], 2);  // source (2, 1)
  EXPECT_EQ(Px(dst, 3, 3)[1], 2);  // source (4, 2)
  EXPECT_EQ(Px(dst, 3, 3)[0], 4);
  EXPECT_EQ(Px(dst, 0, 2)[0], 0);
  ASSERT_TRUE(dst.mask);
  EXPECT_EQ(dst.mask[2 * 4 + 1], 100 + 1 * 6 + 2);
  struct {
    POINT from, to;
    SIZE size;
  } refused[] = {
      {{0, 0}, {2, 2}, {3, 1}},  // beyond the target
      {{5, 0}, {0, 0}, {2, 1}},  // beyond the source
      {{-1, 0}, {0, 0}, {1, 1}}, {{0, 0}, {0, 4}, {1, 1}}, {{0, 0}, {0, 0}, {0, 1}},
  };
  for (const auto& c : refused) EXPECT_FALSE(src.CopyRectTo(c.from, dst, c.to, c.size));
}

TEST(BitmapTest, WholeCopies) {
  CBitmap src = Pattern(5, 3);
  src.AddMask();
  std::memset(src.mask, 9, 15);

  CBitmap copy;  // CopyTo into an empty target allocates it
  ASSERT_TRUE(src.CopyTo(copy));
  EXPECT_EQ(std::memcmp(copy.memory, src.memory, src.size), 0);
  ASSERT_TRUE(copy.mask);
  EXPECT_EQ(copy.mask[14], 9);

  CBitmap resized = Solid(2, 2, 0);  // another size: reallocated
  ASSERT_TRUE(src.CopyTo(resized));
  EXPECT_EQ(resized.width, 5);

  CBitmap clone = Solid(5, 3, 0);
  clone.AddMask();
  std::memset(clone.mask, 1, 15);
  CBitmap plain = Pattern(5, 3);
  ASSERT_TRUE(plain.CloneTo(clone));
  EXPECT_EQ(std::memcmp(clone.memory, plain.memory, plain.size), 0);
  EXPECT_EQ(clone.mask[0], 1);  // a kept block keeps its own mask
  ASSERT_TRUE(plain.CopyTo(clone));
  EXPECT_EQ(clone.mask, nullptr);  // CopyTo does not

  CBitmap from;
  ASSERT_TRUE(from.CopyFrom(src, POINT{0, 0}, POINT{0, 0}, SIZE{0, 0}));
  EXPECT_EQ(std::memcmp(from.memory, src.memory, src.size), 0);
  CBitmap part = Solid(2, 2, 0);
  ASSERT_TRUE(part.CopyFrom(src, POINT{0, 0}, POINT{3, 1}, SIZE{0, 0}));  // largest block that fits
  EXPECT_EQ(Px(part, 1, 1)[0], 4);
  EXPECT_EQ(Px(part, 1, 1)[1], 2);

  CBitmap region = Solid(3, 3, 0);
  ASSERT_TRUE(src.CopyRegionTo(region, POINT{1, 1}, POINT{0, 0}, SIZE{0, 0}));
  EXPECT_EQ(Px(region, 2, 1)[2], 3 + 2);
  EXPECT_FALSE(src.CopyRegionTo(region, POINT{6, 0}, POINT{0, 0}, SIZE{0, 0}));
  EXPECT_FALSE(stBitmap24_t{}.CopyTo(region));
}

TEST(BitmapTest, ThirtyTwoBitsToTwentyFour) {
  stBitmap32_t b32;
  ASSERT_TRUE(stBitmap32_t::Allocate(3, 2, b32));
  EXPECT_EQ((uintptr_t)b32.memory % 128, 0u);
  for (int i = 0; i < b32.size; i++) b32.memory[i] = (unsigned char)i;
  CBitmap b24;
  ASSERT_TRUE(b32.ToBitmap24(b24));
  EXPECT_EQ(b24.width, 3);
  const unsigned char* p = Px(b24, 2, 1);  // source pixel 5 starts at byte 20
  EXPECT_EQ(p[0], 20);
  EXPECT_EQ(p[1], 21);
  EXPECT_EQ(p[2], 22);
  b32.Free();
  EXPECT_FALSE(b32.ToBitmap24(b24));
}

}  // namespace

namespace {

TEST(BitmapInfoTest, HeaderForTwentyFourBitRows) {
  struct {
    int width, height;
    DWORD imageSize;
  } cases[] = {
      {1, 1, 4},                       // three bytes padded to four
      {5, -3, 48},                     // top-down: the size counts |height| rows of 16 bytes
      {4, 2, 24},                      // no padding needed
      {0, 10, 0},  {40000, 40000, 0},  // no bitmap could hold it: no size claimed
  };
  for (const auto& c : cases) {
    BITMAPINFOHEADER h;
    std::memset(&h, 0xAB, sizeof h);
    Quor::InitBitmapInfo24(h, c.width, c.height);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
    EXPECT_EQ(h.biSizeImage, c.imageSize) << c.width << "x" << c.height;
    EXPECT_EQ(h.biXPelsPerMeter | h.biYPelsPerMeter | (LONG)h.biClrUsed | (LONG)h.biClrImportant, 0);
  }
}

}  // namespace
