// The option-text readers: plain find, whole-key candidates, values, words, booleans, synonyms.
// Invariants:
// - Each lookup is one pass per key (per synonym) with no allocation.
// - The plain find does not step back after a partial match: on a mismatch the failed character
//   is not tried again as the key's first one, so "ab" is not found in "aab". Whole-key lookups
//   never need it, since a key that starts inside a partial match is preceded by a key character.
// Sections: Characters, Plain find, Candidates, Values, Words and booleans, Synonyms, Other readers
#include "engine/OptionTextScan.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace Quor {

namespace {

// [SECTION] Characters

bool IsBlank(char c) { return (unsigned char)c >= 1 && (unsigned char)c <= 32; }
bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char Fold(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsOneOf(char c, const char* set) { return c && std::strchr(set, c); }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) p++;
  return p;
}

// A key: its text and length (a synonym is a part of a longer text).
struct stKey_t {
  const char* text;
  size_t length;
};

// [SECTION] Plain find

// At '=': the position after a quoted value that follows (blanks allowed), else after the '='.
const char* PassQuotedValue(const char* equals) {
  const char* p = SkipBlanks(equals + 1);
  if (!IsQuote(*p)) return equals + 1;
  const char* close = std::strchr(p + 1, *p);
  return close ? close + 1 : p + std::strlen(p);
}

// The first occurrence of the key at or after from, or null.
const char* PlainFind(const char* from, stKey_t key) {
  const char* start = from;
  size_t matched = 0;
  for (const char* p = from; *p;) {
    if (Fold(*p) == Fold(key.text[matched])) {
      if (matched == 0) start = p;
      p++;
      if (++matched == key.length) return start;
      continue;
    }
    matched = 0;
    p = *p == '=' ? PassQuotedValue(p) : p + 1;
  }
  return nullptr;
}

// [SECTION] Candidates

enum class eFamily { Value, Bool };

// A value key is preceded by anything but a letter or digit and followed by the end, a blank,
// ',', '-', ':' or '='.
bool AcceptValueCandidate(const char* from, const char* at, stKey_t key) {
  if (at > from && IsAlnum(at[-1])) return false;
  char after = at[key.length];
  return !after || IsBlank(after) || IsOneOf(after, ",-:=");
}

// A word or boolean key is preceded by a blank, ',', '-' or ';'.
bool WordBeforeOk(const char* from, const char* at) {
  return at == from || IsBlank(at[-1]) || IsOneOf(at[-1], ",-;");
}

// The outcome of testing a boolean candidate.
enum class eBoolTest { Reject, True, False };

eBoolTest TestBoolCandidate(const char* from, const char* at, stKey_t key) {
  if (!WordBeforeOk(from, at)) return eBoolTest::Reject;
  const char* p = SkipBlanks(at + key.length);
  if (!*p || *p == ',') return eBoolTest::True;
  if (*p == '-' || *p == ':') return eBoolTest::False;
  if (*p != '=') return eBoolTest::Reject;
  p = SkipBlanks(p + 1);
  if (IsQuote(*p)) p++;
  return IsOneOf(*p, "Tt1") ? eBoolTest::True : eBoolTest::False;
}

// Tests each occurrence of the key with decide(from, at, key) until one is not rejected; its
// decision is the answer. False when every occurrence is rejected.
template <class Decide>
bool SearchWord(const char* text, stKey_t key, Decide decide) {
  for (const char* from = text;;) {
    const char* at = PlainFind(from, key);
    if (!at) return false;
    eBoolTest test = decide(from, at, key);
    if (test != eBoolTest::Reject) return test == eBoolTest::True;
    from = at + key.length;
  }
}

const char* FindValueKey(const char* text, stKey_t key) {
  for (const char* from = text;;) {
    const char* at = PlainFind(from, key);
    if (!at) return nullptr;
    if (AcceptValueCandidate(from, at, key)) return at;
    from = at + key.length;
  }
}

bool Usable(const char* text, const char* key) { return text && *text && key && *key; }

// [SECTION] Values

// Copies the value at p (quoted or not) into out, at most kOptValueMax bytes without splitting a
// UTF-8 character; answers its length.
size_t CopyValue(const char* p, char* out) {
  const char* end;
  if (IsQuote(*p)) {
    const char quote = *p++;
    end = std::strchr(p, quote);
    if (!end) end = p + std::strlen(p);
  } else {
    end = p;
    while (*end && !IsOneOf(*end, "\t ,/|")) end++;
  }
  size_t n = (size_t)(end - p);
  if (n > (size_t)kOptValueMax) {
    n = kOptValueMax;
    while (n > 0 && ((unsigned char)p[n] & 0xC0) == 0x80) n--;
  }
  std::memcpy(out, p, n);
  out[n] = 0;
  return n;
}

// The value after the key found at 'at': '=' must follow (blanks allowed); null when it does not
// or nothing follows it.
const char* ValueStart(const char* at, stKey_t key) {
  const char* p = SkipBlanks(at + key.length);
  if (*p != '=') return nullptr;
  p = SkipBlanks(p + 1);
  return *p ? p : nullptr;
}

const char* ReadValue(const char* at, stKey_t key, char* buffer) {
  buffer[0] = 0;
  const char* p = at ? ValueStart(at, key) : nullptr;
  if (!p) return nullptr;
  return CopyValue(p, buffer) ? buffer : nullptr;
}

// Room for the longest value and its terminator, with some to spare. One per thread, so that the
// GUI thread and the caller's thread never overwrite each other's results.
constexpr int kOptBufferSize = 1216;
static_assert(kOptBufferSize > kOptValueMax);
thread_local char g_valueBuffer[kOptBufferSize];
thread_local char g_valueSynBuffer[kOptBufferSize];

// [SECTION] Synonyms

// The synonym search: each synonym of the list in turn over the rest of the text; an occurrence
// next to a letter or digit is passed over; an occurrence that the family's test rejects moves the
// search position behind it and starts again with the first synonym. Answers the accepted
// occurrence and its synonym; for the Bool family also the boolean result.
const char* SynonymSearch(const char* text, const char* keys, eFamily family, stKey_t* found,
                          bool* boolResult) {
  const char* list = keys[0] == ';' ? keys + 1 : keys;
  const char* position = text;
  for (;;) {
    const char* accepted = nullptr;
    const char* rejectedEnd = nullptr;
    for (const char* s = list; *s && *s != ';' && !accepted && !rejectedEnd;) {
      const char* sEnd = std::strchr(s, ';');
      stKey_t key{s, sEnd ? (size_t)(sEnd - s) : std::strlen(s)};
      for (const char* from = position;;) {
        const char* at = PlainFind(from, key);
        if (!at) break;
        if (IsAlnum(at[key.length]) || (at > position && IsAlnum(at[-1]))) {
          from = at + key.length;
          continue;
        }
        if (family == eFamily::Value) {
          if (AcceptValueCandidate(position, at, key)) {
            accepted = at;
            *found = key;
          } else {
            rejectedEnd = at + key.length;
          }
        } else {
          eBoolTest test = TestBoolCandidate(position, at, key);
          if (test == eBoolTest::Reject) {
            rejectedEnd = at + key.length;
          } else {
            accepted = at;
            *found = key;
            *boolResult = test == eBoolTest::True;
          }
        }
        break;
      }
      if (!sEnd) break;
      s = sEnd + 1;
    }
    if (accepted) return accepted;
    if (!rejectedEnd) return nullptr;
    position = rejectedEnd;
  }
}

}  // namespace

// [SECTION] Other readers

const char* stEngineWindow_t::OptGetValue(const char* text, const char* key) {
  g_valueBuffer[0] = 0;
  if (!Usable(text, key)) return nullptr;
  stKey_t k{key, std::strlen(key)};
  return ReadValue(FindValueKey(text, k), k, g_valueBuffer);
}

const char* stEngineWindow_t::OptGetValueSyn(const char* text, const char* keys) {
  if (keys && keys[0] != ';') return OptGetValue(text, keys);
  g_valueSynBuffer[0] = 0;
  if (!Usable(text, keys)) return nullptr;
  stKey_t key{};
  bool unused;
  const char* at = SynonymSearch(text, keys, eFamily::Value, &key, &unused);
  return ReadValue(at, key, g_valueSynBuffer);
}

const char* stEngineWindow_t::OptFindValue(const char* text, const char* key) {
  if (!Usable(text, key)) return nullptr;
  stKey_t k{key, std::strlen(key)};
  const char* at = FindValueKey(text, k);
  const char* p = at ? ValueStart(at, k) : nullptr;
  return p && *p != ',' && *p != ';' ? p : nullptr;
}

bool stEngineWindow_t::OptHasWord(const char* text, const char* word) {
  if (!Usable(text, word)) return false;
  return SearchWord(text, {word, std::strlen(word)}, [](const char* from, const char* at, stKey_t key) {
    if (!WordBeforeOk(from, at)) return eBoolTest::Reject;
    char after = at[key.length];
    if (IsOneOf(after, "-:=")) return eBoolTest::False;
    if (!after || IsBlank(after) || after == ',') return eBoolTest::True;
    return eBoolTest::Reject;
  });
}

bool stEngineWindow_t::OptGetBoolValue(const char* text, const char* key) {
  if (!Usable(text, key)) return false;
  return SearchWord(text, {key, std::strlen(key)}, TestBoolCandidate);
}

bool stEngineWindow_t::OptGetBoolSyn(const char* text, const char* keys) {
  if (!Usable(text, keys)) return false;
  stKey_t key{};
  bool result = false;
  return SynonymSearch(text, keys, eFamily::Bool, &key, &result) && result;
}

bool stEngineWindow_t::OptGetBool(bool defaultValue, const char* text, const char* keys) {
  return OptGetBoolSyn(text, keys) || defaultValue;
}

const char* OptFindAnyWord(const char* text, const char* word1, const char* word2, const char* word3) {
  if (!text) return nullptr;
  for (const char* word : {word1, word2, word3}) {
    if (!word || !*word) continue;
    stKey_t key{word, std::strlen(word)};
    if (const char* at = PlainFind(text, key)) return at + key.length;
  }
  return nullptr;
}

bool StrEqualNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  constexpr int kCompared = 399;
  for (int i = 0; i < kCompared; i++) {
    char ca = Fold(a[i]), cb = Fold(b[i]);
    if (ca != cb) return false;
    if (!ca) return true;
  }
  return true;
}

}  // namespace Quor
