// Button groups of a CWindow: the layout of radio, checkbox and push-button groups, member values,
// the checked member, checking by value, lookups by name and number, the ButtonGroup handle, and
// the window's draw lock while a group is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "controls/Button.h"
#include "controls/EmptyControls.h"
#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewBound(int width = 500, int height = 360) {
  return NewBoundWindow(40, 40, width, height, "groups");
}

int Low(int64_t packed) { return (int)(uint32_t)packed; }
int High(int64_t packed) { return (int)(uint32_t)((uint64_t)packed >> 32); }
constexpr int64_t kDefaultGaps = -1;  // both halves -1

struct stPlace_t {
  int x, y, width, height;
};

std::vector<stPlace_t> PlacesOf(CWindow* w, const char* name, int count) {
  std::vector<stPlace_t> out;
  for (int i = 0; i < count; i++) {
    CButton* b = w->ButtonGroupGetButton(name, i);
    out.push_back({Low(b->GetLocation()), High(b->GetLocation()), Low(b->GetSize()), High(b->GetSize())});
  }
  return out;
}

// Live buttons in the window, whether shown or not.
int LiveButtons(CWindow* w) {
  stEngineWindow_t* record = RecordOf(w);
  int n = 0;
  for (stEngineControl_t* r = Engine()->controlList.load(); r; r = r->next)
    if (r->IsLive() && r->kind == kKindButton && r->window == record) n++;
  return n;
}

// The window's live buttons captioned "abcde", and how many of them are visible.
struct stMeasuring_t {
  int count = 0, visible = 0;
};
stMeasuring_t MeasuringButtons(CWindow* w) {
  stEngineWindow_t* record = RecordOf(w);
  stMeasuring_t m;
  for (stEngineControl_t* r = Engine()->controlList.load(); r; r = r->next) {
    if (!r->IsLive() || r->kind != kKindButton || r->window != record) continue;
    const wchar_t* caption = r->Block<stButtonData_t>().caption.GetText();
    if (!caption || std::wcscmp(caption, L"abcde") != 0) continue;
    m.count++;
    if (IsWindowVisible(r->hWnd)) m.visible++;
  }
  return m;
}

}  // namespace

TEST(ButtonGroups, FiveRadioItemsInTwoColumnsMakeThreeRows) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"North", "East", "South", "West", "Up"};
  ASSERT_TRUE(
      w->NewButtonGroup("compass", 0, 5, 20, 30, 0, 0, items, 2, kDefaultGaps, kw::RadioButton(true)));
  WaitIdle();
  std::vector<stPlace_t> p = PlacesOf(w, "compass", 5);
  // Slots 0 2 4 in the first column, 1 3 in the second; each row one step below the last.
  EXPECT_EQ(p[0].x, 20);
  EXPECT_EQ(p[0].y, 30);
  EXPECT_EQ(p[2].x, 20);
  EXPECT_EQ(p[4].x, 20);
  EXPECT_EQ(p[1].y, p[0].y);
  EXPECT_EQ(p[3].x, p[1].x);
  EXPECT_GT(p[2].y, p[0].y);
  EXPECT_EQ(p[4].y - p[2].y, p[2].y - p[0].y);
  // Each button fits its own text; the columns are as wide as the widest, 15 pixels apart.
  int widest = 0;
  for (const stPlace_t& place : p) widest = std::max(widest, place.width);
  EXPECT_EQ(p[1].x - p[0].x, widest + 15);
  EXPECT_EQ(w->ButtonGroupGetButton("compass", 5), &EmptyButton());
  // Members take their slot index as value.
  int number = w->GetButtonGroup("compass").groupId;
  for (int value = 0; value < 5; value++) {
    EXPECT_TRUE(w->ButtonGroupSetChecked(number, value));
    EXPECT_EQ(w->ButtonGroupGetChecked(number), value);
    EXPECT_TRUE(w->ButtonGroupGetButton(number, value)->Checked());
  }
  DestroyBound(w);
}

TEST(ButtonGroups, OneRowOfPushButtonsFitsEachText) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"A", "A much longer caption", "Mid size"};
  ASSERT_TRUE(w->NewButtonGroup("row", 0, 3, 10, 10, 0, 0, items, 3, kDefaultGaps));
  WaitIdle();
  std::vector<stPlace_t> p = PlacesOf(w, "row", 3);
  EXPECT_LT(p[0].width, p[2].width);
  EXPECT_LT(p[2].width, p[1].width);
  for (int i = 1; i < 3; i++) {
    EXPECT_EQ(p[i].x, p[i - 1].x + p[i - 1].width + 5) << i;
    EXPECT_EQ(p[i].y, 10);
  }
  DestroyBound(w);
}

TEST(ButtonGroups, CheckboxRowsLineUpInColumns) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"Short", "A far longer text", "Mid", "x"};
  ASSERT_TRUE(w->NewButtonGroup("checks", 0, 4, 10, 10, 0, 0, items, 2, kDefaultGaps, kw::Checkbox(true)));
  WaitIdle();
  std::vector<stPlace_t> p = PlacesOf(w, "checks", 4);
  int widest = 0;
  for (const stPlace_t& place : p) widest = std::max(widest, place.width);
  EXPECT_EQ(widest, p[1].width) << "the longest text";
  EXPECT_LT(p[0].width, widest) << "each button fits its own text";
  EXPECT_EQ(p[2].x, p[0].x);
  EXPECT_EQ(p[3].x, p[1].x);
  EXPECT_EQ(p[1].x - p[0].x, widest + 15);
  EXPECT_GT(p[2].y, p[0].y + p[0].height - 1);
  DestroyBound(w);
}

// The engine checks the first radio button of a group as it is made; a default within the slots
// moves the check, one outside them leaves it.
TEST(ButtonGroups, RadioDefaultChecksItsMemberOnlyWithinTheSlots) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"a", "b", "c"};
  const struct {
    const char* name;
    int defaultIndex;
    int checked;
  } kCases[] = {{"d2", 2, 2}, {"d3", 3, 0}, {"d0", 0, 0}, {"none", -1, 0}};
  for (const auto& c : kCases) {
    int y = 10 + 40 * (int)(&c - kCases);
    bool made = c.defaultIndex >= 0 ? w->NewButtonGroup(c.name, 0, 3, 10, y, 0, 0, items, 3, kDefaultGaps,
                                                        kw::RadioButton(true) + kw::Default(c.defaultIndex))
                                    : w->NewButtonGroup(c.name, 0, 3, 10, y, 0, 0, items, 3, kDefaultGaps,
                                                        kw::RadioButton(true));
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(w->GetButtonGroup(c.name).GetChecked(), c.checked) << c.name;
  }
  DestroyBound(w);
}

TEST(ButtonGroups, CheckingAValueNoMemberHasUnchecksAll) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"a", "b", "c"};
  ASSERT_TRUE(w->NewButtonGroup("", 41, 3, 10, 10, 0, 0, items, 1, kDefaultGaps,
                                kw::RadioButton(true) + kw::Default(1)));
  EXPECT_EQ(w->ButtonGroupGetChecked(41), 1);
  EXPECT_FALSE(w->ButtonGroupSetChecked(41, 9));
  EXPECT_EQ(w->ButtonGroupGetChecked(41), -1);
  for (int i = 0; i < 3; i++) EXPECT_FALSE(w->ButtonGroupGetButton(41, i)->Checked());
  EXPECT_FALSE(w->ButtonGroupSetChecked(42, 0)) << "no group of that number";
  DestroyBound(w);
}

TEST(ButtonGroups, NamesIgnoreCaseAndGroupsKeepTheirOwnValues) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* first[] = {"one", "two"};
  const char* second[] = {"x", "y", "z"};
  ASSERT_TRUE(w->ButtonGroupFromList("Colours", 2, first, 10 | (int64_t)10 << 32, 2, kw::Checkbox(true)));
  ASSERT_TRUE(w->ButtonGroupFromList("Sizes", 3, second, 10 | (int64_t)60 << 32, 3, kw::Checkbox(true)));
  ButtonGroup colours = w->GetButtonGroup("COLOURS");
  EXPECT_NE(colours.groupId, 0);
  EXPECT_EQ(colours.groupId, w->GetButtonGroup("colours").groupId);
  EXPECT_EQ(colours.window, w);
  ButtonGroup sizes = w->GetButtonGroup("sizes");
  EXPECT_NE(sizes.groupId, colours.groupId);
  EXPECT_TRUE(sizes.SetChecked(0));
  EXPECT_EQ(sizes.GetChecked(), 0);
  EXPECT_TRUE(sizes.GetButton(0)->Checked());
  EXPECT_FALSE(colours.GetButton(0)->Checked());
  EXPECT_EQ(w->GetButtonGroup("missing").groupId, 0);
  EXPECT_EQ(w->ButtonGroupGetButton("", 0), &EmptyButton());
  DestroyBound(w);
}

TEST(ButtonGroups, HandlePressGoesThroughItsWindow) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"left", "right"};
  ASSERT_TRUE(w->NewButtonGroup("press", 0, 2, 10, 10, 80, 30, items, 2, kDefaultGaps));
  WaitIdle();
  ButtonGroup group = w->GetButtonGroup("press");
  EXPECT_FALSE(group.Pressed(false).valid);
  CButton* right = group.GetButton(1);
  ASSERT_TRUE(right->isValid());
  EXPECT_EQ(Low(right->GetSize()), 80);
  ClickCentre(right->GetWindowHandle());
  stOptionalInt_t pressed = group.Pressed(true);
  EXPECT_TRUE(pressed.valid);
  EXPECT_EQ(pressed.value, 1);
  EXPECT_TRUE(group.Pressed(false).valid);
  EXPECT_FALSE(group.Pressed(false).valid);
  DestroyBound(w);
}

TEST(ButtonGroups, RefusalsAndAClearedHandle) {
  CWindow* w = NewBound();
  const char* items[] = {"a"};
  EXPECT_FALSE(w->NewButtonGroup("g", 0, 0, 0, 0, 0, 0, items, 1, kDefaultGaps));
  EXPECT_FALSE(w->NewButtonGroup("", 0, 1, 0, 0, 0, 0, items, 1, kDefaultGaps));
  EXPECT_EQ(LiveButtons(w), 0);
  ButtonGroup cleared;
  EXPECT_FALSE(cleared.SetChecked(0));
  EXPECT_EQ(cleared.GetChecked(), 0);
  EXPECT_EQ(cleared.GetButton(0), &EmptyButton());
  DestroyBound(w);
  EXPECT_FALSE(w->NewButtonGroup("g", 0, 1, 0, 0, 0, 0, items, 1, kDefaultGaps));
  ButtonGroup stale = w->GetButtonGroup("g");
  EXPECT_EQ(stale.window, nullptr);
  EXPECT_EQ(w->ButtonGroupGetChecked(1), 0);
}

// Each group measures what a button adds to its text on a button of its own style, which stays in
// the window, hidden, beside the group's own buttons (also when the group's sizes are given).
TEST(ButtonGroups, TheMeasuringButtonStaysHidden) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  const char* items[] = {"a", nullptr, "c"};
  ASSERT_TRUE(w->NewButtonGroup("holes", 0, 3, 10, 10, 0, 0, items, 3, kDefaultGaps, kw::Checkbox(true)));
  ASSERT_TRUE(w->NewButtonGroup("more", 0, 3, 10, 50, 0, 0, items, 3, kDefaultGaps));
  ASSERT_TRUE(w->NewButtonGroup("sized", 0, 3, 10, 90, 60, 20, items, 3, kDefaultGaps));
  WaitIdle();
  EXPECT_EQ(LiveButtons(w), 9);
  stMeasuring_t measuring = MeasuringButtons(w);
  EXPECT_EQ(measuring.count, 3);
  EXPECT_EQ(measuring.visible, 0);
  // The empty slot still counts: the third item's value is 2.
  int number = w->GetButtonGroup("holes").groupId;
  EXPECT_TRUE(w->ButtonGroupSetChecked(number, 2));
  EXPECT_TRUE(w->ButtonGroupGetButton(number, 1)->Checked());
  DestroyBound(w);
}

// A draw lock the caller already holds (its direct-write hold) is only nested into while the group
// is made, never released: the hold is still there, balanced, afterwards.
TEST(ButtonGroups, NeverReleasesALockItDidNotTake) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  const char* items[] = {"one", "two", "three"};
  ASSERT_TRUE(w->NewButtonGroup("free", 0, 3, 10, 10, 0, 0, items, 3, kDefaultGaps));
  EXPECT_FALSE(r->drawLock->IsHeld()) << "a group takes the lock and gives it back";
  ASSERT_TRUE(r->BeginDrawHold(99));
  EXPECT_TRUE(w->NewButtonGroup("held", 0, 3, 10, 60, 0, 0, items, 3, kDefaultGaps, kw::Checkbox(true)));
  EXPECT_TRUE(r->OwnsDrawHold());
  EXPECT_TRUE(r->drawLock->IsHeld());
  EXPECT_EQ(r->drawHoldNesting, 0);
  EXPECT_TRUE(r->EndDrawHold());
  EXPECT_FALSE(r->drawLock->IsHeld());
  EXPECT_EQ(LiveButtons(w), 8);  // two groups of three and their measuring buttons
  DestroyBound(w);
}
