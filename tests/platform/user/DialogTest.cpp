// Keyboard navigation among a window's controls: groups and tab stops in creation order,
// wrapping, passing over hidden and disabled controls.
#include <gtest/gtest.h>

#include "support/GuiThread.h"

using namespace QuorTest;

namespace {

struct DialogTest : ::testing::Test {
  void SetUp() override {
    RecordingClass(L"QuorDialogPlain");
    top = CreateWindowExW(0, L"QuorDialogPlain", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                          nullptr);
    // Two groups: a b c | d e; c is hidden, e has no tab stop.
    const DWORD styles[] = {WS_GROUP | WS_TABSTOP, WS_TABSTOP, WS_TABSTOP, WS_GROUP | WS_TABSTOP, 0};
    for (int i = 0; i < 5; i++) {
      DWORD visible = i == 2 ? 0 : WS_VISIBLE;
      c[i] = CreateWindowExW(0, L"QuorDialogPlain", L"", WS_CHILD | visible | styles[i], 0, 20 * i, 50, 20,
                             top, nullptr, nullptr, nullptr);
    }
  }
  void TearDown() override { DestroyWindow(top); }
  HWND top;
  HWND c[5];
};

TEST_F(DialogTest, GroupWalkStaysInTheGroupAndWraps) {
  HWND a = c[0], b = c[1], d = c[3], e = c[4];
  ShowWindow(top, SW_SHOWNA);
  // Each row: from, backwards, expected.
  struct stCase_t {
    HWND from;
    BOOL previous;
    HWND expected;
  };
  const stCase_t cases[] = {
      {a, FALSE, b}, {b, FALSE, a},  // c is hidden: the walk wraps to a
      {a, TRUE, b},  {d, FALSE, e}, {e, FALSE, d}, {e, TRUE, d},
  };
  for (const auto& k : cases) EXPECT_EQ(GetNextDlgGroupItem(top, k.from, k.previous), k.expected);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetNextDlgGroupItem(top, a, FALSE), a);  // nothing else can take input
  EXPECT_EQ(GetNextDlgGroupItem(top, top, FALSE), nullptr);
}

TEST_F(DialogTest, TabWalkCrossesGroupsAndSkipsNonStops) {
  HWND a = c[0], b = c[1], d = c[3];
  ShowWindow(top, SW_SHOWNA);
  EXPECT_EQ(GetNextDlgTabItem(top, a, FALSE), b);
  EXPECT_EQ(GetNextDlgTabItem(top, b, FALSE), d);
  EXPECT_EQ(GetNextDlgTabItem(top, d, FALSE), a);
  EXPECT_EQ(GetNextDlgTabItem(top, a, TRUE), d);
  EXPECT_EQ(GetNextDlgTabItem(top, nullptr, FALSE), a);
  EXPECT_EQ(GetNextDlgTabItem(top, nullptr, TRUE), d);
}

}  // namespace
