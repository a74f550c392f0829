// Unpacking the blobs of resource packages. A blob is a small grammar written as bit fields (most
// significant bit first): the literal bytes, rules that each join two codes, and the codes of the
// whole text, where a code names a literal or a rule.
// Invariants:
// - Nothing is read past the blob's stored size and nothing written past the output size it
//   declares: a truncated, lying or cyclic blob is refused with null, never half decoded.
// - Nothing proportional to the declared output is allocated before the codes are shown to make
//   exactly that output.
// - Expansion never recurses and allocates nothing per code. Shallow grammars are expanded a level
//   per pass in two buffers that swap; past 64 levels, where those passes would cost levels times
//   the output, each code is walked depth-first with an explicit stack instead.
#pragma once

#include <cstdint>

namespace Quor {

// Limits of the format: above them a blob is refused.
constexpr uint32_t kPairGrammarMaxCodeWidth = 20;
constexpr uint32_t kPairGrammarMaxOutput = 3145728;
constexpr uint32_t kPairGrammarMaxRules = 65535;  // the rule count is a 16-bit field

// Reads bit fields from a byte range, most significant bit first. Reading past the end gives zero
// bits and sets overrun, which stays set.
struct stBitReader_t {
  const uint8_t* next;
  const uint8_t* end;
  uint8_t current;  // the bits not yet taken, moved up to the top
  int bitsLeft;
  bool overrun;

  stBitReader_t(const uint8_t* data, const uint8_t* dataEnd)
      : next(data), end(dataEnd), current(0), bitsLeft(0), overrun(false) {}
  // The next count bits (0 to 32) as an unsigned value, the first bit most significant.
  uint32_t ReadBits(int count);
  // Bits that can still be read.
  uint64_t BitsLeft() const { return (uint64_t)(end - next) * 8 + (uint64_t)bitsLeft; }
};

// Decompresses the storedSize bytes of a blob. Answers a block of S + 1 bytes made with malloc (the
// caller frees it) whose first S bytes are the output and whose last is 0, and sets *size to S; or
// null with *size untouched when the blob is refused.
char* UnpackPairGrammar(const void* data, int storedSize, int* size);

}  // namespace Quor
