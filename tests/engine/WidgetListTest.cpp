// The host's widget list on its own: entries of several windows interleaved, taken out by object
// and by window, with the list packed between.
#include "engine/WidgetList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Watchdog.h"

using namespace Quor;

namespace {

int g_objects[64];
int g_windows[4];

void* Object(int i) { return &g_objects[i]; }
void* Window(int w) { return &g_windows[w]; }
int ObjectIndex(void* object) { return (int)(static_cast<int*>(object) - g_objects); }

// The objects a window's entries give back, latest first, as TakeLast hands them out.
std::vector<int> TakeAll(CWidgetList& list, int window) {
  std::vector<int> out;
  CWidgetList::stEntry_t entry;
  while (list.TakeLast(Window(window), &entry)) {
    EXPECT_EQ(entry.window, Window(window));
    out.push_back(ObjectIndex(entry.object));
  }
  return out;
}

void Cb(void*) {}

// Objects 0..count-1 added round-robin over windows 0..2; then the objects in `removed` taken out by
// object (enough of them, in the cases below, to pack the list at least once); then each window's
// entries must come back latest first, none of the removed among them, and the list end empty.
struct stCase_t {
  const char* name;
  int count;
  std::vector<int> removed;
};

TEST(WidgetList, EntriesComeBackPerWindowLatestFirstAcrossRemovalsAndPacking) {
  QUOR_WATCHDOG(30);
  const stCase_t cases[] = {
      {"nothing removed", 12, {}},
      {"the latest of each window", 12, {9, 10, 11}},
      {"the oldest of each window", 12, {0, 1, 2}},
      {"more than half: packed", 30, {0, 3, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25}},
      {"all of window 1", 15, {1, 4, 7, 10, 13}},
      {"everything but one", 9, {0, 1, 2, 3, 4, 5, 6, 8}},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    CWidgetList list;
    for (int i = 0; i < c.count; i++) EXPECT_EQ(list.Add(Window(i % 3), Object(i), &Cb), i);
    // Adding an object again adds nothing, whichever window it names.
    EXPECT_EQ(list.Add(Window(2), Object(0), &Cb), 0);
    for (int i : c.removed) EXPECT_TRUE(list.Remove(Object(i)));
    for (int i : c.removed) EXPECT_FALSE(list.Remove(Object(i)));
    EXPECT_EQ(list.Count(), c.count - (int)c.removed.size());
    for (int w = 0; w < 3; w++) {
      std::vector<int> expected;
      for (int i = c.count - 1; i >= 0; i--)
        if (i % 3 == w && std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end())
          expected.push_back(i);
      EXPECT_EQ(TakeAll(list, w), expected) << "window " << w;
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(TakeAll(list, 3), std::vector<int>{});
  }
}

TEST(WidgetList, AnObjectTakenOutCanComeBackForAnotherWindow) {
  QUOR_WATCHDOG(30);
  CWidgetList list;
  for (int i = 0; i < 8; i++) list.Add(Window(0), Object(i), &Cb);
  CWidgetList::stEntry_t entry;
  ASSERT_TRUE(list.TakeLast(Window(0), &entry));
  EXPECT_EQ(entry.object, Object(7));
  EXPECT_EQ(entry.callback, &Cb);
  // Taken out, it is a new entry for window 1, and window 0 goes on without it.
  list.Add(Window(1), Object(7), nullptr);
  for (int i = 0; i < 5; i++) EXPECT_TRUE(list.Remove(Object(i)));  // packs
  EXPECT_EQ(TakeAll(list, 0), (std::vector<int>{6, 5}));
  ASSERT_TRUE(list.TakeLast(Window(1), &entry));
  EXPECT_EQ(entry.object, Object(7));
  EXPECT_EQ(entry.callback, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

// An entry without an object belongs to no window: taking a window's entries leaves it, and it
// goes only by object.
TEST(WidgetList, AnEntryWithoutAnObjectStaysUntilRemovedByObject) {
  QUOR_WATCHDOG(30);
  CWidgetList list;
  EXPECT_EQ(list.Add(Window(0), Object(0), &Cb), 0);
  EXPECT_EQ(list.Add(Window(0), nullptr, &Cb), 1);
  EXPECT_EQ(list.Add(Window(1), nullptr, nullptr), 1);  // already there
  EXPECT_EQ(TakeAll(list, 0), std::vector<int>{0});
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Remove(nullptr));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
