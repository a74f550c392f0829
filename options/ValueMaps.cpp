// The named value maps, built from the lists below, and placement resolution.
#include "options/ValueMaps.h"

#include <mutex>

#include "core/String.h"

namespace Quor {

namespace {

// One row of a word list: the word becomes the map key and the code its value. Several spellings
// may share a code.
struct stWordCode_t {
  const char* word;
  int code;
};

// [SECTION] The lists

// The set-centre words; the general placement words are these and kPlacementExtraWords.
constexpr stWordCode_t kSetCenterWords[] = {
    {"none", 0},         {"center", 1},       {"centerxy", 1},    {"middle", 1},       {"topleft", 2},
    {"top", 3},          {"topcenter", 3},    {"topmiddle", 3},   {"centertop", 3},    {"middletop", 3},
    {"topright", 4},     {"right", 5},        {"rightcenter", 5}, {"rightmiddle", 5},  {"centerright", 5},
    {"middleright", 5},  {"bottomright", 6},  {"bottom", 7},      {"bottomcenter", 7}, {"bottommiddle", 7},
    {"centerbottom", 7}, {"middlebottom", 7}, {"bottomleft", 8},  {"left", 9},         {"leftcenter", 9},
    {"leftmiddle", 9},   {"centerleft", 9},   {"middleleft", 9},
};
// Known to GetPlacementCode but not to GetSetCenter: "centerx" gives 10 in the first and the
// default code in the second. Like the set-centre words, these are listed in the form
// NormalisePlacementWord produces, lower-case and without blanks or '_'.
constexpr stWordCode_t kPlacementExtraWords[] = {
    {"lefttop", 2}, {"leftbottom", 8}, {"centerx", 10}, {"xcenter", 10}, {"centery", 11}, {"ycenter", 11},
};
constexpr stWordCode_t kOrientationWords[] = {
    {"default", 0}, {"vertical", 1},    {"horizontal", 0}, {"horz", 0},
    {"vert", 1},    {"vertical180", 2}, {"vert180", 2},
};
// "default" is no code of its own here; it shares 2 with "small".
constexpr stWordCode_t kSizeWords[] = {
    {"xxsmall", 0}, {"xsmall", 1}, {"small", 2},  {"default", 2},
    {"medium", 3},  {"large", 4},  {"xlarge", 5}, {"xxlarge", 6},
};
// The anchor forms are listed in both word orders, as "arrowanchor" and "anchorarrow".
constexpr stWordCode_t kLineCapWords[] = {
    {"default", 0},      {"undefined", 0},     {"flat", 1},          {"arrow", 2},        {"round", 3},
    {"circle", 3},       {"square", 4},        {"diamond", 5},       {"arrowanchor", 6},  {"anchorarrow", 6},
    {"roundanchor", 7},  {"circleanchor", 7},  {"anchorround", 7},   {"anchorcircle", 7}, {"squareanchor", 8},
    {"anchorsquare", 8}, {"diamondanchor", 9}, {"anchordiamond", 9},
};
// Stored upper-cased.
constexpr stWordCode_t kQuickFormKinds[] = {{"Borders", 0}, {"Filled", 1}, {"Plain", 2}};

// The key and the two codes that quickFormLabel stores as a pair.
struct stLabelCodes_t {
  int key, first, second;
};
// Key 0 is listed twice with the same pair; the first stays.
constexpr stLabelCodes_t kQuickFormLabels[] = {
    {0, 3, 1}, {0, 3, 1}, {1, 3, 1}, {2, 3, 2}, {3, 3, 1},  {4, 4, 1},  {5, 5, 1},
    {6, 3, 1}, {7, 4, 1}, {8, 5, 1}, {9, 3, 2}, {10, 4, 2}, {11, 5, 2},
};
// Covers the same keys as kQuickFormLabels, 0 to 11.
constexpr std::pair<int, int> kQuickFormCodes[] = {
    {0, 5}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 5}, {6, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 2},
};

// [SECTION] The maps

// One record for all maps, created empty on first use and destroyed at exit.
struct stValueMaps_t {
  stWordCodeMap_t setCenter, placement, orientation, size, lineCap, quickFormKind;
  std::map<int, std::pair<int, int>> quickFormLabel;
  std::map<int, int> quickFormCode;
};

// The static is constructed on the first call, and C++ makes that construction happen once even
// with several threads. It only creates the maps; InitValueMaps fills them.
stValueMaps_t& Maps() {
  static stValueMaps_t maps;
  return maps;
}

// The array length is deduced, so a list can grow without a change at the call.
template <size_t N>
void Fill(stWordCodeMap_t& map, const stWordCode_t (&list)[N]) {
  for (const auto& entry : list) map.emplace(entry.word, entry.code);
}

// The word, lower-cased, without quoted sections, '_', blanks and tabs; empty when nothing is left.
CString NormalisePlacementWord(const char* word) {
  // "Top Left", "top_left" and "TopLeft" all become "topleft", which the maps give as 2.
  CString s(word);
  s.MakeLower();
  s.RemoveQuoted(false);
  s.RemoveSingleQuoted();
  s.RemoveChar('_');
  s.RemoveChar(' ');
  s.RemoveChar('\t');
  return s;
}

// The order of precedence is a forced default, a non-zero code, a known word, then the default.
// Code 7 with the word "top" gives 7; code 0 with "top" gives 3.
int ResolvePlacement(const kwType::ckw* word, const kwType::ckw* code, int defaultCode, bool force,
                     const stWordCodeMap_t& map) {
  // A default of 0 cannot be forced; the code and the word are then still consulted.
  if (defaultCode != 0 && force) return defaultCode;
  // A missing code counts as 0, which means not given and lets the word decide.
  int value = code ? code->Get<int32_t>() : 0;
  const char* text = word ? word->Get<const char*>() : nullptr;
  if (value == 0 && text && *text) {
    CString normal = NormalisePlacementWord(text);
    if (normal.GetText()[0]) {
      auto found = map.find(normal.GetText());
      // An unknown word leaves the value at 0, so the default applies.
      if (found != map.end()) value = found->second;
    }
  }
  // Since 0 means undecided, the word "none" also ends in the default: with defaultCode 5 the
  // answer is 5.
  return value != 0 ? value : defaultCode;
}

}  // namespace

// These accessors return references to the shared maps and do not fill them, so before
// InitValueMaps has run they show empty maps.
const stWordCodeMap_t& SetCenterWordMap() { return Maps().setCenter; }
const stWordCodeMap_t& PlacementWordMap() { return Maps().placement; }
const stWordCodeMap_t& OrientationWordMap() { return Maps().orientation; }
const stWordCodeMap_t& SizeWordMap() { return Maps().size; }
const stWordCodeMap_t& LineCapWordMap() { return Maps().lineCap; }
const stWordCodeMap_t& QuickFormKindMap() { return Maps().quickFormKind; }
const std::map<int, std::pair<int, int>>& QuickFormLabelMap() { return Maps().quickFormLabel; }
const std::map<int, int>& QuickFormCodeMap() { return Maps().quickFormCode; }

void InitValueMaps() {
  static std::once_flag once;
  // Further calls do nothing, and a thread arriving during the fill waits until it is complete.
  std::call_once(once, [] {
    stValueMaps_t& m = Maps();
    Fill(m.setCenter, kSetCenterWords);
    // The general placement map takes the set-centre words as well, so a word added to that list
    // reaches both maps.
    Fill(m.placement, kSetCenterWords);
    Fill(m.placement, kPlacementExtraWords);
    Fill(m.orientation, kOrientationWords);
    Fill(m.size, kSizeWords);
    Fill(m.lineCap, kLineCapWords);
    for (const auto& kind : kQuickFormKinds) {
      // The upper-casing is done on a copy, as the list is constant: "Borders" is stored as
      // "BORDERS" with code 0.
      CString key(kind.word);
      m.quickFormKind.emplace(key.MakeUpper().GetText(), kind.code);
    }
    // emplace on a std::map keeps an existing entry, so the repeated key 0 changes nothing.
    for (const auto& label : kQuickFormLabels)
      m.quickFormLabel.emplace(label.key, std::make_pair(label.first, label.second));
    for (const auto& [key, code] : kQuickFormCodes) m.quickFormCode.emplace(key, code);
  });
}

namespace kwType {

// Works on entries the caller has already looked up; either may be null.
int GetPlacementCode(const ckw* word, const ckw* code, int defaultCode, bool force) {
  return ResolvePlacement(word, code, defaultCode, force, PlacementWordMap());
}

}  // namespace kwType

// Looks up both entries in this table itself and accepts only the set-centre words.
int stKwTable_t::GetSetCenter(int defaultCode, bool force) const {
  return ResolvePlacement(Get(kwId::SetCenter), Get(kwId::SetCenterCode), defaultCode, force,
                          SetCenterWordMap());
}

}  // namespace Quor
