// The user-window procedure: binding a new window at WM_CREATE, serialising its messages with the
// paint lock, offering them to the window's raw hook and routing them to one named handler per
// message family (engine/WindowInput.cpp, engine/WindowFrame.cpp, engine/WindowRequests.cpp).
// Invariants:
// - A window is bound from WM_CREATE (which makes its control record) to WM_DESTROY (which tears
//   it down); messages of an unbound window go to the default procedure.
// - WM_PAINT takes the draw lock so that the caller is not drawing into the back buffer while it
//   is copied to the screen; it only tries once and, when the lock is taken, defers the paint to
//   the lock's release instead of waiting (engine/BackBuffer.cpp); the paint lock keeps two
//   dispatches of one window apart, and a message nested in a dispatch of the same window on the
//   same thread (however deep) passes.
#include "engine/MessageDispatch.h"

#include "engine/CWinEngine.h"
#include "engine/ReclaimWork.h"
#include "engine/ShadowWindow.h"

namespace Quor {

namespace {

// The windows whose dispatches this thread is inside, innermost first. A message for any of them
// passes without the paint lock: the lock is this thread's already, further out (a control's
// handler may ask its parent window for something while the parent's own message is running).
struct stPaintLockFrame_t {
  stEngineWindow_t* window;
  stPaintLockFrame_t* outer;
};
thread_local stPaintLockFrame_t* t_paintLockFrames = nullptr;

bool InsideDispatchOf(const stEngineWindow_t* window) {
  for (const stPaintLockFrame_t* f = t_paintLockFrames; f; f = f->outer)
    if (f->window == window) return true;
  return false;
}

void BindWindow(CWinEngine* engine, HWND hwnd) {
  stEngineControl_t& t = engine->createTemplate;
  stWindowBlock_t& block = t.WindowBlock();
  stEngineWindow_t* window = block.windowRecord;
  if (!window) return;
  window->hWnd = hwnd;
  t.hWnd = hwnd;
  window->InitDCs(t.width, t.height);
  if (block.noClose) window->noClose = 1;

  stWindowNode_t* node = &window->listNode;
  node->window = window;
  // Appended at the tail the engine keeps: a walk to it went over every window ever made.
  stWindowNode_t* last = engine->windowListTail;
  node->prev = last;
  node->listed = true;
  engine->windowListTail = node;
  // Published last: a walker sees the node complete or not at all.
  if (last)
    last->next.store(node, std::memory_order_release);
  else
    engine->windowList.store(node, std::memory_order_release);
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
    if (block.bgColor2.IsValid()) {
      window->ClsBuffer((int)first, (int)RGB(block.bgColor2.red, block.bgColor2.green, block.bgColor2.blue));
    } else {
      window->ClsBuffer((int)first, -1);
      window->SetTextBkColor(first);
    }
  }
  if (block.noAutoUpdate && window->updatesEnabled) {
    window->autoUpdate = 0;
    engine->RemoveAutoUpdate(window);
  }
  if (block.textColor.IsValid())
    window->SetTextColor(RGB(block.textColor.red, block.textColor.green, block.textColor.blue));
}

LRESULT Destroy(stWinMsgContext_t& c) {
  stEngineControl_t* record = c.record;
  // Taken, not read: a release on the caller's thread may be withdrawing it at this moment, and
  // only one of the two may call the front end.
  ControlCallback callback = record->callback.exchange(nullptr, std::memory_order_acq_rel);
  void* user = record->callbackUser;
  stEngineWindow_t* window = record->window;
  // The child controls tear themselves down at their own WM_DESTROY.
  record->destroying = 1;
  record->active = 0;
  SetWindowLongPtrW(c.hwnd, GWLP_USERDATA, 0);
  if (callback) callback(user);
  c.engine->ForgetShown(window);
  window->Retire();
  c.engine->retiredWindows.push_back(window);
  c.engine->UnlinkControlRecord(record);
  c.engine->UnlinkMenusOf(c.hwnd);
  if (user) {
    c.engine->destroyedLock.Lock();
    c.engine->destroyedFrontEnds.push_back(user);
    c.engine->destroyedLock.Unlock();
  }
  c.engine->windowsDestroyed.fetch_add(1, std::memory_order_acq_rel);
  g_reclaimWork.fetch_add(1, std::memory_order_acq_rel);
  return 0;
}

LRESULT Paint(stWinMsgContext_t& c) {
  // A window painted is shown: one whose show the list missed joins it here.
  c.engine->FollowShown(c.window, false);
  if (!c.window->syncAck && c.window->updatesEnabled) {
    c.window->OnPaint();
  } else {
    PAINTSTRUCT ps;
    BeginPaint(c.hwnd, &ps);
    EndPaint(c.hwnd, &ps);
  }
  return 0;
}

constexpr int kReturns = 0;

// Routes a message to its named handler: kReturns ends with the context's result, anything else
// goes on to the default procedure.
int Route(stWinMsgContext_t& c) {
  switch (c.msg) {
    case WM_SIZE:
      return c.OnSize();
    case WM_CLOSE:
      return c.OnClose();
    case WM_ERASEBKGND:
      // The back buffer covers the client area; the system never erases it.
      c.result = 1;
      return kReturns;
    case WM_NCHITTEST:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
      return c.OnNonClient();
    case WM_KEYDOWN:
      return c.OnKeyDown();
    case WM_CHAR:
      return c.OnChar();
    case WM_COMMAND:
      return c.OnCommand();
    case WM_HSCROLL:
      return c.OnHScroll();
    case WM_NOTIFY:
      return c.OnNotify();
    case WM_DRAWITEM:
      return c.OnDrawItem();
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return c.OnCtlColor();
    case WM_SYSCOMMAND:
      return c.OnSysCommand();
    case WM_MOUSEMOVE:
      return c.OnMouseMove();
    case WM_LBUTTONDOWN:
      return c.OnLButtonDown();
    case WM_LBUTTONUP:
      return c.OnLButtonUp();
    case WM_RBUTTONDOWN:
      return c.OnRButtonDown();
    case WM_RBUTTONUP:
      return c.OnRButtonUp();
    case WM_MOUSEWHEEL:
      return c.OnMouseWheel();
    case WM_SIZING:
      return c.OnSizing();
    case WM_CAPTURECHANGED:
      return c.OnCaptureChanged();
    case WM_MOVING:
      return c.OnMoving();
    case WM_ENTERSIZEMOVE:
      c.window->sizeMoveActive = 1;
      return 1;
    case WM_EXITSIZEMOVE:
      return c.OnExitSizeMove();
    case WM_SHOWWINDOW:
      // A window being shown takes its drop shadow with it.
      if (c.wParam && c.window->shadow) static_cast<CWndShadow*>(c.window->shadow)->Show(c.hwnd);
      return 1;
    case kEngineMessage: {
      c.result = 1;
      // Raised events reach the handlers through this message too, so this one place follows
      // both the events and the engine requests.
      int routed = c.OnEngineMessage();
      c.window->RunAfterHandlers();
      return routed;
    }
    default:
      return 1;
  }
}

LRESULT DispatchWindowMessage(stWinMsgContext_t& c) {
  if (c.msg == WM_DESTROY) return Destroy(c);
  if (c.msg == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(c.lParam);
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) c.engine->FollowShown(c.window, true);
  }
  if (c.msg == WM_PAINT) return Paint(c);
  c.record->RefreshHandlerInfo();
  c.record->RefreshSecondaryHandlerInfo();
  LRESULT hooked = 0;
  int raw = c.record->OfferRawMessage(c.msg, c.wParam, c.lParam, &hooked);
  if (raw == 2) return DefWindowProcW(c.hwnd, c.msg, c.wParam, c.lParam);
  if (raw == 1) return hooked;
  if (Route(c) == kReturns) return c.result;
  if (raw == 3 && c.msg != WM_NCDESTROY) c.record->OfferRawMessage(c.msg, c.wParam, c.lParam, &hooked);
  return DefWindowProcW(c.hwnd, c.msg, c.wParam, c.lParam);
}

stWinMsgContext_t MakeContext(CWinEngine* engine, stEngineControl_t* record, stEngineWindow_t* window,
                              HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  stWinMsgContext_t c;
  c.hwnd = hwnd;
  c.wParam = wParam;
  c.lParam = lParam;
  c.msg = msg;
  c.record = record;
  c.block = record->kindBlock;
  c.window = window;
  c.engine = engine;
  c.parentRecord = window ? window->controlRecord : nullptr;
  return c;
}

// Dispatches under the window's paint lock; a message nested in a dispatch of the same window on
// this thread passes.
LRESULT DispatchLocked(stWinMsgContext_t& c) {
  stEngineWindow_t* window = c.window;
  bool tookPaintLock = false;
  if (window->paintLock && !InsideDispatchOf(window)) {
    while (!window->paintLock->TryTake()) {
    }
    tookPaintLock = true;
  }
  stPaintLockFrame_t frame{window, t_paintLockFrames};
  t_paintLockFrames = &frame;
  LRESULT result = DispatchWindowMessage(c);
  t_paintLockFrames = frame.outer;
  if (tookPaintLock && window->paintLock) window->paintLock->Release();
  return result;
}

}  // namespace

LRESULT CWinEngine::UserWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<stEngineControl_t*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  bool bound = record && (record->active || record->destroying) &&
               (!record->destroying || msg == WM_DESTROY) && record->window;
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

  stWinMsgContext_t c = MakeContext(this, record, record->window, hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) return DispatchWindowMessage(c);

  stEngineWindow_t* window = record->window;
  if (msg == WM_PAINT && !window->TryLockDrawForPaint(100)) {
    // The caller is drawing or holds the back buffer for direct writes: waiting here could wait
    // for ever (the holder may wait on this thread). The region is validated now and the window
    // invalidated again when the lock is released.
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  LRESULT result = DispatchLocked(c);
  if (msg == WM_PAINT) window->UnlockDraw();
  return result;
}

LRESULT CWinEngine::DispatchToWindow(stEngineWindow_t* window, stEngineControl_t* record, HWND hwnd, UINT msg,
                                     WPARAM wParam, LPARAM lParam) {
  if (!window || !record) return 0;
  stWinMsgContext_t c = MakeContext(this, record, window, hwnd, msg, wParam, lParam);
  return DispatchLocked(c);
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
