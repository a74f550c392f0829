// Thread suspension with Windows' counts, honoured cooperatively.
// Invariants:
// - SuspendThread and ResumeThread keep Windows' counts and answers exactly (previous count; -1 on
//   error; at most 127).
// - A thread that suspends itself parks at once. A thread suspended by another parks at its next
//   wait point in the layer (Sleep, the message waits, a blocking send, WaitForSingleObject),
//   including on the way out of one: it never leaves a wait while its count is above zero.
//   Stopping a thread asynchronously is unsafe on Linux (a thread stopped inside the allocator
//   deadlocks the process); the toolkit only suspends threads that are in such a wait.
#pragma once

#include <mutex>

#include "platform/base/Types.h"

#define MAXIMUM_SUSPEND_COUNT 127

DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);

namespace Plat {

class CThreadRecord;

// Waits while thread's suspend count is above zero; lock holds thread.m. Only the thread itself
// calls this, at its wait points.
void ParkWhileSuspended(CThreadRecord& thread, std::unique_lock<std::mutex>& lock);

}  // namespace Plat
