// Sent messages: SendMessage and its variants, within a thread and across threads.
// Invariants:
// - A thread blocked in a cross-thread send keeps serving messages sent to it; without this the
//   GUI thread and the script's thread deadlock.
// - The reply is written under the sender's mutex and wakes the sender; the sender leaves its
//   wait only when the reply is there and its suspend count is 0.
// Sections: Sending, Serving, Public functions
#include "platform/user/SendMessage.h"

#include <chrono>

#include "platform/base/Fail.h"
#include "platform/kernel/Suspend.h"
#include "platform/user/UserInternal.h"

namespace Plat {

// [SECTION] Serving

void HandleSent(CMessageQueue& q, const std::shared_ptr<stSentMessage_t>& s) {
  q.sendStack.push_back(true);
  LRESULT result = 0;
  if (s->call)
    result = s->call();
  else if (s->window)
    result = Deliver(s->window, s->msg, s->wParam, s->lParam, s->unicode);
  q.sendStack.pop_back();
  if (!s->sender) return;
  std::lock_guard lock(s->sender->m);
  s->result = result;
  s->done = true;
  s->sender->Wake();
}

bool ServeOneSent(CMessageQueue& q, std::unique_lock<std::mutex>& lock) {
  if (q.sentIn.empty()) return false;
  std::shared_ptr<stSentMessage_t> s = q.sentIn.front();
  q.sentIn.pop_front();
  lock.unlock();
  HandleSent(q, s);
  lock.lock();
  return true;
}

namespace {

// Queues s for thread; false when the thread is gone.
bool QueueSent(CThreadRecord& thread, const std::shared_ptr<stSentMessage_t>& s) {
  return AddToQueue(thread, [&](CMessageQueue& q) { q.sentIn.push_back(s); });
}

// Takes s back from thread's queue if it has not started; true when it was still waiting there.
bool Withdraw(CThreadRecord& thread, const std::shared_ptr<stSentMessage_t>& s) {
  std::lock_guard lock(thread.m);
  CMessageQueue* q = QueueOf(thread);
  if (!q) return false;
  auto it = std::find(q->sentIn.begin(), q->sentIn.end(), s);
  if (it == q->sentIn.end()) return false;
  q->sentIn.erase(it);
  return true;
}

// The sender's wait: serves messages sent to it until the reply is there and it is not
// suspended. Answers false on timeout.
bool AwaitReply(CMessageQueue& own, const std::shared_ptr<stSentMessage_t>& s, DWORD timeoutMs) {
  CThreadRecord& self = own.thread;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(self.m);
  bool late = false;  // the deadline has passed
  for (;;) {
    if (self.suspendCount == 0) {
      if (s->done) return true;
      if (ServeOneSent(own, lock)) continue;
      if (late) return false;
    }
    // Once the deadline has passed only a resumption (or the reply) can change anything: waiting
    // until the past deadline again would return at once and spin for as long as the suspension.
    if (timeoutMs == 0 || late) {
      self.cv.wait(lock);
    } else if (self.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
      late = true;
    }
  }
}

// [SECTION] Sending

LRESULT SendAcross(const std::shared_ptr<CWindowObject>& w, std::shared_ptr<stSentMessage_t> s,
                   DWORD timeoutMs, bool* timedOut) {
  CMessageQueue& own = CurrentQueue();
  s->sender = CurrentThreadRecord();
  if (!QueueSent(*w->thread, s)) return 0;
  if (!AwaitReply(own, s, timeoutMs)) {
    if (timedOut) *timedOut = true;
    // Not started yet: it never will be. Started: its reply will find nobody waiting.
    Withdraw(*w->thread, s);
    return 0;
  }
  return s->result;
}

}  // namespace

LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode, DWORD timeoutMs,
                     bool* timedOut) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (LRESULT)0);
  if (!w->thread) return 0;  // the desktop answers nothing
  if (w->thread == CurrentThreadRecord()) {
    CMessageQueue& q = CurrentQueue();
    q.sendStack.push_back(false);
    LRESULT r = Deliver(w, msg, wParam, lParam, unicode);
    q.sendStack.pop_back();
    return r;
  }
  auto s = std::make_shared<stSentMessage_t>();
  s->window = w;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->unicode = unicode;
  return SendAcross(w, s, timeoutMs, timedOut);
}

LRESULT RunOnOwner(const std::shared_ptr<CWindowObject>& w, std::function<LRESULT()> call) {
  if (!w->thread) return 0;
  if (w->thread == CurrentThreadRecord()) return call();
  auto s = std::make_shared<stSentMessage_t>();
  s->window = w;
  s->call = std::move(call);
  return SendAcross(w, s, 0, nullptr);
}

LRESULT RunOnThread(const std::shared_ptr<CThreadRecord>& thread, std::function<LRESULT()> call,
                    DWORD timeoutMs, bool* timedOut) {
  if (thread == CurrentThreadRecord()) return call();
  CMessageQueue& own = CurrentQueue();
  auto s = std::make_shared<stSentMessage_t>();
  s->call = std::move(call);
  s->sender = CurrentThreadRecord();
  if (!QueueSent(*thread, s)) return 0;
  if (!AwaitReply(own, s, timeoutMs)) {
    if (timedOut) *timedOut = true;
    Withdraw(*thread, s);
    return 0;
  }
  return s->result;
}

void SendOrNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return;
  if (w->thread == CurrentThreadRecord()) {
    Deliver(w, msg, wParam, lParam);
    return;
  }
  auto s = std::make_shared<stSentMessage_t>();
  s->window = w;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  QueueSent(*w->thread, s);
}

}  // namespace Plat

// [SECTION] Public functions

using namespace Plat;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendInternal(hwnd, msg, wParam, lParam, true);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendInternal(hwnd, msg, wParam, lParam, false);
}

namespace {

LRESULT SendWithTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, PDWORD_PTR result,
                        bool unicode) {
  if (!FindWindowObject(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, (LRESULT)0);
  bool timedOut = false;
  // A zero time-out still gives the receiver its chance: the smallest wait is one millisecond.
  LRESULT r = SendInternal(hwnd, msg, wParam, lParam, unicode, timeoutMs ? timeoutMs : 1, &timedOut);
  if (timedOut) return Fail(ERROR_TIMEOUT, (LRESULT)0);
  if (result) *result = (DWORD_PTR)r;
  return 1;
}

}  // namespace

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            PDWORD_PTR result) {
  return SendWithTimeout(hwnd, msg, wParam, lParam, timeoutMs, result, true);
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            PDWORD_PTR result) {
  return SendWithTimeout(hwnd, msg, wParam, lParam, timeoutMs, result, false);
}

BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!FindWindowObject(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  SendOrNotify(hwnd, msg, wParam, lParam);
  return TRUE;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendNotifyMessageW(hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() {
  CMessageQueue& q = CurrentQueue();
  return !q.sendStack.empty() && q.sendStack.back();
}
