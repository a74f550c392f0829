// Controls made on a CWindow: the fallbacks of a window that is gone, the options each creator
// applies itself (size, items, selection, hidden, font, label side, rollover), and a look at a
// window holding one control of each kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "controls/EmptyControls.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Each test makes its own window here and ends it with DestroyBound, so no control or selection
// carries over from one test to the next.
CWindow* NewBound(int width = 420, int height = 300) {
  return NewBoundWindow(40, 40, width, height, "controls");
}

// Sizes and locations come as one 64-bit number: width or x in the low half, height or y in the
// high half. A control 150 wide and 24 high is 24 * 2^32 + 150, from which Low gives 150 and High
// 24. Going through uint32_t drops the other half before the sign is taken.
int Low(int64_t packed) { return (int)(uint32_t)packed; }
int High(int64_t packed) { return (int)(uint32_t)((uint64_t)packed >> 32); }

// Walks the engine's linked list of control records from its head. Gives nullptr when no record
// carries the handle, so callers check the result before they read a block from it.
stEngineControl_t* RecordOfHwnd(HWND hwnd) {
  for (stEngineControl_t* r = Engine()->controlList.load(); r; r = r->next)
    if (r->hWnd == hwnd) return r;
  return nullptr;
}

// lfHeight is negative when a font is asked for by character height, hence the absolute value: -13
// and 13 both count as 13. A control that was never given a font answers WM_GETFONT with null,
// which gives 0 here and so can't pass for a real size.
int FontHeightOf(HWND control) {
  HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
  return font ? std::abs((int)FontOf(font).lfHeight) : 0;
}

}  // namespace

TEST(ControlCreate, AWindowThatIsGoneGivesEachKindsEmptyObject) {
  CWindow* w = NewBound();
  DestroyBound(w);
  // The creators return different types, so every result is cast to void* and one loop can compare
  // them. It is the address that counts: the very same shared object must come back, not merely
  // one that is also empty. Checkboxes and core buttons share the plain button's.
  const struct {
    const char* what;
    std::function<void*()> make;
    void* empty;
  } kCases[] = {
      {"button", [&] { return (void*)w->NewButton(5, 5, "a"); }, &EmptyButton()},
      {"checkbox", [&] { return (void*)w->NewCheckbox(5, 5, 80, "a"); }, &EmptyButton()},
      {"button core", [&] { return (void*)w->NewButtonCore(nullptr, 2, 5, 5, 0, 0, L"a"); }, &EmptyButton()},
      {"combo box", [&] { return (void*)w->NewComboBox(5, 5, 100); }, &EmptyComboBox()},
      {"combo box with items", [&] { return (void*)w->NewComboBox(5, 5, 100, "a\nb", kw::Default(1)); },
       &EmptyComboBox()},
      {"list box", [&] { return (void*)w->NewListBox(nullptr, 5, 5, 100, 80); }, &EmptyListBox()},
      {"list box with items", [&] { return (void*)w->NewListBox(5, 5, 100, 80, "a\nb"); }, &EmptyListBox()},
      {"input box", [&] { return (void*)w->NewInputBox(5, 5, 0, 0, kw::Label("x")); }, &EmptyEditBox()},
      {"slider", [&] { return (void*)w->NewSlider(5, 5, 100, "s"); }, &EmptySlider()},
  };
  // The creators run only here, after the window was destroyed above; building the table calls
  // none of them.
  for (const auto& c : kCases) EXPECT_EQ(c.make(), c.empty) << c.what;
}

// A control the engine refuses gives null, so the caller learns that no control was made (the forms
// with items and the slider's settings then do nothing); the input box comes back as a front end
// of its own that is bound to nothing. The engine refuses every control while the window record
// has lost its handle.
TEST(ControlCreate, ARefusedControlGivesNullAndAnUnboundInputBox) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  // Kept so that the record can be given its handle back; DestroyBound at the end needs the window
  // whole again.
  HWND saved = r->hWnd;
  CQuorkit::RunOnGuiThread([&] { r->hWnd = nullptr; });
  const struct {
    const char* what;
    std::function<void*()> make;
  } kCases[] = {
      {"button", [&] { return (void*)w->NewButton(5, 5, "a"); }},
      {"checkbox", [&] { return (void*)w->NewCheckbox(5, 5, 80, "a"); }},
      {"button core", [&] { return (void*)w->NewButtonCore(nullptr, 2, 5, 5, 0, 0, L"a"); }},
      {"combo box", [&] { return (void*)w->NewComboBox(5, 5, 100); }},
      {"combo box with items", [&] { return (void*)w->NewComboBox(5, 5, 100, "a\nb", kw::Default(1)); }},
      {"list box", [&] { return (void*)w->NewListBox(nullptr, 5, 5, 100, 80); }},
      {"list box with items", [&] { return (void*)w->NewListBox(5, 5, 100, 80, "a\nb", kw::Default(1)); }},
      {"slider", [&] { return (void*)w->NewSlider(5, 5, 100, "s"); }},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.make(), nullptr) << c.what;
  // Kept out of the table because its result is not null. The null first argument leaves it to the
  // window to make the front end; a later test hands in one of its own.
  CEditBox* box = w->NewInputBoxCore(nullptr, 5, 5, 0, 0, "text", kw::Label("x"));
  // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
  // record would stay without its handle.
  CQuorkit::RunOnGuiThread([&] { r->hWnd = saved; });
  ASSERT_NE(box, nullptr);
  // The shared empty box must not come back here: the test deletes what it was given.
  EXPECT_NE(box, &EmptyEditBox());
  EXPECT_EQ(box->GetControlId(), 0);
  EXPECT_EQ(box->GetText(), "");
  EXPECT_FALSE(box->SetText("more"));
  // Bound to nothing, nothing else refers to it: the caller is its only owner.
  delete box;
  DestroyBound(w);
}

TEST(ControlCreate, ButtonsFitTheirTextUnlessAWidthIsGiven) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CButton* fitted = w->NewButton(10, 10, "A rather long caption");
  CButton* narrow = w->NewButton(10, 50, "OK");
  CButton* fixed = w->NewButton(10, 90, 150, "OK");
  CButton* check = w->NewCheckbox(10, 130, 120, "tick");
  ASSERT_TRUE(fitted->isValid() && narrow->isValid() && fixed->isValid() && check->isValid());
  WaitIdle();
  // Only the order of the widths is checked, as the exact numbers depend on how the font measures
  // the captions.
  EXPECT_GT(Low(fitted->GetSize()), Low(narrow->GetSize()));
  EXPECT_EQ(Low(fixed->GetSize()), 150);
  // Only the width was given: the height stays the automatic one.
  EXPECT_EQ(High(fixed->GetSize()), High(narrow->GetSize()));
  // Without this, two heights of 0 would satisfy the comparison before it.
  EXPECT_GT(High(narrow->GetSize()), 0);
  // A checkbox comes back as a CButton like the others, so what sets it apart is read from the
  // engine's record.
  stEngineControl_t* r = RecordOfHwnd(check->GetWindowHandle());
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Block<stButtonData_t>().isCheckbox);
  DestroyBound(w);
}

TEST(ControlCreate, ComboBoxWithItemsTakesItsDefaultAndHiddenOptions) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  // Items are split at line breaks and the default counts from 0, so 2 picks "blue" out of four.
  CComboBox* shown = w->NewComboBox(10, 10, 120, "red\ngreen\nblue\nblack", kw::Default(2));
  CComboBox* hidden = w->NewComboBox(10, 60, 120, "red\ngreen", kw::Default(1) + kw::Hidden(true));
  // 1.9 must select "b" at index 1; rounding would give 2 and select "c".
  CComboBox* fromFloat = w->NewComboBox(10, 110, 120, "a\nb\nc", kw::Default(1.9f));
  WaitIdle();
  ASSERT_NE(shown->GetWindowHandle(), nullptr);
  EXPECT_EQ(shown->GetCount(), 4);
  EXPECT_EQ(SendMessageW(shown->GetWindowHandle(), CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(IsWindowVisible(shown->GetWindowHandle()));
  ASSERT_NE(hidden->GetWindowHandle(), nullptr);
  // Hiding the box must not cost it its selection: both options of the sum take effect.
  EXPECT_EQ(SendMessageW(hidden->GetWindowHandle(), CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindowHandle()));
  // A float default is cut toward zero.
  EXPECT_EQ(SendMessageW(fromFloat->GetWindowHandle(), CB_GETCURSEL, 0, 0), 1);
  DestroyBound(w);
}

TEST(ControlCreate, BoxesWithoutAFontOptionGetSize13) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CComboBox* plain = w->NewComboBox(10, 10, 120);
  // The number after the comma is the height expected below, which shows that 13 is only a
  // fallback and does not override a font that was named.
  CComboBox* large = w->NewComboBox(10, 60, 120, kw::Font("arial,22"));
  CEditBox* input = w->NewInputBox(10, 110, 120, 0);
  WaitIdle();
  EXPECT_EQ(FontHeightOf(plain->GetWindowHandle()), 13);
  EXPECT_EQ(FontHeightOf(large->GetWindowHandle()), 22);
  EXPECT_EQ(FontHeightOf(input->GetWindowHandle()), 13);
  DestroyBound(w);
}

TEST(ControlCreate, ListBoxSelectsOnlyAmongItems) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CListBox* withItems = w->NewListBox(10, 10, 120, 80, "one\ntwo\nthree", kw::Default(1));
  CListBox* empty = w->NewListBox(150, 10, 120, 80, "", kw::Default(0));
  CListBox* hidden = w->NewListBox(10, 120, 120, 80, "one", kw::Hidden(true));
  WaitIdle();
  ASSERT_TRUE(withItems->isValid() && empty->isValid() && hidden->isValid());
  EXPECT_EQ(withItems->GetCount(), 3);
  EXPECT_EQ(SendMessageW(withItems->GetWindowHandle(), LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(empty->GetCount(), 0);
  // A default of 0 has no item to land on, so the list box reports LB_ERR (-1), its answer for no
  // selection.
  EXPECT_EQ(SendMessageW(empty->GetWindowHandle(), LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(IsWindowVisible(withItems->GetWindowHandle()));
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindowHandle()));
  DestroyBound(w);
}

TEST(ControlCreate, InputBoxWidthTextAndFocus) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CEditBox* box = w->NewInputBoxCore(nullptr, 20, 20, 0, 0, "hello");
  CEditBox* wide = w->NewInputBox(20, 50, 200, 0);
  CEditBox* mine = new CEditBox;
  // A front end passed in is the one bound and returned, so both pointers must be equal.
  CEditBox* handedIn = w->NewInputBoxCore(mine, 20, 80, 90, 0, nullptr);
  WaitIdle();
  EXPECT_EQ(handedIn, mine);
  EXPECT_EQ(box->GetWidth(), wide->GetWidth()) << "no width is 200";
  EXPECT_LT(mine->GetWidth(), wide->GetWidth());
  EXPECT_EQ(box->GetText(), "hello");
  EXPECT_TRUE(IsWindowVisible(box->GetWindowHandle()));
  // The box made last has the focus.
  HWND focused = nullptr;
  // GetFocus answers only for the calling thread's own windows, so it has to be asked on the GUI
  // thread; the test's thread would get null.
  CQuorkit::RunOnGuiThread([&] { focused = GetFocus(); });
  EXPECT_EQ(focused, mine->GetWindowHandle());
  DestroyBound(w);
}

// Where the label of an input box goes: right when no side is named; top or bottom win over left.
TEST(ControlCreate, InputBoxLabelSide) {
  QUOR_WATCHDOG(60);
  const RgbColor red(255, 0, 0);
  const struct {
    const char* what;
    bool left, top, bottom;
    int expected;  // 1 above, 2 below, 3 right, 4 left
  } kCases[] = {
      {"none", false, false, false, 3},
      {"left", true, false, false, 4},
      {"left and top", true, true, false, 1},
      {"bottom", false, false, true, 2},
  };
  for (const auto& c : kCases) {
    // A fresh window for each case, so that no label drawn by an earlier case is left in the
    // pixels searched.
    CWindow* w = NewBound(400, 240);
    // White has green and blue at 255, far above the limit of 90 used below, so the background
    // never counts as red.
    w->Cls(RgbColor(255, 255, 255));
    // The options differ from case to case, so they are gathered one by one. The list has to live
    // until the creator returns, as Head() is what is passed on.
    stKwList_t<10> options;
    options.Add(kw::Label("Label"));
    options.Add(kw::LabelColor(red));
    options.Add(kw::LabelFont(20));
    if (c.left) options.Add(kw::LabelLeft(true));
    if (c.top) options.Add(kw::LabelTop(true));
    if (c.bottom) options.Add(kw::LabelBottom(true));
    CEditBox* box = w->NewInputBox(140, 100, 100, 0, options.Head());
    WaitIdle();
    ASSERT_TRUE(box->GetWindowHandle()) << c.what;
    int64_t at = box->GetLocation(true);
    int x = Low(at), y = High(at), width = box->GetWidth(), height = box->GetHeight();
    stEngineWindow_t* r = RecordOf(w);
    // Red pixels in each band around the box: above, below, right, left.
    const RECT bands[4] = {{x - 60, y - 40, x + width + 60, y - 1},
                           {x - 60, y + height + 1, x + width + 60, y + height + 40},
                           {x + width + 1, y - 5, x + width + 120, y + height + 5},
                           {x - 120, y - 5, x - 1, y + height + 5}};
    // 0 means no label was found yet. No case expects 0, so a label that is missing altogether
    // fails the final check.
    int found = 0;
    for (int side = 0; side < 4; side++) {
      bool hit = false;
      for (int py = bands[side].top; py < bands[side].bottom && !hit; py++)
        for (int px = bands[side].left; px < bands[side].right && !hit; px++) {
          uint32_t p = BufferPixel(r, px, py);
          // The limits leave room for slightly blended pixels: pure red (255, 0, 0) passes, while
          // red mixed half with white, about (255, 128, 128), does not.
          hit = ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
      if (hit) {
        EXPECT_EQ(found, 0) << c.what << ": the label shows on two sides";
        // Bands are indexed from 0 and the expected sides numbered from 1: a hit in band 2, to the
        // right of the box, gives 3.
        found = side + 1;
      }
    }
    EXPECT_EQ(found, c.expected) << c.what;
    DestroyBound(w);
  }
}

TEST(ControlCreate, SliderHiddenAndRollover) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CSlider* shown = w->NewSlider(10, 10, 200, "speed", kw::AllowRollover(true));
  CSlider* hidden = w->NewSlider(10, 80, 200, kw::Hidden(true));
  WaitIdle();
  ASSERT_NE(shown->GetWindowHandle(), nullptr);
  ASSERT_NE(hidden->GetWindowHandle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(shown->GetWindowHandle()));
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindowHandle()));
  stEngineControl_t* r = RecordOfHwnd(shown->GetWindowHandle());
  // If no record carries the slider's handle, it is looked up by number instead. FindControl takes
  // one less than the id in the link, so id 5 asks for 4.
  if (!r) r = Engine()->FindControl(shown->Link().id - 1);
  ASSERT_NE(r, nullptr);
  // The rollover option ends up as the wrap flag in the slider's own data block.
  EXPECT_TRUE(r->Block<stSliderData_t>().wrap);
  DestroyBound(w);
}

// Nothing compares the picture with a reference: the test fails only if no file could be saved,
// and the printed path lets a person judge the looks.
TEST(ControlCreate, OneOfEachKindLooksRight) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound(480, 320);
  w->NewButton(20, 20, "Push me");
  w->NewCheckbox(20, 60, 140, "Check me");
  w->NewComboBox(200, 20, 150, "Apples\nPears\nPlums", kw::Default(1));
  w->NewListBox(200, 70, 150, 90, "First\nSecond\nThird", kw::Default(2));
  w->NewInputBox(20, 200, 160, 0, kw::Label("Name") + kw::LabelTop(true));
  w->NewSlider(200, 200, 220, "Level");
  // Drawing must be brought up to date and finished before the snapshot, or the picture could lack
  // the controls made last.
  w->Update();
  WaitIdle();
  std::string path = SaveWindowPng(w->GetWindowHandle(), "control-create-one-of-each.png");
  EXPECT_FALSE(path.empty());
  std::printf("snapshot: %s\n", path.c_str());
  DestroyBound(w);
}
