// Control teardown: destroy callbacks when a window closes, a front end releasing its control, and
// the two racing.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

struct stCallbackLog_t {
  std::map<void*, int> calls;
  std::atomic<int> total{0};
};
stCallbackLog_t* g_log = nullptr;

void Record(void* user) {
  g_log->calls[user]++;
  g_log->total++;
}

TEST(Teardown, ClosingAWindowCallsEachControlsCallbackOnceAndKeepsTheRecords) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  stCallbackLog_t log;
  g_log = &log;
  int users[4] = {};
  stEngineControl_t* records[4] = {};
  HWND handles[4] = {};
  {
    CTestWindow w("", 300, 200);
    int ids[4] = {e->CreateButton(w.window, 0, 5, 5, 0, 0, L"B", "Name=Keep, Group=G"),
                  e->CreateEditBox(w.window, 5, 40, 60, 0, "", false),
                  e->CreateSlider(w.window, 5, 80, 100, 100, L"Title", "", 0, nullptr),
                  e->CreateComboBox(w.window, 5, 140, 80, 20, "Title=x")};
    for (int i = 0; i < 4; i++) {
      records[i] = e->FindById(ids[i]);
      ASSERT_NE(records[i], nullptr);
      handles[i] = records[i]->hWnd;
      ASSERT_TRUE(e->SetControlCallback(records[i], &users[i], Record));
    }
    EXPECT_FALSE(e->SetControlCallback(nullptr, &users[0], Record));
  }
  WaitIdle();
  EXPECT_EQ(log.total.load(), 4);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log.calls[&users[i]], 1);
    // Kept, readable and inactive; messages of the handle no longer reach the record.
    EXPECT_FALSE(records[i]->active);
    EXPECT_FALSE(records[i]->destroying);
    EXPECT_EQ(e->ControlFromHwnd(nullptr, handles[i], true), nullptr);
    EXPECT_EQ(e->FindById(records[i]->index + 1), nullptr);
  }
  EXPECT_STREQ(records[0]->name.GetText(), "Keep");
  EXPECT_EQ(records[0]->kind, kKindButton);
  EXPECT_EQ(records[0]->Block<stButtonData_t>().groupName, nullptr);  // freed
  EXPECT_EQ(records[3]->Block<stComboBoxData_t>().hBrush, nullptr);
  EXPECT_EQ(e->FindComboByListHwnd(handles[3]), nullptr);
  g_log = nullptr;
}

TEST(Teardown, ReleaseHidesTheControlAndWithdrawsTheCallback) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  stCallbackLog_t log;
  g_log = &log;
  int owner = 0, other = 0;
  stEngineControl_t* r = nullptr;
  {
    CTestWindow w("", 300, 200);
    r = e->FindById(e->CreateButton(w.window, 0, 5, 5, 0, 0, L"B", ""));
    ASSERT_NE(r, nullptr);
    e->SetControlCallback(r, &owner, Record);
    // The wrong owner changes nothing.
    EXPECT_FALSE(e->ReleaseControl(r->index, &other));
    EXPECT_TRUE(r->IsLive());
    EXPECT_TRUE(IsWindowVisible(r->hWnd));
    EXPECT_FALSE(e->ReleaseControl(-1, &owner));
    EXPECT_TRUE(e->ReleaseControl(r->index, &owner));
    EXPECT_FALSE(IsWindowVisible(r->hWnd));
    EXPECT_FALSE(r->active);
    EXPECT_TRUE(r->destroying);
    EXPECT_FALSE(e->ReleaseControl(r->index, &owner));  // already let go
  }
  WaitIdle();
  EXPECT_EQ(log.total.load(), 0);
  EXPECT_FALSE(r->destroying);
  g_log = nullptr;
}

// The owner is the control's own counter of calls back.
void CountCall(void* owner) { (*static_cast<std::atomic<int>*>(owner))++; }

TEST(Teardown, AReleaseRacingTheWindowsDestructionCallsBackAtMostOnce) {
  QUOR_WATCHDOG(120);
  CWinEngine* e = Engine();
  for (int round = 0; round < 40; round++) {
    std::atomic<int> owner{0}, witness{0};
    auto* w = new CTestWindow("", 200, 100);
    stEngineControl_t* r = e->FindById(e->CreateButton(w->window, 0, 5, 5, 0, 0, L"B", ""));
    // A second button nobody releases: the window's destruction must call it back, so a round in
    // which no call back happens at all fails instead of passing as "at most once".
    stEngineControl_t* other = e->FindById(e->CreateButton(w->window, 0, 5, 40, 0, 0, L"W", ""));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(other, nullptr);
    e->SetControlCallback(r, &owner, CountCall);
    e->SetControlCallback(other, &witness, CountCall);
    int index = r->index;
    std::atomic<bool> go{false};
    std::thread releaser([&] {
      while (!go) std::this_thread::yield();
      e->ReleaseControl(index, &owner);
    });
    HWND hwnd = w->hwnd;
    go = true;
    PostMessageW(e->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)hwnd);
    releaser.join();
    WaitIdle();
    EXPECT_LE(owner.load(), 1);
    EXPECT_EQ(witness.load(), 1);
    w->hwnd = nullptr;  // already destroyed
    delete w;
  }
}

// Whether the engine's lists that lookups walk still hold a record or a window.
bool Listed(CWinEngine* e, const stEngineControl_t* record) {
  for (stEngineControl_t* r = e->controlList.load(); r; r = r->next)
    if (r == record) return true;
  return false;
}

bool Listed(CWinEngine* e, const stEngineWindow_t* window) {
  for (stWindowNode_t* node = e->windowList.load(); node; node = node->next)
    if (node->window == window) return true;
  return false;
}

// A window the script closes, or whose front end lets it go, is never shown again: its handle and
// its controls' handles are destroyed (their pixels and DCs go with them), and its records leave
// the lists every lookup walks, staying readable for front ends that still hold them.
TEST(Teardown, AClosedOrReleasedWindowIsDestroyedAndLeavesTheLists) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  const struct {
    const char* name;
    void (*end)(CWinEngine*, stEngineControl_t*);
  } ways[] = {
      {"closed", [](CWinEngine* engine, stEngineControl_t* r) { EXPECT_TRUE(engine->CloseControl(r)); }},
      {"released", [](CWinEngine* engine,
                      stEngineControl_t* r) { EXPECT_TRUE(engine->ReleaseControl(r->index, nullptr)); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    auto* w = new CTestWindow("", 300, 200);
    stEngineControl_t* records[3] = {
        w->record, e->FindById(e->CreateButton(w->window, 0, 5, 5, 0, 0, L"B", "Name=Goes")),
        e->FindById(e->CreateEditBox(w->window, 5, 40, 60, 0, "", false))};
    HWND handles[3] = {};
    for (int i = 0; i < 3; i++) {
      ASSERT_NE(records[i], nullptr);
      handles[i] = records[i]->hWnd;
      EXPECT_TRUE(Listed(e, records[i]));
    }
    stEngineWindow_t* window = w->window;
    EXPECT_TRUE(Listed(e, window));
    way.end(e, w->record);
    WaitIdle();
    for (int i = 0; i < 3; i++) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(IsWindow(handles[i]));
      EXPECT_FALSE(Listed(e, records[i]));
      EXPECT_FALSE(records[i]->IsLive());
      EXPECT_EQ(e->FindById(records[i]->index + 1), nullptr);
      EXPECT_EQ(records[i]->hWnd, handles[i]);  // still readable
    }
    EXPECT_FALSE(Listed(e, window));
    EXPECT_EQ(window->hBackDC, nullptr);
    EXPECT_EQ(records[1]->kind, kKindButton);
    EXPECT_STREQ(records[1]->name.GetText(), "Goes");
    w->hwnd = nullptr;  // already destroyed
    delete w;
  }
}

TEST(Teardown, LinkedVariablesAreLetGo) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* b = e->FindById(e->CreateButton(w.window, 0, 5, 5, 0, 0, L"B", ""));
  stEngineControl_t* s = e->FindById(e->CreateSlider(w.window, 5, 60, 100, 100, L"", "", 0, nullptr));
  bool pressed = false;
  uint8_t moved = 0;
  b->Block<stButtonData_t>().linkPressed = &pressed;
  s->Block<stSliderData_t>().linkMoved = &moved;
  HWND hb = b->hWnd, hs = s->hWnd;
  EXPECT_TRUE(w.window->UnlinkControlVariables(&hb));
  EXPECT_TRUE(w.window->UnlinkControlVariables(&hs));
  EXPECT_EQ(b->Block<stButtonData_t>().linkPressed, nullptr);
  EXPECT_EQ(s->Block<stSliderData_t>().linkMoved, nullptr);
  ClickCentre(hb);
  EXPECT_FALSE(pressed);
}

}  // namespace

namespace {

// The removal of a key's hooks goes from the front and ends at the first of them marked skip,
// which stays with everything after it and learns its position.
TEST(Teardown, RemovingHooksStopsAtTheFirstSkippedHookOfTheKey) {
  int a = 0, b = 0;
  auto hook = [](void* key, bool skip) {
    stEventHook_t h;
    h.ownerKey = key;
    h.skip = skip ? 1 : 0;
    h.index = -1;
    return h;
  };
  struct {
    const char* name;
    std::vector<stEventHook_t> list;
    std::vector<void*> keysAfter;
    int skippedIndex;  // of the skipped hook left, -1 when none is marked
  } cases[] = {
      {"no skip", {hook(&a, false), hook(&b, false), hook(&a, false)}, {&b}, -1},
      {"skip in the middle",
       {hook(&a, false), hook(&b, false), hook(&a, true), hook(&a, false)},
       {&b, &a, &a},
       1},
      {"skip first", {hook(&a, true), hook(&a, false)}, {&a, &a}, 0},
      {"another key's skip is no stop", {hook(&b, true), hook(&a, false), hook(&a, false)}, {&b}, -1},
      {"empty", {}, {}, -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CWinEngine::RemoveHooks(c.list, &a));
    std::vector<void*> keys;
    int skippedIndex = -1;
    for (const stEventHook_t& h : c.list) {
      keys.push_back(h.ownerKey);
      if (h.ownerKey == &a && h.skip) skippedIndex = h.index;
    }
    EXPECT_EQ(keys, c.keysAfter);
    EXPECT_EQ(skippedIndex, c.skippedIndex);
  }
}

class CCountingWindowHandler : public CWindowHandler {
 public:
  ~CCountingWindowHandler() { DetachFromEngine(); }
  void Init(void* servedObject) override {
    inits++;
    initServed = servedObject;
  }
  int inits = 0;
  void* initServed = nullptr;
};

// The engine attaches a window's secondary handler as it does the primary ones: links set, Init
// called; a null handler detaches; an unknown index or a record that is no window fails.
TEST(Teardown, SecondaryHandlerOfAWindow) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 100);
  int button = e->CreateButton(w.window, 0, 5, 5, 0, 0, L"B", "");
  ASSERT_GT(button, 0);
  CCountingWindowHandler handler;
  int served = 0;
  int index = w.record->index;
  EXPECT_TRUE(e->SetSecondaryHandler(index, &handler, &served));
  EXPECT_EQ(w.record->WindowBlock().secondaryHandler, &handler);
  EXPECT_EQ(handler.engineLink, e);
  EXPECT_EQ(handler.served, &served);
  EXPECT_EQ(handler.inits, 1);
  EXPECT_EQ(handler.initServed, &served);
  EXPECT_FALSE(e->SetSecondaryHandler(-1, &handler, &served));
  EXPECT_FALSE(e->SetSecondaryHandler(button - 1, &handler, &served));  // a button
  EXPECT_FALSE(e->SetSecondaryHandler(1 << 30, &handler, &served));
  EXPECT_EQ(handler.inits, 1);
  EXPECT_TRUE(e->SetSecondaryHandler(index, nullptr, nullptr));
  EXPECT_EQ(w.record->WindowBlock().secondaryHandler, nullptr);
}

}  // namespace
