// Font descriptions on a headless engine window: any description gives a font, in bounded time,
// whose height and width are those its record keeps (any 32-bit number a description's numbers
// read as, negated, -2^31 held at the largest); and a description that names no record answers
// the same font when asked again (the cache finds what it made).
#include <cstdint>
#include <cstring>

#include "support/FuzzCheck.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quor::stEngineWindow_t* w = QuorFuzz::Window();
  QuorFuzz::CFontScope scope;
  auto text = QuorFuzz::ExactText(data, size);
  if (!*text.get()) return 0;
  uint8_t bits = 0xFF;
  HFONT font = w->MakeFont(text.get(), nullptr, &bits, 1);
  QUOR_FUZZ_CHECK(font != nullptr, "no font");
  QUOR_FUZZ_CHECK(bits <= 3, "companion bits");
  LOGFONTW lf{};
  QUOR_FUZZ_CHECK(GetObjectW(font, sizeof lf, &lf) != 0, "the font has no description");
  QUOR_FUZZ_CHECK(lf.lfHeight != INT32_MIN && lf.lfWidth != INT32_MIN, "a size negated past 32 bits");

  Quor::stFontRecord_t* record = nullptr;
  for (Quor::stFontRecord_t* r = w->engine->fontList; r; r = r->next) {
    if (r->regular == font || r->bold == font || r->italic == font || r->boldItalic == font) record = r;
  }
  QUOR_FUZZ_CHECK(record != nullptr, "a font no record owns");
  if (font == record->regular) {
    QUOR_FUZZ_CHECK(lf.lfHeight == record->height && lf.lfWidth == record->width,
                    "the record keeps another size than its font's");
  }
  const char* name = record->name.GetText();
  if (name && std::strncmp(name, "$DF.", 4) == 0) {
    QUOR_FUZZ_CHECK(w->MakeFont(text.get(), nullptr, nullptr, 1) == font,
                    "the same description gave another font");
  }
  return 0;
}
