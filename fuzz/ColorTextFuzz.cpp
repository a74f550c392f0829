// Colour text on a headless engine: any text is either no colour (packed 0, no opacity) or a
// colour whose components, written back as a numeric triple, parse to the same colour, with full
// opacity unless one was given; the engine's other colour readers agree with the parser; and
// parsing never reads past the text.
#include <cstdint>
#include <string>

#include "support/FuzzCheck.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quor::CWinEngine* e = QuorFuzz::Engine();
  auto text = QuorFuzz::ExactText(data, size);
  bool given = false, found = false;
  unsigned packed = e->ParseColor(text.get(), &given, &found);
  bool found2 = !found;
  unsigned plain = e->GetColor(text.get(), &found2);
  QUOR_FUZZ_CHECK(found2 == found, "GetColor and ParseColor disagree on a colour");
  int value = 12345;
  QUOR_FUZZ_CHECK(e->GetColorValue(text.get(), &value) == found, "GetColorValue disagrees");
  if (!found) {
    QUOR_FUZZ_CHECK(packed == 0 && plain == 0 && !given, "no colour, yet a value");
    QUOR_FUZZ_CHECK(value == 12345, "no colour, yet written");
    return 0;
  }
  QUOR_FUZZ_CHECK((unsigned)value == plain, "GetColorValue and GetColor disagree");
  QUOR_FUZZ_CHECK((plain & 0xFFFFFF) == (packed & 0xFFFFFF), "the colour depends on asking for opacity");
  if (!given) QUOR_FUZZ_CHECK((packed >> 24) == 255, "an opacity nobody gave is not full");
  std::string triple = std::to_string(packed & 0xFF) + "," + std::to_string((packed >> 8) & 0xFF) + "," +
                       std::to_string((packed >> 16) & 0xFF);
  bool again = false;
  unsigned back = e->ParseColor(triple.c_str(), nullptr, &again);
  QUOR_FUZZ_CHECK(again && (back & 0xFFFFFF) == (packed & 0xFFFFFF), "the colour written back differs");
  return 0;
}
