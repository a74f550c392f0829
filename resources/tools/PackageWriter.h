// The packer: collects text values and blobs and writes them as one resource package that the
// toolkit's package reader opens, with or without the 16-byte header.
// Invariants:
// - Output depends only on what was added and in which order: the same calls give the same bytes.
// - Every blob is stored so that the reader hands back exactly the bytes added: a blob that does not
//   begin with "BM" or FF D8 FF is always stored compressed (the reader decompresses anything else),
//   and a compressed blob is used only when it decompresses to the original.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quor {

enum class ePackBlob {
  kAuto,        // compressed when that is smaller and the data is within the decompressor's limit
  kRaw,         // stored as given; only for data that begins with "BM" or FF D8 FF
  kCompressed,  // always compressed
};

class CPackageWriter {
 public:
  // Packages opened without a size must carry the header.
  void SetHeader(bool withHeader) { m_header = withHeader; }
  // Scrambles every text by itself as well; texts that begin with a byte of 0x80 or above are always
  // scrambled, since the reader takes such a first byte for the flag.
  void SetScrambleTexts(bool all) { m_scrambleAll = all; }

  // A value under key; the key is stored upper-cased, as the reader builds its keys.
  void AddValue(const std::string& key, const std::string& value);
  void AddInt(const std::string& key, int value);
  void AddPoint(const std::string& key, int x, int y);
  void AddColor(const std::string& key, int r, int g, int b);
  void AddBool(const std::string& key, bool value);
  // A blob: an entry named as the upper-cased key and the key naming it. False (and the reason in
  // GetError) when the blob cannot be stored as asked.
  bool AddBlob(const std::string& key, const std::vector<uint8_t>& bytes, ePackBlob store = ePackBlob::kAuto);

  // The two tables as they are stored, for packages the convenience calls above cannot make (keys
  // in lower case, several keys naming one entry, entries no key names).
  void AddNameRow(const std::string& keyText, const std::string& valueText);
  bool AddEntry(const std::string& name, const std::vector<uint8_t>& bytes, ePackBlob store);

  // The package; empty when it would not fit the format's 32-bit sizes.
  std::vector<uint8_t> Build();
  const std::string& GetError() const { return m_error; }

 private:
  struct stEntry_t {
    std::string name;
    std::vector<uint8_t> stored;
  };
  bool Fail(const std::string& message);

  bool m_header = true;
  bool m_scrambleAll = false;
  std::vector<std::pair<std::string, std::string>> m_names;
  std::vector<stEntry_t> m_entries;
  std::string m_error;
};

// The key text as the reader builds it: ASCII letters upper-cased.
std::string PackageKey(const std::string& key);

}  // namespace Quor
