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
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>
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

// The windows with mouse regions, in the order they got them. A window found hidden at a wait is
// set aside: no mouse can be over it, and windows closed by their users pile up hidden, each of
// which every wait went over. It comes back, in its place, once the engine saw a window shown.
// Kept for the process: windows may leave the lists from destructors that run at exit.
struct stRegionWindows_t {
  CSpinLock lock;
  uint64_t nextOrder = 0;
  std::vector<std::pair<uint64_t, CWindow*>> awake;  // sorted by order
  std::unordered_map<CWindow*, std::pair<uint64_t, HWND>> asleep;
  std::unordered_multimap<HWND, CWindow*> asleepByHwnd;
  uint32_t seenShows = 0;  // the engine's count of windows shown when the asleep were last looked at

  void ForgetAsleep(CWindow* window) {
    auto it = asleep.find(window);
    if (it == asleep.end()) return;
    auto [first, last] = asleepByHwnd.equal_range(it->second.second);
    for (auto at = first; at != last; ++at) {
      if (at->second != window) continue;
      asleepByHwnd.erase(at);
      break;
    }
    asleep.erase(it);
  }
  void Wake(CWindow* window) {
    auto it = asleep.find(window);
    if (it == asleep.end()) return;
    std::pair<uint64_t, CWindow*> entry{it->second.first, window};
    ForgetAsleep(window);
    awake.insert(std::lower_bound(awake.begin(), awake.end(), entry), entry);
  }
  bool Remove(CWindow* window) {
    for (auto it = awake.begin(); it != awake.end(); ++it) {
      if (it->second != window) continue;
      awake.erase(it);
      return true;
    }
    size_t before = asleep.size();
    ForgetAsleep(window);
    return asleep.size() != before;
  }
};

stRegionWindows_t& RegionWindows() {
  static stRegionWindows_t* windows = new stRegionWindows_t();
  return *windows;
}

// The windows whose regions follow this wait's event, in the order they got their regions. Windows
// shown since the last look come back from the asleep first (the engine's shown windows are
// matched by handle); awake ones now hidden go to sleep.
std::vector<CWindow*> RegionWindowsToUpdate(CWinEngine* engine) {
  stRegionWindows_t& r = RegionWindows();
  std::vector<HWND> shown;
  uint32_t shows = engine->shownCount.load(std::memory_order_acquire);
  r.lock.Lock();
  bool look = shows != r.seenShows && !r.asleep.empty();
  r.seenShows = shows;
  r.lock.Unlock();
  if (look)
    for (stEngineWindow_t* window : engine->ShownWindows()) shown.push_back(window->hWnd);
  std::vector<CWindow*> candidates;
  r.lock.Lock();
  for (HWND h : shown) {
    std::vector<CWindow*> waking;
    auto [first, last] = r.asleepByHwnd.equal_range(h);
    for (auto at = first; at != last; ++at) waking.push_back(at->second);
    for (CWindow* window : waking) r.Wake(window);
  }
  candidates.reserve(r.awake.size());
  for (auto& entry : r.awake) candidates.push_back(entry.second);
  r.lock.Unlock();
  // A window closed by the script has no handle and is never shown again: it sleeps for good.
  std::vector<CWindow*> due;
  std::vector<std::pair<CWindow*, HWND>> hidden;
  for (CWindow* window : candidates) {
    HWND h = window->GetWindowHandle();
    if (h && IsWindowVisible(h))
      due.push_back(window);
    else
      hidden.emplace_back(window, h);
  }
  if (!hidden.empty()) {
    r.lock.Lock();
    for (auto& entry : hidden) {
      CWindow* window = entry.first;
      HWND h = entry.second;
      auto it =
          std::find_if(r.awake.begin(), r.awake.end(), [window](auto& e) { return e.second == window; });
      if (it == r.awake.end()) continue;  // gone meanwhile
      // A window listed twice sleeps once: its region needs one update a wait.
      if (r.asleep.emplace(window, std::make_pair(it->first, h)).second) r.asleepByHwnd.emplace(h, window);
      r.awake.erase(it);
    }
    r.lock.Unlock();
  }
  return due;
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
  for (CWindow* window : RegionWindowsToUpdate(engine)) window->UpdateMouseRegion();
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
  stRegionWindows_t& r = RegionWindows();
  r.lock.Lock();
  r.awake.emplace_back(r.nextOrder++, window);
  r.lock.Unlock();
}

bool CQuorkit::UnregisterMouseRegionWindow(CWindow* window) {
  if (!window || !Ready()) return false;
  stRegionWindows_t& r = RegionWindows();
  r.lock.Lock();
  bool found = r.Remove(window);
  r.lock.Unlock();
  return found;
}

void CQuorkit::ForgetMouseRegionWindow(CWindow* window) {
  stRegionWindows_t& r = RegionWindows();
  r.lock.Lock();
  while (r.Remove(window)) {
  }
  r.lock.Unlock();
}

int CQuorkit::MouseRegionWindowCount() {
  stRegionWindows_t& r = RegionWindows();
  r.lock.Lock();
  int count = (int)(r.awake.size() + r.asleep.size());
  r.lock.Unlock();
  return count;
}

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
