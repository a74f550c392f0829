// The user-window procedure: binding a new window at WM_CREATE, serialising its messages with the
// paint lock, and routing them. Only the messages the engine itself needs are routed here; the
// rest go to the default procedure.
// Invariants:
// - A window is bound from WM_CREATE (which makes its control record) to WM_DESTROY (which tears
//   it down); messages of an unbound window go to the default procedure.
// - WM_PAINT takes the draw lock so that the caller is not drawing into the back buffer while it
//   is copied to the screen; the paint lock keeps two dispatches of one window apart, and a
//   nested message of the same window passes.
#include "engine/MessageDispatch.h"

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

// Marks a record that a dispatch of its window holds the paint lock (nested messages pass).
thread_local stEngineWindow_t* t_paintLockHolder = nullptr;

void BindWindow(CWinEngine* engine, HWND hwnd) {
  stEngineControl_t& t = engine->createTemplate;
  stWindowBlock_t& block = t.WindowBlock();
  stEngineWindow_t* window = block.windowRecord;
  if (!window) return;
  window->hWnd = hwnd;
  t.hWnd = hwnd;
  window->InitDCs(t.width, t.height);
  if (block.noClose) window->noClose = 1;

  stWindowNode_t* node = new stWindowNode_t();
  node->window = window;
  stWindowNode_t** link = &engine->windowList;
  stWindowNode_t* last = nullptr;
  while (*link) {
    last = *link;
    link = &(*link)->next;
  }
  node->prev = last;
  *link = node;
  window->sizingAllowed = (uint8_t)block.resizeable;

  stEngineControl_t* record = engine->NewControlRecord(window);
  record->hidden = t.createHidden;

  switch (block.initialUpdateMode) {
    case 0:
      if (window->updatesEnabled) window->SetAutoUpdate(false, false);
      break;
    case 2:
      window->SetAutoUpdate(true, true);
      break;
    case 3:
      window->SetAutoUpdate(true, false);
      window->immediateUpdate = 1;
      window->autoUpdate = 2;
      break;
    default:
      if (window->updatesEnabled) window->SetAutoUpdate(true, false);
      break;
  }

  stWindowBlock_t& own = record->WindowBlock();
  own.hWnd = hwnd;
  own.self = record;
  own.windowRecord = window;
  window->controlRecord = record;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);

  if (block.bgColor1.IsValid()) {
    COLORREF first = RGB(block.bgColor1.red, block.bgColor1.green, block.bgColor1.blue);
    // FIXME: a second colour fills the back buffer with the gradient between the two.
    window->ClsBuffer((int)first, -1);
    window->SetTextBkColor(first);
  }
  if (block.noAutoUpdate && window->updatesEnabled) {
    window->autoUpdate = 0;
    engine->RemoveAutoUpdate(window);
  }
  if (block.textColor.IsValid())
    window->SetTextColor(RGB(block.textColor.red, block.textColor.green, block.textColor.blue));
}

LRESULT Dispatch(stWinMsgContext_t& c) {
  switch (c.msg) {
    case WM_DESTROY: {
      stEngineControl_t* record = c.record;
      ControlCallback callback = record->callback;
      void* user = record->callbackUser;
      stEngineWindow_t* window = record->window;
      // FIXME: the control teardown (handlers, front ends, child controls) joins here.
      record->destroying = 1;
      record->active = 0;
      SetWindowLongPtrW(c.hwnd, GWLP_USERDATA, 0);
      if (callback) callback(user);
      window->Retire();
      c.engine->retiredWindows.push_back(window);
      return 0;
    }
    case WM_PAINT:
      if (!c.window->syncAck && c.window->updatesEnabled) {
        c.window->OnPaint();
      } else {
        PAINTSTRUCT ps;
        BeginPaint(c.hwnd, &ps);
        EndPaint(c.hwnd, &ps);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case kEngineMessage:
      c.result = 1;
      if (c.OnEngineMessage() == 0) return c.result;
      break;
    default:
      break;
  }
  return DefWindowProcW(c.hwnd, c.msg, c.wParam, c.lParam);
}

}  // namespace

LRESULT CWinEngine::UserWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<stEngineControl_t*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  bool bound = record && (record->active || record->destroying) && (!record->destroying || msg == WM_DESTROY) &&
               record->window;
  if (!bound) {
    if (msg == WM_CREATE) {
      BindWindow(this, hwnd);
    } else if (msg == WM_PAINT) {
      RECT update;
      if (GetUpdateRect(hwnd, &update, FALSE)) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  stWinMsgContext_t c;
  c.hwnd = hwnd;
  c.wParam = wParam;
  c.lParam = lParam;
  c.msg = msg;
  c.record = record;
  c.block = record->kindBlock;
  c.window = record->window;
  c.engine = this;
  if (msg == WM_DESTROY) return Dispatch(c);

  stEngineWindow_t* window = record->window;
  if (msg == WM_PAINT) {
    while (window->drawLock && window->drawLock->IsHeld()) Sleep(0);
    window->LockDraw(100);
  }
  bool tookPaintLock = false;
  if (t_paintLockHolder != window && window->paintLock) {
    while (!window->paintLock->TryTake()) {
    }
    tookPaintLock = true;
  }
  stEngineWindow_t* outer = t_paintLockHolder;
  t_paintLockHolder = window;
  LRESULT result = Dispatch(c);
  t_paintLockHolder = outer;
  if (tookPaintLock && window->paintLock) window->paintLock->Release();
  if (msg == WM_PAINT) window->UnlockDraw();
  return result;
}

bool stEngineWindow_t::SetTextBkColor(COLORREF colour) {
  bgColor = colour;
  CDrawLock hold(this, 16);
  if (HDC dc = hDrawDC) SetBkColor(dc, colour);
  return true;
}

bool stEngineWindow_t::SetTextColor(COLORREF colour) {
  fgColor = colour;
  CDrawLock hold(this, 17);
  if (HDC dc = hDrawDC) ::SetTextColor(dc, colour);
  return true;
}

}  // namespace Quor
