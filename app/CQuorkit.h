// CQuorkit: the toolkit's single application object. Creating it starts the toolkit: the GUI
// thread with its engine, and the hidden main window that owns and serves the module-level
// services. This file holds its start-up, the Control+C switch, running work on the GUI thread,
// the hand-over record for other modules of the process and the exit hook.
// Invariants:
// - One object per process, created on first use and never destroyed.
// - A GUI thread that cannot start leaves the object without engine and host; every service then
//   answers its neutral value (the failure is reported once, at start-up).
// - The hand-over record's layout is fixed: other modules of the same process read it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/Color.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CEngineHost;
class CDevControls;
class CWindow;
class CProcessWindow;
struct stDllPackage_t;

class CQuorkit {
 public:
  // The process's application object, created (and started) on the first call; null only when
  // it could not be allocated, and the next call tries again.
  static CQuorkit* GetStaticQuorkit();
  static void EnsureStatic();
  // The object when it exists; never creates it.
  static CQuorkit* Current();

  explicit CQuorkit(const char* programName);
  CQuorkit(const CQuorkit&) = delete;
  CQuorkit& operator=(const CQuorkit&) = delete;

  // Switches the Control+C accelerator's termination on or off; the first switch-on creates the
  // accelerator table. False without the main window, the engine or the engine host.
  static bool SetCtrlCTerminate(bool enable);
  // Runs fn on the GUI thread and returns when it has run; on the GUI thread itself, runs it here.
  static void RunOnGuiThread(const std::function<void()>& fn);
  // Set by the Python module's start-up.
  static bool IsPythonMode();

  CWinEngine* GetEngine() const { return m_engine; }
  CEngineHost* GetEngineHost() const { return m_host; }
  bool CtrlCTerminates() const { return m_ctrlCTerminate; }
  // The hidden main window "__" that serves the module-level services; null when it could not be
  // made.
  CWindow* GetMainWindow() const { return m_main; }
  int GetMainWindowId() const { return m_mainWindowId; }
  HWND GetMainWindowHandle() const { return m_mainWindow; }
  HWND GetConsoleWindowHandle() const { return m_consoleWindow; }

 private:
  friend stDllPackage_t* GetQuorDLLControl(stDllPackage_t* record);
  void Init(const char* programName);
  // Sets the console title and prints the banner, unless the console already has output.
  void ShowConsoleBanner(const char* programName);

  CWindow* m_main = nullptr;  // never freed
  int m_mainWindowId = 0;
  HWND m_mainWindow = nullptr;
  HWND m_consoleWindow = nullptr;
  std::atomic<bool> m_ctrlCTerminate{false};  // read by the GUI thread
  bool m_breakOverride = false;
  CWinEngine* m_engine = nullptr;
  CEngineHost* m_host = nullptr;
  CDevControls* m_devControls = nullptr;  // FIXME: made on the first developer-controls call
  CProcessWindow* m_processWindow = nullptr;    // made with the object, started on demand; never freed
  std::atomic<bool> m_processWindowShown{false};  // set by the caller's thread and the GUI thread

 public:
  // [SECTION] Process window and debug output (app/AppDebugOutput.cpp)
  // Each first obtains the application and needs its main window, engine and host; without them it
  // answers false. The process window itself runs on its own thread: these calls reach it by
  // message and may come from the caller's thread or, for the system-menu command, the GUI thread.
  //
  // Starts the process window when it is not running: mode 1 shown with its text area open, 2
  // hidden, any other shown with the text area closed. Answers whether it runs.
  static bool ShowProcessWindow(int mode);
  // Starts the window hidden when needed, then shows or hides it. False without a process window
  // object when hiding; else whether it runs.
  static bool DebugShow(bool show, bool openTextArea);
  // Writes tagged text to the process window, starting it first; an empty text only starts it.
  // Answers whether the window runs (false: the text was dropped).
  static bool DebugWrite(const char* text);
  // DebugWrite, when the main window is valid.
  static bool DebugWriteViaWindow(const char* text);
  // DebugWriteViaWindow with a given text; answers the pointer, for chaining.
  static void* DebugWriteTo(void* pointer, const char* text);
  // Formats into the main window's scratch text (cut at its capacity less one) and writes that.
  static bool DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Mode 1 starts with the text area closed, 2 open, 3 open with line numbers, any other hidden;
  // then switches Control+C termination on. Answers the start's result.
  static bool SetProcessWindowMode(int mode);
  // True when the process window runs and the switch was sent to it.
  static bool ShowProcessWindowLineNumbers(bool on);
  static bool IsProcessWindowVisible();
  CProcessWindow* GetProcessWindow() const { return m_processWindow; }
};

// What one module of the process hands another: the application object, the engine and its host.
// Valid only inside the process that filled it.
struct stDllPackage_t {
  int32_t version;
  int32_t padding;
  CQuorkit* pQuorkit;
  CWinEngine* pTovWindow;
  CEngineHost* pEngineHost;
};
static_assert(sizeof(stDllPackage_t) == 32 && offsetof(stDllPackage_t, pQuorkit) == 8 &&
                  offsetof(stDllPackage_t, pTovWindow) == 16 && offsetof(stDllPackage_t, pEngineHost) == 24,
              "the record's layout is read by other modules");

// Without a record: fills the process's record (starting the application) and answers it. With a
// record of version 1 and all three pointers: adopts them as this module's and answers the record;
// any other record is refused (null) and nothing changes.
stDllPackage_t* GetQuorDLLControl(stDllPackage_t* record = nullptr);

// Run at process exit: drops the engine's event callback, stops the vertical-sync thread and, when
// not running under Python, brings the console window back into view.
void AppObjectExitHook();
// How many times the exit hook asked for the console window to be shown (for tests).
int ConsoleShownAtExitCount();

// The colour the colour-text parser makes of a text, starting the application when it is not
// running yet; black for a null text, no engine or text that is no colour.
RgbColor GetColorByName(const char* text);

}  // namespace Quor
