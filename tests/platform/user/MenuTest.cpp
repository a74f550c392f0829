// Menus: building and reading them as the toolkit does, lookups by command, window menu bars and
// system menus, and the menu loop driven by clicks, keys and the test entry points.
#include <gtest/gtest.h>

#include "platform/testing/TestEntry.h"
#include "platform/user/MenuLook.h"
#include "platform/user/UserInternal.h"
#include "support/GuiThread.h"
#include "support/WaitIdle.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

std::vector<std::wstring> Texts(HMENU menu) {
  std::vector<std::wstring> out;
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    wchar_t buf[100];
    GetMenuStringW(menu, (UINT)i, buf, 100, MF_BYPOSITION);
    out.push_back(buf);
  }
  return out;
}

std::vector<UINT> Ids(HMENU menu) {
  std::vector<UINT> out;
  for (int i = 0; i < GetMenuItemCount(menu); i++) out.push_back(GetMenuItemID(menu, i));
  return out;
}

// [SECTION] Menus as data

TEST(MenuTest, ItemsInsertedBeforeCommandZeroComeInOrder) {
  // The toolkit's builder: every item "by command at position 0", a popup's id kept as menu data.
  HMENU bar = CreateMenu(), file = CreatePopupMenu();
  ASSERT_TRUE(InsertMenuW(file, 0, MF_BYCOMMAND | MF_STRING, 5001, L"Open"));
  ASSERT_TRUE(InsertMenuW(file, 0, MF_BYCOMMAND | MF_STRING, 200, L"Save"));
  ASSERT_TRUE(InsertMenuW(bar, 0, MF_BYCOMMAND | MF_POPUP, (UINT_PTR)file, L"File"));
  ASSERT_TRUE(InsertMenuW(bar, 0, MF_BYCOMMAND | MF_STRING, 201, L"Help"));
  MENUINFO info{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, 5000};
  ASSERT_TRUE(SetMenuInfo(file, &info));

  EXPECT_EQ(Texts(bar), (std::vector<std::wstring>{L"File", L"Help"}));
  EXPECT_EQ(Ids(bar), (std::vector<UINT>{(UINT)-1, 201}));
  EXPECT_EQ(Texts(file), (std::vector<std::wstring>{L"Open", L"Save"}));
  EXPECT_EQ(Ids(file), (std::vector<UINT>{5001, 200}));
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  EXPECT_EQ(GetMenuItemID(bar, 2), (UINT)-1);
  MENUINFO back{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, 0};
  ASSERT_TRUE(GetMenuInfo(file, &back));
  EXPECT_EQ(back.dwMenuData, 5000u);
  char narrow[8];
  EXPECT_EQ(GetMenuStringA(bar, 0, narrow, sizeof(narrow), MF_BYPOSITION), 4);
  EXPECT_STREQ(narrow, "File");
  EXPECT_TRUE(DestroyMenu(bar));
}

TEST(MenuTest, LookupByCommandReachesSubmenus) {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), recent = CreatePopupMenu();
  AppendMenuW(recent, MF_STRING, 11, L"One");
  AppendMenuW(recent, MF_STRING | MF_CHECKED, 12, L"Two");
  AppendMenuW(file, MF_STRING, 1, L"Open");
  AppendMenuW(file, MF_POPUP, (UINT_PTR)recent, L"Recent");
  AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"File");
  struct {
    UINT item;
    UINT flags;
    UINT previous;  // -1: not found
  } cases[] = {
      {12, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED},  // two levels down
      {12, MF_BYCOMMAND | MF_ENABLED, MF_DISABLED},
      {(UINT)(UINT_PTR)recent, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},  // a popup by its submenu
      {0, MF_BYPOSITION | MF_GRAYED, MF_ENABLED},                      // File itself, by position
      {99, MF_BYCOMMAND | MF_GRAYED, (UINT)-1},
      {5, MF_BYPOSITION | MF_GRAYED, (UINT)-1},
  };
  for (const auto& c : cases) EXPECT_EQ((UINT)EnableMenuItem(bar, c.item, c.flags), c.previous) << c.item;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_ID;
  ASSERT_TRUE(GetMenuItemInfoW(file, 1, TRUE, &info));
  EXPECT_EQ(info.fState, (UINT)MF_GRAYED);
  EXPECT_EQ(info.hSubMenu, recent);
  EXPECT_EQ(CheckMenuItem(bar, 12, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 11, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 77, MF_BYCOMMAND | MF_CHECKED), (DWORD)-1);
  // Inserting before a command that lies in a submenu inserts into that submenu.
  ASSERT_TRUE(InsertMenuW(bar, 12, MF_BYCOMMAND | MF_STRING, 13, L"One and a half"));
  EXPECT_EQ(Ids(recent), (std::vector<UINT>{11, 13, 12}));
  EXPECT_EQ(Texts(recent)[1], L"One and a half");
  DestroyMenu(bar);
}

TEST(MenuTest, DestroyMenuTakesItsSubmenus) {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), deeper = CreatePopupMenu();
  AppendMenuW(file, MF_POPUP, (UINT_PTR)deeper, L"Deeper");
  AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"File");
  ASSERT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(deeper));
  EXPECT_FALSE(DestroyMenu(bar));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
}

TEST(MenuTest, BadItemsAreRefusedAndTextsCut) {
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(a, MF_POPUP, (UINT_PTR)b, L"B"));
  // A popup may not hold its own menu, directly or further down.
  EXPECT_FALSE(AppendMenuW(b, MF_POPUP, (UINT_PTR)a, L"A"));
  EXPECT_FALSE(AppendMenuW(a, MF_POPUP, (UINT_PTR)a, L"A"));
  EXPECT_FALSE(AppendMenuW(a, MF_POPUP, (UINT_PTR)12345, L"none"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(AppendMenuW(a, MF_BITMAP, 3, nullptr));
  EXPECT_FALSE(AppendMenuW((HMENU)12345, MF_STRING, 3, L"x"));
  EXPECT_EQ(GetMenuItemCount((HMENU)12345), -1);

  ASSERT_TRUE(AppendMenuA(a, MF_STRING, 7, "Caf\xc3\xa9 &Noir\tCtrl+N"));
  ASSERT_TRUE(AppendMenuW(a, MF_SEPARATOR, 0, L"ignored"));
  EXPECT_EQ(GetMenuStringW(a, 7, nullptr, 0, MF_BYCOMMAND), 17);
  EXPECT_EQ(GetMenuStringA(a, 7, nullptr, 0, MF_BYCOMMAND), 18);
  wchar_t cut[5];
  EXPECT_EQ(GetMenuStringW(a, 7, cut, 5, MF_BYCOMMAND), 4);
  EXPECT_STREQ(cut, L"Caf\u00e9");
  char bytes[5];  // a character is never split
  EXPECT_EQ(GetMenuStringA(a, 7, bytes, 5, MF_BYCOMMAND), 3);
  EXPECT_STREQ(bytes, "Caf");
  EXPECT_EQ(GetMenuStringW(a, 2, cut, 5, MF_BYPOSITION), 0);  // the separator has no text
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING | MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(a, 7, FALSE, &info));
  EXPECT_EQ(info.cch, 17u);
  wchar_t whole[32];
  info.dwTypeData = whole;
  info.cch = 32;
  ASSERT_TRUE(GetMenuItemInfoW(a, 7, FALSE, &info));
  EXPECT_STREQ(whole, L"Caf\u00e9 &Noir\tCtrl+N");
  EXPECT_EQ(Plat::MnemonicOf(whole), L'n');
  EXPECT_EQ(Plat::ShownText(whole), L"Caf\u00e9 Noir");
  EXPECT_EQ(Plat::ShortcutText(whole), L"Ctrl+N");
  EXPECT_EQ(Plat::MnemonicOf(L"Fish && &Chips"), L'c');
  DestroyMenu(a);
}

// [SECTION] Window menus

struct MenuWindowTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorMenuTest");
  }
  HWND Make(DWORD style) {
    return CreateWindowExW(0, L"QuorMenuTest", L"menus", style, 100, 100, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
  }
};

TEST_F(MenuWindowTest, TheBarTakesItsRowFromTheClientArea) {
  HWND w = Make(WS_OVERLAPPEDWINDOW);
  RECT before, with, after;
  GetClientRect(w, &before);
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_STRING, 1, L"One");
  ASSERT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(w), bar);
  GetClientRect(w, &with);
  EXPECT_EQ(with.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  RECT expected{0, 0, 400, 300}, outer;
  AdjustWindowRect(&expected, WS_OVERLAPPEDWINDOW, TRUE);
  GetWindowRect(w, &outer);
  EXPECT_EQ(outer.bottom - outer.top, 300);
  ASSERT_TRUE(SetMenu(w, nullptr));
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  ASSERT_TRUE(SetMenu(w, bar));

  HWND child = CreateWindowExW(0, L"QuorMenuTest", L"", WS_CHILD, 0, 0, 10, 10, w, nullptr, nullptr, nullptr);
  EXPECT_FALSE(SetMenu(child, bar));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CHILD_WINDOW_MENU);
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_NE(system, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(bar));  // the window's menus go with it
  EXPECT_FALSE(IsMenu(system));
}

TEST_F(MenuWindowTest, TheBarIsDrawnInTheFrame) {
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_STRING, 1, L"&File");
  AppendMenuW(bar, MF_STRING | MF_GRAYED, 2, L"&Help");
  HWND w = CreateWindowExW(0, L"QuorMenuTest", L"bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                           nullptr, bar, nullptr, nullptr);
  int width, height;
  long long bytes = quor_test_snapshot_window((uintptr_t)w, 0, nullptr, 0, &width, &height);
  std::vector<uint32_t> px((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)w, 0, px.data(), bytes, &width, &height);
  RECT b = Plat::MenuBarOnScreen(w), outer;
  GetWindowRect(w, &outer);
  OffsetRect(&b, -outer.left, -outer.top);
  ASSERT_EQ(b.bottom - b.top, GetSystemMetrics(SM_CYMENU));
  std::vector<Plat::stMenuItem_t> items;
  Plat::CopyMenuItems(bar, &items);
  std::vector<RECT> rects = Plat::MenuBarItemRects(items);
  auto darkest = [&](RECT r) {
    uint32_t least = 0xFF;
    for (int y = b.top + r.top; y < b.top + r.bottom; y++)
      for (int x = b.left + r.left; x < b.left + r.right; x++)
        least = std::min(least, px[(size_t)y * width + x] & 0xFF);
    return least;
  };
  EXPECT_LT(darkest(rects[0]), 0x40u);  // the text of File
  uint32_t greyed = darkest(rects[1]);
  EXPECT_GT(greyed, 0x60u);  // Help's text is grey
  EXPECT_LT(greyed, 0xE0u);
  EXPECT_EQ(px[(size_t)(b.top + 2) * width + b.right - 3], Plat::MenuBarBackgroundPixel());
  EXPECT_EQ(px[(size_t)(b.bottom - 1) * width + b.right - 3], Plat::MenuBarLinePixel());
  DestroyWindow(w);
}

TEST_F(MenuWindowTest, SystemMenusFollowTheStyle) {
  struct {
    DWORD style;
    std::vector<UINT> ids;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, {SC_MOVE, 0, SC_CLOSE}},
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE}},
  };
  for (const auto& c : cases) {
    HWND w = Make(c.style);
    HMENU m = GetSystemMenu(w, FALSE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetSystemMenu(w, FALSE), m);
    EXPECT_EQ(Ids(m), c.ids) << std::hex << c.style;
    EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(m));
    DestroyWindow(w);
  }
  HWND plain = Make(WS_POPUP | WS_CAPTION);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  DestroyWindow(plain);
}

TEST_F(MenuWindowTest, TheToolkitsCommandsStandAboveClose) {
  HWND w = Make(WS_OVERLAPPEDWINDOW);
  HMENU m = GetSystemMenu(w, FALSE);
  // Three commands before the separator (id 0), then a separator before the first of them.
  InsertMenuW(m, 0, MF_BYCOMMAND, 16, L"About");
  InsertMenuW(m, 0, MF_BYCOMMAND, 48, L"Show");
  InsertMenuW(m, 0, MF_BYCOMMAND, 32, L"Terminate");
  InsertMenuW(m, 16, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
  EXPECT_EQ(Ids(m), (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, 16, 48, 32,
                                       0, SC_CLOSE}));
  DestroyWindow(w);
}

// [SECTION] The menu loop

struct MenuLoopTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorMenuLoopTest");
    bar = CreateMenu();
    file = CreatePopupMenu();
    recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 5011, L"One");
    AppendMenuW(recent, MF_STRING, 5012, L"Two");
    AppendMenuW(file, MF_STRING, 5001, L"&Open");
    AppendMenuW(file, MF_STRING, 5002, L"&Save\tCtrl+S");
    AppendMenuW(file, MF_POPUP, (UINT_PTR)recent, L"&Recent");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_GRAYED, 5003, L"E&xit");
    AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"&File");
    AppendMenuW(bar, MF_STRING, 5020, L"&Help");
    w = (HWND)gui.Run([&] {
      HWND h = CreateWindowExW(0, L"QuorMenuLoopTest", L"menu loop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                               100, 400, 300, nullptr, nullptr, nullptr, nullptr);
      SetMenu(h, bar);
      return (LRESULT)h;
    });
    WaitIdle();
    Log().ClearMessages();
  }
  void TearDown() override {
    gui.Run([&] { return (LRESULT)DestroyWindow(w); });
  }
  POINT BarItem(int index) {
    std::vector<Plat::stMenuItem_t> items;
    Plat::CopyMenuItems(bar, &items);
    RECT r = Plat::MenuBarItemRects(items)[(size_t)index], b = Plat::MenuBarOnScreen(w);
    return POINT{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2};
  }
  // The centre of an item of the open popup that shows menu.
  POINT PopupItem(HMENU menu, int index) {
    for (HWND p = FindWindowW(L"QuorletMenuPopup", nullptr); p; p = GetWindow(p, GW_HWNDNEXT)) {
      wchar_t cls[32];
      GetClassNameW(p, cls, 32);
      if (std::wstring(cls) != L"QuorletMenuPopup" || !IsWindowVisible(p)) continue;
      std::vector<Plat::stMenuItem_t> items, shown;
      Plat::CopyMenuItems(menu, &items);
      RECT outer;
      GetWindowRect(p, &outer);
      SIZE size = Plat::MenuPopupSize(items);
      if (size.cx != outer.right - outer.left || size.cy != outer.bottom - outer.top) continue;
      RECT r = Plat::MenuPopupItemRects(items)[(size_t)index];
      return POINT{outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2};
    }
    ADD_FAILURE() << "no open popup of that menu";
    return POINT{-1, -1};
  }
  int Popups() {
    int n = 0;
    for (HWND p = GetTopWindow(nullptr); p; p = GetWindow(p, GW_HWNDNEXT)) {
      wchar_t cls[32];
      GetClassNameW(p, cls, 32);
      if (std::wstring(cls) == L"QuorletMenuPopup") n++;
    }
    return n;
  }
  void Click(POINT p) {
    quor_test_click(0, p.x, p.y);
    ASSERT_TRUE(quor_test_wait_idle(20000));
  }
  void Keys(std::initializer_list<int> vks) {
    for (int vk : vks) {
      if (vk < 0) {
        quor_test_key_up(-vk);
      } else {
        quor_test_key_down(vk);
        if (vk != VK_MENU) quor_test_key_up(vk);
      }
    }
    ASSERT_TRUE(quor_test_wait_idle(20000));
  }
  std::vector<WPARAM> Commands(UINT msg) {
    std::vector<WPARAM> out;
    for (const stLogged_t& m : Log().All())
      if (m.hwnd == w && m.msg == msg) out.push_back(m.wParam);
    return out;
  }

  CGuiThread gui;
  HMENU bar, file, recent;
  HWND w;
};

TEST_F(MenuLoopTest, AClickedItemReachesWmCommandWithItsId) {
  QUOR_WATCHDOG(30);
  Click(BarItem(0));
  EXPECT_EQ(Popups(), 1);
  EXPECT_EQ(GetCapture(), w);
  Click(PopupItem(file, 1));
  EXPECT_EQ(Popups(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Commands(WM_COMMAND), (std::vector<WPARAM>{MAKEWPARAM(5002, 0)}));
  EXPECT_EQ(
      Log().Of(w, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}),
      (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}));
  std::vector<stLogged_t> all = Log().All();
  for (const stLogged_t& m : all) {
    if (m.msg == WM_INITMENU) {
      EXPECT_EQ(m.wParam, (WPARAM)bar);
    }
    if (m.msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(m.wParam, (WPARAM)file);
      EXPECT_EQ(m.lParam, MAKELPARAM(0, 0));
    }
  }
  // The selection moved to Save before the choice; the last notice says the menu closed.
  std::vector<stLogged_t> selects;
  for (const stLogged_t& m : all)
    if (m.msg == WM_MENUSELECT) selects.push_back(m);
  ASSERT_GE(selects.size(), 2u);
  EXPECT_EQ(LOWORD(selects[selects.size() - 2].wParam), 5002);
  EXPECT_TRUE(HIWORD(selects[selects.size() - 2].wParam) & MF_MOUSESELECT);
  EXPECT_EQ(selects.back().wParam, MAKEWPARAM(0, 0xFFFF));
  EXPECT_EQ(selects.back().lParam, 0);
}

TEST_F(MenuLoopTest, GreyedItemsStayOpenAndAClickElsewhereCancels) {
  QUOR_WATCHDOG(30);
  Click(BarItem(0));
  Click(PopupItem(file, 4));  // Exit is greyed
  EXPECT_EQ(Popups(), 1);
  Click(PopupItem(file, 3));  // the separator
  EXPECT_EQ(Popups(), 1);
  Click(POINT{1000, 900});
  EXPECT_EQ(Popups(), 0);
  EXPECT_TRUE(Commands(WM_COMMAND).empty());
  EXPECT_EQ(Log().Count(w, WM_EXITMENULOOP), 1);
  // The bar's own command item is chosen by its click.
  Click(BarItem(1));
  EXPECT_EQ(Commands(WM_COMMAND), (std::vector<WPARAM>{MAKEWPARAM(5020, 0)}));
}

TEST_F(MenuLoopTest, SubmenusOpenUnderThePointer) {
  QUOR_WATCHDOG(30);
  Click(BarItem(0));
  POINT r = PopupItem(file, 2);
  quor_test_mouse_move(r.x, r.y);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_EQ(Popups(), 2);
  Click(PopupItem(recent, 1));
  EXPECT_EQ(Commands(WM_COMMAND), (std::vector<WPARAM>{MAKEWPARAM(5012, 0)}));
  std::vector<LPARAM> inits;
  for (const stLogged_t& m : Log().All())
    if (m.msg == WM_INITMENUPOPUP) inits.push_back(m.lParam);
  EXPECT_EQ(inits, (std::vector<LPARAM>{MAKELPARAM(0, 0), MAKELPARAM(2, 0)}));
}

TEST_F(MenuLoopTest, KeysWalkTheMenus) {
  QUOR_WATCHDOG(60);
  struct {
    const char* what;
    std::vector<int> keys;  // negative: key up
    UINT command;           // 0: none
  } cases[] = {
      {"Alt+F, Return", {VK_MENU, 'F', -VK_MENU, VK_RETURN}, 5001},
      {"Alt+F, Down, Return", {VK_MENU, 'F', -VK_MENU, VK_DOWN, VK_RETURN}, 5002},
      {"Alt+F, S", {VK_MENU, 'F', -VK_MENU, 'S'}, 5002},
      {"Alt+F, Up wraps to the greyed Exit", {VK_MENU, 'F', -VK_MENU, VK_UP, VK_RETURN}, 0},
      {"Alt+F, into Recent", {VK_MENU, 'F', -VK_MENU, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 5012},
      {"Alt alone, Right, Return", {VK_MENU, -VK_MENU, VK_RIGHT, VK_RETURN}, 5020},
      {"Alt alone, Down opens File", {VK_MENU, -VK_MENU, VK_DOWN, VK_RETURN}, 5001},
      {"F10, Escape", {VK_F10, VK_ESCAPE}, 0},
      {"Alt+F, Left goes along the bar", {VK_MENU, 'F', -VK_MENU, VK_LEFT, VK_RETURN}, 5020},
  };
  for (const auto& c : cases) {
    Log().ClearMessages();
    for (int vk : c.keys) Keys({vk});
    // Whatever is left open closes; a second Escape leaves a selected bar.
    Keys({VK_ESCAPE});
    Keys({VK_ESCAPE});
    Keys({VK_ESCAPE});
    EXPECT_EQ(Popups(), 0) << c.what;
    std::vector<WPARAM> expected;
    if (c.command) expected.push_back(MAKEWPARAM(c.command, 0));
    EXPECT_EQ(Commands(WM_COMMAND), expected) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
}

TEST_F(MenuLoopTest, TheSystemMenuOpensFromItsBoxAndAltSpace) {
  QUOR_WATCHDOG(30);
  Plat::stCaptionLayout_t l;
  RECT outer;
  {
    Plat::UserGuard guard(Plat::UserLock());
    l = Plat::CaptionLayout(Plat::WindowUnlocked(w));
  }
  GetWindowRect(w, &outer);
  Click(POINT{outer.left + (l.sysMenu.left + l.sysMenu.right) / 2,
              outer.top + (l.sysMenu.top + l.sysMenu.bottom) / 2});
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_EQ(Popups(), 1);
  for (const stLogged_t& m : Log().All()) {
    if (m.msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(m.lParam, MAKELPARAM(0, 1));
    }
  }
  // Restore and Maximize's states follow the window: a normal window cannot be restored.
  EXPECT_EQ(EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED), (BOOL)MF_GRAYED);
  Click(PopupItem(system, 3));  // Minimize
  EXPECT_EQ(Commands(WM_SYSCOMMAND).back() & 0xFFF0, (WPARAM)SC_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  gui.Run([&] {
    ShowWindow(w, SW_RESTORE);
    SetActiveWindow(w);
    return (LRESULT)SetFocus(w);
  });
  Log().ClearMessages();
  Keys({VK_MENU, VK_SPACE, -VK_MENU, 'C'});
  std::vector<WPARAM> sys = Commands(WM_SYSCOMMAND);
  ASSERT_FALSE(sys.empty());
  EXPECT_EQ(sys.back(), (WPARAM)SC_CLOSE);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(MenuLoopTest, TrackPopupMenuAnswersTheChoice) {
  QUOR_WATCHDOG(30);
  std::atomic<int> result{-1};
  gui.Post([&] { result = TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 300, 300, 0, w, nullptr); });
  ASSERT_TRUE(quor_test_wait_idle(20000));
  ASSERT_EQ(Popups(), 1);
  POINT p = PopupItem(file, 0);
  quor_test_mouse_move(p.x, p.y);
  quor_test_click(1, p.x, p.y);
  ASSERT_TRUE(PumpUntil([&] { return result >= 0; }));
  EXPECT_EQ(result, 5001);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_TRUE(Commands(WM_COMMAND).empty());
  EXPECT_EQ(Log().Count(w, WM_EXITMENULOOP), 1);
}

TEST_F(MenuLoopTest, EntryPointsChooseByPath) {
  QUOR_WATCHDOG(30);
  struct {
    bool system;
    const char* path;
    int answer;
    UINT msg;
    WPARAM wParam;
  } cases[] = {
      {false, "file:recent:two", 1, WM_COMMAND, MAKEWPARAM(5012, 0)},
      {false, "File:Save", 1, WM_COMMAND, MAKEWPARAM(5002, 0)},
      {false, "Help", 1, WM_COMMAND, MAKEWPARAM(5020, 0)},
      {false, "File:Exit", 0, 0, 0},  // greyed
      {false, "File", 0, 0, 0},       // a popup is no choice
      {false, "File:Missing", 0, 0, 0},
      {false, "File:Recent:", 0, 0, 0},
      {true, "Maximize", 1, WM_SYSCOMMAND, SC_MAXIMIZE},
  };
  for (const auto& c : cases) {
    Log().ClearMessages();
    EXPECT_EQ(
        (c.system ? quor_test_choose_system_menu_item : quor_test_choose_menu_item)((uintptr_t)w, c.path),
        c.answer)
        << c.path;
    ASSERT_TRUE(quor_test_wait_idle(20000));
    EXPECT_EQ(Popups(), 0);
    std::vector<WPARAM> expected;
    if (c.msg) expected.push_back(c.wParam);
    EXPECT_EQ(Commands(c.msg ? c.msg : WM_COMMAND), expected) << c.path;
    EXPECT_EQ(Log().Count(w, WM_EXITMENULOOP), 1) << c.path;
  }
  EXPECT_TRUE(IsZoomed(w));
}

}  // namespace
