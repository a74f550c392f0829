// Raising events and waiting for them: the hand-over that parks the caller's thread on the GUI
// thread until an event comes, the halt, and the hook run after a window's handlers.
// Invariants:
// - The event lock guards eventPending and the waiter. The waiter takes it, checks eventPending,
//   publishes itself and sends kRequestWaitHandOver while holding it; the GUI thread releases it only after
//   it has suspended the waiter. An event raised before that release finds the lock held and only
//   marks eventPending, which the hand-over looks at after the suspension and re-raises: no wake is
//   lost. An event raised after it finds the lock free and resumes the waiter.
// - eventPending is engine-wide: any event ends any wait; the woken caller reads the per-window
//   flags it needs. The woken caller clears eventPending once more under the lock, so an event
//   raised between its resumption and that moment does not wake a later wait at once (its
//   per-window flags stay).
// Timeline of one wait:
//   caller                         GUI thread
//   lock, pending? no              (events: lock busy -> pending = 1)
//   waitingThread, send 4 -------> suspend caller, note pending, unlock
//   (parked)                       pending noted? re-raise (24)
//                                  RaiseEvent: lock, resume + close waitingThread, unlock
//   lock, pending = 0, unlock
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"

namespace Quor {

std::atomic<int64_t> g_eventLock{0};

namespace {

bool TryEventLock() {
  int64_t expected = 0;
  if (g_eventLock.load(std::memory_order_relaxed) != 0) return false;
  return g_eventLock.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed);
}

void TakeEventLock() {
  while (!TryEventLock()) Sleep(0);
}

void ReleaseEventLock() { g_eventLock.store(0, std::memory_order_release); }

}  // namespace

int CWinEngine::RaiseEvent(int, HWND hwnd, stEngineControl_t* record) {
  if (!record || !record->noHooks) {
    CWinEngine* list = hookListRef ? hookListRef : this;
    for (const stEventHook_t& hook : list->hooks)
      if (!hook.skip && hook.function) hook.function(hwnd, hook.user, hook.data);
  }
  if (record) {
    stEngineControl_t* target = record->linkTarget;
    if (record->linkType == 2 && target && target->active) {
      if (target->kind == kKindWindow && target->window) eventPending = 1;
      if (target->hWnd != hwnd && target->IsLive()) target->CallWindowHandler(21);
    }
    if (hwnd) SendMessageW(hwnd, kEngineMessage, kRequestEventNotification, 0);
  }
  if (!TryEventLock()) {
    eventPending = 1;
    return 0;
  }
  HANDLE waiter = waitingThread.exchange(nullptr);
  eventPending = 1;
  suspended = 0;
  if (waiter) {
    ResumeThread(waiter);
    CloseHandle(waiter);
  }
  ReleaseEventLock();
  return 1;
}

int CWinEngine::WaitForEvent(int id) {
  if (halted) return 1;
  // The GUI thread cannot park itself and still raise the event that would wake it.
  if (OnGuiThread()) return 4;
  TakeEventLock();
  // Found by its index, not in a walk of the list: the windows hidden by their close box stay in it.
  stEngineControl_t* record = id >= 1 ? ListedControl(id - 1) : nullptr;
  if (!record || !record->active || !record->IsLiveWindow()) {
    ReleaseEventLock();
    return 4;
  }
  if (record->window && eventPending) {
    eventPending = 0;
    ReleaseEventLock();
    return 0;
  }
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  MSG msg;
  PeekMessageW(&msg, hEngineWindow, 0, 0, PM_NOREMOVE);
  waitingThread = self;
  waiting = 1;
  // The lock stays held across the send: the GUI thread releases it once this thread is parked.
  SendMessageW(hEngineWindow, kEngineMessage, kRequestWaitHandOver, (LPARAM)record);
  TakeEventLock();
  eventPending = 0;
  ReleaseEventLock();
  return 0;
}

void CWinEngine::HandOverWait(stEngineControl_t* record) {
  suspended = 1;
  SuspendThread(waitingThread.load());
  bool pending = record && record->window && eventPending;
  ReleaseEventLock();
  waiting = 0;
  if (pending) RaiseEvent(24, record->hWnd, record);
}

void CWinEngine::HaltWaiter() {
  // A halt needs a caller to halt; the halted handle is a copy of its own, since the wait's copy
  // is closed by the next event.
  HANDLE waiter = waitingThread.load();
  if (!waiter) return;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), waiter, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return;
  halted = 1;
  haltedThread = copy;
  SuspendThread(copy);
}

bool CWinEngine::ResumeHalted(int value) {
  if (halted && haltedThread.load()) {
    halted = 0;
    haltValue = value;
    HANDLE thread = haltedThread.exchange(nullptr);
    ResumeThread(thread);
    CloseHandle(thread);
  }
  return true;
}

bool stEngineWindow_t::PostWakeEvent(int value) {
  if (!hWnd) return false;
  wakeValue = value;
  return PostMessageW(hWnd, kEngineMessage, kRequestRaiseEvent, 15) != 0;
}

bool stEngineWindow_t::SendWakeEvent(int value) {
  if (!hWnd) return false;
  wakeValue = value;
  SendMessageW(hWnd, kEngineMessage, kRequestRaiseEvent, 15);
  return true;
}

bool stEngineWindow_t::QueryEventPending(bool peek) {
  if (!engine) return false;
  bool pending = engine->eventPending.load();
  if (!peek) engine->eventPending = 0;
  return pending;
}

// [SECTION] After-handler hook
// The running count is raised before the hook is read and the clear stores before it reads the
// count (both sequentially consistent), so a clear that finds the count at 0 knows no run can
// still reach the old hook.

bool stEngineWindow_t::SetAfterHandlers(const stAfterHandlers_t* hook) {
  const stAfterHandlers_t* none = nullptr;
  return afterHandlers.compare_exchange_strong(none, hook) || none == hook;
}

void stEngineWindow_t::ClearAfterHandlers(const stAfterHandlers_t* hook) {
  const stAfterHandlers_t* mine = hook;
  if (!hook || !afterHandlers.compare_exchange_strong(mine, nullptr)) return;
  // On the GUI thread a run in progress is this very call's caller.
  if (engine && engine->OnGuiThread()) return;
  while (afterHandlersRunning.load() != 0) Sleep(0);
}

void stEngineWindow_t::RunAfterHandlers() {
  afterHandlersRunning.fetch_add(1);
  if (const stAfterHandlers_t* hook = afterHandlers.load(); hook && hook->function)
    hook->function(hook->user);
  afterHandlersRunning.fetch_sub(1);
}

}  // namespace Quor
