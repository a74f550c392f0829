// Input on toolkit windows: each mouse, key and wheel message is first shown to the window's
// handlers, then noted in the window record where the script's thread looks for it, and turned
// into the events a waiting script wakes on.
// Invariants:
// - What a handler answers decides the rest: 0 leaves the message to the default procedure and
//   notes nothing; 1 notes it and raises its event; 2 means the handler took care of it (a few
//   messages are noted anyway, marked where they are); 3 is 1 followed by a second call of the
//   primary handler with its after flag on.
// - The drag positions change only under mouseLock; the caller reads them under the same lock.
// Mouse-state bits, set and cleared (the caller clears moved, clicked, drag moved, drag ended):
//   left down     every left press; each move copies the left button into it
//   drag armed    recorded left press, recorded move with the button | recorded release, move without
//   drag moved    recorded move while armed
//   drag ended    recorded release or move without the button while armed
// Sections: Key codes, Buttons, Moves, Wheel, Capture, Keys, Non-client area
#include <cstdlib>

#include "engine/CWinEngine.h"
#include "engine/MessageDispatch.h"

namespace Quor {

std::atomic<int32_t> g_leftPresses{0};
std::atomic<int32_t> g_leftReleases{0};
std::atomic<int32_t> g_mouseMoves{0};

namespace {

constexpr int kReturns = 0;
constexpr int kGoesOn = 1;

int LowSigned(LPARAM value) { return (int16_t)(uint16_t)((uintptr_t)value & 0xFFFF); }
int HighSigned(LPARAM value) { return (int16_t)(uint16_t)(((uintptr_t)value >> 16) & 0xFFFF); }

void SetBits(stEngineWindow_t* w, uint16_t bits) { w->mouseState.fetch_or(bits); }
void ClearBits(stEngineWindow_t* w, uint16_t bits) { w->mouseState.fetch_and((uint16_t)~bits); }

struct stKeyCode_t {
  int virtualKey;
  int code;
};
constexpr stKeyCode_t kKeyCodes[] = {
    {VK_SHIFT, 0}, {VK_CONTROL, 1}, {VK_MENU, 2},    {VK_PAUSE, 3}, {VK_CAPITAL, 4},
    {VK_END, 5},   {VK_HOME, 6},    {VK_LEFT, 7},    {VK_UP, 8},    {VK_RIGHT, 9},
    {VK_DOWN, 10}, {VK_INSERT, 11}, {VK_DELETE, 12},
};

}  // namespace

// [SECTION] Key codes

int ToolkitKeyCode(int virtualKey) {
  for (const stKeyCode_t& k : kKeyCodes)
    if (k.virtualKey == virtualKey) return k.code;
  return 13;
}

void stWinMsgContext_t::Raise(int code) { engine->RaiseEvent(code, hwnd, record); }

void stEngineWindow_t::SetClickPoint(POINT p) {
  while (!mouseLock.TryTake()) {
  }
  dragPos = dragPrevPos = dragStart = p;
  dragPending = 1;
  mouseLock.Release();
}

bool stEngineWindow_t::CaptureMouse(bool bReleaseOnUp) {
  if (captured) return false;
  releaseCaptureOnUp = bReleaseOnUp;
  captured = SendMessageW(hWnd, kEngineMessage, kRequestCapture, (LPARAM)hWnd) != 0;
  return captured;
}

// [SECTION] Buttons

int stWinMsgContext_t::OnLButtonDown() {
  stEngineWindow_t* w = window;
  int x = LowSigned(lParam), y = HighSigned(lParam);
  g_leftPresses++;
  if (w->captureOnClick) w->CaptureMouse(true);
  w->clickPos = {x, y};
  w->mousePos = POINT{x, y};
  SetBits(w, kMouseLeftDown);
  int answer = record->CallWindowHandler(10, x, y);
  if (answer == 0) return kGoesOn;
  w->clickSeen = 1;
  w->SetClickPoint({x, y});
  if (answer != 2) {
    SetBits(w, kMouseClicked | kMouseLeftDown | kMouseDragArmed);
    Raise(0);
    if (answer == 3) record->CallWindowHandlerAgain(10, x, y);
  }
  result = 0;
  return kReturns;
}

int stWinMsgContext_t::OnLButtonUp() {
  stEngineWindow_t* w = window;
  int x = LowSigned(lParam), y = HighSigned(lParam);
  g_leftReleases++;
  if (w->captured && w->releaseCaptureOnUp) {
    w->captureSelfReleased = 1;
    ReleaseCapture();
  }
  int answer = record->CallWindowHandler(9, x, y);
  if (answer == 1 || answer == 3) {
    if (w->mouseState & kMouseDragArmed) {
      w->dragEndStart = w->dragStart;
      SetBits(w, kMouseDragEnded);
    }
    ClearBits(w, kMouseDragArmed);
    Raise(0);
    if (answer == 3) record->CallWindowHandlerAgain(9, x, y);
  }
  return kGoesOn;
}

int stWinMsgContext_t::OnRButtonDown() {
  stEngineWindow_t* w = window;
  int x = LowSigned(lParam), y = HighSigned(lParam);
  int answer = record->CallWindowHandler(13, x, y);
  if (answer == 1 || answer == 3) {
    w->clickPos = {x, y};
    SetBits(w, kMouseRightPressed | kMouseRightClicked);
    Raise(0);
    if (answer == 3) record->CallWindowHandlerAgain(13, x, y);
  }
  return kGoesOn;
}

int stWinMsgContext_t::OnRButtonUp() {
  int x = LowSigned(lParam), y = HighSigned(lParam);
  int answer = record->CallWindowHandler(12, x, y);
  // Recorded also when the handler dealt with it (2): the pressed state must not stick.
  if (answer != 0) {
    ClearBits(window, kMouseRightPressed);
    Raise(0);
    if (answer == 3) record->CallWindowHandlerAgain(12, x, y);
  }
  return kGoesOn;
}

// [SECTION] Moves

int stWinMsgContext_t::OnMouseMove() {
  stEngineWindow_t* w = window;
  int x = LowSigned(lParam), y = HighSigned(lParam);
  bool left = (wParam & MK_LBUTTON) != 0;
  g_mouseMoves++;
  if (!left && w->captured && w->releaseCaptureOnUp) {
    w->captureSelfReleased = 1;
    ReleaseCapture();
  }
  if (left)
    SetBits(w, kMouseLeftDown);
  else
    ClearBits(w, kMouseLeftDown);
  uint16_t state = w->mouseState;
  bool armed = (state & kMouseDragArmed) != 0;
  bool wasArmed = armed;
  bool endsNow = false;
  if (!left) {
    if (armed) {
      armed = false;
      w->dragEndStart = w->dragStart;
      endsNow = true;
    }
  } else if (!armed) {
    armed = true;
    // The button was pressed elsewhere: the drag is taken to start where it entered.
    if (!w->clickSeen) w->SetClickPoint({x, y});
  }
  w->clickSeen = 0;
  if (armed) {
    while (!w->mouseLock.TryTake()) {
    }
    w->dragPos = {x, y};
    w->mouseLock.Release();
  }
  int answer = record->CallWindowHandler(5, x, y);
  if (answer == 0) return kGoesOn;
  if (answer != 2) {
    if (const POINT last = w->mousePos.load(); x == last.x && y == last.y) {
      result = 0;
      return kReturns;
    }
    // The position before the flags that announce it.
    w->mousePos = POINT{x, y};
    w->mouseSeen = 1;
    // One compare-and-swap step: the caller clears bits at any moment, and a bit it cleared
    // since the read above must stay cleared unless this move sets it anew.
    uint16_t current = w->mouseState.load();
    uint16_t next;
    do {
      next = (uint16_t)(current & ~(kMouseDragArmed | kMouseDragMoved | kMouseDragEnded));
      next |= kMouseMoved;
      if (armed) next |= kMouseDragArmed;
      if (wasArmed || (current & kMouseDragMoved)) next |= kMouseDragMoved;
      if (endsNow || (current & kMouseDragEnded)) next |= kMouseDragEnded;
    } while (!w->mouseState.compare_exchange_weak(current, next));
    Raise(0);
  }
  if (answer == 3) record->CallWindowHandlerAgain(5, x, y);
  result = 0;
  return kReturns;
}

// [SECTION] Wheel

int stWinMsgContext_t::OnMouseWheel() {
  stEngineWindow_t* w = window;
  int delta = (int16_t)(uint16_t)((wParam >> 16) & 0xFFFF);
  // Each wheel message is a turn of its own: a delta short of a notch is a turn of 0 steps, which
  // still tells the script that the wheel moved.
  int steps = delta / -120;
  RECT outer{0, 0, 0, 0};
  GetWindowRect(hwnd, &outer);
  int x = LowSigned(lParam) - outer.left, y = HighSigned(lParam) - outer.top;
  int answer = record->CallWindowHandler(16, steps, x, y);
  if (answer == 1 || answer == 3) {
    // The last turn's steps, not a sum: a script asks after an event how far that turn went.
    w->wheelSteps.store(steps);
    w->wheelPending = 1;
    Raise(0);
    if (answer == 3) record->CallWindowHandlerAgain(16, steps, x, y);
  }
  return kGoesOn;
}

// [SECTION] Capture

int stWinMsgContext_t::OnCaptureChanged() {
  stEngineWindow_t* w = window;
  bool selfReleased = w->captureSelfReleased;
  w->captureSelfReleased = 0;
  if (GetCapture() == hwnd && w->captured) return kGoesOn;
  bool wasCaptured = w->captured;
  int answer = record->CallWindowHandler(15);
  if (answer == 0) return kGoesOn;
  if (wasCaptured) w->captureLost = 1;
  w->captured = 0;
  if (wasCaptured && !selfReleased) Raise(20);
  if (answer == 3) record->CallWindowHandlerAgain(15);
  result = 0;
  return kReturns;
}

// [SECTION] Keys

int stWinMsgContext_t::OnKeyDown() {
  int vk = (int)wParam;
  int repeat = (int)(lParam & 15);
  int code = ToolkitKeyCode(vk);
  int answer = record->CallWindowHandler(14, code, repeat);
  // The key is recorded also when the handler dealt with it (2); no event is raised.
  if (answer != 0) {
    window->keyDownLParam = (int32_t)lParam;
    window->keyDownCode = vk;
    if (answer == 3) record->CallWindowHandlerAgain(14, code, repeat);
  }
  return kGoesOn;
}

int stWinMsgContext_t::OnChar() {
  // The whole character code: a UTF-16 code above 255 must not reach the handler as its low byte.
  int ch = (int)(uint32_t)wParam;
  int repeat = (int)(lParam & 15);
  int answer = record->CallWindowHandler(3, ch, repeat);
  if (answer == 1 || answer == 3) {
    window->charLParam = (int32_t)lParam;
    window->charCode = ch;
    window->charPending = 1;
    Raise(21);
    if (answer == 3) record->CallWindowHandlerAgain(3, ch, repeat);
  }
  return kGoesOn;
}

// [SECTION] Non-client area

int stWinMsgContext_t::OnNonClient() {
  stEngineWindow_t* w = window;
  switch (msg) {
    case WM_NCHITTEST:
      if (w->dragByClient) {
        LRESULT hit = DefWindowProcW(hwnd, msg, wParam, lParam);
        result = hit == HTCLIENT ? HTCAPTION : hit;
        return kReturns;
      }
      if (w->inSizeMove) {
        w->inSizeMove = 0;
        engine->UnbufferMainWindow();
      }
      return kGoesOn;
    case WM_NCMOUSEMOVE: {
      POINT p{LowSigned(lParam), HighSigned(lParam)};
      ScreenToClient(hwnd, &p);
      int answer = record->CallWindowHandler(6, p.x, p.y);
      if (answer == 3) record->CallWindowHandlerAgain(6, p.x, p.y);
      return kGoesOn;
    }
    case WM_NCLBUTTONDOWN: {
      int x = LowSigned(lParam), y = HighSigned(lParam);
      int answer = 1;
      if (w->dragByClient) {
        answer = record->CallWindowHandler(11, x, y);
        if (answer == 0) return kGoesOn;
      }
      engine->BufferMainWindow();
      w->inSizeMove = 1;
      if (w->dragByClient && answer == 3) record->CallWindowHandlerAgain(11, x, y);
      return kGoesOn;
    }
    case WM_NCLBUTTONUP:
      w->inSizeMove = 0;
      engine->UnbufferMainWindow();
      return kGoesOn;
    case WM_NCLBUTTONDBLCLK:
      // Swallowed: toolkit windows keep their size when the caption is double-clicked.
      result = 0;
      return kReturns;
    default:
      return kGoesOn;
  }
}

}  // namespace Quor
