// The keyword name tables: for each Python keyword name, the option it sets, the word it writes into
// option text and the kind of value it takes. Built once at load, read-only afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Quorbind {

enum KeywordKind : int32_t {
  kKwFont = 0,
  kKwColor = 1,
  kKwRange = 2,
  kKwInteger = 3,
  kKwNumber = 4,
  kKwPair = 5,
  kKwColorOrFlag = 6,
  kKwReserved = 7,
  kKwOptionText = 8,
  kKwText = 9,
  kKwFlag = 10,
  kKwTextFlag = 11,
  kKwFlagZero = 12,
  kKwLocation = 13,
  kKwSize = 14,
  kKwRect = 15,
  kKwX = 16,
  kKwY = 17,
  kKwCenterWord = 18,
  kKwJustWord = 19,
  kKwValue = 20,
  kKwNumberOrRect = 21,
};

struct KeywordEntry {
  int32_t id;
  const char* canonical;  // null: the key itself
  KeywordKind kind;
};

using KeywordMap = std::map<std::string, KeywordEntry>;

// Fills both tables from their rows (the first row of a key wins); later calls do nothing.
void BuildKeywordMaps();
const KeywordMap& KeywordNameMap();
const KeywordMap& VectorKeywordNameMap();

// A Python keyword name as the tables spell it: ASCII capitals lowered, underscores outside quotes
// removed.
std::string KeywordKey(const char* name);

struct stKeywordHit_t {
  bool found = false;
  int32_t id = -1;
  std::string name;  // the canonical word
  KeywordKind kind = kKwFont;
};
stKeywordHit_t LookupKeyword(const KeywordMap& map, const char* pythonName);

}  // namespace Quorbind
