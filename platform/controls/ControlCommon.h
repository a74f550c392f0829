// What the standard controls share: the state object each keeps behind its window, the dispatch
// that makes and ends it, notifications to the parent, fonts and the colour requests.
// Invariants:
// - A control's state lives behind the pointer in window extra bytes 0..7 from its first message
//   to WM_NCDESTROY. A notification may destroy the control inside its own handler, so the state
//   is deleted only when the outermost message of the control returns; after any call that can
//   reach other code (a send to the parent), a handler checks Alive() before it touches state.
// - Controls run only on their window's thread, so their state needs no lock.
#pragma once

#include <string>

#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Types.h"

namespace Plat {

class CControl {
 public:
  explicit CControl(HWND hwnd) : m_hwnd(hwnd) {}
  virtual ~CControl() = default;
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  bool Alive() const { return !m_dead; }

  // Routes one message of the control to its handler.
  virtual LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  DWORD Style() const;
  DWORD ExStyle() const;
  RECT Client() const;
  // Already false while WM_KILLFOCUS is handled (the focus leaves after it).
  bool HasFocus() const;
  bool Enabled() const;
  HFONT Font() const { return m_font; }

  // The window notifications and colour requests go to: the parent.
  virtual HWND NotifyTarget() const;
  // WM_COMMAND with the code, the control id and the control's handle; false when the control
  // was destroyed meanwhile.
  bool NotifyParent(WORD code);
  LRESULT SendToParent(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
  // The whole client area is painted again, without erasing (controls paint all of it).
  void Redraw();

  // WM_SETFONT and WM_GETFONT; true when msg was one of them (*result holds the answer).
  bool HandleFont(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnFontChanged() {}

 private:
  friend LRESULT DispatchControl(HWND, UINT, WPARAM, LPARAM, CControl* (*)(HWND));
  HWND m_hwnd;
  HFONT m_font = nullptr;
  int m_depth = 0;     // messages of this control being handled, nested
  bool m_dead = false;  // WM_NCDESTROY came: delete when the outermost message returns
  bool m_losingFocus = false;
};

// A device context on a control's client area, for drawing outside WM_PAINT.
class CClientDc {
 public:
  explicit CClientDc(HWND hwnd);
  ~CClientDc();
  CClientDc(const CClientDc&) = delete;
  CClientDc& operator=(const CClientDc&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc = nullptr;
};

// The body of every control procedure: finds or makes the control's state with make, routes
// the message to it, and ends the state after WM_NCDESTROY.
LRESULT DispatchControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, CControl* (*make)(HWND));

// Shared keyboard state helpers for the thread that handles the message.
bool ShiftHeld();
bool ControlHeld();

// Client coordinates of a mouse message's lParam.
POINT PointOf(LPARAM lParam);
bool Inside(const RECT& r, POINT p);

}  // namespace Plat
