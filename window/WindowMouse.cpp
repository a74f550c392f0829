// CWindow's mouse queries: the flags the GUI thread records for each press, move, drag and wheel
// turn, read and cleared here, and mouse capture.
// Invariants:
// - Flags are cleared with one atomic step each (never a store of a changed copy), so a flag the
//   GUI thread sets between the read and the clear is not lost.
// - The drag positions and the pending press are read and written under the window's mouse lock,
//   which the GUI thread takes when it records a press or a drag move.
// A flag query, event by event (peek false):
//   press      -> clicked set, pending press set     MouseClicked: true once, then false
//   drag move  -> drag moved set                     MouseDragEvent: true once per move batch
//   release    -> drag ended set                     MouseDragEnded: true once
// Sections: Flags, Drag, Wheel and positions, Capture
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Holds a window's mouse lock for a scope.
class CMouseLock {
 public:
  explicit CMouseLock(stEngineWindow_t* w) : m_word(&w->mouseLock) { SpinLockWord(m_word); }
  ~CMouseLock() { m_word->Release(); }
  CMouseLock(const CMouseLock&) = delete;
  CMouseLock& operator=(const CMouseLock&) = delete;

 private:
  stLockWord_t* m_word;
};

}  // namespace

// [SECTION] Flags

bool CWindow::MouseButtonDown() {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseButtonDown(b.record);
}

bool CWindow::MouseRButtonDown() {
  stBinding_t b;
  return Bound(b) && CWinEngine::MouseRButtonDown(0);
}

bool CWindow::MouseClicked(bool peek) {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseClicked(b.record, peek);
}

bool CWindow::MouseMoved(bool peek) {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseMoved(b.record, peek);
}

bool CWindow::MouseRClicked(bool peek) {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseRightClicked(b.record, peek);
}

bool CWindow::MouseDragEnded(int peek) {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseDragEnded(b.record, peek);
}

bool CWindow::MouseDragPending(int peek) {
  stBinding_t b;
  return Bound(b) && stEngineWindow_t::MouseDragEvent(b.record, peek);
}

bool CWindow::CaptureReleased(bool peek) {
  stBinding_t b;
  if (!Bound(b)) return false;
  return peek ? b.record->captureLost.load() != 0 : b.record->captureLost.exchange(0) != 0;
}

// [SECTION] Drag

bool CWindow::MouseDragEvent(bool includeClick, int peek) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CMouseLock hold(b.record);
  bool result = stEngineWindow_t::MouseDragEvent(b.record, peek);
  if (includeClick && b.record->dragPending) result = true;
  b.record->dragPending = 0;
  return result;
}

POINT CWindow::MouseDragPos() {
  stBinding_t b;
  if (!Bound(b)) return POINT{0, 0};
  CMouseLock hold(b.record);
  return b.record->dragPos;
}

POINT CWindow::MouseDragPrev() {
  stBinding_t b;
  if (!Bound(b)) return POINT{0, 0};
  CMouseLock hold(b.record);
  POINT previous = b.record->dragPrevPos;
  b.record->dragPrevPos = b.record->dragPos;
  return previous;
}

bool CWindow::ResetMouseDrag() {
  stBinding_t b;
  if (!Bound(b)) return false;
  stEngineWindow_t* w = b.record;
  CMouseLock hold(w);
  w->mouseState.fetch_and((uint16_t)~(kMouseDragArmed | kMouseDragMoved | kMouseDragEnded));
  w->clickSeen = 0;
  w->dragPending = 0;
  return true;
}

POINT CWindow::GetDragStartPos() {
  stBinding_t b;
  return Bound(b) ? stEngineWindow_t::GetDragStart(b.record) : POINT{0, 0};
}

// [SECTION] Wheel and positions

bool CWindow::MouseWheelMoved(int& steps, bool peek) {
  stBinding_t b;
  return Bound(b) && b.engine->MouseWheelMoved(m_index - 1, &steps, peek);
}

bool CWindow::MouseWheelFlag(bool peek) {
  stBinding_t b;
  if (!Bound(b)) return false;
  return peek ? b.record->wheelPending.load() != 0 : b.record->wheelPending.exchange(0) != 0;
}

int CWindow::TakeMouseWheelSteps() {
  stBinding_t b;
  return Bound(b) ? b.engine->GetWheelSteps(m_index - 1, true) : 0;
}

stOptInt_t CWindow::MouseWheelMoved(bool peek) {
  stOptInt_t out;
  out.present = MouseWheelMoved(out.value, peek);
  if (!out.present) out.value = 0;
  return out;
}

POINT CWindow::GetMousePos() {
  stBinding_t b;
  if (!Bound(b)) return POINT{0, 0};
  POINT p{0, 0};
  stEngineWindow_t::GetMousePos(b.record, (int*)&p.x, (int*)&p.y);
  return p;
}

POINT CWindow::GetMouseClickPos() {
  stBinding_t b;
  if (!Bound(b)) return POINT{0, 0};
  POINT p{0, 0};
  stEngineWindow_t::GetMouseClickPos(b.record, (int*)&p.x, (int*)&p.y);
  return p;
}

// [SECTION] Capture

bool CWindow::CaptureMouse(bool autoRelease) {
  stBinding_t b;
  return Bound(b) && b.engine->CaptureMouse(m_index - 1, autoRelease);
}

bool CWindow::ReleaseCapture() {
  stBinding_t b;
  return Bound(b) && b.engine->ReleaseCapture(m_index - 1);
}

bool CWindow::ReportMouseEvents(bool on) {
  stBinding_t b;
  return Bound(b) && b.engine->ReportMouseEvents(m_index - 1, on);
}

}  // namespace Quor
