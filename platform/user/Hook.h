// The low-level keyboard hook, accelerator tables and the break path.
// Invariants:
// - A WH_KEYBOARD_LL hook runs on the thread that installed it, for every key that reaches the
//   layer, before any window sees the key. A hook that does not answer within the hook time-out
//   is passed by.
// - While a keyboard hook is installed, SIGINT (a terminal's Control+C, which never reaches a
//   window) takes the hook's break path: the break message on standard output, exit status 255.
//   Removing the last hook restores the signal's previous handling.
#pragma once

#include "platform/user/WindowTypes.h"

#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14
#define HC_ACTION 0
#define LLKHF_EXTENDED 0x00000001
#define LLKHF_INJECTED 0x00000010
#define LLKHF_ALTDOWN 0x00000020
#define LLKHF_UP 0x00000080

struct KBDLLHOOKSTRUCT {
  DWORD vkCode;
  DWORD scanCode;
  DWORD flags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};
typedef KBDLLHOOKSTRUCT* LPKBDLLHOOKSTRUCT;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Character entries match WM_CHAR (WM_SYSCHAR with FALT); FVIRTKEY entries match key-downs with
// exactly their Shift, Control and Alt. A match sends WM_COMMAND (command, 1) to hwnd.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

namespace Plat {

// Runs the installed keyboard hooks for one key event; answers true when a hook ate it.
bool RunKeyboardHooks(WPARAM message, const KBDLLHOOKSTRUCT& event);

}  // namespace Plat
