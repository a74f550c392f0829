// UTF-8 and wide text, both ways, chosen by the first byte:
// - even: the rest is UTF-8. Its length in wide characters is what the conversion writes; written
//   back, the text is the same bytes unless the conversion had to replace a bad sequence with
//   U+FFFD; the wide text survives a second round unchanged; and a conversion into a smaller buffer
//   writes a whole-character beginning of the full result.
// - odd: the rest is wide characters (four bytes each). Written as UTF-8 and read back, every
//   Unicode scalar value comes back and everything else (surrogates, values above U+10FFFF) comes
//   back as U+FFFD.
// Lower-casing is stable: a lower-case letter lower-cased again stays as it is.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Utf.h"
#include "support/FuzzCheck.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsScalar(uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

std::wstring Wide(const char* s, size_t n, size_t cap) {
  std::vector<wchar_t> out(cap + 1, L'\x1');
  size_t written = Utf::Utf8ToWide(s, n, out.data(), cap);
  QUOR_FUZZ_CHECK(written <= cap && out[written] == 0, "wide terminator");
  return std::wstring(out.data(), written);
}

std::string Narrow(const wchar_t* s, size_t n, size_t cap) {
  std::vector<char> out(cap + 1, '\x1');
  size_t written = Utf::WideToUtf8(s, n, out.data(), cap);
  QUOR_FUZZ_CHECK(written <= cap && out[written] == 0, "narrow terminator");
  return std::string(out.data(), written);
}

void CheckLower(const std::wstring& w) {
  for (wchar_t c : w) {
    wchar_t lower = Utf::ToLower(c);
    QUOR_FUZZ_CHECK(Utf::ToLower(lower) == lower, "lower-casing a lower-case letter changed it");
  }
}

void FromNarrow(const char* s, size_t n) {
  size_t count = Utf::WideLength(s, n);
  QUOR_FUZZ_CHECK(count <= n, "more characters than bytes");
  std::wstring w = Wide(s, n, count);
  QUOR_FUZZ_CHECK(w.size() == count, "length and conversion disagree");
  bool replaced = w.find(kReplacement) != std::wstring::npos;
  for (wchar_t c : w) QUOR_FUZZ_CHECK(IsScalar((uint32_t)c), "not a scalar value");

  size_t bytes = Utf::Utf8Length(w.data(), w.size());
  std::string back = Narrow(w.data(), w.size(), bytes);
  QUOR_FUZZ_CHECK(back.size() == bytes, "length and conversion disagree (back)");
  if (!replaced) QUOR_FUZZ_CHECK(back == std::string(s, n), "good UTF-8 written back differently");
  QUOR_FUZZ_CHECK(Wide(back.data(), back.size(), back.size()) == w, "second round changed the text");

  // Smaller buffers: a beginning of the full result, whole characters only.
  size_t cap = count / 2;
  QUOR_FUZZ_CHECK(Wide(s, n, cap) == w.substr(0, cap), "capped wide conversion");
  size_t byteCap = bytes / 2;
  std::string part = Narrow(w.data(), w.size(), byteCap);
  QUOR_FUZZ_CHECK(back.compare(0, part.size(), part) == 0, "capped narrow conversion is no beginning");
  size_t whole = 0;
  for (wchar_t c : w) {
    size_t size = Utf::Utf8Length(&c, 1);
    if (whole + size > byteCap) break;
    whole += size;
  }
  QUOR_FUZZ_CHECK(part.size() == whole, "capped narrow conversion cut short or split a character");

  // The whole-string forms stop at the first zero.
  std::string text(s, n ? strnlen(s, n) : 0);
  std::wstring wideText = Utf::ToWide(text.c_str());
  QUOR_FUZZ_CHECK(wideText == Wide(text.data(), text.size(), Utf::WideLength(text.data(), text.size())),
                  "ToWide");
  QUOR_FUZZ_CHECK(Utf::ToUtf8(wideText.c_str()) == Narrow(wideText.data(), wideText.size(),
                                                          Utf::Utf8Length(wideText.data(), wideText.size())),
                  "ToUtf8");
  CheckLower(w);
}

void FromWide(const uint8_t* data, size_t size) {
  std::vector<wchar_t> w(size / 4);
  if (!w.empty()) std::memcpy(w.data(), data, w.size() * 4);
  size_t bytes = Utf::Utf8Length(w.data(), w.size());
  std::string narrow = Narrow(w.data(), w.size(), bytes);
  QUOR_FUZZ_CHECK(narrow.size() == bytes, "length and conversion disagree");
  std::wstring back = Wide(narrow.data(), narrow.size(), narrow.size());
  QUOR_FUZZ_CHECK(back.size() == w.size(), "a character was lost or split");
  for (size_t i = 0; i < w.size(); i++) {
    wchar_t expected = IsScalar((uint32_t)w[i]) ? w[i] : kReplacement;
    QUOR_FUZZ_CHECK(back[i] == expected, "wide character changed");
  }
  CheckLower(std::wstring(w.begin(), w.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // A copy of exactly the bytes, so that a read past them shows under the sanitizers.
  std::vector<char> rest(data + 1, data + size);
  if (data[0] & 1) {
    FromWide((const uint8_t*)rest.data(), rest.size());
  } else {
    FromNarrow(rest.data(), rest.size());
  }
  return 0;
}
