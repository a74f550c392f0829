// The application's QuickForm request: the form's first child window becomes a wrapper of the form,
// answering for the form's main window and waiting through the global event pump.
#include <gtest/gtest.h>

#include "app/CQuorkit.h"
#include "controls/DevControls.h"
#include "controls/QuickForm.h"
#include "options/ValueMaps.h"
#include "platform/testing/TestEntry.h"
#include "support/WaitIdle.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::WaitIdle;

TEST(AppQuickForm, FirstChildWrapsTheFormAndMainKeepsItsType) {
  InitValueMaps();  // module start-up builds the word maps
  stQuickForm_t form;
  CQuorkit::QuickForm(form, "Title='wrapped',Borders", 400, 300);
  WaitIdle();
  ASSERT_NE(form.engine, nullptr);
  ASSERT_TRUE(form.child->isValid());
  ASSERT_NE(form.child->GetExtras(), nullptr);
  EXPECT_EQ(form.child->GetExtras()->windowType, 2);
  EXPECT_EQ(form.child->GetExtras()->ownedObject, form.engine);
  EXPECT_EQ(form.main->GetExtras()->windowType, 0);
  EXPECT_EQ(form.child->GetParentWindow(), form.main);
  EXPECT_EQ(form.child->GetWindowSize(false).cx, 400);

  // An event in the drawing window ends the wrapper's wait through the pump.
  POINT origin{0, 0};
  int ox = 0, oy = 0;
  quor_test_client_origin((uintptr_t)form.child->GetWindowHandle(), &ox, &oy);
  origin = POINT{ox + 20, oy + 20};
  quor_test_click(1, origin.x, origin.y);
  WaitIdle();
  EXPECT_TRUE(form.child->GetEvent());

  // Closing the form's main window is the wrapper's closing too.
  EXPECT_FALSE(form.child->WindowClosing());
  quor_test_click_close_box((uintptr_t)form.main->GetWindowHandle());
  WaitIdle();
  EXPECT_TRUE(form.main->WindowClosing());
  EXPECT_TRUE(form.child->WindowClosing());
  EXPECT_TRUE(form.child->CloseButtonPressed(true));
  form.main->CloseWindow();
  WaitIdle();
}

TEST(AppQuickForm, NoUsableWindowsGiveTheEmptyForm) {
  stQuickForm_t empty;
  EXPECT_EQ(empty.engine, nullptr);
  EXPECT_EQ(empty.main, &CWindow::Fallback());
  EXPECT_EQ(empty.child, &CWindow::Fallback());
  stQuickForm_t fromNothing = stQuickForm_t::FromEngine(nullptr);
  EXPECT_EQ(fromNothing.main, &CWindow::Fallback());
  EXPECT_EQ(empty.dev, &CDevControls::Empty());
  EXPECT_EQ(fromNothing.dev, &CDevControls::Empty());
}
