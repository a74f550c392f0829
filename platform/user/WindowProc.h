// Calling window procedures and the default procedure.
// Invariant: narrow text is UTF-8. A message with text (WM_SETTEXT, WM_GETTEXT,
// WM_GETTEXTLENGTH, WM_NCCREATE, WM_CREATE, WM_CHAR) is converted when the caller's character set
// (the A or W function used) differs from the procedure's (the class or SetWindowLongPtr
// function that installed it).
#pragma once

#include "platform/user/WindowTypes.h"

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsWindowUnicode(HWND hwnd);
