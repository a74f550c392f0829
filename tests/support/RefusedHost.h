// A process whose GUI thread cannot make its host window, for the tests of a failed start: a
// "HARBEL" class registered first, whose windows refuse to be made, so the GUI thread's own
// registration of that class fails and its host window is never created.
#pragma once

#include "platform/Win32.h"

namespace QuorTest {

inline LRESULT CALLBACK RefusingHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return FALSE;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Call in a child process before anything starts the GUI thread.
inline void RefuseHostWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RefusingHostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"HARBEL";
  RegisterClassExW(&wc);
}

}  // namespace QuorTest
