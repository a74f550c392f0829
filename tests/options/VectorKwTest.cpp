// Vector keyword options: the factory table, each factory's layout, flattening into 41 slots and
// the list of 50.
#include "options/VectorKw.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KwSampleCheck.h"

namespace Quor {
namespace {

using vkwType::ckw;

TEST(VectorKwTest, TableCountsFactoriesAndIds) {
  auto table = VkwFactoryTable();
  std::set<int> ids;
  for (const auto& row : table) ids.insert(row.id);
  EXPECT_EQ(table.size(), 35u);
  EXPECT_EQ(ids.size(), 30u);
  for (int unused : {1, 2, 3, 18, 20, 24, 26, 27, 31, 38, 39}) EXPECT_EQ(ids.count(unused), 0u) << unused;
  EXPECT_EQ(*ids.rbegin(), 40);
}

TEST(VectorKwTest, EveryFactoryWritesItsKind) {
  for (const auto& row : VkwFactoryTable()) ExpectSampleEntry(row);
}

TEST(VectorKwTest, ComputedValues) {
  EXPECT_STREQ(vkw::BegCap(nullptr).Get<const char*>(), "<nullptr>");
  const char* cap = "arrow";
  EXPECT_EQ(vkw::BegCap(cap).Get<const char*>(), cap);
  EXPECT_EQ(vkw::CapSize(12).id, 12);
  EXPECT_EQ(vkw::CapSize(12).Get<double>(), 12.0);
  EXPECT_EQ(vkw::CapSize(2.5f).Get<double>(), 2.5);
  auto center = vkw::SetCenter(POINT{10, 20}).Get<stVkwDoublePair_t>();
  EXPECT_EQ(center.x, 10.0);
  EXPECT_EQ(center.y, 20.0);
  EXPECT_EQ(vkw::EndCapColor(RgbColor(255, 0, 0)).id, 5);
  EXPECT_EQ(vkw::Color(RgbColor(255, 0, 0)).id, 8);
  EXPECT_EQ(vkw::Angle(3).id, 15);
  EXPECT_EQ(vkw::Angle(3.0f).id, 16);
  EXPECT_EQ(vkw::AngleRad(0.5f).id, 17);
  EXPECT_EQ(vkw::AngleRad(0.1).id, 17);
  EXPECT_EQ(vkw::AngleRad(0.1).Get<float>(), 0.1f);
  EXPECT_EQ(vkw::Font(12).id, 37);
  EXPECT_EQ(vkw::Font("Arial,12").id, 19);
}

TEST(VectorKwTest, FlatteningLaterWinsAndListHolds50) {
  ckw first = vkw::Title("first"), second = vkw::Title("second"), bad(41, nullptr), front;
  stVkwTable_t table;
  vkwType::BuildVkwTable(&(front + first + bad + second), &table);
  EXPECT_STREQ(table.Get(14)->Get<const char*>(), "second");
  int set = 0;
  for (auto* slot : table.slots) set += slot != nullptr;
  EXPECT_EQ(set, 1);
  EXPECT_EQ(vkwType::BuildVkwTable(nullptr, &table), &table);
  EXPECT_EQ(table.Get(14), nullptr);

  stVkwList_t list;
  for (int i = 0; i < 51; i++) list.Add(vkw::Opacity(i));
  EXPECT_EQ(list.count, 50);
  vkwType::BuildVkwTable(&list.Head(), &table);
  EXPECT_EQ(table.Get(13)->Get<int32_t>(), 49);
}

}  // namespace
}  // namespace Quor
