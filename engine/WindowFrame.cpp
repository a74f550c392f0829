// Close, size, move and command messages of toolkit windows: the close box marks the window for
// the caller instead of destroying it, size changes keep the record's sizes and raise the resize
// event, and menu commands are recorded.
// Invariants:
// - The close box never destroys a window unless the handler answers 0; the caller decides.
// - A size change while the window is still being created records nothing and raises nothing.
// Sections: Close, Size, Sizing and moving, Commands
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "engine/MessageDispatch.h"

namespace Quor {

namespace {

constexpr int kReturns = 0;
constexpr int kGoesOn = 1;

}  // namespace

void stEngineWindow_t::RefreshTextArea() {
  CDrawLock hold(this, 35);
  UpdateTextMetrics(nullptr, false);
}

// [SECTION] Close

int stWinMsgContext_t::OnClose() {
  stEngineWindow_t* w = window;
  int answer = record->CallWindowHandler(4);
  if (answer == 0) return kGoesOn;
  bool primary = w->isPrimary || w->isPrimary2;
  result = 0;
  if (answer == 2) return kReturns;
  bool blocked = w->noClose || w->closeBlocked;
  if (!blocked) {
    w->closeRequested = 1;
    if (primary) {
      engine->closeCount++;
      engine->closeFlag = 1;
    }
  }
  w->closeButtonPressed = 1;
  if (primary) {
    engine->closeCount2++;
    engine->closeFlag2 = 1;
  }
  if (w->hideWhenClosed && (!blocked || w->isToolWindow)) {
    stEngineWindow_t::ShowWindow(w, false);
    // Hidden by its user, the window waits on the script, which may never show it again: its
    // drawing is kept small meanwhile.
    engine->PackHiddenWindow(w);
  }
  engine->CountVisibleWindows(true);
  if (HWND button = w->closeButtonHwnd) {
    // The close box acts as a click on that button and raises no close event of its own.
    if (engine->FindControlByHwnd(button)) {
      SendMessageW(button, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(button, WM_LBUTTONUP, 0, 0);
    }
    return kReturns;
  }
  Raise(14);
  if (answer == 3) record->CallWindowHandlerAgain(4);
  return kReturns;
}

// [SECTION] Size

int stWinMsgContext_t::OnSize() {
  stEngineWindow_t* w = window;
  int width = (int)(lParam & 0xFFFF), height = (int)((lParam >> 16) & 0xFFFF);
  int type = (int)wParam;
  result = 0;
  // The part of the buffer a larger client area shows is laid out before it is painted.
  if (type != SIZE_MINIMIZED) w->LayOutClientArea(width, height);
  if (type == SIZE_MINIMIZED || type == SIZE_MAXIMIZED) engine->CountVisibleWindows(false);
  if (type == SIZE_MAXIMIZED) {
    RECT desktop{0, 0, 0, 0};
    GetClientRect(GetDesktopWindow(), &desktop);
    bool tooSmall = desktop.right < w->backBufferSize.cx || desktop.right < w->maxClientSize.cx ||
                    desktop.bottom < w->backBufferSize.cy || desktop.bottom < w->maxClientSize.cy;
    if (tooSmall) {
      ::ShowWindow(hwnd, SW_SHOWNORMAL);
      engine->CountVisibleWindows(false);
      return kReturns;
    }
  }
  int answer = record->CallWindowHandler(25, width, height);
  if (answer == 0) return kGoesOn;
  bool sizeChange = type == SIZE_MAXIMIZED || type == SIZE_RESTORED;
  if (!w->sizeMoveActive && sizeChange && !record->creating && answer != 2) {
    w->RefreshTextArea();
    // A size request that asked for notice counts its own completion.
    if (!w->heightNegative) {
      w->resizeDoneCount++;
      w->resizeDone = 1;
      w->resizedCount++;
      w->resized = 1;
    }
    w->heightNegative = 0;
    Raise(13);
  }
  if (w->sizeMoveActive) {
    w->RefreshTextArea();
    w->sizedDuringMove = 1;
    w->resizedCount++;
    w->resized = 1;
    Raise(13);
  }
  if (answer == 3) record->CallWindowHandlerAgain(25, width, height);
  return kReturns;
}

int stWinMsgContext_t::OnExitSizeMove() {
  stEngineWindow_t* w = window;
  w->sizeMoveActive = 0;
  if (w->sizedDuringMove) {
    w->sizedDuringMove = 0;
    w->resizeDoneCount++;
    w->resizeDone = 1;
    w->RefreshTextArea();
    Raise(13);
  }
  return kGoesOn;
}

// [SECTION] Sizing and moving

namespace {

// Holds one side of a proposal between limits: moves the near edge when it is the one dragged.
void Hold(LONG* nearEdge, LONG* farEdge, int size, int lowest, int highest, bool nearDragged) {
  int wanted = size;
  if (size > highest) wanted = highest;
  if (size < lowest) wanted = lowest;
  if (wanted == size) return;
  if (nearDragged)
    *nearEdge = *farEdge - wanted;
  else
    *farEdge = *nearEdge + wanted;
}

}  // namespace

int stWinMsgContext_t::OnSizing() {
  stEngineWindow_t* w = window;
  auto* proposal = reinterpret_cast<RECT*>(lParam);
  if (!proposal) return kGoesOn;
  int width = (int16_t)proposal->right - proposal->left;
  int height = (int16_t)proposal->bottom - proposal->top;
  int answer = record->CallWindowHandler(24, width, height);
  if (answer == 0) return kGoesOn;
  RECT outer{0, 0, 0, 0}, client{0, 0, 0, 0};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  int frameW = (outer.right - outer.left) - client.right;
  int frameH = (outer.bottom - outer.top) - client.bottom;
  if (!w->sizingAllowed) {
    SIZE kept = w->clientSize.load();
    proposal->right = proposal->left + kept.cx + frameW;
    proposal->bottom = proposal->top + kept.cy + frameH;
  } else {
    int edge = (int)wParam;
    bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    Hold(&proposal->left, &proposal->right, width, w->minClientSize.cx + frameW, w->maxClientSize.cx + frameW,
         left);
    // The bottom edge moves when it is dragged, the top edge otherwise.
    Hold(&proposal->top, &proposal->bottom, height, w->minClientSize.cy + frameH,
         w->maxClientSize.cy + frameH, !bottom);
  }
  if (answer == 3) record->CallWindowHandlerAgain(24, width, height);
  result = TRUE;
  return kReturns;
}

int stWinMsgContext_t::OnMoving() {
  auto* proposal = reinterpret_cast<const RECT*>(lParam);
  if (!proposal) return kGoesOn;
  POINT p{(int16_t)proposal->left, (int16_t)proposal->top};
  if (record->hParent) ScreenToClient(record->hParent, &p);
  int answer = record->CallWindowHandler(22, p.x, p.y);
  if (answer == 3) record->CallWindowHandlerAgain(22, p.x, p.y);
  return kGoesOn;
}

// [SECTION] Commands

int stWinMsgContext_t::OnCommand() {
  int id = (int)(wParam & 0xFFFF), code = (int)((wParam >> 16) & 0xFFFF);
  if (g_ctrlCTerminate.load(std::memory_order_acquire) && code == 1 && id == kCtrlCCommand &&
      !engine->breakOverride) {
    TerminateProcess(GetCurrentProcess(), (UINT)-1);
    return kReturns;
  }
  if (lParam) {
    stEngineControl_t* control = engine->ControlFromHwnd(window, reinterpret_cast<HWND>(lParam), false);
    // A child window's command counts as a menu command; the other controls report here.
    if (control && control->kind != kKindWindow) return OnControlCommand(control);
  }
  if (code != 0) return kGoesOn;
  int answer = record->CallWindowHandler(18, id);
  if (answer == 0) return kGoesOn;
  if (answer != 2) {
    // The id before the flag: a caller that sees the flag must find this choice's id, not the
    // one before it.
    window->menuId.store(id, std::memory_order_release);
    window->menuPicked.store(1, std::memory_order_release);
    Raise(12);
    if (answer == 3) record->CallWindowHandlerAgain(18, id);
  }
  result = 0;
  return kReturns;
}

}  // namespace Quor
