// The caller's small operations on a window's mouse state, drawing and text state, widget
// messages to other windows, the event link and callback, and a control's hover text.
// Invariants:
// - The mouse bits are set by the GUI thread and cleared here, each with one atomic step, so a
//   bit set between the read and the clear is never lost.
// - A posted widget message is a heap copy that belongs to the message: the receiver frees it
//   (or the sender, when the post fails). A sent message uses the sender's own block.
// - Text the GUI thread reads while it runs (the hover text) is written on the GUI thread.
// Sections: Mouse, Drawing and text state, Messages and links, Controls, Creation in a window
#include <algorithm>

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

stEngineWindow_t* WindowAt(CWinEngine* engine, int index) {
  stEngineControl_t* r = engine->FindControl(index);
  return r && r->kind == kKindWindow ? r->window : nullptr;
}

// The bit, cleared unless kept.
bool TakeBit(stEngineWindow_t* w, uint16_t bit, bool keep) {
  if (!w) return false;
  if (keep) return (w->mouseState.load() & bit) != 0;
  return (w->mouseState.fetch_and((uint16_t)~bit) & bit) != 0;
}

}  // namespace

void SpinLockWord(stLockWord_t* word) {
  if (!word) return;
  while (!word->TryTake()) {
  }
}

// [SECTION] Mouse

bool CWinEngine::CaptureMouse(int index, bool bReleaseOnUp) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window) return false;
  return r->window->CaptureMouse(bReleaseOnUp);
}

bool CWinEngine::ReleaseCapture(int index) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window) return false;
  stEngineWindow_t* w = r->window;
  if (w->captured.exchange(0)) SendMessageW(w->hWnd, kEngineMessage, kRequestReleaseCapture, 0);
  return true;
}

bool CWinEngine::ReportMouseEvents(int index, bool bReport) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  w->dragByClient = bReport;
  return true;
}

// The buttons as the system sees them now: the caller's thread reads no input messages, so its
// own per-thread key state would never change.
bool stEngineWindow_t::MouseButtonDown(stEngineWindow_t* w) {
  return w && GetAsyncKeyState(VK_LBUTTON) < 0 && (w->mouseState.load() & kMouseLeftDown);
}

bool CWinEngine::MouseRButtonDown(int) { return GetAsyncKeyState(VK_RBUTTON) < 0; }

bool stEngineWindow_t::MouseMoved(stEngineWindow_t* w, bool bKeep) { return TakeBit(w, kMouseMoved, bKeep); }

bool stEngineWindow_t::MouseClicked(stEngineWindow_t* w, bool bKeep) {
  return TakeBit(w, kMouseClicked, bKeep);
}

bool stEngineWindow_t::MouseRightPressed(stEngineWindow_t* w, bool bKeep) {
  return TakeBit(w, kMouseRightPressed, bKeep);
}

bool stEngineWindow_t::MouseRightClicked(stEngineWindow_t* w, bool bKeep) {
  return TakeBit(w, kMouseRightClicked, bKeep);
}

bool stEngineWindow_t::MouseDragEvent(stEngineWindow_t* w, int bKeep) {
  return TakeBit(w, kMouseDragMoved, bKeep == 1);
}

bool stEngineWindow_t::MouseDragEnded(stEngineWindow_t* w, int bKeep) {
  return TakeBit(w, kMouseDragEnded, bKeep == 1);
}

bool CWinEngine::MouseWheelMoved(int index, int* steps, bool bKeep) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window) return false;
  stEngineWindow_t* w = r->window;
  if (bKeep) {
    bool pending = w->wheelPending.load() != 0;
    if (pending && steps) *steps = w->wheelSteps.load();
    return pending;
  }
  // The pending flag first, then the steps, each in one step: a turn recorded in between is
  // reported now, and at worst a later query sees a pending turn of 0 steps.
  if (!w->wheelPending.exchange(0)) return false;
  int taken = w->wheelSteps.exchange(0);
  if (steps) *steps = taken;
  return true;
}

int CWinEngine::GetWheelSteps(int index, bool bClear) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->window) return 0;
  stEngineWindow_t* w = r->window;
  if (!bClear) return w->wheelSteps.load();
  // Flag first, then the steps, each in one step (as MouseWheelMoved): a turn the GUI thread
  // records between the two is taken now, and at worst a later flag query sees a turn of 0 steps.
  w->wheelPending.exchange(0);
  return w->wheelSteps.exchange(0);
}

bool stEngineWindow_t::GetMouseClickPos(stEngineWindow_t* w, int* x, int* y) {
  if (!w) return false;
  if (x) *x = w->clickPos.x;
  if (y) *y = w->clickPos.y;
  return w->mouseSeen != 0;
}

POINT stEngineWindow_t::GetDragStart(stEngineWindow_t* w) {
  if (!w) return POINT{0, 0};
  SpinLockWord(&w->mouseLock);
  POINT p = (w->mouseState.load() & kMouseDragArmed) ? w->dragStart : w->dragEndStart;
  w->mouseLock.Release();
  return p;
}

bool stEngineWindow_t::GetMousePos(stEngineWindow_t* w, int* x, int* y) {
  if (!w) return false;
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(w->hWnd, &p);
  w->mousePos = p;
  if (x) *x = p.x;
  if (y) *y = p.y;
  return w->mouseSeen != 0;
}

// [SECTION] Drawing and text state

COLORREF stEngineWindow_t::GetDrawColor(stEngineWindow_t* w) { return w ? w->drawColor : 0; }

int stEngineWindow_t::GetPenSize(stEngineWindow_t* w) { return w ? w->penSize : 0; }

void stEngineWindow_t::SetPenSize(stEngineWindow_t* w, int n) {
  if (w) w->penSize = n < 0 ? 0 : n;
}

int stEngineWindow_t::GetBkMode(stEngineWindow_t* w) { return w ? ::GetBkMode(w->hDrawDC) : 0; }

bool stEngineWindow_t::SetBkMode(stEngineWindow_t* w, int mode) {
  if (!w) return false;
  ::SetBkMode(w->hDrawDC, mode);
  return true;
}

void stEngineWindow_t::SetWriteColumn(stEngineWindow_t* w, int n) {
  if (w) w->writePos.x = ClampCoord((long long)n * w->charWidth);
}

bool CWinEngine::SetWriteIndent(int index, int n) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  n = std::clamp(n, 0, kCoordLimit);
  w->leftMargin = n;
  w->writePos.x = n;
  return true;
}

bool stEngineWindow_t::SetLineGap(stEngineWindow_t* w, int n) {
  if (!w) return false;
  // Held within the coordinate limit, as the margin is: a line's step adds it to the write position.
  w->lineGap = std::clamp(n, 0, kCoordLimit);
  return true;
}

bool stEngineWindow_t::SetWordWrap(stEngineWindow_t* w, bool bWrap) {
  if (!w) return false;
  w->wrapOn = bWrap;
  return true;
}

bool CWinEngine::SetWindowControlValue(int index, int value) {
  stEngineWindow_t* w = WindowAt(this, index);
  if (!w) return false;
  w->noScrolling = value;
  return true;
}

bool stEngineWindow_t::ClipWindow(stEngineWindow_t* w, int left, int top, int right, int bottom,
                                  bool bAllowScroll) {
  if (!w || w->hClipRegion) return false;
  HRGN region = CreateRectRgn(left, top, right, bottom);
  GdiFlush();
  if (!region) return false;
  CDrawLock hold(w, 36);
  w->clipAllowScroll = bAllowScroll;
  w->hClipRegion = region;
  if (w->hBackDC) SelectClipRgn(w->hBackDC, region);
  if (w->hWindowDC) SelectClipRgn(w->hWindowDC, region);
  w->clipOn = 1;
  w->writePos = {0, 0};
  w->clipRect = RECT{left, top, right, bottom};
  // The text area becomes the clip rectangle.
  w->UpdateTextMetrics(nullptr, false);
  return true;
}

bool stEngineWindow_t::ClearClipRegion(stEngineWindow_t* w) {
  if (!w) return false;
  GdiFlush();
  if (!w->hClipRegion) return true;
  CDrawLock hold(w, 36);
  if (w->hBackDC) SelectClipRgn(w->hBackDC, nullptr);
  if (w->hWindowDC) SelectClipRgn(w->hWindowDC, nullptr);
  DeleteObject(w->hClipRegion);
  w->hClipRegion = nullptr;
  w->clipOn = 0;
  w->UpdateTextMetrics(nullptr, false);
  return true;
}

int stEngineWindow_t::SetDirectMode(stEngineWindow_t* w, bool bNoSwitch) {
  if (!w) return 0;
  w->drawMode = 1;
  if (!bNoSwitch) {
    w->DrawToBackBuffer();
    w->DrawToWindow();
  }
  return 1;
}

bool stEngineWindow_t::SetRealTime(stEngineWindow_t* w, bool bRealTime) {
  if (!w) return false;
  w->realTime = bRealTime;
  return true;
}

const char* CWinEngine::GetFontDescription(HFONT font) {
  for (stFontRecord_t* r = fontList; r; r = r->next) {
    if (r->regular != font) continue;
    if (r->description[0]) return r->description;
    return r->name.GetText();
  }
  return nullptr;
}

// [SECTION] Messages and links

bool stEngineWindow_t::PostToWindow(stEngineWindow_t* w, HWND target, void* sender, int value) {
  if (!w || !target) return false;
  w->outMessage = stWidgetMessage_t{sender, value, (uint8_t)(target != w->hWnd), 0};
  // The message carries its own copy: a second post or the sender's end leaves it intact.
  auto* copy = new stWidgetMessage_t(w->outMessage);
  copy->posted = 1;
  if (!PostMessageW(target, kEngineMessage, kRequestWidgetMessage, (LPARAM)copy)) {
    delete copy;
    return false;
  }
  return true;
}

bool stEngineWindow_t::SendToWindow(stEngineWindow_t* w, HWND target, void* sender, int value) {
  if (!w || !target) return false;
  w->outMessage = stWidgetMessage_t{sender, value, (uint8_t)(target != w->hWnd), 0};
  SendMessageW(target, kEngineMessage, kRequestWidgetMessage, (LPARAM)&w->outMessage);
  return true;
}

stEngineControl_t* stEngineWindow_t::SetTransparentParent(stEngineWindow_t* w, stEngineWindow_t* other) {
  if (!w || !w->controlRecord) return nullptr;
  stEngineControl_t* own = w->controlRecord;
  stEngineControl_t* target = other ? other->controlRecord : nullptr;
  if (target && target->active) {
    if (target->engine) target->engine->NoteLink(own, target);
    own->linkTarget = target;
    own->linkType = 2;
  } else {
    own->linkTarget = nullptr;
    own->linkType = 0;
  }
  return own;
}

bool CWinEngine::SetEventCallback(void (*function)(void* user, void* data)) {
  std::lock_guard hold(eventLock);
  eventFunction = function;
  eventCallable = nullptr;
  eventUser = nullptr;
  eventPassEngine = 1;
  return true;
}

// [SECTION] Controls

int CWinEngine::TrackbarGetPos(HWND trackbar) { return (int)SendMessageW(trackbar, TBM_GETPOS, 0, 0); }

bool CWinEngine::FocusButton(int index) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindButton || !r->hWnd) return false;
  SendMessageW(r->hWnd, kEngineMessage, kRequestSetFocus, 0);
  return true;
}

bool CWinEngine::SliderMoved(stEngineControl_t* slider, bool bKeep, uint8_t reader) {
  if (!slider || !slider->active || slider->kind != kKindSlider) return false;
  std::atomic_ref<uint8_t> moved(slider->Block<stSliderData_t>().moved);
  if (bKeep) return (moved.load(std::memory_order_acquire) & reader) != 0;
  return (moved.fetch_and(uint8_t(~reader), std::memory_order_acq_rel) & reader) != 0;
}

bool stEngineControl_t::SetHoverText(const char* text) {
  if (!hoverCallback || !hoverHost) return false;
  bool written = false;
  GuiCallable write = [this, text, &written] {
    hoverText = text ? text : "";
    hoverTextSet = text && text[0];
    written = true;
  };
  if (engine) engine->CallOnGuiThread(&write);
  // Without a running GUI thread no tip can be reading the text.
  if (!written) write();
  return true;
}

// [SECTION] Creation in a window

namespace {

// The window record of a live window record, or null.
stEngineWindow_t* LiveWindowOf(stEngineControl_t* r) { return r && r->IsLiveWindow() ? r->window : nullptr; }

}  // namespace

int CWinEngine::NewButton(int type, int windowId, int x, int y, int width, int height, const wchar_t* caption,
                          const char* options) {
  stEngineWindow_t* w = LiveWindowOf(FindById(windowId));
  return w ? CreateButton(w, type, x, y, width, height, caption, options) : 0;
}

int CWinEngine::NewEditBox(int windowId, int x, int y, int width, int height, const char* options,
                           bool createHidden) {
  stEngineWindow_t* w = LiveWindowOf(FindById(windowId));
  return w ? CreateEditBox(w, x, y, width, height, options, createHidden) : 0;
}

int CWinEngine::NewComboBox(int windowIndex, int x, int y, int width, int height, const char* options) {
  stEngineWindow_t* w = LiveWindowOf(FindControl(windowIndex));
  return w ? CreateComboBox(w, x, y, width, height, options) : 0;
}

int CWinEngine::NewListBox(int windowIndex, int x, int y, int width, int height, const char* options) {
  stEngineWindow_t* w = LiveWindowOf(FindControl(windowIndex));
  return w ? CreateListBox(w, x, y, width, height, options) : 0;
}

}  // namespace Quor
