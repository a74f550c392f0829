// Changing the stored fields of a built package, so that tests can make each one lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorTest {

using PackageBytes = std::vector<unsigned char>;

// Where the body starts: 16 when the package begins with a valid header, else 0.
size_t PackageBodyStart(const PackageBytes& package);
// Writes the checksum the reader expects for the body as it now is.
void RepairPackageChecksum(PackageBytes& package);

// The info block's 32-bit field at offset (4 to 44), unscrambled; and its rewrite (checksum repaired).
uint32_t GetInfoField(const PackageBytes& package, int offset);
void SetInfoField(PackageBytes& package, int offset, uint32_t value);
// A field of one row of the entry table (offsets 0, 4, 8) or of the name index (0, 4).
void SetEntryField(PackageBytes& package, int row, int offset, uint32_t value);
void SetNameField(PackageBytes& package, int row, int offset, uint32_t value);
// Puts other bytes in place of the stored bytes of the blob of entry row, scrambled as the reader
// expects; they may be shorter than what was stored, never longer (the entry's size follows them).
void SetBlobBytes(PackageBytes& package, int row, const std::vector<unsigned char>& stored);
// The string pool's stored bytes, unscrambled as one range; and its rewrite.
std::vector<unsigned char> GetPool(const PackageBytes& package);
void SetPool(PackageBytes& package, const std::vector<unsigned char>& pool);

}  // namespace QuorTest
