// Fuzz target: tagged text volumes read from memory. Beyond not crashing, it checks what a reader
// promises: a failed read keeps nothing, a blob with data has exactly its size and byte sum, and
// nothing reserved for a blob exceeds what the text can carry.
#include <cstddef>
#include <cstdint>

#include "app/Profiles.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Quor::CProfiles reader;
  int status = reader.Parse(reinterpret_cast<const char*>(data), size);
  Require(status >= 0 && status <= 6);
  if (status != Quor::CProfiles::kRead) {
    Require(reader.GetLineCount() == 0 && reader.GetEntryCount() == 0);
    return 0;
  }
  Require(reader.GetLargestReservation() <= size + 8);
  for (const char* key : {"FileType", "Title", "Size", "A", "B", "Q"}) {
    reader.GetBool(key, false);
    reader.GetPair(key, {0, 0});
    reader.GetInt(key);
    reader.GetQuad(key);
    reader.GetString(key);
  }
  for (int i = 0; i < reader.GetEntryCount(); i++) {
    const Quor::CProfiles::stEntry_t& entry = reader.GetEntry(i);
    if (!entry.hasData) continue;
    Require((int64_t)entry.data.size() == entry.size);
    uint32_t sum = Quor::VolumeByteSum(entry.data.data(), entry.data.size()) & 0x7FFFFFFFu;
    Require((int64_t)sum == entry.checksum);
    bool found = false;
    Require(!reader.GetBlob(entry.name.c_str(), &found).empty() && found);
  }
  return 0;
}
