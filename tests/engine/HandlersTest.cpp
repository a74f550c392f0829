// Handler links and a handler's destruction: a window handler that goes leaves every window link
// that held it, whether the engine was told which record linked it or not.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/CWinEngine.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

class CPlainHandler : public CWindowHandler {
 public:
  // The detach sits in the destructor, so `delete goes` below is what clears the links. It runs
  // for `stays` too, which is declared after the windows and so is destroyed before them.
  ~CPlainHandler() override { DetachFromEngine(); }
};

// The four links copied by value, so a reading taken before the deletion can still be compared
// with one taken after it.
struct stLinks_t {
  CWindowHandler* aPrimary;
  CWindowHandler* aSecondary;
  CWindowHandler* bPrimary;
  CWindowHandler* bSecondary;
};

stLinks_t LinksOf(CTestWindow& a, CTestWindow& b) {
  return {a.record->WindowBlock().primaryHandler, a.record->WindowBlock().secondaryHandler,
          b.record->WindowBlock().primaryHandler, b.record->WindowBlock().secondaryHandler};
}

// Each case links the going handler (h) and a staying one (s) into windows A and B; h is then
// deleted, and the four links must read as given: h nowhere, a window whose primary h was losing
// its secondary with it, every other link as it was.
struct stCase_t {
  const char* name;
  // Returns void because the gtest ASSERT macros inside the lambdas need that. A failed one leaves
  // only the lambda, and the case still goes on to the deletion and the checks.
  std::function<void(CTestWindow& a, CTestWindow& b, CWindowHandler* h, CWindowHandler* s)> link;
  // True means the link must equal its value before the deletion; false means it must be null,
  // which also covers a link the case never set.
  bool aPrimaryStays, aSecondaryStays, bPrimaryStays, bSecondaryStays;
};

TEST(Handlers, AWindowHandlerThatGoesLeavesEveryLinkThatHeldIt) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  // Both helpers return the address of the link itself, since the store functions write through
  // it.
  auto primary = [](CTestWindow& w) { return &w.record->WindowBlock().primaryHandler; };
  auto secondary = [](CTestWindow& w) { return &w.record->WindowBlock().secondaryHandler; };
  const stCase_t cases[] = {
      {"told: primary of A, which takes A's secondary with it",
       [&](CTestWindow& a, CTestWindow& b, CWindowHandler* h, CWindowHandler* s) {
         // Here s is A's secondary and B's primary: it must vanish from A along with h, yet stay
         // in B, where h was never linked.
         StoreNotedHandlerLink(primary(a), h, a.record->index);
         StoreNotedHandlerLink(secondary(a), s, a.record->index);
         StoreNotedHandlerLink(primary(b), s, b.record->index);
       },
       false, false, true, false},
      {"told: secondary of A alone",
       [&](CTestWindow& a, CTestWindow&, CWindowHandler* h, CWindowHandler* s) {
         StoreNotedHandlerLink(primary(a), s, a.record->index);
         ASSERT_TRUE(e->SetSecondaryHandler(a.record->index, h, nullptr));
       },
       true, false, false, false},
      {"told: primary of A and secondary of B",
       [&](CTestWindow& a, CTestWindow& b, CWindowHandler* h, CWindowHandler* s) {
         StoreNotedHandlerLink(primary(a), h, a.record->index);
         StoreNotedHandlerLink(primary(b), s, b.record->index);
         ASSERT_TRUE(e->SetSecondaryHandler(b.record->index, h, nullptr));
       },
       false, false, true, false},
      {"told of A, not of B",
       [&](CTestWindow& a, CTestWindow& b, CWindowHandler* h, CWindowHandler* s) {
         StoreNotedHandlerLink(primary(a), h, a.record->index);
         // B's links are stored without a record index, so h has one noted link and one that is
         // not; the noted one in A must not end the search before B is cleared.
         StoreHandlerLink(primary(b), s);
         StoreHandlerLink(secondary(b), h);
       },
       false, false, true, false},
      {"not told of B, then told of A",
       [&](CTestWindow& a, CTestWindow& b, CWindowHandler* h, CWindowHandler* s) {
         // The reverse order: h is already B's primary, unnoted, when A's index is given. B must
         // still lose both links, while A keeps s as primary.
         StoreHandlerLink(primary(b), h);
         StoreHandlerLink(secondary(b), s);
         StoreNotedHandlerLink(primary(a), s, a.record->index);
         StoreNotedHandlerLink(secondary(a), h, a.record->index);
       },
       true, false, false, false},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    CTestWindow a(""), b("");
    CPlainHandler stays;
    stays.engineLink = e;
    auto* goes = new CPlainHandler();
    goes->engineLink = e;
    c.link(a, b, goes, &stays);
    const stLinks_t before = LinksOf(a, b);
    delete goes;
    const stLinks_t after = LinksOf(a, b);
    const CWindowHandler* gone = goes;
    // Catches a flag wrongly set to true for a link that held h, which the comparisons with
    // `before` would let pass. Only the pointer value is used, as the object is gone.
    for (const CWindowHandler* link : {after.aPrimary, after.aSecondary, after.bPrimary, after.bSecondary})
      EXPECT_NE(link, gone);
    EXPECT_EQ(after.aPrimary, c.aPrimaryStays ? before.aPrimary : nullptr);
    EXPECT_EQ(after.aSecondary, c.aSecondaryStays ? before.aSecondary : nullptr);
    EXPECT_EQ(after.bPrimary, c.bPrimaryStays ? before.bPrimary : nullptr);
    EXPECT_EQ(after.bSecondary, c.bSecondaryStays ? before.bSecondary : nullptr);
    // Unlinks `stays` from both windows before it is destroyed at the end of this round.
    for (CTestWindow* w : {&a, &b}) {
      StoreHandlerLink(primary(*w), (CWindowHandler*)nullptr);
      StoreHandlerLink(secondary(*w), (CWindowHandler*)nullptr);
    }
  }
}

}  // namespace
