// CWindow's events and waiting: the script's event loop call and the wait under it, the close
// state, size events, widget messages and wake-ups, handler attachment and the vertical-sync calls.
// Invariants:
// - A wait ends on any event of any window; the caller then reads the flags it cares about.
// - GetEvent answers true only for a real event (or its first call): an unbound window, a window
//   that is gone and a halted engine end the script's loop instead of spinning it.
// - The vertical-sync thread reports to a CWindow through the handler here; CWindow objects live
//   for the process, and one that goes stops the thread first when it is the owner.
// GetEvent, call by call:
//   first call                     -> true, no wait
//   window closing                 -> false; after 2001 such calls each one sleeps 100 ms first
//   wait: 0 event / 5 now closing  -> true
//   wait: 1, 2 halted / 4 gone     -> false (4 shows its box on every call)
// Sections: Event loop, Close state, Messages and handlers, Vertical sync
#include <atomic>

#include "app/CQuorkit.h"
#include "controls/QuickForm.h"
#include "engine/CWinEngine.h"
#include "engine/Vsync.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kClosedPollsBeforeSleep = 2000;
constexpr DWORD kClosedPollSleepMs = 100;
constexpr int kFastReturnsWarning = 1000;
constexpr const char* kWaitErrorTitle = "CQuorWin -- WaitforEvent Error";

std::atomic<bool> g_windowClosedFlag{false};

// Reports each display frame to the window that owns the vertical-sync thread as an event.
class CWindowVsyncHandler : public CVsyncHandler {
 public:
  void OnVsync(int, void* window) override {
    if (window) static_cast<CWindow*>(window)->SendWidgetEvent(nullptr);
  }
};

void InstallVsyncHandler() {
  static CWindowVsyncHandler* handler = new CWindowVsyncHandler();
  CVsync::SetHandler(handler);
}

}  // namespace

bool StartVsyncFor(CWindow* window) {
  InstallVsyncHandler();
  return CVsync::Start(window);
}

bool SetWindowClosedFlag(bool set) {
  if (set) g_windowClosedFlag = true;
  return g_windowClosedFlag.load();
}

void ClearWindowClosedFlag() { g_windowClosedFlag = false; }

// [SECTION] Event loop

bool CWindow::CloseTarget(stBinding_t& b) {
  if (!Bound(b)) return false;
  if (!m_extras || m_extras->windowType != 2) return true;
  // A wrapper window answers for the window it stands in.
  return m_parentWindow && m_parentWindow != this && m_parentWindow->Bound(b);
}

bool CWindow::GetEvent(int* status) {
  stBinding_t b;
  if (!Bound(b)) {
    if (status) *status = 4;
    return false;
  }
  b.engine->UpdateAllWindowsNow();
  // A form's wrapper window waits through the application's event pump, as the form's main window
  // would; its own counters and first-event flag are not used on this path.
  if (m_extras && m_extras->windowType == 2) {
    stQuickForm_t form = stQuickForm_t::FromEngine(static_cast<QuickFormEngine*>(m_extras->ownedObject));
    stBinding_t main;
    if (form.main && form.main->GetWindowIndex() > 0 && form.main->Bound(main)) {
      bool answer = CQuorkit::GetEvent(true);
      UpdateMouseRegion();
      return answer;
    }
  }
  if (!m_firstEvent) {
    m_firstEvent = true;
    return true;
  }
  stBinding_t target;
  if (CloseTarget(target) && target.record->WindowClosing()) {
    if (m_closedPolls > kClosedPollsBeforeSleep)
      Sleep(kClosedPollSleepMs);
    else
      m_closedPolls++;
    return false;
  }
  m_closedPolls = 0;
  int waited = WaitforEvent();
  if (status) *status = waited;
  // A window destroyed during the wait ends the loop as well.
  return (waited == 0 || waited == 5) && Bound(b);
}

int CWindow::WaitforEvent() {
  stBinding_t b;
  if (!Bound(b)) return 4;
  b.record->Update(0, true, false);
  int status = b.engine->WaitForEvent(m_index);
  // The region sees the event before the script does.
  UpdateMouseRegion();
  if (status == 0) {
    m_fastReturns = 0;
    stBinding_t target;
    return CloseTarget(target) && target.record->WindowClosing() ? 5 : 0;
  }
  m_fastReturns++;
  HWND owner = b.engine->GetControlHwnd(m_index - 1);
  if (status == 4) {
    // Shown on every call, as its text says: each wait on a window that is gone is reported, not
    // only the first. Where nobody can answer, the box answers itself with a line on standard error.
    MessageBoxA(
        owner,
        "The window for WaitforEvent() call is either not a window, empty, or has been deleted by a "
        "processs.\n\nThere is no way to process events, which will cause an infinite loop when calling "
        "WaitforEvent().\nWaitforEvent() can only be used with valid windows.\n\nNote: This message "
        "will repeat over and over until the program is stopped. This message appears to avoid unsolved "
        "hangs in your program.",
        kWaitErrorTitle, MB_ICONERROR | MB_OK);
    return 4;
  }
  if (m_fastReturns == kFastReturnsWarning) {
    MessageBoxA(
        owner,
        "CQuorWin -- WaitforEvent() is running too fast, wasting system resources and time.\n\nThis happens "
        "if either the Window is invalid, was deleted, or the requested Event Type is unrecognized.\n\n"
        "Please exit the program and address the issue.",
        kWaitErrorTitle, MB_ICONERROR | MB_OK);
    return 2;
  }
  return 1;
}

int CWindow::WaitforClose(int value) {
  stBinding_t b;
  if (!Bound(b)) return -1;
  b.engine->UpdateAllWindows();
  stBinding_t target;
  if (!CloseTarget(target)) return value;
  if (target.record->WindowClosing()) return value;
  if (!target.record->CloseButtonPressed(false)) Show(true);
  while (GetEvent(nullptr)) {
    if (!CloseTarget(target) || target.record->CloseButtonPressed(false)) return value;
  }
  return value;
}

// [SECTION] Close state

bool CWindow::WindowClosing() {
  stBinding_t b;
  // A window that is gone answers as closing, as GetEvent answers false for it at once: a loop
  // that waits until the window is closing ends however the window went.
  if (!CloseTarget(b)) {
    // Gone itself, or a wrapper whose window is gone.
    if (!Bound(b)) return WasOpen();
    return m_parentWindow && m_parentWindow != this && m_parentWindow->WasOpen();
  }
  return b.record->WindowClosing();
}

bool CWindow::CloseButtonPressed(bool peek) {
  stBinding_t b;
  return CloseTarget(b) && b.record->CloseButtonPressed(peek);
}

bool CWindow::ResetClosing() {
  stBinding_t b;
  return CloseTarget(b) && b.record->ResetClosing();
}

bool CWindow::SetClosingAside() {
  stBinding_t b;
  return CloseTarget(b) && b.record->closeRequested.exchange(0) != 0;
}

void CWindow::RestoreClosing(bool wasClosing) {
  stBinding_t b;
  if (wasClosing && CloseTarget(b)) b.record->closeRequested.store(1);
}

CWindow::stResizeEvents_t CWindow::GetResizeEvents() {
  stBinding_t b;
  stResizeEvents_t events;
  if (!Bound(b)) return events;
  events.resizedCount = b.record->resizedCount.load();
  events.resized = b.record->resized.load() != 0;
  events.resizeDoneCount = b.record->resizeDoneCount.load();
  events.resizeDone = b.record->resizeDone.load() != 0;
  return events;
}

// [SECTION] Messages and handlers

bool CWindow::SendWidgetMessage(HWND target, CWindow* sender, int message) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (target) stEngineWindow_t::SendToWindow(b.record, target, sender ? sender : this, message);
  return true;
}

bool CWindow::SendWidgetMessage(CWindow* target, CWindow* sender, int message) {
  stBinding_t b;
  if (!Bound(b) || !target) return false;
  HWND handle = target->GetWindowHandle();
  if (handle) stEngineWindow_t::SendToWindow(b.record, handle, sender ? sender : this, message);
  return true;
}

bool CWindow::SendWidgetEvent(CWindow* other) {
  stBinding_t b;
  if (!Bound(b)) return false;
  HWND target = other ? other->GetWindowHandle() : b.record->hWnd;
  if (target) b.engine->WakeWindow(target);
  return true;
}

bool CWindow::AddMessageHandler(CWindowHandler* handler, void* user) {
  stBinding_t b;
  if (!Bound(b) || !handler) return false;
  handler->engineLink = b.engine;
  handler->served = user;
  StoreNotedHandlerLink(&b.control->WindowBlock().primaryHandler, handler, b.control->index);
  handler->Init(user);
  return true;
}

bool CWindow::SetMessageHandler(CWindowHandler* handler, void* user) {
  if (handler) handler->ownerObject = this;
  if (!AddMessageHandler(handler, user)) return false;
  stBinding_t b;
  if (Bound(b)) b.record->PostWakeEvent(-1);
  return true;
}

// [SECTION] Vertical sync

bool CWindow::VsyncReady(bool peek) {
  if (CVsync::Owner() != this && CVsync::Running()) CVsync::Stop();
  // A pending stop is taken back by the start, which hands the thread to this window at once.
  if (!CVsync::Running()) StartVsyncFor(this);
  if (CVsync::StartFailed()) return true;
  return peek ? CVsync::PeekFrameArrived() : CVsync::TakeFrameArrived();
}

bool CWindow::VsyncStartThread() {
  if (CVsync::Running() && !CVsync::StartFailed() && CVsync::Owner() == this) return true;
  CVsync::Stop();
  return StartVsyncFor(this);
}

bool CWindow::VsyncWait(int) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (CVsync::Running()) CVsync::Stop();
  CVsync::WaitFrame();
  UpdateMouseRegion();
  stBinding_t target;
  return !(CloseTarget(target) && target.record->WindowClosing());
}

}  // namespace Quor
