// CQuorkit: the toolkit's single application object. Creating it starts the toolkit: the GUI
// thread with its engine, and the hidden main window that owns and serves the module-level
// services. This file holds its start-up, the Control+C switch and running work on the GUI thread.
// Invariants:
// - One object per process, created on first use and never destroyed.
// - A GUI thread that cannot start leaves the object without engine and host; every service then
//   answers its neutral value.
#pragma once

#include <atomic>
#include <functional>

#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CEngineHost;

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

  CWinEngine* GetEngine() const { return m_engine; }
  CEngineHost* GetEngineHost() const { return m_host; }
  bool CtrlCTerminates() const { return m_ctrlCTerminate; }
  int GetMainWindowId() const { return m_mainWindowId; }
  HWND GetMainWindowHandle() const { return m_mainWindow; }

 private:
  void Init(const char* programName);

  // FIXME: the main window becomes a CWindow bound to this id with the window class.
  int m_mainWindowId = 0;
  HWND m_mainWindow = nullptr;
  HWND m_consoleWindow = nullptr;
  std::atomic<bool> m_ctrlCTerminate{false};  // read by the GUI thread
  bool m_breakOverride = false;
  CWinEngine* m_engine = nullptr;
  CEngineHost* m_host = nullptr;
};

}  // namespace Quor
