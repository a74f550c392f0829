// The blob decompressor, two ways, chosen by the first byte:
// - even: the rest is a stored blob. It is refused (null, size untouched) or gives at most the
//   format's largest output with a terminating zero after it; either way nothing is read past it.
// - odd: the rest is data. The compressor packs it and the decompressor gives back exactly the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/PackageBlob.h"
#include "image/PackageBlobWriter.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool pack = data[0] & 1;
  data++;
  size--;
  if (!pack) {
    // A block of exactly the blob's size, so that a read past it shows under the sanitizers.
    std::vector<uint8_t> blob(data, data + size);
    int out = -12345;
    char* unpacked = Quor::UnpackPairGrammar(blob.data(), (int)blob.size(), &out);
    if (!unpacked) {
      QUOR_FUZZ_CHECK(out == -12345, "a refused blob changed the size");
      return 0;
    }
    QUOR_FUZZ_CHECK(out >= 0 && (uint32_t)out <= Quor::kPairGrammarMaxOutput, "output size");
    QUOR_FUZZ_CHECK(unpacked[out] == 0, "no terminator");
    unsigned sum = 0;
    for (int i = 0; i < out; i++) sum += (uint8_t)unpacked[i];
    volatile unsigned sink = sum;
    (void)sink;
    std::free(unpacked);
    return 0;
  }
  std::vector<uint8_t> packed;
  QUOR_FUZZ_CHECK(Quor::PackPairGrammar(data, size, &packed), "data within the limit was not packed");
  int out = 0;
  char* unpacked = Quor::UnpackPairGrammar(packed.data(), (int)packed.size(), &out);
  QUOR_FUZZ_CHECK(unpacked != nullptr, "a packed blob does not unpack");
  QUOR_FUZZ_CHECK((size_t)out == size && (size == 0 || std::memcmp(unpacked, data, size) == 0),
                  "the packed blob gives other data back");
  std::free(unpacked);
  return 0;
}
