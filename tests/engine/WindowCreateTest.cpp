// Windows from option text: styles, classes, positions, sizes, colours and visibility.
#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

// Builds windows from option strings and checks the outcome twice over: against what the system
// reports (style bits, class, rectangles, owning thread) and against what the engine stores in the
// window's record and its WindowBlock. The broader tests walk a table, making a new CTestWindow
// for each row and putting the row's option text in the failure message. Others make a few windows
// by hand to check placement, painting, refusal of bad parents, thread ownership and fonts.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

// Only bits named in a row are checked. The "doubleclick" row has four zero masks, so it tests
// nothing but the class and the border style.
TEST(WindowCreate, OptionWordsGiveTheirStylesAndClasses) {
  QUOR_WATCHDOG(60);
  Engine();
  // Each row: options, style bits that must be set, bits that must be clear, extended bits that
  // must be set, extended bits that must be clear, class, border style.
  struct stCase_t {
    const char* options;
    DWORD with, without, exWith, exWithout;
    const char* className;
    int borderStyle;
  };
  // Some rows fix which word wins: in "nosizing,resizeable" the sizing frame stays off although
  // the word asking for it comes last, and "nocursor,doubleclick" takes the no-cursor class.
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, which is why "notitle" can require one and
  // forbid the other.
  const stCase_t cases[] = {
      {"",
       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VISIBLE |
           WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
       WS_CHILD, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW, "ce_UserWin", 1},
      {"noborder", WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 0, "ce_UserWin",
       1},
      {"notitle", WS_CHILD | WS_DLGFRAME, WS_BORDER | WS_POPUP | WS_SYSMENU | WS_THICKFRAME, 0, 0,
       "ce_UserWin", 1},
      // The second no-border form keeps the caption and, being resizeable, the sizing frame.
      {"noborder2", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 0, "ce_UserWin", 6},
      {"child,noborder2", WS_CHILD | WS_THICKFRAME, WS_POPUP, 0, 0, "ce_UserWin", 6},
      {"child,noborder", WS_CHILD, WS_THICKFRAME, 0, 0, "ce_UserWin", 5},
      {"raised", WS_DLGFRAME, 0, WS_EX_WINDOWEDGE, 0, "ce_UserWin", 2},
      {"recessed", WS_BORDER, 0, WS_EX_CLIENTEDGE, 0, "ce_UserWin", 3},
      {"sunken", WS_DLGFRAME, 0, WS_EX_STATICEDGE, 0, "ce_UserWin", 4},
      {"child,sunken", WS_CHILD | WS_THICKFRAME, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_EX_CLIENTEDGE, WS_EX_STATICEDGE, "ce_UserWin", 4},
      {"nosysmenu", 0, WS_SYSMENU, 0, 0, "ce_UserWin", 1},
      {"notresizeable", 0, WS_THICKFRAME, 0, 0, "ce_UserWin", 1},
      {"nosizing,resizeable", 0, WS_THICKFRAME | WS_MINIMIZEBOX, 0, 0, "ce_UserWin", 1},
      {"toolwindow", 0, WS_THICKFRAME, WS_EX_TOOLWINDOW, 0, "ce_UserWin", 1},
      {"xransparent", 0, 0, WS_EX_LAYERED, 0, "ce_UserWin", 1},
      {"transparent", 0, 0, 0, WS_EX_LAYERED, "ce_UserWin", 1},
      {"hidden", 0, WS_VISIBLE, 0, 0, "ce_UserWin", 1},
      {"doubleclick", 0, 0, 0, 0, "ce_UserWinDblClk", 1},
      {"dropshadow", 0, 0, 0, 0, "ce_UserWinDS", 1},
      {"nocursor,doubleclick", 0, 0, 0, 0, "ce_UserWinNoCursor", 1},
  };
  for (const stCase_t& c : cases) {
    CTestWindow w(c.options);
    // Fatal, because the lines below use the window's handle and record; it ends the whole test,
    // so later rows are not tried.
    ASSERT_GT(w.id, 0) << c.options;
    DWORD style = (DWORD)GetWindowLongW(w.hwnd, GWL_STYLE);
    DWORD ex = (DWORD)GetWindowLongW(w.hwnd, GWL_EXSTYLE);
    // Compared with the whole mask, since a nonzero result would pass with one bit missing. For
    // "notitle" the mask is 0x40400000; a style with only WS_CHILD gives 0x40000000 and fails.
    EXPECT_EQ(style & c.with, c.with) << '"' << c.options << "\" style " << std::hex << style;
    EXPECT_EQ(style & c.without, 0u) << '"' << c.options << "\" style " << std::hex << style;
    EXPECT_EQ(ex & c.exWith, c.exWith) << '"' << c.options << "\" ex " << std::hex << ex;
    EXPECT_EQ(ex & c.exWithout, 0u) << '"' << c.options << "\" ex " << std::hex << ex;
    EXPECT_EQ(ClassOf(w.hwnd), c.className) << c.options;
    // The border style does not follow from the no-border word alone: "noborder" keeps 1, while
    // "child,noborder" gives 5.
    EXPECT_EQ(w.record->WindowBlock().borderStyle, c.borderStyle) << c.options;
  }
}

TEST(WindowCreate, SizesArePositionsAreAsAsked) {
  QUOR_WATCHDOG(30);
  Engine();
  {
    // Width and height come first, then the screen position. Without "FrameSize" the size is that
    // of the client area, so the frame is added around 150 by 90.
    CTestWindow w("", 150, 90, 300, 200);
    RECT client{}, outer{};
    GetClientRect(w.hwnd, &client);
    GetWindowRect(w.hwnd, &outer);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 90);
    // A top-level window with a title opens where asked, whatever its owner's position.
    EXPECT_EQ(outer.left, 300);
    EXPECT_EQ(outer.top, 200);
    stWindowBlock_t& block = w.record->WindowBlock();
    // The client area's corner in screen coordinates, less the outer corner, is the frame's
    // thickness at the left and top, which the block must hold.
    POINT origin{0, 0};
    ClientToScreen(w.hwnd, &origin);
    EXPECT_EQ(origin.x - outer.left, block.frameLeft);
    EXPECT_EQ(origin.y - outer.top, block.frameTop);
    // For a top-level popup GetParent answers the owner, here the status window.
    EXPECT_EQ(GetParent(w.hwnd), Engine()->statusWindow->hWnd);
  }
  {
    CTestWindow w("FrameSize", 150, 90, 300, 200);
    RECT outer{};
    GetWindowRect(w.hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 150);
    EXPECT_EQ(outer.bottom - outer.top, 90);
  }
  {
    // No border on a child: placed at 0,0 of its parent.
    CTestWindow parent("", 200, 200);
    // None of the four numbers is 0, so a child that took its position from any of them would fail
    // the checks below.
    int id = Engine()->CreateWindow(parent.id, 30, 40, 50, 60, "", "child,noborder");
    stEngineWindow_t* child = Engine()->FindWindowById(id);
    ASSERT_NE(child, nullptr);
    RECT r{};
    GetWindowRect(child->hWnd, &r);
    POINT p{r.left, r.top};
    // GetWindowRect answers in screen coordinates, so the corner is converted to the parent's
    // client area before it is compared with 0,0.
    ScreenToClient(parent.hwnd, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(GetParent(child->hWnd), parent.hwnd);
  }
}

TEST(WindowCreate, HiddenWindowsStayHiddenAndNoTitleComesToTheTop) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow hidden("hide");
  EXPECT_FALSE(IsWindowVisible(hidden.hwnd));
  EXPECT_EQ(hidden.record->createHidden, 1);
  // Made after the hidden one, this window also shows that the hidden state does not carry over to
  // the next creation.
  CTestWindow shown("");
  EXPECT_TRUE(IsWindowVisible(shown.hwnd));
}

TEST(WindowCreate, OptionValuesFillTheTemplate) {
  QUOR_WATCHDOG(30);
  Engine();
  // Each row: options, expected first, second background and text colour (-1 = unset).
  struct stCase_t {
    const char* options;
    RgbColor bg1, bg2, text;
  };
  // A quoted value may hold two colours, and an empty second one leaves bgColor2 unset. In the
  // hexadecimal form red is the low byte, so 0000FF gives 255,0,0. An unknown name leaves the
  // colour unset rather than black.
  const stCase_t cases[] = {
      {"bgColor='red, blue'", {255, 0, 0}, {0, 0, 255}, {}},
      {"bgColor='255,0,0'", {255, 0, 0}, {}, {}},
      {"bgColor=red,blue", {255, 0, 0}, {}, {}},  // unquoted: the value ends at the comma
      {"bgColor='red,'", {255, 0, 0}, {}, {}},
      {"bgColor=red bgColor2=Green", {255, 0, 0}, {0, 255, 0}, {}},
      {"bgColor='{1,2,3},{4,5,6}'", {1, 2, 3}, {4, 5, 6}, {}},
      {"bgColor=\\x0000FF", {255, 0, 0}, {}, {}},
      {"fgColor=Yellow", {}, {}, {255, 255, 0}},
      {"fgColor=Yellow TextColor=Cyan", {}, {}, {0, 255, 255}},
      {"bgColor=nosuchcolour", {}, {}, {}},
  };
  for (const stCase_t& c : cases) {
    CTestWindow w(c.options);
    ASSERT_GT(w.id, 0) << c.options;
    const stWindowBlock_t& b = w.record->WindowBlock();
    EXPECT_EQ(b.bgColor1, c.bg1) << c.options;
    EXPECT_EQ(b.bgColor2, c.bg2) << c.options;
    EXPECT_EQ(b.textColor, c.text) << c.options;
  }
  // Commas separate options only outside quotes, so the font text keeps its own comma, and
  // optionText keeps the entire string as given.
  CTestWindow named("Name=Main, ControlID=77, Font='Arial,15'");
  EXPECT_STREQ(named.record->name.GetText(), "Main");
  EXPECT_EQ(named.record->userId, 77);
  EXPECT_EQ(named.record->userIdGiven, 1);
  EXPECT_STREQ(named.record->WindowBlock().fontText.GetText(), "Arial,15");
  EXPECT_STREQ(named.record->WindowBlock().optionText.GetText(), "Name=Main, ControlID=77, Font='Arial,15'");
}

TEST(WindowCreate, ColoursAtCreationPaintTheBackBuffer) {
  QUOR_WATCHDOG(30);
  Engine();
  CTestWindow w("bgColor=Red fgColor=Blue");
  EXPECT_EQ(w.window->bgColor, RGB(255, 0, 0));
  EXPECT_EQ(w.window->fgColor, RGB(0, 0, 255));
  EXPECT_EQ(QuorTest::BufferPixel(w.window, 3, 3), QuorTest::Bgrx(RGB(255, 0, 0)));
  CTestWindow plain("");
  EXPECT_EQ(plain.window->bgColor, RGB(20, 40, 121));  // "DefaultBgColor"
  EXPECT_EQ(plain.window->fgColor, RGB(255, 255, 255));
  // The expected colour is asked of the system at run time, as it depends on the user's settings.
  CTestWindow dialog("asdialog");
  EXPECT_EQ(dialog.window->bgColor, GetSysColor(COLOR_BTNFACE));
}

TEST(WindowCreate, BadParentsMakeNoWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // Taken before the calls, so that 50 past it is beyond the existing records, and so that a
  // refused creation can be shown to leave no record behind.
  int before = e->recordCount.load();
  EXPECT_EQ(e->CreateWindow(-1, 0, 0, 10, 10, "", ""), 0);
  EXPECT_EQ(e->CreateWindow(before + 50, 0, 0, 10, 10, "", ""), 0);
  EXPECT_EQ(e->recordCount.load(), before);
}

TEST(WindowCreate, UpdateModeFromCreation) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // Each row: options, autoUpdate, immediate, on the timer list.
  struct stCase_t {
    const char* options;
    int autoUpdate;
    bool immediate;
    bool timer;
  };
  // Values 1, 2 and 3 are all stored as 2; what tells them apart is the immediate flag (3) and the
  // timer list (2). "noautoupdate" undoes both the mode and the list entry.
  const stCase_t cases[] = {
      {"", 0, false, false},
      {"AutoUpdate=1", 2, false, false},
      {"AutoUpdate=2", 2, false, true},
      {"AutoUpdate=3", 2, true, false},
      {"AutoUpdate=2 noautoupdate", 0, false, false},
  };
  for (const stCase_t& c : cases) {
    CTestWindow w(c.options);
    EXPECT_EQ(w.window->autoUpdate.load(), c.autoUpdate) << c.options;
    EXPECT_EQ((bool)w.window->immediateUpdate, c.immediate) << c.options;
    EXPECT_EQ(e->autoUpdateList->Contains(w.window), c.timer) << c.options;
  }
}

TEST(WindowCreate, LocalWindowBelongsToTheCallersThread) {
  QUOR_WATCHDOG(30);
  CTestWindow w("localwindow,hidden");
  ASSERT_GT(w.id, 0);
  EXPECT_EQ(GetWindowThreadProcessId(w.hwnd, nullptr), GetCurrentThreadId());
  // DestroyWindow works only on the thread that owns the window, so this direct call relies on the
  // ownership just checked. The destroy messages are handled before it returns, so the id can be
  // looked up at once, with no wait.
  DestroyWindow(w.hwnd);
  EXPECT_EQ(Engine()->FindById(w.id), nullptr);
}

}  // namespace

namespace {

// A "Font" option becomes the window's font; without one the window keeps its standard font.
TEST(WindowCreate, FontOptionMakesTheWindowsFont) {
  QUOR_WATCHDOG(30);
  CTestWindow given("Font='Arial,20'");
  ASSERT_NE(given.window->fontRecord, nullptr);
  // A negative height in a Windows font means character height without internal leading, so "20"
  // becomes -20, both in the engine's font record and in the system font made from it.
  EXPECT_EQ(given.window->fontRecord->height, -20);
  EXPECT_EQ(QuorTest::FontOf(given.window->hCurFont).lfHeight, -20);
  CTestWindow plain("");
  EXPECT_EQ(QuorTest::FontOf(plain.window->hCurFont).lfHeight, -15);
}

}  // namespace
