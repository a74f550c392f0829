// Threads on pthreads: records, ids, start and end.
#include "platform/kernel/Thread.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/base/Fail.h"
#include "platform/kernel/Suspend.h"

namespace Plat {
namespace {

struct stThreadRegistry_t {
  std::mutex lock;
  std::map<DWORD, std::weak_ptr<CThreadRecord>> running;
  DWORD nextId = 0x104;
};

stThreadRegistry_t& Registry() {
  static stThreadRegistry_t* registry = new stThreadRegistry_t;  // never destroyed: used until _exit
  return *registry;
}

std::shared_ptr<CThreadRecord> NewRecord() {
  auto rec = std::make_shared<CThreadRecord>();
  stThreadRegistry_t& r = Registry();
  std::lock_guard lock(r.lock);
  rec->id = r.nextId;
  r.nextId += 4;
  r.running[rec->id] = rec;
  return rec;
}

// Ends the record of the calling thread: the extension first (windows, pending sends), then the
// finished state that wakes WaitForSingleObject.
void EndThread(const std::shared_ptr<CThreadRecord>& rec, DWORD code, bool orderly) {
  if (rec->extension) rec->extension->OnThreadExit(*rec, orderly);
  {
    std::lock_guard lock(rec->m);
    rec->finished = true;
    rec->exitCode = code;
    rec->suspendCount = 0;
    rec->Wake();
  }
  stThreadRegistry_t& r = Registry();
  std::lock_guard lock(r.lock);
  r.running.erase(rec->id);
}

// Set when the calling thread's slot has been destroyed. Code still runs on the thread after that:
// later thread-exit destructors, and on the main thread the process's exit handlers, which the C
// library calls after the main thread's thread-local objects are gone. Plain values, so they stay
// readable then.
thread_local bool t_slotGone = false;
// The main thread's record from then on: kept for the rest of the process (exit handlers still ask
// which thread they run on).
std::shared_ptr<CThreadRecord>* g_mainRecordAtExit = nullptr;

// Holds the calling thread's record; a thread the layer did not start ends its record here.
struct stThreadSlot_t {
  std::shared_ptr<CThreadRecord> rec;
  bool ended = false;
  ~stThreadSlot_t() {
    bool mainThread = gettid() == getpid();
    if (rec && !ended) {
      ended = true;
      // The main thread's slot goes at process exit, when application code must not run any more.
      EndThread(rec, 0, !mainThread);
    }
    if (mainThread && rec) g_mainRecordAtExit = new std::shared_ptr<CThreadRecord>(rec);
    t_slotGone = true;
  }
};
thread_local stThreadSlot_t t_slot;

struct stThreadStart_t {
  std::shared_ptr<CThreadRecord> rec;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

void* ThreadMain(void* arg) {
  std::unique_ptr<stThreadStart_t> start(static_cast<stThreadStart_t*>(arg));
  t_slot.rec = start->rec;
  {
    // CREATE_SUSPENDED: the first wait point is before the routine.
    std::unique_lock lock(start->rec->m);
    ParkWhileSuspended(*start->rec, lock);
  }
  DWORD code = start->start(start->parameter);
  t_slot.ended = true;
  EndThread(start->rec, code, true);
  return nullptr;
}

}  // namespace

std::shared_ptr<CThreadRecord> CurrentThreadRecord() {
  if (t_slotGone) {
    if (g_mainRecordAtExit && gettid() == getpid()) return *g_mainRecordAtExit;
    return NewRecord();
  }
  if (!t_slot.rec) t_slot.rec = NewRecord();
  return t_slot.rec;
}

std::shared_ptr<CThreadRecord> ThreadFromHandle(HANDLE thread) {
  if (thread == GetCurrentThread()) return CurrentThreadRecord();
  return FindHandleOf<CThreadRecord>((uintptr_t)thread, eObjectKind::Thread);
}

std::shared_ptr<CThreadRecord> ThreadFromId(DWORD id) {
  stThreadRegistry_t& r = Registry();
  std::lock_guard lock(r.lock);
  auto it = r.running.find(id);
  return it == r.running.end() ? nullptr : it->second.lock();
}

void ForEachThread(const std::function<void(const std::shared_ptr<CThreadRecord>&)>& fn) {
  std::vector<std::shared_ptr<CThreadRecord>> all;
  {
    stThreadRegistry_t& r = Registry();
    std::lock_guard lock(r.lock);
    for (auto& [id, weak] : r.running)
      if (auto rec = weak.lock()) all.push_back(rec);
  }
  for (auto& rec : all) fn(rec);
}

}  // namespace Plat

using namespace Plat;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (!start) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  std::shared_ptr<CThreadRecord> rec = NewRecord();
  if (flags & CREATE_SUSPENDED) rec->suspendCount = 1;
  auto* block = new stThreadStart_t{rec, start, parameter};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) pthread_attr_setstacksize(&attr, std::max(stackSize, (size_t)PTHREAD_STACK_MIN));
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, ThreadMain, block);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete block;
    std::lock_guard lock(Registry().lock);
    Registry().running.erase(rec->id);
    return Fail(ERROR_NOT_ENOUGH_MEMORY, (HANDLE) nullptr);
  }
  if (threadId) *threadId = rec->id;
  return (HANDLE)AddHandle(rec);
}

DWORD GetCurrentThreadId() { return CurrentThreadRecord()->id; }
HANDLE GetCurrentThread() { return (HANDLE)(LONG_PTR)-2; }
HANDLE GetCurrentProcess() { return (HANDLE)(LONG_PTR)-1; }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }

DWORD GetThreadId(HANDLE thread) {
  std::shared_ptr<CThreadRecord> rec = ThreadFromHandle(thread);
  return rec ? rec->id : Fail(ERROR_INVALID_HANDLE, (DWORD)0);
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
  std::shared_ptr<CThreadRecord> rec = ThreadFromId(threadId);
  if (!rec) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  return (HANDLE)AddHandle(rec);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  std::shared_ptr<CThreadRecord> rec = ThreadFromHandle(thread);
  if (!rec || !exitCode) return Fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(rec->m);
  *exitCode = rec->exitCode;
  return TRUE;
}
