// The engine's records of windows and controls.
// Only the window record's option-text readers exist so far; they read no window state, so callers
// use them on any record, usually the engine's status window.
#pragma once

namespace Quor {

struct stEngineWindow_t {
  // [SECTION] Option-text readers (engine/OptionTextScan.cpp)
  // Keys are ASCII words matched case-insensitively as whole keys; a key text that begins with ';'
  // lists synonyms (";Name;Title"), tried in list order. A null or empty text or key finds nothing.

  // The value of the first accepted Key=Value pair, or null. The result lives in a buffer of the
  // calling thread that the next call of the same function overwrites.
  static const char* OptGetValue(const char* text, const char* key);
  // As OptGetValue, for the first synonym found; a key without ';' is one key.
  static const char* OptGetValueSyn(const char* text, const char* keys);
  // The start of the raw value after '=' inside text, or null.
  static const char* OptFindValue(const char* text, const char* key);
  // True when the word stands alone, as a word without a value.
  static bool OptHasWord(const char* text, const char* word);
  // True when the key stands alone or has a value beginning with T, t or 1.
  static bool OptGetBoolValue(const char* text, const char* key);
  static bool OptGetBoolSyn(const char* text, const char* keys);
  // OptGetBoolSyn when it is true, else the default: a key with a false value gives the default.
  static bool OptGetBool(bool defaultValue, const char* text, const char* keys);
};

}  // namespace Quor
