// Input: raw input from the display or a test, its turning into messages on the owner thread,
// cursor, key state and mouse tracking.
// Sections: Input state, Cursors, Key state, Mouse tracking, Raw input, Messages from raw input
#include "platform/user/Input.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/kernel/Clock.h"
#include "platform/user/Focus.h"
#include "platform/user/Hook.h"
#include "platform/user/Metrics.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {
namespace {

// [SECTION] Input state

// Key state of the whole process: bit 0x80 down, bit 0x01 toggled (Caps Lock and friends).
std::atomic<BYTE> g_keys[256];
// "Pressed since the last GetAsyncKeyState" per key.
std::atomic<bool> g_pressedSince[256];

struct stPointerState_t {
  POINT cursor{};
  HWND trackLeave = nullptr;   // TrackMouseEvent(TME_LEAVE)
  HWND pressTarget = nullptr;  // the window the last press went to, while a button is held
  // The last button press, for double clicks.
  HWND lastDownWindow = nullptr;
  UINT lastDownMessage = 0;
  DWORD lastDownTime = 0;
  POINT lastDownPoint{};
  bool lastWasDouble = false;
};
stPointerState_t g_pointer;  // guarded by UserLock

constexpr UINT kDoubleClickMs = 500;
constexpr UINT kDefaultHoverMs = 400;

WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (g_keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (g_keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (g_keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (g_keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (g_keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// [SECTION] Mouse tracking (UserLock held)

// Ends leave tracking when the pointer is no longer over the tracked window's client area.
void CheckLeave(POINT pt) {
  if (!g_pointer.trackLeave) return;
  CWindowObject* tracked = WindowUnlocked(g_pointer.trackLeave);
  CWindowObject* under = WindowAtPoint(pt);
  if (tracked && under == tracked && Contains(ClientRectOnScreen(tracked), pt)) return;
  HWND leaving = g_pointer.trackLeave;
  g_pointer.trackLeave = nullptr;
  if (tracked && tracked->thread)
    PostToThread(*tracked->thread, MSG{leaving, WM_MOUSELEAVE, 0, 0, GetTickCount(), pt});
}

// Restarts the hover time when the pointer leaves the hover rectangle; cancels it when it
// leaves the window.
void CheckHover(POINT pt) {
  CWindowObject* under = WindowAtPoint(pt);
  std::vector<std::shared_ptr<CThreadRecord>> threads;
  ForEachThread([&](const std::shared_ptr<CThreadRecord>& t) { threads.push_back(t); });
  for (auto& t : threads) {
    std::lock_guard lock(t->m);
    CMessageQueue* q = QueueOf(*t);
    if (!q || !q->hoverArmed) continue;
    if (!under || under->hwnd != q->hoverWindow) {
      q->hoverArmed = false;
      continue;
    }
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (std::abs(pt.x - q->hoverAnchor.x) > cx || std::abs(pt.y - q->hoverAnchor.y) > cy) {
      q->hoverAnchor = pt;
      q->hoverDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(q->hoverTime);
      t->Wake();
    }
  }
}

// [SECTION] Raw input

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }
bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP; }
bool IsCaptionButton(LRESULT hit) { return hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON; }

bool QueueFor(CWindowObject* w, const stInputEvent_t& ev) {
  return w && w->thread && QueueInput(*w->thread, ev);
}

bool InjectPointer(UINT message, POINT pt, WPARAM extra) {
  stInputEvent_t ev;
  CWindowObject* target;
  {
    UserGuard guard(UserLock());
    g_pointer.cursor = pt;
    CheckLeave(pt);
    CheckHover(pt);
    HWND capture = CaptureUnlocked();
    target = capture ? WindowUnlocked(capture) : WindowAtPoint(pt);
    // A button held down off every window still reaches the window it was pressed on, which
    // may take the capture before it sees this. So does the release that ends the hold (its
    // button no longer counts as down): a window that took the capture for the press, a sizing
    // drag above all, would otherwise wait for it and keep the capture.
    bool held = (MouseKeyFlags() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    if (!target && message != WM_MOUSEWHEEL && !IsButtonDown(message) && (held || IsButtonUp(message)))
      target = WindowUnlocked(g_pointer.pressTarget);
    // The press is over once every button is up: later input off every window goes nowhere.
    if (IsButtonUp(message) && !held) g_pointer.pressTarget = nullptr;
    if (message == WM_MOUSEWHEEL) {
      // The wheel turns for the focus window; without one, for the window under the pointer.
      if (CWindowObject* focus = WindowUnlocked(FocusUnlocked())) target = focus;
    }
    if (!target) return false;
    // A disabled top-level window takes no mouse input.
    if (!IsEnabledUnlocked(target) && message != WM_MOUSEMOVE) return false;
    if (IsButtonDown(message)) g_pointer.pressTarget = target->hwnd;
    ev.message = message;
    ev.target = target->hwnd;
    ev.pt = pt;
    ev.wParam = message == WM_MOUSEWHEEL ? MAKEWPARAM(MouseKeyFlags(), (WORD)(SHORT)extra) : MouseKeyFlags();
    ev.time = GetTickCount();
    ev.captured = capture != nullptr && message != WM_MOUSEWHEEL;
    if (message == WM_MOUSEMOVE && target->thread) {
      // Moves not yet retrieved are merged: only the latest position matters.
      std::lock_guard lock(target->thread->m);
      CMessageQueue* q = QueueOf(*target->thread);
      if (q && !q->input.empty() && q->input.back().message == WM_MOUSEMOVE &&
          q->input.back().target == ev.target) {
        q->input.back() = ev;
        target->thread->Wake();
        return true;
      }
    }
    return QueueFor(target, ev);
  }
}

// [SECTION] Messages from raw input

UINT NonClientMessage(UINT clientMessage) { return clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// Turns a press into a double click when it repeats the last one closely enough.
UINT DoubleClickOf(CWindowObject* w, UINT message, POINT pt, DWORD time, bool allowed) {
  UserGuard guard(UserLock());
  stPointerState_t& p = g_pointer;
  int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  bool repeat = allowed && !p.lastWasDouble && p.lastDownWindow == w->hwnd && p.lastDownMessage == message &&
                time - p.lastDownTime <= kDoubleClickMs && std::abs(pt.x - p.lastDownPoint.x) <= cx &&
                std::abs(pt.y - p.lastDownPoint.y) <= cy;
  p.lastDownWindow = w->hwnd;
  p.lastDownMessage = message;
  p.lastDownTime = time;
  p.lastDownPoint = pt;
  p.lastWasDouble = repeat;
  return repeat ? message + 2 : message;  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK
}

void NoteKeyState(CMessageQueue& q, UINT vk, bool down) {
  if (down) {
    if (!(q.keyState[vk] & 0x80)) q.keyState[vk] ^= 0x01;
    q.keyState[vk] |= 0x80;
  } else {
    q.keyState[vk] &= (BYTE)~0x80;
  }
}

void NoteMouseKeyState(CMessageQueue& q, WPARAM flags) {
  auto set = [&](UINT vk, bool down) {
    q.keyState[vk] = (BYTE)((q.keyState[vk] & 0x01) | (down ? 0x80 : 0));
  };
  set(VK_LBUTTON, flags & MK_LBUTTON);
  set(VK_RBUTTON, flags & MK_RBUTTON);
  set(VK_MBUTTON, flags & MK_MBUTTON);
}

bool TranslateKey(CMessageQueue& q, const stInputEvent_t& ev, MSG* out) {
  HWND target = ev.target;
  {
    // Keys go to the focus window as it is now, when it belongs to this thread.
    UserGuard guard(UserLock());
    CWindowObject* focus = WindowUnlocked(FocusUnlocked());
    if (focus && focus->thread.get() == &q.thread)
      target = focus->hwnd;
    else if (!WindowUnlocked(target))
      return false;
  }
  bool down = ev.message == WM_KEYDOWN || ev.message == WM_SYSKEYDOWN;
  NoteKeyState(q, (UINT)ev.wParam, down);
  *out = MSG{target, ev.message, ev.wParam, ev.lParam, ev.time, ev.pt};
  return true;
}

}  // namespace

// The window a mouse event goes to now: the capture may have been taken, or the window under the
// pointer changed, since the event was queued. Another thread's window gets the event passed on.
std::shared_ptr<CWindowObject> ResolveMouseTarget(CMessageQueue& q, stInputEvent_t& ev) {
  if (ev.message == WM_MOUSEWHEEL) return FindWindowObject(ev.target);
  UserGuard guard(UserLock());
  CWindowObject* target = WindowUnlocked(CaptureUnlocked());
  ev.captured = target != nullptr;
  if (!target) target = WindowAtPoint(ev.pt);
  if (!target) target = WindowUnlocked(ev.target);  // released off every window: where it was pressed
  if (!target) return nullptr;
  ev.target = target->hwnd;
  if (target->thread.get() != &q.thread) {
    QueueFor(target, ev);
    return nullptr;
  }
  return FindWindowObject(target->hwnd);
}

bool TranslateInputEvent(CMessageQueue& q, const stInputEvent_t& raw, MSG* out) {
  if (raw.message >= WM_KEYFIRST && raw.message <= WM_KEYLAST) return TranslateKey(q, raw, out);
  stInputEvent_t ev = raw;
  std::shared_ptr<CWindowObject> w = ResolveMouseTarget(q, ev);
  if (!w) return false;
  NoteMouseKeyState(q, LOWORD(ev.wParam));
  LPARAM screenPoint = MAKELPARAM((WORD)(SHORT)ev.pt.x, (WORD)(SHORT)ev.pt.y);
  if (ev.message == WM_MOUSEWHEEL) {
    *out = MSG{w->hwnd, WM_MOUSEWHEEL, ev.wParam, screenPoint, ev.time, ev.pt};
    return true;
  }
  LRESULT hit = HTCLIENT;
  if (!ev.captured) {
    hit = Deliver(w, WM_NCHITTEST, 0, screenPoint);
    if (hit == HTTRANSPARENT) {
      // The window lets the input through to whatever lies beneath it.
      CWindowObject* below = nullptr;
      {
        UserGuard guard(UserLock());
        bool wasVisible = w->style & WS_VISIBLE;
        w->style &= ~WS_VISIBLE;
        below = WindowAtPoint(ev.pt);
        if (wasVisible) w->style |= WS_VISIBLE;
        if (below) {
          stInputEvent_t again = ev;
          again.target = below->hwnd;
          QueueFor(below, again);
        }
      }
      return false;
    }
    Deliver(w, WM_SETCURSOR, (WPARAM)w->hwnd, MAKELPARAM((WORD)(SHORT)hit, ev.message));
    if (hit == HTERROR) return false;
  }
  if (IsButtonDown(ev.message) && !ev.captured) {
    HWND root = GetAncestor(w->hwnd, GA_ROOT);
    if (root != GetActiveWindow() && !(GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
      LRESULT r = Deliver(w, WM_MOUSEACTIVATE, (WPARAM)root, MAKELPARAM((WORD)(SHORT)hit, ev.message));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(root, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
    }
    if (!IsWindow(w->hwnd)) return false;
  }
  UINT message = ev.message;
  if (hit == HTCLIENT) {
    POINT origin;
    UINT classStyle;
    {
      UserGuard guard(UserLock());
      origin = ClientOriginOnScreen(w.get());
      classStyle = w->cls ? w->cls->style : 0;
    }
    if (IsButtonDown(message))
      message = DoubleClickOf(w.get(), message, ev.pt, ev.time, classStyle & CS_DBLCLKS);
    LPARAM client = MAKELPARAM((WORD)(SHORT)(ev.pt.x - origin.x), (WORD)(SHORT)(ev.pt.y - origin.y));
    *out = MSG{w->hwnd, message, ev.wParam, client, ev.time, ev.pt};
    return true;
  }
  // The frame knows double clicks, but for its caption buttons: each press there is a press of the
  // button, however soon it follows the last one. A window that stayed open on its close box (it
  // only ended a wait, say) closes on the next click there, which would otherwise be a double
  // click that means nothing.
  if (IsButtonDown(message)) message = DoubleClickOf(w.get(), message, ev.pt, ev.time, !IsCaptionButton(hit));
  *out = MSG{w->hwnd, NonClientMessage(message), (WPARAM)hit, screenPoint, ev.time, ev.pt};
  return true;
}

bool TakeDueHover(CMessageQueue& q, HWND* hwnd) {
  if (!q.hoverArmed || std::chrono::steady_clock::now() < q.hoverDue) return false;
  q.hoverArmed = false;
  *hwnd = q.hoverWindow;
  return true;
}

MSG MakeHoverMessage(HWND hwnd) {
  UserGuard guard(UserLock());
  POINT pt = g_pointer.cursor;
  CWindowObject* w = WindowUnlocked(hwnd);
  POINT origin = w ? ClientOriginOnScreen(w) : POINT{0, 0};
  return MSG{hwnd,
             WM_MOUSEHOVER,
             MouseKeyFlags(),
             MAKELPARAM((WORD)(SHORT)(pt.x - origin.x), (WORD)(SHORT)(pt.y - origin.y)),
             GetTickCount(),
             pt};
}

void ForgetWindowInput(CWindowObject* w) {
  if (g_pointer.trackLeave == w->hwnd) g_pointer.trackLeave = nullptr;
  if (g_pointer.lastDownWindow == w->hwnd) g_pointer.lastDownWindow = nullptr;
  if (g_pointer.pressTarget == w->hwnd) g_pointer.pressTarget = nullptr;
  if (w->thread) {
    std::lock_guard lock(w->thread->m);
    CMessageQueue* q = QueueOf(*w->thread);
    if (q && q->hoverWindow == w->hwnd) q->hoverArmed = false;
  }
}

bool InjectMouseMove(POINT screen) { return InjectPointer(WM_MOUSEMOVE, screen, 0); }

bool InjectMouseButton(eMouseButton button, bool down, POINT screen) {
  static const UINT kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  int i = (int)button;
  if (down) {
    g_keys[kVk[i]] |= 0x80;
    g_pressedSince[kVk[i]] = true;
  } else {
    g_keys[kVk[i]] &= (BYTE)~0x80;
  }
  return InjectPointer(down ? kDown[i] : kDown[i] + 1, screen, 0);
}

bool InjectMouseWheel(POINT screen, int delta) { return InjectPointer(WM_MOUSEWHEEL, screen, (WPARAM)delta); }

namespace {

// Keys with the extended bit in their key messages.
bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
      return true;
  }
  return false;
}

}  // namespace

bool InjectKey(UINT vk, bool down, wchar_t character) {
  vk &= 0xFF;
  bool wasDown = g_keys[vk] & 0x80;
  bool alt = (g_keys[VK_MENU] & 0x80) || (vk == VK_MENU && down);
  bool control = g_keys[VK_CONTROL] & 0x80;
  bool system = (alt && !control) || vk == VK_F10;
  UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  KBDLLHOOKSTRUCT hook{vk, 0,
                       (down ? 0u : (DWORD)LLKHF_UP) | (alt ? (DWORD)LLKHF_ALTDOWN : 0u) |
                           (IsExtendedKey(vk) ? (DWORD)LLKHF_EXTENDED : 0u),
                       GetTickCount(), 0};
  if (RunKeyboardHooks(message, hook)) return false;
  if (down) {
    if (!wasDown) g_keys[vk] ^= 0x01;
    g_keys[vk] |= 0x80;
    g_pressedSince[vk] = true;
  } else {
    g_keys[vk] &= (BYTE)~0x80;
  }
  LPARAM lParam = 1 | (IsExtendedKey(vk) ? 1 << 24 : 0) | (alt ? 1 << 29 : 0) | (wasDown ? 1 << 30 : 0) |
                  (down ? 0 : (LPARAM)1u << 31);
  lParam = (LPARAM)(DWORD)lParam | (LPARAM)((ULONG_PTR)(DWORD)character << 32);
  UserGuard guard(UserLock());
  CWindowObject* target = WindowUnlocked(FocusUnlocked());
  if (!target) target = WindowUnlocked(ActiveUnlocked());
  if (!target) return false;
  stInputEvent_t ev{message, target->hwnd, g_pointer.cursor, vk, lParam, GetTickCount(), false};
  return QueueFor(target, ev);
}

HCURSOR CurrentCursor() { return GetCursor(); }

}  // namespace Plat

using namespace Plat;

// [SECTION] Cursors

namespace {

class CCursorObject : public CHandleObject {
 public:
  CCursorObject() : CHandleObject(eObjectKind::Cursor) {}
};

std::mutex g_cursorLock;
// Built-in cursors by id from kFirstCursorId, guarded by g_cursorLock. A plain array: the GUI thread
// may still set a cursor while the process runs its exit handlers, after which a map would be gone.
constexpr WORD kFirstCursorId = 32512, kLastCursorId = 32651;
HCURSOR g_cursors[kLastCursorId - kFirstCursorId + 1] = {};
HCURSOR g_currentCursor = nullptr;

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return Fail(ERROR_INVALID_PARAMETER, (HCURSOR) nullptr);
  WORD id = (WORD)(ULONG_PTR)name;
  if (id < kFirstCursorId || id > kLastCursorId) return Fail(ERROR_INVALID_PARAMETER, (HCURSOR) nullptr);
  std::lock_guard lock(g_cursorLock);
  HCURSOR& c = g_cursors[id - kFirstCursorId];
  if (!c) c = (HCURSOR)AddHandle(std::make_shared<CCursorObject>());
  return c;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadCursorW(instance, (LPCWSTR)name); }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    std::lock_guard lock(g_cursorLock);
    old = g_currentCursor;
    g_currentCursor = cursor;
  }
  if (old != cursor) DisplayCursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_cursorLock);
  return g_currentCursor;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  UserGuard guard(UserLock());
  *point = g_pointer.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InjectMouseMove(POINT{x, y});
  UserGuard guard(UserLock());
  g_pointer.cursor = POINT{x, y};
  return TRUE;
}

// [SECTION] Key state

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  bool since = g_pressedSince[vk].exchange(false);
  return (SHORT)(((g_keys[vk] & 0x80) ? 0x8000 : 0) | (since ? 1 : 0));
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE s = CurrentQueue().keyState[vk];
  return (SHORT)(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

BOOL GetKeyboardState(LPBYTE state) {
  if (!state) return FALSE;
  std::memcpy(state, CurrentQueue().keyState, 256);
  return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

// [SECTION] Mouse tracking

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (track->dwFlags & TME_QUERY) {
    UserGuard guard(UserLock());
    track->dwFlags = g_pointer.trackLeave ? TME_LEAVE : 0;
    track->hwndTrack = g_pointer.trackLeave;
    return TRUE;
  }
  std::shared_ptr<CWindowObject> w = FindWindowObject(track->hwndTrack);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  bool cancel = track->dwFlags & TME_CANCEL;
  UserGuard guard(UserLock());
  if (track->dwFlags & TME_LEAVE) {
    if (cancel) {
      if (g_pointer.trackLeave == w->hwnd) g_pointer.trackLeave = nullptr;
    } else {
      g_pointer.trackLeave = w->hwnd;
      CheckLeave(g_pointer.cursor);  // already outside: the leave notice comes at once
    }
  }
  if (track->dwFlags & TME_HOVER) {
    std::lock_guard lock(w->thread->m);
    CMessageQueue* q = QueueOf(*w->thread);
    if (q) {
      q->hoverArmed = !cancel;
      q->hoverWindow = w->hwnd;
      q->hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : track->dwHoverTime;
      q->hoverAnchor = g_pointer.cursor;
      q->hoverDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(q->hoverTime);
      w->thread->Wake();
    }
  }
  return TRUE;
}
