// Driving the toolkit's modal dialogs from a test: the dialog runs on a thread of its own (as a
// script's thread blocks in it), and the test finds its controls on screen and answers them
// through the layer alone, never through the engine, which serves one caller thread at a time.
// Every wait here is for the thing itself (a control appearing, a window hiding); the caller puts
// a watchdog around the test, and holds a CQuestionsWait so that the dialog waits to be answered.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "support/EngineFixture.h"

namespace QuorTest {

namespace dialogs {

struct stFind_t {
  const wchar_t* caption;    // null: any control of the class
  const wchar_t* className;  // null: any class
  HWND found;
};

inline bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; a++, b++)
    if (towlower(*a) != towlower(*b)) return false;
  return *a == *b;
}

inline BOOL CALLBACK FindChild(HWND hwnd, LPARAM data) {
  auto* f = reinterpret_cast<stFind_t*>(data);
  wchar_t text[128] = {};
  wchar_t cls[64] = {};
  GetWindowTextW(hwnd, text, 127);
  GetClassNameW(hwnd, cls, 63);
  bool captionOk = !f->caption || std::wstring(text) == f->caption;
  bool classOk = !f->className || SameNoCase(cls, f->className);
  if (IsWindowVisible(hwnd) && captionOk && classOk) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

inline BOOL CALLBACK FindInTop(HWND hwnd, LPARAM data) {
  if (IsWindowVisible(hwnd)) EnumChildWindows(hwnd, FindChild, data);
  return reinterpret_cast<stFind_t*>(data)->found ? FALSE : TRUE;
}

}  // namespace dialogs

// The visible control with that caption (and class, when given) in any window; waits for it.
inline HWND WaitForControl(const wchar_t* caption, const wchar_t* className = nullptr) {
  dialogs::stFind_t f{caption, className, nullptr};
  while (!f.found) {
    EnumWindows(dialogs::FindInTop, (LPARAM)&f);
    if (!f.found) Sleep(1);
  }
  return f.found;
}

inline HWND WaitForButtonCaption(const wchar_t* caption) { return WaitForControl(caption, L"ce_KirButton"); }

// The visible edit box inside a window (null when it has none).
inline HWND EditBoxIn(HWND parent) {
  dialogs::stFind_t f{nullptr, L"ce_KirEditBox", nullptr};
  EnumChildWindows(parent, dialogs::FindChild, (LPARAM)&f);
  return f.found;
}

inline void ClickControl(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  quor_test_click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Gives a control the keyboard focus by a click, as a person would. While a script's thread is
// inside the toolkit the test's thread must not call the engine (it serves one caller thread at a
// time), so everything here goes through the layer alone.
inline void ClickToFocus(HWND control) {
  ClickControl(control);
  WaitIdle();
}

// Waits until the box's whole (non-empty) text stands selected, as a dialog or an input line leaves
// its default when it opens; the focus is in the box by then.
inline void WaitWholeTextSelected(HWND edit) {
  for (;;) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int length = GetWindowTextLengthW(edit);
    if (length > 0 && start == 0 && end == (DWORD)length) return;
    Sleep(1);
  }
}

// A dialog's window hides when its call returns; waits for that.
inline void WaitHidden(HWND dialog) {
  while (IsWindow(dialog) && IsWindowVisible(dialog)) Sleep(1);
}

// While it lives, questions wait for clicks and keys as on a display a person sees; without it,
// the toolkit's dialogs answer themselves on the headless display. Tests that answer a dialog by
// injected input hold one.
class CQuestionsWait {
 public:
  CQuestionsWait() : m_previous(quor_test_questions_wait(1)) {}
  ~CQuestionsWait() { quor_test_questions_wait(m_previous); }
  CQuestionsWait(const CQuestionsWait&) = delete;
  CQuestionsWait& operator=(const CQuestionsWait&) = delete;

 private:
  int m_previous;
};

// Runs fn on a thread of its own; Join gives its int result.
class CDialogThread {
 public:
  template <class Fn>
  explicit CDialogThread(Fn fn)
      : m_thread([this, fn] {
          result.store(fn());
          done.store(true);
        }) {}
  ~CDialogThread() { Join(); }
  int Join() {
    if (m_thread.joinable()) m_thread.join();
    return result.load();
  }
  std::atomic<int> result{-1};
  std::atomic<bool> done{false};

 private:
  std::thread m_thread;
};

}  // namespace QuorTest
