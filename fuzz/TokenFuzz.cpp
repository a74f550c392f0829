// The token scanner over any text, with the default tables or the font-description tables (first
// byte, bit 0), string literals raw or not (bit 1), and every token pushed back once and read again
// (bit 2). What must hold: the scan ends (each token but the end moves past at least one
// character), the position stays within the text and never moves back, each token's text is its
// lexeme upper-cased and at most 199 characters, and a token pushed back comes again as it was,
// the end included.
#include <cstdint>
#include <cstring>

#include "core/TokenScanner.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor;

// The font-description parser's tables: keywords with its marker, three one-character operators.
const stTokenTableEntry_t kFontKeywords[] = {
    {"!BOLD", 11},   {"!ITALIC", 12}, {"!UNDERLINE", 13}, {"!SEMIBOLD", 14}, {"!STRIKEOUT", 15},
    {"!NORMAL", 16}, {"!N", 19},      {"!NAME", 19},      {nullptr, 0},
};
const stTokenTableEntry_t kFontOperators[] = {{",", 17}, {"+", 18}, {"=", 20}};

bool SameToken(const stToken_t& a, const stToken_t& b) {
  return a.kind == b.kind && a.value.words[0] == b.value.words[0] && a.value.words[3] == b.value.words[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0];
  auto copy = QuorFuzz::ExactText(data + 1, size - 1);
  const char* begin = copy.get();
  size_t length = std::strlen(begin);

  CToken scanner;
  scanner.Init(begin, nullptr);
  if (mode & 1) scanner.SetSource(kFontKeywords, kFontOperators, 3);
  scanner.rawString = (mode & 2) ? 1 : 0;
  const char* end = begin + length;
  const char* last = begin;
  for (size_t tokens = 0;; tokens++) {
    QUOR_FUZZ_CHECK(tokens <= length + 2, "the scan does not end");
    stToken_t* token = GetToken(&scanner, 0);
    QUOR_FUZZ_CHECK(token != nullptr, "no token");
    QUOR_FUZZ_CHECK(scanner.position >= last && scanner.position <= end,
                    "position left the text or went back");
    last = scanner.position;
    stToken_t got = *token;
    if (got.kind != kTokenEnd) {
      QUOR_FUZZ_CHECK(scanner.lexemeLength >= 0 && scanner.lexemeLength < kTokenTextSize, "lexeme length");
      QUOR_FUZZ_CHECK(std::strlen(scanner.rawText) == (size_t)scanner.lexemeLength, "lexeme and its length");
      for (int i = 0; i <= scanner.lexemeLength; i++) {
        char c = scanner.rawText[i];
        char upper = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
        QUOR_FUZZ_CHECK(scanner.text[i] == upper, "text is not the lexeme upper-cased");
      }
    }
    if (mode & 4) {
      scanner.pushBack = 1;
      stToken_t* again = GetToken(&scanner, 0);
      QUOR_FUZZ_CHECK(again && SameToken(*again, got), "a token pushed back came again as another");
      QUOR_FUZZ_CHECK(scanner.position == last, "a pushed-back token moved the position");
    }
    if (got.kind == kTokenEnd) break;
  }
  return 0;
}
