// Button groups as the caller queries and sets them: lookups by key and name, member buttons, the
// checked value, presses kept or cleared, and members that are not (or no longer) buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

stEngineControl_t* Made(int id) {
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  if (r) ShowWindow(r->hWnd, SW_SHOW);
  WaitIdle();
  return r;
}

int Checked(stEngineControl_t* r) { return Flag(r->Block<stButtonData_t>().checked); }

TEST(GroupOps, LookupsFindTheGroupAndItsMemberButtons) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 240);
  stEngineWindow_t* win = w.window;
  stEngineControl_t* a = Made(e->CreateButton(win, 2, 10, 10, 0, 0, L"A", "GroupID=7"));
  stEngineControl_t* b = Made(e->CreateButton(win, 2, 10, 40, 0, 0, L"B", "GroupID=7"));
  stEngineControl_t* edit = Made(e->CreateEditBox(win, 120, 10, 60, 0, "", false));
  ASSERT_TRUE(a && b && edit);
  stGroupNode_t* g = stEngineWindow_t::FindGroup(win, 7);
  ASSERT_NE(g, nullptr);
  // Either of the group's two numbers finds it.
  EXPECT_EQ(stEngineWindow_t::FindGroup(win, g->id), g);
  EXPECT_EQ(stEngineWindow_t::FindGroupById(win, 7), g);
  EXPECT_EQ(stEngineWindow_t::FindGroup(win, 8), nullptr);
  EXPECT_EQ(stEngineWindow_t::FindGroup(nullptr, 7), nullptr);
  EXPECT_EQ(stEngineWindow_t::GetGroupIdByName(win, g->name), g->id);
  EXPECT_EQ(stEngineWindow_t::GetGroupIdByName(nullptr, g->name), 0);

  // A member that is not a button is never handed out as one.
  ASSERT_EQ(win->AddGroupMember(g->id, edit, kGroupButton), 3);
  struct {
    int n;
    stEngineControl_t* expected;
  } rows[] = {{0, a}, {1, b}, {2, nullptr}, {3, nullptr}, {-1, nullptr}};
  for (auto& row : rows) {
    EXPECT_EQ(stEngineWindow_t::FindGroupButton(win, 7, row.n), row.expected) << row.n;
    EXPECT_EQ(stEngineWindow_t::FindGroupButtonByName(win, g->name, row.n), row.expected) << row.n;
  }
  EXPECT_EQ(stEngineWindow_t::FindGroupButton(nullptr, 7, 0), nullptr);
  EXPECT_EQ(stEngineWindow_t::FindGroupButtonByName(win, "", 0), nullptr);
  EXPECT_EQ(stEngineWindow_t::FindGroupButtonByName(win, nullptr, 0), nullptr);
}

TEST(GroupOps, CheckedValueAndSettingItByValue) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 260);
  stEngineWindow_t* win = w.window;
  // Radio buttons valued 1, 2, 3 by their ids; checkboxes valued 0, 1, 2 by their places.
  stEngineControl_t* radios[3];
  stEngineControl_t* boxes[3];
  for (int i = 0; i < 3; i++) {
    std::string options = "Group=Sizes, ID=" + std::to_string(i + 1);
    radios[i] = Made(e->CreateButton(win, 2, 10, 10 + 30 * i, 0, 0, L"R", options.c_str()));
    boxes[i] = Made(e->CreateButton(win, 1, 150, 10 + 30 * i, 0, 0, L"B", "Group=Boxes"));
    ASSERT_TRUE(radios[i] && boxes[i]);
  }
  stEngineControl_t* edit = Made(e->CreateEditBox(win, 10, 120, 60, 0, "", false));
  ASSERT_NE(edit, nullptr);
  stGroupNode_t* sizes = win->FindGroupNode("Sizes");
  stGroupNode_t* boxGroup = win->FindGroupNode("Boxes");
  ASSERT_TRUE(sizes && boxGroup);
  // The first radio button of a group starts checked.
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, sizes), 1);

  // An edit box among the members, valued below all the buttons: passed over by every query, and
  // nothing is written into its block as if it were a button.
  win->AddGroupMember(sizes->id, edit, kGroupButton);
  ASSERT_TRUE(win->SetGroupMemberValue(sizes->id, edit, -5));
  stEditBoxData_t before = edit->Block<stEditBoxData_t>();

  EXPECT_TRUE(stEngineWindow_t::SetGroupChecked(win, 2, sizes));
  int expected[] = {0, 1, 0};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Checked(radios[i]), expected[i]) << i;
    EXPECT_EQ(SendMessageW(radios[i]->hWnd, BM_GETCHECK, 0, 0), expected[i] ? BST_CHECKED : BST_UNCHECKED)
        << i;
  }
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, sizes), 2);
  // No member has the value: all unchecked, and the answer says nothing matched.
  EXPECT_FALSE(stEngineWindow_t::SetGroupChecked(win, -5, sizes));
  for (stEngineControl_t* r : radios) EXPECT_EQ(Checked(r), 0);
  // Nothing checked: 0 for values above 0, -1 for values starting at 0.
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, sizes), 0);
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, boxGroup), -1);
  EXPECT_EQ(std::memcmp(&before, &edit->Block<stEditBoxData_t>(), sizeof(before)), 0);

  // A checked member whose control is gone no longer counts.
  ASSERT_TRUE(stEngineWindow_t::SetGroupChecked(win, 2, boxGroup));
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, boxGroup), 2);
  HWND h = boxes[2]->hWnd;
  CQuorkit::RunOnGuiThread([h] { DestroyWindow(h); });
  WaitIdle();
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, boxGroup), -1);

  // Empty and missing groups, and a gone window.
  int empty = win->RegisterGroup("Empty", kGroupButton, 0);
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, win->FindGroupByKey(empty)), 0);
  EXPECT_FALSE(stEngineWindow_t::SetGroupChecked(win, 0, win->FindGroupByKey(empty)));
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(win, nullptr), 0);
  EXPECT_FALSE(stEngineWindow_t::SetGroupChecked(win, 1, nullptr));
  EXPECT_FALSE(stEngineWindow_t::SetGroupChecked(nullptr, 1, sizes));
  EXPECT_EQ(stEngineWindow_t::GetGroupChecked(nullptr, sizes), 0);
}

TEST(GroupOps, PressesAreReportedByValueAndClearedUnlessKept) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineWindow_t* win = w.window;
  stEngineControl_t* members[3];
  for (int i = 0; i < 3; i++) {
    std::string options = "GroupID=40, ID=" + std::to_string(10 * (i + 1));
    members[i] = Made(e->CreateButton(win, 1, 10, 10 + 35 * i, 0, 0, L"Box", options.c_str()));
    ASSERT_NE(members[i], nullptr);
  }
  stGroupNode_t* g = stEngineWindow_t::FindGroup(win, 40);
  ASSERT_NE(g, nullptr);
  int out = -1;
  EXPECT_FALSE(stEngineWindow_t::GroupPressed(win, 40, false, &out));
  EXPECT_EQ(out, -1);

  ClickCentre(members[1]->hWnd);
  // Kept: the same press is reported again.
  EXPECT_TRUE(stEngineWindow_t::GroupPressed(win, 40, true, &out));
  EXPECT_EQ(out, 20);
  EXPECT_TRUE(stEngineWindow_t::GetGroupPressed(win, g->id, true, nullptr));
  EXPECT_TRUE(stEngineWindow_t::GroupPressed(win, 40, false, &out));
  EXPECT_EQ(g->checkedValue, 20);
  EXPECT_FALSE(stEngineWindow_t::GroupPressed(win, 40, false, &out));

  // Two presses: the last member in member order gives the value; all flags are cleared.
  ClickCentre(members[2]->hWnd);
  ClickCentre(members[0]->hWnd);
  out = -1;
  EXPECT_TRUE(stEngineWindow_t::GroupPressed(win, 40, false, &out));
  EXPECT_EQ(out, 30);
  for (stEngineControl_t* r : members) EXPECT_EQ(Flag(r->Block<stButtonData_t>().pressed), 0);

  out = -1;
  EXPECT_FALSE(stEngineWindow_t::GroupPressed(win, 41, false, &out));
  EXPECT_FALSE(stEngineWindow_t::GroupPressed(nullptr, 40, false, &out));
  EXPECT_EQ(out, -1);
}

}  // namespace
