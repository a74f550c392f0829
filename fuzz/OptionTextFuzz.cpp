// Option text, two ways, chosen by the first byte:
// - even: the rest is a value from outside (a title, a name, a label) that a builder writes into
//   option text between two other pieces, as the converters do. Read back, the value is exactly
//   what was given (without the quotes of the kind it held fewer of, when it held both), the piece
//   behind it is still found, and no option word or key appears that was not written.
// - odd: the rest is option text as a caller may pass it. Every reader answers without reading past
//   the text, and a value it hands out is at most the longest value and lies in the text.
#include <strings.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/OptionTextScan.h"
#include "options/OptionText.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor;
using W = stEngineWindow_t;

std::string Show(const char* s) { return s ? s : "(null)"; }

// The value as the reader gives it back: a value holding both quote kinds loses the kind it holds
// fewer of (ties: '"'); an empty value is no value.
std::string Expected(const std::string& value) {
  size_t doubles = 0, singles = 0;
  for (char c : value) {
    doubles += c == '"';
    singles += c == '\'';
  }
  if (!doubles || !singles) return value.empty() ? "(null)" : value;
  char dropped = singles < doubles ? '\'' : '"';
  std::string out;
  for (char c : value)
    if (c != dropped) out += c;
  return out.empty() ? "(null)" : out;
}

std::string Surround(stOptText_t& piece) {
  stOptText_t accumulator;
  accumulator.Add(opt::Border(GetOptText()));
  accumulator.Add(piece);
  accumulator.Add(opt::Word(GetOptText(), "Sentinel", "ok"));
  return accumulator.GetText();
}

// Keys the pieces of one case write; every other builder key must read as absent.
void CheckNothingInjected(const std::string& text, const std::vector<std::string>& written) {
  QUOR_FUZZ_CHECK(Show(W::OptGetValue(text.c_str(), "Sentinel")) == "ok",
                  "the piece behind the value was lost");
  QUOR_FUZZ_CHECK(W::OptHasWord(text.c_str(), "Border"), "the piece before the value was lost");
  for (const auto& row : OptBuilderTable()) {
    std::string key = row.key;
    bool mine = key == "Border";
    for (const std::string& w : written) mine = mine || strcasecmp(w.c_str(), row.key) == 0;
    if (mine) continue;
    QUOR_FUZZ_CHECK(!W::OptHasWord(text.c_str(), row.key), row.key);
    QUOR_FUZZ_CHECK(!W::OptGetBoolValue(text.c_str(), row.key), row.key);
    QUOR_FUZZ_CHECK(W::OptGetValue(text.c_str(), row.key) == nullptr, row.key);
  }
}

void RoundTrip(uint8_t choice, const std::string& value) {
  std::vector<const stOptBuilderRow_t*> textRows;
  for (const auto& row : OptBuilderTable())
    if (std::strcmp(row.form, "Text") == 0) textRows.push_back(&row);
  size_t forms = textRows.size() + 3;
  size_t pick = choice % forms;
  std::string text, key, expected = Expected(value);
  std::vector<std::string> written;
  if (pick < textRows.size()) {
    key = textRows[pick]->key;
    text = Surround(textRows[pick]->build(GetOptText(), {false, 0, 0, value.c_str()}));
  } else if (pick == textRows.size()) {
    key = "Label";
    text = Surround(opt::Label(GetOptText(), value.c_str(), 7));
    QUOR_FUZZ_CHECK(Show(W::OptGetValue(text.c_str(), "_Just")) == "7", "the label's placement");
    written.push_back("_Just");
  } else if (pick == textRows.size() + 1) {
    key = "Style";
    text = Surround(opt::Word(GetOptText(), "Style", value.c_str()));
  } else {
    key = "bgColor";
    text = Surround(opt::BgColorPair(GetOptText(), value.c_str(), "blue"));
    expected = Expected(value + ",blue");
  }
  written.push_back(key);
  std::string got = Show(W::OptGetValue(text.c_str(), key.c_str()));
  if (got != expected)
    std::fprintf(stderr, "text: %s\nread: %s\nexpected: %s\n", text.c_str(), got.c_str(), expected.c_str());
  QUOR_FUZZ_CHECK(got == expected, "the value did not come back");
  CheckNothingInjected(text, written);
}

void ReadAnything(const char* t) {
  const char* end = t + std::strlen(t);
  for (const char* key : {"Title", "Name", "Hidden", "bgColor", "Default", "=", ",", "\"", "e"}) {
    const char* v = W::OptGetValue(t, key);
    if (v) QUOR_FUZZ_CHECK(std::strlen(v) <= (size_t)kOptValueMax, "value longer than the longest");
    const char* f = W::OptFindValue(t, key);
    if (f) QUOR_FUZZ_CHECK(f >= t && f < end, "found value outside the text");
    W::OptHasWord(t, key);
    W::OptGetBoolValue(t, key);
    const char* any = OptFindAnyWord(t, key, "Name", nullptr);
    if (any) QUOR_FUZZ_CHECK(any > t && any <= end, "found word outside the text");
    StrEqualNoCase(t, key);
  }
  for (const char* keys : {";Title;Caption;Text", ";Hidden;Invisible", ";e;ee;=", ";;", ";"}) {
    const char* v = W::OptGetValueSyn(t, keys);
    if (v) QUOR_FUZZ_CHECK(std::strlen(v) <= (size_t)kOptValueMax, "synonym value longer than the longest");
    W::OptGetBoolSyn(t, keys);
    W::OptGetBool(false, t, keys);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto text = QuorFuzz::ExactText(data + 1, size - 1);
  if (data[0] & 1) {
    ReadAnything(text.get());
    return 0;
  }
  std::string rest = text.get();
  // Values within the longest a lookup gives back whole.
  if (rest.size() > 1000) rest.resize(1000);
  RoundTrip((uint8_t)(data[0] >> 1), rest);
  return 0;
}
