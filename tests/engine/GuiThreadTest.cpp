// The start-up handshake, the host window and the Control+C keyboard hook.
#include "engine/GuiThread.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/RefusedHost.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Engine;
using QuorTest::RunInChild;
using QuorTest::stChildResult_t;

namespace {

DWORD OwnerThread(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr); }

TEST(GuiThread, HandshakeBuildsTheHostWhoseWindowsBelongToTheGuiThread) {
  QUOR_WATCHDOG(30);
  CWinEngine* engine = Engine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(g_guiState.load(), kGuiReady);
  CEngineHost* host = g_engineHost.load();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetEngine(), engine);
  DWORD gui = g_guiThreadId.load();
  EXPECT_NE(gui, GetCurrentThreadId());
  for (HWND hwnd : {g_hostWindow.load(), engine->hEngineWindow, engine->statusWindow->hWnd})
    EXPECT_EQ(OwnerThread(hwnd), gui);
  // The host window anchors the thread and is never shown; neither is the engine window.
  EXPECT_FALSE(IsWindowVisible(g_hostWindow.load()));
  EXPECT_FALSE(IsWindowVisible(engine->hEngineWindow));
  char title[64] = {};
  GetWindowTextA(g_hostWindow.load(), title, sizeof(title));
  EXPECT_STREQ(title, "Harbel");
}

TEST(GuiThread, HostWindowFailureIsReportedNotAHang) {
  if (g_guiState.load() != kGuiStarting) GTEST_SKIP() << "needs a process whose GUI thread has not started";
  stChildResult_t r = RunInChild(
      [] {
        QuorTest::RefuseHostWindow();
        long start = QuorClockMs();
        bool ready = StartGuiThread();
        CQuorkit* app = CQuorkit::GetStaticQuorkit();
        std::printf("%d %d %d %d %d", ready ? 1 : 0, g_guiState.load(), app != nullptr,
                    app && app->GetEngine() != nullptr, CQuorkit::SetCtrlCTerminate(true) ? 1 : 0);
        std::printf(" %s", QuorClockMs() - start < 10000 ? "quick" : "slow");
      },
      30);
  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.output, "0 2 1 0 0 quick");
}

// A "HARBEL" class registered first whose window creation waits until the test lets it go, so
// that the starter's time limit passes while the GUI thread is still getting ready.
HANDLE g_letCreationGo = nullptr;
LRESULT CALLBACK HeldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) WaitForSingleObject(g_letCreationGo, 20000);
  return HostWindowProc(hwnd, msg, wParam, lParam);
}

// A starter that gave up is not answered later: the GUI thread, once it gets there, builds no
// engine host and ends, taking its host window with it.
TEST(GuiThread, LateStartIsAbandoned) {
  if (g_guiState.load() != kGuiStarting) GTEST_SKIP() << "needs a process whose GUI thread has not started";
  stChildResult_t r = RunInChild(
      [] {
        g_letCreationGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HeldProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HARBEL";
        RegisterClassExW(&wc);
        bool ready = StartGuiThread(100);
        int stateAfter = g_guiState.load();
        SetEvent(g_letCreationGo);
        // Waits for the outcome itself: a host built, or the host window gone.
        const char* outcome = "neither";
        for (long start = QuorClockMs(); QuorClockMs() - start < 20000; Sleep(1)) {
          if (g_engineHost.load()) {
            outcome = "built";
            break;
          }
          HWND host = g_hostWindow.load();
          if (host && !IsWindow(host)) {
            outcome = "ended";
            break;
          }
        }
        std::printf("%d %d %s %d", ready ? 1 : 0, stateAfter, outcome, g_guiState.load());
      },
      40);
  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.output, "0 2 ended 2");
}

TEST(GuiThread, ControlCKeyDownEndsTheProcessWithTheBreakMessage) {
  if (g_guiState.load() != kGuiStarting) GTEST_SKIP() << "needs a process whose GUI thread has not started";
  // Each row: the hook flag, the keys pressed (key up as negative), whether the process ends.
  struct stCase_t {
    bool hookEnabled;
    std::vector<int> keys;
    bool ends;
  };
  const stCase_t cases[] = {
      {true, {VK_CONTROL, 'C'}, true},        {true, {'C', -'C'}, false},  // C alone
      {true, {VK_CONTROL, 'X', -'X'}, false},                              // Control with another key
      {true, {'C', VK_CONTROL, -'C'}, false},                              // C released while Control is held
      {false, {VK_CONTROL, 'C'}, false},                                   // no hook installed
  };
  for (const stCase_t& c : cases) {
    stChildResult_t r = RunInChild(
        [&c] {
          g_breakHookEnabled = c.hookEnabled;
          if (!StartGuiThread()) std::printf("no start");
          for (int key : c.keys) {
            if (key > 0)
              quor_test_key_down(key);
            else
              quor_test_key_up(-key);
          }
          quor_test_wait_idle(20000);
          std::printf("survived");
        },
        30);
    ASSERT_TRUE(r.exited);
    if (c.ends) {
      EXPECT_EQ(r.status, 255);
      EXPECT_EQ(r.output, kBreakMessage);
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.output, "survived");
    }
  }
}

}  // namespace
