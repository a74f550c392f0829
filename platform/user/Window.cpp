// Windows: the manager's lock and lookup, the tree, creation, destruction, long values, text and
// state.
// Sections: Lock and lookup, Tree and geometry, Creation, Destruction, Thread end, Long values,
//           Text, State and navigation
#include "platform/user/Window.h"
#include "platform/user/Rect.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/kernel/Module.h"
#include "platform/user/CaptionText.h"
#include "platform/user/Class.h"
#include "platform/user/Focus.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Metrics.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowProc.h"

namespace Plat {

// [SECTION] Lock and lookup

std::mutex& UserLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: windows may go at process exit
  return *lock;
}

CWindowObject* Desktop() {
  static CWindowObject* desktop = [] {
    auto d = std::make_shared<CWindowObject>();
    SIZE screen = ScreenSize();
    d->window = d->client = RECT{0, 0, screen.cx, screen.cy};
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    d->created = true;
    d->hwnd = (HWND)AddHandle(d);  // the table keeps it for the life of the process
    return d.get();
  }();
  return desktop;
}

std::shared_ptr<CWindowObject> FindWindowObject(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto w = FindHandleOf<CWindowObject>((uintptr_t)hwnd, eObjectKind::Window);
  return w && !w->dead ? w : nullptr;
}

CWindowObject* WindowUnlocked(HWND hwnd) {
  auto* w = static_cast<CWindowObject*>(PeekHandle((uintptr_t)hwnd, eObjectKind::Window));
  return w && !w->dead ? w : nullptr;
}

CMessageQueue* QueueOf(CThreadRecord& thread) { return static_cast<CMessageQueue*>(thread.extension.get()); }

CMessageQueue& CurrentQueue() {
  std::shared_ptr<CThreadRecord> self = CurrentThreadRecord();
  std::lock_guard lock(self->m);
  if (!self->extension) self->extension = std::make_unique<CMessageQueue>(*self);
  return *QueueOf(*self);
}

// [SECTION] Tree and geometry

bool IsDescendant(const CWindowObject* ancestor, const CWindowObject* w) {
  for (const CWindowObject* p = w ? w->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

CWindowObject* RootOf(CWindowObject* w) {
  while (w && w->parent && w->parent != Desktop()) w = w->parent;
  return w;
}

POINT ClientOriginOnScreen(const CWindowObject* w) {
  POINT p{0, 0};
  for (; w && w->parent; w = w->parent) {
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

RECT WindowRectOnScreen(const CWindowObject* w) {
  POINT o = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
  return RECT{w->window.left + o.x, w->window.top + o.y, w->window.right + o.x, w->window.bottom + o.y};
}

RECT ClientRectOnScreen(const CWindowObject* w) {
  POINT o = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
  return RECT{w->client.left + o.x, w->client.top + o.y, w->client.right + o.x, w->client.bottom + o.y};
}

bool IsVisibleUnlocked(const CWindowObject* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

bool IsEnabledUnlocked(const CWindowObject* w) { return w && !(w->style & WS_DISABLED); }

namespace {

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible child of w at p (screen), or w.
CWindowObject* DescendAt(CWindowObject* w, POINT p) {
  if (!Contains(ClientRectOnScreen(w), p)) return w;
  for (CWindowObject* c : w->children) {
    if (!(c->style & WS_VISIBLE) || !Contains(WindowRectOnScreen(c), p)) continue;
    if (!IsEnabledUnlocked(c)) return w;
    return DescendAt(c, p);
  }
  return w;
}

}  // namespace

CWindowObject* WindowAtPoint(POINT screen) {
  for (CWindowObject* top : Desktop()->children) {
    if (!(top->style & WS_VISIBLE) || (top->style & WS_MINIMIZE)) continue;
    if ((top->exStyle & WS_EX_LAYERED) && !top->layeredShown) continue;
    // A layered window that is transparent to the mouse lets input through to what lies below.
    if ((top->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    if (!Contains(WindowRectOnScreen(top), screen)) continue;
    if (!IsEnabledUnlocked(top)) return top;
    return DescendAt(top, screen);
  }
  return nullptr;
}

void RemoveFromSiblings(CWindowObject* w) {
  if (w->parent) std::erase(w->parent->children, w);
}

namespace {

// A layered window that lets the mouse through and has an owner is a decoration of its owner (a
// drop shadow): it takes no input and only darkens what lies around the owner, so it lies directly
// beneath the owner, in the owner's band, wherever the owner goes. Above it, a display that cannot
// blend it would hide the owner.
bool IsDecoration(const CWindowObject* w) {
  constexpr DWORD kDecoration = WS_EX_LAYERED | WS_EX_TRANSPARENT;
  return w->owner && (w->exStyle & kDecoration) == kDecoration;
}

// Puts every decoration of the top-level list right below its owner (several of one owner keep
// their order among themselves).
void KeepDecorationsUnderOwners(std::vector<CWindowObject*>& list) {
  std::vector<CWindowObject*> decorations;
  for (CWindowObject* o : list)
    if (IsDecoration(o) && std::find(list.begin(), list.end(), o->owner) != list.end())
      decorations.push_back(o);
  if (decorations.empty()) return;
  std::erase_if(list, [&](CWindowObject* o) {
    return std::find(decorations.begin(), decorations.end(), o) != decorations.end();
  });
  for (CWindowObject* d : decorations) {
    auto at = std::find(list.begin(), list.end(), d->owner) + 1;
    while (at != list.end() && IsDecoration(*at) && (*at)->owner == d->owner) ++at;
    list.insert(at, d);
    d->exStyle = (d->exStyle & ~WS_EX_TOPMOST) | (d->owner->exStyle & WS_EX_TOPMOST);
  }
}

}  // namespace

void InsertInSiblings(CWindowObject* w, HWND insertAfter) {
  CWindowObject* parent = w->parent;
  if (!parent) return;
  auto& list = parent->children;
  std::erase(list, w);
  bool topLevel = parent == Desktop();
  if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (topLevel && insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  bool topmost = topLevel && (w->exStyle & WS_EX_TOPMOST);
  // The band of w: topmost windows come first among top-level windows.
  auto bandStart = list.begin();
  auto bandEnd = list.end();
  if (topLevel) {
    auto firstNormal = std::find_if(list.begin(), list.end(),
                                    [](CWindowObject* o) { return !(o->exStyle & WS_EX_TOPMOST); });
    if (topmost)
      bandEnd = firstNormal;
    else
      bandStart = firstNormal;
  }
  auto pos = bandStart;
  if (insertAfter == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    auto it = std::find(bandStart, bandEnd, WindowUnlocked(insertAfter));
    if (it != bandEnd) pos = it + 1;
  }
  list.insert(pos, w);
  if (topLevel) KeepDecorationsUnderOwners(list);
}

void SetOwnedTopmostUnlocked(CWindowObject* w, bool topmost) {
  for (CWindowObject* o : Desktop()->children) {
    if (o->owner != w || o == w) continue;
    o->exStyle = topmost ? (o->exStyle | WS_EX_TOPMOST) : (o->exStyle & ~WS_EX_TOPMOST);
    SetOwnedTopmostUnlocked(o, topmost);
  }
}

void BringToTopUnlocked(CWindowObject* w) {
  InsertInSiblings(w, HWND_TOP);
  if (w->parent != Desktop()) return;
  // Owned windows stay above their owner: move each (and its own owned windows) above it.
  std::vector<CWindowObject*> owned;
  for (CWindowObject* o : Desktop()->children)
    if (o->owner == w) owned.push_back(o);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) BringToTopUnlocked(*it);
}

}  // namespace Plat

using namespace Plat;

// [SECTION] Creation

namespace {

SIZE DefaultSize() {
  SIZE screen = ScreenSize();
  return SIZE{screen.cx * 3 / 4, screen.cy * 3 / 4};
}

POINT NextCascadePosition() {
  static int step = 0;
  int n = step++ % 10;
  return POINT{26 + 26 * n, 26 + 26 * n};
}

struct stCreateArgs_t {
  DWORD exStyle;
  LPCWSTR className;  // wide name or atom
  std::wstring title;
  DWORD style;
  int x, y, width, height;
  HWND parent;
  HMENU menu;
  HINSTANCE instance;
  LPVOID param;
  bool unicode;
  LPCSTR classNameA;  // the caller's own pointers, for its CREATESTRUCTA
  LPCSTR titleA;
  LPCWSTR titleW;
};

// Removes a window that never got WM_DESTROY (creation failed at WM_NCCREATE).
void Discard(const std::shared_ptr<CWindowObject>& w);
void DestroyTree(const std::shared_ptr<CWindowObject>& w);

HWND CreateWindowCore(stCreateArgs_t a) {
  std::shared_ptr<stClass_t> cls = FindClass(a.className, a.instance);
  if (!cls) return nullptr;
  CMessageQueue& queue = CurrentQueue();
  bool child = (a.style & WS_CHILD) != 0;
  std::shared_ptr<CWindowObject> parentObj;
  if (a.parent && a.parent != HWND_MESSAGE) {
    parentObj = FindWindowObject(a.parent);
    if (!parentObj) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  } else if (child) {
    return Fail(ERROR_TLW_WITH_WSCHILD, (HWND) nullptr);
  }
  // An overlapped window always has a caption and clips its siblings.
  if (!(a.style & (WS_CHILD | WS_POPUP))) a.style |= WS_CAPTION | WS_CLIPSIBLINGS;
  if (!child) {
    bool overlapped = !(a.style & WS_POPUP);
    if (a.x == CW_USEDEFAULT) {
      POINT p = overlapped ? NextCascadePosition() : POINT{0, 0};
      a.x = p.x;
      a.y = p.y;
    }
    if (a.width == CW_USEDEFAULT) {
      SIZE s = overlapped ? DefaultSize() : SIZE{0, 0};
      a.width = s.cx;
      a.height = s.cy;
    }
  } else {
    if (a.x == CW_USEDEFAULT) a.x = a.y = 0;
    if (a.width == CW_USEDEFAULT) a.width = a.height = 0;
  }
  a.x = ClampWindowCoord(a.x);
  a.y = ClampWindowCoord(a.y);
  a.width = std::max(ClampWindowCoord(a.width), 0);
  a.height = std::max(ClampWindowCoord(a.height), 0);

  auto w = std::make_shared<CWindowObject>();
  w->thread = CurrentThreadRecord();
  w->cls = cls;
  w->proc = cls->proc;
  w->unicode = cls->unicode;
  bool wantVisible = (a.style & WS_VISIBLE) != 0;
  DWORD minMax = a.style & (WS_MINIMIZE | WS_MAXIMIZE);
  w->style = a.style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = a.exStyle;
  w->instance = a.instance ? a.instance : GetModuleHandleW(nullptr);
  w->id = (LONG_PTR)a.menu;
  w->extra.assign((size_t)cls->wndExtra, 0);
  w->window = w->client = RECT{a.x, a.y, SpanEnd(a.x, a.width), SpanEnd(a.y, a.height)};
  w->normal = w->window;
  w->hwnd = (HWND)AddHandle(w);
  w->surface = std::make_shared<CWindowSurface>(w->hwnd, !child);
  // A top-level window is made hidden: it takes pixels when it is shown.
  if (!child && !(a.exStyle & WS_EX_LAYERED)) w->surface->Park(true);
  {
    UserGuard guard(UserLock());
    if (parentObj && parentObj->dead) {
      RemoveHandle((uintptr_t)w->hwnd);
      return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
    }
    if (child) {
      w->parent = parentObj.get();
    } else {
      w->parent = Desktop();
      w->owner = parentObj ? RootOf(parentObj.get()) : nullptr;
    }
    InsertInSiblings(w.get(), HWND_TOP);
    queue.windows.push_back(w.get());
  }
  DisplayWindowCreated(w->hwnd);
  HWND hwnd = w->hwnd;

  // Where the user could size the window, its size clamps to the tracking limits it answers.
  if ((a.style & WS_THICKFRAME) || !(a.style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi = DefaultMinMaxInfo(w.get());
    Deliver(w, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    a.width = std::clamp(a.width, (int)mmi.ptMinTrackSize.x,
                         std::max((int)mmi.ptMinTrackSize.x, (int)mmi.ptMaxTrackSize.x));
    a.height = std::clamp(a.height, (int)mmi.ptMinTrackSize.y,
                          std::max((int)mmi.ptMinTrackSize.y, (int)mmi.ptMaxTrackSize.y));
    UserGuard guard(UserLock());
    w->window = w->normal = RECT{a.x, a.y, SpanEnd(a.x, a.width), SpanEnd(a.y, a.height)};
  }

  CREATESTRUCTW csW{a.param, w->instance, a.menu,        a.parent, a.height,    a.width,
                    a.y,     a.x,         (LONG)a.style, a.titleW, a.className, a.exStyle};
  CREATESTRUCTA csA{a.param, w->instance, a.menu,        a.parent, a.height,     a.width,
                    a.y,     a.x,         (LONG)a.style, a.titleA, a.classNameA, a.exStyle};
  LPARAM cs = a.unicode ? (LPARAM)&csW : (LPARAM)&csA;
  if (!Deliver(w, WM_NCCREATE, 0, cs, a.unicode)) {
    Discard(w);
    return nullptr;
  }
  w->created = true;

  RECT rect;
  {
    UserGuard guard(UserLock());
    rect = w->window;
  }
  Deliver(w, WM_NCCALCSIZE, FALSE, (LPARAM)&rect);
  {
    UserGuard guard(UserLock());
    w->client = rect;
    w->surface->Resize(rect.right - rect.left, rect.bottom - rect.top);
  }
  if (!child && a.menu) RenderMenuBar(hwnd, -1);

  if (Deliver(w, WM_CREATE, 0, cs, a.unicode) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;

  RECT client;
  {
    UserGuard guard(UserLock());
    client = w->client;
  }
  Deliver(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  Deliver(w, WM_MOVE, 0, MAKELPARAM(client.left, client.top));

  if (minMax) PlaceMinMax(w, (minMax & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
  if (wantVisible) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) return Fail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
  std::string classA = IS_INTRESOURCE(className) ? std::string() : Utf::ToUtf8(className);
  std::string titleA = windowName ? Utf::ToUtf8(windowName) : std::string();
  stCreateArgs_t a{exStyle,
                   className,
                   windowName ? windowName : L"",
                   style,
                   x,
                   y,
                   width,
                   height,
                   parent,
                   menu,
                   instance,
                   param,
                   true,
                   IS_INTRESOURCE(className) ? (LPCSTR)className : classA.c_str(),
                   windowName ? titleA.c_str() : nullptr,
                   windowName};
  return CreateWindowCore(a);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) return Fail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
  std::wstring classW = IS_INTRESOURCE(className) ? std::wstring() : Utf::ToWide(className);
  std::wstring titleW = windowName ? Utf::ToWide(windowName) : std::wstring();
  stCreateArgs_t a{exStyle,    IS_INTRESOURCE(className) ? (LPCWSTR)className : classW.c_str(),
                   titleW,     style,
                   x,          y,
                   width,      height,
                   parent,     menu,
                   instance,   param,
                   false,      className,
                   windowName, windowName ? titleW.c_str() : nullptr};
  return CreateWindowCore(a);
}

// [SECTION] Destruction

namespace {

// Takes a window out of the tree and the handle table; the last step of its destruction.
void Unlink(const std::shared_ptr<CWindowObject>& w) {
  std::vector<CWindowObject*> orphans;
  {
    UserGuard guard(UserLock());
    if (w->dead) return;
    w->dead = true;
    RemoveFromSiblings(w.get());
    // Children another thread failed to destroy go with their parent.
    orphans = w->children;
    for (CWindowObject* c : orphans) c->parent = nullptr;
    w->children.clear();
    for (CWindowObject* o : Desktop()->children)
      if (o->owner == w.get()) o->owner = nullptr;
    if (w->thread) {
      std::lock_guard lock(w->thread->m);
      if (CMessageQueue* q = QueueOf(*w->thread)) std::erase(q->windows, w.get());
    }
    ForgetWindowInput(w.get());
    RemoveHandle((uintptr_t)w->hwnd);
  }
  DropTimersOf(w->hwnd);
  for (CWindowObject* c : orphans) {
    UserGuard guard(UserLock());
    c->dead = true;
    if (c->thread) {
      std::lock_guard lock(c->thread->m);
      if (CMessageQueue* q = QueueOf(*c->thread)) std::erase(q->windows, c);
    }
    RemoveHandle((uintptr_t)c->hwnd);
  }
}

void Discard(const std::shared_ptr<CWindowObject>& w) {
  Deliver(w, WM_NCDESTROY, 0, 0);
  Unlink(w);
}

// WM_DESTROY to the window, then its children's whole destruction, then its WM_NCDESTROY.
void DestroyTree(const std::shared_ptr<CWindowObject>& w) {
  {
    UserGuard guard(UserLock());
    w->destroying = true;
  }
  ForgetWindowFocus(w->hwnd);
  Deliver(w, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    UserGuard guard(UserLock());
    for (CWindowObject* c : w->children) children.push_back(c->hwnd);
  }
  for (HWND h : children) {
    std::shared_ptr<CWindowObject> c = FindWindowObject(h);
    if (!c || c->destroying) continue;
    if (c->thread == w->thread)
      DestroyTree(c);
    else
      RunOnOwner(c, [h] { return (LRESULT)DestroyWindow(h); });
  }
  Deliver(w, WM_NCDESTROY, 0, 0);
  HMENU bar = nullptr;
  {
    UserGuard guard(UserLock());
    if (w->parent == Desktop()) bar = (HMENU)w->id;
  }
  DestroyWindowMenus(w->hwnd, bar);
  ForgetCaptionText(w->hwnd);
  Unlink(w);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  if (w->thread != CurrentThreadRecord()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (w->destroying) return FALSE;
  bool topLevel;
  std::vector<HWND> owned;
  {
    UserGuard guard(UserLock());
    topLevel = w->parent == Desktop();
    for (CWindowObject* o : Desktop()->children)
      if (o->owner == w.get() && o->thread == w->thread) owned.push_back(o->hwnd);
  }
  if (topLevel) DisplayWindowDestroying(hwnd);
  // Owned windows go first, whole, before their owner hears anything.
  for (HWND h : owned) DestroyWindow(h);
  if (IsWindowVisible(hwnd))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindow(hwnd) || w->destroying) return TRUE;
  DestroyTree(w);
  return TRUE;
}

// [SECTION] Thread end

void CMessageQueue::OnThreadExit(CThreadRecord& self, bool orderly) {
  if (orderly) {
    // Top-level windows (and children whose parent belongs to another thread) first; each takes
    // its children with it.
    for (;;) {
      HWND next = nullptr;
      {
        UserGuard guard(UserLock());
        for (CWindowObject* w : windows)
          if (!w->destroying && (w->parent == Desktop() || !w->parent || w->parent->thread.get() != &self)) {
            next = w->hwnd;
            break;
          }
        if (!next && !windows.empty()) next = windows.front()->hwnd;
      }
      if (!next) break;
      std::shared_ptr<CWindowObject> w = FindWindowObject(next);
      if (!w || w->destroying || !DestroyWindow(next)) {
        if (w) Unlink(w);
      }
    }
  } else {
    std::vector<std::shared_ptr<CWindowObject>> all;
    {
      UserGuard guard(UserLock());
      for (CWindowObject* w : windows)
        if (auto sp = FindWindowObject(w->hwnd)) all.push_back(sp);
    }
    for (auto& w : all) Unlink(w);
  }
  std::deque<std::shared_ptr<stSentMessage_t>> pending;
  {
    std::lock_guard lock(self.m);
    closed = true;
    pending.swap(sentIn);
    posted.clear();
    input.clear();
  }
  // Senders still waiting on this thread get 0.
  for (auto& s : pending) {
    if (!s->sender) continue;
    std::lock_guard lock(s->sender->m);
    s->result = 0;
    s->done = true;
    s->sender->Wake();
  }
}

// [SECTION] Long values

namespace {

bool ExtraIndexOk(const CWindowObject& w, int index, size_t bytes) {
  return index >= 0 && (size_t)index + bytes <= w.extra.size();
}

LONG_PTR SetStyle(const std::shared_ptr<CWindowObject>& w, int index, LONG_PTR value) {
  STYLESTRUCT ss;
  {
    UserGuard guard(UserLock());
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
  }
  ss.styleNew = (DWORD)value;
  SendInternal(w->hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss, true);
  {
    UserGuard guard(UserLock());
    if (index == GWL_STYLE) {
      w->style = ss.styleNew;
      NoteShownPaintable(w.get());
    } else {
      // Topmost changes only through SetWindowPos.
      w->exStyle = (ss.styleNew & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
      if (!(w->exStyle & WS_EX_LAYERED)) w->layeredShown = false;
    }
  }
  // A layered window's picture is given, not painted: it must have pixels to hold it, shown or not.
  if (index == GWL_EXSTYLE && (ss.styleNew & WS_EX_LAYERED)) w->surface->Park(false);
  SendInternal(w->hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss, true);
  DisplayWindowChanged(w->hwnd, kWindowStyle);
  return (LONG_PTR)ss.styleOld;
}

LONG_PTR GetLong(HWND hwnd, int index, size_t bytes) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG_PTR)0);
  UserGuard guard(UserLock());
  switch (index) {
    case GWLP_WNDPROC:
      return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE:
      return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT:
      return (LONG_PTR)(w->parent != Desktop() ? w->parent->hwnd : (w->owner ? w->owner->hwnd : nullptr));
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return (LONG_PTR)(DWORD)w->style;
    case GWL_EXSTYLE:
      return (LONG_PTR)(DWORD)w->exStyle;
    case GWLP_USERDATA:
      return w->userData;
  }
  if (!ExtraIndexOk(*w, index, bytes)) return Fail(ERROR_INVALID_INDEX, (LONG_PTR)0);
  LONG_PTR v = 0;
  std::memcpy(&v, &w->extra[(size_t)index], bytes);
  return bytes == 4 ? (LONG_PTR)(LONG)v : v;
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t bytes, bool unicode) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG_PTR)0);
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return SetStyle(w, index, value);
  UserGuard guard(UserLock());
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = (LONG_PTR)w->proc;
      w->proc = (WNDPROC)value;
      w->unicode = unicode;
      NoteProcCharset(w->proc, unicode);
      return old;
    case GWLP_HINSTANCE:
      old = (LONG_PTR)w->instance;
      w->instance = (HINSTANCE)value;
      return old;
    case GWLP_HWNDPARENT:
      if (w->parent != Desktop()) return Fail(ERROR_INVALID_PARAMETER, (LONG_PTR)0);
      old = (LONG_PTR)(w->owner ? w->owner->hwnd : nullptr);
      w->owner = value ? RootOf(WindowUnlocked((HWND)value)) : nullptr;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
  }
  if (!ExtraIndexOk(*w, index, bytes)) return Fail(ERROR_INVALID_INDEX, (LONG_PTR)0);
  std::memcpy(&old, &w->extra[(size_t)index], bytes);
  std::memcpy(&w->extra[(size_t)index], &value, bytes);
  return bytes == 4 ? (LONG_PTR)(LONG)old : old;
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetLong(hwnd, index, sizeof(LONG_PTR)); }
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetLong(hwnd, index, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR), false);
}
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR), true);
}
LONG GetWindowLongA(HWND hwnd, int index) { return (LONG)GetLong(hwnd, index, 4); }
LONG GetWindowLongW(HWND hwnd, int index) { return (LONG)GetLong(hwnd, index, 4); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return (LONG)SetLong(hwnd, index, value, 4, false); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return (LONG)SetLong(hwnd, index, value, 4, true); }

// [SECTION] Text

namespace {

bool OwnedByCaller(const std::shared_ptr<CWindowObject>& w) { return w->thread == CurrentThreadRecord(); }

std::wstring StoredText(const std::shared_ptr<CWindowObject>& w) {
  UserGuard guard(UserLock());
  return w->text;
}

}  // namespace

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!FindWindowObject(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return (BOOL)SendInternal(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : L""), true);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!FindWindowObject(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return (BOOL)SendInternal(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""), false);
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !buffer || size <= 0) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  buffer[0] = 0;
  // Another thread's window is not asked: its stored text is read, as on Windows.
  if (OwnedByCaller(w)) return (int)SendInternal(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer, true);
  std::wstring text = StoredText(w);
  int n = std::min((int)text.size(), size - 1);
  text.copy(buffer, (size_t)n);
  buffer[n] = 0;
  return n;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !buffer || size <= 0) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  buffer[0] = 0;
  if (OwnedByCaller(w)) return (int)SendInternal(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer, false);
  std::wstring text = StoredText(w);
  return (int)Utf::WideToUtf8(text.c_str(), text.size(), buffer, (size_t)size - 1);
}

int GetWindowTextLengthW(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  if (OwnedByCaller(w)) return (int)SendInternal(hwnd, WM_GETTEXTLENGTH, 0, 0, true);
  return (int)StoredText(w).size();
}

int GetWindowTextLengthA(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  if (OwnedByCaller(w)) return (int)SendInternal(hwnd, WM_GETTEXTLENGTH, 0, 0, false);
  std::wstring text = StoredText(w);
  return (int)Utf::Utf8Length(text.c_str(), text.size());
}

// [SECTION] State and navigation

BOOL IsWindow(HWND hwnd) { return FindWindowObject(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  UserGuard guard(UserLock());
  return IsVisibleUnlocked(w.get());
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  UserGuard guard(UserLock());
  return IsEnabledUnlocked(w.get());
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  bool wasDisabled;
  {
    UserGuard guard(UserLock());
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendInternal(hwnd, WM_ENABLE, (WPARAM)enable, 0, true);
  DisplayWindowChanged(hwnd, kWindowStyle);
  return wasDisabled;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  UserGuard guard(UserLock());
  CWindowObject* p = WindowUnlocked(parent);
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!p || !w) return FALSE;
  // Only the chain of WS_CHILD windows counts.
  for (CWindowObject* c = w; c && (c->style & WS_CHILD); c = c->parent)
    if (c->parent == p) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !w->parent) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  if (w->style & WS_CHILD) return w->parent->hwnd;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->hwnd;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !w->parent) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent->hwnd;
    case GA_ROOT:
      return RootOf(w)->hwnd;
    case GA_ROOTOWNER: {
      CWindowObject* r = RootOf(w);
      while (r->owner) r = r->owner;
      return r->hwnd;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
  if (cmd == GW_OWNER) return w->owner ? w->owner->hwnd : nullptr;
  if (!w->parent) return nullptr;
  auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front()->hwnd;
    case GW_HWNDLAST:
      return list.back()->hwnd;
    case GW_HWNDNEXT:
      return (it == list.end() || it + 1 == list.end()) ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV:
      return (it == list.begin() || it == list.end()) ? nullptr : (*(it - 1))->hwnd;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  UserGuard guard(UserLock());
  CWindowObject* w = hwnd ? WindowUnlocked(hwnd) : Desktop();
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->hwnd;
}

HWND GetDesktopWindow() {
  UserGuard guard(UserLock());
  return Desktop()->hwnd;
}

namespace {

void CollectDescendants(const CWindowObject* w, std::vector<HWND>& out) {
  for (const CWindowObject* c : w->children) {
    out.push_back(c->hwnd);
    CollectDescendants(c, out);
  }
}

BOOL EnumerateList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    UserGuard guard(UserLock());
    CWindowObject* p = parent ? WindowUnlocked(parent) : Desktop();
    if (!p) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    CollectDescendants(p, list);
  }
  return EnumerateList(list, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    UserGuard guard(UserLock());
    for (CWindowObject* c : Desktop()->children) list.push_back(c->hwnd);
  }
  return EnumerateList(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    UserGuard guard(UserLock());
    for (CWindowObject* c : Desktop()->children)
      if (c->thread && c->thread->id == threadId) list.push_back(c->hwnd);
  }
  EnumerateList(list, proc, lParam);
  return !list.empty();
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (DWORD)0);
  if (processId) *processId = GetCurrentProcessId();
  return w->thread ? w->thread->id : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  std::shared_ptr<stClass_t> cls = className ? FindClass(className, nullptr) : nullptr;
  if (className && !cls) return nullptr;
  UserGuard guard(UserLock());
  for (CWindowObject* c : Desktop()->children) {
    if (cls && c->cls != cls) continue;
    if (windowName && c->text != windowName) continue;
    return c->hwnd;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::wstring c = className && !IS_INTRESOURCE(className) ? Utf::ToWide(className) : std::wstring();
  std::wstring t = windowName ? Utf::ToWide(windowName) : std::wstring();
  return FindWindowW(className ? (IS_INTRESOURCE(className) ? (LPCWSTR)className : c.c_str()) : nullptr,
                     windowName ? t.c_str() : nullptr);
}

int GetDlgCtrlID(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  UserGuard guard(UserLock());
  return (w->style & WS_CHILD) ? (int)w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  UserGuard guard(UserLock());
  CWindowObject* p = WindowUnlocked(parent);
  if (!p) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
  for (CWindowObject* c : p->children)
    if ((int)c->id == id) return c->hwnd;
  return nullptr;
}
