// Injected input in a control's own coordinates, for the control tests of the engine and of the
// front ends: each step is handled by the GUI thread before the next.
#pragma once

#include <string>

#include "support/EngineFixture.h"

namespace QuorTest {

inline POINT ScreenOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

inline void ClickAt(HWND hwnd, int x, int y) {
  // Showing and moving windows queued before the click land first: the click hit-tests the screen.
  WaitIdle();
  POINT p = ScreenOf(hwnd, x, y);
  quor_test_mouse_move(p.x, p.y);
  quor_test_click(0, p.x, p.y);
  WaitIdle();
}

inline void DoubleClickAt(HWND hwnd, int x, int y) {
  POINT p = ScreenOf(hwnd, x, y);
  quor_test_mouse_move(p.x, p.y);
  quor_test_double_click(0, p.x, p.y);
  WaitIdle();
}

inline void ClickCentre(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  ClickAt(hwnd, r.right / 2, r.bottom / 2);
}

// Gives a control the keyboard focus from the GUI thread, without a click that would act on it.
inline void FocusOn(HWND hwnd) {
  Quor::GuiCallable focus = [hwnd] { SetFocus(hwnd); };
  Engine()->CallOnGuiThread(&focus);
  WaitIdle();
}

// The wheel goes to the window with the focus.
inline void WheelAt(HWND hwnd, int delta) {
  FocusOn(hwnd);
  POINT p = ScreenOf(hwnd, 3, 3);
  quor_test_mouse_move(p.x, p.y);
  quor_test_wheel(p.x, p.y, delta);
  WaitIdle();
}

inline void Key(int vk) {
  quor_test_key_down(vk);
  quor_test_key_up(vk);
  WaitIdle();
}

inline void Type(const char* text) {
  quor_test_type_text(text);
  WaitIdle();
}

inline std::string TextOf(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

}  // namespace QuorTest
