// The compressor of resource-package blobs.
// Each round counts the adjacent pairs of the current sequence, replaces the pairs that occur at
// least three times by new rules (the more frequent of two overlapping pairs first), and keeps only
// the rules that were really used three times: a rule costs two codes and saves one per use. Rounds
// go on until no pair repeats enough or the rule codes run out; each round adds one grammar level,
// which the decompressor expands in one pass. Wider codes can make a level cost more than it saves,
// so the smallest result after any round is the one written.
#include "image/PackageBlobWriter.h"

#include <algorithm>

#include "image/PackageBlob.h"

namespace Quor {

void stBitWriter_t::WriteBits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    pending = (pending << 1) | ((value >> i) & 1u);
    if (++pendingBits == 8) {
      bytes.push_back((uint8_t)pending);
      pending = 0;
      pendingBits = 0;
    }
  }
}

std::vector<uint8_t> stBitWriter_t::Finish() {
  if (pendingBits) WriteBits(0, 8 - pendingBits);
  return std::move(bytes);
}

namespace {

constexpr uint32_t kMinUses = 3;
constexpr uint32_t kNoRule = UINT32_MAX;

struct stPair_t {
  uint32_t first;
  uint32_t second;
};

struct stCandidate_t {
  uint64_t key;  // first code in the high half, second in the low
  uint32_t count;
};

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t)a << 32 | b; }

int BitsFor(uint32_t v) {
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

int CodeWidth(uint32_t literalCount, size_t ruleCount) {
  return std::max(1, BitsFor(literalCount + (uint32_t)ruleCount - 1));
}

// The size of a blob with these counts.
uint64_t BlobBits(uint32_t literalCount, int literalWidth, size_t ruleCount, size_t codeCount) {
  uint64_t codeWidth = (uint64_t)CodeWidth(literalCount, ruleCount);
  return 75 + (uint64_t)literalCount * literalWidth + ruleCount * 2 * codeWidth + 32 + codeCount * codeWidth;
}

// The pairs of seq that occur at least kMinUses times (overlaps counted), at most budget of them,
// the most frequent first; answered sorted by key.
std::vector<stCandidate_t> CountPairs(const std::vector<uint32_t>& seq, size_t budget) {
  std::vector<uint64_t> keys;
  keys.reserve(seq.size());
  for (size_t i = 0; i + 1 < seq.size(); ++i) keys.push_back(PairKey(seq[i], seq[i + 1]));
  std::sort(keys.begin(), keys.end());
  std::vector<stCandidate_t> found;
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    if (j - i >= kMinUses) found.push_back({keys[i], (uint32_t)(j - i)});
    i = j;
  }
  if (found.size() > budget) {
    std::partial_sort(found.begin(), found.begin() + (ptrdiff_t)budget, found.end(),
                      [](const stCandidate_t& a, const stCandidate_t& b) { return a.count > b.count; });
    found.resize(budget);
    std::sort(found.begin(), found.end(),
              [](const stCandidate_t& a, const stCandidate_t& b) { return a.key < b.key; });
  }
  return found;
}

// One round: answers false when no new rule was worth keeping (seq and rules unchanged).
bool AddLevel(std::vector<uint32_t>& seq, uint32_t literalCount, std::vector<stPair_t>& rules) {
  std::vector<stCandidate_t> candidates = CountPairs(seq, kPairGrammarMaxRules - rules.size());
  if (candidates.empty()) return false;
  auto find = [&](size_t i) -> uint32_t {
    uint64_t key = PairKey(seq[i], seq[i + 1]);
    auto it = std::lower_bound(candidates.begin(), candidates.end(), key,
                               [](const stCandidate_t& c, uint64_t k) { return c.key < k; });
    return (it != candidates.end() && it->key == key) ? (uint32_t)(it - candidates.begin()) : kNoRule;
  };

  // Replace with provisional codes base + candidate index.
  const uint32_t base = literalCount + (uint32_t)rules.size();
  std::vector<uint32_t> provisional;
  provisional.reserve(seq.size());
  std::vector<uint32_t> uses(candidates.size(), 0);
  for (size_t i = 0; i < seq.size();) {
    uint32_t here = i + 1 < seq.size() ? find(i) : kNoRule;
    if (here != kNoRule && i + 2 < seq.size()) {
      uint32_t ahead = find(i + 1);
      if (ahead != kNoRule && candidates[ahead].count > candidates[here].count) here = kNoRule;
    }
    if (here == kNoRule) {
      provisional.push_back(seq[i++]);
      continue;
    }
    provisional.push_back(base + here);
    ++uses[here];
    i += 2;
  }

  // Keep the rules used often enough; the others go back to their two codes.
  std::vector<uint32_t> finalCode(candidates.size(), kNoRule);
  for (size_t j = 0; j < candidates.size(); ++j) {
    if (uses[j] < kMinUses) continue;
    finalCode[j] = literalCount + (uint32_t)rules.size();
    rules.push_back({(uint32_t)(candidates[j].key >> 32), (uint32_t)candidates[j].key});
  }
  if (literalCount + rules.size() == base) return false;
  seq.clear();
  for (uint32_t code : provisional) {
    if (code < base) {
      seq.push_back(code);
    } else if (uint32_t c = finalCode[code - base]; c != kNoRule) {
      seq.push_back(c);
    } else {
      seq.push_back((uint32_t)(candidates[code - base].key >> 32));
      seq.push_back((uint32_t)candidates[code - base].key);
    }
  }
  return true;
}

}  // namespace

bool PackPairGrammar(const uint8_t* data, size_t size, std::vector<uint8_t>* blob) {
  if (!blob || size > kPairGrammarMaxOutput || (size && !data)) return false;

  // Literals: the byte values that occur, in increasing order.
  bool present[256] = {};
  for (size_t i = 0; i < size; ++i) present[data[i]] = true;
  std::vector<uint8_t> literals;
  uint32_t literalOf[256] = {};
  for (int b = 0; b < 256; ++b) {
    if (!present[b]) continue;
    literalOf[b] = (uint32_t)literals.size();
    literals.push_back((uint8_t)b);
  }
  if (literals.empty()) literals.push_back(0);
  const uint32_t literalCount = (uint32_t)literals.size();

  std::vector<uint32_t> seq(size);
  for (size_t i = 0; i < size; ++i) seq[i] = literalOf[data[i]];
  const int literalWidth = std::max(1, BitsFor(literals.back()));
  std::vector<stPair_t> rules;
  // Rules widen every code, so a level can cost more than it saves (random data does): the grammar
  // kept is the smallest seen after any round, the plain sequence included.
  std::vector<uint32_t> best = seq;
  size_t bestRules = 0;
  uint64_t bestBits = BlobBits(literalCount, literalWidth, 0, best.size());
  while (rules.size() < kPairGrammarMaxRules && AddLevel(seq, literalCount, rules)) {
    uint64_t bits = BlobBits(literalCount, literalWidth, rules.size(), seq.size());
    if (bits < bestBits) {
      best = seq;
      bestRules = rules.size();
      bestBits = bits;
    }
  }
  seq.swap(best);
  rules.resize(bestRules);

  const int codeWidth = CodeWidth(literalCount, rules.size());
  stBitWriter_t w;
  w.WriteBits((uint32_t)codeWidth, 8);
  w.WriteBits(literalWidth == 8 ? 0 : (uint32_t)literalWidth, 3);
  w.WriteBits(literalCount == 256 ? 0 : literalCount, 8);
  w.WriteBits((uint32_t)rules.size(), 16);
  w.WriteBits((uint32_t)size, 32);
  w.WriteBits(0, 8);
  for (uint8_t b : literals) w.WriteBits(b, literalWidth);
  for (const stPair_t& r : rules) {
    w.WriteBits(r.first, codeWidth);
    w.WriteBits(r.second, codeWidth);
  }
  w.WriteBits((uint32_t)seq.size(), 32);
  for (uint32_t code : seq) w.WriteBits(code, codeWidth);
  *blob = w.Finish();
  return true;
}

}  // namespace Quor
