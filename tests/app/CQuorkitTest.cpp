#include "app/CQuorkit.h"

#include <gtest/gtest.h>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "support/Watchdog.h"

using Quor::stEngineWindow_t;

using namespace Quor;

TEST(CQuorkit, StartsOnce) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(CQuorkit::GetStaticQuorkit(), app);
  ASSERT_NE(app->GetEngineHost(), nullptr);
  ASSERT_NE(app->GetEngine(), nullptr);
  EXPECT_NE(app->GetMainWindowHandle(), nullptr);
}

TEST(CQuorkit, ControlCSwitchMakesOneAcceleratorTable) {
  QUOR_WATCHDOG(30);
  ASSERT_NE(CQuorkit::GetStaticQuorkit(), nullptr);
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(true));
  HACCEL table = g_accelerators.load();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(CQuorkit::GetStaticQuorkit()->CtrlCTerminates());
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(true));
  EXPECT_EQ(g_accelerators.load(), table);
  // Switching off keeps the table: the engine then ignores the command.
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(false));
  EXPECT_EQ(g_accelerators.load(), table);
  EXPECT_FALSE(CQuorkit::GetStaticQuorkit()->CtrlCTerminates());
}

TEST(CQuorkit, MainWindowIsHiddenAndKnownToTheEngine) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  HWND main = app->GetMainWindowHandle();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app->GetEngine()->mainWindow, main);
  EXPECT_FALSE(IsWindowVisible(main));
  char title[8] = {};
  GetWindowTextA(main, title, sizeof(title));
  EXPECT_STREQ(title, "__");
  stEngineWindow_t* record = app->GetEngine()->FindWindowById(app->GetMainWindowId());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->autoUpdate.load(), 0);  // "noautoupdate"
}

TEST(CQuorkit, RunOnGuiThreadRunsThere) {
  QUOR_WATCHDOG(30);
  DWORD ranOn = 0;
  CQuorkit::RunOnGuiThread([&ranOn] { ranOn = GetCurrentThreadId(); });
  EXPECT_EQ(ranOn, g_guiThreadId.load());
}
