// Threads: creation, identity, the per-thread record every other area hangs its state on, and the
// end of a thread.
// Invariants:
// - Every thread that touches the layer has one record, made on first need; the record outlives the
//   thread for as long as a handle or a message still refers to it.
// - A record's mutex guards its suspend count, its finished state and everything the message queue
//   keeps in it; the thread waits on the record's condition variable and on nothing else, so one
//   Wake() reaches it wherever it waits in the layer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/Types.h"
#include "platform/kernel/Handle.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD GetCurrentThreadId();
// Pseudo-handles: they mean "the calling thread" and "this process" wherever they are used.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
DWORD GetThreadId(HANDLE thread);
HANDLE OpenThread(DWORD access, BOOL inherit, DWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

namespace Plat {

class CThreadRecord;

// State another area keeps per thread (the message queue). The thread's end calls OnThreadExit on
// the thread itself; orderly is false only at process exit, where nothing may call back into
// application code any more.
class CThreadExtension {
 public:
  virtual ~CThreadExtension() = default;
  virtual void OnThreadExit(CThreadRecord& thread, bool orderly) = 0;
};

class CThreadRecord : public CHandleObject {
 public:
  CThreadRecord() : CHandleObject(eObjectKind::Thread) {}

  DWORD id = 0;
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m:
  uint64_t wakeSeq = 0;  // counts Wake() calls, so a waiter that looked elsewhere misses none
  int suspendCount = 0;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  bool idleWait = false;  // parked in a message wait with nothing to do (read by idle detection)
  std::unique_ptr<CThreadExtension> extension;

  // Signals the thread that something arrived for it. Caller holds m.
  void Wake() {
    ++wakeSeq;
    cv.notify_all();
  }
};

// The calling thread's record, made on first use.
std::shared_ptr<CThreadRecord> CurrentThreadRecord();
// The record of a thread handle (or the pseudo-handle), or null.
std::shared_ptr<CThreadRecord> ThreadFromHandle(HANDLE thread);
// The record of a running thread by id, or null.
std::shared_ptr<CThreadRecord> ThreadFromId(DWORD id);
// Calls fn for every thread that has not ended.
void ForEachThread(const std::function<void(const std::shared_ptr<CThreadRecord>&)>& fn);

}  // namespace Plat
