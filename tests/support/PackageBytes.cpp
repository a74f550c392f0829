// Changing the stored fields of a built package.
#include "support/PackageBytes.h"

#include <algorithm>

#include "image/PackageScramble.h"

namespace QuorTest {

namespace {

using namespace Quor;

struct stLayout_t {
  size_t body;
  uint32_t entries, names, pool;
  size_t entriesAt, namesAt, poolAt;
};

stLayout_t Layout(const PackageBytes& p) {
  stLayout_t l;
  l.body = PackageBodyStart(p);
  l.entries = GetInfoField(p, kInfoEntryCount);
  l.names = GetInfoField(p, kInfoNameCount);
  l.pool = GetInfoField(p, kInfoPoolSize);
  l.entriesAt = l.body + kPackageInfoBytes;
  l.namesAt = l.entriesAt + (size_t)l.entries * kPackageEntryBytes;
  l.poolAt = l.namesAt + (size_t)l.names * kPackageNameBytes;
  return l;
}

// Unscrambles a range, changes one field, scrambles it again.
void Patch(PackageBytes& p, size_t at, size_t length, uint32_t key, size_t field, uint32_t value) {
  UnscrambleBlock(&p[at], length, key);
  PutLE32(&p[at + field], value);
  ScrambleBlock(&p[at], length, key);
  RepairPackageChecksum(p);
}

}  // namespace

size_t PackageBodyStart(const PackageBytes& package) {
  return package.size() >= 16 && IsPackageHeader(package.data()) ? 16 : 0;
}

void RepairPackageChecksum(PackageBytes& package) {
  size_t body = PackageBodyStart(package);
  if (package.size() < body + 4) return;
  uint32_t sum = 0;
  if (package.size() - body > kPackageSumThreshold) {
    for (size_t i = body + 4; i < package.size(); i++) sum += package[i];
  }
  PutLE32(&package[body], sum ^ kPackageMagic);
}

uint32_t GetInfoField(const PackageBytes& package, int offset) {
  size_t body = PackageBodyStart(package);
  uint8_t info[kPackageInfoBytes];
  std::copy(package.begin() + body, package.begin() + body + kPackageInfoBytes, info);
  UnscrambleBlock(info + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey);
  return GetLE32(info + offset);
}

void SetInfoField(PackageBytes& package, int offset, uint32_t value) {
  Patch(package, PackageBodyStart(package) + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey,
        (size_t)offset - 4, value);
}

void SetEntryField(PackageBytes& package, int row, int offset, uint32_t value) {
  stLayout_t l = Layout(package);
  Patch(package, l.entriesAt, (size_t)l.entries * kPackageEntryBytes,
        PackageScramble::EntryTableKey(l.entries), (size_t)row * kPackageEntryBytes + offset, value);
}

void SetNameField(PackageBytes& package, int row, int offset, uint32_t value) {
  stLayout_t l = Layout(package);
  Patch(package, l.namesAt, (size_t)l.names * kPackageNameBytes, PackageScramble::NameIndexKey(l.names),
        (size_t)row * kPackageNameBytes + offset, value);
}

void SetBlobBytes(PackageBytes& package, int row, const std::vector<unsigned char>& stored) {
  stLayout_t l = Layout(package);
  size_t at = l.entriesAt + (size_t)row * kPackageEntryBytes;
  uint8_t table[kPackageEntryBytes * 64];
  size_t length = (size_t)l.entries * kPackageEntryBytes;
  if (row < 0 || (uint32_t)row >= l.entries || length > sizeof table) return;
  std::copy(package.begin() + l.entriesAt, package.begin() + l.entriesAt + length, table);
  UnscrambleBlock(table, length, PackageScramble::EntryTableKey(l.entries));
  const uint8_t* entry = table + (at - l.entriesAt);
  uint32_t size = GetLE32(entry + 4), dataOffset = GetLE32(entry + 8);
  if (stored.size() > size) return;
  std::vector<uint8_t> bytes(stored.begin(), stored.end());
  ScrambleBlob(bytes.data(), bytes.size(), dataOffset);
  std::copy(bytes.begin(), bytes.end(),
            package.begin() + l.body + GetInfoField(package, kInfoBlobArea) + dataOffset);
  SetEntryField(package, row, 4, (uint32_t)stored.size());
}

std::vector<unsigned char> GetPool(const PackageBytes& package) {
  stLayout_t l = Layout(package);
  std::vector<unsigned char> pool(package.begin() + l.poolAt, package.begin() + l.poolAt + l.pool);
  UnscrambleBlock(pool.data(), pool.size(), PackageScramble::PoolKey(l.pool));
  return pool;
}

void SetPool(PackageBytes& package, const std::vector<unsigned char>& pool) {
  stLayout_t l = Layout(package);
  std::vector<unsigned char> stored = pool;
  stored.resize(l.pool);
  ScrambleBlock(stored.data(), stored.size(), PackageScramble::PoolKey(l.pool));
  std::copy(stored.begin(), stored.end(), package.begin() + l.poolAt);
  RepairPackageChecksum(package);
}

}  // namespace QuorTest
