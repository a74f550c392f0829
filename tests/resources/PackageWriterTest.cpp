// The packer: every storage mode gives back the bytes added, the output is the same for the same
// input, and what cannot be stored is refused with a reason.
#include "resources/tools/PackageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/PackageBlob.h"
#include "image/PackageScramble.h"
#include "image/PgrPackage.h"
#include "resources/tools/ImageWrite.h"

namespace {

using namespace Quor;

std::vector<uint8_t> Bmp(int w, int h) {
  stPixels_t p(w, h);
  for (size_t i = 0; i < p.rgb.size(); i++) p.rgb[i] = (uint8_t)(i / 3 % 7 * 30);
  return EncodeBmp24(p);
}

std::vector<uint8_t> Bytes(CPgrPackage& p, const char* key, bool raw) {
  int size = 0;
  char* b = p.GetBytes(nullptr, key, &size, raw);
  std::vector<uint8_t> out(b, b ? b + size : b);
  CPgrPackage::FreeMem(&b);
  return out;
}

struct stModeCase_t {
  const char* what;
  std::vector<uint8_t> data;
  ePackBlob mode;
  bool storedCompressed;  // the stored bytes are a pair-grammar stream
};

TEST(PackageWriterTest, EveryModeGivesTheBytesBack) {
  std::vector<uint8_t> text(5000);
  for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)"abcdefgh"[i % 8 * (i / 800 % 2 + 1) % 8];
  std::vector<uint8_t> noise(3000);
  uint32_t s = 1;
  for (auto& b : noise) b = (uint8_t)((s = s * 1103515245 + 12345) >> 16);
  std::vector<uint8_t> jpeg = EncodeJpeg(stPixels_t(16, 16), 80);
  const stModeCase_t cases[] = {
      {"BMP, auto: smaller compressed", Bmp(64, 40), ePackBlob::kAuto, true},
      {"BMP, raw", Bmp(64, 40), ePackBlob::kRaw, false},
      {"BMP, compressed", Bmp(64, 40), ePackBlob::kCompressed, true},
      {"text, auto: must be compressed", text, ePackBlob::kAuto, true},
      {"noise, auto: compressed even when larger", noise, ePackBlob::kAuto, true},
      {"JPEG, auto: stored as it is", jpeg, ePackBlob::kAuto, false},
  };
  for (const auto& c : cases) {
    CPackageWriter w;
    ASSERT_TRUE(w.AddBlob("Blob", c.data, c.mode)) << c.what << ": " << w.GetError();
    std::vector<uint8_t> package = w.Build();
    CPgrPackage p;
    ASSERT_EQ(p.OpenMem(package.data(), 0), kPgrOk) << c.what;
    EXPECT_EQ(Bytes(p, "blob", false), c.data) << c.what;
    std::vector<uint8_t> stored = Bytes(p, "blob", true);
    EXPECT_EQ(stored != c.data, c.storedCompressed) << c.what;
    if (c.storedCompressed) {
      EXPECT_LE(stored[0], kPairGrammarMaxCodeWidth) << c.what;
    }
  }
}

TEST(PackageWriterTest, RefusesWhatCannotBeReadBack) {
  CPackageWriter w;
  EXPECT_FALSE(w.AddBlob("Text", {'a', 'b', 'c'}, ePackBlob::kRaw));  // would be taken for compressed data
  EXPECT_NE(w.GetError().find("TEXT"), std::string::npos);
  std::vector<uint8_t> huge(kPairGrammarMaxOutput + 1, 7);
  EXPECT_FALSE(w.AddBlob("Huge", huge, ePackBlob::kAuto));
  EXPECT_FALSE(w.AddBlob("Huge", huge, ePackBlob::kCompressed));
  huge[0] = 'B', huge[1] = 'M';
  EXPECT_TRUE(w.AddBlob("HugeBmp", huge, ePackBlob::kAuto));  // too large to compress: stored raw
  std::vector<uint8_t> package = w.Build();
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(package.data(), (uint32_t)package.size()), kPgrOk);
  EXPECT_EQ(Bytes(p, "HugeBmp", true), huge);
}

TEST(PackageWriterTest, SameInputSameBytes) {
  auto make = [](bool header, bool scramble) {
    CPackageWriter w;
    w.SetHeader(header);
    w.SetScrambleTexts(scramble);
    w.AddInt("Radius", 100);
    w.AddPoint("Center", 115, 115);
    w.AddColor("Colors:Text", 1, 2, 3);
    w.AddBool("Flag", true);
    w.AddBlob("Bitmaps:Mask", Bmp(30, 20));
    return w.Build();
  };
  for (bool header : {false, true}) {
    for (bool scramble : {false, true}) EXPECT_EQ(make(header, scramble), make(header, scramble));
  }
  EXPECT_NE(make(false, false), make(false, true));
  std::vector<uint8_t> headed = make(true, false), plain = make(false, false);
  ASSERT_EQ(headed.size(), plain.size() + kPackageHeaderBytes);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), headed.begin() + kPackageHeaderBytes));
  EXPECT_EQ(GetLE32(headed.data() + 8), headed.size());
}

// Keys are stored upper-cased and values as written; each typed adder writes the form its getter reads.
TEST(PackageWriterTest, TypedValues) {
  CPackageWriter w;
  w.AddInt("n", -7);
  w.AddPoint("p", 3, 4);
  w.AddColor("c", 10, 20, 30);
  w.AddBool("t", true);
  w.AddBool("f", false);
  w.AddValue("Mixed:Case", "Keep Case");
  std::vector<uint8_t> package = w.Build();
  CPgrPackage p;
  ASSERT_EQ(p.OpenMem(package.data(), 0), kPgrOk);
  EXPECT_EQ(p.GetInt("N"), -7);
  EXPECT_EQ(p.GetPoint("P").y, 4);
  EXPECT_EQ(p.GetColor("C"), RgbColor(10, 20, 30));
  EXPECT_TRUE(p.GetBool(false, "T"));
  EXPECT_FALSE(p.GetBool(true, "F"));
  EXPECT_STREQ(p.GetString("mixed", "case"), "Keep Case");
  EXPECT_EQ(PackageKey("Bitmaps:UpMask"), "BITMAPS:UPMASK");
}

}  // namespace
