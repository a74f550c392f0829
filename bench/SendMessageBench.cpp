// Round trip of a cross-thread SendMessage: the script's thread asking the GUI thread, as every
// toolkit request does. Reports the median and the 99th percentile of 100,000 sends.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/Win32.h"

namespace {

// main starts GuiThread, which creates the window and pumps its messages, then times each WM_APP
// it sends there from its own thread and checks the answer. g_window is written before g_ready is
// set and read only after main's wait on it, so the two threads share it without a lock.
HWND g_window = nullptr;
HANDLE g_ready = nullptr;

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // One is added so that an answer differs from a default 0: sending 0 must return 1.
  if (msg == WM_APP) return lParam + 1;
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

DWORD WINAPI GuiThread(LPVOID) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = L"QuorBenchEcho";
  RegisterClassW(&wc);
  g_window =
      CreateWindowExW(0, L"QuorBenchEcho", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetEvent(g_ready);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}

}  // namespace

int main() {
  constexpr int kSends = 100000;
  g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, GuiThread, nullptr, 0, nullptr);
  WaitForSingleObject(g_ready, INFINITE);
  std::vector<double> us(kSends);
  int wrong = 0;
  for (int i = 0; i < kSends; i++) {
    auto t0 = std::chrono::steady_clock::now();
    LRESULT r = SendMessageW(g_window, WM_APP, 0, i);
    auto t1 = std::chrono::steady_clock::now();
    us[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
    if (r != i + 1) wrong++;
  }
  // DefWindowProcW destroys the window on WM_CLOSE, WM_DESTROY then posts the quit message,
  // GetMessageW returns 0 and the thread ends, which releases the wait below.
  PostMessageW(g_window, WM_CLOSE, 0, 0);
  WaitForSingleObject(thread, INFINITE);
  std::sort(us.begin(), us.end());
  std::printf("cross-thread SendMessage, %d round trips: median %.2f us, p99 %.2f us, wrong answers %d\n",
              kSends, us[kSends / 2], us[kSends * 99 / 100], wrong);
  return wrong == 0 ? 0 : 1;
}
