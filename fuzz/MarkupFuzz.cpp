// Markup text on a headless engine window: any text is written in bounded time without touching
// memory outside the window's buffers; and without "keep" the window's font and text colour are
// afterwards what they were.
// (A line taller than the window may start above it: the write position is not checked.)
#include <cstdint>

#include "support/FuzzCheck.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quor::stEngineWindow_t* w = QuorFuzz::Window();
  QuorFuzz::CFontScope scope;
  auto text = QuorFuzz::ExactText(data, size);
  w->SetWritePos(0, 0);
  HFONT font = w->hCurFont;
  COLORREF colour = w->fgColor;
  w->WriteMarkupText(text.get(), false);
  QUOR_FUZZ_CHECK(w->hCurFont == font, "the font changed");
  QUOR_FUZZ_CHECK(w->fgColor == colour, "the text colour changed");
  return 0;
}
