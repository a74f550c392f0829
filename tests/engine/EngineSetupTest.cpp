// The engine as built: window classes, optional functions, the colour dictionary, the engine
// window and the status window.
#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Engine;

namespace {

// Every class is looked up by name and its style bits are checked against two masks, so a row pins
// only the bits it names. The 0, 0 rows leave the style open and check just the cursor and the
// background.
TEST(EngineSetup, WindowClassesHaveTheirStylesAndCursors) {
  QUOR_WATCHDOG(30);
  // The result is unused: the call is here so that the engine exists before its classes are looked
  // up.
  Engine();
  // Each row: class, class styles it must have, styles it must not have, whether it has a cursor.
  struct stCase_t {
    const wchar_t* name;
    UINT with;
    // A mask of 0xFFFFFFFF, as for ce_KirUserWindow, demands a style of exactly 0.
    UINT without;
    bool cursor;
  };
  const stCase_t cases[] = {
      {L"ce_LabTovWin", CS_HREDRAW | CS_VREDRAW, CS_DBLCLKS, true},
      {L"ce_UserWin", CS_HREDRAW | CS_VREDRAW, CS_DBLCLKS | CS_DROPSHADOW, true},
      {L"ce_UserWinDS", CS_HREDRAW | CS_VREDRAW | CS_DROPSHADOW, CS_DBLCLKS, true},
      {L"ce_UserWinDblClk", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, CS_DROPSHADOW, true},
      {L"ce_UserWinNoCursor", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, CS_DROPSHADOW, false},
      {L"ce_KirStatic", 0, CS_DBLCLKS, true},
      {L"ce_KirTrackbar", CS_DBLCLKS, 0, true},
      {L"ce_KirUserWindow", 0, 0xFFFFFFFF, true},
      {L"ce_KirButton", 0, 0, true},
      {L"ce_KirEditBox", 0, 0, true},
      {L"ce_KirComboBox", 0, 0, true},
      {L"ce_KirListBox", 0, 0, true},
  };
  for (const stCase_t& c : cases) {
    WNDCLASSW wc{};
    // A failed lookup ends the test here, since the zeroed structure would pass the background
    // check below.
    ASSERT_TRUE(GetClassInfoW(g_moduleInstance, c.name, &wc)) << Utf::ToUtf8(c.name);
    // Comparing with the mask itself requires all of its bits: with CS_HREDRAW | CS_VREDRAW (2 | 1
    // = 3), a style holding only one of them fails.
    EXPECT_EQ(wc.style & c.with, c.with);
    EXPECT_EQ(wc.style & c.without, 0u);
    EXPECT_EQ(wc.hCursor != nullptr, c.cursor);
    // No background: the engine paints every pixel itself.
    EXPECT_EQ(wc.hbrBackground, nullptr);
  }
}

TEST(EngineSetup, OptionalFunctionsArePresentAndInUse) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // Starts with all bits set, so the 0 expected in the last byte has to be written by the call.
  uint32_t flags = 0xFFFFFFFF;
  EXPECT_TRUE(e->CheckOptionalFunctions(&flags));
  // The four bytes are separate answers, read in memory order.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&flags);
  EXPECT_EQ(bytes[0], 1);  // composition
  EXPECT_EQ(bytes[1], 1);  // themes
  EXPECT_EQ(bytes[2], 1);  // blending
  EXPECT_EQ(bytes[3], 0);  // nothing missing
  for (FARPROC p :
       {e->pAlphaBlend, e->pGradientFill, e->pOpenThemeData, e->pDrawThemeBackground, e->pDrawThemeText,
        e->pDrawThemeTextEx, e->pGetThemeMetric, e->pGetThemePartSize, e->pDwmIsCompositionEnabled,
        e->pDwmEnableComposition, e->pDwmSetWindowAttribute, e->pDwmGetWindowAttribute})
    EXPECT_NE(p, nullptr);
  EXPECT_EQ(e->pAlphaBlend, GetProcAddress(e->hMsimg32, "AlphaBlend"));
}

TEST(EngineSetup, ColourDictionaryKeepsTheFirstRegistration) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  int entries = 0;
  // Walks the whole linked list. The count is exact, so registering one more colour under a new
  // name means changing it; the registrations tried in the next test add no entry.
  for (stEngineColor_t* c = e->colorList; c; c = c->next) entries++;
  EXPECT_EQ(entries, 89);
  // Each row: name, expected colour.
  const std::pair<const char*, COLORREF> cases[] = {
      {"DefaultBgColor", RGB(20, 40, 121)},
      {"lg", RGB(128, 255, 128)},
      {"Cyan", RGB(0, 255, 255)},
      {"Gray92", RGB(92, 92, 92)},
      {"Bl", RGB(0, 0, 0)},
      {"p", RGB(255, 0, 255)},
      {"CheckboxTextColor_Disabled", RGB(170, 170, 170)},
  };
  for (const auto& [name, colour] : cases) {
    // RGB leaves the top byte 0, so this start value differs from every expected colour, black
    // included, and an unwritten result shows.
    COLORREF found = 0xFFFFFFFF;
    EXPECT_TRUE(e->FindEngineColor(name, &found)) << name;
    EXPECT_EQ(found, colour) << name;
  }
  EXPECT_FALSE(e->FindEngineColor("Gray1", nullptr));
}

TEST(EngineSetup, AddEngineColorTellsAConflictFromSuccess) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  EXPECT_EQ(e->AddEngineColor("LG", RGB(128, 255, 128)), 1);   // same colour: already there
  // A conflict gives -1, which is also nonzero: a caller has to compare with 1 to recognise
  // success.
  EXPECT_EQ(e->AddEngineColor("LG", RGB(200, 200, 200)), -1);  // another colour: refused
  COLORREF kept = 0;
  ASSERT_TRUE(e->FindEngineColor("LG", &kept));
  EXPECT_EQ(kept, RGB(128, 255, 128));
  EXPECT_EQ(e->AddEngineColor("", RGB(1, 2, 3)), 0);
  EXPECT_EQ(e->AddEngineColor(nullptr, RGB(1, 2, 3)), 0);
  // The refused empty name must not have become an entry either.
  EXPECT_FALSE(e->FindEngineColor("", nullptr));
}

TEST(EngineSetup, EngineAndStatusWindowsStayHidden) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  ASSERT_NE(e->statusWindow, nullptr);
  // The status window holds control index 0.
  stEngineControl_t* status = e->FindControl(0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->window, e->statusWindow);
  EXPECT_EQ(status->kind, kKindWindow);
  EXPECT_FALSE(IsWindowVisible(e->hEngineWindow));
  EXPECT_FALSE(IsWindowVisible(e->statusWindow->hWnd));
  char title[64] = {};
  GetWindowTextA(e->statusWindow->hWnd, title, sizeof(title));
  EXPECT_STREQ(title, "Kiravo Status Window");
  EXPECT_EQ(status->WindowBlock().borderStyle, 1);
  // The engine window's text surface measured its font.
  EXPECT_GT(e->surface.lineHeight, 0);
  EXPECT_NE(e->surface.clipRegion, nullptr);
}

TEST(EngineSetup, EngineTextMetricsReplaceTheirClipRegion) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // Only the handle's value is kept: the refresh deletes the region, and the checks below use the
  // value just to compare it and ask its type.
  HRGN before = e->surface.clipRegion;
  CQuorkit::RunOnGuiThread([e] { e->RefreshEngineTextMetrics(nullptr); });
  HRGN after = e->surface.clipRegion;
  EXPECT_NE(after, before);
  // The old region was deleted, not left behind.
  EXPECT_EQ(GetObjectType(before), 0u);
  EXPECT_EQ(GetObjectType(after), (DWORD)OBJ_REGION);
}

}  // namespace
