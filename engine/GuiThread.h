// Starting and running the one thread that owns all of the toolkit's windows, controls and
// timers: the start-up handshake with the script's thread, an invisible window that keeps the
// thread's queue alive, the message loop, and the Control+C break.
// Invariants:
// - One start per process. The starting thread always gets an answer, ready or failed, and never
//   waits without a bound: if the invisible window cannot be made the start fails at once.
// - The engine host pointer is published before the ready state (release); the starter reads the
//   state with acquire and only then the pointer.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Win32.h"

namespace Quor {

class CEngineHost;

// The start-up state the starter waits on. Building: the thread has taken the start on and is
// making the engine host; the starter's time limit no longer applies, so a host is never built
// for a starter that has given up.
enum eGuiState : int32_t { kGuiStarting = 0, kGuiReady = 1, kGuiFailed = 2, kGuiBuilding = 3 };

extern std::atomic<int32_t> g_guiState;
extern std::atomic<CEngineHost*> g_engineHost;
extern std::atomic<DWORD> g_guiThreadId;
extern std::atomic<HWND> g_hostWindow;
// Install the Control+C keyboard hook when the host window is made; the module's start-up sets it.
extern std::atomic<bool> g_breakHookEnabled;
// The toolkit runs inside the Python module: the exit hook leaves the console window alone.
extern std::atomic<bool> g_pythonMode;
// An option whose value is the word "none" counts as not given (option-text access of windows).
extern std::atomic<bool> g_noneIsAbsent;
// Accelerators the message loop translates before dispatching: the Control+C table once the
// break is switched on, null before.
extern std::atomic<HACCEL> g_accelerators;
// Whether the Control+C accelerator ends the process; set by the application, read by windows.
extern std::atomic<bool> g_ctrlCTerminate;
// The update timer period in milliseconds (the defaults may change it; 22 unless they do).
extern std::atomic<int> g_winUpdateTimerMs;
// The longest period the setter and the defaults file take.
inline constexpr int kMaxUpdateTimerMs = 10000;

// The break message of the Control+C hook.
inline constexpr char kBreakMessage[] = "\nProgram Break (Control-C Pressed).  Program Terminated.\n";
// The command of the Control+C accelerator.
constexpr WORD kCtrlCCommand = 6021;

// The thread's start routine: its parameter is the executable's wide path as a std::wstring made
// with new, which the thread takes over (the starter may be gone by the time it runs).
DWORD WINAPI GuiThreadStart(LPVOID path);
// The thread body: runs the loop until WM_QUIT and answers its code; 0 when there is no window to
// anchor the thread.
DWORD GuiThreadMain(HINSTANCE instance);
LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

// Run by the script's thread: starts the thread on the executable's path and waits until
// it reports ready or failed (or ends, or timeoutMs passes before it has begun building the host,
// in which case it abandons the start when it gets there). Answers true when it is ready; the
// engine host may still be null when its allocation failed.
bool StartGuiThread(int timeoutMs = 60000);

}  // namespace Quor
