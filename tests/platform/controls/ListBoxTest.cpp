// List boxes driven with injected input: selection notices by mouse and keys with the selection
// already new, double clicks, none for LB_SETCURSEL, scrolling.
#include <gtest/gtest.h>

#include <string>

#include "support/ControlFixture.h"

using namespace QuorTest;

namespace {

struct ListBoxTest : CControlFixture {
  // A style passed in replaces the default whole, so a caller that still wants notices must repeat
  // LBS_NOTIFY. What filling the list caused is forgotten before the test starts.
  HWND MakeList(DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER, int items = 10) {
    HWND l = Make(L"ListBox", L"", style, 20, 20, 150, 100);
    for (int i = 0; i < items; i++)
      SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)(L"item " + std::to_wstring(i)).c_str());
    Forget();
    return l;
  }
  int ItemHeight(HWND l) { return (int)SendMessageW(l, LB_GETITEMHEIGHT, 0, 0); }
  // The middle of an item as it shows now.
  POINT ItemPoint(HWND l, int index) {
    RECT r{};
    SendMessageW(l, LB_GETITEMRECT, (WPARAM)index, (LPARAM)&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  LRESULT Sel(HWND l) { return SendMessageW(l, LB_GETCURSEL, 0, 0); }
};

TEST_F(ListBoxTest, MouseAndKeysSelectWithNotices) {
  HWND l = MakeList();
  POINT p = ItemPoint(l, 2);
  Click(l, p.x, p.y);
  EXPECT_EQ(GetFocus(), l);
  ASSERT_EQ(CommandCodes(l), (std::vector<WORD>{LBN_SELCHANGE}));
  EXPECT_EQ(Of(WM_COMMAND)[0].probe, 2);
  // Each row: key, selection after, whether it changed.
  struct stCase_t {
    UINT vk;
    LRESULT sel;
    bool changed;
  };
  // The rows run in order from item 2, which the click selected. Page Down goes from the top item
  // to the last one that fits: with an item height of 16, 100 / 16 - 1 = 5. The 100 is the height
  // MakeList gives the box, so the two must change together.
  const stCase_t cases[] = {
      {VK_DOWN, 3, true}, {VK_END, 9, true}, {VK_DOWN, 9, false},
      {VK_HOME, 0, true}, {VK_UP, 0, false}, {VK_NEXT, 0 + (100 / ItemHeight(l)) - 1, true},
  };
  for (const auto& c : cases) {
    Forget();
    Key(c.vk);
    EXPECT_EQ(Sel(l), c.sel) << c.vk;
    EXPECT_EQ(CommandCodes(l).size(), c.changed ? 1u : 0u) << c.vk;
    if (c.changed) {
      EXPECT_EQ(Of(WM_COMMAND)[0].probe, c.sel);
      EXPECT_EQ((HWND)Of(WM_COMMAND)[0].lParam, l);
    }
  }
  // End scrolled the last item into view.
  Key(VK_END);
  EXPECT_GT(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListBoxTest, DoubleClickTellsTheItem) {
  HWND l = MakeList();
  POINT p = ItemPoint(l, 4);
  DoubleClick(l, p.x, p.y);
  // The first press selects and the second reports the double click, so the order matters and item
  // 4 is read from the second notice.
  EXPECT_EQ(CommandCodes(l), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(Of(WM_COMMAND)[1].probe, 4);
}

TEST_F(ListBoxTest, DraggingFollowsThePointer) {
  HWND l = MakeList();
  POINT a = ItemPoint(l, 1), b = ItemPoint(l, 3);
  Press(l, a.x, a.y);
  Move(l, b.x, b.y);
  Release(l, b.x, b.y);
  EXPECT_EQ(Sel(l), 3);
  std::vector<WORD> codes = CommandCodes(l);
  // The press selects item 1 and the move item 3, which makes two notices at least. Passing over
  // item 2 may add another, so the count has no upper bound here.
  EXPECT_GE(codes.size(), 2u);
  for (WORD c : codes) EXPECT_EQ(c, LBN_SELCHANGE);
  EXPECT_EQ(Of(WM_COMMAND).back().probe, 3);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, SetCurSelChangesOnlyTheControl) {
  HWND l = MakeList();
  // Each row: index sent, answer, selection after.
  struct stCase_t {
    int index;
    LRESULT answer;
    LRESULT sel;
  };
  // The rows build on each other: 20 and -2 are refused and leave 5 selected, whereas -1 clears
  // the selection although it answers LB_ERR as well.
  const stCase_t cases[] = {{5, 5, 5}, {20, LB_ERR, 5}, {-2, LB_ERR, 5}, {-1, LB_ERR, -1}, {9, 9, 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, (WPARAM)c.index, 0), c.answer) << c.index;
    EXPECT_EQ(Sel(l), c.sel) << c.index;
  }
  // Gives any posted notice time to arrive before the check that there is none.
  Pump();
  EXPECT_TRUE(CommandCodes(l).empty());
  // Index 9 was brought into view.
  EXPECT_GT(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListBoxTest, NoNoticesWithoutNotifyStyle) {
  HWND l = MakeList(WS_VSCROLL);
  POINT p = ItemPoint(l, 2);
  DoubleClick(l, p.x, p.y);
  // The double click selected item 2 and gave the list the focus, so Down reaches 3: selecting
  // works as usual, only the notices are missing.
  Key(VK_DOWN);
  EXPECT_EQ(Sel(l), 3);
  EXPECT_TRUE(CommandCodes(l).empty());
}

TEST_F(ListBoxTest, ItemsInsertDeleteAndText) {
  HWND l = MakeList(LBS_NOTIFY, 3);
  SendMessageW(l, LB_SETCURSEL, 1, 0);
  // The list becomes "first", "item 0", "item 1", "item 2". Deleting index 2 later removes the
  // selected item and leaves three; the selection is then -1 and does not pass to a neighbour.
  EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, (LPARAM)L"first"), 0);
  EXPECT_EQ(Sel(l), 2);  // the selected item moved down with its text
  wchar_t text[32];
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 2, (LPARAM)text), 6);
  EXPECT_STREQ(text, L"item 1");
  EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 0, 0), 5);
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 2, 0), 3);
  EXPECT_EQ(Sel(l), -1);
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 7, (LPARAM)text), LB_ERR);
  // With three items left, index 9 is past the end and is refused, not treated as an append.
  EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 9, (LPARAM)L"x"), LB_ERR);
  SendMessageW(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(CommandCodes(l).empty());
}

TEST_F(ListBoxTest, WheelAndScrollBarScroll) {
  HWND l = MakeList(LBS_NOTIFY | WS_VSCROLL, 30);
  SetFocus(l);
  // One notch scrolls three items. The two notches back would be six, but the top index stops at
  // 0.
  Wheel(l, 10, 10, -120);
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 3);
  Wheel(l, 10, 10, 240);
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
  // A press low in the scroll bar's track pages down; the selection stays.
  RECT client;
  GetClientRect(l, &client);
  // The point is in client coordinates, so the scroll bar is expected inside the list's client
  // area.
  Click(l, client.right - 3, client.bottom - 3);
  EXPECT_GT(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(Sel(l), -1);
  EXPECT_TRUE(CommandCodes(l).empty());
  EXPECT_TRUE(Of(WM_MOUSEWHEEL).empty());
}

}  // namespace

namespace {

TEST_F(ListBoxTest, SelectedItemIsHighlighted) {
  HWND l = MakeList();
  SendMessageW(l, LB_SETCURSEL, 1, 0);
  UpdateWindow(l);
  RECT one{}, two{};
  SendMessageW(l, LB_GETITEMRECT, 1, (LPARAM)&one);
  SendMessageW(l, LB_GETITEMRECT, 2, (LPARAM)&two);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  int area = (one.right - one.left) * (one.bottom - one.top);
  // The item's text covers part of the highlight, so more than half the area is asked for, not all
  // of it.
  EXPECT_GT(CountNear(l, one, highlight), area / 2);
  EXPECT_EQ(CountNear(l, two, highlight), 0);
  // Item text is drawn in the text colour.
  EXPECT_GT(CountNear(l, two, RGB(0, 0, 0), 60), 10);
}

}  // namespace
