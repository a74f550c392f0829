// The application object's start-up: the GUI thread's handshake, the hidden main window, the
// Control+C switch and running work on the GUI thread.
#include "app/CQuorkit.h"

#include <atomic>
#include <mutex>
#include <new>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"

namespace Quor {

namespace {

std::atomic<CQuorkit*> g_quorkit{nullptr};
std::atomic<bool> g_instantiated{false};
std::mutex g_createLock;

}  // namespace

CQuorkit* CQuorkit::Current() { return g_quorkit.load(std::memory_order_acquire); }

CQuorkit* CQuorkit::GetStaticQuorkit() {
  if (CQuorkit* existing = Current()) return existing;
  std::lock_guard<std::mutex> hold(g_createLock);
  if (CQuorkit* existing = Current()) return existing;
  CQuorkit* made = new (std::nothrow) CQuorkit(nullptr);
  if (made) g_quorkit.store(made, std::memory_order_release);
  return made;
}

void CQuorkit::EnsureStatic() { GetStaticQuorkit(); }

CQuorkit::CQuorkit(const char* programName) { Init(programName); }

void CQuorkit::Init(const char* programName) {
  if (g_instantiated.exchange(true)) {
    MessageBoxA(nullptr,
                "Quorkit has already been instantiated.  This may result in unpredictable behavior.\n\nPlease change "
                "your code to create only one instance of Quorkit\n\nIf you used CQuorkit::AutoWindow() to create "
                "Quorkit, use CQuorkit::GetStaticQuorkit() to get the Quorkit object rather than creating a new one.",
                "Multiple Quorkit Instantiations", MB_ICONWARNING | MB_OK);
  }
  if (CQuorkit* existing = Current()) {
    m_mainWindowId = existing->m_mainWindowId;
    m_mainWindow = existing->m_mainWindow;
    m_engine = existing->m_engine;
    m_host = existing->m_host;
    m_consoleWindow = existing->m_consoleWindow;
    return;
  }
  // Code that runs during start-up already finds the application object.
  g_quorkit.store(this, std::memory_order_release);

  if (!StartGuiThread()) return;
  m_host = g_engineHost.load(std::memory_order_acquire);
  if (!m_host) return;
  m_host->consoleWindow = GetConsoleWindow();
  m_engine = m_host->GetEngine();
  if (!m_engine) return;
  m_mainWindowId = m_engine->CreateWindow(1, 0, 0, 20, 20, "__", "hide,noautoupdate");
  if (stEngineWindow_t* main = m_engine->FindWindowById(m_mainWindowId)) {
    m_mainWindow = main->hWnd;
    m_engine->SetMainWindow(m_mainWindow);
  }
  m_engine->SetBreakOverride(m_breakOverride);
  if (programName) m_host->programName = programName;
  m_consoleWindow = m_host->consoleWindow;
}

bool CQuorkit::SetCtrlCTerminate(bool enable) {
  CQuorkit* app = GetStaticQuorkit();
  if (!app || !app->m_mainWindow || !app->m_engine || !app->m_host) return false;
  app->m_ctrlCTerminate = enable;
  if (enable && !g_accelerators.load()) {
    ACCEL entry{FCONTROL | FNOINVERT, 3, kCtrlCCommand};
    g_accelerators.store(CreateAcceleratorTableW(&entry, 1), std::memory_order_release);
  }
  return true;
}

void CQuorkit::RunOnGuiThread(const std::function<void()>& fn) {
  CQuorkit* app = GetStaticQuorkit();
  if (!app || !app->m_engine || !fn) return;
  app->m_engine->CallOnGuiThread(&fn);
}

}  // namespace Quor
