// Combo boxes driven with injected input: a stable drop-down list from creation, picks by mouse
// and keys with CBN_SELCHANGE and the selection already new, none for CB_SETCURSEL, colours of
// the open list, cancelling.
#include <gtest/gtest.h>

#include <string>

#include "support/ControlFixture.h"

using namespace QuorTest;

namespace {

// The toolkit superclasses the combo box and passes every message on to the base procedure.
WNDPROC g_baseCombo = nullptr;
// g_baseCombo must be set before a window of this class exists, because the messages sent during
// creation already come through here.
LRESULT CALLBACK PassingComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_baseCombo, hwnd, msg, wParam, lParam);
}

struct ComboBoxTest : CControlFixture {
  // Runs before each test, so the superclass is requested again under the same name. A null
  // procedure is a fatal failure, which makes gtest skip the test body before a window could call
  // through it.
  void SetUp() override {
    CControlFixture::SetUp();
    g_baseCombo = Superclass(L"ComboBox", L"QuorTestSuperCombo", PassingComboProc);
    ASSERT_NE(g_baseCombo, nullptr);
  }
  // The box starts with nothing selected, since CB_ADDSTRING selects no item. Messages from
  // creation and filling are pumped first and then forgotten, so a test's later counts cover only
  // its own actions.
  HWND MakeCombo(int items = 5) {
    HWND c =
        CreateWindowExA(0, "QuorTestSuperCombo", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                        20, 20, 160, 200, m_parent, nullptr, nullptr, nullptr);
    EXPECT_NE(c, nullptr);
    for (int i = 0; i < items; i++)
      SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)(L"choice " + std::to_wstring(i)).c_str());
    Pump();
    Forget();
    return c;
  }
  HWND ListOf(HWND c) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetComboBoxInfo(c, &info));
    return info.hwndList;
  }
  LRESULT Sel(HWND c) { return SendMessageW(c, CB_GETCURSEL, 0, 0); }
  std::vector<WORD> Codes(HWND c) { return CommandCodes(c); }
  // The selection the parent read when it was told.
  LRESULT SeenByParent() { return Of(WM_COMMAND).empty() ? -2 : Of(WM_COMMAND).back().probe; }
};

TEST_F(ComboBoxTest, ListHandleIsStableFromCreation) {
  HWND c = CreateWindowExA(0, "QuorTestSuperCombo", "", WS_CHILD | CBS_DROPDOWNLIST, 20, 20, 160, 200,
                           m_parent, nullptr, nullptr, nullptr);
  HWND list = ListOf(c);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindow(list));
  wchar_t name[32];
  GetClassNameW(list, name, 32);
  EXPECT_STREQ(name, L"ComboLBox");
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(c, &info);
  EXPECT_EQ(info.hwndCombo, c);
  EXPECT_LT(info.rcButton.left, info.rcButton.right);
  EXPECT_LE(info.rcItem.right, info.rcButton.left);
  ShowWindow(c, SW_SHOW);
  // Filling, opening, closing, changing the font and emptying must all leave the list window in
  // place: the handle fetched before these steps is compared with the one reported after them.
  for (int i = 0; i < 3; i++) SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)L"x");
  SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
  SendMessageW(c, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), TRUE);
  SendMessageW(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(ListOf(c), list);
  // cbSize stays 0 here, and the call must refuse such a structure.
  COMBOBOXINFO bad{};
  EXPECT_FALSE(GetComboBoxInfo(c, &bad));
  DestroyWindow(c);
  EXPECT_FALSE(IsWindow(list));
}

TEST_F(ComboBoxTest, PickByMouseNotifiesWithTheNewSelection) {
  HWND c = MakeCombo();
  HWND list = ListOf(c);
  Click(c, 50, 8);
  EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetFocus(), c);
  // Lets the opened list paint, which is when it asks for its colours.
  Pump();
  // The open list asks the combo box's parent for its colours, naming itself.
  bool listColours = false;
  for (const stNotice_t& n : Of(WM_CTLCOLORLISTBOX)) listColours |= (HWND)n.lParam == list;
  EXPECT_TRUE(listColours);
  // Items count from 0 and the list is unscrolled, so 3 * h + h / 2 is the middle of item 3: with
  // a height of 16 that is 48 + 8 = 56.
  int h = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  Forget();
  Move(list, 40, 3 * h + h / 2);
  Click(list, 40, 3 * h + h / 2);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  // One notice and no other code, not even CBN_CLOSEUP. It is an ASSERT because the first
  // WM_COMMAND is indexed below.
  ASSERT_EQ(Codes(c), (std::vector<WORD>{CBN_SELCHANGE}));
  EXPECT_EQ(SeenByParent(), 3);
  EXPECT_EQ((HWND)Of(WM_COMMAND)[0].lParam, c);
  EXPECT_EQ(GetCapture(), nullptr);
  // Picking the same item again changes nothing.
  Forget();
  Click(c, 50, 8);
  Click(list, 40, 3 * h + h / 2);
  EXPECT_TRUE(Codes(c).empty());
}

TEST_F(ComboBoxTest, KeysAndWheelOnTheClosedBoxChoose) {
  HWND c = MakeCombo();
  SetFocus(c);
  // Each row: key (0: wheel with the delta), selection after, whether it changed.
  struct stCase_t {
    UINT vk;
    int delta;
    LRESULT sel;
    bool changed;
  };
  // The rows depend on their order, each starting from the selection the one before left. From -1,
  // two Downs give 0 and 1, one wheel notch down gives 2, and 240 is two notches up, back to 0. At
  // either end a further step keeps the selection and must send nothing.
  const stCase_t cases[] = {
      {VK_DOWN, 0, 0, true}, {VK_DOWN, 0, 1, true}, {0, -120, 2, true},  {0, 240, 0, true},
      {VK_UP, 0, 0, false},  {VK_END, 0, 4, true},  {0, -120, 4, false}, {VK_HOME, 0, 0, true},
  };
  for (const auto& k : cases) {
    Forget();
    if (k.vk)
      Key(k.vk);
    else
      Wheel(c, 10, 10, k.delta);
    EXPECT_EQ(Sel(c), k.sel) << k.vk << " " << k.delta;
    EXPECT_EQ(Codes(c).size(), k.changed ? 1u : 0u) << k.vk << " " << k.delta;
    if (k.changed) {
      EXPECT_EQ(SeenByParent(), k.sel);
    }
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  }
  EXPECT_TRUE(Of(WM_MOUSEWHEEL).empty());
}

TEST_F(ComboBoxTest, KeysOnTheOpenListMoveTheHotItemAndPick) {
  HWND c = MakeCombo();
  SetFocus(c);
  SendMessageW(c, CB_SETCURSEL, 1, 0);
  Key(VK_F4);
  EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  // The selection is 1, so two presses take the hot item through 2 to 3, which Return then picks.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Sel(c), 1);  // nothing chosen while the list is open
  EXPECT_TRUE(Codes(c).empty());
  Key(VK_RETURN);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Sel(c), 3);
  EXPECT_EQ(Codes(c), (std::vector<WORD>{CBN_SELCHANGE}));
  EXPECT_EQ(SeenByParent(), 3);
  // Escape, or a press outside the list, closes it with nothing chosen.
  Forget();
  Key(VK_F4);
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  Click(c, 50, 8);
  // This point is to the right of the box, which spans 20 to 180, so the press misses the list
  // too. The last Forget came before the Escape round, so the empty code list below covers both
  // ways of cancelling.
  Click(m_parent, 400, 300);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Sel(c), 3);
  EXPECT_TRUE(Codes(c).empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, SetCurSelAndCueBannerChangeOnlyTheControl) {
  HWND c = MakeCombo(3);
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(Sel(c), 2);
  // Clearing with -1 answers CB_ERR just as the out-of-range 7 does. Only the selection tells them
  // apart: 2 survives the 7, while -1 removes it.
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, (WPARAM)-1, 0), CB_ERR);
  EXPECT_EQ(Sel(c), -1);
  EXPECT_TRUE(SendMessageW(c, CB_SETCUEBANNER, 0, (LPARAM)L"Pick one"));
  wchar_t cue[32] = {};
  EXPECT_TRUE(SendMessageW(c, CB_GETCUEBANNER, (WPARAM)cue, 32));
  EXPECT_STREQ(cue, L"Pick one");
  SendMessageW(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
  UpdateWindow(c);
  EXPECT_TRUE(Codes(c).empty());
}

TEST_F(ComboBoxTest, HeightIsTheFieldsWhateverIsAsked) {
  HWND c = MakeCombo();
  RECT r;
  GetWindowRect(c, &r);
  int field = (int)SendMessageW(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  EXPECT_EQ(r.bottom - r.top, field);
  // Of the size asked for, the width of 200 is taken and the height of 300 is not, just as the 200
  // asked for at creation was not.
  SetWindowPos(c, nullptr, 0, 0, 200, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(c, &r);
  EXPECT_EQ(r.bottom - r.top, field);
  EXPECT_EQ(r.right - r.left, 200);
}

}  // namespace

namespace {

TEST_F(ComboBoxTest, FieldShowsTheCueOrTheSelection) {
  HWND c = MakeCombo(3);
  SendMessageW(c, CB_SETCUEBANNER, 0, (LPARAM)L"Pick one");
  UpdateWindow(c);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(c, &info);
  // The cue shows only while nothing is selected, which is how MakeCombo leaves the box. Its grey
  // is far enough from black that the tolerance of 60 below does not count it.
  const COLORREF cue = RGB(120, 120, 120);
  // Grey text has no dark pixels; black text has many.
  EXPECT_GT(CountNear(c, info.rcItem, cue, 30), 10);
  EXPECT_EQ(CountNear(c, info.rcItem, RGB(0, 0, 0), 60), 0);
  SendMessageW(c, CB_SETCURSEL, 0, 0);
  UpdateWindow(c);
  EXPECT_GT(CountNear(c, info.rcItem, RGB(0, 0, 0), 60), 10);
}

}  // namespace
