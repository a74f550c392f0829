// The message context shared by the user-window procedure, its message handlers and the request
// processing, and the process-wide mouse counters.
#pragma once

#include <atomic>

#include "engine/Records.h"

namespace Quor {

// Counted for every toolkit window; read by mouse regions and the application object.
extern std::atomic<int32_t> g_leftPresses;
extern std::atomic<int32_t> g_leftReleases;
extern std::atomic<int32_t> g_mouseMoves;

// Made afresh on the window procedure's stack for every message. The On... handlers answer 0 when
// the message is finished (the procedure returns result) and 1 when it goes on to the default
// procedure.
struct stWinMsgContext_t {
  HWND hwnd = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT msg = 0;
  stEngineControl_t* record = nullptr;
  void* block = nullptr;  // the record's per-kind block
  LRESULT result = 0;
  stEngineWindow_t* window = nullptr;
  uint8_t secondDispatch = 0;
  CWinEngine* engine = nullptr;
  stEngineControl_t* parentRecord = nullptr;  // a control's parent window's own record
  uint8_t reflected = 0;                      // a slider notification passed on by the parent

  // The per-window request of message 1046 (engine/WindowRequests.cpp).
  int OnEngineMessage();

  // Mouse, keys and wheel (engine/WindowInput.cpp).
  int OnLButtonDown();
  int OnLButtonUp();
  int OnRButtonDown();
  int OnRButtonUp();
  int OnMouseMove();
  int OnMouseWheel();
  int OnCaptureChanged();
  int OnKeyDown();
  int OnChar();
  int OnNonClient();

  // Close, size, move and commands (engine/WindowFrame.cpp).
  int OnClose();
  int OnSize();
  int OnSizing();
  int OnMoving();
  int OnExitSizeMove();
  int OnCommand();

  // Notifications of child controls, colour requests and system commands
  // (engine/ControlNotify.cpp).
  int OnControlCommand(stEngineControl_t* control);
  int OnHScroll();
  int OnNotify();
  int OnDrawItem();
  int OnCtlColor();
  int OnSysCommand();

  // The raise of an event for this window.
  void Raise(int code);
};

// The toolkit's own system-menu items that live above the engine (16 the library information
// window, 48 the process window): the application installs their action at load time; without one
// they do nothing.
using SysCommandAction = void (*)(int command);
void SetSysCommandAction(SysCommandAction action);

// The toolkit key code of a virtual key (13 for keys without one of their own).
int ToolkitKeyCode(int virtualKey);

}  // namespace Quor
