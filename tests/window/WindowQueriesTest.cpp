// CWindow's colour lookup and small queries (canvas size, the close request, the close button),
// the menu bar group, the application's colour and font-name lookups, and the neutral answers of
// an unbound window for all of them and for the update and clearing operations.
#include <gtest/gtest.h>

#include <optional>

#include "controls/Button.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/NameMaps.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// InitWindowNameMaps runs once, before the first test of the suite. No window is kept in the
// fixture: each test makes the one it needs and ends it with DestroyBound, so no state of a window
// passes from one test to the next.
class CWindowQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowNameMaps(); }
};

// The width of 160 matters to CanvasSize below, which takes it as the least width the new canvas
// may have.
CWindow* NewBound(const char* options = "") { return NewBoundWindow(70, 70, 160, 110, "queries", options); }

// Looks the item up by command id, not by position (the FALSE argument), and asks for its state
// alone. An id that is not in the menu also gives false, so a false answer does not prove that the
// item exists.
bool Checked(HMENU menu, UINT id) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STATE;
  if (!GetMenuItemInfoW(menu, id, FALSE, &info)) return false;
  return (info.fState & MFS_CHECKED) != 0;
}

// Every update, clearing and query operation of an unbound window answers its neutral value.
void ExpectNeutral(CWindow& w) {
  EXPECT_FALSE(w.SetAutoUpdate(3));
  EXPECT_FALSE(w.SetAutoUpdateName("timer"));
  EXPECT_FALSE(w.SetAutoUpdateRaw(1));
  EXPECT_FALSE(w.Update(0));
  EXPECT_FALSE(w.UpdateAllWindows());
  EXPECT_FALSE(w.UpdateAutoWindows());
  EXPECT_FALSE(w.DontUpdate(true, true));
  EXPECT_FALSE(w.ClsHold(RgbColor(1, 2, 3), RgbColor()));
  EXPECT_FALSE(w.Cls());
  EXPECT_FALSE(w.Cls(RgbColor(1, 2, 3)));
  EXPECT_FALSE(w.Cls(RgbColor(1, 2, 3), RgbColor(4, 5, 6)));
  EXPECT_FALSE(w.ClsColor(1, 2));
  EXPECT_FALSE(w.ClsColor(RgbColor(1, 2, 3)));
  EXPECT_FALSE(w.ClsColor("red", "blue"));
  // A bitmap with real pixels is used, so that the refusals below come from the missing window and
  // not from an empty picture.
  CBitmap b(stBitmap24_t::Make(2, 2));
  b.Fill(RgbColor(1, 2, 3));
  EXPECT_FALSE(w.SetClsBitmap(b, true));
  EXPECT_TRUE(w.GetClsBitmap().IsEmpty());
  EXPECT_FALSE(w.UseWinAsCls(true));
  EXPECT_FALSE(w.UpdateBgFromParent(true));
  EXPECT_FALSE(w.SetWinGradientDefault(0));
  EXPECT_FALSE(w.SetWinGradient(RECT{0, 0, 5, 5}, 0));
  EXPECT_FALSE(w.DisplayBitmap(b));
  EXPECT_FALSE(w.DisplayBitmapRaw(0, 0, 2, 2, b.pixels, (size_t)b.size));
  EXPECT_FALSE(w.DisplayBitmapRev(0, 0, b));
  EXPECT_FALSE(w.DisplayBitmapMasked(0, 0, b));
  EXPECT_FALSE(w.DisplayBitmapEx(b, POINT{0, 0}, SIZE{4, 4}));
  EXPECT_FALSE(w.DisplayBitmapRevEx(b, POINT{0, 0}, SIZE{4, 4}));
  EXPECT_TRUE(w.GetWindowBitmap(POINT{0, 0}, SIZE{4, 4}, false).IsEmpty());
  EXPECT_TRUE(w.GetClientBitmap(true).IsEmpty());
  // The two lookups differ here: FindColor answers (-1, -1, -1), while GetColor answers black and
  // reports the failure through its flag alone. On a bound window both give (-1, -1, -1) for an
  // unknown name, as ColourLookup shows.
  EXPECT_EQ(w.FindColor("red"), RgbColor(-1, -1, -1));
  // Starts as true, so the false expected afterwards must have been written by GetColor.
  bool found = true;
  EXPECT_EQ(w.GetColor("red", &found), RgbColor(0, 0, 0));
  EXPECT_FALSE(found);
  EXPECT_EQ(w.GetCanvasSize().cx, 0);
  EXPECT_EQ(w.GetCanvasSize().cy, 0);
  EXPECT_FALSE(w.TestAndResetClosing());
  EXPECT_FALSE(w.SetCloseButton(nullptr));
  EXPECT_FALSE(w.ShowMenu(true));
  EXPECT_FALSE(w.HideMenu(true));
  EXPECT_FALSE(w.SetMenuItemCheck(200, true));
  EXPECT_FALSE(w.SetMenuItemCheck("File:Save", true));
  // No pick is an empty optional, not an id of 0.
  EXPECT_FALSE(w.MenuItemSelected(false).has_value());
}

}  // namespace

TEST_F(CWindowQueries, ColourLookup) {
  CWindow* w = NewBound();
  const struct {
    const char* text;
    RgbColor colour;
    bool found;
  } cases[] = {
      {"255,0,0", RgbColor(255, 0, 0), true},
      {"{0, 128, 255}", RgbColor(0, 128, 255), true},
      {"nosuchcolour", RgbColor(-1, -1, -1), false},
      {"", RgbColor(-1, -1, -1), false},
  };
  // Each text goes through FindColor and through GetColor with and without the flag, and the three
  // must agree. The texts cover bare numbers, numbers in braces with spaces, an unknown name and
  // an empty text.
  for (const auto& c : cases) {
    EXPECT_EQ(w->FindColor(c.text), c.colour) << c.text;
    // The flag starts as the opposite of the expected answer, so a call that left it untouched
    // would fail in both the found and the not-found rows.
    bool found = !c.found;
    EXPECT_EQ(w->GetColor(c.text, &found), c.colour) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(w->GetColor(c.text), c.colour) << c.text;
  }
  // Only shows that the name is known; the exact value of red is checked through the application's
  // lookup in the next test.
  EXPECT_TRUE(w->FindColor("red").IsValid());
  EXPECT_EQ(w->FindColor(nullptr), RgbColor(-1, -1, -1));
  bool found = true;
  EXPECT_EQ(w->GetColor(nullptr, &found), RgbColor(-1, -1, -1));
  EXPECT_FALSE(found);
  DestroyBound(w);
}

TEST_F(CWindowQueries, ApplicationColourAndFontName) {
  // The lookups below are static and no window has been made yet, so the engine is brought up
  // first.
  Engine();
  // An odd starting colour, so that the later comparison with green shows that the lookup fills
  // this argument as well as returning the colour.
  RgbColor out(7, 7, 7);
  bool found = false;
  EXPECT_EQ(CQuorkit::GetColor(out, "0,255,0", &found), RgbColor(0, 255, 0));
  EXPECT_EQ(out, RgbColor(0, 255, 0));
  EXPECT_TRUE(found);
  // The flag is still true from the lookup before, so this call has to clear it.
  EXPECT_EQ(CQuorkit::GetColor(out, "nosuchcolour", &found), RgbColor(-1, -1, -1));
  EXPECT_FALSE(found);
  // The flag pointer may be null when the caller does not care whether the name was found.
  EXPECT_EQ(CQuorkit::GetColor(out, "red", nullptr), RgbColor(255, 0, 0));

  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  HFONT plain = r->MakeFont("Arial,17", nullptr, nullptr, 1);
  ASSERT_NE(plain, nullptr);
  // The name that comes back is the option text the font was made from.
  EXPECT_STREQ(CQuorkit::GetFontName(plain).GetText(), "Arial,17");
  // A style companion of the record is found under the record's text too.
  uint8_t companions = 0;
  HFONT italic = r->MakeFont("Arial,17,+italic", nullptr, &companions, 1);
  ASSERT_NE(italic, nullptr);
  // The "+italic" part does not show in the answer: the plain font and its italic companion both
  // report "Arial,17", so the text alone cannot tell which of the two handles was asked about.
  EXPECT_STREQ(CQuorkit::GetFontName(italic).GetText(), "Arial,17");
  EXPECT_STREQ(CQuorkit::GetFontName(nullptr).GetText(), "");
  // A font made directly with GDI belongs to no record, so its name is empty even though its face
  // is Arial too. The test owns this handle and deletes it itself, unlike the two that came from
  // MakeFont.
  HFONT stranger = CreateFontW(-9, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  EXPECT_STREQ(CQuorkit::GetFontName(stranger).GetText(), "");
  DeleteObject(stranger);
  DestroyBound(w);
}

TEST_F(CWindowQueries, CanvasSize) {
  CWindow* w = NewBound();
  SIZE canvas = w->GetCanvasSize();
  EXPECT_EQ(canvas.cx, RecordOf(w)->backBufferSize.cx);
  // At least, not exactly: the canvas may be larger than the width the window was made with.
  EXPECT_GE(canvas.cx, 160);
  ASSERT_TRUE(w->SetCanvasSize(700, 500, false));
  // The new size is read only after the GUI thread has gone idle.
  WaitIdle();
  EXPECT_EQ(w->GetCanvasSize().cx, 700);
  EXPECT_EQ(w->GetCanvasSize().cy, 500);
  DestroyBound(w);
}

TEST_F(CWindowQueries, CloseRequestIsTestedAndClearedOnce) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  EXPECT_FALSE(w->TestAndResetClosing());
  ASSERT_TRUE(w->Show(true));
  WaitIdle();
  // The click is made on a window that has been shown, and a result of 1 means that the click was
  // made. The request itself turns up later, hence the wait on the record's flag before the object
  // is asked.
  ASSERT_EQ(quor_test_click_close_box((uintptr_t)w->GetWindowHandle()), 1);
  while (!r->closeRequested.load()) Sleep(1);
  // Reading the request also clears it: the first call answers true, and the second finds nothing
  // although no other code touched the flag in between.
  EXPECT_TRUE(w->TestAndResetClosing());
  EXPECT_FALSE(w->TestAndResetClosing());
  // A wrapper window answers for the window it wraps; with none, false, and nothing is cleared.
  r->closeRequested = 1;
  // Type 2 makes the window a wrapper, and it has no wrapped window here. The flag set just before
  // must therefore survive the query, which shows that the window's own record is not used in its
  // place.
  w->GetExtras()->windowType = 2;
  EXPECT_FALSE(w->TestAndResetClosing());
  EXPECT_EQ(r->closeRequested.load(), 1);
  EXPECT_FALSE(w->SetCloseButton(nullptr));
  // The type goes back to 0 before the window is destroyed, so that it ends as the ordinary window
  // it was made as.
  w->GetExtras()->windowType = 0;
  DestroyBound(w);
}

// The close box clicks the button set for it: the button reports a press.
TEST_F(CWindowQueries, CloseButton) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewBound();
  CButton* button = w->NewButton(5, 5, "Done");
  ASSERT_TRUE(button && button->isValid());
  ASSERT_TRUE(w->SetCloseButton(button));
  // The record keeps the button's window handle, not the button object.
  EXPECT_EQ(RecordOf(w)->closeButtonHwnd.load(), button->GetWindowHandle());
  ASSERT_TRUE(w->Show(true));
  WaitIdle();
  // Nothing has been pressed before the click, so the press seen later can only come from the
  // close box.
  EXPECT_FALSE(button->Pressed(true));
  ASSERT_EQ(quor_test_click_close_box((uintptr_t)w->GetWindowHandle()), 1);
  while (!button->Pressed(true)) Sleep(1);
  // The loop above asks with true, which looks without taking the press. The press that ended the
  // loop is therefore still there for this call.
  EXPECT_TRUE(button->Pressed(false));
  // A null button takes the link away again, and unlike on an unbound window the call succeeds.
  ASSERT_TRUE(w->SetCloseButton(nullptr));
  EXPECT_EQ(RecordOf(w)->closeButtonHwnd.load(), nullptr);
  DestroyBound(w);
}

TEST_F(CWindowQueries, MenuBar) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewBound();
  CWinEngine* e = Engine();
  // The menu calls count windows from 0 while GetWindowIndex counts from 1, so window 1 is passed
  // as 0.
  int index = w->GetWindowIndex() - 1;
  HWND hwnd = w->GetWindowHandle();
  // File [Save 200, Exit 201], Help 205.
  int bar = e->CreateMenuRecord(index);
  int file = e->CreateMenuRecord(index);
  HMENU fileMenu = e->GetMenuHandle(file);
  ASSERT_EQ(e->AddMenuItem(file, "Save", 200, nullptr), 1);
  ASSERT_EQ(e->AddMenuItem(file, "Exit", 201, nullptr), 1);
  // For a popup the id argument carries the submenu's handle, so the File menu has to exist before
  // it can be hung into the bar.
  ASSERT_EQ(e->AddMenuItem(bar, "File", (uintptr_t)fileMenu, "popup"), 1);
  ASSERT_EQ(e->AddMenuItem(bar, "Help", 205, nullptr), 1);
  ASSERT_EQ(e->AttachMenu(bar), 1);
  WaitIdle();
  HMENU barMenu = e->GetMenuHandle(bar);
  RECT withBar{};
  // The client area with the bar in place, kept as the measure for the hidden state.
  GetClientRect(hwnd, &withBar);

  // Hidden, the bar gives its height back to the client area; shown, it comes back.
  ASSERT_TRUE(w->HideMenu(true));
  EXPECT_EQ(GetMenu(hwnd), nullptr);
  RECT without{};
  GetClientRect(hwnd, &without);
  // A client rectangle starts at 0, so its bottom is the height of the area, and a larger bottom
  // means that the bar's room was given back.
  EXPECT_GT(without.bottom, withBar.bottom);
  ASSERT_TRUE(w->ShowMenu(true));
  EXPECT_EQ(GetMenu(hwnd), barMenu);
  // With false both calls still report success but leave the bar alone: after ShowMenu(false) and
  // HideMenu(false) the same menu is attached as before.
  ASSERT_TRUE(w->ShowMenu(false));
  ASSERT_TRUE(w->HideMenu(false));
  EXPECT_EQ(GetMenu(hwnd), barMenu);

  // The rows run in order on one menu. Save is checked by id and cleared by path, then Exit the
  // same way, where "file : exit" shows that case and the spaces round the colon do not matter.
  // The last four rows name no item: id 0, id 999, an unknown entry and an empty path.
  const struct {
    int id;
    const char* path;
    bool on, result;
  } cases[] = {
      {200, nullptr, true, true},       {0, "File:Save", false, true}, {201, nullptr, true, true},
      {0, "file : exit", false, true},  {0, nullptr, true, false},     {999, nullptr, true, false},
      {0, "File:Nothing", true, false}, {0, "", true, false},
  };
  for (const auto& c : cases) {
    // A null path picks the overload that takes an id. The empty path is not null, so it goes to
    // the text overload and is refused there.
    bool result = c.path ? w->SetMenuItemCheck(c.path, c.on) : w->SetMenuItemCheck(c.id, c.on);
    EXPECT_EQ(result, c.result) << c.id << " " << (c.path ? c.path : "");
  }
  // Rows two and four cleared what rows one and three had set, and the refused rows changed
  // nothing, so both items end unchecked.
  EXPECT_FALSE(Checked(fileMenu, 200));
  EXPECT_FALSE(Checked(fileMenu, 201));
  ASSERT_TRUE(w->SetMenuItemCheck("File:Exit", true));
  EXPECT_TRUE(Checked(fileMenu, 201));

  // The item picked, kept while peeking, then gone.
  EXPECT_FALSE(w->MenuItemSelected(false).has_value());
  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)hwnd, "File:Save"), 1);
  while (!RecordOf(w)->menuPicked.load()) Sleep(1);
  // True peeks and leaves the pick in place; false takes it. The id 200 is therefore seen twice,
  // and the third question finds nothing.
  EXPECT_EQ(w->MenuItemSelected(true), std::optional<int>(200));
  EXPECT_EQ(w->MenuItemSelected(false), std::optional<int>(200));
  EXPECT_FALSE(w->MenuItemSelected(false).has_value());
  DestroyBound(w);
}

TEST_F(CWindowQueries, UnboundWindowsAnswerNeutrally) {
  CWindow never;
  // Three ways to have no window: an object never bound, the shared fallback, and below an object
  // whose window was destroyed.
  ExpectNeutral(never);
  ExpectNeutral(CWindow::Fallback());
  // A window destroyed under its object.
  CWindow* w = NewBound();
  // Clearing works while the window exists, so the refusals after DestroyBound come from the loss
  // of the window.
  ASSERT_TRUE(w->Cls(0x00FF00, -1));
  DestroyBound(w);
  // The object outlives its window, so calling it here is valid; DestroyBound ends the window and
  // not the CWindow.
  ExpectNeutral(*w);
}
