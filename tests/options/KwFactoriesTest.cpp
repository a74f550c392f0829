// Keyword-option factories: the id and value-kind table, each factory's layout, and the values the
// factories compute rather than copy.
#include "options/KwFactories.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <set>
#include <string>

#include "KwSampleCheck.h"

namespace Quor {
namespace {

using kwType::ckw;

// [SECTION] The table

TEST(KwFactoriesTest, TableCountsFactoriesAndIds) {
  auto table = KwFactoryTable();
  std::set<int> ids;
  for (const auto& row : table) ids.insert(row.id);
  EXPECT_EQ(table.size(), 172u);
  EXPECT_EQ(ids.size(), 146u);
  EXPECT_EQ(*ids.begin(), 2);
  EXPECT_EQ(*ids.rbegin(), 273);
}

TEST(KwFactoriesTest, TableSpotRows) {
  struct stSpot_t {
    int id;
    const char* name;
    const char* form;
    eKwKind kind;
    int extra;
  };
  const stSpot_t spots[] = {
      {2, "PenSize", "Int", eKwKind::Int, 0},
      {5, "AngleRad", "Double", eKwKind::FloatFromDouble, 0},
      {8, "PenColor", "GradientInt", eKwKind::Pen, 0},
      {12, "GradientCenter", "PointDouble", eKwKind::FloatPair, 0},
      {31, "Hide", "Bool", eKwKind::Flag, 0},
      {44, "BgColorAlt", "Color", eKwKind::ColorPair, 0},
      {45, "BgColor", "Text", eKwKind::ColorTextPair, 0},
      {115, "Range", "Pointf", eKwKind::FloatPair, 0},
      {137, "AutoDraw", "Text", eKwKind::Text, 1},
      {153, "Password", "Bool", eKwKind::Flag, 0},
      {221, "SizeAlt", "Size", eKwKind::Size, 0},
      {252, "Font", "FontHandle", eKwKind::FontHandle, 0},
      {254, "JustBottomLeft", "Bool", eKwKind::Code, 8},
      {254, "Placement", "Int", eKwKind::Int, 0},
      {256, "TextTop", "None", eKwKind::Code, 3},
      {270, "BorderColor", "ColorAddress", eKwKind::ColorAddress, 0},
      {272, "WinPenGradient", "Float", eKwKind::Gradient, 0},
      {273, "SetRegion", "Rect", eKwKind::Region, 0},
  };
  auto table = KwFactoryTable();
  for (const auto& s : spots) {
    bool found = false;
    for (const auto& row : table) {
      if (row.id != s.id || std::strcmp(row.name, s.name) || std::strcmp(row.form, s.form)) continue;
      found = true;
      EXPECT_EQ(row.kind, s.kind) << s.name;
      EXPECT_EQ(row.extra, s.extra) << s.name;
    }
    EXPECT_TRUE(found) << s.id << " " << s.name << "(" << s.form << ")";
  }
}

TEST(KwFactoriesTest, IdsWithoutAFactoryHaveNoKind) {
  eKwKind kind;
  for (int id : {-1, 0, 1, 4, 35, 36, 37, 82, 83, 128, 193, 199, 207, 258, 259, 274})
    EXPECT_FALSE(KwKindOf(id, &kind)) << id;
  ASSERT_TRUE(KwKindOf(45, &kind));
  EXPECT_EQ(kind, eKwKind::ColorTextPair);
  ASSERT_TRUE(KwKindOf(113, &kind));
  EXPECT_EQ(kind, eKwKind::FloatFromDouble);  // the float overload writes the same float
}

// Every factory, called with its form's sample arguments, makes a typed entry of its id holding the
// sample in its kind's layout.
TEST(KwFactoriesTest, EveryFactoryWritesItsKind) {
  for (const auto& row : KwFactoryTable()) ExpectSampleEntry(row);
}

// [SECTION] Computed values

TEST(KwFactoriesTest, FalsePlacementFlagBehindATrueOneCancelsIt) {
  ckw center = kw::Center(true), centerX = kw::CenterX(false);
  EXPECT_EQ(centerX.id, 254);
  EXPECT_EQ(centerX.Get<int32_t>(), 0);
  stKwTable_t table;
  kwType::BuildKwTable(&(center + centerX), &table);
  EXPECT_EQ(table.Get(254)->Get<int32_t>(), 0);

  ckw hide = kw::Hide(true), hidden = kw::Hidden(false);
  kwType::BuildKwTable(&(hide + hidden), &table);
  EXPECT_EQ(table.Get(31)->Get<uint8_t>(), 0);

  EXPECT_EQ(kw::Placement(5).Get<int32_t>(), 5);
  EXPECT_EQ(kw::TextCenter(false).Get<int32_t>(), 0);
}

TEST(KwFactoriesTest, NullTexts) {
  EXPECT_STREQ(kw::AutoDraw(nullptr).Get<const char*>(), "");
  EXPECT_EQ(kw::LabelFont((const char*)nullptr).Get<const char*>(), nullptr);
  EXPECT_EQ(kw::Title(nullptr).Get<const char*>(), nullptr);
  const char* text = "kept by address";
  EXPECT_EQ(kw::Title(text).Get<const char*>(), text);
}

TEST(KwFactoriesTest, OverloadsPickTheirIds) {
  EXPECT_EQ(kw::Default(2.5f).id, 113);
  EXPECT_EQ(kw::Default(2.5f).Get<float>(), 2.5f);
  EXPECT_EQ(kw::Default(2.5).id, 113);
  EXPECT_EQ(kw::Default(2.5).Get<float>(), 2.5f);
  EXPECT_EQ(kw::Default(2).id, 112);
  EXPECT_EQ(kw::Default("2").id, 74);
  EXPECT_EQ(kw::Font(12).id, 41);
  EXPECT_EQ(kw::Font(12.5f).id, 42);
  EXPECT_EQ(kw::Font("Arial,12").id, 43);
  EXPECT_EQ(kw::Font((HFONT) nullptr).id, 252);
  EXPECT_EQ(kw::MaxValue(1e300).Get<float>(), INFINITY);  // stored as given, unchecked
}

TEST(KwFactoriesTest, Colours) {
  auto pen = kw::PenColor(stColorGradient_t::FromValues(10, 20, 30), 3);
  EXPECT_EQ(pen.id, 8);
  EXPECT_EQ(pen.Get<stKwPen_t>().width, 3);
  EXPECT_EQ(pen.Get<stKwPen_t>().floatWidth, FLT_MAX);
  EXPECT_EQ(pen.Get<stKwPen_t>().color.color1, RgbColor(10, 20, 30));

  auto bg = kw::BgColor(RgbColor(255, 0, 0));
  EXPECT_EQ(bg.id, 44);
  EXPECT_EQ(bg.Get<stKwColorPair_t>().color1, RgbColor(255, 0, 0));
  EXPECT_EQ(bg.Get<stKwColorPair_t>().color2, RgbColor(-1, -1, -1));
  auto bgText = kw::BgColor("red,blue");
  EXPECT_EQ(bgText.id, 45);
  EXPECT_STREQ(bgText.Get<stKwTextPair_t>().text1, "red,blue");
  EXPECT_EQ(bgText.Get<stKwTextPair_t>().text2, nullptr);

  EXPECT_EQ(kw::TextColor(RgbColor(300, -2, 5)).Get<RgbColor>(), RgbColor(300, -2, 5));  // unchecked
  EXPECT_EQ(kw::TextColor("red").id, 47);
  stColorGradient_t border = stColorGradient_t::FromValues(1, 2, 3);
  EXPECT_EQ(kw::BorderColor(&border).Get<const stColorGradient_t*>(), &border);
}

TEST(KwFactoriesTest, GradientsRangesAndSizes) {
  auto g = kw::WinGradient(45.0f).Get<stKwGradient_t>();
  EXPECT_EQ(kw::WinGradient(45.0f).id, 271);
  EXPECT_EQ(g.rect.left, -1);
  EXPECT_EQ(g.rect.top, -1);
  EXPECT_EQ(g.rect.right, -1);
  EXPECT_EQ(g.rect.bottom, -1);
  EXPECT_EQ(g.angle, 45.0f);

  auto range = kw::Range(3, 7);
  EXPECT_EQ(range.id, 114);
  EXPECT_EQ(range.Get<stKwIntPair_t>().x, 3);
  EXPECT_EQ(range.Get<stKwIntPair_t>().y, 7);
  auto frange = kw::Range(CfPointf{1.5f, 2.5f});
  EXPECT_EQ(frange.id, 115);
  EXPECT_EQ(frange.Get<stKwFloatPair_t>().y, 2.5f);
  auto center = kw::GradientCenter(CfPoint{0.1, -0.3});
  EXPECT_EQ(center.Get<stKwFloatPair_t>().x, 0.1f);
  EXPECT_EQ(center.Get<stKwFloatPair_t>().y, -0.3f);

  auto size = kw::Size(640, 480).Get<stKwSize_t>();
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.hasWidth, 1);
  EXPECT_EQ(size.height, 480);
  EXPECT_EQ(size.hasHeight, 1);
  EXPECT_EQ(size.floatWidth, 0.0f);
  EXPECT_EQ(size.hasFloatWidth, 0);
  EXPECT_EQ(size.floatHeight, 0.0f);
  EXPECT_EQ(size.hasFloatHeight, 0);
  EXPECT_EQ(kw::Size(-5, 0).Get<stKwSize_t>().width, -5);

  EXPECT_EQ(kw::ClipRegion(RECT{1, 2, 3, 4}).Get<stKwRegion_t>().clip, 1);
  EXPECT_EQ(kw::SetRegion(RECT{1, 2, 3, 4}).Get<stKwRegion_t>().clip, 0);
}

}  // namespace
}  // namespace Quor
