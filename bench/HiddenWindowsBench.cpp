// The window manager's per-window calls with many hidden top-level windows in the z-order (closed
// windows a script keeps): each should cost the same with none of them and with thousands. For each
// number of hidden windows (small ones, so that their pixels cost little): a window with a shadow and an
// owned popup made, shown, raised and destroyed; a shown window at the bottom raised and sent back; a hit
// test; the order enumerated up to the first shown window. Reports microseconds per round and the ratio to no
// hidden window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Win32.h"

namespace {

constexpr UINT kPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

HWND Make(DWORD style, HWND owner = nullptr, DWORD ex = 0) {
  return CreateWindowExW(ex, L"QuorBenchHidden", L"", style, 100, 100, 16, 16, owner, nullptr, nullptr,
                         nullptr);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// A kept closed window: a window with a shadow, shown once and hidden.
void AddHidden(std::vector<HWND>& out) {
  HWND w = Make(WS_OVERLAPPEDWINDOW);
  HWND shadow = Make(WS_POPUP, w, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  ShowWindow(w, SW_SHOW);
  ShowWindow(shadow, SW_SHOWNA);
  ShowWindow(shadow, SW_HIDE);
  ShowWindow(w, SW_HIDE);
  out.push_back(w);
  out.push_back(shadow);
}

BOOL CALLBACK UntilShown(HWND h, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return !IsWindowVisible(h);
}

// Microseconds per round of the calls, the median of several runs.
double Round(HWND bottom) {
  constexpr int kRounds = 200;
  std::vector<double> runs;
  for (int run = 0; run < 7; run++) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; i++) {
      HWND w = Make(WS_OVERLAPPEDWINDOW);
      HWND shadow = Make(WS_POPUP, w, WS_EX_LAYERED | WS_EX_TRANSPARENT);
      HWND popup = Make(WS_POPUP, w);
      if (!w || !shadow || !popup) std::abort();
      ShowWindow(w, SW_SHOW);
      ShowWindow(shadow, SW_SHOWNA);
      ShowWindow(popup, SW_SHOWNA);
      SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kPlace);
      if (WindowFromPoint(POINT{105, 105}) != popup) std::abort();
      DestroyWindow(popup);
      SetWindowPos(bottom, HWND_TOP, 0, 0, 0, 0, kPlace);
      SetWindowPos(bottom, HWND_BOTTOM, 0, 0, 0, 0, kPlace);
      int seen = 0;
      EnumWindows(UntilShown, (LPARAM)&seen);
      DestroyWindow(w);
      Pump();
    }
    auto t1 = std::chrono::steady_clock::now();
    runs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kRounds);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int most = argc > 1 ? std::atoi(argv[1]) : 4000;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"QuorBenchHidden";
  RegisterClassW(&wc);
  HWND bottom = Make(WS_POPUP | WS_VISIBLE);
  SetWindowPos(bottom, HWND_BOTTOM, 0, 0, 0, 0, kPlace);
  std::vector<HWND> hidden;
  double first = 0;
  for (int n : {0, most / 4, most / 2, most}) {
    while ((int)hidden.size() / 2 < n) AddHidden(hidden);
    Pump();
    double us = Round(bottom);
    if (n == 0) first = us;
    std::printf("%5d hidden top-level windows (and their shadows): %8.1f us per round (x%.2f)\n", n, us,
                us / first);
  }
  for (HWND h : hidden) DestroyWindow(h);
  DestroyWindow(bottom);
  return 0;
}
