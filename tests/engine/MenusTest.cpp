// Menu records: menus built item by item, attached as a window's menu bar, the item a person
// chose, and the searches by id and by path.
#include <gtest/gtest.h>

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

void SetPopupId(HMENU sub, int id) {
  MENUINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA;
  info.dwMenuData = (ULONG_PTR)id;
  SetMenuInfo(sub, &info);
}

// File (5000) [New (5001) [Text 5002, Image 5003], Open 5004, Save 200, Exit 201], Edit (202)
// [Copy 203], Help 205: the ids a text builder would give, made here by hand.
struct stMenuBar_t {
  int bar = 0, file = 0, fileNew = 0, edit = 0;
  HMENU barMenu = nullptr, fileMenu = nullptr, newMenu = nullptr, editMenu = nullptr;
};

stMenuBar_t BuildMenuBar(CWinEngine* e, int windowIndex) {
  stMenuBar_t m;
  m.bar = e->CreateMenuRecord(windowIndex);
  m.file = e->CreateMenuRecord(windowIndex);
  m.fileNew = e->CreateMenuRecord(windowIndex);
  m.edit = e->CreateMenuRecord(windowIndex);
  m.barMenu = e->GetMenuHandle(m.bar);
  m.fileMenu = e->GetMenuHandle(m.file);
  m.newMenu = e->GetMenuHandle(m.fileNew);
  m.editMenu = e->GetMenuHandle(m.edit);
  EXPECT_EQ(e->AddMenuItem(m.fileNew, "Text", 5002, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(m.fileNew, "Image", 5003, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(m.file, "New", (uintptr_t)m.newMenu, "popup"), 1);
  SetPopupId(m.newMenu, 5001);
  EXPECT_EQ(e->AddMenuItem(m.file, "Open", 5004, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(m.file, "Save", 200, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(m.file, "Exit", 201, ""), 1);
  EXPECT_EQ(e->AddMenuItem(m.edit, "Copy", 203, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(m.bar, "File", (uintptr_t)m.fileMenu, "POPUP"), 1);
  SetPopupId(m.fileMenu, 5000);
  EXPECT_EQ(e->AddMenuItem(m.bar, "Edit", (uintptr_t)m.editMenu, "popup"), 1);
  SetPopupId(m.editMenu, 202);
  EXPECT_EQ(e->AddMenuItem(m.bar, "Help", 205, nullptr), 1);
  return m;
}

void WaitMenuPicked(stEngineWindow_t* w) {
  while (!w->menuPicked.load()) Sleep(1);
}

TEST(Menus, MenuRecordsBecomeTheMenuBarAndReportTheChoice) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  int index = w.id - 1;
  stMenuBar_t m = BuildMenuBar(e, index);
  ASSERT_GT(m.bar, 0);
  stEngineControl_t* record = e->FindById(m.bar);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, kKindMenu);
  EXPECT_EQ(record->window, w.window);
  // Handle lookups pass over menu records.
  EXPECT_EQ(e->FindControlByHwnd(w.hwnd), w.record);

  RECT before{};
  GetClientRect(w.hwnd, &before);
  EXPECT_EQ(e->AttachMenu(m.bar), 1);
  EXPECT_EQ(GetMenu(w.hwnd), m.barMenu);
  EXPECT_EQ(GetMenuItemCount(GetMenu(w.hwnd)), 3);
  RECT after{};
  GetClientRect(w.hwnd, &after);
  EXPECT_LT(after.bottom, before.bottom);  // the bar takes its height from the client area
  EXPECT_EQ(w.window->clientRect.bottom, after.bottom);

  EXPECT_FALSE(e->MenuItemSelected(index, true));
  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)w.hwnd, "File:Save"), 1);
  WaitMenuPicked(w.window);
  EXPECT_EQ(e->GetSelectedMenuItem(index), 200);
  EXPECT_TRUE(e->MenuItemSelected(index, true));
  EXPECT_TRUE(e->MenuItemSelected(index, true));
  EXPECT_TRUE(e->MenuItemSelected(index, false));
  EXPECT_FALSE(e->MenuItemSelected(index, false));

  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)w.hwnd, "file:new:image"), 1);
  WaitMenuPicked(w.window);
  EXPECT_EQ(e->GetSelectedMenuItem(index), 5003);

  // Queries on records that are no windows answer nothing.
  EXPECT_EQ(e->GetSelectedMenuItem(m.bar - 1), 0);
  EXPECT_FALSE(e->MenuItemSelected(m.bar - 1, false));
  EXPECT_EQ(e->GetSelectedMenuItem(-1), 0);
}

// A caller that sees a choice flagged must find that choice's id, never the one before it, so the
// GUI thread writes the id before the flag. The order is watched, not raced for: a hardware write
// watch on the flag stops the GUI thread right after it writes the flag, and the id is read there.
std::atomic<stEngineWindow_t*> g_watched{nullptr};
std::atomic<int> g_idAtFlag{-1};
std::atomic<int> g_traps{0};

void OnFlagWritten(int, siginfo_t*, void*) {
  g_traps++;
  stEngineWindow_t* w = g_watched.load();
  if (w && w->menuPicked.load() == 1) g_idAtFlag.store(w->menuId.load());
}

// Raises SIGTRAP on the calling thread right after each write it makes to the 4-byte word at
// address; answers the watch's descriptor, or -1 (errno set) where the system offers none.
int WatchWrites(void* address) {
#if defined(PERF_ATTR_SIZE_VER7)
  perf_event_attr a{};
  a.type = PERF_TYPE_BREAKPOINT;
  a.size = sizeof(a);
  a.bp_type = HW_BREAKPOINT_W;
  a.bp_addr = (uintptr_t)address;
  a.bp_len = HW_BREAKPOINT_LEN_4;
  a.sample_period = 1;
  a.exclude_kernel = 1;
  a.exclude_hv = 1;
  a.sigtrap = 1;
  a.remove_on_exec = 1;
  return (int)syscall(SYS_perf_event_open, &a, 0, -1, -1, PERF_FLAG_FD_CLOEXEC);
#else
  (void)address;
  errno = ENOSYS;
  return -1;
#endif
}

TEST(Menus, AChoicesIdIsWrittenBeforeItsFlag) {
#if defined(__SANITIZE_THREAD__)
  // The thread sanitizer makes each atomic store inside a lock of its own, so the trap arrives with
  // that lock held and the handler's load of the same word waits for it forever.
  GTEST_SKIP() << "a write watch cannot run inside the thread sanitizer's atomic operations";
#endif
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  const int index = w.id - 1;
  struct sigaction trap{}, before{};
  trap.sa_sigaction = OnFlagWritten;
  trap.sa_flags = SA_SIGINFO;
  ASSERT_EQ(sigaction(SIGTRAP, &trap, &before), 0);
  g_watched = w.window;
  int fd = -1, why = 0;
  GuiCallable watch = [&] {
    fd = WatchWrites(&w.window->menuPicked);
    why = errno;
  };
  e->CallOnGuiThread(&watch);
  if (fd >= 0) {
    for (int id : {200, 5003, 201}) {
      // The kernel may drop a watch event when it throttles them on a busy machine; then the choice
      // is made again until a write of the flag is seen (the watchdog bounds the wait).
      do {
        g_idAtFlag = -1;
        g_traps = 0;
        ASSERT_TRUE(PostMessageW(w.hwnd, WM_COMMAND, (WPARAM)id, 0));
        WaitMenuPicked(w.window);
        EXPECT_EQ(e->GetSelectedMenuItem(index), id);
        EXPECT_TRUE(e->MenuItemSelected(index, false));
      } while (g_traps.load() == 0);
      EXPECT_EQ(g_idAtFlag.load(), id) << "the id a caller could read as the flag was written";
    }
    close(fd);
  }
  g_watched = nullptr;
  sigaction(SIGTRAP, &before, nullptr);
  if (fd < 0) GTEST_SKIP() << "no hardware write watch on this system: " << std::strerror(why);
}

TEST(Menus, IdsThatAChoiceCannotCarryAreRefused) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  int menu = e->CreateMenuRecord(w.id - 1);
  ASSERT_GT(menu, 0);
  // A choice carries 16 bits of id: 70000 would be reported as 4464.
  EXPECT_EQ(e->AddMenuItem(menu, "Big", 70000, nullptr), 0);
  EXPECT_EQ(e->AddMenuItem(menu, "Largest", 65535, nullptr), 1);
  EXPECT_EQ(GetMenuItemCount(e->GetMenuHandle(menu)), 1);
  EXPECT_EQ(e->AttachMenu(menu), 1);
  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)w.hwnd, "Largest"), 1);
  WaitMenuPicked(w.window);
  EXPECT_EQ(e->GetSelectedMenuItem(w.id - 1), 65535);
}

TEST(Menus, OperationsOnIdsThatAreNoMenusDoNothing) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 100);
  // Each row: an id that names no menu record.
  for (int id : {0, -3, w.id, 1000000}) {
    EXPECT_EQ(e->GetMenuHandle(id), nullptr) << id;
    EXPECT_EQ(e->AttachMenu(id), 0) << id;
    EXPECT_EQ(e->AddMenuItem(id, "X", 10, nullptr), 0) << id;
  }
  EXPECT_EQ(e->CreateMenuRecord(-1), 0);
  EXPECT_EQ(e->CreateMenuRecord(1000000), 0);
  int menu = e->CreateMenuRecord(w.id - 1);
  ASSERT_GT(menu, 0);
  // A menu record is no window to hang a menu on.
  EXPECT_EQ(e->CreateMenuRecord(menu - 1), 0);
  EXPECT_EQ(GetMenu(w.hwnd), nullptr);  // not attached until asked
}

TEST(Menus, PositionInsertsBeforeTheItemWithThatId) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 100);
  int menu = e->CreateMenuRecord(w.id - 1);
  HMENU h = e->GetMenuHandle(menu);
  EXPECT_EQ(e->AddMenuItem(menu, "A", 10, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(menu, "C", 30, nullptr), 1);
  EXPECT_EQ(e->AddMenuItem(menu, "B", 20, "Position=30"), 1);
  EXPECT_EQ(e->AddMenuItem(menu, "D", 40, "position=99"), 1);  // no item 99: appended
  const UINT expected[] = {10, 20, 30, 40};
  ASSERT_EQ(GetMenuItemCount(h), 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(GetMenuItemID(h, i), expected[i]) << i;
}

TEST(Menus, FindMenuByIdAnswersTheHoldingMenuAndTheParent) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stMenuBar_t m = BuildMenuBar(e, w.id - 1);
  HMENU sentinel = (HMENU)(uintptr_t)0x1234;
  // Each row: id; the menu found; the parent afterwards (sentinel: left unchanged).
  struct stCase_t {
    int id;
    HMENU found;
    HMENU parent;
  } cases[] = {
      {5000, m.fileMenu, m.barMenu},  // a popup of the menu searched: its submenu and this menu
      {205, m.barMenu, nullptr},      // a plain item of the menu searched
      {200, m.fileMenu, sentinel},    // found deeper down: the parent is left alone
      {5001, m.newMenu, sentinel},   {5003, m.newMenu, sentinel}, {999, nullptr, nullptr},
      {0, nullptr, nullptr},         {-1, nullptr, nullptr},  // popups answer -1 as their id: never a match
  };
  for (const stCase_t& c : cases) {
    HMENU parent = sentinel;
    EXPECT_EQ(FindMenuById(m.barMenu, c.id, &parent), c.found) << c.id;
    EXPECT_EQ(parent, c.parent) << c.id;
  }
  EXPECT_EQ(FindMenuById(m.barMenu, 203, nullptr), m.editMenu);
  EXPECT_EQ(FindMenuById(nullptr, 203, nullptr), nullptr);
}

TEST(Menus, FindMenuItemPathWalksNamesWithoutCase) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stMenuBar_t m = BuildMenuBar(e, w.id - 1);
  HMENU sentinel = (HMENU)(uintptr_t)0x1234;
  // Each row: path; id; menuOut afterwards (sentinel: unchanged).
  struct stCase_t {
    const char* path;
    int id;
    HMENU out;
  } cases[] = {
      {"file:new:image", 5003, m.newMenu},
      {"  File : Save ", 200, m.fileMenu},
      {"Help", 205, m.barMenu},
      {"File", 5000, sentinel},  // a popup answers its own id, menuOut unchanged
      {"File:New", 5001, sentinel},
      {"File:Missing", 0, nullptr},
      {"Nothing", 0, nullptr},
      {"File:", 0, sentinel},          // an empty rest finds nothing
      {"Help:Anything", 0, sentinel},  // a plain item has no submenu to go on in
      {"", 0, sentinel},
  };
  for (const stCase_t& c : cases) {
    HMENU out = sentinel;
    EXPECT_EQ(FindMenuItemPath(m.barMenu, c.path, &out), c.id) << c.path;
    EXPECT_EQ(out, c.out) << c.path;
  }
  EXPECT_EQ(FindMenuItemPath(m.barMenu, "edit:copy", nullptr), 203);
}

}  // namespace

// A window that goes takes its own menu records out of the engine's lists and leaves every other
// window's alone, the menus of a window hidden beside it included.
TEST(Menus, AWindowThatGoesTakesOnlyItsOwnMenusOutOfTheLists) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  auto listed = [e](int id) {
    stEngineControl_t* wanted = e->ListedControl(id - 1);
    if (!wanted) return false;
    for (stEngineControl_t* r = e->controlList.load(); r; r = r->next)
      if (r == wanted) return true;
    return false;
  };
  CTestWindow kept("", 300, 200);
  ShowWindow(kept.hwnd, SW_HIDE);
  auto going = std::make_unique<CTestWindow>("", 300, 200);
  stMenuBar_t keptMenus = BuildMenuBar(e, kept.id - 1);
  stMenuBar_t goneMenus = BuildMenuBar(e, going->id - 1);
  const int keptIds[] = {keptMenus.bar, keptMenus.file, keptMenus.fileNew, keptMenus.edit};
  const int goneIds[] = {goneMenus.bar, goneMenus.file, goneMenus.fileNew, goneMenus.edit};
  for (int id : goneIds) EXPECT_TRUE(listed(id)) << id;
  going.reset();
  for (int id : goneIds) {
    EXPECT_FALSE(listed(id)) << id;
    EXPECT_EQ(e->FindById(id), nullptr) << id;
  }
  for (int id : keptIds) {
    EXPECT_TRUE(listed(id)) << id;
    EXPECT_NE(e->GetMenuHandle(id), nullptr) << id;
  }
}
