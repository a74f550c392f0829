// The resource-package format's constants and its scrambler, shared by the reader and the packer so
// that the two can never disagree on a key.
// Invariants:
// - ScrambleBlock and UnscrambleBlock are exact inverses for every key and length; the table and the
//   keys are compile-time constants, so no start-up code fills them and no thread can see them half made.
// - Only the packer scrambles; the reader only unscrambles. Changing any constant here changes every
//   package: the built-in ones are rebuilt with the toolkit, package files made earlier no longer open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Quor {

// [Format] All numbers little-endian.
inline constexpr uint32_t kPackageMagic = 0x50475258;  // the bytes "XRGP"
inline constexpr uint32_t kPackageFormatWord = 0x00020000;
inline constexpr int kPackageHeaderBytes = 16;
inline constexpr int kPackageInfoBytes = 48;
inline constexpr int kPackageEntryBytes = 12;
inline constexpr int kPackageNameBytes = 8;
inline constexpr int kPackageBlobBlock = 4096;
// A body of at most this many bytes is not summed: its checksum is the magic itself.
inline constexpr uint32_t kPackageSumThreshold = 200;
// Bytes of a text scrambled by itself, its terminator included.
inline constexpr int kPackageTextMax = 500;
// Offsets in the info block.
inline constexpr int kInfoChecksum = 0, kInfoBlobArea = 16, kInfoNameCount = 20, kInfoEntryCount = 24,
                     kInfoPoolSize = 32;
// The first byte of a text scrambled by itself is at least this; its characters carry six bits each.
inline constexpr uint8_t kPackageTextFlag = 0x80;
inline constexpr char kPackageTextDigit0 = '0';

inline uint32_t GetLE32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
  p[2] = (uint8_t)(v >> 16);
  p[3] = (uint8_t)(v >> 24);
}

// The header check: the sum of header bytes 0 to 11, each unsigned.
inline uint32_t PackageHeaderCheck(const uint8_t* header) {
  uint32_t sum = 0;
  for (int i = 0; i < 12; i++) sum += header[i];
  return sum;
}
// True when the 16 bytes carry the magic and a matching header check.
inline bool IsPackageHeader(const uint8_t* p) {
  return GetLE32(p) == kPackageMagic && GetLE32(p + 12) == PackageHeaderCheck(p);
}

namespace PackageScramble {

// [Keys]
constexpr uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
constexpr uint32_t kInfoKey = 0x5C1B9E47u;
constexpr uint32_t EntryTableKey(uint32_t entryCount) { return Mix(0xA3D1F00Du ^ entryCount * 0x9E3779B1u); }
constexpr uint32_t NameIndexKey(uint32_t nameCount) { return Mix(0x71C4E2B5u ^ nameCount * 0x85EBCA77u); }
constexpr uint32_t PoolKey(uint32_t poolSize) { return Mix(0x2F6B8D13u + poolSize * 0xC2B2AE3Du); }
constexpr uint32_t BlobBlockKey(uint32_t dataOffset) { return Mix(0xE8A41C69u ^ dataOffset * 0x27D4EB2Fu); }
constexpr uint32_t TextKey(uint32_t poolOffset) { return Mix(0x3B90D5E1u + poolOffset * 0x165667B1u); }

// [Table] 1024 bytes from a xorshift generator with a fixed seed.
constexpr std::array<uint8_t, 1024> MakeTable() {
  std::array<uint8_t, 1024> table{};
  uint32_t s = 0x51A7E5EDu;
  for (auto& b : table) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    b = (uint8_t)(s >> 11);
  }
  return table;
}
inline constexpr std::array<uint8_t, 1024> kTable = MakeTable();
inline constexpr uint8_t kStreamMaterial[11] = {0x3D, 0xA7, 0x19, 0xE2, 0x5B, 0x80,
                                                0xC6, 0x2F, 0x74, 0x0E, 0x91};

// [Passes] The word pass walks the range as little-endian 16-bit words, each with its own mask and
// rotation drawn from the key; the byte pass is an exclusive-or with an 11-byte key stream and the
// table. An odd last byte takes part in the byte pass only.
struct stWordKey_t {
  uint16_t before, after;
  int rotation;
};
inline stWordKey_t NextWordKey(uint32_t& state, size_t index) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return {(uint16_t)state, (uint16_t)((state >> 16) ^ (uint16_t)(index * 0x9E37u)),
          (int)((index + (state >> 11)) & 15)};
}
inline uint16_t Rotl16(uint16_t w, int r) { return r ? (uint16_t)(w << r | w >> (16 - r)) : w; }
inline uint16_t Rotr16(uint16_t w, int r) { return r ? (uint16_t)(w >> r | w << (16 - r)) : w; }

inline void BytePass(uint8_t* bytes, size_t length, uint32_t key) {
  uint8_t stream[11];
  for (int i = 0; i < 11; i++) stream[i] = (uint8_t)(kStreamMaterial[i] ^ (key >> (8 * (i & 3))) ^ (i * 37));
  for (size_t p = 0; p < length; p++) bytes[p] ^= (uint8_t)(stream[p % 11] ^ kTable[p & 1023]);
}
inline uint32_t WordSeed(uint32_t key) { return Mix(key ^ 0x6D2B79F5u) | 1u; }

}  // namespace PackageScramble

namespace PackageScramble {
// The word pass, or its inverse.
inline void WordPass(uint8_t* bytes, size_t length, uint32_t key, bool inverse) {
  uint32_t state = WordSeed(key);
  for (size_t i = 0; i + 1 < length; i += 2) {
    stWordKey_t k = NextWordKey(state, i / 2);
    auto w = (uint16_t)(bytes[i] | bytes[i + 1] << 8);
    w = inverse ? (uint16_t)(Rotr16((uint16_t)(w ^ k.after), k.rotation) ^ k.before)
                : (uint16_t)(Rotl16((uint16_t)(w ^ k.before), k.rotation) ^ k.after);
    bytes[i] = (uint8_t)w;
    bytes[i + 1] = (uint8_t)(w >> 8);
  }
}
}  // namespace PackageScramble

// Unscrambles a range in place: the word pass, then the byte pass.
inline void UnscrambleBlock(uint8_t* bytes, size_t length, uint32_t key) {
  PackageScramble::WordPass(bytes, length, key, false);
  PackageScramble::BytePass(bytes, length, key);
}

// The inverse of UnscrambleBlock: the byte pass, then the word pass undone.
inline void ScrambleBlock(uint8_t* bytes, size_t length, uint32_t key) {
  PackageScramble::BytePass(bytes, length, key);
  PackageScramble::WordPass(bytes, length, key, true);
}

// A blob is scrambled in 4096-byte blocks, each keyed by its own data offset, so that any block can
// be read by itself.
inline void UnscrambleBlob(uint8_t* bytes, size_t length, uint32_t dataOffset) {
  for (size_t at = 0; at < length; at += kPackageBlobBlock) {
    size_t n = length - at < (size_t)kPackageBlobBlock ? length - at : (size_t)kPackageBlobBlock;
    UnscrambleBlock(bytes + at, n, PackageScramble::BlobBlockKey(dataOffset + (uint32_t)at));
  }
}
inline void ScrambleBlob(uint8_t* bytes, size_t length, uint32_t dataOffset) {
  for (size_t at = 0; at < length; at += kPackageBlobBlock) {
    size_t n = length - at < (size_t)kPackageBlobBlock ? length - at : (size_t)kPackageBlobBlock;
    ScrambleBlock(bytes + at, n, PackageScramble::BlobBlockKey(dataOffset + (uint32_t)at));
  }
}

// Decodes the six-bit characters of a text scrambled by itself (after its flag byte, up to its
// terminator) into out and unscrambles them with the key of the text's pool offset. Answers the
// number of bytes, or -1 when a character is outside '0'..'o' or the text would exceed capacity.
inline int UnscrambleText(const char* chars, uint8_t* out, int capacity, uint32_t poolOffset) {
  uint32_t bits = 0;
  int held = 0, n = 0;
  for (const char* c = chars; *c; c++) {
    unsigned v = (unsigned)(uint8_t)*c - (unsigned)kPackageTextDigit0;
    if (v > 63) return -1;
    bits = bits << 6 | v;
    held += 6;
    if (held >= 8) {
      if (n >= capacity) return -1;
      held -= 8;
      out[n++] = (uint8_t)(bits >> held);
      bits &= (1u << held) - 1;
    }
  }
  UnscrambleBlock(out, (size_t)n, PackageScramble::TextKey(poolOffset));
  return n;
}

}  // namespace Quor
