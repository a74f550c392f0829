// The process and its executable: module path and instance token, and the end of the process.
#pragma once

#include "platform/base/Types.h"

#define MAX_PATH 260

// The executable's path (module null or the executable's own instance). A buffer too small gets
// the truncated, terminated path, answer size and ERROR_INSUFFICIENT_BUFFER, as on Windows.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// The process's current directory. When it fits (with its terminating zero) it is copied and its
// length answered; otherwise nothing is copied and the size it needs, terminator included, is
// answered, as on Windows. 0 when the directory cannot be read (removed, say).
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
// The executable's instance token for null, its full path or its file name; null for other names.
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);

// Ends this process at once with code's low 8 bits as its status (-1 is 255): standard output and
// error are flushed and the layer's named shared memory is removed first; no exit handlers run.
BOOL TerminateProcess(HANDLE process, UINT code);
void ExitProcess(UINT code);

namespace Plat {

// Adds a function that TerminateProcess, the break path and the signals that end a process run
// before it ends (those signals whose action is the default when the first cleanup is added: SIGTERM,
// SIGHUP, SIGQUIT, SIGABRT, SIGSEGV and the like; the process then ends by the signal as before).
// It must be async-signal-safe: it runs in signal handlers.
void AddTerminateCleanup(void (*cleanup)());
// Runs the cleanups added above; async-signal-safe.
void RunTerminateCleanups();

}  // namespace Plat
