// The window's message dialogs and the layout builder under them: the button pressed is the
// answer, a dialog ended without one is a cancel, a close request is never lost; the builder's
// width choice, button row, placement, markers and item limit.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/DialogBuilder.h"
#include "options/KwFactories.h"
#include "platform/testing/TestEntry.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewBound(const char* title) { return NewHostWindow(100, 100, 400, 300, title); }

void Destroy(CWindow* w) { DestroyHostWindow(w); }

// A dialog's buttons, found by caption in any window once they show.
HWND WaitForButton(const wchar_t* caption) { return WaitForControl(caption); }

void Click(HWND button) { ClickControl(button); }

// A dialog's window is hidden when its call returns and torn down later by the engine; the next
// dialog's buttons are told apart from this one's once it is hidden.
void WaitGone(HWND button) { WaitHidden(GetParent(button)); }

// Runs a dialog on its own thread (a script's thread blocks in it) and lets the test answer it.
using CDialogRun = CDialogThread;

// Each test gets a fresh owner window from SetUp. The waits member is built before that window and
// outlives TearDown. While it exists the dialogs wait for a press; the unattended tests below
// leave it out and see their dialogs answer themselves.
class CWinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { w = NewBound("dialog owner"); }
  void TearDown() override { Destroy(w); }
  CQuestionsWait waits;
  CWindow* w = nullptr;
};

TEST_F(CWinDialogTest, TheButtonPressedIsTheAnswer) {
  QUOR_WATCHDOG(60);
  // The answers are codes, not truth values: Yes is 1, No is 0 and Cancel is 2, so a plain truth
  // test on the result would take a cancel for a yes.
  const struct {
    const wchar_t* press;
    int expected;
  } cases[] = {{L"Yes", 1}, {L"No", 0}, {L"Cancel", 2}};
  for (const auto& c : cases) {
    // The dialog blocks the thread that opens it, so on the test's own thread the click further
    // down would never be reached. The lambda refers to the fixture's window, so Join has to come
    // before the window is destroyed.
    CDialogRun run([&] {
      return w->GetDialog().YesNoCancelWindow(
          "+Question\nSave the changes?\nThey are kept until you answer.");
    });
    HWND button = WaitForButton(c.press);
    WaitIdle();
    // The picture is taken in the first round alone, and before the click, because the press hides
    // the dialog.
    if (c.expected == 1) {
      HWND dialog = GetParent(button);
      std::string png = SaveWindowPng(dialog, "yes_no_cancel_dialog.png");
      EXPECT_FALSE(png.empty());
    }
    Click(button);
    EXPECT_EQ(run.Join(), c.expected);
  }
}

TEST_F(CWinDialogTest, OkCancelAndInformation) {
  QUOR_WATCHDOG(60);
  for (bool ok : {true, false}) {
    CDialogRun run([&] { return (int)w->GetDialog().OkCancelWindow("Go on with the copy?"); });
    HWND button = WaitForButton(ok ? L"Ok" : L"Cancel");
    Click(button);
    EXPECT_EQ(run.Join(), ok ? 1 : 0);
    // The information dialog that follows is found by an "Ok" caption, which the Ok/Cancel dialogs
    // carry too. Without this wait its lookup could return a button of the dialog just answered.
    WaitGone(button);
  }
  CDialogRun info([&] {
    w->GetDialog().QuickButton("The copy is done.\n12 files were written.");
    // The information dialog gives no answer to compare, so 7 is an arbitrary mark that shows the
    // call returned and the lambda ran to its end.
    return 7;
  });
  HWND button = WaitForButton(L"Ok");
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(GetParent(button), "info_dialog.png").empty());
  Click(button);
  EXPECT_EQ(info.Join(), 7);
  WaitGone(button);
}

TEST_F(CWinDialogTest, EndedWithoutAButtonIsACancelAndTheCloseStays) {
  // Nothing asked: Cancel.
  EXPECT_EQ(w->GetDialog().YesNoCancelWindow(""), 2);
  // The two-button dialog has no separate value for a cancel: it comes back as false, just like
  // No.
  EXPECT_FALSE(w->GetDialog().YesNoWindow(""));
  // A close asked for before the dialog opened ends it at once, and is still there afterwards.
  ASSERT_TRUE(w->SetWindowClosing(true));
  // This runs on the test's own thread with nobody to press a button, so it returns only because
  // the pending close ends the dialog.
  EXPECT_EQ(w->GetDialog().YesNoCancelWindow("Quit?"), 2);
  EXPECT_TRUE(w->WindowClosing());
  ASSERT_TRUE(w->ResetClosing());
}

// The owner's close box ends the dialog as a cancel, and the close stays asked for.
TEST_F(CWinDialogTest, TheOwnersCloseBoxCancels) {
  QUOR_WATCHDOG(60);
  CDialogRun run([&] { return w->GetDialog().YesNoCancelWindow("Quit now?"); });
  // Waiting for the button first makes sure the dialog is already open when the close box is
  // clicked. Otherwise this could turn into the case of a close asked for beforehand, which the
  // previous test covers.
  HWND yes = WaitForButton(L"Yes");
  ASSERT_EQ(quor_test_click_close_box((uintptr_t)w->GetWindowHandle()), 1);
  EXPECT_EQ(run.Join(), 2);
  WaitGone(yes);
  // The close may show up as the closing state or as a press of the close button, and either
  // counts as kept. The second is asked only when the first is false.
  EXPECT_TRUE(w->WindowClosing() || w->CloseButtonPressed(true));
}

TEST(CWinDialogApp, TheApplicationsDialogsRunOnTheMainWindow) {
  QUOR_WATCHDOG(60);
  // This test does not use the fixture, so it holds its own wait object until the body ends.
  CQuestionsWait waits;
  Engine();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWinDialog* d = app->GetDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->window, app->GetMainWindow());
  CDialogRun run([&] { return (int)d->YesNoWindow("Use the main window?"); });
  HWND yes = WaitForButton(L"Yes");
  Click(yes);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_FALSE(d->canceled);
  WaitGone(yes);
}

// [SECTION] Nobody to answer

// On the headless display, with nobody about to answer, every dialog of a window answers itself
// at once as its first button (or its default, or Cancel) would, and says so on standard error.
TEST(CWinDialogUnattended, EachDialogAnswersItselfAndSaysWhat) {
  // There is deliberately no CQuestionsWait here: the dialogs answer themselves, so they can be
  // asked on the test's own thread without a click.
  QUOR_WATCHDOG(60);
  // The title is part of the expected output: the exit button and input line rows show it in
  // brackets.
  CWindow* w = NewBound("unattended owner");
  CWinDialog& d = w->GetDialog();
  // This closes the parenthesis that each row's said text leaves open after "(answered".
  constexpr char kNoOne[] = ": no one can answer on the headless display)\n";
  // Each row packs its outcome into one string so that a single loop can compare them: "1280 0" is
  // the value 1280 with canceled false, and "-" stands for a call with no value to check. In the
  // messages a "+" line becomes the bracketed title and a later line break becomes " / ".
  const struct {
    const char* name;
    std::function<std::string()> ask;
    std::string result;
    std::string said;  // the lines on standard error, without the common end
  } cases[] = {
      {"information",
       [&] {
         d.QuickButton("Saved.");
         return std::string("-");
       },
       "-", "[Info Window Dialog] Saved. (answered Ok"},
      {"Ok/Cancel", [&] { return std::to_string(d.OkCancelWindow("Proceed?")); }, "1",
       "[Window Dialog] Proceed? (answered Ok"},
      {"yes/no", [&] { return std::to_string(d.YesNoWindow("+Question\nSave?\nKept until you answer.")); },
       "1", "[Question] Save? / Kept until you answer. (answered Yes"},
      {"yes/no/cancel",
       [&] { return std::to_string(d.YesNoCancelWindow("Keep going?")) + std::to_string(d.canceled); }, "10",
       "[Info Window Dialog] Keep going? (answered Yes"},
      {"continue",
       [&] {
         w->ContinueButton("Step done", "Step 1");
         return std::string("-");
       },
       "-", "[Step 1] Step done (answered Ok"},
      {"integer with a default",
       [&] {
         // The flag starts as the opposite of what is expected, so the row fails if the call
         // leaves it untouched.
         bool canceled = true;
         int v = w->GetInteger("Width?", &canceled, kw::Default(1280));
         return std::to_string(v) + " " + std::to_string(canceled);
       },
       "1280 0", "[Get Integer Dialog] Width? (answered Ok with \"1280\""},
      {"integer without one",
       [&] {
         bool canceled = false;
         int v = w->GetInteger("Count?", &canceled);
         return std::to_string(v) + " " + std::to_string(canceled);
       },
       "0 1", "[Get Integer Dialog] Count? (answered Cancel"},
      {"integer with neither",
       [&] {
         bool canceled = false;
         // The three integer outcomes follow an order: a default is confirmed with Ok, without one
         // Cancel is taken, and with Cancel removed as well the dialog is closed. The last two
         // both give 0 with canceled set.
         int v = w->GetInteger("Count?", &canceled, kw::NoCancel(true));
         return std::to_string(v) + " " + std::to_string(canceled);
       },
       "0 1", "[Get Integer Dialog] Count? (answered by closing the dialog"},
      {"integer with a default and no Cancel",
       [&] {
         bool canceled = true;
         int v = w->GetInteger("Count?", &canceled, kw::NoCancel(true) + kw::Default(7));
         return std::to_string(v) + " " + std::to_string(canceled);
       },
       "7 0", "[Get Integer Dialog] Count? (answered Ok with \"7\""},
      {"float with a default",
       [&] {
         // Here the default comes through the window's option text instead of an argument. It is
         // emptied again after the call because the later rows use the same window and some of
         // them expect no default.
         w->SetOptionText("Default=2.5");
         bool canceled = true;
         double v = w->GetFloat("Scale?", &canceled);
         w->SetOptionText("");
         return std::to_string(v) + " " + std::to_string(canceled);
       },
       "2.500000 0", "[Get Float Dialog] Scale? (answered Ok with \"2.5\""},
      {"text with a default",
       [&] {
         bool canceled = true;
         CString out;
         w->GetString(out, "Name?", &canceled, kw::Default("Ada"));
         return std::string(out.GetText()) + " " + std::to_string(canceled);
       },
       "Ada 0", "[Get String Dialog] Name? (answered Ok with \"Ada\""},
      {"text without one",
       [&] {
         bool canceled = false;
         CString out;
         w->GetString(out, "Name?", &canceled);
         return std::string(out.GetText()) + " " + std::to_string(canceled);
       },
       " 1", "[Get String Dialog] Name? (answered Cancel"},
      {"text with neither",
       [&] {
         bool canceled = true;
         CString out;
         w->GetString(out, "Name?", &canceled, kw::NoCancel(true));
         return std::string(out.GetText()) + " " + std::to_string(canceled);
       },
       " 1", "[Get String Dialog] Name? (answered by closing the dialog"},
      {"exit button", [&] { return std::to_string(w->ExitButton("All done")); }, "0",
       "[unattended owner] (answered \"All done\""},
      {"input line",
       [&] {
         // The mode is not set back here, and the next row reads a line without setting it, so the
         // two rows should keep this order.
         w->SetConsoleInputMode(1);
         return std::string(w->GetConsoleInput(kwType::kNoOptions, "12").GetText());
       },
       "12", "[unattended owner] (answered Return with \"12\""},
      {"input line without a default", [&] { return std::string(w->GetConsoleInput().GetText()); }, "",
       "[unattended owner] (answered Return with \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Googletest allows one capture of standard error at a time, so each round ends its own before
    // the next begins. The text is compared whole, so anything else printed during the call fails
    // the row.
    testing::internal::CaptureStderr();
    std::string result = c.ask();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(said, c.said + kNoOne);
  }
  // No dialog is left on the screen.
  dialogs::stFind_t f{nullptr, L"ce_KirButton", nullptr};
  EnumWindows(dialogs::FindInTop, (LPARAM)&f);
  EXPECT_EQ(f.found, nullptr);
  Destroy(w);
}

// A test about to answer by injected input holds the dialog waiting for its press.
TEST(CWinDialogUnattended, AnAnswerComingByInputIsWaitedFor) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound("answered owner");
  // This must come before the dialog opens, since no CQuestionsWait is held here. Pressing No
  // tells the two paths apart: a dialog answering itself would have given Yes, which is 1, and not
  // 0.
  quor_test_expect_input_answer(1);
  CDialogRun run([&] { return (int)w->GetDialog().YesNoWindow("Sure?"); });
  HWND no = WaitForButton(L"No");
  Click(no);
  EXPECT_EQ(run.Join(), 0);
  // Pairs with the call made before the dialog, so that the expectation does not carry over into
  // later tests.
  quor_test_expect_input_answer(-1);
  WaitGone(no);
  Destroy(w);
}

TEST_F(CWinDialogTest, UnboundWindowsAskNothing) {
  CWindow never;
  EXPECT_EQ(never.GetDialog().YesNoCancelWindow("x"), 2);
  EXPECT_FALSE(never.GetDialog().OkCancelWindow("x"));
  // There is no result to check; the test passes this line by the call returning without waiting
  // for a press.
  never.GetDialog().QuickButton("x");
}

TEST(CDialogBuilderLayout, WidthChoiceFollowsRatioWhileHeightsFall) {
  // The target is width / height = 4.0. In the first row the ratios are 1.9, 3.2, 3.87 and 5.67:
  // 480 beats 380 and is lower, 580 is no lower, and 680 is further from 4.0. In the second, 580 /
  // 140 = 4.14 is nearest and the heights keep falling. In the third the heights rise, so the
  // first width stays. Zero heights, which allow no ratio, also give the first.
  const struct {
    SIZE sizes[4];
    int expected;
  } cases[] = {
      // 580 is closer to 4.0 but no lower than 480.
      {{{380, 200}, {480, 150}, {580, 150}, {680, 120}}, 1},
      {{{380, 190}, {480, 150}, {580, 140}, {680, 120}}, 2},
      {{{380, 50}, {480, 60}, {580, 70}, {680, 80}}, 0},
      {{{380, 0}, {480, 0}, {580, 0}, {680, 0}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CDialogBuilder::ChooseCandidate(c.sizes, 4, 4.0), c.expected);
}

TEST(CDialogBuilderItems, TableLimitsAndLookups) {
  CDialogBuilder b;
  // A builder without items answers null, while one that holds an edit box answers an unknown name
  // with an empty string, as the next test shows. Callers have to cope with both.
  EXPECT_EQ(b.GetEditText("x"), nullptr);
  EXPECT_FALSE(b.AddTextLine(0, "", 0));
  EXPECT_FALSE(b.AddTextLine(0, nullptr, 0));
  ASSERT_TRUE(b.AddTextLine(7, "seven", 0));
  ASSERT_TRUE(b.AddTextLine(-1, "minus", 0));
  // The refused lines took no slot, so "seven" is item 0. Both 7 and -1 end up as kind 4; kinds 1
  // and 2 are the heading and second text in the rows BeginDialog builds.
  EXPECT_EQ(b.items[0].kind, 4);
  EXPECT_EQ(b.items[1].kind, 4);
  EXPECT_FALSE(b.AddMarker(0, "none"));
  ASSERT_TRUE(b.AddMarker(12, "Place"));
  // A y of 0 is the answer for a marker that is not found. A marker placed below the title band
  // has a larger y, as the layout test checks.
  EXPECT_EQ(b.GetMarkerLocation("").y, 0);
  EXPECT_EQ(b.GetMarkerLocation("missing").y, 0);
  while (b.itemCount < CDialogBuilder::kMaxItems) ASSERT_TRUE(b.AddButton(0, nullptr));
  // The loop filled the table on top of the two lines and the marker. A full table refuses a
  // button and a title alike, and the count stays at its limit.
  EXPECT_FALSE(b.AddButton(1, nullptr));
  EXPECT_FALSE(b.AddText("title"));
  EXPECT_EQ(b.itemCount, 1000);
  EXPECT_STREQ(CDialogBuilder::DefaultCaption(3), "No");
  EXPECT_STREQ(CDialogBuilder::DefaultCaption(9), "<<NoText>>");
}

TEST(CDialogBuilderItems, EditBoxKeepsTheWholeOptionChain) {
  CDialogBuilder b;
  {
    // The caller's entries are temporaries of this block.
    std::string name = "Width";
    kwType::ckw a = kw::Title(name.c_str());
    kwType::ckw c = kw::DialogName("dlg");
    // The result is dropped on purpose: the operator links c into the chain that starts at a, so
    // passing a hands over both options.
    a + c;
    ASSERT_TRUE(b.AddEditBox(1, "Box", "12", &a));
    // Overwriting the text before it goes out of scope exposes a kept pointer: the title would
    // then read "XXXXX" and not "Width".
    name.assign("XXXXX");
  }
  // The box was added as "Box", so the lookup ignores case; an empty name matches nothing.
  stDialogItem_t* item = b.FindEditBox("box");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(b.FindEditBox(""), nullptr);
  stKwTable_t table;
  kwType::BuildKwTable(&item->options->Head(), &table);
  ASSERT_NE(table.Get(kwId::Title), nullptr);
  EXPECT_STREQ(table.Get(kwId::Title)->Get<const char*>(), "Width");
  ASSERT_NE(table.Get(kwId::DialogName), nullptr);
  EXPECT_STREQ(table.Get(kwId::DialogName)->Get<const char*>(), "dlg");
  // The caller gave no group, so this entry was added by the builder to its own copy of the
  // options.
  ASSERT_NE(table.Get(kwId::Group), nullptr);
  EXPECT_STREQ(table.Get(kwId::Group)->Get<const char*>(), kDialogEditGroup);
  // The integer limit drops the fraction: 2.7 becomes 2, not 3.
  item->SetMin(2.7, true);
  EXPECT_EQ(item->minInt, 2);
  EXPECT_STREQ(b.GetEditText("unknown"), "");
}

TEST(CDialogBuilderItems, LookIsCopiedWithoutItemsOrWindow) {
  CDialogBuilder look;
  look.bandHeight = 22;
  look.lineColors[2] = RgbColor(1, 2, 3);
  look.buttonGap = 9;
  // The source gets an item of its own so that a copy which took the item table along would be
  // noticed. Sharing that pointer would leave two builders holding one table.
  ASSERT_TRUE(look.AddText("look's own"));
  CDialogBuilder b;
  b.CopyLookFrom(look);
  EXPECT_EQ(b.bandHeight, 22);
  EXPECT_EQ(b.buttonGap, 9);
  EXPECT_EQ(b.lineColors[2].red, 1);
  EXPECT_EQ(b.itemCount, 0);
  EXPECT_EQ(b.items, nullptr);
  EXPECT_EQ(b.dialogWindow, nullptr);
}

TEST_F(CWinDialogTest, LayoutPlacesButtonsMarkersAndTheWindow) {
  CDialogBuilder b;
  b.CopyLookFrom(*w->GetEngineHost()->GetDialogLayout());
  ASSERT_TRUE(b.CreateWindow(w, false));
  ASSERT_TRUE(b.AddText("Title"));
  ASSERT_TRUE(b.AddMarker(30, "Gap"));
  ASSERT_TRUE(b.AddTextLine(1, "A heading that is long enough to be measured", 2));
  ASSERT_TRUE(b.AddTextLine(2, "A second line", 2));
  ASSERT_TRUE(b.AddButton(0, nullptr));
  ASSERT_TRUE(b.AddButton(1, nullptr));
  // With the four candidates equal, the width choice cannot affect the positions checked below.
  // They have to be set before Layout, which reads them.
  b.candidateWidths[0] = b.candidateWidths[1] = b.candidateWidths[2] = b.candidateWidths[3] = 480;
  ASSERT_TRUE(b.Layout());
  EXPECT_EQ(b.size.cx, 480);
  // Two 100-wide buttons with a gap of 26 in 480: (480 - 252) / 2 + 13.
  EXPECT_EQ(b.items[4].x, 127);
  // The 252 is two slots of 126, a button plus its gap, so the second button stands one slot on:
  // 127 + 126 = 253. The buttons are items 4 and 5 because the title, the marker and two lines
  // were added first.
  EXPECT_EQ(b.items[5].x, 253);
  POINT marker = b.GetMarkerLocation("gap");
  // The marker was added between the title and the heading, so its place lies below the band and
  // above item 2, the heading.
  EXPECT_GE(marker.y, b.bandHeight);
  EXPECT_LT(marker.y, b.items[2].top);
  SIZE desktop = w->GetDesktopSize();
  // Four tenths of the free height go above the dialog, so it sits a little over the middle. On a
  // desktop 1080 high, a dialog of 200 starts at 4 * 880 / 10 = 352.
  EXPECT_EQ(b.position.y, 4 * (desktop.cy - b.size.cy) / 10);
  ASSERT_TRUE(b.CreateControls(nullptr, true));
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(b.dialogWindow->GetWindowHandle(), "dialog_layout.png").empty());
}

}  // namespace

namespace {

// Every dialog icon lies within the title band: under it the dialog's body shows as it does
// further right on the same row, and inside the band the icon shows.
TEST_F(CWinDialogTest, TheIconLiesWithinTheTitleBand) {
  for (int kind = 0; kind < 5; kind++) {
    SCOPED_TRACE(kind);
    CDialogBuilder b;
    b.CopyLookFrom(*w->GetEngineHost()->GetDialogLayout());
    ASSERT_TRUE(b.CreateWindow(w, false));
    ASSERT_TRUE(b.AddText("Title"));
    ASSERT_TRUE(b.AddIcon(kind));
    ASSERT_TRUE(b.AddTextLine(1, "Heading", 2));
    ASSERT_TRUE(b.AddButton(0, nullptr));
    ASSERT_TRUE(b.Layout());
    ASSERT_TRUE(b.CreateControls(nullptr, true));
    WaitIdle();
    EXPECT_LE(b.iconHeight, b.bandHeight);
    int width = 0, height = 0;
    uintptr_t dialog = (uintptr_t)b.dialogWindow->GetWindowHandle();
    // The first call passes no buffer and learns the size in bytes; the second fills a vector of
    // that size, at four bytes a pixel.
    long long bytes = quor_test_snapshot_window(dialog, 1, nullptr, 0, &width, &height);
    ASSERT_GT(bytes, 0);
    std::vector<uint32_t> pixels((size_t)bytes / 4);
    quor_test_snapshot_window(dialog, 1, pixels.data(), bytes, &width, &height);
    // The mask drops the top byte, so only the colour is compared.
    auto at = [&](int x, int y) { return pixels[(size_t)y * width + x] & 0xFFFFFF; };
    int differing = 0;
    // Ten rows under the band are compared with a pixel near the right edge of the same row. The
    // columns run two past the icon, which starts at x = 1, so an overhang to the side is caught
    // too.
    for (int y = b.bandHeight; y < b.bandHeight + 10; y++)
      for (int x = 0; x < 1 + b.iconWidth + 2; x++) differing += at(x, y) != at(width - 3, y);
    EXPECT_EQ(differing, 0) << "icon pixels below the band";
    int iconPixels = 0;
    for (int y = 0; y < b.bandHeight; y++)
      for (int x = 1; x < 1 + b.iconWidth; x++) iconPixels += at(x, y) != at(width - 3, 0);
    // More than a third of the icon's area must differ from the band: for an icon of 32 by 32, at
    // least 342 pixels.
    EXPECT_GT(iconPixels, b.iconWidth * b.iconHeight / 3);
  }
}

// The icon of a dialog: its default kind, overridden by IconWarning, then IconStop, then IconInfo.
TEST_F(CWinDialogTest, IconByKindAndOptions) {
  // The options map to fixed kinds: warning is 3, stop is 4 and info is 0. With the three set, a
  // default of 2 ends as 0. A default of 5 with no option gives no icon, shown as -1.
  const struct {
    int defaultKind;
    bool warning, stop, info;
    int expected;
  } cases[] = {
      {2, false, false, false, 2}, {1, false, false, false, 1}, {0, true, false, false, 3},
      {0, true, true, false, 4},   {2, true, true, true, 0},    {5, false, false, false, -1},
  };
  for (const auto& c : cases) {
    stKwList_t<5> options;
    if (c.warning) options.Add(kw::IconWarning(true));
    if (c.stop) options.Add(kw::IconStop(true));
    if (c.info) options.Add(kw::IconInfo(true));
    CDialogBuilder b;
    b.CopyLookFrom(*w->GetEngineHost()->GetDialogLayout());
    // BeginDialog makes the dialog's window itself; an icon cannot be added without one, as the
    // windowless builder at the end shows.
    w->GetDialog().BeginDialog(b, "Heading", options.Head(), c.defaultKind);
    int found = -1;
    for (int i = 0; i < b.itemCount; i++)
      if (b.items[i].kind == 6) found = b.items[i].key;
    EXPECT_EQ(found, c.expected) << c.defaultKind;
    EXPECT_EQ(b.hasIcon, c.expected >= 0);
    if (c.expected >= 0) {
      EXPECT_GT(b.iconWidth, 0);
    }
  }
  CDialogBuilder windowless;
  EXPECT_FALSE(windowless.AddIcon(0));
}

// The frame's rows: "+Title" line, heading, second text; the Title option wins over the "+" line,
// and the dialog's name stands in when there is neither.
TEST_F(CWinDialogTest, FrameRowsFromTheText) {
  // A "+" line counts as a title only when a line break follows it; otherwise the whole text, plus
  // sign included, is the heading. When the Title option wins, the "+" line is still taken off and
  // does not slip into the heading.
  const struct {
    const char* text;
    const char* titleOption;
    const char* title;
    const char* heading;
    const char* second;
  } cases[] = {
      {"+Backup\nCopy now?\nIt takes a while.", nullptr, "Backup", "Copy now?", "It takes a while."},
      {"+Backup\nCopy now?", "Given", "Given", "Copy now?", nullptr},
      {"Only a heading", nullptr, "Named Dialog", "Only a heading", nullptr},
      {"+No line break", nullptr, "Named Dialog", "+No line break", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    stKwList_t<5> options;
    options.Add(kw::DialogName("Named Dialog"));
    if (c.titleOption) options.Add(kw::Title(c.titleOption));
    CDialogBuilder b;
    b.CopyLookFrom(*w->GetEngineHost()->GetDialogLayout());
    w->GetDialog().BeginDialog(b, c.text, options.Head(), 0);
    // These start empty, so a row that was never added compares equal to the empty string expected
    // for a null second text.
    std::string title, heading, second;
    for (int i = 0; i < b.itemCount; i++) {
      if (b.items[i].kind == 5) title = b.items[i].text;
      if (b.items[i].kind == 1) heading = b.items[i].text;
      if (b.items[i].kind == 2) second = b.items[i].text;
    }
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(second, c.second ? c.second : "");
  }
}

}  // namespace
