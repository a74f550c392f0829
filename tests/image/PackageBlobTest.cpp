// The package blob decompressor: the format's own cases, its limits, and damaged or hostile blobs,
// including a fixed corpus of mutated blobs replayed under the sanitizers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "image/PackageBlob.h"
#include "image/PackageBlobWriter.h"
#include "support/AllocationBudget.h"

namespace {

using namespace Quor;

// The fields of a blob, written as they are (so a test can make them lie).
struct stBlob_t {
  uint32_t codeWidth = 8;
  uint32_t literalWidthField = 0;  // 0 means 8
  uint32_t literalCountField = 0;  // 0 means 256
  uint32_t outputSize = 0;
  std::vector<uint32_t> literals;
  std::vector<std::pair<uint32_t, uint32_t>> rules;
  std::optional<uint32_t> ruleCount;  // the number of rules unless given
  std::optional<uint32_t> codeCount;  // the number of codes unless given
  std::vector<uint32_t> codes;

  std::vector<uint8_t> Bytes() const {
    stBitWriter_t w;
    uint32_t literalWidth = literalWidthField ? literalWidthField : 8;
    w.WriteBits(codeWidth, 8);
    w.WriteBits(literalWidthField, 3);
    w.WriteBits(literalCountField, 8);
    w.WriteBits(ruleCount.value_or((uint32_t)rules.size()), 16);
    w.WriteBits(outputSize, 32);
    w.WriteBits(0, 8);
    for (uint32_t l : literals) w.WriteBits(l, (int)literalWidth);
    for (const auto& r : rules) {
      w.WriteBits(r.first, (int)codeWidth);
      w.WriteBits(r.second, (int)codeWidth);
    }
    w.WriteBits(codeCount.value_or((uint32_t)codes.size()), 32);
    for (uint32_t c : codes) w.WriteBits(c, (int)codeWidth);
    return w.Finish();
  }
};

// Unpacks from a heap block of exactly the blob's size, so that any read past it is caught. The
// output, or nullopt when refused (then the size must be untouched).
std::optional<std::string> Unpack(const std::vector<uint8_t>& blob) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[blob.size() ? blob.size() : 1]);
  if (!blob.empty()) std::memcpy(exact.get(), blob.data(), blob.size());
  int size = -7;
  char* out = UnpackPairGrammar(exact.get(), (int)blob.size(), &size);
  if (!out) {
    EXPECT_EQ(size, -7);
    return std::nullopt;
  }
  EXPECT_GE(size, 0);
  EXPECT_EQ(out[size], 0);
  std::string result(out, (size_t)size);
  std::free(out);
  return result;
}

// "xy" as codes 0 and 1; rules 2 = xy, 3 = xyxy, 4 = xyxyx.
stBlob_t Nested() {
  stBlob_t b;
  b.codeWidth = 3;
  b.literalCountField = 2;
  b.literals = {'x', 'y'};
  b.rules = {{0, 1}, {2, 2}, {3, 0}};
  b.codes = {4, 1};
  b.outputSize = 6;
  return b;
}

// A doubling chain over the literal "z" (code 0): rule k (code k + 1) is rule k - 1 twice, 2^(k+1)
// bytes. The codes name the deepest rule and the literal.
stBlob_t Doubling(uint32_t levels) {
  stBlob_t b;
  b.codeWidth = 5;
  b.literalCountField = 1;
  b.literals = {'z'};
  for (uint32_t k = 0; k < levels; ++k) b.rules.push_back({k, k});
  b.codes = {levels, 0};
  b.outputSize = (2u << (levels - 1)) + 1;
  return b;
}

TEST(PackageBlobTest, ReadBitsTakesTheMostSignificantFirst) {
  const uint8_t bytes[] = {0xA5, 0x3C};  // 1010 0101 0011 1100
  stBitReader_t r(bytes, bytes + 2);
  EXPECT_EQ(r.ReadBits(3), 5u);
  EXPECT_EQ(r.ReadBits(7), 0x14u);  // 00101 00
  EXPECT_EQ(r.ReadBits(0), 0u);
  EXPECT_EQ(r.BitsLeft(), 6u);
  EXPECT_EQ(r.ReadBits(6), 0x3Cu);
  EXPECT_FALSE(r.overrun);
  EXPECT_EQ(r.ReadBits(1), 0u);
  EXPECT_TRUE(r.overrun);
  const uint8_t four[] = {0xDE, 0xAD, 0xBE, 0xEF};
  stBitReader_t all(four, four + 4);
  EXPECT_EQ(all.ReadBits(32), 0xDEADBEEFu);
}

TEST(PackageBlobTest, FormatCases) {
  stBlob_t literalsOnly;  // no rules: one pass
  literalsOnly.codeWidth = 2;
  literalsOnly.literalCountField = 3;
  literalsOnly.literals = {'a', 'b', 'c'};
  literalsOnly.codes = {0, 1, 2, 1, 0};
  literalsOnly.outputSize = 5;

  stBlob_t all256;  // a literal count field of 0 gives 256 literals, a width field of 0 eight bits
  for (uint32_t i = 0; i < 256; ++i) all256.literals.push_back(255 - i);
  all256.codes = {0, 255, 16};
  all256.outputSize = 3;

  stBlob_t narrow = all256;  // 256 literals of three bits each: the byte is the literal's value
  narrow.literalWidthField = 3;
  for (uint32_t i = 0; i < 256; ++i) narrow.literals[i] = i & 7;
  narrow.codes = {9, 255};
  narrow.outputSize = 2;

  stBlob_t empty;
  empty.literalCountField = 1;
  empty.literals = {0};

  struct {
    const char* name;
    stBlob_t blob;
    std::string output;
  } cases[] = {
      {"literals only", literalsOnly, "abcba"},
      {"256 literals", all256, std::string("\xFF\x00\xEF", 3)},
      {"three-bit literals", narrow, std::string("\x01\x07", 2)},
      {"rules of rules", Nested(), "xyxyxy"},
      {"empty", empty, ""},
  };
  for (const auto& c : cases) {
    std::optional<std::string> out = Unpack(c.blob.Bytes());
    ASSERT_TRUE(out.has_value()) << c.name;
    EXPECT_EQ(*out, c.output) << c.name;
  }
}

TEST(PackageBlobTest, Limits) {
  stBlob_t wide = Nested();
  wide.codeWidth = 20;
  EXPECT_EQ(Unpack(wide.Bytes()), "xyxyxy");
  wide.codeWidth = 21;
  EXPECT_EQ(Unpack(wide.Bytes()), std::nullopt);

  // 3145728 = 2^21 + 2^20: the two deepest rules of a 20-level doubling chain.
  stBlob_t largest = Doubling(21);
  largest.codes = {21, 20};
  largest.outputSize = kPairGrammarMaxOutput;
  std::optional<std::string> out = Unpack(largest.Bytes());
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, std::string(kPairGrammarMaxOutput, 'z'));
  largest.codes.push_back(0);
  largest.outputSize = kPairGrammarMaxOutput + 1;
  EXPECT_EQ(Unpack(largest.Bytes()), std::nullopt);
}

// Chains on both sides of the depth where expansion turns depth-first, and as deep as the rule count
// allows, which must expand in time proportional to its output.
TEST(PackageBlobTest, DeepGrammars) {
  for (uint32_t rules : {64u, 65u, kPairGrammarMaxRules}) {
    stBlob_t deep;
    deep.codeWidth = 17;
    deep.literalCountField = 2;
    deep.literals = {'a', 'b'};
    for (uint32_t r = 0; r < rules; ++r) deep.rules.push_back({r ? 2 + r - 1 : 1u, 0});  // b a^(r+1)
    deep.codes = {2 + rules - 1, 1, 2 + rules - 1};
    deep.outputSize = 2 * (rules + 1) + 1;
    std::optional<std::string> out = Unpack(deep.Bytes());
    ASSERT_TRUE(out.has_value()) << rules;
    std::string one = "b" + std::string(rules, 'a');
    EXPECT_EQ(*out, one + "b" + one) << rules;
  }
}

TEST(PackageBlobTest, DamagedBlobsAreRefused) {
  auto with = [](stBlob_t b, auto change) {
    change(b);
    return b;
  };
  stBlob_t good = Nested();
  struct {
    const char* name;
    stBlob_t blob;
  } cases[] = {
      {"code past the rules", with(good, [](stBlob_t& b) { b.codes = {5, 1}; })},
      {"rule code past the rules", with(good, [](stBlob_t& b) { b.rules[1] = {2, 5}; })},
      {"fewer bytes than declared", with(good, [](stBlob_t& b) { b.outputSize = 7; })},
      {"more bytes than declared", with(good, [](stBlob_t& b) { b.outputSize = 5; })},
      {"more codes than bytes", with(good,
                                     [](stBlob_t& b) {
                                       b.codes = {0, 1, 0};
                                       b.outputSize = 2;
                                     })},
      {"rule that contains itself", with(good, [](stBlob_t& b) { b.rules[2] = {4, 0}; })},
      {"cycle through two rules", with(good, [](stBlob_t& b) { b.rules[0] = {3, 0}; })},
      {"code count past the output", with(good, [](stBlob_t& b) { b.codeCount = 0xFFFFFFFFu; })},
      {"code count past the codes", with(good, [](stBlob_t& b) { b.codeCount = 3; })},
      {"code count past the data", with(good,
                                        [](stBlob_t& b) {
                                          b.outputSize = kPairGrammarMaxOutput;
                                          b.codeCount = 1000000;
                                        })},
      {"rule count past the data", with(good, [](stBlob_t& b) { b.ruleCount = kPairGrammarMaxRules; })},
  };
  for (const auto& c : cases) EXPECT_EQ(Unpack(c.blob.Bytes()), std::nullopt) << c.name;

  // A cycle no code reaches is never expanded.
  stBlob_t unreachable = with(good, [](stBlob_t& b) {
    b.rules.push_back({5, 5});
    b.codeWidth = 3;
  });
  EXPECT_EQ(Unpack(unreachable.Bytes()), "xyxyxy");

  int size = 3;
  const uint8_t one = 0;
  EXPECT_EQ(UnpackPairGrammar(nullptr, 10, &size), nullptr);
  EXPECT_EQ(UnpackPairGrammar(&one, -1, &size), nullptr);
  EXPECT_EQ(size, 3);
}

// Every shorter part of a valid blob lacks bits it needs.
// A blob of a few bytes may declare the largest output; memory for that output is taken only once
// the codes are shown to make it. Zero-width codes make a one-byte literal each, so a count one
// short of the declared size is a lie that costs the reader nothing.
TEST(PackageBlobTest, DeclaredOutputIsCheckedBeforeItIsAllocated) {
  if (!QuorTest::CAllocationBudget::Available()) GTEST_SKIP() << QuorTest::CAllocationBudget::Missing();
  stBlob_t b;
  b.codeWidth = 0;
  b.literalWidthField = 1;
  b.literalCountField = 1;
  b.literals = {1};
  b.outputSize = kPairGrammarMaxOutput;
  const struct {
    const char* what;
    uint32_t codeCount;
    std::vector<std::pair<uint32_t, uint32_t>> rules;
  } cases[] = {
      {"one code short", kPairGrammarMaxOutput - 1, {}},
      {"one code", 1, {}},
      {"no code", 0, {}},
  };
  for (const auto& c : cases) {
    stBlob_t lie = b;
    lie.codeCount = c.codeCount;
    std::vector<uint8_t> bytes = lie.Bytes();
    ASSERT_LE(bytes.size(), 16u) << c.what;
    QuorTest::stAllocationPeak_t peak = QuorTest::CAllocationBudget::Measure(1 << 20, [&] {
      int size = -7;
      char* out = UnpackPairGrammar(bytes.data(), (int)bytes.size(), &size);
      EXPECT_EQ(out, nullptr) << c.what;
      std::free(out);
    });
    EXPECT_FALSE(peak.overBudget) << c.what << ": asked for " << peak.largest << " bytes at once";
    EXPECT_LT(peak.peakBytes, 64u * 1024) << c.what;
  }
  // The same few bytes with every code there make the whole output: that one is no lie.
  stBlob_t honest = b;
  honest.codeCount = kPairGrammarMaxOutput;
  std::optional<std::string> out = Unpack(honest.Bytes());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), kPairGrammarMaxOutput);
  EXPECT_EQ(out->find_first_not_of('\x01'), std::string::npos);
}

TEST(PackageBlobTest, TruncatedBlobsAreRefused) {
  for (const stBlob_t& b : {Nested(), Doubling(20)}) {
    ASSERT_TRUE(Unpack(b.Bytes()).has_value());
    std::vector<uint8_t> bytes = b.Bytes();
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + (ptrdiff_t)n);
      EXPECT_EQ(Unpack(part), std::nullopt) << n;
    }
  }
}

// A fixed corpus: valid blobs with bits flipped, bytes dropped, inserted or overwritten and fields
// set to edge values, replayed from a fixed seed. Each must be refused or decode to its declared size.
TEST(PackageBlobTest, MutatedCorpus) {
  std::vector<std::vector<uint8_t>> seeds = {Nested().Bytes(), Doubling(12).Bytes()};
  std::string text;
  for (int i = 0; i < 40; ++i) text += "the quick brown fox jumps over the lazy dog " + std::to_string(i % 7);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPairGrammar((const uint8_t*)text.data(), text.size(), &packed));
  seeds.push_back(packed);

  std::mt19937 random(20240611);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> blob = seeds[random() % seeds.size()];
    int edits = 1 + (int)(random() % 4);
    for (int e = 0; e < edits && !blob.empty(); ++e) {
      size_t at = random() % blob.size();
      switch (random() % 5) {
        case 0:
          blob[at] ^= (uint8_t)(1u << (random() % 8));
          break;
        case 1:
          blob.erase(blob.begin() + (ptrdiff_t)at);
          break;
        case 2:
          blob.insert(blob.begin() + (ptrdiff_t)at, (uint8_t)random());
          break;
        case 3:
          blob[at] = (random() & 1) ? 0xFF : 0x00;
          break;
        case 4:
          blob.resize(at);
          break;
      }
    }
    std::optional<std::string> out = Unpack(blob);
    if (!out) {
      ++refused;
      continue;
    }
    ++accepted;
    stBitReader_t fields(blob.data(), blob.data() + blob.size());
    fields.ReadBits(8 + 3 + 8 + 16);
    EXPECT_EQ(out->size(), fields.ReadBits(32));
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);  // some mutations only touch literals or padding
}

}  // namespace
