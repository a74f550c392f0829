// The package blob compressor: round trips through the decompressor over varied data, the size
// limit, and that structured data really shrinks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "image/PackageBlob.h"
#include "image/PackageBlobWriter.h"

namespace {

using namespace Quor;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Random(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)random();
  return v;
}

// A 24-bit picture: a diagonal gradient with a repeated pattern of dots, rows padded to 4 bytes.
std::vector<uint8_t> Picture(int width, int height) {
  int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> v((size_t)stride * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &v[(size_t)y * stride + (size_t)x * 3];
      bool dot = (x % 16) < 2 && (y % 16) < 2;
      p[0] = dot ? 255 : (uint8_t)(x / 8);
      p[1] = dot ? 255 : (uint8_t)(y / 8);
      p[2] = 32;
    }
  }
  return v;
}

struct stPacked_t {
  std::vector<uint8_t> blob;
  std::vector<uint8_t> back;
};

stPacked_t RoundTrip(const std::vector<uint8_t>& data) {
  stPacked_t r;
  EXPECT_TRUE(PackPairGrammar(data.data(), data.size(), &r.blob));
  int size = -1;
  char* out = UnpackPairGrammar(r.blob.data(), (int)r.blob.size(), &size);
  EXPECT_NE(out, nullptr);
  if (out) {
    r.back.assign(out, out + size);
    std::free(out);
  }
  return r;
}

TEST(PackageBlobWriterTest, RoundTrips) {
  std::string sentence;
  for (int i = 0; i < 200; ++i) sentence += "Arrow box masks, colour wheels and slider skins. ";
  std::vector<uint8_t> allValues(512);
  for (size_t i = 0; i < allValues.size(); ++i) allValues[i] = (uint8_t)(i * 7);
  struct {
    const char* name;
    std::vector<uint8_t> data;
    double atMost;  // the blob's size as a share of the data's, or 0 when not looked at
  } cases[] = {
      {"empty", {}, 0},
      {"one byte", {0x42}, 0},
      {"two equal bytes", {0xFF, 0xFF}, 0},
      {"all byte values", allValues, 0},
      {"bytes 0 and 1 only", Bytes(std::string(1000, '\1') + std::string(999, '\0')), 0.05},
      {"repeated text", Bytes(sentence), 0.10},
      {"picture", Picture(200, 120), 0.25},
      {"random", Random(1 << 16, 7), 1.01},  // no worse than stored plainly
      {"random with runs", Bytes(std::string(5000, 'a') + std::string(3000, 'b')), 0.02},
  };
  for (const auto& c : cases) {
    stPacked_t r = RoundTrip(c.data);
    EXPECT_EQ(r.back, c.data) << c.name;
    ASSERT_FALSE(r.blob.empty()) << c.name;
    EXPECT_LE(r.blob[0], kPairGrammarMaxCodeWidth) << c.name;  // never taken for "BM" or a JPEG
    if (c.atMost > 0) {
      EXPECT_LE((double)r.blob.size(), c.atMost * (double)c.data.size()) << c.name;
    }
  }
}

TEST(PackageBlobWriterTest, LargestInput) {
  std::vector<uint8_t> largest = Picture(1024, 1024);
  ASSERT_EQ(largest.size(), kPairGrammarMaxOutput);
  stPacked_t r = RoundTrip(largest);
  EXPECT_TRUE(r.back == largest);
  EXPECT_LT(r.blob.size(), largest.size() / 4);  // the rule count caps this one

  std::vector<uint8_t> tooLarge(kPairGrammarMaxOutput + 1, 0);
  std::vector<uint8_t> blob = {1, 2, 3};
  EXPECT_FALSE(PackPairGrammar(tooLarge.data(), tooLarge.size(), &blob));
  EXPECT_EQ(blob, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(PackageBlobWriterTest, BitWriterPadsTheLastByte) {
  stBitWriter_t w;
  w.WriteBits(5, 3);
  w.WriteBits(0x14, 7);
  w.WriteBits(0, 0);
  EXPECT_EQ(w.Finish(), (std::vector<uint8_t>{0xA5, 0x00}));
  stBitWriter_t full;
  full.WriteBits(0xDEADBEEF, 32);
  EXPECT_EQ(full.Finish(), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
}

}  // namespace
