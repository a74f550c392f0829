// The decompressor of resource-package blobs.
// Invariants:
// - Every count read from the blob is checked against the bits that remain before anything is
//   allocated or read for it, and every code against the literal and rule counts.
// - Before expanding, the length each code stands for is worked out once; a blob whose codes do not
//   stand for exactly the declared output size, or reach a rule that contains itself, is refused, so
//   the expansion below can never outgrow its buffers and always ends.
#include "image/PackageBlob.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Quor {

uint32_t stBitReader_t::ReadBits(int count) {
  uint32_t result = 0;
  while (count > 0) {
    if (bitsLeft == 0) {
      if (next >= end) {
        overrun = true;
        return 0;
      }
      current = *next++;
      bitsLeft = 8;
    }
    int k = bitsLeft < count ? bitsLeft : count;
    result = (result << k) | (uint32_t)(current >> (8 - k));
    current = (uint8_t)(current << k);
    bitsLeft -= k;
    count -= k;
  }
  return result;
}

namespace {

// A block from malloc, freed when it goes out of scope.
template <typename T>
class CBlock {
 public:
  explicit CBlock(size_t count) : m_p((T*)std::malloc(count ? count * sizeof(T) : 1)) {}
  ~CBlock() { std::free(m_p); }
  CBlock(const CBlock&) = delete;
  CBlock& operator=(const CBlock&) = delete;
  T* get() const { return m_p; }
  T* release() { return std::exchange(m_p, nullptr); }
  T& operator[](size_t i) const { return m_p[i]; }

 private:
  T* m_p;
};

struct stRule_t {
  uint32_t first;
  uint32_t second;
};

// The literal table and the rules as read, and what MeasureRules works out for the rules in use.
struct stGrammar_t {
  uint8_t literals[256];
  uint32_t literalCount;
  const stRule_t* rules;
  uint32_t ruleCount;
  uint32_t* lengths;  // output bytes of each rule, capped at the output size + 1
  uint32_t* levels;   // 1 + the level of the deeper of its codes; a literal is level 0

  bool IsLiteral(uint32_t code) const { return code < literalCount; }
  const stRule_t& RuleOf(uint32_t code) const { return rules[code - literalCount]; }
  uint64_t Length(uint32_t code) const { return IsLiteral(code) ? 1 : lengths[code - literalCount]; }
  uint32_t Level(uint32_t code) const { return IsLiteral(code) ? 0 : levels[code - literalCount]; }
};

// Works out the length and level of every rule the codes reach, depth-first with an explicit stack,
// and the output length and deepest level of the codes themselves, which are read from the blob
// here (a copy of the reader) rather than from a block: nothing is allocated for the output until
// these answers show the codes make it. False when a rule contains itself or a code is out of range.
bool MeasureRules(stGrammar_t& g, stBitReader_t codes, uint32_t codeCount, uint32_t codeWidth, uint32_t limit,
                  uint64_t* total, uint32_t* deepest) {
  enum : uint8_t { kUnseen, kOpen, kDone };
  CBlock<uint8_t> state(g.ruleCount);
  CBlock<uint32_t> stack(g.ruleCount);
  if (!state.get() || !stack.get()) return false;
  for (uint32_t r = 0; r < g.ruleCount; ++r) state[r] = kUnseen;

  *total = 0;
  *deepest = 0;
  for (uint32_t i = 0; i < codeCount; ++i) {
    uint32_t code = codes.ReadBits((int)codeWidth);
    if (code >= g.literalCount + g.ruleCount) return false;
    if (!g.IsLiteral(code) && state[code - g.literalCount] != kDone) {
      // A rule is pushed when first seen and stays open until both its codes are done, so the open
      // rules are the path from the code to the top of the stack: meeting one again is a cycle.
      uint32_t depth = 0;
      stack[depth++] = code - g.literalCount;
      state[code - g.literalCount] = kOpen;
      while (depth) {
        uint32_t r = stack[depth - 1];
        const stRule_t& rule = g.rules[r];
        bool pushed = false;
        for (uint32_t part : {rule.first, rule.second}) {
          if (g.IsLiteral(part)) continue;
          uint32_t child = part - g.literalCount;
          if (state[child] == kOpen) return false;
          if (state[child] == kUnseen) {
            state[child] = kOpen;
            stack[depth++] = child;
            pushed = true;
            break;
          }
        }
        if (pushed) continue;
        uint64_t sum = g.Length(rule.first) + g.Length(rule.second);
        g.lengths[r] = sum > limit ? limit + 1 : (uint32_t)sum;
        g.levels[r] = 1 + std::max(g.Level(rule.first), g.Level(rule.second));
        state[r] = kDone;
        --depth;
      }
    }
    *total += g.Length(code);
    *deepest = std::max(*deepest, g.Level(code));
    if (*total > limit) return false;
  }
  return true;
}

// Depth-first, the pending halves on an explicit stack, each rule's bytes made only once: a rule met
// again is copied from where its first expansion put them in the output, so the time is that of
// copying the output whatever the grammar's depth. A rule's position is noted when the step after
// its second half comes off the stack. False past the output limit.
bool ExpandOnce(const stGrammar_t& g, const uint32_t* codes, uint32_t codeCount, uint32_t deepest,
                char* output, uint32_t outputSize) {
  constexpr uint32_t kNotYet = UINT32_MAX;
  struct stStep_t {
    uint32_t code;
    uint32_t start;  // kNotYet: expand code; otherwise the rule code's bytes began at start
  };
  CBlock<uint32_t> at(g.ruleCount);
  // Each open rule holds its note and at most its second half; the innermost adds its first.
  const size_t stackSize = 2 * (size_t)deepest + 3;
  CBlock<stStep_t> stack(stackSize);
  if (!at.get() || !stack.get()) return false;
  for (uint32_t r = 0; r < g.ruleCount; ++r) at[r] = kNotYet;
  uint32_t written = 0;
  for (uint32_t i = 0; i < codeCount; ++i) {
    size_t depth = 0;
    stack[depth++] = {codes[i], kNotYet};
    while (depth) {
      const stStep_t step = stack[--depth];
      if (step.start != kNotYet) {
        at[step.code - g.literalCount] = step.start;
        continue;
      }
      if (g.IsLiteral(step.code)) {
        if (written == outputSize) return false;
        output[written++] = (char)g.literals[step.code];
        continue;
      }
      const uint32_t r = step.code - g.literalCount;
      if (at[r] != kNotYet) {
        const uint32_t length = g.lengths[r];
        if (outputSize - written < length) return false;
        std::memcpy(output + written, output + at[r], length);
        written += length;
        continue;
      }
      if (stackSize - depth < 3) return false;
      stack[depth++] = {step.code, written};
      stack[depth++] = {g.rules[r].second, kNotYet};
      stack[depth++] = {g.rules[r].first, kNotYet};
    }
  }
  return written == outputSize;
}

}  // namespace

char* UnpackPairGrammar(const void* data, int storedSize, int* size) {
  if (!data || storedSize < 0 || !size) return nullptr;
  const uint8_t* bytes = (const uint8_t*)data;
  stBitReader_t reader(bytes, bytes + storedSize);

  uint32_t codeWidth = reader.ReadBits(8);
  uint32_t literalWidth = reader.ReadBits(3);
  uint32_t literalCount = reader.ReadBits(8);
  uint32_t ruleCount = reader.ReadBits(16);
  uint32_t outputSize = reader.ReadBits(32);
  reader.ReadBits(8);  // spare
  if (reader.overrun) return nullptr;
  if (literalWidth == 0) literalWidth = 8;
  if (literalCount == 0) literalCount = 256;
  if (codeWidth > kPairGrammarMaxCodeWidth || outputSize > kPairGrammarMaxOutput) return nullptr;
  const uint32_t codeLimit = literalCount + ruleCount;  // every code must be below this
  uint64_t tableBits = (uint64_t)literalCount * literalWidth + (uint64_t)ruleCount * 2 * codeWidth;
  if (reader.BitsLeft() < tableBits + 32) return nullptr;

  stGrammar_t g{};
  g.literalCount = literalCount;
  g.ruleCount = ruleCount;
  for (uint32_t i = 0; i < literalCount; ++i) g.literals[i] = (uint8_t)reader.ReadBits((int)literalWidth);
  CBlock<stRule_t> rules(ruleCount);
  if (!rules.get()) return nullptr;
  for (uint32_t r = 0; r < ruleCount; ++r) {
    rules[r].first = reader.ReadBits((int)codeWidth);
    rules[r].second = reader.ReadBits((int)codeWidth);
    if (rules[r].first >= codeLimit || rules[r].second >= codeLimit) return nullptr;
  }
  g.rules = rules.get();

  // Every code stands for at least one byte, so more codes than output bytes cannot be right.
  uint32_t codeCount = reader.ReadBits(32);
  if (codeCount > outputSize || reader.BitsLeft() < (uint64_t)codeCount * codeWidth) return nullptr;

  // Only what the rules need is allocated before the codes are shown to make exactly the declared
  // output; the output and the expansion buffers come after.
  CBlock<uint32_t> lengths(ruleCount), levels(ruleCount);
  if (!lengths.get() || !levels.get()) return nullptr;
  g.lengths = lengths.get();
  g.levels = levels.get();
  uint64_t total = 0;
  uint32_t deepest = 0;
  if (!MeasureRules(g, reader, codeCount, codeWidth, outputSize, &total, &deepest)) return nullptr;
  if (total != outputSize) return nullptr;

  CBlock<uint32_t> codes(codeCount);
  CBlock<char> output((size_t)outputSize + 1);
  if (!codes.get() || !output.get()) return nullptr;
  for (uint32_t i = 0; i < codeCount; ++i) codes[i] = reader.ReadBits((int)codeWidth);
  if (!ExpandOnce(g, codes.get(), codeCount, deepest, output.get(), outputSize)) return nullptr;
  output[outputSize] = 0;
  *size = (int)outputSize;
  return output.release();
}

}  // namespace Quor
