// Message queues: posting, the retrieval loop, translation and dispatch.
// Invariants:
// - The retrieval loop holds the thread's mutex only while it looks at the queue; it lets go of it
//   to run a sent message, to turn raw input into a message and to look for a window to paint.
//   The wake counter, read before letting go, makes sure nothing that arrived meanwhile is slept
//   through.
// - WM_PAINT and WM_TIMER are made on demand when nothing else is there.
// Sections: Posting, Retrieval, Translation, Dispatch
#include "platform/user/MessageQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Fail.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Suspend.h"
#include "platform/user/Input.h"
#include "platform/user/Keyboard.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {

using SteadyClock = std::chrono::steady_clock;

// [SECTION] Posting

bool PostToThread(CThreadRecord& thread, const MSG& msg) {
  return AddToQueue(thread, [&](CMessageQueue& q) { q.posted.push_back(msg); });
}

bool QueueInput(CThreadRecord& thread, const stInputEvent_t& ev) {
  return AddToQueue(thread, [&](CMessageQueue& q) { q.input.push_back(ev); });
}

void WakeThread(CThreadRecord& thread) {
  std::lock_guard lock(thread.m);
  thread.Wake();
}

namespace {

MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, msg, wParam, lParam, GetTickCount(), {}};
  GetCursorPos(&m.pt);
  return m;
}

BOOL Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) {
    CurrentQueue();
    return PostToThread(*CurrentThreadRecord(), MakeMessage(nullptr, msg, wParam, lParam));
  }
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return PostToThread(*w->thread, MakeMessage(hwnd, msg, wParam, lParam))
             ? TRUE
             : Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
}

BOOL PostThread(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<CThreadRecord> t = ThreadFromId(threadId);
  if (!t || !PostToThread(*t, MakeMessage(nullptr, msg, wParam, lParam)))
    return Fail(ERROR_INVALID_THREAD_ID, FALSE);
  return TRUE;
}

// [SECTION] Retrieval

// The window filter of a retrieval: a window and its descendants, fixed before the queue's mutex
// is taken (the tree is not read under it).
struct stFilter_t {
  bool any = true;
  bool threadOnly = false;  // the filter (HWND)-1: messages without a window
  std::vector<HWND> windows;
  UINT first = 0, last = 0;

  bool InRange(UINT msg) const { return (first == 0 && last == 0) || (msg >= first && msg <= last); }
  bool WindowMatches(HWND h) const {
    if (threadOnly) return h == nullptr;
    return any || std::find(windows.begin(), windows.end(), h) != windows.end();
  }
  bool Matches(const MSG& m) const { return InRange(m.message) && WindowMatches(m.hwnd); }
};

bool MakeFilter(HWND hwnd, UINT first, UINT last, stFilter_t* f) {
  f->first = first;
  f->last = last;
  if (!hwnd) return true;
  f->any = false;
  if (hwnd == (HWND)(LONG_PTR)-1) {
    f->threadOnly = true;
    return true;
  }
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return false;
  std::vector<CWindowObject*> stack{w};
  while (!stack.empty()) {
    CWindowObject* c = stack.back();
    stack.pop_back();
    f->windows.push_back(c->hwnd);
    for (CWindowObject* k : c->children) stack.push_back(k);
  }
  return true;
}

void NoteRetrieved(CMessageQueue& q, const MSG& m) {
  q.messageTime = m.time;
  q.messagePos = m.pt;
}

}  // namespace

bool RetrieveMessage(MSG* out, HWND filterWindow, UINT first, UINT last, UINT flags, bool wait) {
  stFilter_t filter;
  if (!MakeFilter(filterWindow, first, last, &filter)) return Fail(ERROR_INVALID_WINDOW_HANDLE, false);
  CMessageQueue& q = CurrentQueue();
  CThreadRecord& t = q.thread;
  bool remove = (flags & PM_REMOVE) != 0;
  std::unique_lock lock(t.m);
  // A thread suspended while it was looking does not leave with a message before its resume.
  auto found = [&] {
    ParkWhileSuspended(t, lock);
    return true;
  };
  for (;;) {
    ParkWhileSuspended(t, lock);
    uint64_t seq = t.wakeSeq;

    if (ServeOneSent(q, lock)) continue;

    auto posted =
        std::find_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return filter.Matches(m); });
    if (posted != q.posted.end()) {
      *out = *posted;
      if (remove) q.posted.erase(posted);
      NoteRetrieved(q, *out);
      return found();
    }

    if (q.quit && q.posted.empty() && filter.InRange(WM_QUIT)) {
      *out = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, GetTickCount(), q.messagePos};
      if (remove) q.quit = false;
      return found();
    }

    auto ready = std::find_if(q.inputReady.begin(), q.inputReady.end(),
                              [&](const MSG& m) { return filter.Matches(m); });
    if (ready != q.inputReady.end()) {
      *out = *ready;
      if (remove) q.inputReady.erase(ready);
      NoteRetrieved(q, *out);
      return found();
    }
    if (!q.input.empty()) {
      stInputEvent_t ev = q.input.front();
      q.input.pop_front();
      lock.unlock();
      MSG m;
      bool made = TranslateInputEvent(q, ev, &m);
      lock.lock();
      if (made) {
        if (filter.Matches(m) && remove) {
          *out = m;
          NoteRetrieved(q, m);
          return found();
        }
        q.inputReady.push_back(m);
      }
      continue;
    }

    HWND hovered;
    if (TakeDueHover(q, &hovered)) {
      lock.unlock();
      MSG hover = MakeHoverMessage(hovered);
      lock.lock();
      q.posted.push_back(hover);
      continue;
    }

    if (filter.InRange(WM_PAINT)) {
      lock.unlock();
      HWND paint = FindWindowToPaint(q, filterWindow == (HWND)(LONG_PTR)-1 ? nullptr : filterWindow);
      lock.lock();
      if (paint && filter.WindowMatches(paint)) {
        *out = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), q.messagePos};
        return found();
      }
    }

    SteadyClock::time_point now = SteadyClock::now();
    SteadyClock::time_point next = SteadyClock::time_point::max();
    if (filter.InRange(WM_TIMER)) {
      stTimer_t* due = nullptr;
      for (stTimer_t& tm : q.timers) {
        if (!filter.WindowMatches(tm.hwnd)) continue;
        if (tm.due <= now && (!due || tm.due < due->due)) due = &tm;
        next = std::min(next, tm.due);
      }
      if (due) {
        *out = MSG{due->hwnd, WM_TIMER, due->id, (LPARAM)due->proc, GetTickCount(), q.messagePos};
        // A late timer does not catch up: its next tick is one period from now.
        if (remove) due->due = now + std::chrono::milliseconds(due->period);
        return found();
      }
    }
    if (q.hoverArmed) next = std::min(next, q.hoverDue);

    if (!wait) return false;
    if (t.wakeSeq != seq) continue;
    t.idleWait = true;
    if (next == SteadyClock::time_point::max())
      t.cv.wait(lock, [&] { return t.wakeSeq != seq || t.suspendCount > 0; });
    else
      t.cv.wait_until(lock, next, [&] { return t.wakeSeq != seq || t.suspendCount > 0; });
    t.idleWait = false;
  }
}

}  // namespace Plat

using namespace Plat;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Post(hwnd, msg, wParam, lParam);
}
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Post(hwnd, msg, wParam, lParam);
}
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostThread(threadId, msg, wParam, lParam);
}
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostThread(threadId, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  CMessageQueue& q = CurrentQueue();
  std::lock_guard lock(q.thread.m);
  q.quit = true;
  q.quitCode = exitCode;
  q.thread.Wake();
}

namespace {

BOOL Get(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return Fail(ERROR_INVALID_PARAMETER, -1);
  if (!RetrieveMessage(msg, hwnd, first, last, PM_REMOVE, true)) return -1;
  return msg->message != WM_QUIT;
}

BOOL Peek(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  MSG local;
  return RetrieveMessage(msg ? msg : &local, hwnd, first, last, remove, false);
}

}  // namespace

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) { return Get(msg, hwnd, first, last); }
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) { return Get(msg, hwnd, first, last); }
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  return Peek(msg, hwnd, first, last, remove);
}
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  return Peek(msg, hwnd, first, last, remove);
}

BOOL WaitMessage() {
  CMessageQueue& q = CurrentQueue();
  CThreadRecord& t = q.thread;
  std::unique_lock lock(t.m);
  uint64_t seq = t.wakeSeq;
  // Sent messages are served while waiting; anything else ends the wait.
  for (;;) {
    ParkWhileSuspended(t, lock);
    if (ServeOneSent(q, lock)) continue;
    if (!q.posted.empty() || !q.input.empty() || !q.inputReady.empty() || q.quit || t.wakeSeq != seq)
      return TRUE;
    t.idleWait = true;
    t.cv.wait(lock);
    t.idleWait = false;
  }
}

DWORD GetMessageTime() { return CurrentQueue().messageTime; }

DWORD GetMessagePos() {
  CMessageQueue& q = CurrentQueue();
  return (DWORD)MAKELONG((WORD)q.messagePos.x, (WORD)q.messagePos.y);
}

// [SECTION] Translation

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  CMessageQueue& q = CurrentQueue();
  wchar_t c = CharacterOfKey((UINT)msg->wParam, (wchar_t)((ULONG_PTR)msg->lParam >> 32), q.keyState);
  if (!c) return TRUE;
  MSG ch = *msg;
  ch.message = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  ch.wParam = (WPARAM)c;
  ch.lParam = (LPARAM)(DWORD)msg->lParam;
  PostToThread(q.thread, ch);
  return TRUE;
}

// [SECTION] Dispatch

namespace {

bool IsLiveTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  CMessageQueue& q = CurrentQueue();
  std::lock_guard lock(q.thread.m);
  for (const stTimer_t& t : q.timers)
    if (t.hwnd == hwnd && t.id == id && t.proc == proc) return true;
  return false;
}

LRESULT Dispatch(const MSG* msg, bool unicode) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a timer that still exists has its procedure called: lParam is not trusted.
    auto proc = (TIMERPROC)msg->lParam;
    if (IsLiveTimerProc(msg->hwnd, msg->wParam, proc)) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  std::shared_ptr<CWindowObject> w = FindWindowObject(msg->hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (LRESULT)0);
  if (w->thread != CurrentThreadRecord()) return Fail(ERROR_WINDOW_OF_OTHER_THREAD, (LRESULT)0);
  // Characters made by TranslateMessage are wide whatever the dispatching function.
  bool callerUnicode = (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) ? true : unicode;
  return Deliver(w, msg->message, msg->wParam, msg->lParam, callerUnicode);
}

}  // namespace

LRESULT DispatchMessageW(const MSG* msg) { return Dispatch(msg, true); }
LRESULT DispatchMessageA(const MSG* msg) { return Dispatch(msg, false); }
