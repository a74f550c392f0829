// Keyboard focus, activation and mouse capture. One input state for the process: focus, active
// window and capture are answered to every thread.
// Invariants:
// - SetFocus sends WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one, activating
//   the new window's top-level window first.
// - WM_CAPTURECHANGED reaches the window losing the capture from inside SetCapture and
//   ReleaseCapture, when GetCapture already answers the new owner.
#pragma once

#include "platform/user/WindowTypes.h"

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
