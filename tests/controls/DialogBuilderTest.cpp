// The dialog layout object's construction, reset and look defaults, the edit boxes its layout
// makes, and what its wait answers when an answer and a close come together.
#include "controls/DialogBuilder.h"

#include <gtest/gtest.h>

#include "FrontEndKit.h"
#include "engine/CWinEngine.h"
#include "support/ControlInput.h"
#include "support/DialogDriver.h"
#include "support/Watchdog.h"

using namespace Quor;

namespace {

TEST(DialogBuilder, ResetThenDefaultsGiveTheLook) {
  CDialogBuilder b;
  EXPECT_EQ(b.resultKey, 5);
  EXPECT_DOUBLE_EQ(b.targetRatio, 4.0);
  EXPECT_EQ(b.buttonGap, 26);
  EXPECT_EQ(b.buttonWidth, 100);
  EXPECT_EQ(b.editWidth, 250);
  b.position = {1, 2};
  b.lineFonts[0] = (HFONT)(uintptr_t)1;
  b.candidateWidths[2] = 7;
  b.Reset();
  EXPECT_EQ(b.position.x, 0);
  EXPECT_EQ(b.size.cx, 0);
  EXPECT_EQ(b.lineFonts[0], nullptr);
  EXPECT_EQ(b.candidateWidths[2], 580);
  EXPECT_EQ(b.items, nullptr);
  EXPECT_EQ(b.itemCount, 0);
  b.InitDefaults();
  EXPECT_EQ(b.position.x, 150);
  EXPECT_EQ(b.position.y, 150);
  EXPECT_EQ(b.size.cx, 330);
  EXPECT_EQ(b.size.cy, 125);
  EXPECT_EQ(b.creationSize.cx, 800);
  EXPECT_EQ(b.creationSize.cy, 500);
  EXPECT_EQ(b.bandHeight, 15);
  EXPECT_EQ(b.bandColor, RgbColor(240, 240, 240));
  EXPECT_EQ(b.textMargin, 10);
  EXPECT_TRUE(b.background1.IsInvalid());
  EXPECT_EQ(b.background2, RgbColor(255, 255, 255));
  EXPECT_EQ(b.titleColor, RgbColor(0, 0, 0));
  EXPECT_EQ(b.editFont, nullptr);
}

// The layout makes each edit box once, in the dialog's look, centred; the dialog reads its text
// back by name in any letter case.
TEST(DialogBuilder, EditBoxesAreMadeByTheLayoutAndReadBack) {
  QUOR_WATCHDOG(60);
  CWindow* parent = QuorTest::NewWindow(500, 400);
  CDialogBuilder b;
  b.Reset();
  b.InitDefaults();
  EXPECT_EQ(b.GetEditText("Name"), nullptr) << "no items yet";
  ASSERT_TRUE(b.CreateWindow(parent, false));
  ASSERT_TRUE(b.AddTextLine(0, "Who are you?", 2));
  ASSERT_TRUE(b.AddEditBox(0, "Name", "start", nullptr));
  ASSERT_TRUE(b.AddButton(0, nullptr));
  ASSERT_TRUE(b.Layout());
  ASSERT_TRUE(b.CreateControls(QuorTest::Engine(), true));
  QuorTest::WaitIdle();
  stDialogItem_t* item = b.FindEditBox("NAME");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->editBox, nullptr);
  EXPECT_GT(item->controlId, 0);
  EXPECT_EQ(item->controlId, item->editBox->GetControlId());
  EXPECT_TRUE(IsWindowVisible(item->editBox->GetWindowHandle()));
  EXPECT_EQ(item->x, (b.size.cx - item->width) / 2);
  EXPECT_STREQ(b.GetEditText("name"), "start");
  item->editBox->SetText("typed");
  EXPECT_STREQ(b.GetEditText("Name"), "typed");
  EXPECT_STREQ(b.GetEditText("other"), "");
  b.ClearItems();
  QuorTest::DestroyWindow(parent);
}

// Shows a number question over parent: a prompt, the box "Count" holding 3 and the first buttons
// (Ok, then Cancel).
void ShowCountDialog(CDialogBuilder& b, CWindow* parent, int buttons) {
  b.Reset();
  b.InitDefaults();
  ASSERT_TRUE(b.CreateWindow(parent, false));
  ASSERT_TRUE(b.AddTextLine(0, "How many?", 2));
  ASSERT_TRUE(b.AddEditBox(1, "Count", "3", nullptr));
  for (int i = 0; i < buttons; i++) ASSERT_TRUE(b.AddButton(i, nullptr));
  ASSERT_TRUE(b.Layout());
  ASSERT_TRUE(b.CreateControls(QuorTest::Engine(), true));
  QuorTest::WaitIdle();
}

// An answer given wins over a close the wait sees with it: Ok pressed, or Return typed in the box,
// and the dialog closing before the wait looks, as when both arrive while it sleeps, answer as given;
// the close alone ends the wait as a close.
TEST(DialogBuilder, AnAnswerWinsOverACloseSeenWithIt) {
  QUOR_WATCHDOG(120);
  QuorTest::CQuestionsWait waits;
  enum class eGiven { kOk, kReturn, kNothing };
  const struct {
    const char* name;
    eGiven given;
    int resultKey;
    bool returnPressed, answerGiven, dialogClosed;
  } cases[] = {
      {"Ok", eGiven::kOk, 0, false, true, false},
      {"Return", eGiven::kReturn, 5, true, true, false},
      {"close alone", eGiven::kNothing, 5, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWindow* parent = QuorTest::NewWindow(500, 400);
    CDialogBuilder b;
    ASSERT_NO_FATAL_FAILURE(ShowCountDialog(b, parent, 2));
    if (c.given == eGiven::kOk) {
      stEngineControl_t* ok = QuorTest::Engine()->FindById(b.FindButton(0));
      ASSERT_NE(ok, nullptr);
      QuorTest::ClickControl(ok->hWnd);
    } else if (c.given == eGiven::kReturn) {
      QuorTest::ClickToFocus(b.FindEditBox("Count")->editBox->GetWindowHandle());
      QuorTest::Key(VK_RETURN);
    }
    QuorTest::WaitIdle();
    ASSERT_TRUE(b.dialogWindow->SetWindowClosing(true));
    EXPECT_TRUE(b.WaitforButton());
    EXPECT_EQ(b.resultKey, c.resultKey);
    EXPECT_EQ(b.returnPressed, c.returnPressed);
    EXPECT_EQ(b.answerGiven, c.answerGiven);
    EXPECT_EQ(b.dialogClosed, c.dialogClosed);
    b.ClearItems();
    QuorTest::DestroyWindow(parent);
  }
}

// A dialog that shows takes the keys in its box at once, before the script's thread comes to wait
// on it (a person types as soon as it shows), also when another window closed meanwhile and handed
// the activation on.
TEST(DialogBuilder, AShownDialogsBoxTakesTheKeysBeforeTheWait) {
  QUOR_WATCHDOG(120);
  const struct {
    const char* name;
    bool otherCloses;
  } cases[] = {{"shown", false}, {"shown, then another window closed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWindow* parent = QuorTest::NewWindow(500, 400);
    CWindow* other = QuorTest::NewWindow(300, 200);
    other->SetHideOnClosePress(1);
    QuorTest::WaitIdle();
    {
      CDialogBuilder b;
      ASSERT_NO_FATAL_FAILURE(ShowCountDialog(b, parent, 1));
      if (c.otherCloses) {
        // Its click activates the other window first, as a person's does.
        SetWindowPos(other->GetWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        quor_test_click_close_box((uintptr_t)other->GetWindowHandle());
        QuorTest::WaitIdle();
      }
      QuorTest::Type("7");
      QuorTest::WaitIdle();
      EXPECT_STREQ(b.GetEditText("Count"), "7");
      b.ClearItems();
    }
    QuorTest::DestroyWindow(other);
    QuorTest::DestroyWindow(parent);
  }
}

}  // namespace
