// Keyboard focus, activation and capture.
// Invariant: the three handles below change only under UserLock; the messages that announce a
// change are sent after the lock is let go (to another thread's window, queued without waiting).
#include "platform/user/Focus.h"

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/user/Modal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {
namespace {

struct stInputState_t {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
};
stInputState_t g_state;  // guarded by UserLock

bool IsSameOrDescendant(HWND ancestor, HWND hwnd) {
  CWindowObject* a = WindowUnlocked(ancestor);
  CWindowObject* w = WindowUnlocked(hwnd);
  return a && w && (a == w || IsDescendant(a, w));
}

// The window to activate when hwnd stops being the active one: the newest question up that can take
// it (a modal question keeps the keyboard whatever else goes), else its owner when that can take
// it, else the topmost other visible, enabled top-level window.
HWND NextToActivate(CWindowObject* leaving) {
  auto usable = [&](CWindowObject* c) {
    return c && c != leaving && !c->destroying && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
           !(c->style & WS_MINIMIZE) && !(c->exStyle & WS_EX_NOACTIVATE);
  };
  for (HWND question : QuestionsUp())
    if (CWindowObject* c = WindowUnlocked(question); usable(c) && c->parent == Desktop()) return question;
  if (usable(leaving->owner)) return leaving->owner->hwnd;
  // Only shown windows are usable: the highest of the index of shown ones.
  CWindowObject* next = nullptr;
  for (CWindowObject* c : ShownTopLevelWindows())
    if (usable(c) && (!next || c->zKey > next->zKey)) next = c;
  return next ? next->hwnd : nullptr;
}

}  // namespace

HWND FocusUnlocked() { return g_state.focus; }
HWND ActiveUnlocked() { return g_state.active; }
HWND CaptureUnlocked() { return g_state.capture; }

namespace {

// One change of the active window, to be announced once the lock is let go.
struct stActivation_t {
  HWND old = nullptr;       // the window that was active (null: nothing to tell it)
  HWND root = nullptr;      // the window active now
  HWND oldFocus = nullptr;  // the focus the change took away
};

// Makes root (a top-level window, or null) the active window. Caller holds UserLock.
stActivation_t SwitchActiveUnlocked(HWND root) {
  stActivation_t a{g_state.active, root, nullptr};
  g_state.active = root;
  if (root) BringToTopUnlocked(WindowUnlocked(root));
  // Keys must not keep going to a window that is no longer active.
  if (g_state.focus && !(root && IsSameOrDescendant(root, g_state.focus))) {
    a.oldFocus = g_state.focus;
    g_state.focus = nullptr;
  }
  return a;
}

void AnnounceActivation(const stActivation_t& a, WORD how) {
  if (a.oldFocus) SendOrNotify(a.oldFocus, WM_KILLFOCUS, 0, 0);
  if (a.old && IsWindow(a.old)) {
    DisplayWindowChanged(a.old, kWindowActivation);
    SendOrNotify(a.old, WM_NCACTIVATE, FALSE, 0);
    SendOrNotify(a.old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(a.old)), (LPARAM)a.root);
  }
  if (a.root) {
    DisplayWindowChanged(a.root, kWindowActivation | kWindowZOrder);
    SendOrNotify(a.root, WM_NCACTIVATE, TRUE, 0);
    SendOrNotify(a.root, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(a.root)), (LPARAM)a.old);
  }
}

}  // namespace

HWND ActivateWindow(HWND hwnd, WORD how) {
  stActivation_t a;
  {
    UserGuard guard(UserLock());
    HWND root = nullptr;
    if (hwnd) {
      CWindowObject* w = WindowUnlocked(hwnd);
      if (!w) return nullptr;
      root = RootOf(w)->hwnd;
    }
    if (g_state.active == root) return root;
    a = SwitchActiveUnlocked(root);
  }
  AnnounceActivation(a, how);
  return a.old;
}

void FocusActivatedWindow(HWND hwnd) {
  HWND old, target = hwnd;
  // A question activated again gives the keys to the control that had them in it.
  HWND kept = QuestionFocus(hwnd);
  {
    // Checked and changed under one hold of the lock: a check followed by SetFocus would let
    // another thread's activation in between, and SetFocus would then take the activation back.
    UserGuard guard(UserLock());
    CWindowObject* w = hwnd ? WindowUnlocked(hwnd) : nullptr;
    if (!w || g_state.active != hwnd) return;
    old = g_state.focus;
    if (old && IsSameOrDescendant(hwnd, old)) return;
    if (CWindowObject* k = kept && kept != hwnd ? WindowUnlocked(kept) : nullptr;
        k && IsDescendant(w, k) && IsVisibleUnlocked(k) && !(k->style & WS_DISABLED))
      target = kept;
    g_state.focus = target;
  }
  if (old && IsWindow(old)) SendOrNotify(old, WM_KILLFOCUS, (WPARAM)target, 0);
  if (IsWindow(target)) SendOrNotify(target, WM_SETFOCUS, (WPARAM)old, 0);
}

void ForgetWindowFocus(HWND hwnd) {
  HWND newFocus = nullptr, oldFocus = nullptr, activateNext = nullptr;
  bool focusChanged = false, deactivate = false, captureLost = false;
  stActivation_t handedOn;
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    if (!w) return;
    if (g_state.capture && IsSameOrDescendant(hwnd, g_state.capture)) {
      g_state.capture = nullptr;
      captureLost = true;
    }
    if (g_state.focus && IsSameOrDescendant(hwnd, g_state.focus)) {
      oldFocus = g_state.focus;
      focusChanged = true;
      bool child = (w->style & WS_CHILD) && w->parent && w->parent != Desktop();
      newFocus = child && IsVisibleUnlocked(w->parent) ? w->parent->hwnd : nullptr;
      g_state.focus = newFocus;
    }
    if (g_state.active == hwnd) {
      // The next window becomes active under the same hold of the lock: input given meanwhile
      // (a key let go as a message box closes) finds a window to go to, never none.
      deactivate = true;
      activateNext = NextToActivate(w);
      handedOn = SwitchActiveUnlocked(activateNext);
      handedOn.old = nullptr;  // hwnd is told below, as a window that goes
    }
  }
  if (captureLost) DisplayWindowChanged(hwnd, kWindowCapture);
  if (focusChanged) {
    NoteQuestionFocus(newFocus);
    SendOrNotify(oldFocus, WM_KILLFOCUS, (WPARAM)newFocus, 0);
    if (newFocus) SendOrNotify(newFocus, WM_SETFOCUS, (WPARAM)oldFocus, 0);
  }
  if (deactivate) {
    SendOrNotify(hwnd, WM_NCACTIVATE, FALSE, 0);
    SendOrNotify(hwnd, WM_ACTIVATE, WA_INACTIVE, (LPARAM)activateNext);
    // What hwnd and its control did as they heard of it (or another thread meanwhile) may have
    // moved the activation again: the window handed it is told only while it still has it, and
    // an activation taken back by the window that goes is handed on once more.
    HWND now, again = nullptr;
    {
      UserGuard guard(UserLock());
      now = g_state.active;
      CWindowObject* w = WindowUnlocked(hwnd);
      if (now == hwnd && w) again = NextToActivate(w);
    }
    if (now == activateNext) {
      AnnounceActivation(handedOn, WA_ACTIVE);
    } else {
      if (handedOn.oldFocus) SendOrNotify(handedOn.oldFocus, WM_KILLFOCUS, 0, 0);
      if (now == hwnd) ActivateWindow(again, WA_ACTIVE);
    }
  }
}

}  // namespace Plat

using namespace Plat;

HWND SetFocus(HWND hwnd) {
  if (hwnd) {
    std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
    if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (GetActiveWindow() != root) ActivateWindow(root, WA_ACTIVE);
  }
  HWND old;
  {
    UserGuard guard(UserLock());
    old = g_state.focus;
    if (old == hwnd) return old;
  }
  if (old && IsWindow(old)) SendOrNotify(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
  {
    UserGuard guard(UserLock());
    g_state.focus = hwnd && WindowUnlocked(hwnd) ? hwnd : nullptr;
  }
  NoteQuestionFocus(hwnd);
  if (hwnd && IsWindow(hwnd)) SendOrNotify(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

HWND GetFocus() {
  UserGuard guard(UserLock());
  return g_state.focus;
}

HWND SetActiveWindow(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND GetActiveWindow() {
  UserGuard guard(UserLock());
  return g_state.active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  ActivateWindow(hwnd, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  HWND old;
  {
    UserGuard guard(UserLock());
    old = g_state.capture;
    g_state.capture = hwnd;
  }
  if (old != hwnd) DisplayWindowChanged(hwnd ? hwnd : old, kWindowCapture);
  if (old && old != hwnd) SendOrNotify(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    UserGuard guard(UserLock());
    old = g_state.capture;
    g_state.capture = nullptr;
  }
  if (old) DisplayWindowChanged(old, kWindowCapture);
  if (old) SendOrNotify(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  UserGuard guard(UserLock());
  return g_state.capture;
}
