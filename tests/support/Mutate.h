// Mutating good inputs into a fixed corpus of bad ones, for the replayed-corpus tests of the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorTest {

// xorshift64*: small, seeded, the same on every machine.
struct stRandom_t {
  uint64_t state;
  uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
  }
  size_t Below(size_t n) { return n ? (size_t)(Next() % n) : 0; }
};

// One to four of: a flipped bit, an interesting byte, an interesting 32-bit value, a cut, an
// inserted run, a repeated slice.
std::vector<unsigned char> Mutate(const std::vector<unsigned char>& seed, stRandom_t& rnd);

}  // namespace QuorTest
