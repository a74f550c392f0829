// Message queues: posting, retrieving, translating and dispatching.
// Invariants:
// - Each thread has its queue on first need. Posted messages to one thread come out in posting
//   order; PostMessage never blocks.
// - Retrieval order: sent messages (handled inside, never returned), posted messages, input,
//   WM_PAINT (while a window's update region is not empty), WM_TIMER (when due, one at a time per
//   timer). WM_QUIT comes once no posted message is left.
// - A thread suspended by another parks at its next retrieval, before handling anything.
#pragma once

#include "platform/user/WindowTypes.h"

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Answers 0 for WM_QUIT, -1 for a bad window filter, non-zero otherwise.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Returns when something new arrives for the thread.
BOOL WaitMessage();
// A key-down posts WM_CHAR (WM_SYSCHAR for a system key) with the character it types.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
DWORD GetMessageTime();
DWORD GetMessagePos();
