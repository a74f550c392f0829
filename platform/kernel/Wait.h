// Sleeping and waiting on objects: Sleep, events and WaitForSingleObject. Each is a wait point at
// which a suspended thread parks (platform/kernel/Suspend.h).
#pragma once

#include "platform/base/Types.h"
#include "platform/kernel/Thread.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// Sleep(0) gives up the time slice when another thread is ready and returns at once otherwise;
// Sleep(n) returns after at least n milliseconds.
void Sleep(DWORD milliseconds);

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Waits for a thread to end or an event to be set.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
