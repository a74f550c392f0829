// Resource packages, two ways, chosen by the first byte:
// - even: the rest is a package as stored (scrambled), with or without its header.
// - odd: the rest is a package body in plain form: the info block, tables, pool and blobs as the
//   packer lays them out before scrambling. The target scrambles each part with its key and sets
//   the checksum, so that mutations reach the counts and offsets directly instead of being spread
//   by the scrambler and stopped by the checksum.
// Either way the package is opened with its true length, and then every getter is asked about every
// key its tables name and about a few keys they do not. What must hold: a refused package leaves
// the handle closed; the tables of an opened one parse again; a blob read unpacked is a stored
// picture as stored, exactly what the decompressor makes of the stored bytes, or nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/PackageBlob.h"
#include "image/PackageScramble.h"
#include "image/PgrPackage.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor;
using Bytes = std::vector<uint8_t>;

// Scrambles what lies inside the body of the range [at, at + length); a part cut by the end of the
// body is scrambled as far as it goes.
void ScrambleClipped(Bytes& body, uint64_t at, uint64_t length, uint32_t key) {
  if (at >= body.size()) return;
  if (length > body.size() - at) length = body.size() - at;
  ScrambleBlock(body.data() + at, (size_t)length, key);
}

Bytes ScramblePlainBody(Bytes body, bool header) {
  if (body.size() < (size_t)kPackageInfoBytes) return body;
  const uint8_t* info = body.data();
  uint32_t blobArea = GetLE32(info + kInfoBlobArea);
  uint32_t nameCount = GetLE32(info + kInfoNameCount);
  uint32_t entryCount = GetLE32(info + kInfoEntryCount);
  uint32_t poolSize = GetLE32(info + kInfoPoolSize);
  uint64_t entries = kPackageInfoBytes, entryBytes = (uint64_t)entryCount * kPackageEntryBytes;
  uint64_t names = entries + entryBytes, nameBytes = (uint64_t)nameCount * kPackageNameBytes;
  uint64_t pool = names + nameBytes;
  // Blobs first, while the entry table still reads plain.
  for (uint64_t row = entries; row < names && row + kPackageEntryBytes <= body.size();
       row += kPackageEntryBytes) {
    uint32_t stored = GetLE32(body.data() + row + 4), dataOffset = GetLE32(body.data() + row + 8);
    uint64_t at = (uint64_t)blobArea + dataOffset;
    if (at >= body.size()) continue;
    uint64_t n = stored < body.size() - at ? stored : body.size() - at;
    ScrambleBlob(body.data() + at, (size_t)n, dataOffset);
  }
  ScrambleClipped(body, entries, entryBytes, PackageScramble::EntryTableKey(entryCount));
  ScrambleClipped(body, names, nameBytes, PackageScramble::NameIndexKey(nameCount));
  ScrambleClipped(body, pool, poolSize, PackageScramble::PoolKey(poolSize));
  ScrambleBlock(body.data() + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey);
  uint32_t sum = 0;
  for (size_t i = 4; i < body.size(); i++) sum += body[i];
  if (body.size() <= kPackageSumThreshold) sum = 0;
  PutLE32(body.data(), sum ^ kPackageMagic);
  if (!header) return body;
  Bytes out(kPackageHeaderBytes);
  PutLE32(out.data(), kPackageMagic);
  PutLE32(out.data() + 4, kPackageFormatWord);
  PutLE32(out.data() + 8, (uint32_t)(body.size() + kPackageHeaderBytes));
  PutLE32(out.data() + 12, PackageHeaderCheck(out.data()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The readers' tables are protected; the target reads them as a subclass does.
class CTablesOf : public CMemPGR {
 public:
  using CMemPGR::CMemPGR;
  // Every key text of the name index and every entry name, as the reader hands them out.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < m_names.GetCount(); i++) keys.push_back(Text(m_names[i].keyOffset));
    for (int i = 0; i < m_entries.GetCount(); i++) keys.push_back(Text(m_entries[i].nameOffset));
    return keys;
  }

 private:
  std::string Text(uint32_t offset) {
    // The plain text of the pool; a text scrambled by itself is found by its key through the package.
    return offset < m_poolSize ? std::string(m_pool.GetMemory() + offset) : std::string();
  }
};

bool IsBmp(const char* b, int n) { return n >= 2 && b[0] == 'B' && b[1] == 'M'; }
bool IsJpeg(const char* b, int n) {
  return n >= 3 && (uint8_t)b[0] == 0xFF && (uint8_t)b[1] == 0xD8 && (uint8_t)b[2] == 0xFF;
}

void AskAbout(CPgrPackage& p, const char* key) {
  const char* s = p.GetString(key);
  if (s) QUOR_FUZZ_CHECK(std::strlen(s) < 1u << 31, "value");
  int r, g, b, x, y;
  p.ReadInt(&r, key);
  p.ReadPoint(&x, &y, key);
  p.ReadColor(&r, &g, &b, key);
  p.GetBool(false, key);
  bool has = p.HasBytes(nullptr, key);
  int rawSize = -1;
  char* raw = p.GetBytes(nullptr, key, &rawSize, true);
  int size = -1;
  char* bytes = p.GetBytes(nullptr, key, &size, false);
  QUOR_FUZZ_CHECK(!raw || has, "bytes of a key without bytes");
  QUOR_FUZZ_CHECK(!bytes || raw, "unpacked bytes without stored ones");
  if (raw) {
    QUOR_FUZZ_CHECK(rawSize > 0, "stored size");
    unsigned sum = 0;
    for (int i = 0; i < rawSize; i++) sum += (uint8_t)raw[i];
    volatile unsigned sink = sum;
    (void)sink;
  }
  if (raw) {
    // What the unpacked read must give: a BMP as stored; else what the decompressor makes of the
    // stored bytes; else, for a stored JPEG, the stored bytes; else nothing.
    int expected = -1;
    char* unpacked = IsBmp(raw, rawSize) ? nullptr : UnpackPairGrammar(raw, rawSize, &expected);
    if (IsBmp(raw, rawSize) || (!unpacked && IsJpeg(raw, rawSize))) {
      QUOR_FUZZ_CHECK(bytes && size == rawSize && std::memcmp(bytes, raw, (size_t)size) == 0,
                      "a stored picture changed");
    } else if (unpacked) {
      QUOR_FUZZ_CHECK(bytes && size == expected && std::memcmp(bytes, unpacked, (size_t)size) == 0,
                      "unpacked bytes differ from the decompressor's");
    } else {
      QUOR_FUZZ_CHECK(!bytes, "stored bytes handed out as if they were the blob's data");
    }
    std::free(unpacked);
  }
  CPgrPackage::FreeMem(&raw);
  CPgrPackage::FreeMem(&bytes);
  CBitmap bitmap = p.GetBitmapEx(key);
  if (bitmap.HasData()) QUOR_FUZZ_CHECK(bitmap.IsWalkable(), "bitmap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0];
  Bytes input(data + 1, data + size);
  if (mode & 1) input = ScramblePlainBody(std::move(input), mode & 2);

  CPgrPackage p;
  int result = p.OpenMem(input.data(), (uint32_t)input.size());
  if (result != kPgrOk) {
    QUOR_FUZZ_CHECK(!p.IsOpen(), "a refused package is open");
    return 0;
  }
  QUOR_FUZZ_CHECK(p.IsOpen(), "an opened package is closed");

  // The same bytes through the table reader, for the keys the tables name.
  const uint8_t* body = input.data();
  uint32_t bodySize = (uint32_t)input.size();
  if (p.HadHeader()) {
    bodySize = GetLE32(input.data() + 8) - kPackageHeaderBytes;
    body += kPackageHeaderBytes;
  }
  CTablesOf tables(body, bodySize);
  QUOR_FUZZ_CHECK(tables.Parse() == kPgrOk, "the tables of an opened package do not parse");
  std::vector<std::string> keys = tables.Keys();
  if (keys.size() > 64) keys.resize(64);
  for (const char* extra : {"", "A", "STYLE:NAME", "BITMAPS:RAW"}) keys.push_back(extra);
  for (const std::string& key : keys) AskAbout(p, key.c_str());
  return 0;
}
