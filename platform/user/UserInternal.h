// What the window manager's files share: the window, class and queue records, the manager's lock
// and the helpers that cross file boundaries. Layer-internal.
// Invariants:
// - UserLock() guards the window tree, every window's fields, the class registry and the focus,
//   activation and capture state. It is never held while a window procedure, hook or timer
//   procedure runs, so procedures may call anything, re-entrantly, from any thread.
// - Lock order: UserLock, then a thread record's mutex, then a surface lock. A thread record's
//   mutex is never held while UserLock is taken.
// - A window belongs for life to the thread that created it; its procedure runs only there.
// Sections: Records, Lock and lookup, Tree and geometry, Procedures and messages, Queue, Painting,
//           Input, Focus, Frames
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Types.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Thread.h"
#include "platform/user/Surface.h"
#include "platform/user/WindowTypes.h"

namespace Plat {

// [SECTION] Records

struct stClass_t {
  std::wstring name;
  ATOM atom = 0;
  HINSTANCE instance = nullptr;
  bool system = false;  // the built-in classes, found under any instance
  UINT style = 0;
  WNDPROC proc = nullptr;
  bool unicode = true;  // registered through a W function
  int clsExtra = 0;
  int wndExtra = 0;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<BYTE> classExtra;
};

class CWindowObject;

// A walk over a list that lets go of the window manager's lock between steps (EnumWindows calls its
// procedure without it): it sees the list as it was when it started. While the list is untouched
// it follows the links; the list's first change copies what the walk has still to visit.
struct stListReader_t {
  CWindowObject* next = nullptr;  // the next window, while the list is untouched
  bool copied = false;
  std::vector<HWND> rest;  // once copied: what is left to visit, from index at
  size_t at = 0;
  // The next window's handle, or null at the end (UserLock held).
  HWND Step();
};

// A window's children in z-order, topmost first: a list threaded through the children themselves,
// so that putting a window in, taking it out and stepping to its neighbours cost the same however
// many siblings there are (hidden top-level windows that are kept pile up among the desktop's).
// Each child also carries a number that grows towards the top, which tells which of two siblings
// lies above the other without a walk. The desktop's list has two bands: the topmost windows, then
// the others. Guarded by UserLock.
class CWindowList {
 public:
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = CWindowObject*;
    using difference_type = std::ptrdiff_t;
    using pointer = CWindowObject* const*;
    using reference = CWindowObject*;
    iterator() = default;
    iterator(const CWindowList* list, CWindowObject* at) : m_list(list), m_at(at) {}
    CWindowObject* operator*() const { return m_at; }
    iterator& operator++();
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    iterator& operator--();
    iterator operator--(int) {
      iterator old = *this;
      --*this;
      return old;
    }
    bool operator==(const iterator& o) const { return m_at == o.m_at; }

   private:
    const CWindowList* m_list = nullptr;
    CWindowObject* m_at = nullptr;  // null: past the last
  };
  using reverse_iterator = std::reverse_iterator<iterator>;

  CWindowList() = default;
  CWindowList(const CWindowList&) = delete;
  CWindowList& operator=(const CWindowList&) = delete;

  iterator begin() const { return iterator(this, m_first); }
  iterator end() const { return iterator(this, nullptr); }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }
  bool empty() const { return m_first == nullptr; }
  size_t size() const { return m_count; }
  CWindowObject* front() const { return m_first; }
  CWindowObject* back() const { return m_last; }
  std::vector<CWindowObject*> ToVector() const { return std::vector<CWindowObject*>(begin(), end()); }

  bool Holds(const CWindowObject* w) const;
  // Puts w (in no list) right above pos, or at the bottom when pos is null; lower says whether w
  // joins the desktop's lower band (the first window of that band is remembered).
  void InsertAbove(CWindowObject* w, CWindowObject* pos, bool lower = true);
  void Remove(CWindowObject* w);
  // Takes every window out (their parent is going).
  void Clear();
  // The first window of the lower band (not topmost), null when there is none.
  CWindowObject* LowerBand() const { return m_lower; }
  // Walks that are under way over this list (see stListReader_t).
  void AddReader(stListReader_t* reader);
  void RemoveReader(stListReader_t* reader);

 private:
  void Renumber();
  void CopyForReaders();

  std::vector<stListReader_t*> m_readers;

  CWindowObject* m_first = nullptr;
  CWindowObject* m_last = nullptr;
  CWindowObject* m_lower = nullptr;
  size_t m_count = 0;
};

class CWindowObject : public CHandleObject {
 public:
  CWindowObject() : CHandleObject(eObjectKind::Window) {}

  HWND hwnd = nullptr;
  std::shared_ptr<CThreadRecord> thread;  // owner thread; null for the desktop
  std::shared_ptr<stClass_t> cls;
  WNDPROC proc = nullptr;
  bool unicode = true;
  DWORD style = 0;
  DWORD exStyle = 0;
  CWindowObject* parent = nullptr;  // the desktop for top-level windows; null for the desktop
  CWindowObject* owner = nullptr;   // owner of a top-level window
  CWindowList children;             // z-order, topmost first
  // Where this window is in its parent's list (CWindowList's links, guarded by UserLock).
  CWindowList* listedIn = nullptr;
  CWindowObject* above = nullptr;
  CWindowObject* below = nullptr;
  uint64_t zKey = 0;                  // greater above, among siblings
  bool lowerBand = true;              // in the desktop's lower band (not topmost)
  std::vector<CWindowObject*> owned;  // top-level windows this one owns (their owner)
  int shownSlot = -1;                 // place in the index of shown top-level windows, -1 when not in it
  size_t threadSlot = 0;              // place in its thread's CThreadWindows
  RECT window{};  // outer rectangle, in the parent's client coordinates (screen for top-level)
  RECT client{};  // client rectangle, same coordinates
  RECT normal{};  // outer rectangle to restore from minimised or maximised
  std::wstring text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;  // control id of a child, menu of a top-level window
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  bool created = false;     // WM_NCCREATE succeeded
  bool destroying = false;  // WM_DESTROY sent
  // Removed from the tree and the handle table. Written under the user lock, but read without it
  // by lookups from any thread (IsWindow polled while the owner destroys), hence atomic.
  std::atomic<bool> dead{false};
  // Painting: the update region is kept as its bounding rectangle, in client coordinates.
  RECT update{};
  bool erase = false;
  bool internalPaint = false;
  // A WS_EX_LAYERED window is drawn once its attributes are set: constant alpha and colour key
  // (LWA_ALPHA, LWA_COLORKEY), or per-pixel alpha in the surface's fourth byte.
  bool layeredShown = false;
  DWORD layeredFlags = 0;
  BYTE layeredAlpha = 255;
  COLORREF layeredKey = 0;
  bool layeredPerPixel = false;
  // Once UpdateLayeredWindow has given it a picture, the picture is the whole window: no frame is
  // drawn, the client area is the window rectangle and the window is never painted.
  bool layeredWhole = false;
  std::shared_ptr<CWindowSurface> surface;
  void* backendData = nullptr;  // the display backend's own record
};

inline CWindowList::iterator& CWindowList::iterator::operator++() {
  m_at = m_at->below;
  return *this;
}
inline CWindowList::iterator& CWindowList::iterator::operator--() {
  m_at = m_at ? m_at->above : m_list->m_last;
  return *this;
}
inline bool CWindowList::Holds(const CWindowObject* w) const { return w && w->listedIn == this; }

// The windows of a thread, in the order they were made. A window leaves without a search: its place
// is emptied, and the list is packed once half of it is empty. Guarded by UserLock.
class CThreadWindows {
 public:
  void Add(CWindowObject* w) {
    w->threadSlot = m_slots.size();
    m_slots.push_back(w);
    ++m_live;
  }
  void Remove(CWindowObject* w) {
    if (w->threadSlot >= m_slots.size() || m_slots[w->threadSlot] != w) return;
    m_slots[w->threadSlot] = nullptr;
    if (--m_live * 2 >= m_slots.size()) return;
    size_t to = 0;
    for (CWindowObject* k : m_slots)
      if (k) {
        k->threadSlot = to;
        m_slots[to++] = k;
      }
    m_slots.resize(to);
  }
  bool empty() const { return m_live == 0; }
  // The windows, in order.
  std::vector<CWindowObject*> Live() const {
    std::vector<CWindowObject*> live;
    for (CWindowObject* k : m_slots)
      if (k) live.push_back(k);
    return live;
  }

 private:
  std::vector<CWindowObject*> m_slots;
  size_t m_live = 0;
};

// A message sent to another thread, or a call marshalled to a window's owner thread.
struct stSentMessage_t {
  std::shared_ptr<CWindowObject> window;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool unicode = true;
  std::function<LRESULT()> call;          // instead of a message: run this on the owner thread
  std::shared_ptr<CThreadRecord> sender;  // null: nobody waits (notify)
  // Guarded by sender->m:
  LRESULT result = 0;
  bool done = false;
};

// Raw input waiting in a thread's queue; the owner thread turns it into messages when it
// retrieves it (hit-test, cursor, activation and double clicks run there, on the right thread).
struct stInputEvent_t {
  UINT message = 0;  // client-area form: WM_MOUSEMOVE, WM_LBUTTONDOWN, ..., WM_MOUSEWHEEL, WM_KEYDOWN, ...
  HWND target = nullptr;
  POINT pt{};         // screen
  WPARAM wParam = 0;  // MK_ flags (mouse, wheel delta in the high word), virtual key (keys)
  LPARAM lParam = 0;  // keys: the key message's lParam
  DWORD time = 0;
  bool captured = false;
};

struct stTimer_t {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  std::chrono::steady_clock::time_point due;
  TIMERPROC proc = nullptr;
};

class CMessageQueue : public CThreadExtension {
 public:
  explicit CMessageQueue(CThreadRecord& thread) : thread(thread) {}
  void OnThreadExit(CThreadRecord& thread, bool orderly) override;

  CThreadRecord& thread;
  // Guarded by thread.m:
  std::deque<MSG> posted;
  std::deque<stInputEvent_t> input;
  std::deque<MSG> inputReady;  // input already turned into messages, not yet removed
  std::deque<std::shared_ptr<stSentMessage_t>> sentIn;
  bool quit = false;
  int quitCode = 0;
  bool closed = false;  // the thread is ending: nothing more is queued
  std::vector<stTimer_t> timers;
  UINT_PTR nextTimerId = 1;
  // Guarded by the window manager's lock: the windows of this thread that were given something to
  // paint (an update region or internal paint) since FindWindowToPaint last looked at them; it
  // drops those painted or gone. The look goes over these instead of every top-level window,
  // hidden ones too, each time the queue runs empty.
  std::vector<HWND> toPaint;
  // Hover tracking of TrackMouseEvent for a window of this thread.
  HWND hoverWindow = nullptr;
  std::chrono::steady_clock::time_point hoverDue;
  UINT hoverTime = 0;
  POINT hoverAnchor{};
  bool hoverArmed = false;
  // Guarded by UserLock:
  CThreadWindows windows;
  // Touched by the owner thread only:
  std::vector<bool> sendStack;  // per message being handled: did it come from another thread?
  DWORD messageTime = 0;
  POINT messagePos{};
  BYTE keyState[256] = {};
};

// [SECTION] Lock and lookup

std::mutex& UserLock();
using UserGuard = std::unique_lock<std::mutex>;

// The window of a handle, or null; a destroyed window is no window.
std::shared_ptr<CWindowObject> FindWindowObject(HWND hwnd);
// The same, for code that holds UserLock and needs the raw record.
CWindowObject* WindowUnlocked(HWND hwnd);
CWindowObject* Desktop();  // made on first use (needs UserLock held)

// The calling thread's queue, made on first need.
CMessageQueue& CurrentQueue();
// A thread's queue, or null when it never made one. Caller holds thread.m.
CMessageQueue* QueueOf(CThreadRecord& thread);

// [SECTION] Tree and geometry (UserLock held)

bool IsDescendant(const CWindowObject* ancestor, const CWindowObject* w);
CWindowObject* RootOf(CWindowObject* w);  // the top-level ancestor
POINT ClientOriginOnScreen(const CWindowObject* w);
RECT WindowRectOnScreen(const CWindowObject* w);
RECT ClientRectOnScreen(const CWindowObject* w);
bool IsVisibleUnlocked(const CWindowObject* w);  // itself and every ancestor visible
bool IsEnabledUnlocked(const CWindowObject* w);
// The deepest visible window at a screen point: skips hidden windows and stops at a disabled
// child (its parent receives the input).
CWindowObject* WindowAtPoint(POINT screen);
void RemoveFromSiblings(CWindowObject* w);
// Puts w in its parent's list: after insertAfter, or at HWND_TOP/HWND_BOTTOM/HWND_TOPMOST/
// HWND_NOTOPMOST; keeps topmost top-level windows above the others, and a decoration of a window
// (an owned layered window that lets the mouse through: a shadow) directly beneath its owner.
void InsertInSiblings(CWindowObject* w, HWND insertAfter);
// Moves a top-level window to the top of its band, its owned windows above it.
void BringToTopUnlocked(CWindowObject* w);
// Marks the windows w owns (and theirs) topmost or not, as w becomes so; BringToTopUnlocked then
// puts them in their band.
void SetOwnedTopmostUnlocked(CWindowObject* w, bool topmost);

// Puts a window in the minimised, maximised or normal (restored) state for SW_MINIMIZE,
// SW_MAXIMIZE or SW_RESTORE without showing it (WM_SIZE tells the window its new state).
void PlaceMinMax(const std::shared_ptr<CWindowObject>& w, int cmd);

// The tracking limits and maximised placement a window starts from before WM_GETMINMAXINFO.
MINMAXINFO DefaultMinMaxInfo(const CWindowObject* w);

// Sets (or clears) the owner of a top-level window, keeping the owner's list of owned windows.
void SetOwnerUnlocked(CWindowObject* w, CWindowObject* owner);
// Puts a top-level window in the index of shown top-level windows when it is shown and alive, and
// takes it out otherwise; called wherever WS_VISIBLE of a top-level window changes for good.
void SyncShownIndex(CWindowObject* w);
// The shown top-level windows (WS_VISIBLE), in no order: what hit-testing and activation look at,
// leaving out the hidden windows that pile up in the z-order.
const std::vector<CWindowObject*>& ShownTopLevelWindows();
// The same, topmost first.
std::vector<CWindowObject*> ShownTopLevelInZOrder();
// Asks the next change of the top-level z-order to put every decoration under its owner again
// (a window's extended style or owner changed, so it may have become or stopped being one).
void NoteDecorationsMoved();

// [SECTION] Procedures and messages

// Remembers which character set a procedure expects (RegisterClassA, SetWindowLongPtrA).
void NoteProcCharset(WNDPROC proc, bool unicode);
bool IsUnicodeProc(WNDPROC proc);
// Calls proc, converting text arguments when the proc's and the caller's character sets differ.
LRESULT CallProcConverting(WNDPROC proc, bool procUnicode, bool callerUnicode, HWND hwnd, UINT msg,
                           WPARAM wParam, LPARAM lParam);
// Calls the window's current procedure on the calling thread (which must own it).
LRESULT Deliver(const std::shared_ptr<CWindowObject>& w, UINT msg, WPARAM wParam, LPARAM lParam,
                bool callerUnicode = true);
// SendMessage: direct call on the owner thread, otherwise queued, waiting and serving sent
// messages meanwhile. timeoutMs 0 = no limit. *timedOut reports a timeout.
LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode, DWORD timeoutMs = 0,
                     bool* timedOut = nullptr);
// Sends on the owner thread, or queues without waiting when the owner is another thread.
void SendOrNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs call on thread: directly on the calling thread, otherwise handed over like a sent message
// and waited for at most timeoutMs (0: no limit). 0 when the thread has ended or timed out.
LRESULT RunOnThread(const std::shared_ptr<CThreadRecord>& thread, std::function<LRESULT()> call,
                    DWORD timeoutMs, bool* timedOut);
// Runs call on w's owner thread and answers its result: a direct call on that thread, otherwise a
// synchronous hand-over like a cross-thread send. 0 when the owner has ended.
LRESULT RunOnOwner(const std::shared_ptr<CWindowObject>& w, std::function<LRESULT()> call);
// Handles one sent message on the calling thread and replies to its sender.
void HandleSent(CMessageQueue& q, const std::shared_ptr<stSentMessage_t>& s);
// Handles the first waiting sent message, letting go of lock (q.thread.m) meanwhile; false when
// none waits.
bool ServeOneSent(CMessageQueue& q, std::unique_lock<std::mutex>& lock);
// Adds to a thread's queue with add(queue) and wakes the thread; false when the thread has ended
// or never made a queue.
template <class Add>
bool AddToQueue(CThreadRecord& thread, Add add) {
  std::lock_guard lock(thread.m);
  CMessageQueue* q = QueueOf(thread);
  if (thread.finished || !q || q->closed) return false;
  add(*q);
  thread.Wake();
  return true;
}
// Queues a posted message for the thread; false when the thread has ended or has no queue.
bool PostToThread(CThreadRecord& thread, const MSG& msg);
// Queues raw input for the thread and wakes it.
bool QueueInput(CThreadRecord& thread, const stInputEvent_t& ev);
// Wakes a thread (an update region or a timer changed).
void WakeThread(CThreadRecord& thread);
// Retrieves the next message (GetMessage/PeekMessage). Answers false when nothing matched and
// wait is false.
bool RetrieveMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT flags, bool wait);

// [SECTION] Painting

bool HasUpdateUnlocked(const CWindowObject* w);
// With the window manager's lock held, as a window that had nothing to paint is given something:
// it goes on its thread's list of windows to look at (CMessageQueue::toPaint).
void NotePaintable(CWindowObject* w);
// With the window manager's lock held, as a window shows (or its style changes): it and its
// descendants that wait to paint go on their threads' lists again, which drop hidden windows.
void NoteShownPaintable(CWindowObject* w);
// A visible window of the thread that needs painting, parents before children (a window whose
// ancestor needs painting waits for it), within filter and its descendants when given.
HWND FindWindowToPaint(CMessageQueue& q, HWND filter);
void InvalidateUnlocked(CWindowObject* w, const RECT* clientRect, bool erase, bool children);
// Follows a client-size change: surface size and the invalidation rules of the class styles.
void ClientSizeChangedUnlocked(CWindowObject* w, int oldWidth, int oldHeight);
void DropTimersOf(HWND hwnd);

// The default erase: fills rect of the paint DC with the brush through the drawing layer.
void EraseWithBrush(HDC dc, const RECT& rect, HBRUSH brush);
// The default answer to WM_CTLCOLOR* (a brush of the drawing layer, or null without one).
HBRUSH DefaultControlColour(UINT msg, HDC dc);

// [SECTION] Input

// Turns a raw input event into the message the thread retrieves; false when it is dropped.
bool TranslateInputEvent(CMessageQueue& q, const stInputEvent_t& ev, MSG* out);
// The window whose TrackMouseEvent hover time has passed, disarming it (thread.m held).
bool TakeDueHover(CMessageQueue& q, HWND* hwnd);
// The WM_MOUSEHOVER for a window, at the pointer's position (UserLock not held).
MSG MakeHoverMessage(HWND hwnd);
void ForgetWindowInput(CWindowObject* w);  // UserLock held: a window goes away

// [SECTION] Focus

void ForgetWindowFocus(HWND hwnd);  // focus, activation and capture leave a dying or hidden window
// Makes hwnd's top-level window the active (and foreground) one; how is WA_ACTIVE or WA_CLICKACTIVE.
HWND ActivateWindow(HWND hwnd, WORD how);
// Gives hwnd the focus when it is still the active window and the focus is not already inside it.
// WM_ACTIVATE from another thread's activation is handled later, when the activation may have moved
// on or the focus gone to a child: then nothing changes.
void FocusActivatedWindow(HWND hwnd);
// The input state, read with UserLock held.
HWND FocusUnlocked();
HWND ActiveUnlocked();
HWND CaptureUnlocked();

// [SECTION] Frames

// The frame around the client area for a style: thickness of each side.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
// The close, maximise and minimise boxes and the caption, in window coordinates (empty when absent).
struct stCaptionLayout_t {
  RECT caption{};
  RECT close{};
  RECT maximize{};
  RECT minimize{};
  RECT sysMenu{};
};
stCaptionLayout_t CaptionLayout(const CWindowObject* w);
// DefWindowProc's hit test, point on the screen (UserLock held).
LRESULT DefaultHitTest(CWindowObject* w, POINT screen);
// The user moving or sizing a window with the mouse (SC_MOVE, SC_SIZE + WMSZ_ edge): a modal
// loop on the window's thread until the button is released.
void MoveSizeLoop(HWND hwnd, UINT command);
// The user pressing a caption button: true when the button is released over it.
bool TrackCaptionButton(HWND hwnd, LRESULT hit);

}  // namespace Plat
