// The developer-controls column's adders: where each kind of control goes, the caption prefixes
// that put one beside or closer to the previous, default captions, sizes chosen from the window,
// labels beside or above, and a column with every kind of control (snapshot).
#include <gtest/gtest.h>

#include "FrontEndKit.h"
#include "controls/DevControls.h"
#include "controls/TextWidget.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Engine() comes first so that the engine is up before GetMainWindow() is asked for the parent,
// and WaitIdle() lets the GUI settle before a test adds or measures anything.
CDevControls* NewColumn(const kwType::ckw& options = kwType::kNoOptions) {
  Engine();
  auto* dev = new CDevControls(CWindow::GetMainWindow(), "adders", options);
  WaitIdle();
  return dev;
}

// A copy: the list grows under later placements.
stDevItem_t Item(CDevControls* dev, int n) {
  // Fields that are not copied below keep the defaults of stDevItem_t, so a test can read the
  // place, size, kind, control and smallSlider from the result and nothing more.
  const stDevItem_t& item = dev->GetItems().at(n);
  stDevItem_t copy;
  copy.x = item.x, copy.y = item.y, copy.width = item.width, copy.height = item.height;
  copy.kind = item.kind, copy.control = item.control, copy.smallSlider = item.smallSlider;
  return copy;
}
// Locations and sizes come packed in 64 bits, x or width in the low half and y or height in the
// high half. Going through the unsigned types and then int32_t keeps negative halves right:
// 0x00000028FFFFFFFB gives Low -5 and High 40.
int Low(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
int High(int64_t v) { return (int32_t)(uint32_t)((uint64_t)v >> 32); }

// Reads the text the window really carries, after the adder has taken its prefix off. The buffer
// holds 127 characters and the terminator, so a longer caption comes back cut; the long caption
// test asks for the text length instead.
std::string Caption(CButton* b) {
  char text[128] = {};
  GetWindowTextA(b->GetWindowHandle(), text, sizeof(text));
  return text;
}

}  // namespace

// Every test starts without columns or windows holding the pump (see CHoldingWindowsTest).
class DevControlsAdd : public CHoldingWindowsTest {};

// For buttons a leading "+" means beside the previous one. An empty caption is replaced by a
// numbered default.
TEST_F(DevControlsAdd, ButtonsStackFiveCloserAndGoBesideOnAPlus) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  CButton* a = dev->AddButton("");
  CButton* b = dev->AddButton("two");
  CButton* c = dev->AddButton("+three");
  // Both dashes are dropped from the caption, and the button still lands on a new row with the
  // same gap of 5 that a plain button gets.
  CButton* d = dev->AddButton("--four");
  ASSERT_TRUE(a->isValid() && b->isValid() && c->isValid() && d->isValid());
  EXPECT_EQ(Caption(a), "Button 1");
  EXPECT_EQ(Caption(c), "three");
  EXPECT_EQ(Caption(d), "four");
  const stDevItem_t ia = Item(dev, 0), ib = Item(dev, 1), ic = Item(dev, 2), id = Item(dev, 3);
  // After a button the gap is 5 instead of 10.
  EXPECT_EQ(ib.y, ia.y + ia.height + 5);
  EXPECT_EQ(ib.x, 10);
  EXPECT_EQ(ic.x, ib.x + ib.width + 10);
  EXPECT_EQ(ic.y, ib.y);
  EXPECT_EQ(id.x, 10);
  EXPECT_EQ(id.y, ic.y + ic.height + 5);
  // The "+" moved one button only; the column's own x is back at the margin for whatever comes
  // next.
  EXPECT_EQ(dev->GetX(), 10);
  // The recorded item and the real window must agree, since the other checks here read only the
  // record.
  EXPECT_EQ(Low(c->GetLocation()), ic.x);
}

// A caption far wider than the screen keeps its text whole, but the control's width (and so the
// images of its states) stops at the screen's; a short caption is measured as before.
TEST_F(DevControlsAdd, ControlsSizedByLongCaptionsStopAtTheScreensWidth) {
  // The three controls share one column, so the short button shows that the limit leaves ordinary
  // captions alone.
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  const std::string longCaption(200000, 'x');
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  CButton* shortButton = dev->AddButton("xx");
  CButton* button = dev->AddButton(longCaption.c_str());
  CButton* box = dev->AddCheckbox(longCaption.c_str());
  ASSERT_TRUE(shortButton->isValid() && button->isValid() && box->isValid());
  EXPECT_LT(Low(shortButton->GetSize()), 100);
  for (CButton* b : {button, box}) {
    // The lower bound shows that the long caption did widen the control; without it a control that
    // ignored its caption would pass the upper bound too.
    EXPECT_GT(Low(b->GetSize()), screen / 2);
    EXPECT_LE(Low(b->GetSize()), screen);
    EXPECT_EQ(GetWindowTextLengthA(b->GetWindowHandle()), (int)longCaption.size());
  }
}

// The signs mean something else here than for buttons: "-" puts a checkbox beside the previous
// one, "+" removes the usual gap of 10, and "--" stands for one literal dash in the caption.
TEST_F(DevControlsAdd, CheckboxPrefixes) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  CButton* first = dev->AddCheckbox("first");
  CButton* beside = dev->AddCheckbox("-beside");
  CButton* literal = dev->AddCheckbox("--dash");
  CButton* closer = dev->AddCheckbox("+closer");
  ASSERT_TRUE(first->isValid() && beside->isValid() && literal->isValid() && closer->isValid());
  EXPECT_EQ(Caption(beside), "beside");
  EXPECT_EQ(Caption(literal), "-dash");
  EXPECT_EQ(Caption(closer), "closer");
  const stDevItem_t i0 = Item(dev, 0), i1 = Item(dev, 1), i2 = Item(dev, 2), i3 = Item(dev, 3);
  EXPECT_EQ(i1.y, i0.y);
  EXPECT_EQ(i1.x, i0.x + 10 + i0.width);
  EXPECT_EQ(i2.x, 10);
  EXPECT_EQ(i2.y, i1.y + i1.height + 10);
  EXPECT_EQ(i3.y, i2.y + i2.height);  // 10 closer
  // A grid of three columns of 140: next column on the same row, then a new row.
  CButton* g1 = dev->AddCheckbox("[3]g1");
  CButton* g2 = dev->AddCheckbox("[3]g2");
  CButton* g3 = dev->AddCheckbox("[3]g3");
  ASSERT_TRUE(g1->isValid() && g2->isValid() && g3->isValid());
  EXPECT_EQ(Caption(g1), "g1");
  const stDevItem_t j1 = Item(dev, 4), j2 = Item(dev, 5), j3 = Item(dev, 6);
  // "+closer" already stands in the first grid column at x 10, so g1 takes the second (150), g2
  // the third (290), and g3 starts a new row at 10 with no gap above it.
  EXPECT_EQ(j1.x, 10 + 140);
  EXPECT_EQ(j1.y, i3.y);
  EXPECT_EQ(j2.x, 10 + 280);
  EXPECT_EQ(j3.x, 10);
  EXPECT_EQ(j3.y, j2.y + j2.height);
  // "[1]" straight below, "[[" a literal bracket, "{x=N}" an absolute x.
  CButton* below = dev->AddCheckbox("[1]below");
  CButton* bracket = dev->AddCheckbox("[[b]");
  CButton* placed = dev->AddCheckbox("{ X = 60 }placed");
  EXPECT_EQ(Caption(below), "below");
  EXPECT_EQ(Caption(bracket), "[b]");
  EXPECT_EQ(Caption(placed), "placed");
  EXPECT_EQ(Item(dev, 7).y, j3.y + j3.height);
  // The prefix is read whatever its case and inner spaces, and the x it sets holds for this
  // checkbox alone: the column's x is still 10 afterwards.
  EXPECT_EQ(Item(dev, 9).x, 60);
  EXPECT_EQ(dev->GetX(), 10);
}

// A "{x=N" with no closing brace uses the caption up: the checkbox takes its default caption and
// nothing is read past the caption's end.
TEST_F(DevControlsAdd, AnUnclosedXPrefixUsesUpTheCaption) {
  // The cases stop at different points of the prefix: after text that follows the number, after
  // the number, after the letter and after the brace.
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  for (const char* caption : {"{x=40 hello", "{x=40", "{x", "{"}) {
    SCOPED_TRACE(caption);
    size_t before = dev->GetItems().size();
    CButton* box = dev->AddCheckbox(caption);
    ASSERT_TRUE(box->isValid());
    ASSERT_EQ(dev->GetItems().size(), before + 1);
    // rfind with position 0 matches only at the start, so this checks the default caption's first
    // word and leaves its number open.
    EXPECT_EQ(Caption(box).rfind("Checkbox ", 0), 0u);
  }
  // A number that was read before the caption ran out still places the checkbox; without a number
  // it stays at the margin.
  EXPECT_EQ(Item(dev, 0).x, 40);
  EXPECT_EQ(Item(dev, 2).x, 10);
}

// The second checkbox asks to stand beside the first but would pass the right margin, so it goes
// to x 10 on the next row, directly below and without the usual gap of 10.
TEST_F(DevControlsAdd, ABesideCheckboxPastTheMarginWraps) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddCheckbox("a rather long checkbox caption here");
  dev->AddCheckbox("-and another long caption that cannot fit");
  const stDevItem_t a = Item(dev, 0), b = Item(dev, 1);
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, a.y + a.height);
}

// With the previous control ending at y 40, the input box goes to 50 after a checkbox and to 60
// after a button. A second input box keeps the gap of 10, even with a null caption.
TEST_F(DevControlsAdd, InputBoxesKeepCloseToCheckboxesAndInputBoxes) {
  QUOR_WATCHDOG(60);
  struct {
    const char* name;
    bool afterButton;
    int extra;
  } cases[] = {{"after a checkbox", false, 0}, {"after a button", true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDevControls* dev = NewColumn();
    if (c.afterButton)
      dev->AddButton("b");
    else
      dev->AddCheckbox("c");
    const stDevItem_t prev = Item(dev, 0);
    CEditBox* box = dev->AddInputBox("Name");
    ASSERT_NE(box, &CEditBox::Empty());
    EXPECT_EQ(Item(dev, 1).y, prev.y + prev.height + 10 + c.extra);
    CEditBox* second = dev->AddInputBox(nullptr);
    ASSERT_NE(second, &CEditBox::Empty());
    EXPECT_EQ(Item(dev, 2).y, Item(dev, 1).y + Item(dev, 1).height + 10);
  }
}

// Each case gets its own column. A width option below 250 does not shrink the slider, the style is
// matched whatever its case, and a window 200 wide both narrows the slider and makes it a small
// one without being asked.
TEST_F(DevControlsAdd, SliderWidths) {
  QUOR_WATCHDOG(60);
  struct {
    const char* name;
    int windowWidth;  // 0: the default 410
    const char* style;
    int width;  // 0: no option
    int want;
    bool small;
  } cases[] = {
      {"default", 0, nullptr, 0, 250, false},
      {"a narrow option keeps the minimum", 0, nullptr, 100, 250, false},
      {"long", 0, "long", 0, 300, false},
      {"longest", 0, "Longest", 0, 380, false},
      {"small", 0, "small", 0, 250, true},
      {"narrow window", 200, nullptr, 0, 180, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An option list is passed on only when something was added to it; otherwise kNoOptions is
    // used.
    stKwList_t<1> columnOptions;
    if (c.windowWidth) columnOptions.Add(kw::Width(c.windowWidth));
    CDevControls* dev = NewColumn(c.windowWidth ? columnOptions.Head() : kwType::kNoOptions);
    dev->AddButton("b");  // sizes the window to the column
    stKwList_t<2> list;
    if (c.style) list.Add(kw::Style(c.style));
    if (c.width) list.Add(kw::Width(c.width));
    CSlider* s = dev->AddSlider("s", list.count ? list.Head() : kwType::kNoOptions);
    ASSERT_TRUE(s != &CSlider::Empty());
    EXPECT_EQ(Item(dev, 1).smallSlider, c.small);
    // The slider may come out up to 20 wider than the nominal width, so a range is checked: 250 to
    // 270 for the default.
    EXPECT_GE(Item(dev, 1).width, c.want);
    EXPECT_LE(Item(dev, 1).width, c.want + 20);
  }
}

TEST_F(DevControlsAdd, AComboLabelThatDoesNotFitGoesAbove) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  const int y = dev->GetNextY() - 5;
  CComboBox* beside = dev->AddComboBox("one\ntwo\nthree", kw::Title("Pick") + kw::Default(2));
  ASSERT_TRUE(beside != &CComboBox::Empty());
  EXPECT_EQ(beside->GetSelection(), 2);
  EXPECT_EQ(High(beside->GetLocation()), Item(dev, 1).y);
  // Read before the combo box is added, because adding it moves the next row on.
  const int y2 = dev->GetNextY();
  CComboBox* above =
      dev->AddComboBox("a\nb", kw::Title("A label far too long to stand beside the box on the right"));
  ASSERT_TRUE(above != &CComboBox::Empty());
  SIZE label =
      dev->GetWindow()->GetTextSize("Arial,12", "A label far too long to stand beside the box on the right");
  // The label takes the row and the box goes 5 below it: with the row at 100 and a label 18 high,
  // the box is at 123. The item records the box's y, not the label's.
  EXPECT_EQ(High(above->GetLocation()), y2 + (int)label.cy + 5);
  EXPECT_EQ(Item(dev, 2).y, y2 + (int)label.cy + 5);
  (void)y;
}

// The blank line makes no button, so "gamma" has index 2, and the "|checked|" suffix stays out of
// the caption.
TEST_F(DevControlsAdd, RadioGroupsDropTheStateSuffix) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  ButtonGroup group;
  dev->AddRadioButtons(group, "alpha\nbeta|checked|\n\ngamma", kw::Default(1));
  ASSERT_NE(group.groupId, 0);
  EXPECT_EQ(Caption(group.GetButton(0)), "alpha");
  EXPECT_EQ(Caption(group.GetButton(1)), "beta");
  EXPECT_EQ(Caption(group.GetButton(2)), "gamma");
  EXPECT_EQ(group.GetChecked(), 1);
  EXPECT_EQ(Item(dev, 0).kind, DevItemKind::RadioGroup);
  ButtonGroup none;
  // With only blank lines there is nothing to build: the group id stays 0 and the column gets no
  // item. The count of 1 also shows that a whole group is a single item.
  dev->AddRadioButtons(none, "\n\n");
  EXPECT_EQ(none.groupId, 0);
  EXPECT_EQ(dev->GetItems().size(), 1u);
}

// "-" and "{+ 5}" each take away the gap of 10. Braces that hold something else are no such
// prefix, so the last widget keeps the gap.
TEST_F(DevControlsAdd, TextWidgetsStackCloserOnAPrefix) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  CTextWidget* a = dev->AddTextWidget("first", 0);
  CTextWidget* b = dev->AddTextWidget("-second", 0);
  CTextWidget* c = dev->AddTextWidget("{+ 5}third", 0);
  CTextWidget* d = dev->AddTextWidget("{other}", 0);
  ASSERT_TRUE(a->IsLive() && b->IsLive() && c->IsLive() && d->IsLive());
  const stDevItem_t i0 = Item(dev, 0), i1 = Item(dev, 1), i2 = Item(dev, 2), i3 = Item(dev, 3);
  EXPECT_EQ(i1.y, i0.y + i0.height);
  EXPECT_EQ(i2.y, i1.y + i1.height);
  EXPECT_EQ(i3.y, i2.y + i2.height + 10);
}

TEST_F(DevControlsAdd, ATallCaptionPushesTheNextRowDown) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  CBitmap small(stBitmap24_t::Make(20, 10));
  small.Fill(RgbColor(255, 0, 0));
  const int y = dev->GetNextY();
  ASSERT_TRUE(dev->AddBitmap(small, "Tall caption"));
  SIZE text = dev->GetWindow()->GetTextSize("14", "Tall caption");
  // The row is as high as the taller of bitmap and caption. With text 16 high beside the bitmap's
  // 10, the next row is at y + 10 + 6 + 10, which is y + 26.
  EXPECT_EQ(dev->GetNextY(), y + 10 + (int)text.cy - 10 + 10);
  // An empty bitmap is refused only when there is no caption either; a caption alone is enough to
  // make a row.
  EXPECT_FALSE(dev->AddBitmap(stBitmap24_t{}, ""));
  EXPECT_TRUE(dev->AddBitmap(stBitmap24_t{}, "caption only"));
}

TEST_F(DevControlsAdd, ATextWindowIsAsHighAsItsLines) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  CWindow* w = dev->AddText("line one\nline two", kw::Font("Arial,12"));
  ASSERT_TRUE(w->isValid());
  SIZE line = dev->GetWindow()->GetTextSize("Arial,12", "line one");
  // Two lines of text and 4 extra pixels, with 2 pixels of tolerance.
  EXPECT_NEAR(w->GetClientSize().cy, 2 * line.cy + 4, 2);
  // The overload that takes a number first uses it as the client height, whatever the text needs.
  CWindow* fixed = dev->AddText(33, "x");
  EXPECT_EQ(fixed->GetClientSize().cy, 33);
}

TEST_F(DevControlsAdd, WindowsTakeALabelAndLines) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  // The two fives cancel out, so the window is expected exactly at GetNextY(), which has to be
  // read before the window is added.
  const int y = dev->GetNextY() - 5 + 5;
  CWindow* w = dev->AddWindow(nullptr, 3);
  ASSERT_TRUE(w->isValid());
  const stDevItem_t item = Item(dev, 1);
  EXPECT_EQ(item.kind, DevItemKind::Window);
  EXPECT_EQ(item.y, y);
  EXPECT_GT(item.height, w->GetClientSize().cy);  // the label's height is counted
  EXPECT_EQ(w->GetClientSize().cx, 380);
  // A negative line count gives the shared fallback window and adds no item, which is why the next
  // window is item 2.
  EXPECT_EQ(dev->AddWindow("x", -1), &CWindow::Fallback());
  CWindow* bare = dev->AddWindow("", 2);
  ASSERT_TRUE(bare->isValid());
  // An empty caption means no label, unlike a null one, so the item is just as high as the window
  // itself.
  EXPECT_EQ(Item(dev, 2).height, bare->GetWindowSize(true).cy);
}

TEST_F(DevControlsAdd, AColumnWithEveryKind) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("Run");
  dev->AddButton("+Stop");
  dev->AddCheckbox("Show grid");
  dev->AddCheckbox("-Snap");
  ButtonGroup group;
  dev->AddRadioButtons(group, "Red\nGreen\nBlue", kw::Title("Colour"));
  dev->AddSlider("Speed");
  dev->AddInputBox("Name");
  dev->AddComboBox("Small\nMedium\nLarge", kw::Title("Size") + kw::Default(1));
  dev->AddTextWidget("A text widget line", 0);
  dev->AddText("A text window\nof two lines");
  CBitmap picture(stBitmap24_t::Make(40, 24));
  picture.Fill(RgbColor(250, 180, 40));
  dev->AddBitmap(picture, "A bitmap");
  CWindow* w = dev->AddWindow("Output", 3);
  w->Write("child window text");
  WaitIdle();
  EXPECT_EQ(dev->GetItems().size(), 12u);
  int lastBottom = 0;
  // The lowest edge is searched over all items, since controls can share a row and the last one
  // added need not reach lowest. The column's window must have grown to hold it.
  for (const stDevItem_t& item : dev->GetItems()) lastBottom = std::max(lastBottom, item.y + item.height);
  EXPECT_GE(dev->GetWindow()->GetClientSize().cy, lastBottom);
  SaveWindowPng(dev->GetWindow()->GetWindowHandle(), "dev_controls_every_kind.png");
}
