// The named-colour registry: its size, its key forms and the names it shares between its two tables.
#include <gtest/gtest.h>

#include "core/NamedColors.h"

namespace {

using Quor::NamedColorMap;
using Quor::RgbColor;

class NamedColorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quor::RegisterNamedColors(); }
  static bool Has(const char* key) { return NamedColorMap().count(key) != 0; }
  static RgbColor At(const char* key) {
    auto it = NamedColorMap().find(key);
    return it == NamedColorMap().end() ? RgbColor() : it->second;
  }
};

TEST_F(NamedColorsTest, HoldsEveryKeyOnce) {
  EXPECT_EQ(NamedColorMap().size(), 719u);  // 140 x 4 + 53 x 3
  for (const auto& [key, color] : NamedColorMap()) {
    for (char c : key) EXPECT_FALSE(c >= 'a' && c <= 'z') << key;
    EXPECT_TRUE(color.IsValid()) << key;
  }
}

TEST_F(NamedColorsTest, KeyForms) {
  struct {
    const char* key;
    bool present;
  } cases[] = {
      {"ZEZORIDA:ALICEBLUE", true},
      {"ZEZORIDA.ALICEBLUE", true},
      {"ZEZORIDA::ALICEBLUE", true},
      {"ALICEBLUE", true},
      {"QUORCOLOR:DEFAULTBGCOLOR", true},
      {"QUORCOLOR.DEFAULTBGCOLOR", true},
      {"QUORCOLOR::DEFAULTBGCOLOR", true},
      {"ZEZORIDA:YELLOWGREEN", true},
      // Toolkit colours have no bare form, and standard names are not toolkit keys.
      {"DEFAULTBGCOLOR", false},
      {"QUORCOLOR:ALICEBLUE", false},
      {"AliceBlue", false},
      {"ZEZORIDA:DEFAULTBGCOLOR", false},
      // The standard set leaves out the names spelt with "Grey"; the toolkit's own has three.
      {"DARKGREY", false},
      {"ZEZORIDA:SLATEGREY", false},
      {"QUORCOLOR:MIDGREY", true},
      {"QUORCOLOR:LIGHTGREY", true},
      {"QUORCOLOR.GREY", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Has(c.key), c.present) << c.key;
}

TEST_F(NamedColorsTest, Values) {
  struct {
    const char* key;
    RgbColor color;
  } cases[] = {
      {"PURPLE", RgbColor(128, 0, 128)},
      {"QUORCOLOR:PURPLE", RgbColor(255, 0, 255)},
      {"GREEN", RgbColor(0, 128, 0)},
      {"QUORCOLOR.GREEN", RgbColor(0, 255, 0)},
      {"QUORCOLOR::MIDBLUE", RgbColor(0, 0, 255)},
      {"QUORCOLOR:BLUE", RgbColor(0, 0, 255)},
      {"DARKSEAGREEN", RgbColor(143, 188, 139)},
      {"ZEZORIDA::DARKSEAGREEN", RgbColor(143, 188, 139)},
      {"ALICEBLUE", RgbColor(240, 248, 255)},
      {"LIGHTGOLDENRODYELLOW", RgbColor(250, 250, 210)},
      {"GRAY", RgbColor(128, 128, 128)},
      {"QUORCOLOR:DARKGRAY", RgbColor(32, 32, 32)},
      {"DARKGRAY", RgbColor(169, 169, 169)},
      {"QUORCOLOR:DEFAULTBGCOLOR", RgbColor(20, 40, 121)},
      {"QUORCOLOR:GRAY192", RgbColor(192, 192, 192)},
      {"QUORCOLOR:CHECKBOXTEXTCOLORDISABLED", RgbColor(170, 170, 170)},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.key), c.color) << c.key;
}

TEST_F(NamedColorsTest, RegisteringAgainChangesNothing) {
  auto before = NamedColorMap();
  Quor::RegisterNamedColors();
  EXPECT_EQ(NamedColorMap(), before);
}

}  // namespace
