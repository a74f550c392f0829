// The dialog layout object's construction, reset and look defaults, and the edit boxes its layout
// makes.
#include "controls/DialogBuilder.h"

#include <gtest/gtest.h>

#include "FrontEndKit.h"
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

}  // namespace
