// The engine host: registered integers, the widget list, the dialog look and icon packages.
#include "engine/CEngineHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "controls/DialogBuilder.h"
#include "engine/ButtonStyles.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Engine;

namespace {

CEngineHost* Host() {
  Engine();
  return g_engineHost.load();
}

std::vector<int> g_calls;
CEngineHost* g_host = nullptr;
int g_readded = 0;

// The host lives as long as the process. A test that registers integers or adds widgets of its
// own (on its stack) leaves the host's lists as it found them, and starts with nothing recorded
// by the callbacks, whatever ran before it in the process.
class CEngineHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = Host();
    g_host = host;
    g_calls.clear();
    g_readded = 0;
    savedInts = host->registeredInts;
    savedWidgets = host->widgets;
  }
  void TearDown() override {
    host->registeredInts = savedInts;
    host->widgets = savedWidgets;
  }

  CEngineHost* host = nullptr;
  std::vector<CEngineHost::stRegisteredInt_t> savedInts;
  CWidgetList savedWidgets;
};

TEST_F(CEngineHostTest, RegisteredIntegerKeepsItsIdWhateverItsValue) {
  QUOR_WATCHDOG(30);
  // The host registered the start-up integer while it was built.
  EXPECT_EQ(host->RegisterGlobalInt(&g_startupInt), g_startupInt);
  int value = 0;
  size_t before = host->registeredInts.size();
  int id = host->RegisterGlobal(&value);
  EXPECT_EQ(id, (int)before + 1);
  EXPECT_EQ(value, id);
  value = 12345;  // the caller changes the integer: its id stays
  EXPECT_EQ(host->RegisterGlobalInt(&value), id);
  EXPECT_EQ(host->registeredInts.size(), before + 1);
}

TEST_F(CEngineHostTest, WidgetsOfAWindowGoWithTheirCallbacks) {
  QUOR_WATCHDOG(30);
  int windowA = 0, windowB = 0;
  int objects[5] = {0, 1, 2, 3, 4};
  auto record = [](void* object) { g_calls.push_back(*static_cast<int*>(object)); };
  EXPECT_EQ(host->AddWidget(&windowA, &objects[0], record), 0);
  EXPECT_EQ(host->AddWidget(&windowB, &objects[1], record), 1);
  EXPECT_EQ(host->AddWidget(&windowA, &objects[2], nullptr), 2);  // no callback: skipped, not called
  EXPECT_EQ(host->AddWidget(&windowA, &objects[3], record), 3);
  EXPECT_EQ(host->AddWidget(&windowA, &objects[0], record), 0);  // already there
  EXPECT_EQ(host->GetWidgetCount(), 4);
  // A callback that adds a widget of the window while it runs must not keep the loop going.
  EXPECT_EQ(host->AddWidget(&windowA, &objects[4],
                            [](void* object) {
                              g_calls.push_back(*static_cast<int*>(object));
                              if (g_readded++ == 0) g_host->AddWidget(&g_readded, object, nullptr);
                            }),
            4);
  host->RemoveWindowWidgets(&windowA);
  EXPECT_EQ(g_calls, (std::vector<int>{4, 3, 0}));
  EXPECT_EQ(host->GetWidgetCount(), 2);  // window B's and the one added elsewhere
  host->RemoveWidget(&objects[1]);
  host->RemoveWidget(&objects[4]);
  EXPECT_EQ(host->GetWidgetCount(), 0);
}

TEST(CEngineHost, DialogLookAndStatusWindow) {
  QUOR_WATCHDOG(30);
  CEngineHost* host = Host();
  CDialogBuilder* look = host->GetDialogLayout();
  EXPECT_EQ(look->background1, RgbColor(41, 91, 190));
  EXPECT_EQ(look->background2, RgbColor(14, 55, 146));
  EXPECT_EQ(look->lineColors[0], RgbColor(240, 240, 240));
  EXPECT_EQ(look->lineColors[3], RgbColor(170, 190, 220));
  EXPECT_EQ(look->creationSize.cx, 800);
  EXPECT_EQ(look->creationSize.cy, 500);
  EXPECT_EQ(look->bandHeight, 15);
  EXPECT_STREQ(look->validationGroup, "CQuorEditBox_EditboxGroup");
  EXPECT_EQ(host->statusWindow, Engine()->statusWindow);
  EXPECT_EQ(host->GetInstance(), g_moduleInstance);
  // The application makes the hover window at start-up, so controls can take the callback.
  ASSERT_NE(host->hoverWindow, nullptr);
  stEngineControl_t* control = Engine()->FindControl(0);
  EXPECT_TRUE(host->AttachHoverCallback(control));
  control->SetHoverCallback(nullptr, nullptr);
  EXPECT_FALSE(host->AttachHoverCallback(nullptr));
}

}  // namespace

namespace {

// The dialog look carries its fonts, made without changing the status window's own font.
TEST(CEngineHost, DialogLookHasItsFonts) {
  QUOR_WATCHDOG(30);
  CEngineHost* host = Host();
  const CDialogBuilder& look = *host->GetDialogLayout();
  const HFONT fonts[] = {look.lineFonts[0], look.lineFonts[1], look.lineFonts[2],
                         look.lineFonts[3], look.titleFont,    look.editFont};
  const int heights[] = {-17, -15, -13, -11, -10, -13};
  for (size_t i = 0; i < 6; i++) {
    ASSERT_NE(fonts[i], nullptr) << i;
    EXPECT_EQ(QuorTest::FontOf(fonts[i]).lfHeight, heights[i]) << i;
  }
  EXPECT_EQ(QuorTest::FontOf(look.titleFont).lfWeight, 700);
  EXPECT_EQ(QuorTest::FontOf(look.lineFonts[0]).lfWeight, 400);
  EXPECT_EQ(look.editFont, look.lineFonts[2]);  // the same description finds the same font
  ASSERT_NE(host->statusWindow, nullptr);
  for (HFONT font : fonts) EXPECT_NE(host->statusWindow->hCurFont, font);
}

}  // namespace

namespace {

// An icon package read from a file, or from a package the caller opened, registers like one in
// memory; a file that is not there or no package at all registers nothing.
TEST(CEngineHost, IconPackagesFromFilesAndOpenPackages) {
  QUOR_WATCHDOG(30);
  CEngineHost* host = Host();
  const stBuiltinPackage_t* builtin = FindBuiltinPackage(kPkgIconQuestion);
  ASSERT_NE(builtin, nullptr);
  char dir[] = "/tmp/quor-icon-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/icon.pgr";
  {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(builtin->data), builtin->size);
  }
  EXPECT_STREQ(host->AddPackageIcon(path.c_str(), "TestIconFromFile", nullptr), "TestIconFromFile");
  stStyleNode_t* node = Engine()->FindStyle(kStyleKeyIcon, "TestIconFromFile");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->kind, kStyleKindIcon);
  EXPECT_NE(RecordOf<stStaticBitmap_t>(node->data).graphic.pixels, nullptr);

  CPgrPackage open;
  ASSERT_EQ(open.OpenMem(builtin->data, builtin->hasHeader ? 0 : builtin->size), 0);
  EXPECT_STREQ(host->AddPackageIcon(nullptr, "TestIconFromOpen", &open), "TestIconFromOpen");
  EXPECT_NE(Engine()->FindStyle(kStyleKeyIcon, "TestIconFromOpen"), nullptr);

  EXPECT_EQ(host->AddPackageIcon((std::string(dir) + "/missing.pgr").c_str(), "TestIconMissing", nullptr),
            nullptr);
  EXPECT_EQ(host->AddPackageIcon(nullptr, "TestIconNone", nullptr), nullptr);
  EXPECT_EQ(Engine()->FindStyle(kStyleKeyIcon, "TestIconMissing"), nullptr);
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
