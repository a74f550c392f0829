// Replays a fixed corpus of mutated images through the BMP, PNG and JPEG readers. The corpus is
// made from good seeds by a seeded generator, so every run sees the same inputs; run under the
// sanitizer build it shows that no mutation reads or writes outside a buffer, and in any build that
// every reader either refuses with an empty bitmap or answers a consistent one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "image/JpegDecode.h"
#include "image/PngDecode.h"
#include "support/BmpMake.h"
#include "support/JpegEncode.h"
#include "support/Mutate.h"
#include "support/PngSuite.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Quor::stBitmap24_t;
using QuorTest::Mutate;
using QuorTest::stRandom_t;

constexpr int kMutantsPerSeed = 2000;

// Makes every chunk checksum that lies within the data right again, so that the PNG mutants reach
// the decoder instead of all stopping at libpng's checksum test.
void RepairPngChecksums(Bytes& d) {
  size_t at = 8;
  while (at + 12 <= d.size()) {
    uint32_t length = (uint32_t)d[at] << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
    if (length > d.size() - at - 12) break;
    uint32_t crc = (uint32_t)crc32(0, &d[at + 4], length + 4);
    for (int i = 0; i < 4; i++) d[at + 8 + length + i] = (uint8_t)(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// Checks what a reader answered: an empty record, or a walkable one of a plausible size.
void ExpectConsistent(const stBitmap24_t& b, bool ok, const std::string& what) {
  if (!ok) {
    EXPECT_TRUE(b.IsEmpty()) << what;
    return;
  }
  ASSERT_TRUE(b.IsWalkable()) << what;
  // Touch every byte the record claims, so that a short block shows under the sanitizer.
  unsigned sum = 0;
  for (int i = 0; i < b.size; i++) sum += b.memory[i];
  if (b.mask) {
    for (int i = 0; i < b.width * b.height; i++) sum += b.mask[i];
  }
  (void)sum;
}

// Runs every mutant through read, which answers whether the reader accepted it; at least some must
// be accepted and some refused, or the corpus tests nothing.
void Replay(const std::vector<Bytes>& seeds, uint64_t seed, const std::function<void(Bytes&)>& fix,
            const std::function<bool(const Bytes&, const std::string&)>& read) {
  int accepted = 0, total = 0;
  stRandom_t rnd{seed};
  for (size_t s = 0; s < seeds.size(); s++) {
    ASSERT_FALSE(seeds[s].empty()) << "seed " << s;
    for (int i = 0; i < kMutantsPerSeed; i++) {
      Bytes input = Mutate(seeds[s], rnd);
      if (fix && i % 2) fix(input);
      accepted += read(input, "seed " + std::to_string(s) + " mutant " + std::to_string(i));
      total++;
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, total);
}

const std::string kSuite = QuorTest::PngSuiteDir();

TEST(ReaderFuzzReplayTest, Bmp) {
  QuorTest::stBmpLayout_t plain, alpha;
  alpha.bitsPerPixel = 32;
  alpha.compression = 3;
  alpha.infoBytes = 124;
  std::vector<Bytes> seeds = {QuorTest::MakeBmp(plain), QuorTest::MakeBmp(alpha)};
  // The suite adds a palette image when it is there; the made seeds hold without it.
  if (QuorTest::HavePngSuite()) seeds.push_back(QuorTest::ReadFileBytes(kSuite + "bmp/basn3p01.bmp"));
  Replay(seeds, 0x5EED0001, nullptr, [](const Bytes& d, const std::string& what) {
    stBitmap24_t b = Quor::ReadBmpFromMemory(d.data(), d.size());
    bool ok = b.memory != nullptr;
    ExpectConsistent(b, ok, what);
    b.Free();
    return ok;
  });
}

TEST(ReaderFuzzReplayTest, Png) {
  QUOR_NEEDS_PNGSUITE();
  std::vector<Bytes> seeds;
  for (const char* name : {"basn6a08", "basi3p02", "tbbn0g04", "basn0g16", "s03i3p01"}) {
    seeds.push_back(QuorTest::ReadFileBytes(kSuite + "png/" + name + ".png"));
  }
  Replay(seeds, 0x5EED0002, RepairPngChecksums, [](const Bytes& d, const std::string& what) {
    Quor::CPng png;
    bool ok = false;
    Quor::CBitmap b = png.ReadMem(d.data(), d.size(), &ok);
    ExpectConsistent(b, ok, what);
    return ok;
  });
}

TEST(ReaderFuzzReplayTest, Jpeg) {
  std::vector<unsigned char> rgb(24 * 16 * 3), grey(9 * 7), cmyk(8 * 8 * 4);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = (unsigned char)(i * 13);
  for (size_t i = 0; i < grey.size(); i++) grey[i] = (unsigned char)(i * 29);
  for (size_t i = 0; i < cmyk.size(); i++) cmyk[i] = (unsigned char)(i * 7);
  std::vector<Bytes> seeds = {QuorTest::EncodeJpeg(24, 16, 3, rgb, 90),
                              QuorTest::EncodeJpeg(9, 7, 1, grey, 75),
                              QuorTest::EncodeJpeg(8, 8, 4, cmyk, 80)};
  Replay(seeds, 0x5EED0003, nullptr, [](const Bytes& d, const std::string& what) {
    int status = -1;
    bool ok = false;
    stBitmap24_t b = Quor::ReadJpegMem(&status, d.data(), d.size(), &ok);
    EXPECT_EQ(status, ok ? Quor::kJpegOk : Quor::kJpegFailed) << what;
    ExpectConsistent(b, ok, what);
    b.Free();
    return ok;
  });
}

}  // namespace
