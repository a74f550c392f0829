// Replays a fixed corpus of mutated packages through the package reader. The corpus is made from
// good packages by a seeded generator, so every run sees the same inputs; half the mutants have
// their checksum repaired so that they reach the tables, the texts and the blobs. Run under the
// sanitizer build it shows that no mutation makes the reader read or write outside a buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/PgrPackage.h"
#include "resources/tools/ImageWrite.h"
#include "resources/tools/PackageWriter.h"
#include "support/Mutate.h"
#include "support/PackageBytes.h"

namespace {

using namespace Quor;
using Bytes = std::vector<unsigned char>;

constexpr int kMutantsPerSeed = 1500;

const char* const kKeys[] = {"Style:Name",  "Radius",         "Center", "Color", "Flag",
                             "Bitmaps:Raw", "Bitmaps:Packed", "Photo",  "Text",  "Missing"};

Bytes Seed(bool header, bool scrambleTexts) {
  stPixels_t picture(20, 12);
  for (size_t i = 0; i < picture.rgb.size(); i++) picture.rgb[i] = (uint8_t)(i * 7);
  std::vector<uint8_t> bmp = EncodeBmp24(picture), text(3000);
  for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)"abcabd"[i % 6];
  CPackageWriter w;
  w.SetHeader(header);
  w.SetScrambleTexts(scrambleTexts);
  w.AddValue("Style:Name", "Fuzz");
  w.AddInt("Radius", 100);
  w.AddPoint("Center", 115, 115);
  w.AddColor("Color", 1, 2, 3);
  w.AddBool("Flag", true);
  w.AddBlob("Bitmaps:Raw", bmp, ePackBlob::kRaw);
  w.AddBlob("Bitmaps:Packed", bmp, ePackBlob::kCompressed);
  w.AddBlob("Photo", EncodeJpeg(picture, 80), ePackBlob::kRaw);
  w.AddBlob("Text", text, ePackBlob::kCompressed);
  return w.Build();
}

// Every getter on every key; the answers themselves may be anything, only the reading is checked.
void ReadEverything(CPgrPackage& p) {
  for (const char* key : kKeys) {
    const char* s = p.GetString(key);
    if (s) (void)std::string(s).size();
    int r, g, b, x, y;
    p.ReadInt(&r, key);
    p.ReadPoint(&x, &y, key);
    p.ReadColor(&r, &g, &b, key);
    p.GetBool(false, key);
    p.HasBytes(nullptr, key);
    for (bool raw : {false, true}) {
      int size = 0;
      char* bytes = p.GetBytes(nullptr, key, &size, raw);
      unsigned sum = 0;
      for (int i = 0; bytes && i < size; i++) sum += (unsigned char)bytes[i];
      (void)sum;
      CPgrPackage::FreeMem(&bytes);
    }
    CBitmap bitmap = p.GetBitmapEx(key);
    if (bitmap.HasData()) {
      ASSERT_TRUE(bitmap.IsWalkable()) << key;
    }
  }
}

TEST(PgrPackageFuzzReplayTest, MutatedPackages) {
  const std::vector<Bytes> seeds = {Seed(false, false), Seed(true, true), Seed(false, true)};
  QuorTest::stRandom_t rnd{0x5EED0007};
  int accepted = 0, total = 0;
  for (const Bytes& seed : seeds) {
    for (int i = 0; i < kMutantsPerSeed; i++) {
      Bytes input = QuorTest::Mutate(seed, rnd);
      if (i % 2) QuorTest::RepairPackageChecksum(input);
      CPgrPackage p;
      // Only the real length: a package opened without a size is trusted to carry a true header,
      // which only the toolkit's own packages are.
      int result = p.OpenMem(input.data(), (uint32_t)input.size());
      total++;
      if (result != kPgrOk) {
        EXPECT_FALSE(p.IsOpen());
        continue;
      }
      accepted++;
      ReadEverything(p);
    }
  }
  EXPECT_GT(accepted, total / 10);
  EXPECT_LT(accepted, total);
}

}  // namespace
