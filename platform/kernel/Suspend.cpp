// Suspend counts and parking.
#include "platform/kernel/Suspend.h"

#include "platform/base/Fail.h"
#include "platform/kernel/Thread.h"

namespace Plat {

void ParkWhileSuspended(CThreadRecord& thread, std::unique_lock<std::mutex>& lock) {
  while (thread.suspendCount > 0) thread.cv.wait(lock);
}

}  // namespace Plat

using namespace Plat;

DWORD SuspendThread(HANDLE thread) {
  std::shared_ptr<CThreadRecord> rec = ThreadFromHandle(thread);
  if (!rec) return Fail(ERROR_INVALID_HANDLE, (DWORD)-1);
  bool self = rec == CurrentThreadRecord();
  std::unique_lock lock(rec->m);
  if (rec->finished) return Fail(ERROR_ACCESS_DENIED, (DWORD)-1);
  if (rec->suspendCount >= MAXIMUM_SUSPEND_COUNT) return Fail(ERROR_SIGNAL_REFUSED, (DWORD)-1);
  DWORD previous = (DWORD)rec->suspendCount++;
  if (self) ParkWhileSuspended(*rec, lock);
  return previous;
}

DWORD ResumeThread(HANDLE thread) {
  std::shared_ptr<CThreadRecord> rec = ThreadFromHandle(thread);
  if (!rec) return Fail(ERROR_INVALID_HANDLE, (DWORD)-1);
  std::lock_guard lock(rec->m);
  DWORD previous = (DWORD)rec->suspendCount;
  if (rec->suspendCount > 0 && --rec->suspendCount == 0) rec->Wake();
  return previous;
}
