// Keyword-option chains, lists and flattening: order, placeholders, capacity, copies and loops.
#include "options/KwType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/KwFactories.h"

namespace Quor {
namespace {

using kwType::ckw;

// The ids of a chain in walk order.
std::vector<int> WalkIds(const ckw& head) {
  std::vector<int> ids;
  WalkChain(&head, [&](const ckw& e) { ids.push_back(e.id); });
  return ids;
}

int SetSlots(const stKwTable_t& table) {
  int n = 0;
  for (auto* slot : table.slots) n += slot != nullptr;
  return n;
}

int IntAt(const stKwTable_t& table, int id) { return table.Get(id)->Get<int32_t>(); }

// [SECTION] Entries and chains

TEST(KwTypeTest, TypedEntryFillsOnceAndPlaceholderCarriesNothing) {
  int calls = 0;
  ckw typed(40, [&](ckw& e) {
    calls++;
    e.Put<int32_t>(5);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(typed.self, &typed);
  EXPECT_EQ(typed.Get<int32_t>(), 5);
  EXPECT_EQ(typed.next, nullptr);
  EXPECT_EQ(typed.last, nullptr);

  ckw empty(41, nullptr);  // an empty filler is not called
  EXPECT_EQ(empty.id, 41);
  EXPECT_EQ(empty.self, &empty);

  ckw placeholder;
  EXPECT_EQ(placeholder.id, -1);
  EXPECT_EQ(placeholder.self, nullptr);
  EXPECT_EQ(kwType::kNoOptions.self, nullptr);
}

TEST(KwTypeTest, CopiesRepointSelfAndKeepLinks) {
  ckw a = kw::ID(1), b = kw::ID(2);
  a + b;
  ckw copy(a);
  EXPECT_EQ(copy.self, &copy);
  EXPECT_EQ(copy.next, &b);
  EXPECT_EQ(copy.last, &b);
  ckw placeholder;
  ckw placeholderCopy(placeholder);
  EXPECT_EQ(placeholderCopy.self, nullptr);
  ckw assigned;
  assigned = a;
  EXPECT_EQ(assigned.self, &assigned);
}

TEST(KwTypeTest, PlusBuildsOneChainHeadedByTheLeftOperand) {
  ckw a = kw::ID(1), b = kw::Opacity(2), c = kw::PenSize(3);
  EXPECT_EQ(&(a + b + c), &a);
  EXPECT_EQ(WalkIds(a), (std::vector<int>{kwId::ID, kwId::Opacity, kwId::PenSize}));

  // B already heads B, D: A + B walks A, B, D; appending C behind B cuts D off.
  ckw a2 = kw::ID(1), b2 = kw::Opacity(2), d2 = kw::Percent(4), c2 = kw::PenSize(3);
  b2 + d2;
  a2 + b2;
  EXPECT_EQ(WalkIds(a2), (std::vector<int>{kwId::ID, kwId::Opacity, kwId::Percent}));
  a2 + c2;
  EXPECT_EQ(WalkIds(a2), (std::vector<int>{kwId::ID, kwId::Opacity, kwId::PenSize}));
}

// [SECTION] Flattening

TEST(KwTypeTest, EmptyChainsFlattenToNoSlots) {
  stKwTable_t table;
  EXPECT_EQ(SetSlots(*kwType::BuildKwTable(nullptr, &table)), 0);
  ckw placeholder;
  EXPECT_EQ(SetSlots(*kwType::BuildKwTable(&placeholder, &table)), 0);
  stKwList_t<5> list;
  EXPECT_EQ(SetSlots(*kwType::BuildKwTable(&list.Head(), &table)), 0);
  EXPECT_EQ(kwType::BuildKwTable(&list.Head(), &table), &table);
}

TEST(KwTypeTest, LaterEntryWinsAndBadIdsAndPlaceholdersAreSkipped) {
  ckw front, end;
  ckw bad1(-1, nullptr), bad2(274, nullptr), bad3(1 << 30, nullptr);
  ckw id1 = kw::ID(1), id2 = kw::ID(2), opacity = kw::Opacity(9);
  stKwTable_t table;
  kwType::BuildKwTable(&(front + id1 + bad1 + id2 + bad2 + bad3 + opacity + end), &table);
  EXPECT_EQ(SetSlots(table), 2);
  EXPECT_EQ(IntAt(table, kwId::ID), 2);
  EXPECT_EQ(IntAt(table, kwId::Opacity), 9);
  EXPECT_EQ(table.Get(-1), nullptr);
  EXPECT_EQ(table.Get(274), nullptr);
}

TEST(KwTypeTest, HeadIsTheFirstEntryVisited) {
  ckw id = kw::ID(1), opacity = kw::Opacity(2);
  stKwTable_t table;
  kwType::BuildKwTable(&(id + opacity), &table);
  EXPECT_EQ(IntAt(table, kwId::ID), 1);
  EXPECT_EQ(IntAt(table, kwId::Opacity), 2);
}

// Mend: a chain that reaches an entry twice ends its walk there instead of looping forever.
TEST(KwTypeTest, ChainThatLoopsBackIsWalkedOnce) {
  struct stLoopCase_t {
    const char* name;
    int loopTo;  // index the last entry links back to
    int entries;
    std::vector<int> walk;  // the ids visited, one per distinct entry
  };
  const stLoopCase_t cases[] = {
      {"a + b + a", 0, 2, {100, 101}},
      {"loop into the middle", 1, 4, {100, 101, 102, 103}},
      {"entry linked to itself", 0, 1, {100}},
      {"last linked to itself", 2, 3, {100, 101, 102}},
  };
  for (const auto& c : cases) {
    std::vector<ckw> chain;
    chain.reserve(c.entries);
    for (int i = 0; i < c.entries; i++) chain.emplace_back(100 + i, nullptr);
    for (int i = 0; i + 1 < c.entries; i++) chain[i].next = &chain[i + 1];
    chain.back().next = &chain[c.loopTo];
    EXPECT_EQ(WalkIds(chain[0]), c.walk) << c.name;
    stKwTable_t table;
    kwType::BuildKwTable(&chain[0], &table);
    EXPECT_EQ(SetSlots(table), c.entries) << c.name;
  }

  // The later entry still wins: a (id 40 = 1), b (id 40 = 2), then back to a.
  ckw a = kw::ID(1), b = kw::ID(2);
  a + b + a;
  stKwTable_t table;
  kwType::BuildKwTable(&a, &table);
  EXPECT_EQ(IntAt(table, kwId::ID), 2);
}

// [SECTION] Lists

TEST(KwTypeTest, FullListDropsFurtherEntries) {
  stKwList_t<10> list;
  for (int i = 0; i < 11; i++) list.Add(kw::ID(i));
  EXPECT_EQ(list.count, 10);
  stKwTable_t table;
  kwType::BuildKwTable(&list.Head(), &table);
  EXPECT_EQ(IntAt(table, kwId::ID), 9);
  EXPECT_EQ(WalkIds(list.Head()).size(), 10u);
}

TEST(KwTypeTest, ListEntryOfAPlaceholderPointsAtItself) {
  stKwList_t<5> list;
  list.Add(ckw());
  EXPECT_EQ(list.entries[0].self, &list.entries[0]);
  stKwTable_t table;
  EXPECT_EQ(SetSlots(*kwType::BuildKwTable(&list.Head(), &table)), 0);  // id -1 is still skipped
}

TEST(KwTypeTest, CallerOptionsSplicedLastOverrideDefaults) {
  // An operation's own defaults first, the options it was given spliced in last.
  auto operation = [](const ckw& options) {
    stKwList_t<10> list;
    list.Add(kw::Hidden(true)).Add(kw::Title("default")).Add(kw::ID(5));
    list.Add(options);
    stKwTable_t table;
    kwType::BuildKwTable(&list.Head(), &table);
    EXPECT_EQ(WalkIds(list.Head()), (std::vector<int>{kwId::Hidden, kwId::Title, kwId::ID, kwId::Title,
                                                      kwId::Opacity, kwId::Hidden}));
    EXPECT_STREQ(table.Get(kwId::Title)->Get<const char*>(), "mine");
    EXPECT_EQ(table.Get(kwId::Hidden)->Get<uint8_t>(), 0);
    EXPECT_EQ(IntAt(table, kwId::ID), 5);
    EXPECT_EQ(IntAt(table, kwId::Opacity), 50);
  };
  operation(kw::Title("mine") + kw::Opacity(50) + kw::Hide(false));

  stKwTable_t table;

  // A caller placeholder in front of the list's head is skipped.
  stKwList_t<5> list;
  list.Add(kw::ID(3));
  ckw front;
  front + list.entries[0];
  kwType::BuildKwTable(&front, &table);
  EXPECT_EQ(SetSlots(table), 1);
  EXPECT_EQ(IntAt(table, kwId::ID), 3);
}

TEST(KwTypeTest, CopiedListRunsThroughItsOwnEntries) {
  stKwList_t<5> source;
  source.Add(kw::ID(1)).Add(kw::Opacity(2)).Add(kw::ID(3));
  stKwList_t<5> copy(source);
  EXPECT_EQ(copy.count, 3);
  stKwTable_t a, b;
  kwType::BuildKwTable(&source.Head(), &a);
  kwType::BuildKwTable(&copy.Head(), &b);
  for (int id = 0; id < kKwSlotCount; id++) {
    ASSERT_EQ(a.Get(id) != nullptr, b.Get(id) != nullptr) << id;
    if (!b.Get(id)) continue;
    EXPECT_GE(b.Get(id), &copy.entries[0]) << id;
    EXPECT_LT(b.Get(id), &copy.entries[5]) << id;
    EXPECT_EQ(b.Get(id)->Get<int32_t>(), a.Get(id)->Get<int32_t>()) << id;
  }
  EXPECT_EQ(IntAt(b, kwId::ID), 3);
}

// Mend: a copied list holds its own copies of spliced entries and of the texts they point at, so it
// stays whole after the call that built it (the dialog builder keeps such copies).
TEST(KwTypeTest, CopiedListOwnsSplicedEntriesAndTexts) {
  stKwList_t<20> kept;
  {
    std::string title = "Title from a temporary";
    std::string colors = "red,blue";
    stKwList_t<20> local;
    local.Add(kw::Title("default")).Add(kw::Hidden(true));
    stColorGradient_t border = stColorGradient_t::FromValues(1, 2, 3);
    ckw t = kw::Title(title.c_str()), c = kw::BgColor(colors.c_str()), h = kw::Hide(false),
        n = kw::Name(nullptr), b = kw::BorderColor(&border);
    local.Add(t + c + h + n + b);
    kept = local;
    title.assign(title.size(), 'x');  // the caller's texts change and then go away
    colors.assign(colors.size(), 'x');
    border.color1 = RgbColor(9, 9, 9);
  }
  stKwTable_t table;
  kwType::BuildKwTable(&kept.Head(), &table);
  EXPECT_EQ(WalkIds(kept.Head()), (std::vector<int>{kwId::Title, kwId::Hidden, kwId::Title, kwId::BgColorText,
                                                    kwId::Hidden, kwId::Name, kwId::BorderColor}));
  EXPECT_EQ(table.Get(kwId::BorderColor)->Get<const stColorGradient_t*>()->color1, RgbColor(1, 2, 3));
  EXPECT_STREQ(table.Get(kwId::Title)->Get<const char*>(), "Title from a temporary");
  auto pair = table.Get(kwId::BgColorText)->Get<stKwTextPair_t>();
  EXPECT_STREQ(pair.text1, "red,blue");
  EXPECT_EQ(pair.text2, nullptr);
  EXPECT_EQ(table.Get(kwId::Hidden)->Get<uint8_t>(), 0);
  EXPECT_EQ(table.Get(kwId::Name)->Get<const char*>(), nullptr);

  // A copy of the copy is just as independent.
  stKwList_t<20> second(kept);
  kept = stKwList_t<20>();
  kwType::BuildKwTable(&second.Head(), &table);
  EXPECT_STREQ(table.Get(kwId::Title)->Get<const char*>(), "Title from a temporary");
  EXPECT_EQ(SetSlots(table), 5);
}

}  // namespace
}  // namespace Quor
