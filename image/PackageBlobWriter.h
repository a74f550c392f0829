// The compressor that writes resource-package blobs in the decompressor's pair-grammar format, for
// the tool that builds packages.
// Invariants:
// - Whatever it writes, UnpackPairGrammar gives back byte for byte: codes and rules stay within the
//   format's widths (code width at most 17 bits, at most 65,535 rules, at most 3,145,728 bytes).
// - A blob never begins with "BM" or FF D8 FF: its first byte is the code width, at most 20, so the
//   package reader never takes it for a stored picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quor {

// Writes bit fields, most significant bit first; the last byte is padded with zero bits.
struct stBitWriter_t {
  std::vector<uint8_t> bytes;
  uint32_t pending = 0;  // bits not yet written, in the low pendingBits bits
  int pendingBits = 0;

  // The low count bits (0 to 32) of value.
  void WriteBits(uint32_t value, int count);
  // Pads and hands out the bytes written.
  std::vector<uint8_t> Finish();
};

// Compresses size bytes into blob. Pairs of codes that occur at least three times become rules,
// level by level, as long as rule codes remain; the smallest of the grammars met on the way is
// written. False (blob untouched) when the data is larger than the format's output limit.
bool PackPairGrammar(const uint8_t* data, size_t size, std::vector<uint8_t>* blob);

}  // namespace Quor
