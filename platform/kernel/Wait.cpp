// Sleep, events and waits on pthreads' condition variables.
#include "platform/kernel/Wait.h"

#include <sched.h>

#include <chrono>

#include "platform/base/Fail.h"
#include "platform/kernel/Suspend.h"

namespace Plat {
namespace {

class CEventObject : public CHandleObject {
 public:
  CEventObject(bool manual, bool initial)
      : CHandleObject(eObjectKind::Event), manual(manual), signaled(initial) {}
  std::mutex m;
  std::condition_variable cv;
  bool manual;
  bool signaled;
};

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(DWORD milliseconds) {
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

// Waits for ready(), for ever when milliseconds is INFINITE; answers ready().
template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD milliseconds,
             Pred ready) {
  if (milliseconds == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_until(lock, Deadline(milliseconds), ready);
}

// Parks the calling thread when another thread suspended it meanwhile: the way out of a wait is a
// wait point too.
void ParkOnLeaving() {
  std::shared_ptr<CThreadRecord> self = CurrentThreadRecord();
  std::unique_lock lock(self->m);
  ParkWhileSuspended(*self, lock);
}

HANDLE MakeEvent(BOOL manualReset, BOOL initialState, bool named) {
  // Named events would be shared between processes; the layer has no use for them.
  if (named) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  return (HANDLE)AddHandle(std::make_shared<CEventObject>(manualReset, initialState));
}

std::shared_ptr<CEventObject> EventOf(HANDLE h) {
  return FindHandleOf<CEventObject>((uintptr_t)h, eObjectKind::Event);
}

}  // namespace
}  // namespace Plat

using namespace Plat;

void Sleep(DWORD milliseconds) {
  std::shared_ptr<CThreadRecord> self = CurrentThreadRecord();
  std::unique_lock lock(self->m);
  ParkWhileSuspended(*self, lock);
  if (milliseconds == 0) {
    lock.unlock();
    sched_yield();
    lock.lock();
  } else {
    Clock::time_point until =
        milliseconds == INFINITE ? Clock::now() + std::chrono::hours(24 * 365 * 100) : Deadline(milliseconds);
    while (Clock::now() < until) self->cv.wait_until(lock, until);
  }
  ParkWhileSuspended(*self, lock);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return MakeEvent(manualReset, initialState, name && *name);
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return MakeEvent(manualReset, initialState, name && *name);
}

BOOL SetEvent(HANDLE event) {
  std::shared_ptr<CEventObject> e = EventOf(event);
  if (!e) return Fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(e->m);
  e->signaled = true;
  e->cv.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  std::shared_ptr<CEventObject> e = EventOf(event);
  if (!e) return Fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(e->m);
  e->signaled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  DWORD result = WAIT_TIMEOUT;
  if (std::shared_ptr<CEventObject> e = EventOf(object)) {
    std::unique_lock lock(e->m);
    if (WaitFor(e->cv, lock, milliseconds, [&] { return e->signaled; })) {
      if (!e->manual) e->signaled = false;
      result = WAIT_OBJECT_0;
    }
  } else if (std::shared_ptr<CThreadRecord> t = ThreadFromHandle(object)) {
    if (t == CurrentThreadRecord()) return Fail(ERROR_INVALID_PARAMETER, WAIT_FAILED);
    std::unique_lock lock(t->m);
    if (WaitFor(t->cv, lock, milliseconds, [&] { return t->finished; })) result = WAIT_OBJECT_0;
  } else {
    return Fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
  }
  ParkOnLeaving();
  return result;
}
