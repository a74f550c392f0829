// The window's name maps (caps, joins, wrap modes, update modes) and the cap and join lookups the
// drawing options use.
#include "window/NameMaps.h"

#include <gtest/gtest.h>

using namespace Quor;

namespace {

class NameMaps : public ::testing::Test {
 protected:
  // The maps are shared by the whole process, so one fill before the first test serves the suite;
  // the tests after it only read them, apart from the one that fills them again.
  static void SetUpTestSuite() { InitWindowNameMaps(); }
};

// A missing key gives -99, which no expected code equals. A plain 0 would not do, since "none",
// "off" and "miter" have that code.
int Code(const stWordCodeMap_t& map, const char* key) {
  auto found = map.find(key);
  return found == map.end() ? -99 : found->second;
}

}  // namespace

TEST_F(NameMaps, SizesAndSpotValues) {
  EXPECT_EQ(CapNameMap().size(), 18u);
  EXPECT_EQ(JoinNameMap().size(), 8u);
  // "none" is listed twice and kept once.
  EXPECT_EQ(WrapNameMap().size(), 10u);
  EXPECT_EQ(UpdateModeNameMap().size(), 8u);
  const struct {
    const stWordCodeMap_t& map;
    const char* key;
    int code;
  } cases[] = {
      {CapNameMap(), "default", 0},
      {CapNameMap(), "circle", 3},
      {CapNameMap(), "diamond", 5},
      {CapNameMap(), "anchorcircle", 7},
      {CapNameMap(), "diamondanchor", 9},
      {CapNameMap(), "undefined", 0},
      {JoinNameMap(), "default", 4},
      {JoinNameMap(), "miter", 0},
      {JoinNameMap(), "clippedmiter", 1},
      {JoinNameMap(), "bevelled", 3},
      {WrapNameMap(), "none", 0},
      {WrapNameMap(), "flipy", 2},
      {WrapNameMap(), "clamp", 4},
      {WrapNameMap(), "default", 3},
      {UpdateModeNameMap(), "off", 0},
      {UpdateModeNameMap(), "on", 1},
      {UpdateModeNameMap(), "immediate", 3},
      {UpdateModeNameMap(), "timed", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(c.map, c.key), c.code) << c.key;
  // The map itself matches keys exactly, so the capital R finds nothing. Folding of case, spaces
  // and underscores belongs to the lookup functions.
  EXPECT_EQ(Code(CapNameMap(), "Round"), -99);
}

TEST_F(NameMaps, InitTwiceChangesNothing) {
  InitWindowNameMaps();
  EXPECT_EQ(CapNameMap().size(), 18u);
  EXPECT_EQ(UpdateModeNameMap().size(), 8u);
}

TEST_F(NameMaps, CapTextsSetStartAndEndCaps) {
  const struct {
    const char* text;
    // Start values that no name yields show which side was left alone: "arrow," sets start to 2
    // and leaves end at 12, while a name without a comma sets both. An unknown name leaves its own
    // side only, so "nonsense,flat" ends as 11, 1.
    int start, end;  // from 11, 12
  } cases[] = {
      {"ROUND_ANCHOR", 7, 7},
      {"roundanchor", 7, 7},
      {"Circle Anchor", 7, 7},
      {"arrow", 2, 2},
      {"arrow,", 2, 12},
      {",arrow", 11, 2},
      {"square,nonsense", 4, 12},
      {"nonsense,flat", 11, 1},
      {"round , diamond", 3, 5},
      {"nonsense", 11, 12},
      {"", 11, 12},
      {" _\t_ ", 11, 12},
      {nullptr, 11, 12},
  };
  for (const auto& c : cases) {
    int start = 11, end = 12;
    LookupCapNames(c.text, start, end);
    EXPECT_EQ(start, c.start) << (c.text ? c.text : "(null)");
    EXPECT_EQ(end, c.end) << (c.text ? c.text : "(null)");
  }
}

TEST_F(NameMaps, JoinNames) {
  const struct {
    const char* text;
    // 9 is no expected code, so a result of 9 means the text matched no name and join was not
    // written, as with "mitre" or a text of underscores alone.
    int join;  // from 9
  } cases[] = {{"bevelled", 3},      {"Beveled", 3}, {"bevel", 3}, {"default", 4},
               {"Miter_Clipped", 1}, {"mitre", 9},   {"", 9},      {"__", 9}};
  for (const auto& c : cases) {
    int join = 9;
    LookupJoinName(c.text, join);
    EXPECT_EQ(join, c.join) << c.text;
  }
}
