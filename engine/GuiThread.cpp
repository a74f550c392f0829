// The GUI thread: the starter's wait, the thread body and its message loop, the host window and
// the Control+C keyboard hook.
// Timeline of the start-up handshake:
//   starter                          GUI thread
//   CreateThread ------------------> register "HARBEL", create the host window
//   waits (woken by each move)       WM_CREATE: hook, post 1046 to itself
//                                    loop: 1046: state starting -> building, builds the engine
//                                    host, then state = ready
//   sees ready (or failed) <-------  (failed: no host window; the thread ends at once)
//   past its limit while starting:   state = failed; at 1046 the thread finds it and ends,
//                                    destroying its host window and building nothing
#include "engine/GuiThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"

namespace Quor {

std::atomic<int32_t> g_guiState{kGuiStarting};
std::atomic<CEngineHost*> g_engineHost{nullptr};
std::atomic<DWORD> g_guiThreadId{0};
std::atomic<HWND> g_hostWindow{nullptr};
std::atomic<bool> g_breakHookEnabled{false};
std::atomic<bool> g_pythonMode{false};
std::atomic<bool> g_noneIsAbsent{false};
std::atomic<HACCEL> g_accelerators{nullptr};
std::atomic<bool> g_ctrlCTerminate{false};
std::atomic<int> g_winUpdateTimerMs{22};

namespace {

HINSTANCE g_hookInstance = nullptr;
HHOOK g_keyboardHook = nullptr;

// Wakes the starter at every move of the state. Never destroyed: a start still under way when the
// process ends moves the state on the GUI thread after the exit handlers ran.
std::mutex g_stateLock;
std::condition_variable& g_stateMoved = *new std::condition_variable;

// Moves the state from one value to another; false when it was no longer from.
bool Move(eGuiState from, eGuiState to) {
  int32_t expected = from;
  if (!g_guiState.compare_exchange_strong(expected, to, std::memory_order_acq_rel)) return false;
  {
    std::lock_guard<std::mutex> hold(g_stateLock);
  }
  g_stateMoved.notify_all();
  return true;
}

// A failure settles only a start nobody has taken on: a starter that gave up is not overruled by a
// late ready, and a build in progress is not declared failed under the builder.
bool Settle(eGuiState state) { return Move(kGuiStarting, state); }

}  // namespace

DWORD WINAPI GuiThreadStart(LPVOID path) {
  std::unique_ptr<std::wstring> own(static_cast<std::wstring*>(path));
  HMODULE instance = GetModuleHandleW(own ? own->c_str() : nullptr);
  own.reset();
  GuiThreadMain(instance);
  return 0;
}

DWORD GuiThreadMain(HINSTANCE instance) {
  g_guiThreadId.store(GetCurrentThreadId(), std::memory_order_release);
  g_moduleInstance = instance;
  g_hookInstance = instance;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HostWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(ULONG_PTR)(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = L"HARBEL";
  RegisterClassExW(&wc);

  HWND host = CreateWindowExW(0, L"HARBEL", L"Harbel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT,
                              0, nullptr, nullptr, instance, nullptr);
  if (!host) {
    // The starter would otherwise wait for a ready state that never comes.
    Settle(kGuiFailed);
    return 0;
  }
  g_hostWindow.store(host, std::memory_order_release);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    HACCEL table = g_accelerators.load(std::memory_order_acquire);
    if (!table || !TranslateAcceleratorW(msg.hwnd, table, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The top of the loop: no message is being handled here, so none of this thread's frames
    // holds a record retired meanwhile.
    if (CEngineHost* host = g_engineHost.load(std::memory_order_acquire))
      if (CWinEngine* engine = host->GetEngine()) engine->SettleRetired();
  }
  return (DWORD)msg.wParam;
}

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      if (g_breakHookEnabled.load())
        g_keyboardHook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHookProc, g_hookInstance, 0);
      PostMessageW(hwnd, WM_USER + 22, 0, 0);
      break;
    case WM_USER + 22: {
      if (!Move(kGuiStarting, kGuiBuilding)) {
        // The starter gave up: a host now would serve nobody. Destroying the host window ends the
        // message loop and with it the thread.
        DestroyWindow(hwnd);
        return 0;
      }
      // Built from the running loop, after CreateWindowExW returned, so that the engine's own
      // windows are made by a thread that already pumps messages.
      CEngineHost* host = new (std::nothrow)
          CEngineHost(hwnd, g_moduleInstance, 0, 0, 500, 500, "Kiravo Status Window", nullptr);
      g_engineHost.store(host, std::memory_order_release);
      Move(kGuiBuilding, kGuiReady);
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (g_breakHookEnabled.load() && g_keyboardHook) {
        UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
      }
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const KBDLLHOOKSTRUCT* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  // Only the press of C ends the process: the release of C while Control is still held is not a
  // new Control+C.
  bool keyDown = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
  if (code >= 0 && event && keyDown && event->vkCode == 0x43 && GetAsyncKeyState(VK_CONTROL)) {
    std::fputs(kBreakMessage, stdout);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), (UINT)-1);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool StartGuiThread(int timeoutMs) {
  // The thread gets a copy of its own: a starter that gives up returns while the thread may not
  // have read it yet.
  wchar_t buffer[2048] = {};
  GetModuleFileNameW(nullptr, buffer, 2047);
  auto* path = new (std::nothrow) std::wstring(buffer);
  DWORD id = 0;
  HANDLE thread = path ? CreateThread(nullptr, 0, GuiThreadStart, path, 0, &id) : nullptr;
  if (!thread) {
    delete path;
    Settle(kGuiFailed);
    return false;
  }
  long start = QuorClockMs();
  for (;;) {
    int32_t state = g_guiState.load(std::memory_order_acquire);
    if (state == kGuiReady || state == kGuiFailed) break;
    DWORD exitCode = STILL_ACTIVE;
    if (GetExitCodeThread(thread, &exitCode) && exitCode != STILL_ACTIVE) {
      // Ended without a word, whatever it had begun.
      Move((eGuiState)state, kGuiFailed);
      continue;
    }
    // The limit is for a start nobody has taken on; a host being built is waited for.
    if (state == kGuiStarting && QuorClockMs() - start > timeoutMs && Settle(kGuiFailed)) break;
    // Woken by the move itself; the bound lets a thread that ended without a word be seen.
    std::unique_lock<std::mutex> hold(g_stateLock);
    g_stateMoved.wait_for(hold, std::chrono::milliseconds(1),
                          [&] { return g_guiState.load(std::memory_order_acquire) != state; });
  }
  CloseHandle(thread);
  return g_guiState.load(std::memory_order_acquire) == kGuiReady;
}

}  // namespace Quor
