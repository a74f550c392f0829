// The handler interfaces through which the engine reports what happens in a window or control to
// caller-side objects: CWindowHandler and the five control handler bases.
// Invariants:
// - Operations are called on the GUI thread only, each call counted in the handler's busy count.
//   The link is read and the count raised under one engine-wide lock, and a destructor clears
//   every link to its object under the same lock before it waits for the count to fall to 0: once
//   the destructor has let go of the lock, no new call can start, and the wait covers the rest.
// - A destructor running on the GUI thread (inside a handler call or a window's teardown) does not
//   wait: the calls in flight are its own callers on the same thread.
// - A control handler's destructor waits at most kHandlerWaitMs for calls in flight, so a call
//   that never returns cannot hang its caller; the calls it stops waiting for are disowned and
//   end without touching the object. A window handler's destructor waits for them all.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
struct stEngineControl_t;

// The state every handler carries: the engine link, the message information the engine writes
// before each message, the after flag of a second call and the busy count.
class CHandlerState {
 public:
  CHandlerState(const CHandlerState&) = delete;
  CHandlerState& operator=(const CHandlerState&) = delete;

  void SetMessageInfo(int id, const char* name, void* owner, bool after) {
    controlId = id;
    controlName = name;
    ownerObject = owner;
    afterFlag = after;
  }
  // What the engine tells a handler before each message to its control (an edit box's among
  // them): the control's user id (or -1), its name and its front end; the after flag is cleared.
  void SetContext(int id, const char* name, void* owner) { SetMessageInfo(id, name, owner, false); }
  void SetAfterFlag(bool after) { afterFlag = after; }
  // Leaves the engine: clears every link to this handler and waits for calls in flight. The base
  // destructors do it, but a derived class whose operations use its own members calls it first
  // thing in its destructor, before those members go.
  void DetachFromEngine() { Detach(m_kind, m_self); }

  CWinEngine* engineLink = nullptr;  // null while detached
  // The index of the record a handler was linked by, and whether another record, or a link nobody
  // noted, ever linked it too: a handler linked by one record alone is unlinked there, without a
  // walk of every record (those of the windows their users closed and the script keeps among them).
  int linkedIndex = -1;
  bool linkedElsewhere = false;
  int controlId = -1;
  void* served = nullptr;
  const char* controlName = nullptr;  // the record's name text; not owned
  bool afterFlag = false;
  std::atomic<int> busy{0};
  void* ownerObject = nullptr;

 protected:
  // kind: the control kind whose records link this handler (0: window primary and secondary
  // links); self: the handler as the links hold it.
  CHandlerState(int kind, const void* self) : m_kind(kind), m_self(self) {}
  void Detach(int kind, const void* self);

 public:
  // How long a control handler's destructor waits for calls in flight.
  static constexpr DWORD kHandlerWaitMs = 250;

 private:
  int m_kind = 0;
  const void* m_self = nullptr;
};

class CWindowHandler : public CHandlerState {
 public:
  CWindowHandler() : CHandlerState(0, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { (void)servedObject; }
  virtual int OnClose() { return 1; }
  virtual int OnCaptureLost() { return 1; }
  virtual int OnMouseButtonDown(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnNCMouseButtonDown(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnMouseButtonUp(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnMouseRButtonDown(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnMouseRButtonUp(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnMouseMove(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnNCMouseMove(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnKeyDown(int key, int repeat) { return (void)key, (void)repeat, 1; }
  // The full character code: UTF-16 codes above 255 reach the handler whole.
  virtual int OnKey(int ch, int repeat) { return (void)ch, (void)repeat, 1; }
  virtual int OnMouseWheel(int steps, int x, int y) { return (void)steps, (void)x, (void)y, 1; }
  virtual int OnWidgetMessage(void* sender, int message) { return (void)sender, (void)message, 1; }
  virtual int OnEvent() { return 1; }
  virtual int OnBroadcast(int value) { return (void)value, 1; }
  virtual int OnMoving(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnSizing(int width, int height) { return (void)width, (void)height, 1; }
  virtual int OnSysCommand(int command) { return (void)command, 1; }
  virtual int OnSysMenuItem(int id) { return (void)id, 1; }
  virtual int OnSize(int width, int height) { return (void)width, (void)height, 1; }
  virtual int OnMenuItem(int id) { return (void)id, 1; }
  virtual bool Reserved23() { return true; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  // The window, or the top-level window it is in, was hidden by its close box: what the handler
  // keeps only to paint from may be kept small until it paints again. Must not wait for the
  // caller's thread.
  virtual void OnHiddenByCloseBox() {}
  virtual ~CWindowHandler() { DetachFromEngine(); }
};

class CButtonHandler : public CHandlerState {
 public:
  CButtonHandler() : CHandlerState(2, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { served = servedObject; }
  virtual int OnButtonPress() { return 1; }
  virtual int OnButtonUp() { return 1; }
  virtual int OnDoubleClick() { return 1; }
  virtual int OnKey(int ch) { return (void)ch, 1; }
  virtual int OnMouseMove(int x, int y) { return (void)x, (void)y, 1; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  virtual ~CButtonHandler() { DetachFromEngine(); }
};

class CEditBoxHandler : public CHandlerState {
 public:
  CEditBoxHandler() : CHandlerState(8, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { (void)servedObject; }
  virtual int OnKey(int ch) { return (void)ch, 1; }
  virtual int OnMouseWheel(int steps) { return (void)steps, 1; }
  // 0 valid; 7 apply the box's own range check; 2/3 integer below/above; 4/5 real below/above;
  // 6 blank.
  virtual int OnValidate(const char* text) { return (void)text, 7; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  virtual ~CEditBoxHandler() { DetachFromEngine(); }
};

class CSliderHandler : public CHandlerState {
 public:
  CSliderHandler() : CHandlerState(9, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { (void)servedObject; }
  virtual int OnCustomDraw(void* customDraw, int a, int b) { return (void)customDraw, (void)a, (void)b, 1; }
  virtual int OnSliderMove(int position, int previous) { return (void)position, (void)previous, 1; }
  virtual int OnSliderEnd(int position, int previous) { return (void)position, (void)previous, 1; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  virtual const char* GetValueText(int position) { return (void)position, nullptr; }
  virtual ~CSliderHandler() { DetachFromEngine(); }
};

class CListBoxHandler : public CHandlerState {
 public:
  CListBoxHandler() : CHandlerState(7, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { (void)servedObject; }
  virtual int OnDoubleClick(int index) { return (void)index, 1; }
  virtual int OnSelect(int index) { return (void)index, 1; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  virtual ~CListBoxHandler() { DetachFromEngine(); }
};

class CComboBoxHandler : public CHandlerState {
 public:
  CComboBoxHandler() : CHandlerState(10, this) {}
  virtual void Reserved0() {}
  virtual void Init(void* servedObject) { (void)servedObject; }
  virtual int OnSelect(int index) { return (void)index, 1; }
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return (void)msg, (void)wParam, (void)lParam, (void)result, 0;
  }
  virtual ~CComboBoxHandler() { DetachFromEngine(); }
};

// [SECTION] Engine side

// The engine-wide handler lock: held while a link is read and the call counted, and while a
// destructor clears links.
void LockHandlers();
void UnlockHandlers();

// Stores a handler in a link (null clears it) under the handler lock. Nothing tells the handler
// which record holds the link, so when it goes it is unlinked in a walk of every record.
template <class H>
void StoreHandlerLink(H** link, H* handler) {
  LockHandlers();
  *link = handler;
  if (handler) handler->linkedElsewhere = true;
  UnlockHandlers();
}

// Stores a handler in a link of the record at index (null clears it) and notes the record in the
// handler: a handler that only that record ever linked is unlinked there alone when it goes.
template <class H>
void StoreNotedHandlerLink(H** link, H* handler, int index) {
  LockHandlers();
  *link = handler;
  if (handler) {
    if (handler->linkedIndex >= 0 && handler->linkedIndex != index) handler->linkedElsewhere = true;
    handler->linkedIndex = index;
  }
  UnlockHandlers();
}

// A handler call in flight, listed under the handler lock. A control handler's destructor that
// stops waiting for it clears counted, so the end of the call leaves the freed object alone.
struct stHandlerCallLink_t {
  CHandlerState* counted = nullptr;
  stHandlerCallLink_t* prev = nullptr;
  stHandlerCallLink_t* next = nullptr;
};
// The first, under the handler lock its caller holds, lists the call and raises the busy count;
// the second takes the lock, unlists the call and lowers the count unless it was disowned.
void BeginHandlerCall(stHandlerCallLink_t* call, CHandlerState* handler);
void EndHandlerCall(stHandlerCallLink_t* call);

// A counted call of one handler for a scope; handler() is null when the link was empty.
template <class H>
class CHandlerCall {
 public:
  explicit CHandlerCall(H* const* link) {
    LockHandlers();
    m_handler = *link;
    if (m_handler) BeginHandlerCall(&m_call, m_handler);
    UnlockHandlers();
  }
  ~CHandlerCall() {
    if (m_handler) EndHandlerCall(&m_call);
  }
  CHandlerCall(const CHandlerCall&) = delete;
  CHandlerCall& operator=(const CHandlerCall&) = delete;
  H* handler() const { return m_handler; }

 private:
  H* m_handler = nullptr;
  stHandlerCallLink_t m_call;
};

}  // namespace Quor
