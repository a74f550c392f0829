// Test helpers for the window manager: a GUI thread with a message loop that runs test code on
// itself, and a log of the messages window procedures received.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Win32.h"

namespace QuorTest {

// A thread running the standard message loop (with accelerator translation, as the toolkit's
// GUI thread does) and a hidden control window through which Run hands code to it.
class CGuiThread {
 public:
  CGuiThread();
  ~CGuiThread();  // closes the control window and waits for the thread to end
  CGuiThread(const CGuiThread&) = delete;
  CGuiThread& operator=(const CGuiThread&) = delete;

  // Runs fn on the GUI thread (a cross-thread send) and answers its result.
  LRESULT Run(std::function<LRESULT()> fn);
  // Queues fn for the GUI thread without waiting.
  void Post(std::function<void()> fn);
  DWORD Id() const { return m_id; }
  HANDLE Handle() const { return m_thread; }
  HWND ControlWindow() const { return m_control; }
  std::atomic<HACCEL> accelerators{nullptr};

 private:
  static DWORD WINAPI Main(LPVOID self);
  HANDLE m_thread = nullptr;
  HANDLE m_ready = nullptr;
  DWORD m_id = 0;
  HWND m_control = nullptr;
};

struct stLogged_t {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

class CMessageLog;
CMessageLog& Log();

// Every message a recording window received, in order, from any thread.
class CMessageLog {
 public:
  void Clear();          // messages and answer
  void ClearMessages();  // messages only
  void Add(const stLogged_t& m);
  std::vector<stLogged_t> All();
  // The messages of one window among those in interesting, in order.
  std::vector<UINT> Of(HWND hwnd, const std::vector<UINT>& interesting);
  int Count(HWND hwnd, UINT msg);
  using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
  // Called first for every message; an answer ends the message there, none goes on to
  // DefWindowProcW.
  void SetAnswer(Answer answer);
  Answer GetAnswer();

 private:
  std::mutex m_lock;
  std::vector<stLogged_t> m_messages;
  Answer m_answer;
};

// Answers messages of recording windows for a scope: declared after what the answer uses, it
// ends before that goes away (also before windows destroyed later in the test get messages).
class CAnswer {
 public:
  explicit CAnswer(CMessageLog::Answer answer) { Log().SetAnswer(std::move(answer)); }
  ~CAnswer() { Log().SetAnswer(nullptr); }
  CAnswer(const CAnswer&) = delete;
  CAnswer& operator=(const CAnswer&) = delete;
};

// The procedure of recording windows: logs, asks Log().answer, else DefWindowProcW.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers a recording class under name once (later calls only answer the name).
const wchar_t* RecordingClass(const wchar_t* name, UINT style = 0);

// Runs the calling thread's messages until done() or timeoutMs passes; answers done(). The limit
// only bounds a failing test (a watchdog bounds the rest): under a sanitizer on a loaded machine
// an event can take seconds to arrive.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

}  // namespace QuorTest
