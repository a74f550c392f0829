// Timers: kept in the owner thread's queue, turned into WM_TIMER by the retrieval loop.
#include "platform/user/Timer.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Fail.h"
#include "platform/user/UserInternal.h"

namespace Plat {

void DropTimersOf(HWND hwnd) {
  std::shared_ptr<CThreadRecord> self = CurrentThreadRecord();
  // A window's timers live in its owner's queue; destruction runs there.
  std::lock_guard lock(self->m);
  if (CMessageQueue* q = QueueOf(*self))
    std::erase_if(q->timers, [&](const stTimer_t& t) { return t.hwnd == hwnd; });
}

}  // namespace Plat

using namespace Plat;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd) {
    std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
    if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, (UINT_PTR)0);
    if (w->thread != CurrentThreadRecord()) return Fail(ERROR_ACCESS_DENIED, (UINT_PTR)0);
  }
  elapseMs = std::clamp(elapseMs, (UINT)USER_TIMER_MINIMUM, (UINT)USER_TIMER_MAXIMUM);
  CMessageQueue& q = CurrentQueue();
  std::lock_guard lock(q.thread.m);
  if (!hwnd) {
    // A thread timer gets a new id unless an existing one is named.
    bool known = id && std::any_of(q.timers.begin(), q.timers.end(),
                                   [&](const stTimer_t& t) { return !t.hwnd && t.id == id; });
    if (!known) id = q.nextTimerId++;
  }
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const stTimer_t& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q.timers.end()) it = q.timers.insert(q.timers.end(), stTimer_t{});
  it->hwnd = hwnd;
  it->id = id;
  it->period = elapseMs;
  it->proc = proc;
  it->due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapseMs);
  q.thread.Wake();
  return hwnd ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  CMessageQueue& q = CurrentQueue();
  std::lock_guard lock(q.thread.m);
  size_t removed = std::erase_if(q.timers, [&](const stTimer_t& t) { return t.hwnd == hwnd && t.id == id; });
  return removed ? TRUE : Fail(ERROR_INVALID_PARAMETER, FALSE);
}
