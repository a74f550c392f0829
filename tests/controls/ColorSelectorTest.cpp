// The colour selector: embedded and as a popup, its Ok, Cancel and close box, values typed into
// its boxes (in and out of range), the wheel and arrow directions on its boxes, the wheel and the
// boxes following each other, moving a popup, its background options, a selector whose window
// went, and the empty selector.
#include "controls/ColorSelector.h"

#include <gtest/gtest.h>

#include "FrontEndKit.h"
#include "controls/ArrowBox.h"
#include "controls/ColorWheel.h"
#include "platform/user/MessageBox.h"
#include "support/BitmapPixels.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

ColorSelector* NewEmbedded(CWindow* w, const kwType::ckw& options = kwType::kNoOptions) {
  auto* s = new ColorSelector(w, 10, 10, options);
  WaitIdle();
  return s;
}

ColorSelector* NewPopup(const kwType::ckw& options = kwType::kNoOptions) {
  Engine();
  auto* s = new ColorSelector(60, 60, options);
  WaitIdle();
  return s;
}

void Enter(CEditBox* box, const char* text) {
  ClickCentre(box->GetWindowHandle());
  SetWindowTextA(box->GetWindowHandle(), "");
  Type(text);
  Key(VK_RETURN);
}

std::string BoxText(ColorSelector* s, int n) { return TextOf(s->GetBox(n)->GetWindowHandle()); }

}  // namespace

TEST(ColorSelector, EmbeddedItHasNoOkOrCancel) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  EXPECT_FALSE(s->IsPopup());
  EXPECT_EQ(s->GetOkButton(), nullptr);
  EXPECT_EQ(s->GetCancelButton(), nullptr);
  EXPECT_FALSE(s->OkPressed(true));
  EXPECT_FALSE(s->CancelPressed(false));
  EXPECT_TRUE(Same(s->GetRGBValue(), RgbColor(255, 0, 0)));
  EXPECT_EQ(BoxText(s, 0), "255");
  EXPECT_EQ(BoxText(s, 1), "0");
  EXPECT_EQ(BoxText(s, 2), "0");
  // The wheel and the boxes' arrows are there; the swatch shows the colour.
  EXPECT_TRUE(s->GetWheel()->IsValidWheel());
  for (int i = 0; i < 3; i++) EXPECT_NE(s->GetBox(i)->GetArrowBox(), nullptr);
  EXPECT_EQ(s->GetWindow()->GetClientSize().cx, 230 + 150);
  EXPECT_EQ(s->GetWindow()->GetClientSize().cy, 230 + 40);
  HWND hwnd = s->GetWindow()->GetWindowHandle();
  EXPECT_EQ(ScreenPixel(hwnd, 230 + 20 + 15 + 40, 60), Bgrx(RGB(255, 0, 0)));
  EXPECT_EQ(ScreenPixel(hwnd, 230 + 20 + 15 + 1, 60), Bgrx(RGB(255, 255, 255)));
  SaveWindowPng(w->GetWindowHandle(), "colour_selector_embedded.png");
  DestroyWindow(w);
}

TEST(ColorSelector, APopupHasOkAndCancel) {
  QUOR_WATCHDOG(60);
  ColorSelector* s = NewPopup();
  ASSERT_TRUE(s->IsValid());
  EXPECT_TRUE(s->IsPopup());
  ASSERT_NE(s->GetOkButton(), nullptr);
  ASSERT_NE(s->GetCancelButton(), nullptr);
  HWND hwnd = s->GetWindow()->GetWindowHandle();
  char title[64] = {};
  GetWindowTextA(hwnd, title, sizeof(title));
  EXPECT_STREQ(title, "Quorkit Color Selector");
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(s->GetWindow()->GetClientSize().cy, 230 + 70);
  // The popup's two colours run down its background.
  EXPECT_EQ(ScreenPixel(hwnd, 2, 1), Bgrx(RGB(0, 30, 128)));
  SaveWindowPng(hwnd, "colour_selector_popup.png");
  const struct {
    const char* name;
    CButton* button;
    bool (ColorSelector::*pressed)(bool);
  } cases[] = {{"Ok", s->GetOkButton(), &ColorSelector::OkPressed},
               {"Cancel", s->GetCancelButton(), &ColorSelector::CancelPressed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE((s->*c.pressed)(true));
    ClickCentre(c.button->GetWindowHandle());
    EXPECT_TRUE((s->*c.pressed)(true));
    EXPECT_TRUE((s->*c.pressed)(false));
    EXPECT_FALSE((s->*c.pressed)(true));
  }
  s->Hide(true);
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// The close box hides the popup and counts as Cancel; with close disabled it stays, and both are
// still reported.
TEST(ColorSelector, TheCloseBoxClosesOrOnlyReports) {
  QUOR_WATCHDOG(60);
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "close disabled" : "close allowed");
    ColorSelector* s = NewPopup();
    ASSERT_TRUE(s->IsValid());
    EXPECT_TRUE(s->DisableClose(disabled));
    HWND hwnd = s->GetWindow()->GetWindowHandle();
    quor_test_click_close_box((uintptr_t)hwnd);
    WaitIdle();
    EXPECT_EQ(IsWindowVisible(hwnd) != 0, disabled);
    EXPECT_TRUE(s->WindowClosed(true));
    EXPECT_TRUE(s->WindowClosed(false));
    EXPECT_FALSE(s->WindowClosed(true));
    EXPECT_TRUE(s->CancelPressed(false));
    EXPECT_FALSE(s->OkPressed(true));
    s->Hide(true);
  }
}

// A number confirmed with Return moves the wheel; one out of 0..255 is explained by the box and
// changes nothing; typing alone changes nothing either.
TEST(ColorSelector, TypedValuesMoveTheWheelWithinTheirRange) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  Enter(s->GetBox(1), "100");
  EXPECT_TRUE(Same(s->GetRGBValue(), RgbColor(255, 100, 0)));
  EXPECT_TRUE(s->ValueChanged(false));
  EXPECT_FALSE(s->ValueChanged(true));

  int boxes = GetLastMessageBoxForTest().count;
  quor_test_answer_message_box(IDOK);
  Enter(s->GetBox(0), "300");
  stMessageBoxRecord_t box = GetLastMessageBoxForTest();
  EXPECT_EQ(box.count, boxes + 1);
  EXPECT_EQ(box.text, "Please enter a value between 0 and 255 on selected Edit Box.");
  EXPECT_TRUE(Same(s->GetRGBValue(), RgbColor(255, 100, 0)));
  EXPECT_FALSE(s->ValueChanged(true));

  ClickCentre(s->GetBox(2)->GetWindowHandle());
  SetWindowTextA(s->GetBox(2)->GetWindowHandle(), "");
  Type("40");
  EXPECT_TRUE(Same(s->GetRGBValue(), RgbColor(255, 100, 0)));
  EXPECT_FALSE(s->ValueChanged(true));
  DestroyWindow(w);
}

// Wheel up and the up arrow raise a value by one; wheel down and the down arrow lower it. The
// wheel follows each step.
TEST(ColorSelector, TheWheelAndTheArrowsStepTheBoxes) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  ASSERT_TRUE(s->SetRGBValue(RgbColor(100, 100, 100)));
  WaitIdle();
  const struct {
    const char* name;
    int box;
    int delta;  // a wheel notch, or 0 for an arrow
    bool up;    // which arrow
    RgbColor after;
  } cases[] = {
      {"wheel up on red", 0, 120, false, RgbColor(101, 100, 100)},
      {"wheel down on green", 1, -120, false, RgbColor(101, 99, 100)},
      {"up arrow on blue", 2, 0, true, RgbColor(101, 99, 101)},
      {"down arrow on red", 0, 0, false, RgbColor(100, 99, 101)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s->ValueChanged(false);
    CEditBox* box = s->GetBox(c.box);
    if (c.delta) {
      WheelAt(box->GetWindowHandle(), c.delta);
    } else {
      CArrowBox* arrows = box->GetArrowBox();
      // The arrows repeat at once while held; a click's two steps must not let a repeat in.
      arrows->GetUpButton()->SetAutoRepeat(0, 60000);
      arrows->GetDownButton()->SetAutoRepeat(0, 60000);
      ClickCentre((c.up ? arrows->GetUpButton() : arrows->GetDownButton())->GetWindowHandle());
    }
    EXPECT_TRUE(Same(s->GetRGBValue(), c.after));
    EXPECT_TRUE(s->ValueChanged(false));
  }
  DestroyWindow(w);
}

// Setting the colour is not a change of the user's; turning the wheel is, and the boxes follow.
TEST(ColorSelector, TheBoxesFollowTheWheel) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  EXPECT_TRUE(s->SetRGBValue(RgbColor(12, 34, 56)));
  WaitIdle();
  EXPECT_FALSE(s->ValueChanged(true));
  EXPECT_EQ(BoxText(s, 0), "12");
  EXPECT_EQ(BoxText(s, 1), "34");
  EXPECT_EQ(BoxText(s, 2), "56");
  CColorWheelWidget* wheel = s->GetWheel();
  POINT c = wheel->GetCenter();
  ClickAt(wheel->GetWindowHandle(), c.x - wheel->GetRadius(), c.y);
  EXPECT_TRUE(s->ValueChanged(false));
  RgbColor now = s->GetRGBValue();
  EXPECT_EQ(BoxText(s, 0), std::to_string(now.red));
  EXPECT_EQ(BoxText(s, 1), std::to_string(now.green));
  EXPECT_EQ(BoxText(s, 2), std::to_string(now.blue));
  // Half a turn from red: the blue and green parts lead.
  EXPECT_GT(now.blue, now.red);
  EXPECT_GT(now.green, now.red);
  SaveWindowPng(w->GetWindowHandle(), "colour_selector_turned.png");
  DestroyWindow(w);
}

TEST(ColorSelector, APopupMovesRelativeToItsParentsClientArea) {
  QUOR_WATCHDOG(60);
  ColorSelector* s = NewPopup();
  ASSERT_TRUE(s->IsValid());
  s->SetLocation(10, 10);
  WaitIdle();
  POINT origin{0, 0};
  ClientToScreen(CWindow::GetMainWindow()->GetWindowHandle(), &origin);
  RECT r{};
  GetWindowRect(s->GetWindow()->GetWindowHandle(), &r);
  EXPECT_EQ(r.left, origin.x + 10);
  EXPECT_EQ(r.top, origin.y + 10);
  s->Hide(true);
}

// A second name that is no colour leaves the first alone: one colour all the way down. Two
// colours run from the first at the top towards the second.
TEST(ColorSelector, ABackgroundWhoseSecondNameIsNoColourIsPlain) {
  QUOR_WATCHDOG(60);
  const struct {
    const char* names;
    bool plain;
  } cases[] = {{"Yellow,NoSuchColour", true}, {"Yellow,Blue", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    ColorSelector* s = NewPopup(kw::BgColor(c.names));
    ASSERT_TRUE(s->IsValid());
    HWND hwnd = s->GetWindow()->GetWindowHandle();
    int h = s->GetWindow()->GetClientSize().cy;
    SaveWindowPng(hwnd, c.plain ? "colour_selector_plain.png" : "colour_selector_two_colours.png");
    uint32_t top = ScreenPixel(hwnd, 2, 1), bottom = ScreenPixel(hwnd, 2, h - 2);
    auto blue = [](uint32_t p) { return (int)(p & 0xFF); };
    auto red = [](uint32_t p) { return (int)((p >> 16) & 0xFF); };
    EXPECT_GE(red(top), 250);
    EXPECT_LE(blue(top), 8);
    if (c.plain) {
      EXPECT_EQ(bottom, top);
    } else {
      EXPECT_GT(blue(bottom), 60);
      EXPECT_LT(red(bottom), 200);
    }
    s->Hide(true);
  }
}

// The selector outlives its window: once the window is gone it answers neutrally.
TEST(ColorSelector, ASelectorWhoseWindowWentAnswersNeutrally) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  DestroyWindow(w);
  WaitIdle();
  EXPECT_FALSE(s->GetWidget()->isValid());
  EXPECT_FALSE(s->ValueChanged(false));
  EXPECT_TRUE(Same(s->GetRGBValue(), RgbColor(0, 0, 0)));
  EXPECT_FALSE(s->SetRGBValue(RgbColor(1, 2, 3)));
  EXPECT_FALSE(s->DisableClose(true));
  s->SetLocation(3, 3);
  s->Show(true);
}

TEST(ColorSelector, TheEmptySelectorRefusesEverything) {
  ColorSelector& empty = ColorSelector::Empty();
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.GetWidget()->isValid());
  EXPECT_EQ(empty.GetWidget()->GetWindow(), nullptr);
  EXPECT_EQ(empty.GetWidget()->GetID(), -1);
  EXPECT_FALSE(empty.ValueChanged(false));
  EXPECT_FALSE(empty.OkPressed(false));
  EXPECT_FALSE(empty.CancelPressed(false));
  EXPECT_FALSE(empty.WindowClosed(false));
  EXPECT_FALSE(empty.DisableClose(true));
  EXPECT_TRUE(Same(empty.GetRGBValue(), RgbColor(0, 0, 0)));
  EXPECT_FALSE(empty.SetRGBValue(RgbColor(1, 2, 3)));
  empty.SetLocation(1, 1);
  empty.Show(true);
  empty.Hide(true);
}

// An embedded selector is a panel inside its parent; a popup is a titled window of its own that
// the parent owns. The boxes' labels come with the boxes.
TEST(ColorSelector, EmbeddedIsAPanelAndAPopupAWindowOfItsOwn) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  const struct {
    const char* what;
    bool popup;
  } kCases[] = {{"embedded", false}, {"popup", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ColorSelector* s = c.popup ? NewEmbedded(w, kw::Popup(true)) : NewEmbedded(w);
    ASSERT_TRUE(s->IsValid());
    EXPECT_EQ(s->IsPopup(), c.popup);
    HWND hwnd = s->GetWindow()->GetWindowHandle();
    const bool child = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    EXPECT_EQ(child, !c.popup);
    EXPECT_EQ(c.popup ? GetWindow(hwnd, GW_OWNER) : GetParent(hwnd), w->GetWindowHandle());
    for (int i = 0; i < 3; i++) EXPECT_NE(s->GetBox(i)->GetArrowBox(), nullptr);
    if (c.popup) s->Hide(true);
  }
  DestroyWindow(w);
}

// Moving an embedded selector makes its wheel capture the background again from inside the
// selector window's own message, which asks the selector window for a drawing surface: a message
// nested in a dispatch that the same thread already holds further out, which must pass.
TEST(ColorSelector, AnEmbeddedSelectorMoves) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(520, 400);
  ColorSelector* s = NewEmbedded(w);
  ASSERT_TRUE(s->IsValid());
  HWND hwnd = s->GetWindow()->GetWindowHandle();
  RECT before, after;
  GetWindowRect(hwnd, &before);
  s->SetLocation(40, 30);
  WaitIdle();
  GetWindowRect(hwnd, &after);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  DestroyWindow(w);
}
