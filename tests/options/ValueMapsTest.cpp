// Named value maps and placement resolution: map contents, codes, word normalisation, defaults.
#include "options/ValueMaps.h"

#include <gtest/gtest.h>

#include <string>

#include "options/KwFactories.h"

namespace Quor {
namespace {

using kwType::ckw;

class ValueMapsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitValueMaps(); }
};

int Code(const stWordCodeMap_t& map, const char* word) {
  auto found = map.find(word);
  return found == map.end() ? -1 : found->second;
}

// [SECTION] Contents

TEST_F(ValueMapsTest, CountsAndRebuilding) {
  EXPECT_EQ(SetCenterWordMap().size(), 28u);
  EXPECT_EQ(PlacementWordMap().size(), 34u);
  EXPECT_EQ(OrientationWordMap().size(), 7u);
  EXPECT_EQ(SizeWordMap().size(), 8u);
  EXPECT_EQ(LineCapWordMap().size(), 18u);
  EXPECT_EQ(QuickFormKindMap().size(), 3u);
  EXPECT_EQ(QuickFormLabelMap().size(), 12u);  // key 0 is listed twice
  EXPECT_EQ(QuickFormCodeMap().size(), 12u);
  InitValueMaps();
  EXPECT_EQ(PlacementWordMap().size(), 34u);
}

TEST_F(ValueMapsTest, PlacementWordsAndCodes) {
  struct stCase_t {
    const char* word;
    int setCenter;  // -1: not a set-centre word
    int placement;
  } cases[] = {
      {"none", 0, 0},      {"center", 1, 1},       {"centerxy", 1, 1},    {"middle", 1, 1},
      {"topleft", 2, 2},   {"lefttop", -1, 2},     {"top", 3, 3},         {"middletop", 3, 3},
      {"topright", 4, 4},  {"right", 5, 5},        {"centerright", 5, 5}, {"bottomright", 6, 6},
      {"bottom", 7, 7},    {"bottommiddle", 7, 7}, {"bottomleft", 8, 8},  {"leftbottom", -1, 8},
      {"left", 9, 9},      {"middleleft", 9, 9},   {"centerx", -1, 10},   {"xcenter", -1, 10},
      {"centery", -1, 11}, {"ycenter", -1, 11},    {"Center", -1, -1},    {"topcentre", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Code(SetCenterWordMap(), c.word), c.setCenter) << c.word;
    EXPECT_EQ(Code(PlacementWordMap(), c.word), c.placement) << c.word;
  }
  // Every set-centre word is a placement word with the same code.
  for (const auto& [word, code] : SetCenterWordMap()) EXPECT_EQ(Code(PlacementWordMap(), word.c_str()), code);
}

TEST_F(ValueMapsTest, OtherWordMaps) {
  EXPECT_EQ(Code(OrientationWordMap(), "vert180"), 2);
  EXPECT_EQ(Code(OrientationWordMap(), "vertical"), 1);
  EXPECT_EQ(Code(OrientationWordMap(), "horz"), 0);
  EXPECT_EQ(Code(OrientationWordMap(), "default"), 0);
  EXPECT_EQ(Code(SizeWordMap(), "default"), 2);
  EXPECT_EQ(Code(SizeWordMap(), "small"), 2);
  EXPECT_EQ(Code(SizeWordMap(), "xxlarge"), 6);
  EXPECT_EQ(Code(LineCapWordMap(), "default"), 0);
  EXPECT_EQ(Code(LineCapWordMap(), "undefined"), 0);
  EXPECT_EQ(Code(LineCapWordMap(), "circle"), 3);
  EXPECT_EQ(Code(LineCapWordMap(), "anchorcircle"), 7);
  EXPECT_EQ(Code(LineCapWordMap(), "anchordiamond"), 9);
  EXPECT_EQ(Code(QuickFormKindMap(), "BORDERS"), 0);
  EXPECT_EQ(Code(QuickFormKindMap(), "FILLED"), 1);
  EXPECT_EQ(Code(QuickFormKindMap(), "PLAIN"), 2);
  EXPECT_EQ(Code(QuickFormKindMap(), "Plain"), -1);  // keys compare byte for byte
}

TEST_F(ValueMapsTest, QuickFormTables) {
  const int first[] = {3, 3, 3, 3, 4, 5, 3, 4, 5, 3, 4, 5};
  const int second[] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2};
  const int codes[] = {5, 1, 2, 3, 5, 5, 1, 1, 1, 2, 2, 2};
  for (int key = 0; key < 12; key++) {
    EXPECT_EQ(QuickFormLabelMap().at(key), std::make_pair(first[key], second[key])) << key;
    EXPECT_EQ(QuickFormCodeMap().at(key), codes[key]) << key;
  }
  EXPECT_EQ(QuickFormLabelMap().count(12), 0u);
}

// [SECTION] Placement resolution

TEST_F(ValueMapsTest, GetPlacementCode) {
  struct stCase_t {
    const char* name;
    const char* word;  // null: no word entry
    int code;          // -1: no code entry
    int defaultCode;
    bool force;
    int expected;
  } cases[] = {
      {"code wins over word", "left", 4, 0, false, 4},
      {"word when code 0", "left", 0, 0, false, 9},
      {"forced default", "left", 4, 3, true, 3},
      {"force without default", "left", -1, 0, true, 9},
      {"nothing given", nullptr, -1, 3, false, 3},
      {"Bottom_Center", "Bottom_Center", -1, 0, false, 7},
      {"bottom center", "bottom center", -1, 0, false, 7},
      {"BOTTOMCENTER", "BOTTOMCENTER", -1, 0, false, 7},
      {"tab inside", "bottom\tleft", -1, 0, false, 8},
      {"none", "none", -1, 5, false, 5},
      {"unknown word", "sideways", -1, 5, false, 5},
      {"empty word", "", -1, 5, false, 5},
      {"null word text", nullptr, 0, 5, false, 5},
      {"quoted word", "\"left\"", -1, 5, false, 5},
      {"single-quoted word", "'left'", -1, 5, false, 5},
      {"quoted part removed", "bottom'x'left", -1, 0, false, 8},
      {"placement-only word", "xcenter", -1, 0, false, 10},
  };
  for (const auto& c : cases) {
    ckw word = kw::Just(c.word), code = kw::Placement(c.code);
    const ckw* wordEntry = c.word || std::string(c.name) == "null word text" ? &word : nullptr;
    const ckw* codeEntry = c.code >= 0 ? &code : nullptr;
    EXPECT_EQ(kwType::GetPlacementCode(wordEntry, codeEntry, c.defaultCode, c.force), c.expected) << c.name;
  }
}

TEST_F(ValueMapsTest, GetSetCenterUsesTheSetCenterWords) {
  struct stCase_t {
    const char* word;
    int setCenter;  // with default 6
    int placement;  // the same word through GetPlacementCode
  } cases[] = {
      {"bottomleft", 8, 8}, {"Bottom_Left", 8, 8}, {"bottom left", 8, 8}, {"middle", 1, 1},
      {"lefttop", 6, 2},    {"leftbottom", 6, 8},  {"xcenter", 6, 10},    {"ycenter", 6, 11},
      {"centerx", 6, 10},   {"centery", 6, 11},
  };
  for (const auto& c : cases) {
    ckw word = kw::SetCenter(c.word);
    stKwTable_t table;
    kwType::BuildKwTable(&word, &table);
    EXPECT_EQ(table.GetSetCenter(6, false), c.setCenter) << c.word;
    EXPECT_EQ(kwType::GetPlacementCode(&word, nullptr, 6, false), c.placement) << c.word;
  }
  stKwTable_t empty;
  kwType::BuildKwTable(nullptr, &empty);
  EXPECT_EQ(empty.GetSetCenter(3, false), 3);
  EXPECT_EQ(empty.GetSetCenter(0, true), 0);
  // A set-centre code in slot 251 wins over the word.
  ckw word = kw::SetCenter("left"), code(251, [](ckw& e) { e.Put<int32_t>(2); });
  stKwTable_t table;
  kwType::BuildKwTable(&(word + code), &table);
  EXPECT_EQ(table.GetSetCenter(0, false), 2);
  EXPECT_EQ(table.GetSetCenter(4, true), 4);
}

}  // namespace
}  // namespace Quor
