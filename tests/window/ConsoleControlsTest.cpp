// Console-style controls: the input box at the write position returns checked entries (asking
// again with the right message), ends on the close box without closing the window, and echoes
// the entry; the console button waits for its press and never outlasts a window that hides or
// whose close box is pressed; the continue dialog and the information dialog's placements.
#include <gtest/gtest.h>

#include <string>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewOwner(const char* title) { return NewHostWindow(80, 80, 520, 300, title); }

void Destroy(CWindow* w) { DestroyHostWindow(w); }

// The console button draws its caption itself; its window keeps the text it was made with.
constexpr wchar_t kConsoleButtonHandleText[] = L"Sys Button";

// The console button shows at its window's corner before it moves to its place; waits for the
// move and answers its rectangle in the window's client coordinates.
RECT WaitPlaced(HWND button) {
  for (;;) {
    RECT r;
    GetWindowRect(button, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ScreenToClient(GetParent(button), &topLeft);
    ScreenToClient(GetParent(button), &bottomRight);
    if (topLeft.x != 0 || topLeft.y != 0) return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    Sleep(1);
  }
}

// The console box of w, once it shows.
// The input line's box once it is ready for keys: its text selected and the focus in it.
HWND WaitForConsoleBox(CWindow* w) {
  HWND edit = nullptr;
  while (!(edit = EditBoxIn(w->GetWindowHandle()))) Sleep(1);
  // Asked of the layer, which answers the focus to every thread: the script's thread is inside the
  // toolkit, and a call into the engine from here would share the engine's one call record with it.
  while (GetFocus() != edit) Sleep(1);
  return edit;
}

void Enter(HWND edit, const char* text) {
  ClickToFocus(edit);
  SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"");
  Type(text);
  ClickToFocus(edit);
  Key(VK_RETURN);
}

class CConsoleControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { w = NewOwner("console"); }
  void TearDown() override { Destroy(w); }
  CQuestionsWait waits;
  CWindow* w = nullptr;
};

TEST_F(CConsoleControlsTest, InputReturnsTheEntryAndEchoesIt) {
  QUOR_WATCHDOG(60);
  w->Write("Name: ");
  POINT before = w->GetWritePos();
  CString result;
  CDialogThread run([&] {
    result = w->GetConsoleInput();
    return 0;
  });
  HWND edit = WaitForConsoleBox(w);
  RECT r;
  GetWindowRect(edit, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(w->GetWindowHandle(), &topLeft);
  EXPECT_EQ(topLeft.x, before.x);
  Enter(edit, "Ada {b}");
  run.Join();
  EXPECT_STREQ(result.GetText(), "Ada {b}");
  // The box is gone and the position is on the next line.
  EXPECT_GT(w->GetWritePos().y, before.y);
  EXPECT_EQ(EditBoxIn(w->GetWindowHandle()), nullptr);
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "console_input.png").empty());
}

// Console numbers: the prompt first, the box started with the Default option in the number's own
// form (an integer cut from a real default), an empty entry answering that start, 0 without one.
TEST_F(CConsoleControlsTest, ConsoleNumbersStartFromTheirDefault) {
  QUOR_WATCHDOG(120);
  // Questions do not wait here: the message box about a blank entry answers itself, while each input
  // line is held for its typed entry below.
  int previousWait = quor_test_questions_wait(0);
  struct {
    const char* name;
    bool real;
    stKwList_t<2> options;
    const char* entry;
    const wchar_t* shown;  // the box's text when it shows
    double result;
  } cases[] = {
      {"integer, real default cut", false, {}, "", L"7", 7},
      {"integer, negative real default cut toward zero", false, {}, "", L"-7", -7},
      {"integer, integer default", false, {}, "", L"12", 12},
      {"integer, entry", false, {}, "42", L"12", 42},
      {"integer, no default", false, {}, "", L"", 0},
      {"real, real default", true, {}, "", L"2.5", 2.5},
      {"real, integer default", true, {}, "", L"4", 4},
      {"real, entry", true, {}, "-3.25", L"", -3.25},
  };
  cases[0].options.Add(kw::Default(7.9f));
  cases[1].options.Add(kw::Default(-7.9f));
  cases[2].options.Add(kw::Default(12));
  cases[3].options.Add(kw::Default(12));
  cases[5].options.Add(kw::Default(2.5f));
  cases[6].options.Add(kw::Default(4));
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    double result = -1000;
    quor_test_expect_input_answer(1);
    CDialogThread run([&] {
      result = c.real ? w->GetConsoleFloat("Value: ", c.options.Head())
                      : w->GetConsoleInteger("Value: ", c.options.Head());
      return 0;
    });
    HWND edit = WaitForConsoleBox(w);
    wchar_t text[64] = L"?";
    // The start text is set once the box shows: wait for it (the watchdog ends a wrong one).
    for (;;) {
      GetWindowTextW(edit, text, 64);
      if (std::wstring(text) == c.shown) break;
      Sleep(1);
    }
    Enter(edit, c.entry);
    run.Join();
    quor_test_expect_input_answer(-1);
    EXPECT_EQ(result, c.result);
  }
  quor_test_questions_wait(previousWait);
  CWindow unbound;
  EXPECT_EQ(unbound.GetConsoleInteger("x", kw::Default(3)), 0);
  EXPECT_EQ(unbound.GetConsoleFloat("x", kw::Default(3.5f)), 0.0);
}

// A refused entry shows the message box of its kind, then the input waits again.
TEST_F(CConsoleControlsTest, RefusedEntriesAreAskedAgain) {
  QUOR_WATCHDOG(120);
  const struct {
    int mode;
    const char* bad;
    const char* good;
    const char* expected;
  } cases[] = {
      {1, "11", "7", "7"},
      {1, "-6", "-5", "-5"},
      {2, "10.5", "2.25", "2.25"},
  };
  int previous = quor_test_questions_wait(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    stKwList_t<5> options;
    if (c.mode == 1) options.Add(kw::Range(-5, 10));
    if (c.mode == 2) options.Add(kw::Range(CfPointf{0.f, 10.f}));
    CString result;
    w->SetConsoleInputMode(c.mode);
    CDialogThread run([&] {
      result = w->GetConsoleInput(options.Head());
      return 0;
    });
    HWND edit = WaitForConsoleBox(w);
    Enter(edit, c.bad);
    while (!quor_test_find_window("Get Console Input")) Sleep(1);
    quor_test_answer_message_box(IDOK);
    while (quor_test_find_window("Get Console Input")) Sleep(1);
    Enter(edit, c.good);
    run.Join();
    EXPECT_STREQ(result.GetText(), c.expected);
    EXPECT_EQ(w->GetConsoleInputMode(), 0);
  }
  quor_test_questions_wait(previous);
}

// The default stands selected in the line: typing, with no click first, replaces it.
TEST_F(CConsoleControlsTest, TypingReplacesTheDefault) {
  QUOR_WATCHDOG(60);
  CString result;
  w->SetConsoleInputMode(1);
  CDialogThread run([&] {
    result = w->GetConsoleInput(kwType::kNoOptions, "1280");
    return 0;
  });
  HWND edit = WaitForConsoleBox(w);
  WaitWholeTextSelected(edit);
  Type("800");
  Key(VK_RETURN);
  run.Join();
  EXPECT_STREQ(result.GetText(), "800");
}

// The close box ends the input with what was typed; the window does not become closing.
TEST_F(CConsoleControlsTest, CloseBoxEndsTheInputWithoutClosing) {
  QUOR_WATCHDOG(60);
  CString result;
  CDialogThread run([&] {
    result = w->GetConsoleInput(kwType::kNoOptions, "start");
    return 0;
  });
  HWND edit = WaitForConsoleBox(w);
  ClickToFocus(edit);
  Key(VK_END);
  Type("ed");
  quor_test_click_close_box((uintptr_t)w->GetWindowHandle());
  run.Join();
  EXPECT_EQ(std::string(result.GetText()), "started");
  EXPECT_FALSE(w->WindowClosing());
}

TEST_F(CConsoleControlsTest, ExitButtonWaitsForItsPressAtTheBottom) {
  QUOR_WATCHDOG(60);
  // A close asked for before is set aside first: the button still shows and waits, and the window
  // is closing again once it is pressed.
  w->SetWindowClosing(true);
  CDialogThread run([&] { return w->ExitButton("All done"); });
  HWND button = WaitForButtonCaption(kConsoleButtonHandleText);
  RECT placed = WaitPlaced(button);
  WaitIdle();
  RECT clientRect;
  GetClientRect(w->GetWindowHandle(), &clientRect);
  SIZE client{clientRect.right, clientRect.bottom};
  EXPECT_EQ(placed.bottom, client.cy - 3);
  EXPECT_NEAR((placed.left + placed.right) / 2.0, client.cx / 2.0, 1.0);
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "exit_button.png").empty());
  EXPECT_FALSE(run.done.load());
  EXPECT_FALSE(w->WindowClosing()) << "set aside while the button waits";
  ClickControl(button);
  EXPECT_EQ(run.Join(), 0);
  EXPECT_TRUE(w->WindowClosing());
  EXPECT_FALSE(w->GetEvent());
}

// Where nobody can press it, the exit button presses itself before its wait's first GetEvent: that
// first event, which answers at once, counts as taken all the same, so the window's next GetEvent
// sees the close put back. (A press that comes before the wait reaches GetEvent is the same case.)
TEST(CConsoleControlsAloneTest, AnExitButtonPressedBeforeItsWaitLeavesTheCloseToTheNextGetEvent) {
  QUOR_WATCHDOG(60);
  const int previous = quor_test_questions_wait(0);
  CWindow* w = NewOwner("console alone");
  w->SetWindowClosing(true);
  EXPECT_EQ(w->ExitButton("All done"), 0);
  EXPECT_TRUE(w->WindowClosing());
  EXPECT_FALSE(w->GetEvent());
  Destroy(w);
  quor_test_questions_wait(previous);
}

// A window its user closed (hidden by its close box) shows for its exit button, and is closed again
// after the press: hidden and closing, as the close box left it.
TEST_F(CConsoleControlsTest, ExitButtonOnAWindowItsUserClosedPutsTheCloseBackWhole) {
  QUOR_WATCHDOG(60);
  // Hidden by its close box and closing, as the module's windows are.
  ASSERT_TRUE(w->SetHideOnClosePress(1));
  quor_test_click_close_box((uintptr_t)w->GetWindowHandle());
  WaitIdle();
  ASSERT_TRUE(w->WindowClosing());
  ASSERT_FALSE(IsWindowVisible(w->GetWindowHandle()));
  CDialogThread run([&] { return w->ExitButton(nullptr); });
  HWND button = WaitForButtonCaption(kConsoleButtonHandleText);
  WaitPlaced(button);
  EXPECT_TRUE(IsWindowVisible(w->GetWindowHandle())) << "shown for the button";
  ClickControl(button);
  EXPECT_EQ(run.Join(), 0);
  EXPECT_TRUE(w->WindowClosing());
  EXPECT_FALSE(IsWindowVisible(w->GetWindowHandle()));
  EXPECT_FALSE(w->GetEvent());
}

// A console input on a window that is closing waits all the same, and leaves the window closing.
TEST_F(CConsoleControlsTest, InputOnAClosingWindowLeavesItClosing) {
  QUOR_WATCHDOG(60);
  // Closing without a close-box press waiting to be read (a press ends an input at once).
  w->SetWindowClosing(true);
  ASSERT_TRUE(w->CloseButtonPressed(false));
  CString result;
  CDialogThread run([&] {
    result = w->GetConsoleInput(kwType::kNoOptions, "start");
    return 0;
  });
  HWND edit = WaitForConsoleBox(w);
  WaitWholeTextSelected(edit);
  Type("42");
  Key(VK_RETURN);
  run.Join();
  EXPECT_STREQ(result.GetText(), "42");
  EXPECT_TRUE(w->WindowClosing());
}

// At the bottom of a full window the button scrolls the text up to make room for itself.
TEST_F(CConsoleControlsTest, ConsoleButtonAtTheBottomScrollsUp) {
  QUOR_WATCHDOG(60);
  SIZE client = w->GetClientSize();
  w->SetWritePos(10, client.cy - 4);
  CDialogThread run([&] {
    w->ConsoleButton(kUnsetCoord, kUnsetCoord, "More");
    return 0;
  });
  HWND button = WaitForButtonCaption(kConsoleButtonHandleText);
  EXPECT_EQ(WaitPlaced(button).bottom, client.cy - 3);
  ClickControl(button);
  run.Join();
  EXPECT_LT(w->GetWritePos().y, client.cy - 4);
}

// A window that hides on close never becomes closing: its close box still ends the wait.
TEST_F(CConsoleControlsTest, ConsoleButtonEndsOnTheCloseBoxOfAHidingWindow) {
  QUOR_WATCHDOG(60);
  ASSERT_TRUE(w->SetHideOnClose(true));
  CDialogThread run([&] {
    w->ConsoleButton(kUnsetCoord, kUnsetCoord, "Next");
    return 1;
  });
  WaitForButtonCaption(kConsoleButtonHandleText);
  quor_test_click_close_box((uintptr_t)w->GetWindowHandle());
  EXPECT_EQ(run.Join(), 1);
  EXPECT_FALSE(w->WindowClosing());
}

TEST_F(CConsoleControlsTest, ContinueButtonShowsTheTextUnderItsTitle) {
  QUOR_WATCHDOG(60);
  CDialogThread run([&] {
    w->ContinueButton(nullptr, "Step 1");
    return 0;
  });
  HWND ok = WaitForButtonCaption(L"Ok");
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(GetParent(ok), "continue_dialog.png").empty());
  ClickControl(ok);
  run.Join();
}

// Code 4 (top right) with PadY 10: top at 210, right edge 201 pixels inside the desktop's.
TEST_F(CConsoleControlsTest, InformationDialogPlacedByCodeAndPads) {
  QUOR_WATCHDOG(60);
  stKwList_t<5> options;
  options.Add(kw::JustTopRight(true)).Add(kw::PadY(10));
  CDialogThread run([&] {
    w->GetDialog().QuickButton("Placed", options.Head());
    return 0;
  });
  HWND ok = WaitForButtonCaption(L"Ok");
  WaitIdle();
  RECT r;
  GetWindowRect(GetParent(ok), &r);
  RECT desktopRect;
  GetClientRect(GetDesktopWindow(), &desktopRect);
  SIZE desktop{desktopRect.right, desktopRect.bottom};
  EXPECT_EQ(r.top, 210);
  EXPECT_EQ(r.right, desktop.cx - 201);
  ClickControl(ok);
  run.Join();
}

TEST(CWinDialogPlacement, CodesTable) {
  const POINT at{300, 400};
  const SIZE dialog{200, 100}, desktop{1920, 1080};
  const struct {
    int code;
    POINT expected;
  } cases[] = {{2, {200, 200}}, {3, {300, 200}}, {4, {1519, 200}}, {5, {1519, 400}}, {6, {1519, 779}},
               {7, {300, 779}}, {8, {200, 779}}, {9, {200, 400}},  {0, {300, 400}},  {12, {300, 400}}};
  for (const auto& c : cases) {
    POINT p = CWinDialog::PlaceByCode(c.code, at, dialog, desktop);
    EXPECT_EQ(p.x, c.expected.x) << c.code;
    EXPECT_EQ(p.y, c.expected.y) << c.code;
  }
}

TEST(CConsoleControlsUnbound, DoNothing) {
  CWindow never;
  EXPECT_STREQ(never.GetConsoleInput().GetText(), "");
  never.ConsoleButton(0, 0, "x");
  EXPECT_EQ(never.ExitButton(), 0);
}

}  // namespace
