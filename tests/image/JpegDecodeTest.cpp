// JPEG decoding, from data made in the test with libjpeg's compressor: colour, grey and CMYK images,
// row order, early ends, and truncated and lying files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "image/JpegDecode.h"
#include "support/JpegEncode.h"

namespace {

using Quor::CBitmap;
using Quor::stBitmap24_t;

constexpr int kW = 16, kH = 16;

// Top half red, bottom half blue, top row first.
std::vector<unsigned char> RedOverBlue(int width = kW, int height = kH) {
  std::vector<unsigned char> px(width * height * 3);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned char* p = &px[(y * width + x) * 3];
      p[0] = y < height / 2 ? 230 : 10;
      p[1] = 20;
      p[2] = y < height / 2 ? 10 : 220;
    }
  }
  return px;
}

CBitmap Decode(const std::vector<unsigned char>& data, int* status = nullptr, bool* ok = nullptr) {
  return CBitmap(Quor::ReadJpegMem(status, data.data(), data.size(), ok));
}

// Blue, green, red of a pixel, x from the left and y counted in memory rows.
void ExpectNear(const stBitmap24_t& b, int x, int y, int blue, int green, int red) {
  const unsigned char* p = b.memory + y * b.stride + x * 3;
  EXPECT_NEAR(p[0], blue, 6) << x << "," << y;
  EXPECT_NEAR(p[1], green, 6) << x << "," << y;
  EXPECT_NEAR(p[2], red, 6) << x << "," << y;
}

TEST(JpegDecodeTest, ColourImageKeepsTheTopScanlineLast) {
  int status = -1;
  bool ok = false;
  CBitmap b = Decode(QuorTest::EncodeJpeg(kW, kH, 3, RedOverBlue()), &status, &ok);
  EXPECT_EQ(status, Quor::kJpegOk);
  EXPECT_TRUE(ok);
  ASSERT_FALSE(b.IsInvalid());
  EXPECT_EQ(b.width, kW);
  EXPECT_EQ(b.height, kH);
  EXPECT_EQ(b.mask, nullptr);
  ExpectNear(b, 3, kH - 1, 10, 20, 230);  // the image's top row: red
  ExpectNear(b, 3, 0, 220, 20, 10);       // its bottom row: blue
}

TEST(JpegDecodeTest, GreyImageHasEqualChannels) {
  std::vector<unsigned char> grey(kW * kH);
  for (int i = 0; i < kW * kH; i++) grey[i] = (unsigned char)(i % kW * 16);
  bool ok = false;
  CBitmap b = Decode(QuorTest::EncodeJpeg(kW, kH, 1, grey), nullptr, &ok);
  ASSERT_TRUE(ok);
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      const unsigned char* p = b.memory + y * b.stride + x * 3;
      ASSERT_EQ(p[0], p[1]);
      ASSERT_EQ(p[1], p[2]);
    }
  }
  ExpectNear(b, 15, 0, 240, 240, 240);
}

// Four components per pixel must not write four bytes per pixel into rows of three.
TEST(JpegDecodeTest, CmykImageStaysInsideItsRows) {
  std::vector<unsigned char> cmyk(kW * kH * 4);
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      unsigned char* p = &cmyk[(y * kW + x) * 4];
      // Stored inverted: the left half has no ink (white), the right half full black ink.
      p[0] = p[1] = p[2] = 255;
      p[3] = x < kW / 2 ? 255 : 0;
    }
  }
  for (int width : {kW, 5, 7}) {  // odd widths leave row padding that must stay untouched
    std::vector<unsigned char> px;
    for (int y = 0; y < kH; y++) {
      px.insert(px.end(), cmyk.begin() + y * kW * 4, cmyk.begin() + (y * kW + width) * 4);
    }
    bool ok = false;
    CBitmap b = Decode(QuorTest::EncodeJpeg(width, kH, 4, px), nullptr, &ok);
    ASSERT_TRUE(ok) << width;
    ASSERT_EQ(b.width, width);
    ExpectNear(b, 0, 0, 255, 255, 255);
    if (width == kW) ExpectNear(b, kW - 1, kH - 1, 0, 0, 0);
  }
}

TEST(JpegDecodeTest, DataThatStopsEarlyStillDecodes) {
  const int kSide = 64;  // several rows of 16 x 16 blocks, so that half the data holds whole rows
  std::vector<unsigned char> whole = QuorTest::EncodeJpeg(kSide, kSide, 3, RedOverBlue(kSide, kSide));
  size_t scan = 0;  // the start-of-scan marker: the entropy-coded data follows it
  for (size_t i = 0; i + 1 < whole.size() && !scan; i++) {
    if (whole[i] == 0xFF && whole[i + 1] == 0xDA) scan = i;
  }
  ASSERT_GT(scan, 0u);
  std::vector<unsigned char> cut(whole.begin(), whole.begin() + (scan + whole.size()) / 2);
  int status = -1;
  CBitmap b = Decode(cut, &status);
  EXPECT_EQ(status, Quor::kJpegOk);
  ASSERT_FALSE(b.IsInvalid());
  EXPECT_EQ(b.height, kSide);
  ExpectNear(b, 3, kSide - 1, 10, 20, 230);  // the top rows arrived before the data stopped
}

TEST(JpegDecodeTest, RefusesEmptyAndForeignData) {
  std::vector<unsigned char> garbage(300);
  for (size_t i = 0; i < garbage.size(); i++) garbage[i] = (unsigned char)(i * 37 + 11);
  std::vector<unsigned char> headerOnly = QuorTest::EncodeJpeg(kW, kH, 3, RedOverBlue());
  headerOnly.resize(20);
  struct {
    const char* what;
    std::vector<unsigned char> data;
  } cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"start of image only", {0xFF, 0xD8}},
      {"cut in the header", headerOnly},
  };
  for (const auto& c : cases) {
    int status = -1;
    bool ok = true;
    stBitmap24_t b = Quor::ReadJpegMem(&status, c.data.empty() ? nullptr : c.data.data(), c.data.size(), &ok);
    EXPECT_EQ(status, Quor::kJpegFailed) << c.what;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(b.IsEmpty());
  }
  EXPECT_TRUE(Quor::LoadJpegMemory(nullptr, 10).IsEmpty());
}

// The frame header's height and width (big-endian, after the marker, length and precision).
std::vector<unsigned char> WithDimensions(std::vector<unsigned char> d, int width, int height) {
  for (size_t i = 0; i + 8 < d.size(); i++) {
    if (d[i] == 0xFF && d[i + 1] == 0xC0) {
      d[i + 5] = (unsigned char)(height >> 8), d[i + 6] = (unsigned char)height;
      d[i + 7] = (unsigned char)(width >> 8), d[i + 8] = (unsigned char)width;
      break;
    }
  }
  return d;
}

TEST(JpegDecodeTest, LyingDimensions) {
  std::vector<unsigned char> real = QuorTest::EncodeJpeg(kW, kH, 3, RedOverBlue());
  // 65500 x 65500 would need 12 GiB; no width or height at all is no image.
  for (auto [w, h] : {std::pair{65500, 65500}, std::pair{0, 16}, std::pair{16, 0}}) {
    int status = -1;
    CBitmap b = Decode(WithDimensions(real, w, h), &status);
    EXPECT_EQ(status, Quor::kJpegFailed) << w << "x" << h;
    EXPECT_TRUE(b.IsEmpty());
  }
  // A frame larger than the data decodes at the stated size, the missing part filled by libjpeg.
  int status = -1;
  CBitmap b = Decode(WithDimensions(real, 40, 300), &status);
  EXPECT_EQ(status, Quor::kJpegOk);
  EXPECT_EQ(b.width, 40);
  EXPECT_EQ(b.height, 300);
}

// Each prefix either fails with an empty bitmap or decodes at the full size; none reads outside its
// buffer.
TEST(JpegDecodeTest, EveryTruncation) {
  std::vector<unsigned char> grey(kW * 8 * 3, 90);
  std::vector<unsigned char> whole = QuorTest::EncodeJpeg(kW, 8, 3, grey);
  for (size_t n = 0; n < whole.size(); n++) {
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + n);
    int status = -1;
    bool ok = false;
    stBitmap24_t b = Quor::ReadJpegMem(&status, cut.data(), cut.size(), &ok);
    if (ok) {
      ASSERT_FALSE(b.IsInvalid()) << n;
      ASSERT_EQ(b.height, 8);
    } else {
      ASSERT_EQ(status, Quor::kJpegFailed) << n;
      ASSERT_TRUE(b.IsEmpty()) << n;
    }
    b.Free();
  }
}

// Decodes are serialised: several threads at once all get their own right image.
TEST(JpegDecodeTest, ConcurrentDecodes) {
  std::vector<std::vector<unsigned char>> inputs;
  for (int t = 0; t < 4; t++) {
    std::vector<unsigned char> px(kW * kH * 3, (unsigned char)(40 + 50 * t));
    inputs.push_back(QuorTest::EncodeJpeg(kW, kH, 3, px));
  }
  std::vector<int> right(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; i++) {
        bool ok = false;
        CBitmap b = Decode(inputs[t], nullptr, &ok);
        if (ok && std::abs(b.memory[0] - (40 + 50 * t)) <= 2) right[t]++;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; t++) EXPECT_EQ(right[t], 25);
}

}  // namespace
