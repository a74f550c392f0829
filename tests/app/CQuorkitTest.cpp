#include "app/CQuorkit.h"

#include <gtest/gtest.h>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "support/Watchdog.h"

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
