// The application's ready-made dialogs and its colour, font and text rows: each reaches the hidden
// main window (or its dialog object) and answers what was chosen; without a toolkit each answers
// its neutral value and shows nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppChild.h"
#include "app/CQuorkit.h"
#include "controls/DialogBuilder.h"
#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/RefusedHost.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// The refusal has to come before the application starts and lasts as long as the process, so it
// happens in a child. The child prints every answer and the parent compares the text.
TEST(CQuorkitDialogs, WithoutAToolkitEachAnswersItsNeutralValue) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChildOptions_t options;
  options.stderrApart = true;
  stAppChild_t child = RunAppChild(
      [] {
        // The GUI thread cannot make its host window, so the application starts without engine.
        QuorTest::RefuseHostWindow();
        // Both flags start as true, so the zeros expected in the output can only have been written
        // by GetInteger and GetColor.
        bool canceled = true, found = true;
        CString text("x");
        // The answers of these calls are not looked at. What counts is that they return: one that
        // waited for a user would hold the child until RunAppChild kills it, and exited would stay
        // false.
        CQuorkit::InfoWindow("info");
        CQuorkit::QuickButton("quick", "title");
        CQuorkit::PleaseWaitWindow("wait", kw::ProgressBar(true));
        CQuorkit::PleaseWaitSetProgress(50);
        CQuorkit::ClosePleaseWait();
        RgbColor c = CQuorkit::GetColor("red", &found);
        RgbColor f = CQuorkit::FindColor("red");
        RgbColor bg = CQuorkit::GetDefaultBgColor(), fg = CQuorkit::GetDefaultFgColor();
        // Called ahead of the printf because the order in which arguments are evaluated is not
        // fixed: canceled could otherwise be read before GetInteger sets it. GetColor and found
        // are kept apart for the same reason.
        int integer = CQuorkit::GetInteger("i", &canceled);
        // Copied into a string of its own, since GetOpenFile is handed the same text below.
        std::string entered = CQuorkit::GetString(text, "s", nullptr).GetText();
        std::printf("yn=%d ync=%d oc=%d exit=%d float=%g int=%d canceled=%d string=[%s] open=[%s] pw=%d\n",
                    CQuorkit::YesNoWindow("q"), CQuorkit::YesNoCancelWindow("q"),
                    CQuorkit::OkCancelWindow("q"), CQuorkit::ExitButton(""), CQuorkit::GetFloat("f"), integer,
                    canceled, entered.c_str(), CQuorkit::GetOpenFile(text, nullptr).GetText(),
                    CQuorkit::PleaseWaitCanceled(true));
        std::printf("color=%d,%d,%d found=%d find=%d,%d,%d bg=%d,%d,%d fg=%d,%d,%d font=[%s] size=%lld\n",
                    c.red, c.green, c.blue, found, f.red, f.green, f.blue, bg.red, bg.green, bg.blue, fg.red,
                    fg.green, fg.blue, CQuorkit::GetFontName(nullptr).GetText(),
                    (long long)CQuorkit::GetTextSize("Arial,12", "abc"));
      },
      options);
  ASSERT_TRUE(child.exited) << child.output;
  // The neutral answer of YesNoCancelWindow is 2, which differs from the 0 that a chosen No gives.
  EXPECT_NE(child.output.find("yn=0 ync=2 oc=0 exit=0 float=0 int=0 canceled=0 string=[] open=[] pw=0\n"),
            std::string::npos)
      << child.output;
  // Without a toolkit GetColor answers black, while FindColor answers -1,-1,-1 just as it does for
  // an unknown name.
  EXPECT_NE(child.output.find("color=0,0,0 found=0 find=-1,-1,-1 bg=0,0,0 fg=255,255,255 font=[] size=0\n"),
            std::string::npos)
      << child.output;
}

TEST(CQuorkitColors, FoundUnknownAndDefaultColours) {
  bool found = false;
  EXPECT_EQ(CQuorkit::GetColor("255,0,0", &found), RgbColor(255, 0, 0));
  EXPECT_TRUE(found);
  // Set back to true so that the unknown name has to clear it.
  found = true;
  EXPECT_EQ(CQuorkit::GetColor("no such colour", &found), RgbColor(-1, -1, -1));
  EXPECT_FALSE(found);
  EXPECT_EQ(CQuorkit::GetColor("", &found), RgbColor(-1, -1, -1));
  EXPECT_FALSE(found);
  EXPECT_EQ(CQuorkit::FindColor("ZezOrida:AliceBlue"), RgbColor(240, 248, 255));
  EXPECT_EQ(CQuorkit::FindColor("no such colour"), RgbColor(-1, -1, -1));
  EXPECT_EQ(CQuorkit::FindColor(""), RgbColor(-1, -1, -1));
  EXPECT_EQ(CQuorkit::FindColor(nullptr), RgbColor(-1, -1, -1));
  EXPECT_EQ(CQuorkit::GetDefaultBgColor(), CQuorkit::GetColor("DefaultBgColor"));
  EXPECT_EQ(CQuorkit::GetDefaultFgColor(), CQuorkit::GetColor("DefaultFgColor"));
  // The two comparisons above would also hold if both sides failed alike, so the colour itself is
  // checked too.
  EXPECT_TRUE(CQuorkit::GetDefaultBgColor().IsValid());
}

TEST(CQuorkitColors, FontNameAndTextSize) {
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  HFONT font = main->GetFont("Arial,21");
  EXPECT_STREQ(CQuorkit::GetFontName(font).GetText(), "Arial,21");
  EXPECT_STREQ(CQuorkit::GetFontName(nullptr).GetText(), "");
  int64_t small = CQuorkit::GetTextSize("Arial,12", "Hello");
  int64_t large = CQuorkit::GetTextSize("Arial,24", "Hello");
  SIZE expected = main->GetTextSize("Arial,12", "Hello");
  // One 64-bit number carries both measures, the width in the low 32 bits and the height in the
  // high 32. A text 30 wide and 14 high gives 14 * 4294967296 + 30.
  EXPECT_EQ((int)(small & 0xFFFFFFFF), expected.cx);
  EXPECT_EQ((int)(small >> 32), expected.cy);
  // Only the widths are compared; in the whole numbers the height would decide.
  EXPECT_GT(large & 0xFFFFFFFF, small & 0xFFFFFFFF);
  EXPECT_TRUE(CQuorkit::EnsureGdiPlus());
  EXPECT_TRUE(CQuorkit::EnsureGdiPlus());
}

// Each dialog holds its caller until it is answered, so the call runs in a CDialogThread while the
// test's thread finds the button and clicks it. Join then hands over the answer.
TEST(CQuorkitDialogs, TheDialogsAnswerWhatWasChosen) {
  QUOR_WATCHDOG(120);
  CQuestionsWait waits;
  CQuorkit::GetStaticQuorkit();
  {
    CDialogThread run([] { return CQuorkit::YesNoCancelWindow("Keep going?"); });
    ClickControl(WaitForButtonCaption(L"No"));
    EXPECT_EQ(run.Join(), 0);
  }
  {
    CDialogThread run([] { return (int)CQuorkit::OkCancelWindow("Proceed?"); });
    HWND ok = WaitForButtonCaption(L"Ok");
    ClickControl(ok);
    EXPECT_EQ(run.Join(), 1);
    // The next dialogs have an Ok button too. Waiting until this one is hidden keeps
    // WaitForButtonCaption from finding the old button.
    WaitHidden(GetParent(ok));
  }
  {
    CDialogThread run([] { return (int)CQuorkit::YesNoWindow("Sure?"); });
    ClickControl(WaitForButtonCaption(L"Yes"));
    EXPECT_EQ(run.Join(), 1);
  }
  {
    bool canceled = true;
    CDialogThread run([&] { return CQuorkit::GetInteger("How many?", &canceled); });
    HWND ok = WaitForButtonCaption(L"Ok");
    HWND edit = EditBoxIn(GetParent(ok));
    ASSERT_NE(edit, nullptr);
    // Typed keys go to the control with the focus, so the edit box must have it before the digits
    // are sent.
    ClickToFocus(edit);
    Type("314");
    ClickControl(ok);
    EXPECT_EQ(run.Join(), 314);
    EXPECT_FALSE(canceled);
    WaitHidden(GetParent(ok));
  }
  {
    // InfoWindow has no answer to check, so the 1 only shows that the call came back after the
    // click.
    CDialogThread run([] {
      CQuorkit::InfoWindow("Saved.");
      return 1;
    });
    HWND ok = WaitForButtonCaption(L"Ok");
    ClickControl(ok);
    EXPECT_EQ(run.Join(), 1);
    WaitHidden(GetParent(ok));
  }
  {
    CDialogThread run([] { return CQuorkit::ExitButton(""); });
    HWND ok = WaitForButtonCaption(L"Ok");
    WaitIdle();
    EXPECT_FALSE(SaveWindowPng(GetParent(ok), "app_exit_dialog.png").empty());
    ClickControl(ok);
    EXPECT_EQ(run.Join(), 0);
    WaitHidden(GetParent(ok));
  }
}

TEST(CQuorkitDialogs, OpenFileComesBackWhole) {
  QUOR_WATCHDOG(60);
  CQuorkit::GetStaticQuorkit();
  // The path has 5 + 300 + 4 = 309 characters, more than the 260 of MAX_PATH, so a buffer of that
  // size would cut it.
  std::string path = "/tmp/" + std::string(300, 'a') + ".txt";
  // The answer is set before the dialog is asked for, so GetOpenFile can be called on this thread.
  quor_test_answer_file_dialog(path.c_str());
  CString out;
  EXPECT_EQ(std::string(CQuorkit::GetOpenFile(out, nullptr).GetText()), path);
}

TEST(CQuorkitDialogs, PleaseWaitOnTheMainWindow) {
  QUOR_WATCHDOG(60);
  // Unlike the dialogs above, this call returns while its window stays up, so no second thread is
  // needed.
  CQuorkit::PleaseWaitWindow("Loading", kw::CancelOk(true));
  CDialogBuilder* layout = CQuorkit::GetStaticQuorkit()->GetMainWindow()->GetPleaseWaitLayout();
  ASSERT_NE(layout, nullptr);
  HWND dialog = layout->dialogWindow->GetWindowHandle();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(CQuorkit::PleaseWaitCanceled(false));
  ClickControl(WaitForButtonCaption(L"Cancel"));
  while (!CQuorkit::PleaseWaitCanceled(true)) Sleep(1);
  // Asking does not use up the cancel: it is still reported after the loop has seen it.
  EXPECT_TRUE(CQuorkit::PleaseWaitCanceled(false));
  CQuorkit::ClosePleaseWait();
  // IsWindowVisible is false for a hidden window and for a destroyed one, so either way of closing
  // passes.
  EXPECT_FALSE(IsWindowVisible(dialog));
}

}  // namespace
