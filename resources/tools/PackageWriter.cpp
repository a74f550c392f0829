// The packer: lays out the info block, entry table, name index, string pool and blobs, and
// scrambles each with the keys the reader uses.
// Invariants:
// - The body's first 16 stored bytes never form a valid header: a reader that was handed the body
//   past its header checks for one again and would otherwise skip 16 bytes of the body.
#include "resources/tools/PackageWriter.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "image/PackageBlob.h"
#include "image/PackageBlobWriter.h"
#include "image/PackageScramble.h"

namespace Quor {

namespace {

bool IsStoredPicture(const std::vector<uint8_t>& b) {
  bool bmp = b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
  bool jpeg = b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  return bmp || jpeg;
}

// The text and its terminator scrambled with the key of its pool offset, then written six bits to a
// character after the flag byte.
std::string ScrambleText(const std::string& text, uint32_t poolOffset) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  ScrambleBlock(bytes.data(), bytes.size(), PackageScramble::TextKey(poolOffset));
  std::string out(1, (char)kPackageTextFlag);
  uint32_t bits = 0;
  int held = 0;
  for (uint8_t b : bytes) {
    bits = bits << 8 | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out.push_back((char)(kPackageTextDigit0 + ((bits >> held) & 63)));
    }
    bits &= (1u << held) - 1;
  }
  if (held > 0) out.push_back((char)(kPackageTextDigit0 + ((bits << (6 - held)) & 63)));
  return out;
}

// The stored form of a blob: compressed when asked or when it must be, raw when allowed and not
// larger. False when no form gives the bytes back.
bool StoreBlob(const std::vector<uint8_t>& bytes, ePackBlob store, std::vector<uint8_t>* stored,
               std::string* error) {
  if (bytes.empty()) {
    stored->clear();
    return true;
  }
  bool picture = IsStoredPicture(bytes);
  if (store == ePackBlob::kRaw && !picture) {
    *error = "only data that begins with \"BM\" or FF D8 FF can be stored raw";
    return false;
  }
  bool jpeg = picture && bytes[0] == 0xFF;
  std::vector<uint8_t> packed;
  bool compress = store == ePackBlob::kCompressed || (store == ePackBlob::kAuto && !jpeg) || !picture;
  if (store != ePackBlob::kRaw && compress && PackPairGrammar(bytes.data(), bytes.size(), &packed)) {
    int size = 0;
    char* check = UnpackPairGrammar(packed.data(), (int)packed.size(), &size);
    bool same = check && (size_t)size == bytes.size() &&
                std::equal(bytes.begin(), bytes.end(), (const uint8_t*)check);
    std::free(check);
    if (!same) {
      *error = "the compressed blob does not give the data back";
      return false;
    }
    if (store == ePackBlob::kCompressed || !picture || packed.size() < bytes.size()) {
      *stored = std::move(packed);
      return true;
    }
  } else if (!picture || store == ePackBlob::kCompressed) {
    *error = "the data is larger than the decompressor's limit";
    return false;
  }
  *stored = bytes;
  return true;
}

}  // namespace

std::string PackageKey(const std::string& key) {
  std::string out = key;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  }
  return out;
}

bool CPackageWriter::Fail(const std::string& message) {
  m_error = message;
  return false;
}

void CPackageWriter::AddValue(const std::string& key, const std::string& value) {
  m_names.emplace_back(PackageKey(key), value);
}
void CPackageWriter::AddInt(const std::string& key, int value) { AddValue(key, std::to_string(value)); }
void CPackageWriter::AddPoint(const std::string& key, int x, int y) {
  AddValue(key, std::to_string(x) + "," + std::to_string(y));
}
void CPackageWriter::AddColor(const std::string& key, int r, int g, int b) {
  AddValue(key, std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
}
void CPackageWriter::AddBool(const std::string& key, bool value) { AddValue(key, value ? "TRUE" : "FALSE"); }

bool CPackageWriter::AddBlob(const std::string& key, const std::vector<uint8_t>& bytes, ePackBlob store) {
  std::string name = PackageKey(key);
  if (!AddEntry(name, bytes, store)) return false;
  m_names.emplace_back(name, name);
  return true;
}

void CPackageWriter::AddNameRow(const std::string& keyText, const std::string& valueText) {
  m_names.emplace_back(keyText, valueText);
}

bool CPackageWriter::AddEntry(const std::string& name, const std::vector<uint8_t>& bytes, ePackBlob store) {
  stEntry_t entry{name, {}};
  std::string error;
  if (!StoreBlob(bytes, store, &entry.stored, &error)) return Fail(name + ": " + error);
  m_entries.push_back(std::move(entry));
  return true;
}

std::vector<uint8_t> CPackageWriter::Build() {
  // The pool: every distinct text once, in the order first met.
  std::string pool;
  std::map<std::string, uint32_t> offsets;
  auto place = [&](const std::string& text) -> bool {
    if (offsets.count(text)) return true;
    auto at = (uint32_t)pool.size();
    bool scramble = m_scrambleAll || (!text.empty() && (uint8_t)text[0] >= kPackageTextFlag);
    if (scramble && text.size() + 1 > (size_t)kPackageTextMax) {
      if (!text.empty() && (uint8_t)text[0] >= kPackageTextFlag) {
        return Fail("a text that begins with a byte of 0x80 or above must be at most 499 bytes: " +
                    text.substr(0, 40));
      }
      scramble = false;
    }
    pool += scramble ? ScrambleText(text, at) : text;
    pool.push_back(0);
    offsets[text] = at;
    return true;
  };
  for (const auto& [key, value] : m_names) {
    if (!place(key) || !place(value)) return {};
  }
  for (const auto& e : m_entries) {
    if (!place(e.name)) return {};
  }

  uint64_t entryBytes = (uint64_t)m_entries.size() * kPackageEntryBytes;
  uint64_t nameBytes = (uint64_t)m_names.size() * kPackageNameBytes;
  uint64_t blobArea = (kPackageInfoBytes + entryBytes + nameBytes + pool.size() + 3) & ~uint64_t(3);
  uint64_t bodySize = blobArea;
  std::vector<uint64_t> dataOffsets;
  for (const auto& e : m_entries) {
    dataOffsets.push_back(bodySize - blobArea);
    bodySize += (e.stored.size() + 3) & ~size_t(3);
  }
  if (bodySize + kPackageHeaderBytes > UINT32_MAX || bodySize > INT32_MAX) {
    Fail("the package would exceed the format's sizes");
    return {};
  }

  std::vector<uint8_t> body(bodySize, 0);
  uint8_t* p = body.data() + kPackageInfoBytes;
  for (size_t i = 0; i < m_entries.size(); i++, p += kPackageEntryBytes) {
    PutLE32(p, offsets[m_entries[i].name]);
    PutLE32(p + 4, (uint32_t)m_entries[i].stored.size());
    PutLE32(p + 8, (uint32_t)dataOffsets[i]);
  }
  ScrambleBlock(body.data() + kPackageInfoBytes, entryBytes,
                PackageScramble::EntryTableKey((uint32_t)m_entries.size()));
  uint8_t* names = p;
  for (const auto& [key, value] : m_names) {
    PutLE32(p, offsets[key]);
    PutLE32(p + 4, offsets[value]);
    p += kPackageNameBytes;
  }
  ScrambleBlock(names, nameBytes, PackageScramble::NameIndexKey((uint32_t)m_names.size()));
  std::copy(pool.begin(), pool.end(), p);
  ScrambleBlock(p, pool.size(), PackageScramble::PoolKey((uint32_t)pool.size()));
  for (size_t i = 0; i < m_entries.size(); i++) {
    uint8_t* blob = body.data() + blobArea + dataOffsets[i];
    std::copy(m_entries[i].stored.begin(), m_entries[i].stored.end(), blob);
    ScrambleBlob(blob, m_entries[i].stored.size(), (uint32_t)dataOffsets[i]);
  }

  // The info block last, since its unused bytes may have to change so that the body cannot be taken
  // for a header.
  uint32_t restSum = 0;
  for (size_t i = kPackageInfoBytes; i < body.size(); i++) restSum += body[i];
  for (uint8_t filler = 0;; filler++) {
    uint8_t info[kPackageInfoBytes] = {};
    info[12] = filler;
    PutLE32(info + kInfoBlobArea, (uint32_t)blobArea);
    PutLE32(info + kInfoNameCount, (uint32_t)m_names.size());
    PutLE32(info + kInfoEntryCount, (uint32_t)m_entries.size());
    PutLE32(info + kInfoPoolSize, (uint32_t)pool.size());
    ScrambleBlock(info + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey);
    std::copy(info + 4, info + kPackageInfoBytes, body.data() + 4);
    uint32_t sum = restSum;
    for (int i = 4; i < kPackageInfoBytes; i++) sum += body[i];
    if (bodySize <= kPackageSumThreshold) sum = 0;
    PutLE32(body.data(), sum ^ kPackageMagic);
    if (!IsPackageHeader(body.data())) break;
  }

  if (!m_header) return body;
  std::vector<uint8_t> out(kPackageHeaderBytes);
  PutLE32(out.data(), kPackageMagic);
  PutLE32(out.data() + 4, kPackageFormatWord);
  PutLE32(out.data() + 8, (uint32_t)(bodySize + kPackageHeaderBytes));
  PutLE32(out.data() + 12, PackageHeaderCheck(out.data()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace Quor
