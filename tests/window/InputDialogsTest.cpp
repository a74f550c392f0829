// The number and text input dialogs: the entry typed and confirmed is the answer, also when the
// owner's close comes with it; Cancel, the dialog's own close and the owner's close box are cancels
// that answer the default; an entry that is no number (or no int) is asked for again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/DialogBuilder.h"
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

CWindow* NewOwner() { return NewHostWindow(120, 120, 500, 360, "input owner"); }

void Destroy(CWindow* w) { DestroyHostWindow(w); }

enum class eAnswer { kOk, kReturn, kCancel, kDialogClosed, kOwnerCloseBox, kOkWithOwnerClose };

// The dialog's thread is parked in its event wait, with no event taken since it began waiting.
void WaitParked() {
  CWinEngine* engine = Engine();
  while (!engine->suspended.load() || !engine->waitingThread.load()) Sleep(1);
}

// Types text into the running dialog's box and answers it.
HWND Answer(CWindow* owner, const char* text, eAnswer how) {
  HWND ok = WaitForButtonCaption(L"Ok");
  HWND dialog = GetParent(ok);
  HWND edit = EditBoxIn(dialog);
  EXPECT_NE(edit, nullptr);
  if (edit && text) {
    ClickToFocus(edit);
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"");
    Type(text);
  }
  switch (how) {
    case eAnswer::kOk:
      ClickControl(ok);
      break;
    case eAnswer::kReturn:
      ClickToFocus(edit);
      Key(VK_RETURN);
      break;
    case eAnswer::kCancel:
      ClickControl(WaitForButtonCaption(L"Cancel"));
      break;
    case eAnswer::kDialogClosed:
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      break;
    case eAnswer::kOwnerCloseBox:
      quor_test_click_close_box((uintptr_t)owner->GetWindowHandle());
      break;
    case eAnswer::kOkWithOwnerClose:
      // The owner's close mark wakes nothing; the click that follows wakes the dialog, which finds
      // both at once.
      WaitParked();
      owner->SetWindowClosing(true);
      ClickControl(ok);
      break;
  }
  return dialog;
}

class CInputDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { w = NewOwner(); }
  void TearDown() override {
    w->ResetClosing();
    w->CloseButtonPressed(false);
    Destroy(w);
  }
  CQuestionsWait waits;
  CWindow* w = nullptr;
};

TEST_F(CInputDialogsTest, IntegerAnswersAndCancels) {
  QUOR_WATCHDOG(120);
  const struct {
    const char* typed;
    eAnswer how;
    int expected;
    bool canceled;
  } cases[] = {
      {"42", eAnswer::kOk, 42, false},         {"-17", eAnswer::kReturn, -17, false},
      {"5", eAnswer::kCancel, 7, true},        {"5", eAnswer::kDialogClosed, 7, true},
      {"5", eAnswer::kOwnerCloseBox, 7, true}, {"42", eAnswer::kOkWithOwnerClose, 42, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    bool canceled = !c.canceled;
    CDialogThread run([&] { return w->GetInteger("How many copies?", &canceled, kw::Default(7)); });
    HWND dialog = Answer(w, c.typed, c.how);
    EXPECT_EQ(run.Join(), c.expected);
    EXPECT_EQ(canceled, c.canceled);
    WaitHidden(dialog);
    w->ResetClosing();
    w->CloseButtonPressed(false);
  }
}

// An entry the int cannot hold is refused with the number box, and the dialog asks again.
TEST_F(CInputDialogsTest, IntegerOutsideTheIntRangeIsAskedAgain) {
  QUOR_WATCHDOG(120);
  int previous = quor_test_questions_wait(1);
  bool canceled = true;
  CDialogThread run([&] { return w->GetInteger("Count", &canceled, kw::NoCancel(true)); });
  Answer(w, "99999999999", eAnswer::kOk);
  while (!quor_test_find_window("Get Integer")) Sleep(1);
  quor_test_answer_message_box(IDOK);
  while (quor_test_find_window("Get Integer")) Sleep(1);
  Answer(w, "12", eAnswer::kOk);
  EXPECT_EQ(run.Join(), 12);
  EXPECT_FALSE(canceled);
  quor_test_questions_wait(previous);
}

// A press on Ok that comes before the dialog's thread is back from the refusal box is the next
// answer: the box's closing does not clear it.
TEST_F(CInputDialogsTest, OkPressedBeforeTheRefusalCloses) {
  QUOR_WATCHDOG(120);
  bool canceled = true;
  CDialogThread run([&] { return w->GetInteger("Count", &canceled, kw::NoCancel(true)); });
  HWND ok = WaitForButtonCaption(L"Ok");
  HWND dialog = Answer(w, "99999999999", eAnswer::kOk);
  while (!quor_test_find_window("Get Integer")) Sleep(1);
  HWND edit = EditBoxIn(dialog);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"12");
  // The press as the button takes it from a click that lands before the dialog's thread is back.
  SendMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  quor_test_answer_message_box(IDOK);
  EXPECT_EQ(run.Join(), 12);
  EXPECT_FALSE(canceled);
}

// A dialog window destroyed while the refusal box is up (nobody can answer it any more) ends the
// question as a close: the default, canceled, and no further box.
TEST_F(CInputDialogsTest, DialogGoneWhileTheRefusalIsUpEndsTheQuestion) {
  QUOR_WATCHDOG(120);
  bool canceled = false;
  stKwList_t<5> options;
  options.Add(kw::NoCancel(true)).Add(kw::Default(7));
  CDialogThread run([&] { return w->GetInteger("Count", &canceled, options.Head()); });
  HWND dialog = Answer(w, "99999999999", eAnswer::kOk);
  while (!quor_test_find_window("Get Integer")) Sleep(1);
  SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)dialog);
  ASSERT_FALSE(IsWindow(dialog));
  quor_test_answer_message_box(IDOK);
  EXPECT_EQ(run.Join(), 7);
  EXPECT_TRUE(canceled);
}

TEST(CInputDialogParse, IntegerTexts) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},         {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
               {"2147483648", false, 0}, {"99999999999", false, 0},        {"", false, 0},
               {"abc", true, 0}};
  for (const auto& c : cases) {
    int value = -99;
    EXPECT_EQ(CWinDialog::ParseInteger(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The range gives both ends and wins over MinValue: 3 lies in 1..10 though below 5.
TEST_F(CInputDialogsTest, RangeWinsOverMinValue) {
  QUOR_WATCHDOG(60);
  stKwList_t<5> options;
  options.Add(kw::Range(1, 10)).Add(kw::MinValue(5));
  CDialogThread run([&] { return w->GetInteger("Pick", nullptr, options.Head()); });
  Answer(w, "3", eAnswer::kReturn);
  EXPECT_EQ(run.Join(), 3);
}

TEST_F(CInputDialogsTest, FloatReadsThePendingOptionText) {
  QUOR_WATCHDOG(60);
  w->SetOptionText("Default=2.5");
  bool canceled = true;
  std::atomic<double> value{0};
  CDialogThread run([&] {
    value = w->GetFloat("+Scale\nHow large?", &canceled);
    return 0;
  });
  HWND ok = WaitForButtonCaption(L"Ok");
  HWND edit = EditBoxIn(GetParent(ok));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(TextOf(edit), "2.5");
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(GetParent(ok), "float_dialog.png").empty());
  ClickControl(ok);
  run.Join();
  EXPECT_DOUBLE_EQ(value.load(), 2.5);
  EXPECT_FALSE(canceled);
  w->SetOptionText(nullptr);
  // Closed without an answer: canceled, the default stays the answer.
  w->SetOptionText("Default=1.25");
  CDialogThread closed([&] {
    value = w->GetFloat("Ratio", &canceled);
    return 0;
  });
  Answer(w, "9", eAnswer::kDialogClosed);
  closed.Join();
  EXPECT_DOUBLE_EQ(value.load(), 1.25);
  EXPECT_TRUE(canceled);
  w->SetOptionText(nullptr);
}

TEST_F(CInputDialogsTest, StringAnswersAndCancels) {
  QUOR_WATCHDOG(60);
  const struct {
    const char* typed;
    eAnswer how;
    const char* expected;
    bool canceled;
  } cases[] = {
      {"hello there", eAnswer::kOk, "hello there", false},
      {"Caf\xC3\xA9", eAnswer::kReturn, "Caf\xC3\xA9", false},
      {"typed anyway", eAnswer::kCancel, "", true},
      {"typed anyway", eAnswer::kDialogClosed, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CString out("old");
    bool canceled = !c.canceled;
    CDialogThread run([&] {
      w->GetString(out, "+Name\nYour name?\nAs it should be printed.", &canceled, kw::Default("anon"));
      return 0;
    });
    HWND dialog = Answer(w, c.typed, c.how);
    run.Join();
    EXPECT_STREQ(out.GetText(), c.expected);
    EXPECT_EQ(canceled, c.canceled);
    WaitHidden(dialog);
  }
}

// The default stands selected in the box as the dialog opens: typing, with no click first,
// replaces it.
TEST_F(CInputDialogsTest, TypingReplacesTheDefault) {
  QUOR_WATCHDOG(120);
  const struct {
    const char* name;
    std::function<std::string()> ask;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"integer", [&] { return std::to_string(w->GetInteger("Width?", nullptr, kw::Default(1280))); }, "800",
       "800"},
      {"float",
       [&] {
         w->SetOptionText("Default=2.5");
         std::string v = std::to_string(w->GetFloat("Scale?"));
         w->SetOptionText(nullptr);
         return v;
       },
       "0.75", "0.750000"},
      {"text",
       [&] {
         CString out;
         return std::string(w->GetString(out, "Name?", nullptr, kw::Default("anon")).GetText());
       },
       "Ada", "Ada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    CDialogThread run([&] {
      got = c.ask();
      return 0;
    });
    HWND ok = WaitForButtonCaption(L"Ok");
    HWND edit = EditBoxIn(GetParent(ok));
    ASSERT_NE(edit, nullptr);
    WaitWholeTextSelected(edit);
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.typed);
    Key(VK_RETURN);
    run.Join();
    EXPECT_EQ(got, c.expected);
    WaitHidden(GetParent(ok));
  }
}

TEST_F(CInputDialogsTest, UnboundWindowsAskNothing) {
  CWindow never;
  bool canceled = true;
  EXPECT_EQ(never.GetInteger("x", &canceled), 0);
  EXPECT_FALSE(canceled);
  EXPECT_EQ(never.GetFloat("x"), 0.0);
  CString out("kept?");
  EXPECT_STREQ(never.GetString(out, "x").GetText(), "");
  EXPECT_EQ(never.GetCharHeight(), 0);
  CWindow* none = nullptr;
  EXPECT_EQ(CWindow::GetCharHeight(&none), 0);
  EXPECT_EQ(CWindow::GetCharHeight(nullptr), 0);
  EXPECT_GT(w->GetCharHeight(), 0);
}

}  // namespace
