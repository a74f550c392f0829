// The button front end: flags peeked and taken after real clicks, the caller's mirror, size and
// place, the empty button and the unbound answers once the window has gone, also for a call that
// races the window's close; the radio-group handle without a window.
#include "controls/Button.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FrontEndKit.h"
#include "controls/EmptyControls.h"
#include "support/Watchdog.h"
#include "window/HoverWindow.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Every call of an unbound button answers its neutral value.
void ExpectNeutral(CButton& b) {
  EXPECT_FALSE(b.Pressed(true));
  EXPECT_FALSE(b.Pressed(false));
  EXPECT_FALSE(b.Unpressed(false));
  EXPECT_FALSE(b.Checked());
  EXPECT_FALSE(b.SetPressed());
  EXPECT_EQ(b.GetText(), "");
  EXPECT_FALSE(b.SetText("x"));
  EXPECT_FALSE(b.Show(true));
  EXPECT_FALSE(b.Hide(true));
  EXPECT_FALSE(b.SetLocation(1, 2));
  EXPECT_EQ(b.GetLocation(), 0);
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_FALSE(b.SetSize(10, 10));
  EXPECT_FALSE(b.SetBgColor(RGB(1, 2, 3)));
  EXPECT_FALSE(b.SetTextColor(RGB(1, 2, 3)));
  EXPECT_FALSE(b.SetFocus());
  EXPECT_FALSE(b.Redraw());
  EXPECT_FALSE(b.SetAutoRepeat(0, 100));
  EXPECT_FALSE(b.SetHandler(nullptr, nullptr));
  EXPECT_FALSE(b.SetValidationGroup("g"));
  EXPECT_EQ(b.GetWindowHandle(), nullptr);
  b.UpdateStyle();
}

TEST(Button, TheEmptyButtonAnswersNeutrallyAndTouchesNoEngine) {
  InitEmptyControls();
  CButton& empty = CButton::Empty();
  EXPECT_EQ(&empty, &EmptyButton());
  ExpectNeutral(empty);
  EXPECT_FALSE(empty.isValid());
  EXPECT_EQ(empty.GetID(), 0);
  EXPECT_FALSE(empty.Close());
  // Its widget answers as an owner that exists but is not bound.
  EXPECT_TRUE(empty.GetWidget()->Show(true));
  EXPECT_FALSE(empty.GetWidget()->isValid());
  EXPECT_EQ(empty.GetWidget()->GetID(), 0);
  EXPECT_STREQ(empty.GetWidget()->GetName(), "");
  EXPECT_EQ(empty.GetWidget()->GetWindow(), nullptr);
  // A button made later points its handle at the shared empty one until it is bound.
  CButton fresh;
  EXPECT_EQ(fresh.Handle().frontEnd, &empty);
}

TEST(Button, AnAttachThatFindsNoButtonLeavesItUnbound) {
  CWindow* w = NewWindow();
  CEditBox* notAButton = NewEditBox(w, 10, 10);
  CButton b;
  b.Attach(notAButton->GetControlId(), w, Engine());
  EXPECT_FALSE(b.isValid());
  ExpectNeutral(b);
  DestroyWindow(w);
}

// Peek keeps a flag, take clears it, for each flag a click sets.
TEST(Button, EachFlagIsPeekedThenTakenOnce) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(360, 200);
  CButton* push = NewButton(w, 0, 10, 10, L"Push");
  CButton* check = NewButton(w, 1, 10, 60, L"Check");
  struct {
    const char* name;
    CButton* button;
    bool (*read)(CButton*, bool);
  } flags[] = {
      {"pressed", push, [](CButton* b, bool peek) { return b->Pressed(peek); }},
      {"released", push, [](CButton* b, bool peek) { return b->Unpressed(peek); }},
      {"checkbox pressed", check, [](CButton* b, bool peek) { return b->Pressed(peek); }},
  };
  for (const auto& f : flags) {
    SCOPED_TRACE(f.name);
    // A click sets several flags: what an earlier row's click left is taken first.
    f.read(f.button, false);
    EXPECT_FALSE(f.read(f.button, true));
    ClickCentre(f.button->GetWindowHandle());
    EXPECT_TRUE(f.read(f.button, true));
    EXPECT_TRUE(f.read(f.button, true));
    EXPECT_TRUE(f.read(f.button, false));
    EXPECT_FALSE(f.read(f.button, false));
    EXPECT_FALSE(f.read(f.button, true));
  }
  // A checkbox reports its state, not an event; only push buttons report a release.
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(check->Checked());
  EXPECT_FALSE(check->Unpressed(true));
  ClickCentre(check->GetWindowHandle());
  EXPECT_FALSE(check->Checked());
  // The press reached the caller's mirror too.
  EXPECT_TRUE(std::atomic_ref<const bool>(push->Handle().pressed).load());
  // SetPressed acts as a click for a push button only.
  EXPECT_TRUE(push->SetPressed());
  EXPECT_TRUE(push->Pressed(false));
  EXPECT_FALSE(check->SetPressed());
  DestroyWindow(w);
}

TEST(Button, SizeAndPlaceComePacked) {
  CWindow* w = NewWindow();
  // A plain button: a skinned one takes its height from its style.
  CButton* b = NewButton(w, 0, 10, 20, L"Sized", "Style=Windows");
  int64_t place = b->GetLocation();
  EXPECT_EQ(LowOf(place), 10);
  EXPECT_EQ(HighOf(place), 20);
  int width = LowOf(b->GetSize());
  EXPECT_GT(width, 0);
  EXPECT_TRUE(b->SetSize(0, 40));
  EXPECT_EQ(LowOf(b->GetSize()), width);
  EXPECT_EQ(HighOf(b->GetSize()), 40);
  EXPECT_FALSE(b->SetSize(-1, 30));
  EXPECT_EQ(HighOf(b->GetSize()), 40);
  EXPECT_TRUE(b->SetLocation(30, 50));
  place = b->GetLocation();
  EXPECT_EQ(LowOf(place), 30);
  EXPECT_EQ(HighOf(place), 50);
  EXPECT_TRUE(b->SetText("Renamed"));
  EXPECT_EQ(b->GetText(), "Renamed");
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "button_front_end.png");
  DestroyWindow(w);
}

TEST(Button, AfterItsWindowWentEveryCallAnswersUnbound) {
  CWindow* w = NewWindow();
  CButton* b = NewButton(w, 0, 10, 10, L"Gone");
  ClickCentre(b->GetWindowHandle());
  EXPECT_TRUE(b->Pressed(true));
  HWND control = b->GetWindowHandle();
  stEngineControl_t* record = Engine()->FindControlByHwnd(control);
  ASSERT_NE(record, nullptr);
  DestroyWindow(w);
  ExpectNeutral(*b);
  EXPECT_FALSE(b->isValid());
  // The block no longer points into the front end's mirror.
  EXPECT_EQ(record->Block<stButtonData_t>().linkPressed, nullptr);
  EXPECT_EQ(b->GetWidget()->GetID(), 0);
  EXPECT_TRUE(b->GetWidget()->Show(true));
}

// A caller busy with the button while the window closes meets either the live button or the
// unbound one, never freed memory (run under ThreadSanitizer and AddressSanitizer too).
TEST(Button, CallsRacingTheWindowsCloseAnswerUnboundAfterwards) {
  QUOR_WATCHDOG(120);
  for (int round = 0; round < 5; round++) {
    CWindow* w = NewWindow();
    CButton* b = NewButton(w, 0, 10, 10, L"Race");
    std::atomic<bool> started{false}, closed{false};
    std::thread caller([&] {
      started = true;
      while (!closed.load()) {
        b->Pressed(false);
        b->GetLocation();
        b->Checked();
        b->Unpressed(true);
      }
    });
    while (!started.load()) std::this_thread::yield();
    DestroyWindow(w);
    closed = true;
    caller.join();
    EXPECT_FALSE(b->Pressed(true));
    EXPECT_EQ(b->GetLocation(), 0);
  }
}

TEST(ButtonGroup, WithoutAWindowItAnswersItsNeutralValues) {
  ButtonGroup group;
  EXPECT_EQ(group.groupId, 0);
  EXPECT_EQ(group.window, nullptr);
  EXPECT_EQ(group.GetButton(0), &CButton::Empty());
  EXPECT_EQ(group.GetChecked(), 0);
  EXPECT_FALSE(group.Pressed(true).valid);
  EXPECT_FALSE(group.Pressed(false).valid);
  EXPECT_FALSE(group.SetChecked(1));
}

}  // namespace

namespace {

// Whether the host's hover window shows a tip, read on the GUI thread that changes it.
bool TipShown() {
  bool shown = false;
  Quor::GuiCallable read = [&] {
    auto* hover = static_cast<CHoverWindow*>(Host()->hoverWindow);
    shown = hover && hover->IsShown();
  };
  Engine()->CallOnGuiThread(&read);
  return shown;
}

bool WaitForTip(bool shown) {
  while (TipShown() != shown) Sleep(5);  // the watchdog ends a wait that never comes
  return true;
}

// A button with a hover text shows it once the mouse has rested on it; the tip goes when the
// mouse moves on, and when the button is pressed.
TEST(Button, HoverTextShowsWhenTheMouseRestsAndGoesOnAMoveOrPress) {
  QUOR_WATCHDOG(60);
  ASSERT_NE(Host()->hoverWindow, nullptr);
  CWindow* w = NewWindow();
  CButton* b = NewButton(w, 0, 20, 20, L"Save", "Style=Windows");
  stEngineControl_t* r = Engine()->FindControl(b->GetID() - 1);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(Host()->AttachHoverCallback(r));
  ASSERT_TRUE(r->SetHoverText("Saves the picture"));
  WaitIdle();
  POINT at = ScreenOf(b->GetWindowHandle(), 10, 10);
  quor_test_mouse_move(at.x, at.y);
  EXPECT_TRUE(WaitForTip(true));
  quor_test_mouse_move(at.x + 25, at.y + 2);  // moved on, still over the button
  EXPECT_TRUE(WaitForTip(false));
  EXPECT_TRUE(WaitForTip(true));  // and rested again
  ClickAt(b->GetWindowHandle(), 35, 12);
  EXPECT_TRUE(WaitForTip(false));
  DestroyWindow(w);
}

// A slider's tooltip comes and goes the same way.
TEST(Button, SliderTooltipShowsWhenTheMouseRestsAndGoesOnAMove) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow();
  CSlider* s = NewSlider(w, 10, 60, 200, "MinValue=0, MaxValue=10");
  stEngineControl_t* r = Engine()->FindControl(s->GetID() - 1);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(Host()->AttachHoverCallback(r));
  ASSERT_TRUE(s->SetTooltip("Volume"));
  WaitIdle();
  POINT at = ScreenOf(s->GetWindowHandle(), 30, 5);
  quor_test_mouse_move(at.x, at.y);
  EXPECT_TRUE(WaitForTip(true));
  quor_test_mouse_move(at.x + 40, at.y);
  EXPECT_TRUE(WaitForTip(false));
  // A tip showing when its control goes goes with it.
  EXPECT_TRUE(WaitForTip(true));
  DestroyWindow(w);
  EXPECT_TRUE(WaitForTip(false));
}

}  // namespace
