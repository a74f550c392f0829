// Screen updates and the drawing target: when a window's back buffer is copied to the screen (the
// blit, the throttled update, the after-draw rule, the engine's update timer, paint), whether
// drawing goes to the back buffer or to the window DC, the hold handshake, and the side timer that
// gives idle windows' held-back scroll rows back.
// Invariants:
// - The draw lock serialises drawing into hDrawDC against blits; the blit lock, taken after it,
//   serialises the copy itself. The timer ticks only try the draw lock and never wait for it.
// - The drawing-target switches claim switchBusy with a compare-and-swap, so two switches (or a
//   switch and the record's destruction) never overlap.
// Update modes, as SetAutoUpdate and SetUpdateMode leave them:
//   mode       autoUpdate  updateInterval  timer list  immediateUpdate  a draw updates the screen
//   off        0           (kept)          no          0                never
//   on         2           10              no          0                when 10 ms have passed
//   timer      2           0               yes         0                never (the timer does)
//   immediate  2           10              no          1                always
// Sections: Auto-update list, Blits and updates, Update modes, Timer, Engine-wide updates,
// Paint, Drawing target, Holds
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

constexpr int kBlitTries = 100;

// Copies the top-left client-sized part of the back buffer to the window. A clip set on the window
// limits drawing, so it sits in the window DC too (direct drawing goes there); the copy of what the
// back buffer already holds is lifted out of it, else drawing done before the clip, or outside it
// before a later drawing target switch, would never reach the screen while the clip lasts, and
// whether it did would hang on when the window's first paint came. Runs under the draw lock.
int CopyBackToWindow(stEngineWindow_t* window) {
  HRGN clip = window->clipOn ? window->hClipRegion : nullptr;
  if (clip) SelectClipRgn(window->hWindowDC, nullptr);
  // Only what was drawn since the last copy goes, when the window still shows that copy.
  int result =
      BitBltChanges(window->hWindowDC, window->clientRect.right, window->clientRect.bottom, window->hBackDC);
  if (clip) SelectClipRgn(window->hWindowDC, clip);
  return result;
}

// Retries the copy while it fails; answers the last result.
int BlitRetried(stEngineWindow_t* window) {
  int result = 0;
  for (int attempt = 0; attempt < kBlitTries; attempt++) {
    result = window->Blit(false);
    if (result) break;
    Sleep(0);
  }
  return result;
}

void SetClocks(stEngineWindow_t* window, long now) {
  window->lastUpdate = now;
  window->lastUpdate2 = now;
}

// Claims the switch word for a switch (1 or 2), waiting while another switch runs.
void ClaimSwitch(stEngineWindow_t* window, int32_t mark) {
  for (;;) {
    int32_t expected = 0;
    if (window->switchBusy.compare_exchange_weak(expected, mark)) return;
    Sleep(0);
  }
}

}  // namespace

// [SECTION] Auto-update list

stAutoUpdateList_t::stAutoUpdateList_t() { m_items.reserve(kGrowStep); }

bool stAutoUpdateList_t::Contains(const stEngineWindow_t* window) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (stEngineWindow_t* w : m_items)
    if (w == window) return true;
  return false;
}

bool stAutoUpdateList_t::Append(stEngineWindow_t* window) {
  std::lock_guard<std::mutex> hold(m_lock);
  if ((int)m_items.size() >= kLimit) return false;
  if (m_items.size() == m_items.capacity()) m_items.reserve(m_items.size() + kGrowStep);
  m_items.push_back(window);
  return true;
}

bool stAutoUpdateList_t::Remove(const stEngineWindow_t* window, bool* empty) {
  std::lock_guard<std::mutex> hold(m_lock);
  bool found = false;
  for (size_t i = 0; i < m_items.size(); i++) {
    if (m_items[i] == window) {
      m_items.erase(m_items.begin() + (long)i);
      found = true;
      break;
    }
  }
  if (empty) *empty = m_items.empty();
  return found;
}

int stAutoUpdateList_t::Count() {
  std::lock_guard<std::mutex> hold(m_lock);
  return (int)m_items.size();
}

bool CWinEngine::RemoveAutoUpdate(stEngineWindow_t* window) {
  if (!autoUpdateList) return false;
  bool empty = false;
  autoUpdateList->Remove(window, &empty);
  if (empty) {
    // A timer belongs to its thread: off the GUI thread the next tick stops it.
    if (timerRunning && OnGuiThread() && hEngineWindow) KillTimer(hEngineWindow, kUpdateTimerId);
    timerRunning = 0;
  }
  return true;
}

// [SECTION] Blits and updates

int stEngineWindow_t::Blit(bool bForce) {
  if (!updatesEnabled) return 1;
  if (!((onBackBuffer && dirty) || (bForce && syncAck == 0))) return 1;
  LockBlit();
  dirty = 0;
  int result = CopyBackToWindow(this);
  if (realTime) {
    // The one-pixel read-back waits for the copy to reach the window; its result is not asked.
    result = 1;
    if (drawMode != 1) BitBlt(hBackDC, 0, 0, 1, 1, hWindowDC, 0, 0, SRCCOPY | CAPTUREBLT);
  }
  UnlockBlit();
  return result;
}

bool stEngineWindow_t::Update(int minMs, bool bEnable, bool bLocked) {
  if (bEnable)
    updatesEnabled = 1;
  else if (!updatesEnabled)
    return true;
  if (!onBackBuffer) return false;
  long now = QuorClockMs();
  if (minMs > 0 && now - lastUpdate2 < minMs) return false;
  SetClocks(this, now);
  int32_t saved = updatesEnabled.exchange(1);
  if (!bLocked) LockDraw(35);
  int result = BlitRetried(this);
  updatesEnabled = saved;
  if (!bLocked) UnlockDraw();
  return result != 0;
}

bool stEngineWindow_t::UpdateIfDue(bool bIfDirty, bool bForce) {
  if (!autoUpdate && !bForce) return true;
  if (bIfDirty && dirty) {
    if (updatesEnabled && onBackBuffer) {
      SetClocks(this, QuorClockMs());
      int32_t saved = updatesEnabled.exchange(1);
      LockDraw(35);
      BlitRetried(this);
      updatesEnabled = saved;
      UnlockDraw();
    }
    return true;
  }
  Update(updateInterval, false, false);
  return true;
}

void stEngineWindow_t::AfterDrawUpdate() {
  UnlockDraw();
  AfterDrawUnlocked();
}

void stEngineWindow_t::AfterDrawUnlocked() {
  // Release is all the copy needs (the pixels come before the flag); the drawing calls come here
  // once each, and a sequentially consistent store is a full barrier every time.
  dirty.store(1, std::memory_order_release);
  if (immediateUpdate) {
    if (!skipNextUpdate) Update(0, false, false);
    skipNextUpdate = 0;
    return;
  }
  int interval = updateInterval;
  if (autoUpdate && interval && QuorClockMs() - lastUpdate >= interval) Update(0, false, false);
}

// [SECTION] Update modes

bool stEngineWindow_t::SetAutoUpdate(bool bOn, bool bTimer) {
  if (!updatesEnabled) return true;
  immediateUpdate = 0;
  if (!bOn) {
    autoUpdate = 0;
    if (engine) engine->RemoveAutoUpdate(this);
    return true;
  }
  updateInterval = 10;
  autoUpdate = 2;
  if (!bTimer) {
    if (engine) engine->RemoveAutoUpdate(this);
  } else if (engine && engine->autoUpdateList && !engine->autoUpdateList->Contains(this)) {
    if (engine->autoUpdateList->Append(this) && !engine->timerRunning && engine->hEngineWindow)
      SendMessageW(engine->hEngineWindow, kEngineMessage, kRequestStartUpdateTimer, 0);
  }
  if (bTimer) updateInterval = 0;
  updatesEnabled = 1;
  LockDraw(36);
  Blit(false);
  UnlockDraw();
  return true;
}

bool stEngineWindow_t::SetUpdateMode(bool bImmediate) {
  immediateUpdate = bImmediate;
  autoUpdate = bImmediate ? 2 : 0;
  return true;
}

bool stEngineWindow_t::SetNoUpdate(bool bNoUpdate) {
  updatesEnabled = !bNoUpdate;
  return true;
}

// [SECTION] Timer

void CWinEngine::OnUpdateTimer() {
  if (!timerRunning) {
    // The list emptied off the GUI thread: the timer stops here, on its own thread.
    KillTimer(hEngineWindow, kUpdateTimerId);
    return;
  }
  if (!autoUpdateList) return;
  long now = QuorClockMs();
  autoUpdateList->ForEach([now](stEngineWindow_t* window) {
    if (!window || !window->dirty || now - window->lastUpdate2 < window->updateInterval) return;
    SetClocks(window, now);
    if (window->onBackBuffer && window->updatesEnabled && window->hWnd)
      PostMessageW(window->hWnd, kEngineMessage, kRequestUpdateTick, 0);
  });
}

bool CWinEngine::WatchKeptSides() {
  // Sequentially consistent, as the window's sideKept store before it and the tick's steps: the
  // tick either finds the window's flag or is found running here (see OnSideTimer).
  if (sideTimerRunning.load(std::memory_order_seq_cst)) return true;
  if (sideTimerRunning.exchange(1, std::memory_order_seq_cst)) return true;
  if (hEngineWindow && PostMessageW(hEngineWindow, kEngineMessage, kRequestStartSideTimer, 0)) return true;
  sideTimerRunning.store(0);
  return false;
}

void CWinEngine::OnSideTimer() {
  // Cleared before the walk: a window that starts keeping its pages after the walk passed it finds
  // the flag clear and asks for the timer again (its request comes after any KillTimer here).
  sideTimerRunning.store(0, std::memory_order_seq_cst);
  const long now = QuorClockMs();
  bool kept = false;
  for (stWindowNode_t* node = windowList.load(std::memory_order_acquire); node;
       node = node->next.load(std::memory_order_acquire)) {
    stEngineWindow_t* window = node->window;
    if (window && window->sideKept.load(std::memory_order_seq_cst) && !window->GiveBackIdleSide(now))
      kept = true;
  }
  if (kept)
    sideTimerRunning.store(1, std::memory_order_seq_cst);
  else
    KillTimer(hEngineWindow, kSideTimerId);
}

// [SECTION] Engine-wide updates

namespace {

// The shown windows, found through the window list rather than every record. A hidden window
// (a closed one that is kept, say) is passed by: its paint copies its back buffer when it is
// shown again.
template <class Fn>
void ForEachShownWindow(CWinEngine* engine, Fn fn) {
  for (stEngineWindow_t* window : engine->ShownWindows()) {
    stEngineControl_t* r = window->controlRecord;
    if (!r || !r->active || r->kind != kKindWindow || !r->window || !IsWindowVisible(r->hWnd)) continue;
    fn(r->window);
  }
}

}  // namespace

bool CWinEngine::UpdateAllWindows() {
  ForEachShownWindow(this, [](stEngineWindow_t* w) { w->UpdateIfDue(true, false); });
  return true;
}

bool CWinEngine::UpdateAllWindowsNow() {
  ForEachShownWindow(this, [](stEngineWindow_t* w) { w->UpdateIfDue(true, true); });
  return true;
}

// [SECTION] Paint

void stEngineWindow_t::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hWnd, &ps);
  bool createdHidden = controlRecord && controlRecord->createHidden;
  if (firstPaintDone == 0 && !createdHidden) {
    // The first paint shows the background, with whatever was drawn into the back buffer before
    // it came over it: drawing done between creation and the first paint is never lost. When the
    // window's own buffer covers the whole client area the copy writes every pixel the fill would,
    // so the fill is left out (a full-screen window would otherwise be painted twice); it is done
    // only where the buffer falls short or the copy fails.
    const bool covered =
        ownBitmapSelected && dibBits && dibWidth >= clientRect.right && dibHeight >= clientRect.bottom;
    if (!covered ||
        !BitBlt(dc, 0, 0, clientRect.right, clientRect.bottom, hBackDC, 0, 0, SRCCOPY | CAPTUREBLT)) {
      FillRect(dc, &clientRect, hBgBrush);
      BitBlt(dc, 0, 0, clientRect.right, clientRect.bottom, hBackDC, 0, 0, SRCCOPY | CAPTUREBLT);
    }
    firstPaintDone++;
  } else if (!onBackBuffer) {
    Blit(true);
  } else if (updatesEnabled) {
    // A local rectangle: the record's copy is read by the drawing thread and changes only with
    // the window's size, not at every paint.
    RECT client{};
    GetClientRect(hWnd, &client);
    BitBlt(dc, 0, 0, client.right, client.bottom, hBackDC, 0, 0, SRCCOPY | CAPTUREBLT);
  }
  EndPaint(hWnd, &ps);
}

// [SECTION] Drawing target

bool stEngineWindow_t::IsObscured() {
  if (clipOn && hClipRegion) SelectClipRgn(hWindowDC, hClipRegion);
  RECT box{0, 0, 0, 0};
  int result = ERROR;
  for (int attempt = 0; attempt < kBlitTries; attempt++) {
    result = GetClipBox(hWindowDC, &box);
    if (result != ERROR) break;
    Sleep(0);
  }
  // The window DC keeps the clip it had: direct drawing after the test must stay inside it.
  if (clipOn) SelectClipRgn(hWindowDC, hClipRegion ? hClipRegion : hDefaultClip);
  if (result == COMPLEXREGION) return true;
  return box.left != clientRect.left || box.top != clientRect.top || box.right != clientRect.right ||
         box.bottom != clientRect.bottom;
}

void stEngineWindow_t::DrawToBackBuffer() {
  ClaimSwitch(this, 2);
  LockDraw(31);
  GdiFlush();
  UnlockDraw();
  if (!onBackBuffer && drawMode != 1) {
    LockDraw(31);
    BitBlt(hBackDC, 0, 0, clientRect.right, clientRect.bottom, hWindowDC, 0, 0, SRCCOPY | CAPTUREBLT);
    hDrawDC = hBackDC;
    onBackBuffer = 1;
    UnlockDraw();
  }
  if (engine) engine->ForEachChildWindow(hWnd, [](stEngineWindow_t* child) { child->DrawToBackBuffer(); });
  LockDraw(31);
  Blit(false);
  UnlockDraw();
  switchBusy = 0;
  GdiFlush();
}

void stEngineWindow_t::DrawToWindow() {
  if (inSizeMove || !onBackBuffer) return;
  ClaimSwitch(this, 1);
  int mode = drawMode;
  bool toWindow = mode == 1 || (mode == 0 && !IsObscured());
  if (toWindow) {
    LockDraw(30);
    CopyBackToWindow(this);
    hDrawDC = hWindowDC;
    onBackBuffer = 0;
    UnlockDraw();
  } else if (engine) {
    engine->ForEachChildWindow(hWnd, [](stEngineWindow_t* child) { child->DrawToWindow(); });
  }
  LockDraw(30);
  Blit(true);
  UnlockDraw();
  switchBusy = 0;
}

namespace {

// Sets the mode word, then lets both switches decide: mode 1 ends on the window DC, 2 on the buffer.
bool SetEngineMode(CWinEngine* engine, int id, int mode) {
  stEngineWindow_t* window = engine->FindWindowById(id);
  if (!window) return false;
  window->drawMode = mode;
  window->DrawToBackBuffer();
  window->DrawToWindow();
  return true;
}

}  // namespace

bool CWinEngine::SetEngineMode1(int id) { return SetEngineMode(this, id, 1); }

bool CWinEngine::SetEngineMode2(int id) { return SetEngineMode(this, id, 2); }

// Both switches run on the GUI thread (title-bar press and release) and on a thread making a window.
// The status window's own switch claims its switch word; the surface's copy runs under the surface
// lock. Neither the switch (whose claim may Sleep, where a suspended thread parks) nor the obscured
// test (whose retries Sleep) runs under that lock, so a thread holding it never waits.
void CWinEngine::BufferMainWindow() {
  GdiFlush();
  if (statusWindow) statusWindow->DrawToBackBuffer();
  if (!surface.hasContent) {
    surface.lock.Lock();
    if (!surface.hasContent && surface.memoryDC && surface.windowDC) {
      BitBlt(surface.memoryDC, 0, 0, surface.clientRect.right, surface.clientRect.bottom, surface.windowDC, 0,
             0, SRCCOPY | CAPTUREBLT);
      surface.textDC = surface.memoryDC;
      surface.hasContent = 1;
    }
    surface.lock.Unlock();
  }
  GdiFlush();
}

void CWinEngine::UnbufferMainWindow() {
  if (!statusWindow) return;
  statusWindow->DrawToWindow();
  if (!surface.hasContent || statusWindow->IsObscured()) return;
  surface.lock.Lock();
  if (surface.hasContent && surface.memoryDC && surface.windowDC) {
    BitBlt(surface.windowDC, 0, 0, surface.clientRect.right, surface.clientRect.bottom, surface.memoryDC, 0,
           0, SRCCOPY | CAPTUREBLT);
    surface.textDC = surface.windowDC;
    surface.hasContent = 0;
  }
  surface.lock.Unlock();
}

// [SECTION] Holds

bool CWinEngine::HoldWindow(int id, bool bHold) {
  stEngineWindow_t* window = FindWindowById(id);
  if (!window) return false;
  if (!bHold) {
    UpdateWindowNow(id);
    window->syncAck = 0;
    return true;
  }
  if (window->syncAck) return true;
  if (!PostMessageW(window->hWnd, kEngineMessage, kRequestSyncAck, 0)) return false;
  // The window may go before it handles the request; the wait then gives up instead of spinning on.
  long start = QuorClockMs();
  for (;;) {
    if (FindWindowById(id) != window || QuorClockMs() - start > 5000) return false;
    if (window->syncAck) return true;
    Sleep(0);
  }
}

bool CWinEngine::UpdateWindowNow(int id) {
  stEngineWindow_t* window = FindWindowById(id);
  if (!window) return false;
  window->updatesEnabled = 1;
  if (!window->onBackBuffer) return false;
  SetClocks(window, QuorClockMs());
  window->LockDraw(35);
  int result = BlitRetried(window);
  window->UnlockDraw();
  return result != 0;
}

}  // namespace Quor
