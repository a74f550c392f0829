// BMP reading (made fixtures, hostile files, the PngSuite conversions), the built-in icon and the
// whole-file reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "support/BmpMake.h"
#include "support/PngSuite.h"

namespace {

using Quor::CBitmap;
using Quor::stBitmap24_t;
using QuorTest::BmpChannel;
using QuorTest::MakeBmp;
using QuorTest::PutLE;
using QuorTest::stBmpLayout_t;

// The whole record follows BmpChannel; the mask holds channel 3 exactly when there is one.
void ExpectPixels(const stBitmap24_t& b, int width, int height, bool withMask) {
  ASSERT_EQ(b.width, width);
  ASSERT_EQ(b.height, height);
  ASSERT_FALSE(b.IsInvalid());
  ASSERT_EQ(b.mask != nullptr, withMask);
  for (int row = 0; row < height; row++) {
    for (int x = 0; x < width; x++) {
      for (int c = 0; c < 3; c++) {
        ASSERT_EQ(b.memory[row * b.stride + x * 3 + c], BmpChannel(x, row, c)) << x << "," << row << "," << c;
      }
      if (withMask) {
        ASSERT_EQ(b.mask[row * width + x], BmpChannel(x, row, 3));
      }
    }
  }
}

CBitmap Read(const std::vector<unsigned char>& d) {
  return CBitmap(Quor::ReadBmpFromMemory(d.data(), d.size()));
}

TEST(BmpFileTest, ReadsTwentyFourBitsPixelExact) {
  for (int width : {1, 2, 3, 4, 5, 9}) {
    stBmpLayout_t s;
    s.width = width;
    CBitmap b = Read(MakeBmp(s));
    ExpectPixels(b, width, 3, false);
  }
}

TEST(BmpFileTest, ReadsThirtyTwoBitsWithAlphaAsMask) {
  struct {
    uint32_t compression, infoBytes;
  } cases[] = {{0, 40}, {3, 40}, {3, 56}, {3, 108}, {3, 124}, {0, 124}};
  for (const auto& c : cases) {
    stBmpLayout_t s;
    s.bitsPerPixel = 32;
    s.compression = c.compression;
    s.infoBytes = c.infoBytes;
    s.width = 3;
    s.height = 4;
    SCOPED_TRACE(testing::Message() << "compression " << c.compression << ", header " << c.infoBytes);
    CBitmap b = Read(MakeBmp(s));
    ExpectPixels(b, 3, 4, true);
  }
}

// A header that declares no alpha (a zero alpha mask) makes the image opaque, whatever its fourth
// bytes hold.
TEST(BmpFileTest, ZeroAlphaMaskMeansOpaque) {
  stBmpLayout_t s;
  s.bitsPerPixel = 32;
  s.compression = 3;
  s.infoBytes = 124;
  std::vector<unsigned char> d = MakeBmp(s);
  PutLE(d, 66, 0);
  CBitmap b = Read(d);
  ASSERT_TRUE(b.mask);
  ASSERT_NE(BmpChannel(0, 0, 3), 255);  // the file's fourth bytes are not opaque
  for (int i = 0; i < b.width * b.height; i++) EXPECT_EQ(b.mask[i], 255) << i;
  EXPECT_EQ(b.memory[0], BmpChannel(0, 0, 0));
}

TEST(BmpFileTest, HonoursThePixelOffset) {
  stBmpLayout_t s;
  s.pixelOffset = 200;  // a gap after the headers, as colour tables and profiles leave
  ExpectPixels(Read(MakeBmp(s)), 5, 3, false);
}

// Each of these files says something untrue about itself or is of a kind the reader does not read.
// Every one is refused with an empty record, and none is read past its end (AddressSanitizer).
TEST(BmpFileTest, RefusesHostileAndUnreadFiles) {
  auto with = [](auto change) {
    stBmpLayout_t s;
    change(s);
    return MakeBmp(s);
  };
  auto lie = [](std::vector<unsigned char> d, size_t at, uint32_t v, int bytes = 4) {
    PutLE(d, at, v, bytes);
    return d;
  };
  const std::vector<unsigned char> good = MakeBmp(stBmpLayout_t{});
  struct {
    const char* what;
    std::vector<unsigned char> data;
  } cases[] = {
      {"signature BX", lie(good, 0, 'B' | 'X' << 8, 2)},
      {"signature XM", lie(good, 0, 'X' | 'M' << 8, 2)},
      {"pixel offset past the end", lie(good, 10, (uint32_t)good.size())},
      {"pixel offset one row short", lie(good, 10, 54 + 16)},
      {"pixel offset inside the header", lie(good, 10, 20)},
      {"pixel offset 4 GiB", lie(good, 10, 0xFFFFFFFF)},
      {"width beyond the data", lie(good, 18, 6)},
      {"height beyond the data", lie(good, 22, 4)},
      {"huge width", lie(good, 18, 0x7FFFFFFF)},
      {"huge height", lie(good, 22, 0x7FFFFFFF)},
      {"32-bit size product wraps", lie(lie(good, 18, 65536), 22, 65537)},
      {"zero width", lie(good, 18, 0)},
      {"top-down rows", with([](stBmpLayout_t& s) { s.topDown = true; })},
      {"info header 12 (core)", lie(good, 14, 12)},
      {"info header 64", lie(good, 14, 64)},
      {"info header 4 GiB", lie(good, 14, 0xFFFFFFFF)},
      {"info header past the end", lie(MakeBmp(stBmpLayout_t{1, 1}), 14, 124)},
      {"1 bit per pixel", lie(good, 28, 1, 2)},
      {"8 bits per pixel", lie(good, 28, 8, 2)},
      {"16 bits per pixel", lie(good, 28, 16, 2)},
      {"0 bits per pixel", lie(good, 28, 0, 2)},
      {"run-length 8", lie(good, 30, 1)},
      {"run-length 4", lie(good, 30, 2)},
      {"embedded JPEG", lie(good, 30, 4)},
      {"bit fields at 24 bits", lie(good, 30, 3)},
      {"bit fields 5-6-5", with([](stBmpLayout_t& s) {
         s.bitsPerPixel = 32;
         s.compression = 3;
       })},
  };
  // The 5-6-5 case needs its masks changed after the build.
  std::vector<unsigned char>& masks = cases[std::size(cases) - 1].data;
  PutLE(masks, 54, 0xF800);
  PutLE(masks, 58, 0x07E0);
  PutLE(masks, 62, 0x001F);
  for (auto& c : cases) {
    // An exactly sized heap copy, so that one byte too far is a reported error.
    std::vector<unsigned char> exact(c.data);
    stBitmap24_t b = Quor::ReadBmpFromMemory(exact.data(), exact.size());
    EXPECT_TRUE(b.IsEmpty()) << c.what;
    b.Free();
  }
  EXPECT_TRUE(Quor::ReadBmpFromMemory(nullptr, 100).IsEmpty());
}

TEST(BmpFileTest, RefusesEveryTruncation) {
  stBmpLayout_t s;
  s.bitsPerPixel = 32;
  s.compression = 3;
  s.infoBytes = 124;
  const std::vector<unsigned char> whole = MakeBmp(s);
  for (size_t n = 0; n < whole.size(); n++) {
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + n);
    stBitmap24_t b = Quor::ReadBmpFromMemory(cut.data(), cut.size());
    EXPECT_TRUE(b.IsEmpty()) << n;
    b.Free();
  }
  CBitmap b = Read(whole);
  EXPECT_TRUE(b.memory);
}

TEST(BmpFileTest, LoadBmpMemory) {
  std::vector<unsigned char> d = MakeBmp(stBmpLayout_t{});
  CBitmap target;
  ASSERT_TRUE(Quor::LoadBmpMemory(d.data(), d.size(), target));
  ExpectPixels(target, 5, 3, false);
  CBitmap kept = std::move(target);
  d[1] = 'X';
  EXPECT_FALSE(Quor::LoadBmpMemory(d.data(), d.size(), target));
  EXPECT_TRUE(target.IsEmpty());
}

TEST(BmpFileTest, BuiltinIcon) {
  CBitmap icon = Quor::LoadBuiltinBitmap();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  EXPECT_EQ(icon.tag, 0);
  ASSERT_TRUE(icon.mask);
  EXPECT_EQ(icon.mask[0], 0);  // a transparent corner
  EXPECT_EQ(icon.mask[16 * 32 + 16], 255);
}

// The PngSuite's BMP conversions (32-bit, five-part information header, bit fields) against the
// expected pixels of their images.
TEST(BmpFileTest, PngSuiteConversions) {
  QUOR_NEEDS_PNGSUITE();
  const std::string dir = QuorTest::PngSuiteDir();
  std::vector<std::string> names = QuorTest::ListFiles(dir + "bmp", ".bmp");
  ASSERT_EQ(names.size(), 161u);
  for (const std::string& name : names) {
    std::vector<unsigned char> data = QuorTest::ReadFileBytes(dir + "bmp/" + name + ".bmp");
    // 16-bit images were rounded to 8 bits for the conversion; their rounded pixels are in "_to8".
    std::vector<int> rgba;
    ASSERT_TRUE(QuorTest::LoadExpectedRgba(dir + "json/" + name + "_to8.json", rgba) ||
                QuorTest::LoadExpectedRgba(dir + "json/" + name + ".json", rgba))
        << name;
    CBitmap b = Read(data);
    ASSERT_TRUE(b.memory) << name;
    // The conversions store fully transparent pixels as black; only their alpha is compared.
    EXPECT_EQ(QuorTest::CompareWithRgba(b, rgba, false), "") << name;
  }
}

// ---------------------------------------------------------------------------------------------
// Whole-file reads

class WholeFileTest : public ::testing::Test {
 protected:
  std::string Make(const char* name, size_t bytes) {
    std::string path = ::testing::TempDir() + "/quor_wholefile_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t i = 0; i < bytes; i++) std::fputc('a' + (int)(i % 26), f);
    std::fclose(f);
    made_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& p : made_) std::remove(p.c_str());
  }
  std::vector<std::string> made_;
};

TEST_F(WholeFileTest, ReadWholeFileCodes) {
  std::string p101 = Make("101", 101), empty = Make("empty", 0);
  struct {
    std::string path;
    int limit;
    int code;
    int count;
  } cases[] = {
      {p101, 100, Quor::kReadFileTooLarge, 0},
      {p101, 101, Quor::kReadFileOk, 101},
      {p101, 0, Quor::kReadFileOk, 101},
      {p101, -5, Quor::kReadFileOk, 101},
      {empty, 0, Quor::kReadFileMissing, 0},
      {p101 + ".missing", 0, Quor::kReadFileMissing, 0},
      {::testing::TempDir(), 0, Quor::kReadFileMissing, 0},  // a folder
  };
  for (const auto& c : cases) {
    int code = -1;
    Quor::Mem<unsigned char> m = Quor::ReadWholeFile(c.path.c_str(), c.limit, &code);
    EXPECT_EQ(code, c.code) << c.path << " " << c.limit;
    EXPECT_EQ(m.GetCount(), c.count);
    EXPECT_EQ(m.GetMemory() != nullptr, c.count > 0);
    if (c.count) {
      EXPECT_EQ(m[100], 'a' + 100 % 26);
    }
  }
  Quor::Mem<unsigned char> none = Quor::ReadWholeFile(nullptr, 0, nullptr);
  EXPECT_EQ(none.GetMemory(), nullptr);
}

TEST_F(WholeFileTest, ReadFileToMem) {
  std::string p10 = Make("10", 10);
  bool ok = false;
  Quor::Mem<unsigned char> m = Quor::ReadFileToMem(p10.c_str(), true, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(m.GetCount(), 11);
  EXPECT_EQ(m[9], 'j');
  EXPECT_EQ(m[10], 0);
  m = Quor::ReadFileToMem(p10.c_str(), false, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m.GetCount(), 10);
  for (const std::string& unreadable : {p10 + ".missing", ::testing::TempDir()}) {
    m = Quor::ReadFileToMem(unreadable.c_str(), true, &ok);
    EXPECT_FALSE(ok) << unreadable;
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.GetMemory(), nullptr);
  }
}

// A file that delivers fewer bytes than its length says is a failure, not a shorter file.
TEST_F(WholeFileTest, ShortReadIsFailure) {
  const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";  // says 4096 bytes, gives fewer
  struct stat st;
  if (stat(path, &st) != 0 || st.st_size != 4096) GTEST_SKIP() << "no sysfs file that reads short";
  int code = -1;
  Quor::Mem<unsigned char> m = Quor::ReadWholeFile(path, 0, &code);
  EXPECT_EQ(code, Quor::kReadFileFailed);
  EXPECT_EQ(m.GetMemory(), nullptr);
  EXPECT_EQ(m.GetCount(), 0);
  bool ok = true;
  m = Quor::ReadFileToMem(path, true, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m.GetMemory(), nullptr);
}

// A length the buffer's 32-bit count cannot hold is refused before any allocation.
TEST_F(WholeFileTest, LengthBeyondTheCountIsFailure) {
  std::string path = Make("sparse", 0);
  ASSERT_EQ(truncate(path.c_str(), (off_t)INT_MAX + 1), 0);  // sparse: takes no disk space
  int code = -1;
  EXPECT_EQ(Quor::ReadWholeFile(path.c_str(), 0, &code).GetMemory(), nullptr);
  EXPECT_EQ(code, Quor::kReadFileFailed);
  ASSERT_EQ(truncate(path.c_str(), (off_t)INT_MAX), 0);
  bool ok = true;
  EXPECT_EQ(Quor::ReadFileToMem(path.c_str(), true, &ok).GetMemory(), nullptr);  // + 1 overflows
  EXPECT_FALSE(ok);
}

}  // namespace
