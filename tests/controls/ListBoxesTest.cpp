// The list and combo box front ends: fills from multi-line text with a marked default item, the
// combo box's selection rule and cue banner, selections by mouse and keys peeked and taken, and the
// unbound answers.
#include "controls/ListBoxes.h"

#include <gtest/gtest.h>

#include "FrontEndKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Asks the native control directly, so the selection is checked independently of the front end's
// own answers. A single-selection list box with nothing selected gives LB_ERR, which is -1.
int ListSelection(HWND hwnd) { return (int)SendMessageW(hwnd, LB_GETCURSEL, 0, 0); }
int ComboSelection(HWND hwnd) { return (int)SendMessageW(hwnd, CB_GETCURSEL, 0, 0); }

// LB_GETTEXT takes no buffer length, so an item read here must fit in 63 characters plus the
// terminator. The zeroed buffer makes a failed read come back as an empty string.
std::wstring ListItem(HWND hwnd, int i) {
  wchar_t text[64] = {};
  SendMessageW(hwnd, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
  return text;
}

TEST(ListBox, AddItemSplitsLinesAndSelectsTheMarkedOne) {
  CWindow* w = NewWindow(320, 240);
  CListBox* l = NewListBox(w, 10, 10, 140, 120);
  // The leading line break, the doubled one after Green and the trailing one produce only empty
  // lines, which add no items: three remain. The marker is cut from Blue's text.
  EXPECT_TRUE(l->AddItem("\r\nRed\r\nGreen\n\nBlue[checked]\n"));
  EXPECT_EQ(l->GetCount(), 3);
  EXPECT_EQ(ListItem(l->GetWindowHandle(), 0), L"Red");
  EXPECT_EQ(ListItem(l->GetWindowHandle(), 1), L"Green");
  EXPECT_EQ(ListItem(l->GetWindowHandle(), 2), L"Blue");
  EXPECT_EQ(ListSelection(l->GetWindowHandle()), 2);
  // Text beyond ASCII arrives whole, as wide text.
  EXPECT_TRUE(l->AddString("Grün"));
  EXPECT_EQ(ListItem(l->GetWindowHandle(), 3), L"Grün");
  EXPECT_FALSE(l->AddItem(""));
  EXPECT_FALSE(l->AddItem(nullptr));
  EXPECT_EQ(l->GetCount(), 4);
  EXPECT_TRUE(l->SetSelection(1));
  EXPECT_EQ(ListSelection(l->GetWindowHandle()), 1);
  // A second fill: its marked item is chosen where the box put it.
  EXPECT_TRUE(l->AddItem("Cyan\nMagenta[1]"));
  EXPECT_EQ(ListItem(l->GetWindowHandle(), 5), L"Magenta");
  // Four items were held, so Cyan lands at 4 and Magenta at 5. Magenta's index within the new text
  // is 1, the very row SetSelection(1) had left selected, so 5 can only come from the box's own
  // index.
  EXPECT_EQ(ListSelection(l->GetWindowHandle()), 5);
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "list_box_filled.png");
  DestroyWindow(w);
}

// Single clicks only move the selection; a double-click chooses an item.
TEST(ListBox, ADoubleClickChoosesAnItemSingleClicksDoNot) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 240);
  CListBox* l = NewListBox(w, 10, 10, 140, 120);
  EXPECT_TRUE(l->AddItem("one\ntwo\nthree\nfour"));
  HWND hwnd = l->GetWindowHandle();
  // Click positions are built from the control's real row height, so they hold for whatever font
  // it uses: row n has its middle at n * itemHeight + itemHeight / 2.
  int itemHeight = (int)SendMessageW(hwnd, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(itemHeight, 0);
  ClickAt(hwnd, 20, itemHeight / 2);
  // This click lands one row below the first, so the system does not pair the two into a
  // double-click.
  ClickAt(hwnd, 20, itemHeight + itemHeight / 2);
  EXPECT_EQ(ListSelection(hwnd), 1);
  EXPECT_FALSE(l->ItemSelected(true));
  // GetSelection gives the last chosen item, not the highlighted row: it is still -1 while the
  // native selection is already 1.
  EXPECT_EQ(l->GetSelection(), -1);
  DoubleClickAt(hwnd, 20, 2 * itemHeight + itemHeight / 2);
  EXPECT_TRUE(l->ItemSelected(true));
  EXPECT_TRUE(l->ItemSelected(true));
  EXPECT_EQ(l->GetSelection(), 2);
  EXPECT_TRUE(l->ItemSelected(false));
  EXPECT_FALSE(l->ItemSelected(false));
  // Taking the event clears only the flag; the chosen index stays readable.
  EXPECT_EQ(l->GetSelection(), 2);
  DestroyWindow(w);
}

TEST(ComboBox, SelectionFollowsTheRuleOfItsRange) {
  CWindow* w = NewWindow(320, 240);
  CComboBox* c = NewComboBox(w, 10, 10);
  EXPECT_TRUE(c->SetSelection(3));  // empty: no selection, whatever was asked
  EXPECT_EQ(ComboSelection(c->GetWindowHandle()), -1);
  EXPECT_TRUE(c->AddItem("alpha\nbeta\ngamma"));
  // An index past the end is held at the last item (7 gives 2), -1 clears the selection, and
  // anything lower gives the first item. Since -1 runs just before -5, the 0 expected there has to
  // be newly set.
  struct {
    int asked, selected;
  } cases[] = {{1, 1}, {7, 2}, {-1, -1}, {-5, 0}, {0, 0}, {2, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.asked);
    EXPECT_TRUE(c->SetSelection(k.asked));
    EXPECT_EQ(ComboSelection(c->GetWindowHandle()), k.selected);
  }
  EXPECT_EQ(c->GetCount(), 3);
  EXPECT_TRUE(c->ClearList());
  EXPECT_EQ(c->GetCount(), 0);
  DestroyWindow(w);
}

TEST(ComboBox, TheFirstItemShowsUnlessACueBannerWaits) {
  CWindow* w = NewWindow(320, 240);
  CComboBox* plain = NewComboBox(w, 10, 10);
  EXPECT_TRUE(plain->AddString("first"));
  EXPECT_EQ(ComboSelection(plain->GetWindowHandle()), 0);
  // The marked item is chosen where the box put it, after the items it already held.
  EXPECT_TRUE(plain->AddItem("second\nthird[checked]"));
  EXPECT_EQ(ComboSelection(plain->GetWindowHandle()), 2);

  CComboBox* titled = NewComboBox(w, 10, 60);
  EXPECT_TRUE(titled->SetTitle("Pick one"));
  EXPECT_TRUE(titled->AddString("first"));
  // A cue banner shows only while nothing is selected, so adding the first item must not select it
  // here.
  EXPECT_EQ(ComboSelection(titled->GetWindowHandle()), -1);
  // One 64-bit value carries both coordinates, x in the low half and y in the high half.
  int64_t place = titled->GetLocation();
  EXPECT_EQ(LowOf(place), 10);
  EXPECT_EQ(HighOf(place), 60);
  EXPECT_GT(LowOf(titled->GetSize(true)), 0);
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "combo_boxes.png");
  DestroyWindow(w);
}

TEST(ComboBox, ASelectionByKeyIsPeekedThenTakenWithItsIndex) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 240);
  CComboBox* c = NewComboBox(w, 10, 10);
  EXPECT_TRUE(c->AddItem("alpha\nbeta\ngamma"));
  EXPECT_FALSE(c->ItemSelected(true).valid);
  FocusOn(c->GetWindowHandle());
  // Filling the box selected item 0, so a single Down arrives at item 1.
  Key(VK_DOWN);
  stOptionalInt_t peek = c->ItemSelected(true);
  ASSERT_TRUE(peek.valid);
  EXPECT_EQ(peek.value, 1);
  EXPECT_TRUE(c->ItemSelected(true).valid);
  stOptionalInt_t taken = c->ItemSelected(false);
  EXPECT_TRUE(taken.valid);
  EXPECT_EQ(taken.value, 1);
  EXPECT_FALSE(c->ItemSelected(false).valid);
  DestroyWindow(w);
}

TEST(ListBoxes, AfterTheirWindowWentTheyAnswerNeutrally) {
  CWindow* w = NewWindow();
  CListBox* l = NewListBox(w, 10, 10, 100, 80);
  CComboBox* c = NewComboBox(w, 150, 10);
  EXPECT_TRUE(l->isValid());
  DestroyWindow(w);
  for (CListBox* list : {l, &CListBox::Empty()}) {
    EXPECT_FALSE(list->isValid());
    EXPECT_FALSE(list->AddString("x"));
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(list->SetSelection(0));
    // Unbound, the answer is 0, unlike the -1 of a bound box in which nothing was chosen yet;
    // isValid tells the two apart.
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_FALSE(list->ItemSelected(false));
    EXPECT_FALSE(list->SetLocation(1, 1));
    EXPECT_FALSE(list->Show(true));
    EXPECT_FALSE(list->Redraw(true));
  }
  // Detached, the list box has no engine left to add through.
  EXPECT_FALSE(l->AddItem("a\nb"));
  // The detached box and the shared Empty() object must give the same answers, so callers can use
  // either without checking first.
  for (CComboBox* combo : {c, &CComboBox::Empty()}) {
    EXPECT_FALSE(combo->AddItem("x"));
    EXPECT_FALSE(combo->AddString("x"));
    EXPECT_FALSE(combo->ClearList());
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_FALSE(combo->SetSelection(0));
    EXPECT_FALSE(combo->ItemSelected(false).valid);
    EXPECT_EQ(combo->GetLocation(), 0);
    EXPECT_EQ(combo->GetSize(true), 0);
    EXPECT_FALSE(combo->Update());
    EXPECT_FALSE(combo->SetTitle("t"));
  }
}

}  // namespace
