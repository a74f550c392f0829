// Mutating good inputs into a fixed corpus of bad ones.
#include "support/Mutate.h"

#include <algorithm>
#include <iterator>

namespace QuorTest {

std::vector<unsigned char> Mutate(const std::vector<unsigned char>& seed, stRandom_t& rnd) {
  using Bytes = std::vector<unsigned char>;
  static const uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  static const uint32_t kWords[] = {0, 1, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  Bytes d = seed;
  int steps = 1 + (int)rnd.Below(4);
  for (int s = 0; s < steps && !d.empty(); s++) {
    size_t at = rnd.Below(d.size());
    switch (rnd.Below(6)) {
      case 0:
        d[at] ^= (uint8_t)(1u << rnd.Below(8));
        break;
      case 1:
        d[at] = kBytes[rnd.Below(std::size(kBytes))];
        break;
      case 2: {
        uint32_t w = kWords[rnd.Below(std::size(kWords))];
        bool bigEndian = rnd.Below(2);
        for (size_t i = 0; i < 4 && at + i < d.size(); i++) {
          d[at + i] = (uint8_t)(w >> (bigEndian ? 24 - 8 * i : 8 * i));
        }
        break;
      }
      case 3:
        d.resize(at);
        break;
      case 4:
        d.insert(d.begin() + at, 1 + rnd.Below(16), (uint8_t)rnd.Next());
        break;
      default: {
        size_t from = rnd.Below(d.size()), n = std::min<size_t>(1 + rnd.Below(64), d.size() - from);
        Bytes slice(d.begin() + from, d.begin() + from + n);
        d.insert(d.begin() + at, slice.begin(), slice.end());
      }
    }
  }
  return d;
}

}  // namespace QuorTest
