// The application object's start-up: the GUI thread's handshake, the hidden main window, the
// console title and banner, the Control+C switch, running work on the GUI thread, the hand-over
// record and the exit hook.
#include "app/CQuorkit.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "app/ConsoleOutput.h"
#include "app/LibraryInfo.h"
#include "app/ProcessWindow.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "engine/MessageDispatch.h"
#include "engine/Vsync.h"
#include "window/HoverWindow.h"
#include "window/Window.h"

namespace Quor {

namespace {

std::atomic<CQuorkit*> g_quorkit{nullptr};
std::atomic<bool> g_instantiated{false};
std::mutex g_createLock;
stDllPackage_t g_dllPackage{};
std::atomic<int> g_consoleShownAtExit{0};

constexpr WORD kBannerAttribute = FOREGROUND_GREEN | FOREGROUND_INTENSITY;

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

CQuorkit* CQuorkit::ServingApp() {
  CQuorkit* app = GetStaticQuorkit();
  if (!app) app = GetStaticQuorkit();
  if (!app || !app->GetMainWindow() || !app->GetEngine() || !app->GetEngineHost()) return nullptr;
  return app;
}

CQuorkit::CQuorkit(const char* programName) {
  Init(programName);
  SearchDefaults();
}

void CQuorkit::Init(const char* programName) {
  if (g_instantiated.exchange(true)) {
    MessageBoxA(
        nullptr,
        "Quorkit has already been instantiated.  This may result in unpredictable behavior.\n\nPlease change "
        "your code to create only one instance of Quorkit\n\nIf you used CQuorkit::AutoWindow() to create "
        "Quorkit, use CQuorkit::GetStaticQuorkit() to get the Quorkit object rather than creating a new one.",
        "Multiple Quorkit Instantiations", MB_ICONWARNING | MB_OK);
  }
  // Made, not started: its thread and window come with the first debug output or show request.
  if (!m_processWindow) m_processWindow = new (std::nothrow) CProcessWindow();
  if (CQuorkit* existing = Current()) {
    m_main = existing->m_main;
    m_mainWindowId = existing->m_mainWindowId;
    m_mainWindow = existing->m_mainWindow;
    m_engine = existing->m_engine;
    m_host = existing->m_host;
    m_consoleWindow = existing->m_consoleWindow;
    m_devControls = existing->m_devControls;
    m_dialog = existing->m_dialog;
    return;
  }
  // The toolkit's own system-menu items reach the application through the engine.
  SetSysCommandAction(RunToolkitSysCommand);
  // Code that runs during start-up already finds the application object.
  g_quorkit.store(this, std::memory_order_release);

  bool started = StartGuiThread();
  m_host = started ? g_engineHost.load(std::memory_order_acquire) : nullptr;
  m_engine = m_host ? m_host->GetEngine() : nullptr;
  if (!m_host || !m_engine) {
    // Said once, here: from now on every service quietly answers its neutral value.
    std::fputs("Quorkit could not start its GUI thread: windows, dialogs and events are not available.\n",
               stderr);
    std::fflush(stderr);
    return;
  }
  m_host->consoleWindow = GetConsoleWindow();
  m_host->application = this;
  CWindow* main = m_host->NewHiddenWindow(0, 0, 20, 20, "__", "hide,noautoupdate");
  if (main && main != &CWindow::Fallback()) {
    m_main = main;
    m_main->SetMainWindowFlag(true);
    m_mainWindowId = m_main->GetWindowIndex();
    m_mainWindow = m_main->GetWindowHandle();
    m_engine->SetMainWindow(m_mainWindow);
    m_dialog = &m_main->GetDialog();
  }
  // The host's hover window is a window object of this side, so it is made here, once the main
  // window is bound, rather than by the engine host itself.
  CHoverWindow::Create(m_host);
  // Likewise the look of the ready-made dialogs, made with the host's fonts.
  m_host->GetDialogLayout();
  m_engine->SetBreakOverride(m_breakOverride);
  m_devControls = nullptr;
  if (programName) m_host->programName = programName;
  m_consoleWindow = m_host->consoleWindow;
  if (m_consoleWindow) ShowConsoleBanner(programName);
}

void CQuorkit::ShowConsoleBanner(const char* programName) {
  SetConsoleTitleA(programName ? programName : "Quorkit Console Mode Program.");
  // A program that printed before the toolkit started keeps its console to itself.
  if (ConsoleWasUsed()) return;
  std::string banner = "Quorkit Console Mode Started. {gray}";
  banner += GetLibraryVersionText().GetText();
  banner += ".\n\n";
  CConsoleOutput& writer = ConsoleWriter();
  if (!writer.GetHandle()) writer.Attach(GetStdHandle(STD_OUTPUT_HANDLE));
  if (writer.IsInvalid()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool haveInfo = GetConsoleScreenBufferInfo(writer.GetHandle(), &info);
  SetConsoleTextAttribute(writer.GetHandle(), kBannerAttribute);
  // Written as it stands, not formatted: the banner must not reuse the buffer of a printf that
  // may be under way.
  writer.Write(banner.c_str());
  if (haveInfo) SetConsoleTextAttribute(writer.GetHandle(), info.wAttributes);
}

bool CQuorkit::SetCtrlCTerminate(bool enable) {
  CQuorkit* app = GetStaticQuorkit();
  if (!app || !app->m_mainWindow || !app->m_engine || !app->m_host) return false;
  app->m_ctrlCTerminate = enable;
  g_ctrlCTerminate.store(enable, std::memory_order_release);
  if (enable && !g_accelerators.load()) {
    ACCEL entry{FCONTROL | FNOINVERT, 3, kCtrlCCommand};
    g_accelerators.store(CreateAcceleratorTableW(&entry, 1), std::memory_order_release);
  }
  return true;
}

bool CQuorkit::IsPythonMode() { return g_pythonMode.load(std::memory_order_acquire); }

void CQuorkit::RunOnGuiThread(const std::function<void()>& fn) {
  CQuorkit* app = GetStaticQuorkit();
  if (!app || !app->m_engine || !fn) return;
  app->m_engine->CallOnGuiThread(&fn);
}

stDllPackage_t* GetQuorDLLControl(stDllPackage_t* record) {
  if (!record) {
    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    g_dllPackage.version = 1;
    g_dllPackage.padding = 0;
    g_dllPackage.pQuorkit = app;
    g_dllPackage.pTovWindow = app ? app->m_engine : nullptr;
    g_dllPackage.pEngineHost = app ? app->m_host : nullptr;
    return &g_dllPackage;
  }
  if (record->version != 1 || !record->pQuorkit || !record->pTovWindow || !record->pEngineHost)
    return nullptr;
  CQuorkit* app = record->pQuorkit;
  app->m_engine = record->pTovWindow;
  app->m_host = record->pEngineHost;
  g_quorkit.store(app, std::memory_order_release);
  g_instantiated.store(true);
  return record;
}

void AppObjectExitHook() {
  CQuorkit* app = CQuorkit::Current();
  if (!app) return;
  // No event may call into a script whose interpreter is going away.
  if (CWinEngine* engine = app->GetEngine()) engine->SetEventCallback(nullptr, nullptr);
  CVsync::Stop();
  if (app->GetConsoleWindowHandle() && !CQuorkit::IsPythonMode()) {
    g_consoleShownAtExit++;
    ShowWindow(app->GetConsoleWindowHandle(), SW_SHOW);
  }
}

int ConsoleShownAtExitCount() { return g_consoleShownAtExit.load(); }

RgbColor GetColorByName(const char* text) {
  CQuorkit::EnsureStatic();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  int colour = 0;
  if (!text || !engine || !engine->GetColorValue(text, &colour)) return RgbColor(0, 0, 0);
  return RgbColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace Quor
