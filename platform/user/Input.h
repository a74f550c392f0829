// Mouse and keyboard input: cursor, key state, mouse tracking, and the entry through which a
// display backend or a test delivers raw input.
// Invariants:
// - Raw input arrives in screen coordinates. Mouse input goes to the capture window, else to the
//   deepest visible window under the pointer (a disabled child passes it to its parent; a
//   disabled top-level window gets none); keys go to the focus window, else the active window.
// - The owner thread turns raw input into messages when it retrieves it: WM_NCHITTEST, then
//   WM_SETCURSOR, activation by click, then the client message (client coordinates, MK_ flags) or
//   the non-client message (screen coordinates, hit code). A second click within the double-click
//   time and distance is a double click only in classes with CS_DBLCLKS (always in the frame).
// - Keys pass the low-level keyboard hook first (on the hook's thread); a hook answer other than
//   0 eats the key.
#pragma once

#include "platform/user/WindowTypes.h"

// [SECTION] Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
// A key that carries a character instead of a key of the layout.
#define VK_PACKET 0xE7

// [SECTION] Cursors
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// The built-in cursors by id (the instance must be null; others have no cursor resources here).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// High bit: down now; low bit: pressed since the last GetAsyncKeyState call of any thread.
SHORT GetAsyncKeyState(int vk);
// High bit: down as of the last input message the calling thread retrieved; low bit: toggled.
SHORT GetKeyState(int vk);
BOOL GetKeyboardState(LPBYTE state);
UINT GetDoubleClickTime();

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

namespace Plat {

enum class eMouseButton { Left, Right, Middle };

// Raw input from a display backend or a test, any thread, screen coordinates. Each answers false
// when the event went nowhere (no window, disabled window, or eaten by the hook).
bool InjectMouseMove(POINT screen);
bool InjectMouseButton(eMouseButton button, bool down, POINT screen);
bool InjectMouseWheel(POINT screen, int delta);
// character: the character the key types when the layout cannot tell (VK_PACKET), else 0.
bool InjectKey(UINT vk, bool down, wchar_t character = 0);
// The cursor the pointer shows now (for the display).
HCURSOR CurrentCursor();

}  // namespace Plat
