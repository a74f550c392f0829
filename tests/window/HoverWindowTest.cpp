// The hover window: a tip composed by the pointer with the skin's shape, refused when too wide,
// placed inside the right edge, hidden on request, on a lost capture and after five moves over it.
#include "window/HoverWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Records.h"
#include "image/BuiltinPackages.h"
#include "support/EngineFixture.h"
#include "support/ReferenceImage.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CHoverWindow* Hover() {
  CEngineHost* host = EngineHost();
  return host ? static_cast<CHoverWindow*>(host->hoverWindow) : nullptr;
}

// The host's hover callback on the GUI thread, where control procedures call it; the call
// returns when the tip is composed and faded in.
bool HoverOnGuiThread(bool show, const char* text) {
  bool result = false;
  GuiCallable call = [&] { result = CEngineHost::HoverCallback(EngineHost(), show, text); };
  Engine()->CallOnGuiThread(&call);
  return result;
}

RECT WindowRectOf(CHoverWindow* hover) {
  RECT r{};
  GetWindowRect(hover->GetWindowHandle(), &r);
  return r;
}

class HoverWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hover = Hover();
    ASSERT_NE(hover, nullptr);
    ASSERT_TRUE(hover->IsReady());
    HoverOnGuiThread(false, nullptr);
  }
  void TearDown() override { HoverOnGuiThread(false, nullptr); }
  CHoverWindow* hover = nullptr;
};

TEST_F(HoverWindowTest, TipAppearsBesideThePointerWithTheSkin) {
  SetCursorPos(300, 200);
  ASSERT_TRUE(HoverOnGuiThread(true, "Saves the picture"));
  WaitIdle();
  EXPECT_TRUE(hover->IsShown());
  EXPECT_TRUE(hover->isVisible());
  RECT r = WindowRectOf(hover);
  EXPECT_EQ(r.left, 305);
  EXPECT_EQ(r.top, 205);
  EXPECT_EQ(r.bottom - r.top, CHoverWindow::kHeight);
  int tw = 0, th = 0;
  std::string text = "Saves the picture";
  unsigned char* coverage = nullptr;
  GuiCallable measure = [&] { coverage = hover->RenderTextAlpha("Arial,52", text.c_str(), &tw, &th); };
  Engine()->CallOnGuiThread(&measure);
  ASSERT_NE(coverage, nullptr);
  std::free(coverage);
  EXPECT_EQ(r.right - r.left, tw + 32);
  EXPECT_GT(th, 5);
  EXPECT_LE(th, 22);

  // The body's cream text shows over its wallpaper; the last columns keep the screen's shade.
  uint32_t brightest = 0;
  const stPicture_t tip = ClientPicture(hover->GetWindowHandle());
  for (int y = 14; y < 24; y++)
    for (int x = 13; x < 13 + tw; x++) brightest = std::max(brightest, tip.Pixel(x, y));
  EXPECT_GE(brightest & 0xFF, 200u);  // blue of the cream
  EXPECT_FALSE(SaveWindowPng(hover->GetWindowHandle(), "hover-tip.png").empty());
}

TEST_F(HoverWindowTest, HideRequestsAndRefusals) {
  // Nothing shown: a hide does nothing and succeeds.
  EXPECT_TRUE(HoverOnGuiThread(false, nullptr));
  EXPECT_FALSE(hover->IsShown());
  // No text, and a text wider than any tip may be.
  EXPECT_FALSE(HoverOnGuiThread(true, ""));
  EXPECT_FALSE(HoverOnGuiThread(true, std::string(400, 'W').c_str()));
  EXPECT_FALSE(hover->IsShown());

  SetCursorPos(100, 100);
  ASSERT_TRUE(HoverOnGuiThread(true, "Tip"));
  EXPECT_TRUE(hover->IsShown());
  EXPECT_TRUE(HoverOnGuiThread(false, nullptr));
  EXPECT_FALSE(hover->IsShown());
  EXPECT_FALSE(hover->isVisible());

  // Without a host or a hover window the callback answers false.
  EXPECT_FALSE(CEngineHost::HoverCallback(nullptr, true, "Tip"));
  CHoverWindow unready;
  EXPECT_FALSE(unready.ShowText(false, "Tip"));
}

TEST_F(HoverWindowTest, RightEdgeKeepsTheTipOnTheScreenAboveThePointer) {
  const RECT screen = hover->GetScreenBounds();
  SetCursorPos(screen.right - 10, 300);
  ASSERT_TRUE(HoverOnGuiThread(true, "Near the edge"));
  RECT r = WindowRectOf(hover);
  EXPECT_EQ(r.right, screen.right);
  EXPECT_EQ(r.top, 305 - 50);
  // Near the top as well: 50 below instead.
  HoverOnGuiThread(false, nullptr);
  SetCursorPos(screen.right - 10, screen.top + 10);
  ASSERT_TRUE(HoverOnGuiThread(true, "Near the edge"));
  r = WindowRectOf(hover);
  EXPECT_EQ(r.top, screen.top + 15 + 50);
  // At the bottom the tip sits on the screen's last rows.
  HoverOnGuiThread(false, nullptr);
  SetCursorPos(400, screen.bottom - 5);
  ASSERT_TRUE(HoverOnGuiThread(true, "Low"));
  r = WindowRectOf(hover);
  EXPECT_EQ(r.bottom, screen.bottom);
}

TEST_F(HoverWindowTest, FiveMovesOverTheTipOrALostCaptureHideIt) {
  SetCursorPos(200, 200);
  ASSERT_TRUE(HoverOnGuiThread(true, "Moves"));
  HWND hwnd = hover->GetWindowHandle();
  for (int i = 0; i < 4; i++) {
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5 + i, 5));
    EXPECT_TRUE(hover->IsShown()) << i;
  }
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
  EXPECT_FALSE(hover->IsShown());
  EXPECT_FALSE(hover->isVisible());

  ASSERT_TRUE(HoverOnGuiThread(true, "Capture"));
  EXPECT_TRUE(hover->IsShown());
  SendMessageW(hwnd, WM_CAPTURECHANGED, 0, 0);
  EXPECT_FALSE(hover->IsShown());
  EXPECT_FALSE(hover->isVisible());
}

TEST(HoverWindowSkin, MissingShapesLeaveItNotReady) {
  EngineHost();
  CHoverWindow hover;
  // Data that is no package at all: nothing can be read, so no tip is ever composed from it.
  static const unsigned char notAPackage[64] = {1, 2, 3};
  EXPECT_FALSE(hover.LoadSkin(notAPackage, sizeof notAPackage));
  EXPECT_FALSE(hover.IsReady());
  EXPECT_FALSE(hover.ShowText(false, "Tip"));
  // A package that reads but holds none of the tip's pictures.
  const stBuiltinPackage_t* other = FindBuiltinPackage(kPkgSliderSkin);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(hover.LoadSkin(other->data, other->hasHeader ? 0 : other->size));
  EXPECT_FALSE(hover.IsReady());
  EXPECT_TRUE(hover.LoadSkin());
  EXPECT_TRUE(hover.IsReady());
}

}  // namespace
