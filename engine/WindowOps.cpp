// The caller's small operations on windows and controls by index or id: finding records, their
// position and size, size limits and canvas size, showing and hiding with the focus handed on,
// counting the visible primary windows, titles and the close flags.
// Invariants:
// - They run on the caller's thread (a few also on the GUI thread) and touch record fields that
//   are written whole; where the GUI thread must act they send it a request and wait.
// - A record is read as a kind only after its kind was checked: a window's fields through its
//   window record, everything else through the record's common fields.
// Sections: Lookups, Record geometry, Window geometry, Showing and counting, Titles and closing
#include <algorithm>

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

bool HasBit15(const stEngineControl_t* r) { return (r->kind & 0x8000) != 0; }

// The window record behind an index, when the record there is a window.
stEngineWindow_t* WindowAt(CWinEngine* engine, int index) {
  stEngineControl_t* r = engine->FindControl(index);
  return r && r->kind == kKindWindow ? r->window : nullptr;
}

stEngineControl_t* OfKindAt(CWinEngine* engine, int index, int kind) {
  stEngineControl_t* r = engine->FindControl(index);
  return r && r->kind == kind ? r : nullptr;
}

// A toolkit window's record for a top-level handle, or null.
stEngineControl_t* ToolkitWindow(CWinEngine* engine, HWND hwnd) {
  stEngineControl_t* r = engine->FindControlByHwnd(hwnd);
  return r && r->kind == kKindWindow && r->window ? r : nullptr;
}

}  // namespace

// [SECTION] Lookups

stEngineControl_t* CWinEngine::FindControlOfKind(int id, int kind) {
  stEngineControl_t* r = FindById(id);
  return r && r->kind == kind ? r : nullptr;
}

stEngineControl_t* CWinEngine::FindControlByOwner(void* object, bool bDestroyingOnly, bool* outDestroying) {
  for (stEngineControl_t* r = controlList.load(); r; r = r->next) {
    if (r->attachedFrontEnd != object || HasBit15(r) || !r->active) continue;
    if (bDestroyingOnly != (r->destroying != 0)) continue;
    if (outDestroying) *outDestroying = r->destroying != 0;
    return r;
  }
  return nullptr;
}

bool CWinEngine::IsControlValid(int index, stEngineControl_t* record, bool bAllowDestroying) {
  if (index < 1) return false;
  stEngineControl_t* r = nullptr;
  {
    std::lock_guard<std::mutex> hold(lookupLock);
    auto found = recordsByIndex.find(index);
    if (found != recordsByIndex.end()) r = found->second;
  }
  if (!r || !r->active) return false;
  if (r->destroying && !bAllowDestroying) return false;
  return !record || record == r;
}

bool CWinEngine::IsControlOwnedBy(int index, void* window) {
  stEngineControl_t* r = FindControl(index);
  return r && r->callbackUser == window;
}

HWND CWinEngine::GetControlHwnd(int index) {
  stEngineControl_t* r = FindControl(index);
  return r ? r->hWnd : nullptr;
}

bool CWinEngine::IsControlVisible(int index) {
  stEngineControl_t* r = FindControl(index);
  return r && r->hWnd && IsWindowVisible(r->hWnd);
}

// [SECTION] Record geometry

// stEngineControl_t::RefreshRect lives in engine/ControlRect.cpp; the operations below use it.

void stEngineControl_t::Redraw() {
  RefreshRect(true);
  InvalidateRect(hWnd, nullptr, TRUE);
}

bool stEngineControl_t::Move(int newX, int newY) {
  if (!IsLive() || !hWnd) return false;
  SetWindowPos(hWnd, nullptr, newX, newY, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  RefreshRect(true);
  InvalidateRect(hWnd, nullptr, TRUE);
  return true;
}

POINT stEngineControl_t::GetLocation() {
  if (!IsLive() || !hWnd) return POINT{0, 0};
  RefreshRect(true);
  return POINT{x, y};
}

SIZE stEngineControl_t::GetSize(bool bWindow) {
  RECT r{0, 0, 0, 0};
  if (bWindow)
    GetWindowRect(hWnd, &r);
  else
    GetClientRect(hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

POINT stEngineControl_t::GetParentLocation() {
  // A window's own record is its self; any other record answers for itself too, so nothing of
  // another kind's block is read.
  RefreshRect(false);
  return POINT{x, y};
}

POINT stEngineControl_t::GetScreenLocation() {
  RECT r{0, 0, 0, 0};
  if (!hWnd || !GetWindowRect(hWnd, &r)) return POINT{0, 0};
  return POINT{r.left, r.top};
}

namespace {

// The record's rectangle refreshed, for a record of the given kind; null otherwise.
stEngineControl_t* Refreshed(CWinEngine* engine, int index, int kind, bool bAlsoWindow) {
  stEngineControl_t* r = OfKindAt(engine, index, kind);
  if (r) r->RefreshRect(bAlsoWindow);
  return r;
}

}  // namespace

POINT* CWinEngine::GetButtonLocation(POINT* out, int index) {
  stEngineControl_t* r = Refreshed(this, index, kKindButton, true);
  *out = r ? POINT{r->x, r->y} : POINT{0, 0};
  return out;
}

SIZE* CWinEngine::GetButtonSize(SIZE* out, int index) {
  stEngineControl_t* r = Refreshed(this, index, kKindButton, true);
  *out = r ? SIZE{r->width, r->height} : SIZE{0, 0};
  return out;
}

SIZE* CWinEngine::GetSliderSize(SIZE* out, int index) {
  stEngineControl_t* r = Refreshed(this, index, kKindSlider, true);
  *out = r ? SIZE{r->width, r->height} : SIZE{0, 0};
  return out;
}

SIZE* CWinEngine::GetControlSize(SIZE* out, int index) {
  stEngineControl_t* r = Refreshed(this, index, kKindWindow, false);
  *out = r ? SIZE{r->width, r->height} : SIZE{0, 0};
  return out;
}

bool stButtonData_t::SendMove(stButtonData_t* data, int x, int y, bool keepPlacement) {
  if (!data || !data->hButton) return false;
  // The request lives while the send waits for the GUI thread.
  stButtonMove_t move{x, y, uint8_t(keepPlacement)};
  return SendMessageW(data->hButton, kEngineMessage, kRequestButtonMove, (LPARAM)&move) != 0;
}

bool CWinEngine::SetWidgetLocation(int index, int x, int y) {
  stEngineControl_t* r = OfKindAt(this, index, kKindButton);
  return r && stButtonData_t::SendMove(&r->Block<stButtonData_t>(), x, y, true);
}

bool CWinEngine::ClearFixedSize(int index, bool bWidth, bool bHeight) {
  stEngineControl_t* r = OfKindAt(this, index, kKindButton);
  if (!r) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  if (bWidth) b.reqWidth = 0;
  if (bHeight) b.reqHeight = 0;
  return true;
}

int CWinEngine::FitEditBoxHeight(stEngineControl_t* record, HDC dc) {
  if (!record || !record->IsLive() || record->kind != kKindEditBox) return 0;
  stEditBoxData_t& e = record->Block<stEditBoxData_t>();
  if (!e.hEdit) return 0;
  const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE;
  if (record->height != 0) {
    SetWindowPos(e.hEdit, nullptr, record->x, record->y, record->width, record->height, flags);
    return record->height;
  }
  int height = e.FittedHeight(dc);
  SetWindowPos(e.hEdit, nullptr, record->x, record->y, record->width, height, flags);
  return height;
}

// [SECTION] Window geometry

bool stEngineWindow_t::GetClientSize(stEngineWindow_t* w, SIZE* out) {
  if (!w || !out) return false;
  RECT r{0, 0, 0, 0};
  GetClientRect(w->hWnd, &r);
  *out = SIZE{r.right - r.left, r.bottom - r.top};
  return true;
}

SIZE* CWinEngine::GetCanvasSize(SIZE* out, int index) {
  stEngineWindow_t* w = WindowAt(this, index);
  *out = w ? w->backBufferSize : SIZE{0, 0};
  return out;
}

bool CWinEngine::SetControlLocation(int index, int x, int y) {
  stEngineControl_t* r = OfKindAt(this, index, kKindWindow);
  if (!r || !r->hWnd) return false;
  // The request lives while the send waits for the GUI thread, so no caller can overwrite another's.
  stPositionRequest_t positionRequest{x, y};
  SendMessageW(r->hWnd, kEngineMessage, kRequestPosition, (LPARAM)&positionRequest);
  r->RefreshRect(false);
  SendMessageW(r->hWnd, kEngineMessage, kRequestInvalidate, (LPARAM)r->hWnd);
  return true;
}

bool CWinEngine::SetResizable(int index, bool bResizable) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window) return false;
  HWND hwnd = r->window->hWnd;
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  style = bResizable ? (style | WS_THICKFRAME) : (style & ~(LONG_PTR)WS_THICKFRAME);
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  r->window->sizingAllowed = bResizable;
  return true;
}

bool CWinEngine::SetMaxWindowSize(int index, SIZE size) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window || size.cx < 0 || size.cy < 0) return false;
  r->window->maxClientSize = size;
  return true;
}

bool CWinEngine::SetMinWindowSize(int index, SIZE size) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window || size.cx < 0 || size.cy < 0) return false;
  r->window->minClientSize = size;
  return true;
}

bool CWinEngine::SetWindowSize(int index, int width, int height, bool bNotify) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w || width < 1 || height < 1) return false;
  // A negative height asks the GUI thread to tell the window's handler of the new size.
  w->sizeRequest = {width, bNotify ? -height : height};
  return SendMessageW(w->hWnd, kEngineMessage, kRequestSize, (LPARAM)&w->sizeRequest) != 0;
}

bool CWinEngine::SetCanvasSize(int index, int width, int height) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w || width < 1 || height < 1) return false;
  // A canvas is sized by the toolkit (to cover the screen, or a window's largest size), never as a
  // script asked: it is held within the size bound, its area where it grows (GrowBackBuffer), and
  // never refuses the window that asked for it.
  w->sizeRequest = {std::min(width, kSizeLimit), std::min(height, kSizeLimit)};
  return SendMessageW(w->hWnd, kEngineMessage, kRequestCanvasSize, (LPARAM)&w->sizeRequest) != 0;
}

bool CWinEngine::FitCanvasToClient(int index) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  return SendMessageW(w->hWnd, kEngineMessage, kRequestFitCanvas, 0) != 0;
}

SIZE WindowFrameSize(HWND hwnd) {
  if (IsIconic(hwnd)) {
    DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE) & ~(DWORD)(WS_MINIMIZE | WS_MAXIMIZE);
    bool menu = !(style & WS_CHILD) && GetMenu(hwnd) != nullptr;
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, menu, (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE));
    return {r.right - r.left, r.bottom - r.top};
  }
  RECT outer{}, client{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  return {(outer.right - outer.left) - (client.right - client.left),
          (outer.bottom - outer.top) - (client.bottom - client.top)};
}

RECT RestoredWindowRect(HWND hwnd) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (GetWindowPlacement(hwnd, &placement)) return placement.rcNormalPosition;
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  return outer;
}

// [SECTION] Showing and counting

bool stEngineWindow_t::ShowWindow(stEngineWindow_t* w, bool bShow) {
  if (!w || !w->hWnd) return false;
  if ((IsWindowVisible(w->hWnd) != FALSE) == bShow) return true;
  CWinEngine* engine = w->engine;
  HWND foreground = bShow ? GetForegroundWindow() : nullptr;
  ::ShowWindow(w->hWnd, bShow ? SW_SHOW : SW_HIDE);
  if (!engine) return true;
  if (bShow) {
    // What a window hidden by its close box gave back (PackHiddenWindow) is made again; its
    // canvases unpack as they are drawn.
    w->TakeTextReserves();
    if (!(GetWindowLongW(w->hWnd, GWL_STYLE) & WS_CHILD))
      for (stEngineWindow_t* child : engine->ChildWindowRecords(w->hWnd)) child->TakeTextReserves();
  }
  engine->CountVisibleWindows(false);
  // While a question waits, it keeps the keyboard whatever window comes or goes.
  if (GiveKeyboardToQuestion()) return true;
  // The keyboard focus goes to the window shown, unless a visible window above it keeps it, or
  // on hiding to the topmost visible window that is not a tool window.
  // Only the shown toolkit windows (and the one being shown) are looked at, in z-order: closed
  // windows that are kept pile up in the z-order, and a pass over it went over all of them. The
  // layer puts the top-level ones among them in z-order (child windows drop out) without one.
  std::vector<HWND> inOrder;
  for (stEngineWindow_t* shown : engine->ShownWindows()) inOrder.push_back(shown->hWnd);
  if (bShow) inOrder.push_back(w->hWnd);
  inOrder.resize((size_t)SortTopLevelWindows(inOrder.data(), (int)inOrder.size()));
  for (HWND h : inOrder) {
    bool visible = IsWindowVisible(h) != FALSE;
    if (!visible && (!bShow || h != w->hWnd)) continue;
    stEngineControl_t* r = ToolkitWindow(engine, h);
    if (!r) continue;
    bool tool = r->window->isToolWindow != 0;
    if (!bShow) {
      if (!visible || tool) continue;
      SendMessageW(h, kEngineMessage, kRequestSetFocus, (LPARAM)h);
      break;
    }
    if (h == w->hWnd) {
      if (h != foreground) SendMessageW(h, kEngineMessage, kRequestSetFocus, (LPARAM)h);
      break;
    }
    if (!visible) continue;
    if (h == foreground) break;
    if (!tool) {
      SendMessageW(h, kEngineMessage, kRequestSetFocus, (LPARAM)w->hWnd);
      break;
    }
  }
  return true;
}

bool CWinEngine::ShowWindow(int index, bool bShow) {
  stEngineWindow_t* w = WindowAt(this, index);
  return w && stEngineWindow_t::ShowWindow(w, bShow);
}

std::vector<stEngineWindow_t*> CWinEngine::ShownWindows() {
  shownLock.Lock();
  std::vector<stEngineWindow_t*> shown = shownWindows;
  shownLock.Unlock();
  return shown;
}

std::vector<stEngineWindow_t*> CWinEngine::ShownChildWindows(HWND parent) {
  std::vector<stEngineWindow_t*> children;
  shownLock.Lock();
  for (stEngineWindow_t* window : shownWindows)
    if (window->parentHwnd == parent) children.push_back(window);
  shownLock.Unlock();
  return children;
}

std::vector<stEngineControl_t*> CWinEngine::DescendantRecords(HWND parent) {
  struct stWalk_t {
    CWinEngine* engine;
    std::vector<stEngineControl_t*> found;
  } walk{this, {}};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM user) -> BOOL {
        auto* w = reinterpret_cast<stWalk_t*>(user);
        stEngineControl_t* r = w->engine->FindControlByHwnd(child);
        if (r && r->IsLive()) w->found.push_back(r);
        return TRUE;
      },
      (LPARAM)&walk);
  return std::move(walk.found);
}

std::vector<stEngineWindow_t*> CWinEngine::ChildWindowRecords(HWND parent) {
  std::vector<stEngineWindow_t*> found;
  for (stEngineControl_t* r : DescendantRecords(parent))
    if (r->kind == kKindWindow && r->window) found.push_back(r->window);
  return found;
}

void CWinEngine::PackHiddenWindow(stEngineWindow_t* window) {
  if (!window || !window->hWnd || IsWindowVisible(window->hWnd)) return;
  window->PackBackBuffer();
  window->GiveBackTextReserves();
  for (stEngineControl_t* r : DescendantRecords(window->hWnd)) {
    if (r->kind == kKindWindow && r->window) {
      r->window->PackBackBuffer();
      r->window->GiveBackTextReserves();
      // A text widget's copy of the pixels under it is its front end's.
      CHandlerCall<CWindowHandler> call(&r->WindowBlock().primaryHandler);
      if (call.handler()) call.handler()->OnHiddenByCloseBox();
    } else if (r->kind == kKindSlider) {
      // What a slider keeps of the pixels under it, and a skinned button's composed states, are
      // painted from on this thread only: they unpack when painted again.
      stSliderData_t& s = r->Block<stSliderData_t>();
      s.packedBackground.Pack(s.background);
    } else if (r->kind == kKindButton) {
      if (stButtonImages_t* images = r->Block<stButtonData_t>().styleImages) images->Pack();
    }
  }
}

void CWinEngine::FollowShown(stEngineWindow_t* window, bool withChildWindows) {
  if (!window || !window->hWnd) return;
  const bool shown = IsWindowVisible(window->hWnd) != FALSE;
  shownLock.Lock();
  auto at = std::find(shownWindows.begin(), shownWindows.end(), window);
  if (shown && at == shownWindows.end()) shownWindows.push_back(window);
  // Counted at every show seen, listed before or not: a hide the list missed must not keep a
  // caller from looking again.
  if (shown) shownCount.fetch_add(1, std::memory_order_release);
  if (!shown && at != shownWindows.end()) shownWindows.erase(at);
  shownLock.Unlock();
  if (!withChildWindows) return;
  // The window records among its descendants (text widgets and child windows) show and hide
  // with it.
  for (stEngineWindow_t* child : ChildWindowRecords(window->hWnd)) FollowShown(child, false);
}

void CWinEngine::ForgetShown(stEngineWindow_t* window) {
  shownLock.Lock();
  std::erase(shownWindows, window);
  shownLock.Unlock();
}

void CWinEngine::CountVisibleWindows(bool bSetAllClosed) {
  int primary = 0, keptOpen = 0;
  // The shown windows alone: hidden ones count for nothing, and kept closed ones pile up.
  for (stEngineWindow_t* window : ShownWindows()) {
    stEngineControl_t* r = window->controlRecord;
    if (!r || !r->active || r->destroying || r->kind != kKindWindow || !r->window) continue;
    stEngineWindow_t* w = r->window;
    if (!w->isPrimary && !w->isPrimary2) continue;
    if (!IsWindowVisible(r->hWnd)) continue;
    if (w->isPrimary) primary++;
    if (w->isPrimary2) keptOpen++;
  }
  visibleCounts[0] = primary;
  visibleCounts[1] = keptOpen;
  if (primary + keptOpen <= 0 && bSetAllClosed) allClosed = 1;
}

bool stEngineWindow_t::SetPrimaryWindow(stEngineWindow_t* w, bool bPrimary) {
  if (!w || !w->hWnd) return false;
  w->isPrimary = bPrimary;
  if (!bPrimary) w->isPrimary2 = 0;
  if (w->engine) w->engine->CountVisibleWindows(false);
  return true;
}

bool CWinEngine::MakeToolWindow(int index, bool bKeepOpen) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->IsLiveWindow() || !r->window) return true;
  r->window->isPrimary = 0;
  r->window->isToolWindow = 1;
  r->window->isPrimary2 = bKeepOpen;
  CountVisibleWindows(false);
  return true;
}

bool CWinEngine::SetDevWindowFlags(int index, bool keepAlive) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->IsLiveWindow() || !r->window) return false;
  r->window->isDevWindow = 1;
  r->window->isPrimary = 0;
  r->window->isPrimary2 = keepAlive;
  CountVisibleWindows(false);
  return true;
}

bool CWinEngine::SetKeepAlive(stEngineWindow_t* record, bool keepAlive) {
  if (!record || !record->hWnd) return false;
  record->isPrimary2 = keepAlive;
  CountVisibleWindows(false);
  return true;
}

bool stEngineWindow_t::SetKeepOpen(stEngineWindow_t* w, bool bKeepOpen) {
  if (!w || !w->hWnd || !w->isToolWindow) return false;
  w->isPrimary2 = bKeepOpen;
  if (w->engine) w->engine->CountVisibleWindows(false);
  return true;
}

bool CWinEngine::ShowControl(int index, bool bShow) {
  stEngineControl_t* r = OfKindAt(this, index, kKindButton);
  if (!r || !r->hWnd) return false;
  ::ShowWindow(r->hWnd, bShow ? SW_SHOW : SW_HIDE);
  return true;
}

bool CWinEngine::ShowControlCmd(int id, int command) {
  stEngineControl_t* r = FindControlOfKind(id, kKindSlider);
  if (!r) return false;
  HWND track = r->Block<stSliderData_t>().hSlider;
  if (!track) return false;
  ::ShowWindow(track, command);
  return true;
}

bool stEngineControl_t::Show(bool bShow) {
  if (!active || !hWnd) return false;
  // A control on its way out stays hidden.
  bool shown = bShow && !destroying;
  ::ShowWindow(hWnd, shown ? SW_SHOW : SW_HIDE);
  hidden = !shown;
  return true;
}

bool CWinEngine::EnableWindow(int index, bool bEnable) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  ::EnableWindow(w->hWnd, bEnable);
  return true;
}

bool CWinEngine::AddDropShadow(int index, bool bForce) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  if (!w->shadow) SendMessageW(w->hWnd, kEngineMessage, kRequestDropShadow, bForce ? 1 : 0);
  return true;
}

// [SECTION] Titles and closing

bool stEngineWindow_t::SetWindowTitle(stEngineWindow_t* w, const char* text) {
  if (!w || !w->hWnd) return false;
  if (!text) text = "";
  SetWindowTextA(w->hWnd, text);
  stEngineControl_t* r = w->controlRecord;
  if (r && r->IsLive() && r->kind == kKindWindow) r->WindowBlock().title = text;
  return true;
}

bool stEngineWindow_t::SimulateClose(stEngineWindow_t* w) {
  if (!w) return false;
  w->closeButtonPressed = 1;
  if (!w->noClose) w->closeRequested = 1;
  return true;
}

bool stEngineWindow_t::SetClosing(stEngineWindow_t* w) {
  if (!w) return false;
  w->closeRequested = 1;
  return true;
}

bool stEngineWindow_t::SetCloseButton(stEngineWindow_t* w, HWND button) {
  if (!w) return false;
  w->closeButtonHwnd = button;
  return true;
}

bool CWinEngine::SetHideOnClose(int index, bool bHide) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  w->noClose = bHide;
  return true;
}

bool CWinEngine::SetWindowFlag(int index, bool bHideWhenClosed) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w || !w->hWnd) return false;
  w->hideWhenClosed = bHideWhenClosed;
  return true;
}

}  // namespace Quor
