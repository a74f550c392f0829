// Timers: WM_TIMER is made when a timer is due and the queue has nothing else, at most one at a
// time for each timer; a late timer does not catch up. Setting an id again replaces the timer.
#pragma once

#include "platform/user/WindowTypes.h"

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// hwnd must belong to the calling thread; with null hwnd the answer is a new id.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
