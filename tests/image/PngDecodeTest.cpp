// PNG decoding: every PngSuite image against its expected pixels, the reader's messages, and
// truncated and lying files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "image/PngDecode.h"
#include "support/PngSuite.h"

namespace {

using Quor::CBitmap;
using Quor::CPng;

const std::string kSuite = QuorTest::PngSuiteDir();

std::vector<unsigned char> SuiteFile(const std::string& name) {
  std::vector<unsigned char> data = QuorTest::ReadFileBytes(kSuite + "png/" + name + ".png");
  EXPECT_GT(data.size(), 40u) << "missing test file " << name;
  return data;
}

CBitmap Decode(const std::vector<unsigned char>& data, bool* ok, std::string* error = nullptr) {
  CPng png;
  CBitmap b = png.ReadMem(data.data(), data.size(), ok);
  if (error) *error = png.GetLastError();
  return b;
}

// Every image of the suite: palette, grey and colour, 1 to 16 bits, with and without alpha or a
// transparency chunk, interlaced or not. The suite's damaged files (names starting with "x") are
// refused: for the two of them that come with expected pixels the damage is a wrong checksum of a
// critical chunk, which the reader does not overlook.
TEST(PngDecodeTest, PngSuite) {
  QUOR_NEEDS_PNGSUITE();
  std::vector<std::string> names = QuorTest::ListFiles(kSuite + "png", ".png");
  ASSERT_EQ(names.size(), 175u);
  int compared = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    bool ok = true;
    std::string error;
    CBitmap b = Decode(SuiteFile(name), &ok, &error);
    if (name[0] == 'x') {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(b.IsEmpty());
      EXPECT_NE(error, "");
      continue;
    }
    ASSERT_TRUE(ok) << error;
    ASSERT_FALSE(b.IsInvalid());
    std::vector<int> rgba;
    ASSERT_TRUE(QuorTest::LoadExpectedRgba(kSuite + "json/" + name + ".json", rgba));
    EXPECT_EQ(QuorTest::CompareWithRgba(b, rgba, true), "");
    compared++;
  }
  EXPECT_EQ(compared, 175 - 14);
}

TEST(PngDecodeTest, MaskOfImagesWithoutAlphaIsOpaque) {
  QUOR_NEEDS_PNGSUITE();
  for (const char* name : {"basn2c08", "basn0g01", "basn3p04", "basn0g16"}) {
    bool ok = false;
    CBitmap b = Decode(SuiteFile(name), &ok);
    ASSERT_TRUE(ok) << name;
    ASSERT_TRUE(b.mask);
    for (int i = 0; i < b.width * b.height; i++) ASSERT_EQ(b.mask[i], 255) << name << " " << i;
  }
  CPng png;
  bool ok = false;
  std::vector<unsigned char> data = SuiteFile("basn6a08");
  png.ReadMem(data.data(), data.size(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(png.HasAlpha());
}

TEST(PngDecodeTest, Messages) {
  QUOR_NEEDS_PNGSUITE();
  std::vector<unsigned char> data = SuiteFile("basn2c08");
  struct {
    const unsigned char* data;
    size_t size;
    const char* message;
  } cases[] = {
      {nullptr, 100, "Memory input was nullptr"},
      {data.data(), 10, "Memory input was too small"},
      {data.data(), 11, "Memory overrun in PngRead()."},  // 11 bytes reach libpng, which wants more
  };
  for (const auto& c : cases) {
    CPng png;
    bool ok = true;
    CBitmap b = png.ReadMem(c.data, c.size, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_STREQ(png.GetLastError(), c.message);
  }
  CPng png;
  bool ok = true;
  EXPECT_TRUE(png.ReadBuffer(Quor::Mem<unsigned char>(), &ok).IsEmpty());
  EXPECT_FALSE(ok);
}

// Every prefix of a real file that cuts into its image data is refused with an empty bitmap, and
// none is read past its end; losing only the closing chunk loses nothing of the image.
TEST(PngDecodeTest, RefusesEveryTruncation) {
  QUOR_NEEDS_PNGSUITE();
  for (const char* name : {"basn6a08", "basi3p02"}) {
    std::vector<unsigned char> whole = SuiteFile(name);
    size_t end = whole.size() - 12;  // the closing chunk: length, "IEND", checksum
    ASSERT_EQ(std::memcmp(&whole[end + 4], "IEND", 4), 0);
    bool ok = false;
    CBitmap full = Decode(whole, &ok);
    ASSERT_TRUE(ok);
    for (size_t n = 0; n < whole.size(); n++) {
      std::vector<unsigned char> cut(whole.begin(), whole.begin() + n);
      CBitmap b = Decode(cut, &ok);
      if (n < end) {
        ASSERT_FALSE(ok) << name << " cut at " << n;
        ASSERT_TRUE(b.IsEmpty());
      } else {
        ASSERT_TRUE(ok) << name << " cut at " << n;
        ASSERT_EQ(std::memcmp(b.memory, full.memory, full.size), 0);
      }
    }
  }
}

// A copy of a PNG whose header chunk says other dimensions, with its checksum made right, so that
// only the lie itself can stop the reader.
std::vector<unsigned char> WithDimensions(std::vector<unsigned char> d, uint32_t width, uint32_t height) {
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) d[at + i] = (unsigned char)(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, (uint32_t)crc32(0, d.data() + 12, 17));  // over the chunk type and its 13 data bytes
  return d;
}

TEST(PngDecodeTest, RefusesLyingDimensions) {
  QUOR_NEEDS_PNGSUITE();
  std::vector<unsigned char> real = SuiteFile("basn6a08");  // 32 x 32
  ASSERT_FALSE(real.empty());
  struct {
    uint32_t width, height;
  } cases[] = {
      {64, 32},          // more columns than the data holds
      {32, 4096},        // more rows
      {0, 32},           // none
      {0x7FFFFFFF, 1},   // beyond libpng's limits
      {100000, 100000},  // 40 GB of pixels: refused before any allocation
      {32768, 32768},    // 4 GiB: beyond INT_MAX
  };
  for (const auto& c : cases) {
    bool ok = true;
    std::string error;
    CBitmap b = Decode(WithDimensions(real, c.width, c.height), &ok, &error);
    EXPECT_FALSE(ok) << c.width << "x" << c.height;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_NE(error, "");
  }
  bool ok = false;
  Decode(WithDimensions(real, 32, 32), &ok);
  EXPECT_TRUE(ok) << "the checksum repair itself keeps a good file good";
}

// Each reader keeps its state in itself: decodes on several threads at once give the same images.
TEST(PngDecodeTest, ConcurrentDecodes) {
  QUOR_NEEDS_PNGSUITE();
  std::vector<unsigned char> data = SuiteFile("basi6a08");
  bool ok = false;
  CBitmap expected = Decode(data, &ok);
  ASSERT_TRUE(ok);
  std::vector<int> same(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; i++) {
        bool good = false;
        CBitmap b = Decode(data, &good);
        if (good && std::memcmp(b.memory, expected.memory, b.size) == 0) same[t]++;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; t++) EXPECT_EQ(same[t], 20);
}

}  // namespace
