// Injected input in a control's or a window's own coordinates, for the tests of the engine, the front
// ends, drawing and the viewers: each step is handled by the GUI thread before the next.
#pragma once

#include <string>

#include "support/EngineFixture.h"
#include "window/Window.h"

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

// The mouse at client points of one window: each call injects one step (or, for the named
// sequences, a few) and waits until the GUI thread has taken it in.
class CMouse {
 public:
  explicit CMouse(HWND hwnd) : m_hwnd(hwnd) {}
  explicit CMouse(Quor::CWindow* w) : m_hwnd(w->GetWindowHandle()) {}

  POINT At(int x, int y) const { return ScreenOf(m_hwnd, x, y); }
  void Move(int x, int y) const {
    Do([](POINT p) { quor_test_mouse_move(p.x, p.y); }, x, y);
  }
  // The button alone, with no move to the point first.
  void Down(int x, int y, int button = 0) const {
    Do([button](POINT p) { quor_test_button_down(button, p.x, p.y); }, x, y);
  }
  void Up(int x, int y, int button = 0) const {
    Do([button](POINT p) { quor_test_button_up(button, p.x, p.y); }, x, y);
  }
  void Click(int x, int y) const {
    Do([](POINT p) { quor_test_click(0, p.x, p.y); }, x, y);
  }
  void RightClick(int x, int y) const {
    Down(x, y, 1);
    Up(x, y, 1);
  }
  // The wheel alone, with no move to the point first.
  void Wheel(int x, int y, int delta) const {
    Do([delta](POINT p) { quor_test_wheel(p.x, p.y, delta); }, x, y);
  }
  // The pointer moved to the point first, then the left button pressed or released there.
  void Press(int x, int y) const {
    Move(x, y);
    Down(x, y);
  }
  void Release(int x, int y) const {
    Move(x, y);
    Up(x, y);
  }
  // A left-button drag: pressed at (x0, y0), moved through the midpoint to (x1, y1) and still held
  // there; Drag also releases it.
  void DragHeld(int x0, int y0, int x1, int y1) const {
    Press(x0, y0);
    Move((x0 + x1) / 2, (y0 + y1) / 2);
    Move(x1, y1);
  }
  void Drag(int x0, int y0, int x1, int y1) const {
    DragHeld(x0, y0, x1, y1);
    Up(x1, y1);
  }

 private:
  template <class Fn>
  void Do(Fn fn, int x, int y) const {
    fn(At(x, y));
    WaitIdle();
  }
  HWND m_hwnd;
};

inline std::string TextOf(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

}  // namespace QuorTest
