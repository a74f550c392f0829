// The low-level keyboard hook, the SIGINT break path and the Control+C accelerator.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "support/ChildProcess.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

constexpr char kBreakMessage[] = "\nProgram Break (Control-C Pressed).  Program Terminated.\n";

struct HookTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorHookTest");
  }
};

TEST_F(HookTest, ControlCBecomesTheAcceleratorCommandForTheFocusWindow) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  ACCEL entry{FCONTROL | FNOINVERT, 3, 6021};
  HACCEL table = CreateAcceleratorTableW(&entry, 1);
  gui.accelerators = table;
  HWND child = (HWND)gui.Run([] {
    HWND top = CreateWindowExW(0, L"QuorHookTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HWND c = CreateWindowExW(0, L"QuorHookTest", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr,
                             nullptr, nullptr);
    SetFocus(c);
    return (LRESULT)c;
  });
  Log().ClearMessages();
  Plat::InjectKey(VK_CONTROL, true);
  Plat::InjectKey('C', true);
  Plat::InjectKey('C', false);
  Plat::InjectKey(VK_CONTROL, false);
  ASSERT_TRUE(PumpUntil([&] { return Log().Count(child, WM_KEYUP) == 2; }));
  std::optional<stLogged_t> command;
  for (const auto& m : Log().All())
    if (m.hwnd == child && m.msg == WM_COMMAND) command = m;
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->wParam, MAKEWPARAM(6021, 1));
  EXPECT_EQ(command->lParam, 0);
  EXPECT_EQ(Log().Count(child, WM_CHAR), 0);     // translated, not dispatched
  EXPECT_EQ(Log().Count(child, WM_KEYDOWN), 2);  // the key-downs themselves go on as usual
  gui.accelerators = nullptr;
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
}

TEST_F(HookTest, VirtualKeyAcceleratorNeedsExactlyItsModifiers) {
  HWND w =
      CreateWindowExW(0, L"QuorHookTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ACCEL entry{FVIRTKEY | FCONTROL, 'S', 42};
  HACCEL table = CreateAcceleratorTableW(&entry, 1);
  MSG key{w, WM_KEYDOWN, 'S', 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(w, table, &key), 0);  // Control is not down
  DestroyAcceleratorTable(table);
  DestroyWindow(w);
}

std::atomic<DWORD> g_hookThread{0};
std::atomic<int> g_hookCalls{0};
std::atomic<bool> g_eat{false};

LRESULT CALLBACK RecordingHook(int code, WPARAM wParam, LPARAM lParam) {
  g_hookThread = GetCurrentThreadId();
  g_hookCalls++;
  if (g_eat) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(HookTest, LowLevelHookRunsOnItsThreadFirstAndMayEatKeys) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HHOOK hook =
      (HHOOK)gui.Run([] { return (LRESULT)SetWindowsHookExA(WH_KEYBOARD_LL, RecordingHook, nullptr, 0); });
  ASSERT_NE(hook, nullptr);
  HWND w = CreateWindowExW(0, L"QuorHookTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  SetFocus(w);
  g_hookCalls = 0;
  EXPECT_TRUE(Plat::InjectKey('Q', true));
  EXPECT_EQ(g_hookThread.load(), gui.Id());
  EXPECT_EQ(g_hookCalls.load(), 1);
  g_eat = true;
  EXPECT_FALSE(Plat::InjectKey('Q', false));  // eaten: no window gets it
  g_eat = false;
  MSG m;
  int keys = 0;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys++;
    DispatchMessageW(&m);
  }
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(gui.Run([hook] { return (LRESULT)UnhookWindowsHookEx(hook); }));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  Plat::InjectKey('Q', true);
  Plat::InjectKey('Q', false);
  EXPECT_EQ(g_hookCalls.load(), 2);
  DestroyWindow(w);
}

LRESULT CALLBACK PassingHook(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(HookTest, SigintTakesTheBreakPathWhileAHookIsInstalled) {
  // Each row: whether the hook is removed again before the signal.
  for (bool removed : {false, true}) {
    stChildResult_t r = RunInChild([&] {
      HHOOK h = SetWindowsHookExA(WH_KEYBOARD_LL, PassingHook, nullptr, 0);
      if (removed) UnhookWindowsHookEx(h);
      raise(SIGINT);
      std::printf("survived");
    });
    if (!removed) {
      EXPECT_TRUE(r.exited);
      EXPECT_EQ(r.status, 255);
      EXPECT_EQ(r.output, kBreakMessage);
    } else {
      EXPECT_FALSE(r.exited);  // the signal's own handling again: the child dies of it
    }
  }
}

TEST_F(HookTest, OnlyKeyboardLowLevelHooks) {
  EXPECT_EQ(SetWindowsHookExW(WH_MOUSE_LL, PassingHook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HOOK_FILTER);
}

}  // namespace
