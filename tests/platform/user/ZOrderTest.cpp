// The top-level z-order among many hidden windows (windows a script closed but kept, which stay in
// the z-order): the order every navigation call reports, the topmost band, owned windows and
// shadows, hit-testing and activation, which only ever see the shown windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "support/GuiThread.h"

using namespace QuorTest;

namespace {

constexpr UINT kPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

struct ZOrderTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorZOrderTest");
    // Hidden windows over the whole test area, made before and after the shown ones below.
    for (int i = 0; i < 150; i++) Hidden();
  }
  void TearDown() override {
    for (HWND h : hidden) DestroyWindow(h);
    for (HWND h : made) DestroyWindow(h);
  }
  HWND Make(DWORD style, int x, int y, int w, int h, HWND owner = nullptr, DWORD ex = 0) {
    HWND hwnd =
        CreateWindowExW(ex, L"QuorZOrderTest", L"", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
    made.push_back(hwnd);
    return hwnd;
  }
  // A hidden window over the whole test area, as a kept closed window.
  HWND Hidden() {
    hidden.push_back(CreateWindowExW(0, L"QuorZOrderTest", L"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                                     nullptr, nullptr));
    return hidden.back();
  }
  // Shows or hides without activating or moving in the z-order.
  void Show(HWND h, bool show) {
    SetWindowPos(h, nullptr, 0, 0, 0, 0, kPlace | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  // The test's own top-level windows, topmost first, as GW_HWNDNEXT steps through them; the same
  // order must come from GW_HWNDPREV steps from the bottom and from EnumWindows.
  std::vector<HWND> Order() {
    std::set<HWND> ours(hidden.begin(), hidden.end());
    ours.insert(made.begin(), made.end());
    std::vector<HWND> down, up, listed;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (ours.count(h)) down.push_back(h);
    HWND top = GetTopWindow(nullptr);
    for (HWND h = top ? GetWindow(top, GW_HWNDLAST) : nullptr; h; h = GetWindow(h, GW_HWNDPREV))
      if (ours.count(h)) up.push_back(h);
    std::reverse(up.begin(), up.end());
    struct stCollect_t {
      std::set<HWND>* ours;
      std::vector<HWND>* out;
    } collect{&ours, &listed};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          auto* c = reinterpret_cast<stCollect_t*>(p);
          if (c->ours->count(h)) c->out->push_back(h);
          return TRUE;
        },
        (LPARAM)&collect);
    EXPECT_EQ(down, up);
    EXPECT_EQ(down, listed);
    return down;
  }
  // Where h lies in Order().
  int Depth(HWND h) {
    std::vector<HWND> order = Order();
    return (int)(std::find(order.begin(), order.end(), h) - order.begin());
  }
  std::vector<HWND> hidden, made;
};

// Windows put anywhere among the hidden ones land where asked, and every way of reading the order
// agrees: steps down, steps up and the enumeration.
TEST_F(ZOrderTest, WindowsPlacedAmongHiddenOnesLandWhereAsked) {
  HWND shown = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  for (int i = 0; i < 100; i++) Hidden();
  HWND deep = hidden[40];
  struct stStep_t {
    const char* what;
    std::function<void()> act;
    std::function<void(const std::vector<HWND>&)> check;
  };
  const stStep_t steps[] = {
      {"made", [] {},
       [&](const std::vector<HWND>& o) {
         // Newer windows on top: the second batch of hidden windows, the shown one, the first batch.
         EXPECT_EQ(o.front(), hidden.back());
         EXPECT_EQ(o[100], shown);
         EXPECT_EQ(o.back(), hidden.front());
       }},
      {"a deep hidden window raised", [&] { SetWindowPos(deep, HWND_TOP, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) { EXPECT_EQ(o.front(), deep); }},
      {"the shown window sent to the bottom", [&] { SetWindowPos(shown, HWND_BOTTOM, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) { EXPECT_EQ(o.back(), shown); }},
      {"the shown window put under a hidden one",
       [&] { SetWindowPos(shown, hidden[200], 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) {
         auto at = std::find(o.begin(), o.end(), hidden[200]);
         ASSERT_NE(at + 1, o.end());
         EXPECT_EQ(at[1], shown);
       }},
      {"a hidden window destroyed between two others",
       [&] {
         DestroyWindow(hidden[120]);
         hidden.erase(hidden.begin() + 120);
       },
       [&](const std::vector<HWND>& o) {
         auto at = std::find(o.begin(), o.end(), hidden[120]);
         ASSERT_NE(at, o.end());
         EXPECT_EQ(at[1], hidden[119]);
       }},
      {"the top window destroyed",
       [&] {
         DestroyWindow(deep);
         hidden.erase(std::find(hidden.begin(), hidden.end(), deep));
       },
       [&](const std::vector<HWND>& o) { EXPECT_EQ(o.front(), hidden.back()); }},
      {"a topmost window made last", [&] { Make(WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST); },
       [&](const std::vector<HWND>& o) { EXPECT_EQ(o.front(), made.back()); }},
      {"a window raised stays below the topmost one",
       [&] { SetWindowPos(hidden[3], HWND_TOP, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) {
         EXPECT_EQ(o[0], made.back());
         EXPECT_EQ(o[1], hidden[3]);
       }},
      {"a window sent to the bottom of the topmost band",
       [&] { SetWindowPos(hidden[4], HWND_TOPMOST, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) {
         EXPECT_EQ(o[0], hidden[4]);
         EXPECT_EQ(o[1], made.back());
         EXPECT_EQ(o[2], hidden[3]);
       }},
      {"the topmost one out of its band",
       [&] { SetWindowPos(made.back(), HWND_NOTOPMOST, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) {
         EXPECT_EQ(o[0], hidden[4]);
         EXPECT_EQ(o[1], made.back());
         EXPECT_EQ(o[2], hidden[3]);
       }},
      {"the topmost band's last window to the bottom of its band",
       [&] { SetWindowPos(hidden[4], HWND_BOTTOM, 0, 0, 0, 0, kPlace); },
       [&](const std::vector<HWND>& o) {
         EXPECT_EQ(o[0], hidden[4]);
         EXPECT_EQ(o[1], made.back());
       }},
  };
  for (const stStep_t& step : steps) {
    step.act();
    SCOPED_TRACE(step.what);
    step.check(Order());
  }
}

// Many windows put, one after another, right under the same window: each new one lies directly
// under it and above the previous ones, however often the places between two neighbours run out.
TEST_F(ZOrderTest, ManyWindowsPutUnderOneKeepTheirOrder) {
  HWND anchor = Make(WS_POPUP, 0, 0, 100, 100);
  Show(anchor, true);
  std::vector<HWND> under;
  for (int i = 0; i < 120; i++) {
    HWND h = Make(WS_POPUP, 0, 0, 100, 100);
    Show(h, true);
    SetWindowPos(h, anchor, 0, 0, 0, 0, kPlace);
    under.push_back(h);
    // What lies under the anchor is what a click there reaches once the anchor is gone.
    Show(anchor, false);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), h) << i;
    Show(anchor, true);
  }
  std::vector<HWND> order = Order();
  auto at = std::find(order.begin(), order.end(), anchor);
  ASSERT_GT(order.end() - at, (long)under.size());
  std::vector<HWND> expected(under.rbegin(), under.rend());
  EXPECT_EQ(std::vector<HWND>(at + 1, at + 1 + (long)under.size()), expected);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), anchor);
}

// A click reaches the highest shown window under the pointer, whatever hidden windows lie above it,
// and follows every way a window is shown, hidden, raised or destroyed.
TEST_F(ZOrderTest, HitTestingSeesOnlyShownWindows) {
  HWND low = Make(WS_POPUP, 10, 10, 200, 200);
  HWND high = Make(WS_POPUP, 50, 50, 200, 200);
  Show(low, true);
  Show(high, true);
  for (int i = 0; i < 100; i++) Hidden();
  HWND over = hidden.back();
  HWND styled = hidden[hidden.size() - 2];  // never shown but by its style
  const POINT both{100, 100}, lowOnly{20, 20}, none{300, 300};
  struct stStep_t {
    const char* what;
    std::function<void()> act;
    HWND atBoth, atLowOnly, atNone;
  };
  const stStep_t steps[] = {
      {"made", [] {}, high, low, nullptr},
      {"the lower one raised", [&] { SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, kPlace); }, low, low, nullptr},
      {"the raised one hidden", [&] { Show(low, false); }, high, nullptr, nullptr},
      {"shown again", [&] { Show(low, true); }, low, low, nullptr},
      {"a hidden window raised above both and shown",
       [&] { SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, kPlace | SWP_SHOWWINDOW); }, over, over, over},
      {"hidden by its style", [&] { SetWindowLongW(over, GWL_STYLE, WS_POPUP); }, low, low, nullptr},
      {"another raised and shown by its style",
       [&] {
         SetWindowPos(styled, HWND_TOP, 0, 0, 0, 0, kPlace);
         SetWindowLongW(styled, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE));
       },
       styled, styled, styled},
      {"sent to the bottom", [&] { SetWindowPos(styled, HWND_BOTTOM, 0, 0, 0, 0, kPlace); }, low, low,
       styled},
      {"the lower one disabled", [&] { EnableWindow(low, FALSE); }, low, low, styled},
      {"the lower one destroyed",
       [&] {
         DestroyWindow(low);
         made.erase(std::find(made.begin(), made.end(), low));
       },
       high, styled, styled},
  };
  for (const stStep_t& step : steps) {
    step.act();
    EXPECT_EQ(WindowFromPoint(both), step.atBoth) << step.what;
    EXPECT_EQ(WindowFromPoint(lowOnly), step.atLowOnly) << step.what;
    EXPECT_EQ(WindowFromPoint(none), step.atNone) << step.what;
  }
}

// Owned windows come up above their owner, in their order, and shadows stay right beneath it, when
// hidden windows lie between them; a window given an owner or made a shadow later follows too.
TEST_F(ZOrderTest, OwnedWindowsAndShadowsFollowTheirOwnerPastHiddenWindows) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND shadow = Make(WS_POPUP, 0, 0, 10, 10, owner, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  HWND first = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner);
  for (int i = 0; i < 50; i++) Hidden();
  HWND second = Make(WS_POPUP, 0, 0, 10, 10, owner);
  for (int i = 0; i < 50; i++) Hidden();
  HWND later = hidden[170];  // given the owner afterwards
  HWND madeShadow = hidden[180];
  auto raiseOwner = [&] { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, kPlace); };
  auto ownerFirst = [&](const std::vector<HWND>& o, std::vector<HWND> above, std::vector<HWND> below) {
    std::vector<HWND> expected = above;
    expected.push_back(owner);
    expected.insert(expected.end(), below.begin(), below.end());
    EXPECT_EQ(std::vector<HWND>(o.begin(), o.begin() + (long)expected.size()), expected);
  };
  struct stStep_t {
    const char* what;
    std::function<void()> act;
    std::vector<HWND> above, below;  // the windows right above and below the owner, after raising it
  };
  const stStep_t steps[] = {
      {"made", [] {}, {second, first}, {shadow}},
      {"the owned windows' order changed",
       [&] { SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, kPlace); },
       {first, second},
       {shadow}},
      {"a window given the owner",
       [&] { SetWindowLongPtrW(later, GWLP_HWNDPARENT, (LONG_PTR)owner); },
       {first, second, later},
       {shadow}},
      {"another made its shadow",
       [&] {
         SetWindowLongPtrW(madeShadow, GWLP_HWNDPARENT, (LONG_PTR)owner);
         SetWindowLongW(madeShadow, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
         SetWindowPos(hidden[0], HWND_BOTTOM, 0, 0, 0, 0, kPlace);  // any change of the z-order
       },
       {first, second, later},
       {shadow, madeShadow}},
      {"the owner made topmost",
       [&] { SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, kPlace); },
       {first, second, later},
       {shadow, madeShadow}},
      {"the owner out of the topmost band",
       [&] { SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, kPlace); },
       {first, second, later},
       {shadow, madeShadow}},
  };
  for (const stStep_t& step : steps) {
    step.act();
    SCOPED_TRACE(step.what);
    SetWindowPos(hidden[10], HWND_TOP, 0, 0, 0, 0, kPlace);  // the owner under other windows first
    raiseOwner();
    ownerFirst(Order(), step.above, step.below);
    for (HWND h : {first, second, later, shadow, madeShadow})
      EXPECT_EQ(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST,
                GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
  // The owner's destruction takes its owned windows (and shadows) with it.
  DestroyWindow(owner);
  for (HWND h : {first, second, later, shadow, madeShadow}) EXPECT_FALSE(IsWindow(h));
  made.erase(std::remove_if(made.begin(), made.end(), [](HWND h) { return !IsWindow(h); }), made.end());
  hidden.erase(std::remove_if(hidden.begin(), hidden.end(), [](HWND h) { return !IsWindow(h); }),
               hidden.end());
}

// A shadow that stops being one (its style cleared, or its owner taken away) leaves its owner's
// other shadows to close up right under the owner at the next change of the z-order.
TEST_F(ZOrderTest, AShadowThatStopsBeingOneLetsTheOthersCloseUpUnderTheOwner) {
  struct stCase_t {
    const char* what;
    void (*undecorate)(HWND);
  };
  const stCase_t cases[] = {
      {"its style cleared", [](HWND h) { SetWindowLongW(h, GWL_EXSTYLE, 0); }},
      {"its owner taken away", [](HWND h) { SetWindowLongPtrW(h, GWLP_HWNDPARENT, 0); }},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 20; i++) Hidden();
    HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND first = Make(WS_POPUP, 0, 0, 50, 50, owner, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    HWND second = Make(WS_POPUP, 0, 0, 50, 50, owner, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    ASSERT_EQ(GetWindow(owner, GW_HWNDNEXT), second);
    ASSERT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    c.undecorate(second);
    Make(WS_POPUP, 0, 0, 50, 50);  // any change of the z-order
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), first);
  }
}

// Hiding the active window activates the highest other shown window, below any hidden ones.
TEST_F(ZOrderTest, HidingTheActiveWindowActivatesTheHighestShownOne) {
  HWND low = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND high = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  for (int i = 0; i < 50; i++) Hidden();
  HWND active = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  for (int i = 0; i < 50; i++) Hidden();
  SetActiveWindow(active);
  ShowWindow(active, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), high);
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, kPlace);
  ShowWindow(high, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), low);
}

// The toolkit's ordering of a few windows: the top-level ones in z-order, topmost first, at the
// front; child windows, handles of destroyed windows, nulls and repeats left out.
TEST_F(ZOrderTest, AFewWindowsSortedInZOrder) {
  HWND low = Make(WS_POPUP, 0, 0, 10, 10);
  HWND high = Make(WS_POPUP, 0, 0, 10, 10);
  HWND child = Make(WS_CHILD, 0, 0, 5, 5, high);
  for (int i = 0; i < 50; i++) Hidden();
  HWND top = hidden.back();
  HWND gone = Make(WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(gone);
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, kPlace);
  std::vector<HWND> list{high, child, gone, top, nullptr, low, high};
  int n = SortTopLevelWindows(list.data(), (int)list.size());
  EXPECT_EQ(std::vector<HWND>(list.begin(), list.begin() + n), (std::vector<HWND>{low, top, high}));
  EXPECT_EQ(SortTopLevelWindows(nullptr, 3), 0);
}

}  // namespace
