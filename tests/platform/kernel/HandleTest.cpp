// The handle table: values never come back, lookups find exactly the live handles through growth
// and removal, and an object outlives its handle while a caller still holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "platform/kernel/Handle.h"
#include "support/Watchdog.h"

namespace {

using Plat::AddHandle;
using Plat::CHandleObject;
using Plat::eObjectKind;
using Plat::FindHandle;
using Plat::RemoveHandle;

std::shared_ptr<CHandleObject> NewObject() { return std::make_shared<CHandleObject>(eObjectKind::Event); }

// Adds and removes at random against a plain map: the table grows several times and removal has to
// close the gaps it leaves in runs of neighbouring handles, or later lookups would miss live ones.
TEST(HandleTest, MatchesAPlainMapThroughGrowthAndRemoval) {
  std::mt19937 random(7);
  std::map<uintptr_t, std::shared_ptr<CHandleObject>> live;
  std::vector<uintptr_t> removed;
  for (int step = 0; step < 60000; ++step) {
    bool add = live.size() < 50 || random() % 100 < (step < 30000 ? 60 : 40);
    if (add) {
      auto object = NewObject();
      uintptr_t value = AddHandle(object);
      ASSERT_EQ(live.count(value), 0u) << "value handed out twice";
      live[value] = object;
    } else {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      ASSERT_TRUE(RemoveHandle(it->first));
      removed.push_back(it->first);
      live.erase(it);
    }
    if (step % 5000 == 4999) {
      for (const auto& [value, object] : live) ASSERT_EQ(FindHandle(value), object) << std::hex << value;
      for (uintptr_t value : removed) ASSERT_EQ(FindHandle(value), nullptr) << std::hex << value;
    }
  }
  for (const auto& [value, object] : live) EXPECT_TRUE(RemoveHandle(value));
}

TEST(HandleTest, UnknownAndRemovedValuesNameNothing) {
  uintptr_t value = AddHandle(NewObject());
  struct stCase_t {
    const char* name;
    uintptr_t value;
  } cases[] = {{"zero", 0},
               {"never handed out", value + 4000},
               {"between handles", value + 1},
               {"all bits", ~uintptr_t{0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindHandle(c.value), nullptr) << c.name;
    EXPECT_FALSE(RemoveHandle(c.value)) << c.name;
  }
  EXPECT_TRUE(RemoveHandle(value));
  EXPECT_FALSE(RemoveHandle(value)) << "removed twice";
  EXPECT_NE(AddHandle(NewObject()), value) << "a removed value came back";
}

TEST(HandleTest, ObjectOutlivesItsHandleWhileHeld) {
  std::weak_ptr<CHandleObject> watch;
  uintptr_t value;
  {
    auto object = NewObject();
    watch = object;
    value = AddHandle(std::move(object));
  }
  std::shared_ptr<CHandleObject> held = FindHandle(value);
  ASSERT_TRUE(RemoveHandle(value));
  EXPECT_FALSE(watch.expired()) << "freed while a caller still holds it";
  held.reset();
  EXPECT_TRUE(watch.expired()) << "kept after the last holder let go";
}

// Threads add, look up and remove their own handles while another keeps looking up one shared
// handle: every lookup answers its own object, through the table's growth.
TEST(HandleTest, ConcurrentUseKeepsEveryAnswer) {
  QUOR_WATCHDOG(60);
  auto shared = NewObject();
  uintptr_t sharedValue = AddHandle(shared);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread reader([&] {
    while (!stop.load())
      if (FindHandle(sharedValue) != shared) ++wrong;
  });
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&] {
      std::deque<std::pair<uintptr_t, std::shared_ptr<CHandleObject>>> mine;
      for (int i = 0; i < 20000; ++i) {
        auto object = NewObject();
        mine.emplace_back(AddHandle(object), object);
        if (i % 3 == 2) {
          if (!RemoveHandle(mine.front().first)) ++wrong;
          mine.pop_front();
        }
        if (FindHandle(mine.back().first) != mine.back().second) ++wrong;
      }
      for (auto& [value, object] : mine)
        if (FindHandle(value) != object || !RemoveHandle(value)) ++wrong;
    });
  }
  for (auto& t : workers) t.join();
  stop = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(RemoveHandle(sharedValue));
}

}  // namespace
