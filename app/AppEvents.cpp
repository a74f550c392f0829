// The application's event services for scripts that name no window: the global event pump, the
// two waiting loops, the frame wait, the event callback, the windows whose mouse regions follow
// every event, the input counters, the live-window registry and the update timer's period.
// Invariants:
// - Everything here runs on the caller's thread; the counts and bytes it polls are atomics the
//   GUI thread writes.
// - The waiting flag is read from the GUI thread too (image views), so it is written and read
//   under the wait lock, and every way out of a wait clears it.
// Sections: Access, Event pump, Waiting loops, Frames and callbacks, Mouse-region windows, Counters
// and registry
#include <climits>
#include <vector>

#include "app/CQuorkit.h"
#include "core/SpinLock.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "engine/MessageDispatch.h"
#include "engine/Vsync.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr DWORD kWaitPollMs = 50;
// Past this many milliseconds a wait reports the smallest int instead of its time.
constexpr long kElapsedOverflowMs = 2147482647L;
constexpr int kMinTimerMs = 22;
constexpr int kMaxTimerMs = kMaxUpdateTimerMs;

struct stPumpState_t {
  bool primarySeen = false;  // sticky: once a primary window was open, its closing ends the loop
  bool closingNoticeSent = false;
  bool autoCloseOff = false;
  bool inWaitPending = false;
  CSpinLock waitLock;
  bool waiting = false;  // guarded by waitLock
};

stPumpState_t g_pump;

// Kept for the process: windows may leave the list from destructors that run at exit.
std::vector<CWindow*>& MouseRegionWindows() {
  static std::vector<CWindow*>* windows = new std::vector<CWindow*>();
  return *windows;
}

// The application with everything the services need, or null.
CQuorkit* Ready() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  if (!app || !app->GetMainWindow() || !app->GetEngine() || !app->GetEngineHost()) return nullptr;
  return app;
}

void SetWaiting(bool on) {
  g_pump.waitLock.Lock();
  g_pump.waiting = on;
  g_pump.waitLock.Unlock();
}

int PrimaryCount(CWinEngine* engine) { return engine->visibleCounts[0].load(); }
int HeldCount(CWinEngine* engine) { return engine->visibleCounts[1].load(); }

// Elapsed milliseconds since start; sets overflow once the clock ran past what an int can say.
long Elapsed(long start, bool& overflow) {
  long elapsed = QuorClockMs() - start;
  if (elapsed >= kElapsedOverflowMs) overflow = true;
  return elapsed;
}

int WaitResult(long elapsed, bool overflow) { return overflow ? INT_MIN : (int)elapsed; }

// Whether the event loop has ended with these counts of open primary and held windows: nothing is
// open, or only held windows are, after a primary window was seen and unless closing is kept off.
// A primary window open is noted as seen.
bool LoopEnded(int primary, int held) {
  if (primary > 0) {
    g_pump.primarySeen = true;
    return false;
  }
  return held == 0 || (g_pump.primarySeen && !g_pump.autoCloseOff);
}

}  // namespace

// [SECTION] Event pump

bool CQuorkit::GetEvent(bool endCheck) {
  CQuorkit* app = Ready();
  if (!app) return false;
  CWinEngine* engine = app->GetEngine();
  if (endCheck) {
    engine->UpdateAllWindowsNow();
    int primary = PrimaryCount(engine), held = HeldCount(engine);
    bool ended = LoopEnded(primary, held);
    // The held windows hear once that the primary ones are gone, before the loop may end.
    if (primary == 0 && held > 0 && !g_pump.closingNoticeSent) {
      engine->NotifyAllWindows(-1);
      g_pump.closingNoticeSent = true;
    }
    if (ended) return false;
  }
  bool result = app->GetMainWindow()->GetEvent(nullptr);
  // Regions follow the event the script is about to look at.
  for (CWindow* window : MouseRegionWindows()) window->UpdateMouseRegion();
  return result;
}

bool CQuorkit::LoopWindowsGone() {
  CQuorkit* app = Ready();
  if (!app) return true;
  CWinEngine* engine = app->GetEngine();
  return LoopEnded(PrimaryCount(engine), HeldCount(engine));
}

bool CQuorkit::EventPending(bool peek) {
  CQuorkit* app = Ready();
  if (!app) return false;
  std::atomic<uint8_t>& pending = app->GetEngine()->eventPending;
  return (peek ? pending.load() : pending.exchange(0)) != 0;
}

bool CQuorkit::UpdateAutoWindows() {
  CQuorkit* app = Ready();
  return app && app->GetEngine()->UpdateAllWindows();
}

// [SECTION] Waiting loops

bool CQuorkit::IsWaiting() {
  g_pump.waitLock.Lock();
  bool waiting = g_pump.waiting;
  g_pump.waitLock.Unlock();
  return waiting;
}

bool CQuorkit::IsInWaitPending() { return g_pump.inWaitPending; }

void CQuorkit::SetAutoCloseOff(bool off) { g_pump.autoCloseOff = off; }

int CQuorkit::WaitCloseAny(int timeoutMs) {
  CQuorkit* app = Ready();
  if (!app) return 0;
  CWinEngine* engine = app->GetEngine();
  UpdateAutoWindows();
  long start = QuorClockMs();
  SetWaiting(true);
  int primary0 = PrimaryCount(engine), held0 = HeldCount(engine);
  if (primary0 == 0 && held0 == 0) {
    SetWaiting(false);
    return 0;
  }
  ClearWindowClosedFlag();
  // A window closed since the last wait ends this one at once.
  if (engine->QueryWindowClosed(false)) {
    SetWaiting(false);
    return 0;
  }
  bool overflow = false;
  long elapsed = 0;
  for (;;) {
    if (engine->eventPending.load()) GetEvent(true);
    int primary = PrimaryCount(engine), held = HeldCount(engine);
    // A primary window that went away (hidden or closed without its close box) ends the wait
    // too; one that appears does not.
    if ((primary == 0 && held == 0) || SetWindowClosedFlag(false) || held < held0 || primary < primary0)
      break;
    elapsed = Elapsed(start, overflow);
    if (timeoutMs > 0 && elapsed >= timeoutMs) break;
    Sleep(kWaitPollMs);
    if (engine->QueryWindowClosed(false)) {
      SetWaiting(false);
      return 0;
    }
  }
  elapsed = Elapsed(start, overflow);
  SetWaiting(false);
  return WaitResult(elapsed, overflow);
}

int CQuorkit::WaitPending(int timeoutMs) {
  CQuorkit* app = Ready();
  if (!app) return 0;
  CWinEngine* engine = app->GetEngine();
  UpdateAutoWindows();
  long start = QuorClockMs();
  SetWaiting(true);
  int primary0 = PrimaryCount(engine), held0 = HeldCount(engine);
  if (primary0 == 0 && held0 == 0) {
    SetWaiting(false);
    return 0;
  }
  g_pump.inWaitPending = true;
  bool noticeSent = false;
  bool overflow = false;
  long elapsed = 0;
  for (;;) {
    int primary = PrimaryCount(engine), held = HeldCount(engine);
    if (primary == 0 && held != 0 && !noticeSent) {
      engine->NotifyAllWindows(-1);
      g_pump.closingNoticeSent = true;
      noticeSent = true;
    }
    if (engine->eventPending.load()) GetEvent(true);
    primary = PrimaryCount(engine);
    held = HeldCount(engine);
    if (primary == 0 && (held == 0 || primary0 > 0)) break;
    elapsed = Elapsed(start, overflow);
    if (timeoutMs > 0 && elapsed >= timeoutMs) break;
    Sleep(kWaitPollMs);
  }
  elapsed = Elapsed(start, overflow);
  SetWaiting(false);
  g_pump.closingNoticeSent = false;
  g_pump.inWaitPending = false;
  return WaitResult(elapsed, overflow);
}

// [SECTION] Frames and callbacks

bool CQuorkit::VSyncWait(bool wait) {
  (void)wait;
  CQuorkit* app = Ready();
  if (!app) return false;
  if (CVsync::Running()) CVsync::Stop();
  CVsync::WaitFrame();
  if (app->GetMainWindow()->WindowClosing()) return false;
  return app->GetEngine()->allClosed.exchange(0) == 0;
}

bool CQuorkit::StartVSync(CWindow* window) {
  if (CVsync::Running() && CVsync::Owner() == window) return true;
  CVsync::Stop();
  return StartVsyncFor(window);
}

void CQuorkit::SetEventCallback(void (*function)(void* user, void* data)) {
  CQuorkit* app = Ready();
  if (app) app->GetEngine()->SetEventCallback(function);
}

void CQuorkit::ClearEventCallback() { SetEventCallback(nullptr); }

bool CQuorkit::IsWindowOpen(CWindow* window) {
  CQuorkit* app = Ready();
  if (!app || !window || window->GetWindowIndex() <= 0) return false;
  stEngineControl_t* record = app->GetEngine()->FindControl(window->GetWindowIndex() - 1);
  return record && record->IsLiveWindow() && record->attachedFrontEnd == window;
}

// [SECTION] Mouse-region windows

void CQuorkit::RegisterMouseRegionWindow(CWindow* window) {
  if (!window || !Ready()) return;
  MouseRegionWindows().push_back(window);
}

bool CQuorkit::UnregisterMouseRegionWindow(CWindow* window) {
  if (!window || !Ready()) return false;
  std::vector<CWindow*>& windows = MouseRegionWindows();
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (*it == window) {
      windows.erase(it);
      return true;
    }
  }
  return false;
}

void CQuorkit::ForgetMouseRegionWindow(CWindow* window) {
  std::vector<CWindow*>& windows = MouseRegionWindows();
  std::erase(windows, window);
}

int CQuorkit::MouseRegionWindowCount() { return (int)MouseRegionWindows().size(); }

// [SECTION] Counters and registry

int CQuorkit::GetLeftButtonDownCount() { return g_leftPresses.load(); }
int CQuorkit::GetMouseMoveCount() { return g_mouseMoves.load(); }
int CQuorkit::GetLeftButtonUpCount() { return g_leftReleases.load(); }

CWindowRegistry* CQuorkit::GetLiveWindowRegistry() {
  CQuorkit* app = Ready();
  return app ? &app->GetEngine()->windowRegistry : nullptr;
}

// Never null: where no new entry can be made, the shared default entry stands in, so that callers
// always have an entry to read.
stWindowRegEntry_t* CQuorkit::GetLiveWindowRegistryEntry() {
  CWindowRegistry* registry = GetLiveWindowRegistry();
  if (!registry) return CWindowRegistry::GetDefaultEntry();
  int key = registry->NewTempKey();
  stWindowRegEntry_t* entry = key < 0 ? registry->Add(key) : nullptr;
  return entry ? entry : CWindowRegistry::GetDefaultEntry();
}

CWindowRegistry* CQuorkit::NewLiveWindowEntry(int* key, stWindowRegEntry_t** entry) {
  if (key) *key = 0;
  if (entry) *entry = nullptr;
  CWindowRegistry* registry = GetLiveWindowRegistry();
  if (!registry) return nullptr;
  int k = registry->NewTempKey();
  if (key) *key = k;
  if (entry) *entry = k < 0 ? registry->Add(k) : nullptr;
  return registry;
}

bool CQuorkit::SetWinUpdateTimerMs(int ms) {
  if (ms > kMaxTimerMs) return false;
  if (ms < kMinTimerMs) {
    g_winUpdateTimerMs = kMinTimerMs;
    return false;
  }
  g_winUpdateTimerMs = ms;
  return true;
}

}  // namespace Quor
