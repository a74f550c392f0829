// The live-window registry's references and reuse, and the handle registry.
#include "engine/LiveWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

TEST(LiveWindows, DisabledRegistryAnswersNothing) {
  CWindowRegistry r;
  EXPECT_EQ(r.Add(-1), nullptr);
  EXPECT_EQ(r.Find(0), nullptr);
  EXPECT_FALSE(r.AddRef(-1));
  EXPECT_FALSE(r.Release(-1));
  EXPECT_FALSE(r.MarkClosed(-1));
  EXPECT_EQ(r.NewTempKey(), 0);
  EXPECT_EQ(r.RemoveById(1, true), nullptr);
}

// Handles let go at once: each release is told the references it left, so exactly one of them sees
// the owner's reference alone (the viewer that goes with its last handle relies on it).
TEST(LiveWindows, ConcurrentReleasesEachSeeWhatTheyLeft) {
  QUOR_WATCHDOG(60);
  CWindowRegistry r;
  r.Init(Engine());
  CTestWindow w("");
  stWindowRegEntry_t* entry = r.Add(w.id - 1);
  ASSERT_NE(entry, nullptr);
  constexpr int kHandles = 4;
  for (int round = 0; round < 50; round++) {
    for (int i = 0; i < kHandles; i++) ASSERT_TRUE(r.AddRefEntry(entry));
    std::atomic<int> sawOwnerAlone{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> handles;
    for (int i = 0; i < kHandles; i++)
      handles.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        int64_t left = -1;
        EXPECT_TRUE(r.ReleaseEntry(entry, &left));
        if (left == 1) sawOwnerAlone++;
      });
    go = true;
    for (std::thread& t : handles) t.join();
    EXPECT_EQ(sawOwnerAlone.load(), 1);
    EXPECT_EQ(entry->refCount, 1);
  }
}

TEST(LiveWindows, ReferencesKeepAnEntryAndItsLastReleaseFreesItForReuse) {
  QUOR_WATCHDOG(30);
  CWindowRegistry r;
  r.Init(Engine());
  CTestWindow w("");
  int key = w.id - 1;  // keys are window indexes
  stWindowRegEntry_t* entry = r.Add(key);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->refCount, 1);
  EXPECT_EQ(entry->open, 1);
  EXPECT_EQ(r.Add(key), entry);  // the same key again: the same entry, no new reference
  EXPECT_EQ(entry->refCount, 1);
  EXPECT_TRUE(r.AddRef(key));
  EXPECT_EQ(entry->refCount, 2);
  EXPECT_TRUE(r.MarkClosed(key));
  EXPECT_TRUE(r.MarkClosed(key));  // the second close drops nothing more
  EXPECT_EQ(entry->refCount, 1);
  EXPECT_EQ(entry->open, 0);
  EXPECT_EQ(r.Find(key), entry);  // still findable while referenced
  EXPECT_TRUE(r.Release(key));
  EXPECT_EQ(r.Find(key), nullptr);
  // The next registration reuses the entry with a new id.
  int oldId = entry->id;
  int temp = r.NewTempKey();
  stWindowRegEntry_t* again = r.Add(temp);
  EXPECT_EQ(again, entry);
  EXPECT_NE(again->id, oldId);
}

TEST(LiveWindows, OnlyLiveControlsAndTemporaryKeysAreRegistered) {
  QUOR_WATCHDOG(30);
  CWindowRegistry r;
  r.Init(Engine());
  EXPECT_EQ(r.Add(Engine()->recordCount.load() + 100), nullptr);
  EXPECT_NE(r.Add(-7), nullptr);
  // Temporary keys count down, and a released negative key is given out again.
  int a = r.NewTempKey();
  int b = r.NewTempKey();
  EXPECT_LT(a, 0);
  EXPECT_EQ(b, a - 1);
  ASSERT_NE(r.Add(b), nullptr);
  r.Release(b);
  EXPECT_EQ(r.NewTempKey(), b);
}

TEST(LiveWindows, EntriesAndTheDefaultEntry) {
  QUOR_WATCHDOG(30);
  // The engine's own registry: its host set the default entry up for the status window.
  CWindowRegistry& r = Engine()->windowRegistry;
  stWindowRegEntry_t* def = r.GetDefaultEntry();
  EXPECT_EQ(r.Find(0), def);
  EXPECT_EQ(def->open, 0);
  EXPECT_GT(def->id, 0);
  EXPECT_FALSE(r.AddRefEntry(def));  // the default entry is never counted
  EXPECT_FALSE(r.ReleaseEntry(def));
  stWindowRegEntry_t* e = r.Add(-30);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(r.AddRefEntry(e));
  EXPECT_TRUE(r.CloseEntry(e));
  EXPECT_EQ(e->open, 0);
  EXPECT_EQ(e->refCount, 1);
  EXPECT_EQ(r.RemoveById(e->id, false), e);
  EXPECT_EQ(e->active, 0);
  EXPECT_EQ(r.RemoveById(e->id, false), nullptr);
  EXPECT_EQ(r.RemoveById(e->id, true), def);
}

TEST(LiveWindows, HandleRegistryMatchesOwnersAndTheirHandles) {
  CHwndRegistry r;
  int owners[12];
  HWND h1 = (HWND)(uintptr_t)0x100, h2 = (HWND)(uintptr_t)0x200;
  r.Add(h1, &owners[0]);
  EXPECT_TRUE(r.Contains(h1, &owners[0]));
  EXPECT_TRUE(r.Contains(nullptr, &owners[0]));  // a null handle matches on the owner alone
  EXPECT_FALSE(r.Contains(h2, &owners[0]));
  // An owner registered again takes its new handle.
  r.Add(h2, &owners[0]);
  EXPECT_TRUE(r.Contains(h2, &owners[0]));
  EXPECT_FALSE(r.Contains(h1, &owners[0]));
  // Removing by another owner's handle leaves this owner alone.
  r.Add(h1, &owners[1]);
  r.Remove(h1, &owners[0]);
  EXPECT_TRUE(r.Contains(h2, &owners[0]));
  EXPECT_TRUE(r.Contains(h1, &owners[1]));
  r.Remove(nullptr, &owners[0]);
  EXPECT_FALSE(r.Contains(nullptr, &owners[0]));
}

TEST(LiveWindows, HandleRegistryGrowsByTen) {
  CHwndRegistry& r = CHwndRegistry::Global();
  EXPECT_GE(r.Capacity(), 10);
  int owners[11];
  for (int i = 0; i < 11; i++) r.Add((HWND)(uintptr_t)(0x1000 + i), &owners[i]);
  for (int i = 0; i < 11; i++) EXPECT_TRUE(r.Contains((HWND)(uintptr_t)(0x1000 + i), &owners[i]));
  EXPECT_GE(r.Capacity(), 20);
  for (int i = 0; i < 11; i++) r.Remove(nullptr, &owners[i]);
}

}  // namespace
