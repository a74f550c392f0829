// Resource packages: opening and its error codes, keys, typed getters, blob kinds, the file reader,
// and packages whose every field has been made to lie.
#include "image/PgrPackage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "image/PackageBlobWriter.h"
#include "image/PackageScramble.h"
#include "resources/tools/ImageWrite.h"
#include "resources/tools/PackageWriter.h"
#include "support/BitmapPixels.h"
#include "support/PackageBytes.h"

namespace {

using namespace Quor;
using QuorTest::PackageBytes;

stPixels_t Gradient(int w, int h) {
  stPixels_t p(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      uint8_t* c = p.At(x, y);
      c[0] = (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
      c[1] = (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
      c[2] = (uint8_t)((x + y) & 0xFF);
    }
  }
  return p;
}

PackageBytes ValuesPackage(bool header, bool scrambleTexts) {
  CPackageWriter w;
  w.SetHeader(header);
  w.SetScrambleTexts(scrambleTexts);
  w.AddValue("Style:Name", "QuorFlat");
  w.AddValue("Number", " -42xyz");
  w.AddValue("Big", "99999999999");
  w.AddValue("Pair", "3, 4");
  w.AddValue("Seven", "7");
  w.AddValue("Rgb", "10,20,30");
  w.AddValue("Word", "maybe");
  w.AddValue("Zero", "0");
  w.AddValue("Two", "2");
  w.AddValue("YesLower", "true");
  w.AddValue("No", "FALSE");
  w.AddValue("Empty", "");
  w.AddValue("Utf8", "\xC3\xA9t\xC3\xA9");  // begins with a byte above 0x7F: always scrambled
  w.AddNameRow("lower", "never found");
  return w.Build();
}

// [Opening]

struct stOpenCase_t {
  const char* what;
  PackageBytes data;
  uint32_t size;  // as passed to OpenMem
  int expected;
};

TEST(PgrPackageTest, OpenErrorCodes) {
  PackageBytes plain = ValuesPackage(false, false), headed = ValuesPackage(true, false);
  PackageBytes badCheck = headed;
  badCheck[12] ^= 1;  // header check fails: parsed as a body that starts with the magic
  PackageBytes badSum = plain;
  badSum[plain.size() / 2] ^= 0x40;
  PackageBytes longClaim = headed;  // the header promises more than was given
  PutLE32(&longClaim[8], (uint32_t)headed.size() + 1);
  PutLE32(&longClaim[12], PackageHeaderCheck(longClaim.data()));
  PackageBytes shortClaim = headed;  // a total below the header's own size
  PutLE32(&shortClaim[8], 8);
  PutLE32(&shortClaim[12], PackageHeaderCheck(shortClaim.data()));
  PackageBytes infoCut = plain;
  infoCut.resize(40);
  const stOpenCase_t cases[] = {
      {"no header, size given", plain, (uint32_t)plain.size(), kPgrOk},
      {"header, size unknown", headed, 0, kPgrOk},
      {"header, size given", headed, (uint32_t)headed.size(), kPgrOk},
      {"header, more bytes given than it claims", headed, (uint32_t)headed.size() + 0, kPgrOk},
      {"size below 16", plain, 15, kPgrBadSize},
      {"no header, size unknown", plain, 0, kPgrBadSize},
      {"no header, size 16", plain, 16, kPgrBadSize},
      {"header check wrong", badCheck, (uint32_t)badCheck.size(), kPgrBadChecksum},
      {"body changed", badSum, (uint32_t)badSum.size(), kPgrBadChecksum},
      {"header claims more than given", longClaim, (uint32_t)longClaim.size(), kPgrBadSize},
      {"header claims less than itself", shortClaim, 0, kPgrBadSize},
      {"shorter than the info block", infoCut, (uint32_t)infoCut.size(), kPgrBadSize},
  };
  for (const auto& c : cases) {
    CPgrPackage p;
    EXPECT_EQ(p.OpenMem(c.data.data(), c.size), c.expected) << c.what;
    EXPECT_EQ(p.IsOpen(), c.expected == kPgrOk) << c.what;
    EXPECT_EQ(p.Failed(), c.expected != kPgrOk) << c.what;
  }
  CPgrPackage none;
  EXPECT_EQ(none.OpenMem(nullptr, 100), kPgrNoPackage);
  EXPECT_EQ(none.OpenFile("/nonexistent/package.pgr"), kPgrCannotOpen);
}

TEST(PgrPackageTest, ConstructorNeedsAHeaderAndData) {
  PackageBytes headed = ValuesPackage(true, false), plain = ValuesPackage(false, false);
  CPgrPackage good(headed.data());
  EXPECT_FALSE(good.Failed());
  EXPECT_TRUE(good.HadHeader());
  EXPECT_STREQ(good.GetString("style", "name"), "QuorFlat");
  CPgrPackage null(nullptr);
  EXPECT_TRUE(null.Failed());
  const unsigned char zero[20] = {};
  CPgrPackage empty(zero);
  EXPECT_TRUE(empty.Failed());
  CPgrPackage noHeader(plain.data());
  EXPECT_TRUE(noHeader.Failed());
  EXPECT_EQ(noHeader.GetString("style", "name"), nullptr);
}

TEST(PgrPackageTest, ReopeningReplacesThePackage) {
  PackageBytes first = ValuesPackage(false, false);
  CPackageWriter w;
  w.AddValue("Style:Name", "Second");
  PackageBytes second = w.Build();
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(first.data(), (uint32_t)first.size()), kPgrOk);
  EXPECT_EQ(p.OpenMem(nullptr, 0), kPgrNoPackage);
  EXPECT_EQ(p.GetString("Style", "Name"), nullptr);
  ASSERT_EQ(p.OpenMem(second.data(), 0), kPgrOk);
  EXPECT_STREQ(p.GetString("Style", "Name"), "Second");
  EXPECT_EQ(p.GetString("Number"), nullptr);
}

// A body of at most 200 bytes is not summed: its checksum is the magic itself.
TEST(PgrPackageTest, ChecksumThresholdAt200Bytes) {
  CPackageWriter w;
  w.SetHeader(false);
  w.AddValue("K", "V");
  PackageBytes small = w.Build();
  ASSERT_LT(small.size(), 200u);
  for (size_t length : {size_t(200), size_t(201)}) {
    PackageBytes body = small;
    body.resize(length, 0x5A);  // trailing bytes the reader sums but never reads otherwise
    bool summed = length > 200;
    CPgrPackage p;
    PutLE32(body.data(), kPackageMagic);
    EXPECT_EQ(p.OpenMem(body.data(), (uint32_t)length), summed ? kPgrBadChecksum : kPgrOk) << length;
    QuorTest::RepairPackageChecksum(body);
    EXPECT_EQ(p.OpenMem(body.data(), (uint32_t)length), kPgrOk) << length;
    EXPECT_EQ(GetLE32(body.data()) == kPackageMagic, !summed) << length;
  }
}

// [Keys]

TEST(PgrPackageTest, KeyBuilding) {
  struct {
    const char* first;
    const char* second;
    const char* key;
  } cases[] = {
      {"Bitmaps", "ShadowMask", "BITMAPS:SHADOWMASK"},
      {"radius", nullptr, "RADIUS"},
      {"", "Name", ":NAME"},
      {"CompButton", "Normal:Bitmaps:Button", "COMPBUTTON:NORMAL:BITMAPS:BUTTON"},
      {nullptr, nullptr, ""},
      {"\xC3\xA9t\xC3\xA9", "x", "\xC3\xA9T\xC3\xA9:X"},  // bytes above 0x7F keep their value
  };
  char key[kPackageKeyMax + 1];
  for (const auto& c : cases) {
    EXPECT_TRUE(BuildPackageKey(c.first, c.second, key, sizeof key));
    EXPECT_STREQ(key, c.key);
  }
  std::string longest(kPackageKeyMax, 'a');
  EXPECT_TRUE(BuildPackageKey(longest.c_str(), nullptr, key, sizeof key));
  EXPECT_EQ(std::strlen(key), (size_t)kPackageKeyMax);
  EXPECT_FALSE(BuildPackageKey(longest.c_str(), "", key, sizeof key));  // the colon is one too many
  EXPECT_STREQ(key, "");
}

TEST(PgrPackageTest, KeysAreMatchedCaseBlindOnTheCallersSideOnly) {
  PackageBytes data = ValuesPackage(false, false);
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(data.data(), (uint32_t)data.size()), kPgrOk);
  EXPECT_STREQ(p.GetString("style", "NAME"), "QuorFlat");
  EXPECT_STREQ(p.GetString("STYLE:name"), "QuorFlat");
  EXPECT_EQ(p.GetString("lower"), nullptr);  // stored in lower case
  EXPECT_EQ(p.GetString("Style"), nullptr);
  EXPECT_EQ(p.GetString("", "Number"), nullptr);  // ":NUMBER"
  std::string tooLong(600, 'A');
  EXPECT_EQ(p.GetString(tooLong.c_str()), nullptr);
}

// [Getters]

class PgrValues : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    m_data = ValuesPackage(false, GetParam());
    ASSERT_EQ(m_package.OpenMem(m_data.data(), (uint32_t)m_data.size()), kPgrOk);
  }
  PackageBytes m_data;
  CPgrPackage m_package;
};

TEST_P(PgrValues, IntegersAndTexts) {
  CPgrPackage& p = m_package;
  int v = 5;
  EXPECT_EQ(p.ReadInt(&v, "Number"), kPgrOk);
  EXPECT_EQ(v, -42);
  EXPECT_EQ(p.GetInt("Big"), INT_MAX);
  EXPECT_EQ(p.GetInt("Word"), 0);  // no number gives 0
  EXPECT_EQ(p.GetIntOr(9, "Missing"), 9);
  EXPECT_EQ(p.GetInt("Missing"), 0);
  EXPECT_EQ(p.ReadInt(&v, "Missing"), kPgrMissing);
  EXPECT_STREQ(p.GetString("Empty"), "");
  EXPECT_STREQ(p.GetString("utf8"), "\xC3\xA9t\xC3\xA9");
}

TEST_P(PgrValues, Booleans) {
  struct {
    const char* key;
    bool fallback;
    bool expected;
  } cases[] = {
      {"YesLower", false, true}, {"No", true, false},    {"Two", false, true},    {"Zero", true, false},
      {"Word", true, true},      {"Word", false, false}, {"Missing", true, true}, {"Number", false, true},
  };
  for (const auto& c : cases) EXPECT_EQ(m_package.GetBool(c.fallback, c.key), c.expected) << c.key;
}

TEST_P(PgrValues, PointsAndColours) {
  CPgrPackage& p = m_package;
  int x = -1, y = -1, r = -1, g = -1, b = -1;
  EXPECT_EQ(p.ReadPoint(&x, &y, "Pair"), kPgrOk);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(p.ReadPoint(&x, &y, "Seven"), kPgrMissing);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 0);
  bool ok = true;
  POINT pt = p.GetPoint("Missing", nullptr, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(pt.x, 0);
  pt = p.GetPoint("pair", nullptr, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(pt.y, 4);

  EXPECT_EQ(p.ReadRgb(&r, &g, &b, "Seven"), kPgrOk);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(7, 0, 0));
  EXPECT_EQ(p.ReadRgb(&r, &g, &b, "Word"), kPgrMissing);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(0, 0, 0));
  EXPECT_EQ(p.ReadRgbOr(&r, &g, &b, 1, 2, 3, "Missing"), kPgrMissing);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(1, 2, 3));
  EXPECT_EQ(p.ReadRgbOr(&r, &g, &b, 1, 2, 3, "Rgb"), kPgrOk);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(10, 20, 30));
  EXPECT_EQ(p.ReadColor(&r, &g, &b, "Seven"), kPgrMissing);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(7, 128, 128));
  r = g = b = 99;
  EXPECT_EQ(p.ReadColor(&r, &g, &b, "Missing"), kPgrMissing);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(99, 99, 99));

  RgbColor c(1, 1, 1);
  p.GetRgb(c, "Rgb", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(c, RgbColor(10, 20, 30));
  p.GetRgb(c, "Seven", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(c, RgbColor(7, 128, 128));
  p.GetRgb(c, "Missing", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(c, RgbColor());
  EXPECT_EQ(p.GetColor("Rgb"), RgbColor(10, 20, 30));
  EXPECT_EQ(p.GetColor("Seven"), RgbColor());
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambledTexts, PgrValues, ::testing::Bool());

TEST(PgrPackageTest, ClosedPackageAnswersNoPackage) {
  CPgrPackage p;
  int v = 3, r = 4, g = 5, b = 6;
  EXPECT_EQ(p.ReadInt(&v, "X"), kPgrNoPackage);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(p.ReadPoint(&v, &v, "X"), kPgrNoPackage);
  EXPECT_EQ(p.ReadRgbOr(&r, &g, &b, 0, 0, 0, "X"), kPgrNoPackage);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(4, 5, 6));
  EXPECT_EQ(p.ReadColor(&r, &g, &b, "X"), kPgrNoPackage);
  EXPECT_EQ(p.ReadRgb(&r, &g, &b, "X"), kPgrNoPackage);
  EXPECT_EQ(RgbColor(r, g, b), RgbColor(0, 0, 0));
  EXPECT_EQ(p.GetIntOr(8, "X"), 8);
  EXPECT_TRUE(p.GetBool(true, "X"));
  EXPECT_EQ(p.GetString("X"), nullptr);
  EXPECT_FALSE(p.HasBytes("X"));
  int size = 0;
  EXPECT_EQ(p.GetBytes(nullptr, "X", &size, false), nullptr);
  EXPECT_FALSE(p.GetBitmapEx("X").HasData());
}

// Scrambled values are handed out from a ring that comes round after about 4000 bytes.
TEST(PgrPackageTest, RingValuesAreOverwrittenAfterAbout4000Bytes) {
  CPackageWriter w;
  w.SetHeader(false);
  w.SetScrambleTexts(true);
  w.AddValue("First", "the first value");
  w.AddValue("Filler", std::string(99, 'f'));
  PackageBytes data = w.Build();
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(data.data(), (uint32_t)data.size()), kPgrOk);
  const char* first = p.GetString("First");
  ASSERT_NE(first, nullptr);
  std::string kept = first;
  for (int read = 0; read < 3900; read += 100) ASSERT_NE(p.GetString("Filler"), nullptr);
  EXPECT_EQ(kept, first);  // 3900 bytes later it still holds
  for (int read = 0; read < 200; read += 100) p.GetString("Filler");
  EXPECT_NE(kept, first);
}

// Threads looking up scrambled values at once: a text handed to one thread stays as it was while the
// others read theirs, so each thread has its own ring.
TEST(PgrPackageTest, ConcurrentLookupsShareTheRingSafely) {
  std::vector<PackageBytes> data;
  for (int t = 0; t < 4; t++) {
    CPackageWriter w;
    w.SetHeader(false);
    w.SetScrambleTexts(true);
    w.AddValue("Value", "thread " + std::to_string(t) + std::string(40 + t * 13, (char)('a' + t)));
    data.push_back(w.Build());
  }
  std::vector<int> wrong(data.size(), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < data.size(); t++) {
    threads.emplace_back([&, t] {
      CPgrPackage p;
      if (p.OpenMem(data[t].data(), (uint32_t)data[t].size()) != kPgrOk) {
        wrong[t] = -1;
        return;
      }
      std::string expected = p.GetString("Value");
      for (int i = 0; i < 2000; i++) {
        const char* held = p.GetString("Value");
        std::this_thread::yield();  // the other threads read meanwhile
        wrong[t] += expected != held;
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

// A text to be scrambled by itself that would exceed 500 bytes is stored plain instead.
TEST(PgrPackageTest, LongTextsStayPlain) {
  CPackageWriter w;
  w.SetHeader(false);
  w.SetScrambleTexts(true);
  std::string longText(700, 'L');
  w.AddValue("Long", longText);
  PackageBytes data = w.Build();
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(data.data(), (uint32_t)data.size()), kPgrOk);
  EXPECT_EQ(p.GetString("Long"), longText);
  CPackageWriter bad;
  bad.AddValue("K", "\xC3" + longText);
  EXPECT_TRUE(bad.Build().empty());
  EXPECT_NE(bad.GetError(), "");
}

// [Blobs]

struct stBlobPackage_t {
  PackageBytes data;
  stPixels_t picture;
  std::vector<uint8_t> bmp, jpeg, text;
};

stBlobPackage_t BlobPackage(bool header) {
  stBlobPackage_t b;
  b.picture = Gradient(100, 60);  // 18,054 bytes as a BMP: five scramble blocks
  b.bmp = EncodeBmp24(b.picture);
  b.jpeg = EncodeJpeg(b.picture, 95);
  for (int i = 0; i < 9000; i++) b.text.push_back((uint8_t)("pack the blob "[i % 14]));
  CPackageWriter w;
  w.SetHeader(header);
  EXPECT_TRUE(w.AddBlob("Bitmaps:Raw", b.bmp, ePackBlob::kRaw));
  EXPECT_TRUE(w.AddBlob("Bitmaps:Packed", b.bmp, ePackBlob::kCompressed));
  EXPECT_TRUE(w.AddBlob("Photo", b.jpeg, ePackBlob::kRaw));
  EXPECT_TRUE(w.AddBlob("Text", b.text, ePackBlob::kCompressed));
  EXPECT_TRUE(w.AddBlob("Tiny", std::vector<uint8_t>(b.bmp.begin(), b.bmp.begin() + 54), ePackBlob::kRaw));
  EXPECT_TRUE(w.AddBlob("Nothing", {}, ePackBlob::kRaw));
  w.AddNameRow("DANGLING", "NO SUCH ENTRY");
  w.AddNameRow("OTHERNAME", "BITMAPS:RAW");  // two keys may name one entry
  b.data = w.Build();
  return b;
}

TEST(PgrPackageTest, BlobKinds) {
  stBlobPackage_t b = BlobPackage(false);
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(b.data.data(), (uint32_t)b.data.size()), kPgrOk);
  for (const char* key : {"Bitmaps:Raw", "bitmaps:packed", "OtherName"}) {
    CBitmap bmp = p.GetBitmapEx(key);
    ASSERT_TRUE(bmp.HasData()) << key;
    EXPECT_EQ(bmp.tag, 0);
    EXPECT_EQ(bmp.width, 100);
    EXPECT_EQ(bmp.height, 60);
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {37, 59}}) {
      const uint8_t* e = b.picture.At(x, y);
      EXPECT_EQ(QuorTest::PixelFromTop(bmp, x, y), RgbColor(e[0], e[1], e[2])) << key << " " << x << "," << y;
    }
  }
  CBitmap photo = p.GetBitmapEx("PHOTO");
  ASSERT_TRUE(photo.HasData());
  EXPECT_EQ(photo.width, 100);
  RgbColor c = QuorTest::PixelFromTop(photo, 50, 30);
  const uint8_t* e = b.picture.At(50, 30);
  EXPECT_NEAR(c.red, e[0], 8);
  EXPECT_NEAR(c.green, e[1], 8);

  EXPECT_FALSE(p.GetBitmapEx("Tiny").HasData());  // 54 bytes or fewer
  EXPECT_FALSE(p.GetBitmapEx("Nothing").HasData());
  EXPECT_FALSE(p.GetBitmapEx("Dangling").HasData());
  EXPECT_FALSE(p.GetBitmapEx("Missing").HasData());
  EXPECT_FALSE(p.GetBitmapEx("Text").HasData());  // bytes, but no picture
}

TEST(PgrPackageTest, GetBytesDecompressesUnlessRawOrBmp) {
  stBlobPackage_t b = BlobPackage(true);
  CPgrPackage p(b.data.data());
  ASSERT_FALSE(p.Failed());
  int size = 0;
  char* text = p.GetBytes(nullptr, "Text", &size, false);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(size, (int)b.text.size());
  EXPECT_EQ(std::memcmp(text, b.text.data(), b.text.size()), 0);
  CPgrPackage::FreeMem(&text);
  EXPECT_EQ(text, nullptr);

  char* stored = p.GetBytes("", "Text", &size, true);  // an empty section is no section
  ASSERT_NE(stored, nullptr);
  EXPECT_LT(size, (int)b.text.size());
  EXPECT_LE((uint8_t)stored[0], 20);  // the code width
  CPgrPackage::FreeMem(&stored);

  char* bmp = p.GetBytes("Bitmaps", "Raw", &size, false);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(size, (int)b.bmp.size());
  EXPECT_EQ(std::memcmp(bmp, b.bmp.data(), b.bmp.size()), 0);
  CPgrPackage::FreeMem(&bmp);
  char* jpeg = p.GetBytes(nullptr, "Photo", &size, false);  // a picture kept as it is
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(size, (int)b.jpeg.size());
  CPgrPackage::FreeMem(&jpeg);

  EXPECT_TRUE(p.HasBytes("Bitmaps", "Packed"));
  EXPECT_TRUE(p.HasBytes(nullptr, "Photo"));
  EXPECT_FALSE(p.HasBytes(nullptr, "Nothing"));
  EXPECT_FALSE(p.HasBytes(nullptr, "Dangling"));
  EXPECT_FALSE(p.HasBytes("Missing", "Photo"));
}

// A stored blob that is neither a picture kept as it is nor a blob that decodes gives no data: its
// stored bytes are never handed out as if they were what it holds. Asking for the raw bytes still
// gives them.
TEST(PgrPackageTest, BlobsThatDoNotDecodeGiveNoData) {
  std::vector<uint8_t> text(600);
  for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)"lie about it "[i % 13];
  // Fifteen bytes that declare 3 MB of output and hold one code too few for it.
  stBitWriter_t lie;
  for (auto [value, bits] :
       {std::pair{0u, 8}, {1u, 3}, {1u, 8}, {0u, 16}, {3145728u, 32}, {0u, 8}, {1u, 1}, {3145727u, 32}})
    lie.WriteBits(value, bits);
  std::vector<uint8_t> stored = lie.Finish();
  stored.resize(15, 0);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a lying output size", stored},
      {"bytes of no format", std::vector<uint8_t>(15, 0x07)},
  };
  for (const auto& c : cases) {
    CPackageWriter w;
    ASSERT_TRUE(w.AddBlob("Lie", text, ePackBlob::kCompressed));
    PackageBytes package = w.Build();
    QuorTest::SetBlobBytes(package, 0, c.bytes);
    CPgrPackage p;
    ASSERT_EQ(p.OpenMem(package.data(), (uint32_t)package.size()), kPgrOk) << c.what;
    int size = -1;
    char* bytes = p.GetBytes(nullptr, "Lie", &size, false);
    EXPECT_EQ(bytes, nullptr) << c.what << " gave " << size << " bytes";
    CPgrPackage::FreeMem(&bytes);
    char* raw = p.GetBytes(nullptr, "Lie", &size, true);
    ASSERT_NE(raw, nullptr) << c.what;
    EXPECT_EQ(size, 15);
    EXPECT_EQ(std::memcmp(raw, c.bytes.data(), 15), 0) << c.what;
    CPgrPackage::FreeMem(&raw);
    EXPECT_FALSE(p.GetBitmapEx("Lie").HasData());
  }
}

TEST(PgrPackageTest, GetPackageBitmapNeedsAHeader) {
  stBlobPackage_t headed = BlobPackage(true), plain = BlobPackage(false);
  bool ok = false;
  CBitmap bmp = GetPackageBitmap("bitmaps:packed", headed.data.data(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bmp.width, 100);
  EXPECT_FALSE(GetPackageBitmap("Bitmaps:Packed", plain.data.data(), &ok).HasData());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(GetPackageBitmap("", headed.data.data(), &ok).HasData());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(GetPackageBitmap("Photo", nullptr, &ok).HasData());
  EXPECT_FALSE(GetPackageBitmap("Missing", headed.data.data(), nullptr).HasData());
}

// [File reader]

class PgrFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/pgrpackageXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    m_path = name;
  }
  void TearDown() override { std::remove(m_path.c_str()); }
  void Write(const PackageBytes& data) {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write((const char*)data.data(), (std::streamsize)data.size());
  }
  std::string m_path;
};

TEST_F(PgrFile, OpensAndReopensForEachBlob) {
  for (bool header : {false, true}) {
    stBlobPackage_t b = BlobPackage(header);
    Write(b.data);
    CPgrPackage p;
    ASSERT_EQ(p.OpenFile(m_path.c_str()), kPgrOk);
    EXPECT_EQ(p.GetBitmapEx("Bitmaps:Raw").width, 100);
    EXPECT_EQ(p.GetBitmapEx("Bitmaps:Packed").width, 100);  // reads again from the open file
    int size = 0;
    char* text = p.GetBytes(nullptr, "Text", &size, false);
    EXPECT_EQ(size, (int)b.text.size());
    CPgrPackage::FreeMem(&text);
  }
}

TEST_F(PgrFile, ChangedFilesAreReadSafely) {
  stBlobPackage_t b = BlobPackage(false);
  Write(b.data);
  {
    CPgrPackage p;
    ASSERT_EQ(p.OpenFile(m_path.c_str()), kPgrOk);
    std::remove(m_path.c_str());  // parsing closed the file: the first blob read must reopen it
    EXPECT_FALSE(p.GetBitmapEx("Bitmaps:Raw").HasData());
    EXPECT_NE(p.GetString("Bitmaps:Raw"), nullptr);  // the tables stay
  }
  Write(b.data);
  CPgrPackage p;
  ASSERT_EQ(p.OpenFile(m_path.c_str()), kPgrOk);
  Write(PackageBytes(b.data.begin(), b.data.begin() + (ptrdiff_t)b.data.size() / 2));
  EXPECT_FALSE(p.GetBitmapEx("Photo").HasData());  // stored past the new end
  PackageBytes damaged = b.data;
  damaged[damaged.size() - 1000] ^= 1;
  Write(damaged);
  CPgrPackage q;
  EXPECT_EQ(q.OpenFile(m_path.c_str()), kPgrBadChecksum);
}

// [Hostile packages] Every count, offset and size made to lie, with the checksum repaired so that
// the lie reaches the parser. Each must be refused whole.

struct stLie_t {
  const char* what;
  void (*apply)(PackageBytes&);
};

const stLie_t kLies[] = {
    {"blob area past the end", [](PackageBytes& d) { QuorTest::SetInfoField(d, kInfoBlobArea, 0x7FFFFFF0); }},
    {"name count huge", [](PackageBytes& d) { QuorTest::SetInfoField(d, kInfoNameCount, 0x20000000); }},
    {"entry count huge", [](PackageBytes& d) { QuorTest::SetInfoField(d, kInfoEntryCount, 0xFFFFFFFF); }},
    {"pool size huge", [](PackageBytes& d) { QuorTest::SetInfoField(d, kInfoPoolSize, 0xFFFFFF00); }},
    {"tables one byte past the end",
     [](PackageBytes& d) {
       using QuorTest::GetInfoField;
       uint32_t body = (uint32_t)(d.size() - QuorTest::PackageBodyStart(d));
       uint32_t rows = 48 + 12 * GetInfoField(d, kInfoEntryCount) + 8 * GetInfoField(d, kInfoNameCount);
       QuorTest::SetInfoField(d, kInfoPoolSize, body + 1 - rows);
     }},
    {"entry name past the pool", [](PackageBytes& d) { QuorTest::SetEntryField(d, 1, 0, 0x7FFFFFFF); }},
    {"entry name at the pool's end",
     [](PackageBytes& d) { QuorTest::SetEntryField(d, 0, 0, QuorTest::GetInfoField(d, kInfoPoolSize)); }},
    {"entry size negative", [](PackageBytes& d) { QuorTest::SetEntryField(d, 2, 4, 0xFFFFFFFF); }},
    {"entry size past the end", [](PackageBytes& d) { QuorTest::SetEntryField(d, 3, 4, 0x7FFFFFFF); }},
    {"entry data past the end", [](PackageBytes& d) { QuorTest::SetEntryField(d, 0, 8, 0xFFFFFFF0); }},
    {"entry ends one byte past the end",
     [](PackageBytes& d) {
       uint32_t room =
           (uint32_t)(d.size() - QuorTest::PackageBodyStart(d)) - QuorTest::GetInfoField(d, kInfoBlobArea);
       QuorTest::SetEntryField(d, 0, 8, room - 100);
       QuorTest::SetEntryField(d, 0, 4, 101);
     }},
    {"key text past the pool", [](PackageBytes& d) { QuorTest::SetNameField(d, 0, 0, 0x80000000); }},
    {"value text past the pool", [](PackageBytes& d) { QuorTest::SetNameField(d, 4, 4, 0x10000); }},
};

TEST(PgrPackageTest, LyingFieldsAreRefused) {
  for (bool header : {false, true}) {
    for (const stLie_t& lie : kLies) {
      PackageBytes d = BlobPackage(header).data;
      lie.apply(d);
      CPgrPackage p;
      EXPECT_EQ(p.OpenMem(d.data(), (uint32_t)d.size()), kPgrBadSize) << lie.what;
      EXPECT_FALSE(p.IsOpen()) << lie.what;
      EXPECT_EQ(p.GetString("Bitmaps:Raw"), nullptr) << lie.what;
    }
  }
}

// The same lies in a file: the file reader checks against the file's length.
TEST_F(PgrFile, LyingFieldsAreRefused) {
  for (const stLie_t& lie : kLies) {
    PackageBytes d = BlobPackage(false).data;
    lie.apply(d);
    Write(d);
    CPgrPackage p;
    EXPECT_EQ(p.OpenFile(m_path.c_str()), kPgrBadSize) << lie.what;
  }
}

// Pool texts that end at the pool's end, or are scrambled texts with bad characters or too long,
// are never read past the pool and never match.
TEST(PgrPackageTest, DamagedPoolTextsAreMissing) {
  CPackageWriter w;
  w.SetHeader(false);
  w.AddValue("A", "first");
  w.AddValue("B", "second");
  PackageBytes d = w.Build();
  std::vector<unsigned char> pool = QuorTest::GetPool(d);
  // The pool holds "A", "first", "B", "second": make "second" run to the pool's end unterminated,
  // and "first" a scrambled text with a character outside the six-bit range.
  size_t second = std::string(pool.begin(), pool.end()).find("second");
  ASSERT_NE(second, std::string::npos);
  for (size_t i = second; i < pool.size(); i++) pool[i] = 'z';
  size_t first = std::string(pool.begin(), pool.end()).find("first");
  pool[first] = kPackageTextFlag;
  pool[first + 1] = '~';
  QuorTest::SetPool(d, pool);
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(d.data(), (uint32_t)d.size()), kPgrOk);
  EXPECT_EQ(p.GetString("A"), nullptr);
  const char* b = p.GetString("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::strlen(b), pool.size() - second);  // cut at the pool's end

  // A scrambled text that would unscramble to more than 500 bytes.
  CPackageWriter w2;
  w2.SetHeader(false);
  w2.AddValue("K", std::string(680, '0'));
  PackageBytes d2 = w2.Build();
  std::vector<unsigned char> pool2 = QuorTest::GetPool(d2);
  ASSERT_EQ(pool2[2], '0');
  pool2[2] = kPackageTextFlag;
  QuorTest::SetPool(d2, pool2);
  ASSERT_EQ(p.OpenMem(d2.data(), (uint32_t)d2.size()), kPgrOk);
  EXPECT_EQ(p.GetString("K"), nullptr);
}

}  // namespace
