// The process-wide maps from option words to codes (placement, orientation, size, line caps,
// QuickForm layouts), and the resolution of a placement given as a code or as a word.
// Invariants:
// - The maps are empty until InitValueMaps has run, which module start-up does before any module
//   function; afterwards they are only read, from any thread, without a lock.
// - Text keys compare byte for byte; where a list names a key twice, the first entry stays.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "options/KwType.h"

namespace Quor {

using stWordCodeMap_t = std::map<std::string, int>;

// Placement codes: 0 none, 1 centre, 2 top left, 3 top centre, 4 top right, 5 right, 6 bottom right,
// 7 bottom centre, 8 bottom left, 9 left, 10 centred horizontally, 11 centred vertically.
const stWordCodeMap_t& SetCenterWordMap();  // the set-centre words, codes 0 to 9
const stWordCodeMap_t& PlacementWordMap();  // the general placement words, codes 0 to 11
const stWordCodeMap_t& OrientationWordMap();
const stWordCodeMap_t& SizeWordMap();
const stWordCodeMap_t& LineCapWordMap();
// "BORDERS" 0, "FILLED" 1, "PLAIN" 2: upper-cased keys.
const stWordCodeMap_t& QuickFormKindMap();
// A QuickForm label's placement code to its (alignment code 3, 4 or 5; position code 1 or 2).
const std::map<int, std::pair<int, int>>& QuickFormLabelMap();
// A QuickForm placement code to its icon alignment.
const std::map<int, int>& QuickFormCodeMap();

// Builds the eight maps, in the order above. Running it again changes nothing.
void InitValueMaps();

namespace kwType {

// The placement code of a pair of options: a word (a text entry) and a code (an int entry), either
// of which may be absent. With force and a non-zero default, the default; else a non-zero code;
// else the word, lower-cased and stripped of quoted sections, '_', blanks and tabs, looked up in
// PlacementWordMap; else the default.
int GetPlacementCode(const ckw* word, const ckw* code, int defaultCode, bool force);

}  // namespace kwType

}  // namespace Quor
