// Questions: answers given in advance, the waiting rule (also for the toolkit's own questions), the
// modal loop and a dialog's keys.
// Sections: Answers, Questions up, Modal loop, Dialog keys
#include "platform/user/Modal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/user/Class.h"
#include "platform/user/Dialog.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/Question.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {
namespace {

// [SECTION] Answers

struct stQuestions_t {
  std::mutex m;
  std::deque<stAnswer_t> answers[2];  // by eQuestion
  bool wait = false;
  int inputAnswers = 0;    // answers a test is about to give the toolkit's questions by input
  std::vector<HWND> open;  // dialogs in a modal loop, woken when an answer comes
  struct stUp_t {
    HWND dialog;
    HWND focus;  // the control that last had the focus in it
  };
  std::vector<stUp_t> up;  // questions up, oldest first
  // How many are up: the focus changes of a program that asks nothing skip the lock.
  std::atomic<int> upCount{0};
};

stQuestions_t& Questions() {
  static auto* q = new stQuestions_t;  // never destroyed: questions may be asked at exit
  return *q;
}

}  // namespace

void QueueAnswer(eQuestion kind, const stAnswer_t& answer) {
  std::vector<HWND> open;
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    q.answers[(int)kind].push_back(answer);
    open = q.open;
  }
  for (HWND h : open) PostMessageW(h, WM_NULL, 0, 0);
}

bool TakeAnswer(eQuestion kind, stAnswer_t* out) {
  stQuestions_t& q = Questions();
  std::lock_guard lock(q.m);
  auto& list = q.answers[(int)kind];
  if (list.empty()) return false;
  *out = list.front();
  list.pop_front();
  return true;
}

bool QuestionsWait() {
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    if (q.wait) return true;
  }
  return std::strcmp(DisplayName(), "headless") != 0;
}

bool SetQuestionsWait(bool wait) {
  stQuestions_t& q = Questions();
  std::lock_guard lock(q.m);
  bool old = q.wait;
  q.wait = wait;
  return old;
}

int ExpectInputAnswer(int delta) {
  stQuestions_t& q = Questions();
  std::lock_guard lock(q.m);
  q.inputAnswers = std::max(0, q.inputAnswers + delta);
  return q.inputAnswers;
}

// No text of a script may move the terminal's cursor, retitle it or ring its bell.
std::string OneSafeLine(const char* text) {
  std::string line;
  if (!text) return line;
  for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
    char escape[8];
    if (*c == '\r' || *c == '\n') {
      if (c[0] == '\r' && c[1] == '\n') c++;
      line += " / ";
    } else if (*c == '\t') {
      line += "\\t";
    } else if (*c < 0x20 || *c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", *c);
      line += escape;
    } else if (*c == 0xC2 && c[1] >= 0x80 && c[1] <= 0x9F) {
      // U+0080..U+009F: some terminals take U+009B as the start of an escape sequence.
      std::snprintf(escape, sizeof escape, "\\u%04x", c[1]);
      line += escape;
      c++;
    } else {
      line += (char)*c;
    }
  }
  while (line.size() >= 3 && line.compare(line.size() - 3, 3, " / ") == 0) line.resize(line.size() - 3);
  return line;
}

void SayAnsweredAlone(const char* title, const char* text, const char* answer) {
  // One line, written at once, so that questions asked on two threads never interleave and a log
  // reader sees each question whole.
  std::string said = "[" + OneSafeLine(title) + "] ";
  std::string flat = OneSafeLine(text);
  if (!flat.empty()) said += flat + " ";
  said += "(answered " + OneSafeLine(answer) + ": no one can answer on the headless display)\n";
  std::fputs(said.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace Plat

bool QuestionAnswersItself(const char* title, const char* text, const char* answer) {
  using namespace Plat;
  if (QuestionsWait()) return false;
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    if (q.inputAnswers > 0) return false;
  }
  SayAnsweredAlone(title, text, answer);
  return true;
}

// [SECTION] Questions up
// The list's lock is taken under the layer's lock (the activation handed on looks at it), never
// the other way round: nothing here calls into the layer while holding it.

void QuestionUp(HWND dialog, HWND keyboard) {
  using namespace Plat;
  if (!IsWindow(dialog)) return;
  // A control of the dialog that has the focus keeps it; the dialog itself gives it to its keyboard
  // control (a window that hid just before may have handed the dialog the focus).
  HWND focus = GetFocus();
  bool inControl = focus && IsChild(dialog, focus);
  if (keyboard && !IsChild(dialog, keyboard)) keyboard = nullptr;
  HWND keep = inControl ? focus : (keyboard ? keyboard : dialog);
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    std::erase_if(q.up, [&](const stQuestions_t::stUp_t& u) { return u.dialog == dialog; });
    q.up.push_back({dialog, keep});
    q.upCount.store((int)q.up.size(), std::memory_order_release);
  }
  // Read again once the question is up: an activation handed on just before it was noted went past it.
  if (GetFocus() != keep && IsWindowVisible(dialog)) SetFocus(keep);
}

void QuestionDown(HWND dialog) {
  using namespace Plat;
  stQuestions_t& q = Questions();
  std::lock_guard lock(q.m);
  std::erase_if(q.up, [&](const stQuestions_t::stUp_t& u) { return u.dialog == dialog; });
  q.upCount.store((int)q.up.size(), std::memory_order_release);
}

bool GiveKeyboardToQuestion() {
  using namespace Plat;
  std::vector<HWND> up = QuestionsUp();
  for (HWND dialog : up) {
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) continue;
    HWND target = QuestionFocus(dialog);
    if (!target || !IsWindow(target) || !IsWindowVisible(target) || !IsWindowEnabled(target) ||
        (target != dialog && !IsChild(dialog, target)))
      target = dialog;
    if (GetFocus() != target || GetActiveWindow() != dialog) SetFocus(target);
    return true;
  }
  return false;
}

namespace Plat {

std::vector<HWND> QuestionsUp() {
  std::vector<HWND> up;
  stQuestions_t& q = Questions();
  if (q.upCount.load(std::memory_order_acquire) == 0) return up;
  std::lock_guard lock(q.m);
  for (auto it = q.up.rbegin(); it != q.up.rend(); ++it) up.push_back(it->dialog);
  return up;
}

HWND QuestionFocus(HWND dialog) {
  stQuestions_t& q = Questions();
  if (!dialog || q.upCount.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard lock(q.m);
  for (const stQuestions_t::stUp_t& u : q.up)
    if (u.dialog == dialog) return u.focus;
  return nullptr;
}

void NoteQuestionFocus(HWND focus) {
  stQuestions_t& q = Questions();
  if (!focus || q.upCount.load(std::memory_order_acquire) == 0) return;
  HWND root = GetAncestor(focus, GA_ROOT);
  std::lock_guard lock(q.m);
  for (stQuestions_t::stUp_t& u : q.up)
    if (u.dialog == root) u.focus = focus;
}

HWND QuestionHoldingKeyboard(HWND shown) {
  std::vector<HWND> up = QuestionsUp();
  if (up.empty()) return nullptr;
  // A question asked inside another (a message box a dialog shows) takes the activation itself.
  for (HWND h = GetAncestor(shown, GA_ROOT); h; h = GetWindow(h, GW_OWNER))
    if (std::find(up.begin(), up.end(), GetAncestor(h, GA_ROOT)) != up.end()) return nullptr;
  for (HWND dialog : up)
    if (IsWindowVisible(dialog) && IsWindowEnabled(dialog)) return dialog;
  return nullptr;
}

// [SECTION] Modal loop

void RunModal(HWND dialog, HWND owner, const std::function<bool(MSG&)>& keys,
              const std::function<bool()>& done) {
  // A drag or a menu that holds the mouse ends: the dialog needs the clicks.
  if (HWND capture = GetCapture(); capture && capture != dialog) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  bool reenable = root && root != dialog && IsWindowEnabled(root);
  if (reenable) EnableWindow(root, FALSE);
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    q.open.push_back(dialog);
  }
  QuestionUp(dialog, nullptr);
  MSG m;
  while (!done() && IsWindow(dialog)) {
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage((int)m.wParam);  // the outer loop must see the quit too
      break;
    }
    if (keys && keys(m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  {
    stQuestions_t& q = Questions();
    std::lock_guard lock(q.m);
    std::erase(q.open, dialog);
  }
  QuestionDown(dialog);
  // Enabled again before the dialog goes, so the activation returns to the owner.
  if (reenable && IsWindow(root)) EnableWindow(root, TRUE);
}

POINT CentredOn(HWND owner, SIZE size) {
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (root && IsWindowVisible(root) && !IsIconic(root)) GetWindowRect(root, &area);
  int x = (area.left + area.right - size.cx) / 2, y = (area.top + area.bottom - size.cy) / 2;
  int maxX = GetSystemMetrics(SM_CXSCREEN) - size.cx, maxY = GetSystemMetrics(SM_CYSCREEN) - size.cy;
  return POINT{std::clamp(x, 0, std::max(0, maxX)), std::clamp(y, 0, std::max(0, maxY))};
}

// [SECTION] Dialog keys

namespace {

bool ClassIs(HWND hwnd, const wchar_t* name) {
  wchar_t cls[32];
  int n = hwnd ? GetClassNameW(hwnd, cls, 32) : 0;
  if (n <= 0 || (size_t)n != std::wcslen(name)) return false;
  for (int i = 0; i < n; i++)
    if (Utf::ToLower(cls[i]) != Utf::ToLower(name[i])) return false;
  return true;
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

bool IsPushButton(HWND hwnd) {
  if (!ClassIs(hwnd, L"Button")) return false;
  DWORD kind = (DWORD)GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

}  // namespace

bool DialogKey(HWND dialog, const MSG& m, int defaultId, int cancelId) {
  if (m.hwnd != dialog && !IsChild(dialog, m.hwnd)) return false;
  auto press = [&](int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
  };
  HWND focus = GetFocus();
  if (m.message == WM_KEYDOWN) {
    switch (m.wParam) {
      case VK_RETURN:
        press(IsPushButton(focus) && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : defaultId);
        return true;
      case VK_ESCAPE:
        if (cancelId) press(cancelId);
        return true;
      case VK_TAB: {
        HWND next = GetNextDlgTabItem(dialog, IsChild(dialog, focus) ? focus : nullptr, ShiftDown());
        if (next) SetFocus(next);
        // A text field reached by Tab has its text selected, ready to be typed over.
        if (next && ClassIs(next, L"edit")) SendMessageW(next, EM_SETSEL, 0, -1);
        return true;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        // Arrows move among the buttons of a group; other controls use them themselves.
        if (!IsPushButton(focus) || !IsChild(dialog, focus)) return false;
        HWND next = GetNextDlgGroupItem(dialog, focus, m.wParam == VK_LEFT || m.wParam == VK_UP);
        if (next) SetFocus(next);
        return true;
      }
    }
    return false;
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  // Letters typed into a text field are the field's, unless Alt is held.
  if (m.message == WM_CHAR && ClassIs(focus, L"edit")) return false;
  wchar_t c = Utf::ToLower((wchar_t)m.wParam);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsPushButton(child) || !IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    wchar_t text[64];
    GetWindowTextW(child, text, 64);
    if (MnemonicOf(text) != c) continue;
    press(GetDlgCtrlID(child));
    return true;
  }
  return m.message == WM_SYSCHAR;
}

}  // namespace Plat
