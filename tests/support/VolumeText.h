// Tagged text volumes for tests: the data text of a byte block and a whole volume holding one
// entry, as the volume reader expects them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTest {

// The volume's data text for bytes: four characters from 32 to 95 for every three bytes, quoted
// lines of at most perLine characters, quotes and backslashes escaped.
inline std::string EncodeBlob(const std::vector<uint8_t>& bytes, size_t perLine = 40) {
  std::string chars;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint8_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0,
            b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    int v[4] = {b0 >> 2, ((b0 & 3) << 4) | (b1 >> 4), ((b1 & 15) << 2) | (b2 >> 6), b2 & 63};
    for (int x : v) chars += (char)(x + 32);
  }
  std::string out;
  for (size_t at = 0; at < chars.size(); at += perLine) {
    out += '"';
    for (char c : chars.substr(at, perLine)) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += "\"\r\n";
  }
  return out;
}

// The checksum the volume directory gives an entry: its bytes summed, kept to 31 bits.
inline long long VolumeChecksum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return (long long)(sum & 0x7FFFFFFFu);
}

// The directory and data part of a volume with one entry (the file type and keys go before it).
inline std::string VolumeEntry(const std::string& name, const std::vector<uint8_t>& bytes,
                               long long checksum) {
  return "[$VolumeDirectory]\r\n" + name + "," + std::to_string(bytes.size()) + "," +
         std::to_string(checksum) + "\r\n[$VolumeData]\r\n[$" + name + "]\r\n" + EncodeBlob(bytes);
}

}  // namespace QuorTest
