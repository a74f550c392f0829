// The application's debug output services: starting and showing the process window, writing
// tagged or formatted text to it, its start modes and line numbers.
// Invariants:
// - Starting is serialised: the caller's thread (debug output) and the GUI thread (the system-menu
//   command) may both ask for it, and the window must be made once. The lock is held only while
//   the start runs; what is sent to the running window is sent outside it.
// - DebugPrintf formats into the main window's scratch text and never past its capacity; the
//   scratch text is the caller's thread's, as every use of the main window's text is.
#include <cstdarg>
#include <mutex>
#include <string>

#include "app/CQuorkit.h"
#include "app/ProcessWindow.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

namespace {

std::mutex g_processStartLock;

// The running process window of a serving application; null otherwise.
CProcessWindow* RunningWindow(CQuorkit* app) {
  CProcessWindow* w = app ? app->GetProcessWindow() : nullptr;
  return w && w->IsRunning() && !w->HasFailed() ? w : nullptr;
}

// Starts the window in the process window's start mode for a ShowProcessWindow mode, with
// g_processStartLock held. Answers whether it runs.
bool StartProcessWindow(CProcessWindow* w, HINSTANCE instance, int mode) {
  // The process window's start modes: 0 shown and closed, 1 hidden, 2 shown and open.
  int startMode = mode == 2 ? 1 : mode == 1 ? 2 : 0;
  w->Start(instance, startMode);
  return w->IsRunning() && !w->HasFailed();
}

}  // namespace

bool CQuorkit::ShowProcessWindow(int mode) {
  CQuorkit* app = CQuorkit::ServingApp();
  CProcessWindow* w = app ? app->m_processWindow : nullptr;
  if (!w) return false;
  bool running, deferredStarted = false, wasRunning = false;
  {
    std::lock_guard<std::mutex> hold(g_processStartLock);
    // A start left for the first use runs first, as it would have when it was asked for; taken
    // under the lock, so that no other start can come before it.
    int deferred = app->m_processWindowDeferred.exchange(-1);
    if (deferred >= 0 && !(w->IsRunning() && !w->HasFailed())) {
      app->m_processWindowShown.store(StartProcessWindow(w, app->m_host->GetInstance(), deferred));
      deferredStarted = true;
    }
    wasRunning = w->IsRunning() && !w->HasFailed();
    running = wasRunning;
    if (!wasRunning) {
      running = StartProcessWindow(w, app->m_host->GetInstance(), mode);
      app->m_processWindowShown.store(running);
    }
  }
  if (deferredStarted) w->ShowLineNumbers(true);
  if (wasRunning) return true;
  w->ShowLineNumbers(true);
  return running;
}

bool CQuorkit::DebugShow(bool show, bool openTextArea) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app || (!app->m_processWindow && !show)) return false;
  if (ShowProcessWindow(2)) {
    if (CProcessWindow* w = RunningWindow(app)) w->Show(show, openTextArea);
  }
  return app->m_processWindowShown.load();
}

bool CQuorkit::DebugWrite(const char* text) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app) return false;
  if (ShowProcessWindow(0) && text && *text) {
    if (CProcessWindow* w = RunningWindow(app)) w->Write(text);
  }
  return app->m_processWindowShown.load();
}

bool CQuorkit::DebugWriteViaWindow(const char* text) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app || !app->GetMainWindow()->isValid()) return false;
  return DebugWrite(text);
}

void* CQuorkit::DebugWriteTo(void* pointer, const char* text) {
  if (text) DebugWriteViaWindow(text);
  return pointer;
}

bool CQuorkit::DebugPrintf(const char* format, ...) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app || !format) return false;
  stEngineWindow_t* record = app->GetEngine()->FindWindowById(app->GetMainWindowId());
  if (!record) return false;
  std::string text;
  {
    // The scratch text's room may have been given back while the window was hidden by its close
    // box: it is made again first.
    std::lock_guard<std::mutex> hold(record->textReserveLock);
    record->textBuffer2.Reserve(stEngineWindow_t::kTextReserve, false);
    if (record->textBuffer2.GetCapacity() <= 1) return false;
    va_list args;
    va_start(args, format);
    // Longer output is cut at the scratch text's capacity less one.
    text = record->textBuffer2.PrintfV(format, args);
    va_end(args);
  }
  return DebugWrite(text.c_str());
}

bool CQuorkit::SetProcessWindowMode(int mode) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app || !app->GetMainWindow()->isValid()) return false;
  bool result;
  switch (mode) {
    case 1:
      result = ShowProcessWindow(0);
      break;
    case 2:
      result = ShowProcessWindow(1);
      break;
    case 3:
      result = ShowProcessWindow(1);
      ShowProcessWindowLineNumbers(true);
      break;
    default:
      result = ShowProcessWindow(2);
      break;
  }
  SetCtrlCTerminate(true);
  return result;
}

bool CQuorkit::SetProcessWindowModeOnFirstUse(int mode) {
  CQuorkit* app = CQuorkit::ServingApp();
  if (!app || !app->GetMainWindow()->isValid()) return false;
  // The ShowProcessWindow mode SetProcessWindowMode gives; mode 3's line numbers are switched on
  // by every start anyway.
  int show = mode == 1 ? 0 : mode == 2 || mode == 3 ? 1 : 2;
  app->m_processWindowDeferred.store(show);
  SetCtrlCTerminate(true);
  return true;
}

bool CQuorkit::ShowProcessWindowLineNumbers(bool on) {
  CQuorkit* app = ServingApp();
  // A start left for the first use runs now: the switch goes to a running window.
  if (int deferred = app ? app->m_processWindowDeferred.load() : -1; deferred >= 0)
    ShowProcessWindow(deferred);
  CProcessWindow* w = RunningWindow(app);
  return w && w->ShowLineNumbers(on);
}

bool CQuorkit::IsProcessWindowVisible() {
  CProcessWindow* w = RunningWindow(ServingApp());
  return w && w->IsVisible();
}

}  // namespace Quor
