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

// [SECTION] Sibling lists

namespace {

// Room left between a new top or bottom window and its neighbour: many windows can come on top
// (or go under) before the numbers run out and the list is numbered again.
constexpr uint64_t kKeyGap = uint64_t{1} << 32;

// A number between the keys of the windows above and below a new place; false when none is left.
// A window raised goes right above the one raised before it (at the top of the list or of the
// lower band): a fixed step up keeps the room above for the next, where halving the room each
// time would soon run out.
bool KeyBetween(const CWindowObject* above, const CWindowObject* below, uint64_t* key) {
  if (!above && !below) {
    *key = uint64_t{1} << 62;
    return true;
  }
  uint64_t hi = above ? above->zKey : UINT64_MAX;
  uint64_t lo = below ? below->zKey : 0;
  if (hi - lo > 2 * kKeyGap) {
    *key = below ? lo + kKeyGap : hi - kKeyGap;
    return true;
  }
  if (hi - lo < 2) return false;
  *key = lo + (hi - lo) / 2;
  return true;
}

}  // namespace

void CWindowList::Renumber() {
  // Evenly spaced from a quarter of the range, the bottom lowest, with a wide gap between the
  // lower band and the topmost windows above it: windows raised to the top of the lower band
  // under a topmost one take their room from it.
  uint64_t step = std::min<uint64_t>(kKeyGap, (uint64_t{1} << 60) / (m_count + 1));
  uint64_t key = uint64_t{1} << 62;
  for (CWindowObject* w = m_last; w; w = w->above) {
    key += step;
    if (!w->lowerBand && w->below && w->below->lowerBand) key += uint64_t{1} << 61;
    w->zKey = key;
  }
}

void CWindowList::AddReader(stListReader_t* reader) {
  reader->next = m_first;
  m_readers.push_back(reader);
}

void CWindowList::RemoveReader(stListReader_t* reader) { std::erase(m_readers, reader); }

void CWindowList::CopyForReaders() {
  for (stListReader_t* r : m_readers) {
    if (r->copied) continue;
    for (CWindowObject* w = r->next; w; w = w->below) r->rest.push_back(w->hwnd);
    r->copied = true;
    r->next = nullptr;
  }
}

HWND stListReader_t::Step() {
  if (copied) return at < rest.size() ? rest[at++] : nullptr;
  if (!next) return nullptr;
  HWND h = next->hwnd;
  next = next->below;
  return h;
}

void CWindowList::InsertAbove(CWindowObject* w, CWindowObject* pos, bool lower) {
  if (!m_readers.empty()) CopyForReaders();
  CWindowObject* above = pos ? pos->above : m_last;
  uint64_t key = 0;
  if (!KeyBetween(above, pos, &key)) {
    Renumber();
    KeyBetween(above, pos, &key);
  }
  w->zKey = key;
  w->listedIn = this;
  w->above = above;
  w->below = pos;
  (above ? above->below : m_first) = w;
  (pos ? pos->above : m_last) = w;
  ++m_count;
  w->lowerBand = lower;
  // The lower band starts with w when w goes on top of it (or makes it).
  if (lower && pos == m_lower) m_lower = w;
}

void CWindowList::Remove(CWindowObject* w) {
  if (w->listedIn != this) return;
  if (!m_readers.empty()) CopyForReaders();
  if (m_lower == w) m_lower = w->below;
  (w->above ? w->above->below : m_first) = w->below;
  (w->below ? w->below->above : m_last) = w->above;
  w->above = w->below = nullptr;
  w->listedIn = nullptr;
  --m_count;
}

void CWindowList::Clear() {
  while (m_first) Remove(m_first);
}

// [SECTION] Owners and the shown index

namespace {

std::vector<CWindowObject*>& ShownIndex() {
  static auto* index = new std::vector<CWindowObject*>;  // like the lock, it outlives the windows
  return *index;
}

// Set when a decoration may have come or moved outside the z-order code (see NoteDecorationsMoved).
bool g_decorationsMoved = false;

}  // namespace

void SetOwnerUnlocked(CWindowObject* w, CWindowObject* owner) {
  if (w->owner == owner) return;
  if (w->owner) std::erase(w->owner->owned, w);
  w->owner = owner;
  if (owner) owner->owned.push_back(w);
}

void SyncShownIndex(CWindowObject* w) {
  auto& index = ShownIndex();
  bool shown = !w->dead && w->parent == Desktop() && (w->style & WS_VISIBLE);
  if (shown == (w->shownSlot >= 0)) return;
  if (shown) {
    w->shownSlot = (int)index.size();
    index.push_back(w);
  } else {
    CWindowObject* last = index.back();
    index[(size_t)w->shownSlot] = last;
    last->shownSlot = w->shownSlot;
    index.pop_back();
    w->shownSlot = -1;
  }
}

const std::vector<CWindowObject*>& ShownTopLevelWindows() { return ShownIndex(); }

std::vector<CWindowObject*> ShownTopLevelInZOrder() {
  std::vector<CWindowObject*> list = ShownIndex();
  std::sort(list.begin(), list.end(), [](CWindowObject* a, CWindowObject* b) { return a->zKey > b->zKey; });
  return list;
}

void NoteDecorationsMoved() { g_decorationsMoved = true; }

// [SECTION] Hit-testing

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
  // Only shown windows can be hit: the highest of them under the point, among the index of shown
  // ones (the style is looked at again: input passing through a window clears it for a moment).
  CWindowObject* hit = nullptr;
  for (CWindowObject* top : ShownIndex()) {
    if (hit && top->zKey < hit->zKey) continue;
    if (!(top->style & WS_VISIBLE) || (top->style & WS_MINIMIZE)) continue;
    if ((top->exStyle & WS_EX_LAYERED) && !top->layeredShown) continue;
    // A layered window that is transparent to the mouse lets input through to what lies below.
    if ((top->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    if (!Contains(WindowRectOnScreen(top), screen)) continue;
    hit = top;
  }
  if (!hit || !IsEnabledUnlocked(hit)) return hit;
  return DescendAt(hit, screen);
}

// [SECTION] Z-order

void RemoveFromSiblings(CWindowObject* w) {
  if (w->listedIn) w->listedIn->Remove(w);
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

// A decoration whose owner is in the top-level list: the one it must lie under.
CWindowObject* DecoratedOwner(const CWindowObject* w) {
  return IsDecoration(w) && Desktop()->children.Holds(w->owner) ? w->owner : nullptr;
}

void MatchOwnerBand(CWindowObject* d) {
  d->exStyle = (d->exStyle & ~WS_EX_TOPMOST) | (d->owner->exStyle & WS_EX_TOPMOST);
}

// Puts every decoration of the top-level list right below its owner (several of one owner keep
// their order among themselves). A walk over the whole list: only after a window's style or owner
// changed outside the z-order code; a move keeps the order with MoveDecorationsAround.
void KeepDecorationsUnderOwners() {
  CWindowList& list = Desktop()->children;
  std::vector<CWindowObject*> decorations;
  for (CWindowObject* o : list)
    if (DecoratedOwner(o)) decorations.push_back(o);
  for (CWindowObject* d : decorations) list.Remove(d);
  for (CWindowObject* d : decorations) {
    CWindowObject* at = d->owner->below;
    while (at && IsDecoration(at) && at->owner == d->owner) at = at->below;
    list.InsertAbove(d, at, d->owner->lowerBand);
    MatchOwnerBand(d);
  }
}

// The run of decorations right below owner, in order.
std::vector<CWindowObject*> DecorationRun(CWindowObject* owner, const CWindowObject* except) {
  std::vector<CWindowObject*> run;
  for (CWindowObject* at = owner->below; at && IsDecoration(at) && at->owner == owner; at = at->below)
    if (at != except) run.push_back(at);
  return run;
}

// After w was put in the top-level list, with every other decoration right below its owner: the
// order the whole-list pass above gives, found from w's neighbours alone.
void MoveDecorationsAround(CWindowObject* w) {
  CWindowList& list = Desktop()->children;
  if (CWindowObject* owner = DecoratedOwner(w)) {
    // w joins its owner's run, first when it went above the owner, else after the members above it.
    std::vector<CWindowObject*> run = DecorationRun(owner, w);
    CWindowObject* at = owner->below;
    if (w->zKey < owner->zKey)
      for (CWindowObject* d : run)
        if (d->zKey > w->zKey) at = d->below;
    if (at == w) at = w->below;
    list.Remove(w);
    list.InsertAbove(w, at, owner->lowerBand);
    MatchOwnerBand(w);
  } else if (CWindowObject* next = w->below; next && DecoratedOwner(next) && next->owner != w) {
    // w came between a window and its decorations: they close up under their owner, w below them.
    CWindowObject* at = next;
    while (at && IsDecoration(at) && at->owner == next->owner) at = at->below;
    list.Remove(w);
    list.InsertAbove(w, at, w->lowerBand);
  }
  // w's own decorations follow it, in their order.
  std::vector<CWindowObject*> mine;
  for (CWindowObject* o : w->owned)
    if (IsDecoration(o) && list.Holds(o)) mine.push_back(o);
  if (mine.empty()) return;
  std::sort(mine.begin(), mine.end(), [](CWindowObject* a, CWindowObject* b) { return a->zKey > b->zKey; });
  for (CWindowObject* d : mine) list.Remove(d);
  CWindowObject* at = w->below;
  for (CWindowObject* d : mine) {
    list.InsertAbove(d, at, w->lowerBand);
    MatchOwnerBand(d);
  }
}

}  // namespace

void InsertInSiblings(CWindowObject* w, HWND insertAfter) {
  CWindowObject* parent = w->parent;
  if (!parent) return;
  CWindowList& list = parent->children;
  list.Remove(w);
  bool topLevel = parent == Desktop();
  if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (topLevel && insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  bool lower = !(topLevel && (w->exStyle & WS_EX_TOPMOST));
  // The band of w: topmost windows come first among top-level windows. [bandStart, bandEnd) with
  // bandEnd null for the end of the list.
  CWindowObject* bandStart = list.front();
  CWindowObject* bandEnd = nullptr;
  if (topLevel) {
    if (lower)
      bandStart = list.LowerBand();
    else
      bandEnd = list.LowerBand();
  }
  CWindowObject* pos = bandStart;  // w goes right above pos (null: at the bottom)
  if (insertAfter == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    CWindowObject* after = WindowUnlocked(insertAfter);
    bool inBand = list.Holds(after) && (!topLevel || after->lowerBand == lower);
    if (inBand) pos = after->below;
  }
  list.InsertAbove(w, pos, lower);
  if (!topLevel) return;
  if (g_decorationsMoved) {
    g_decorationsMoved = false;
    KeepDecorationsUnderOwners();
  } else {
    MoveDecorationsAround(w);
  }
}

void SetOwnedTopmostUnlocked(CWindowObject* w, bool topmost) {
  for (CWindowObject* o : w->owned) {
    if (o == w) continue;
    o->exStyle = topmost ? (o->exStyle | WS_EX_TOPMOST) : (o->exStyle & ~WS_EX_TOPMOST);
    SetOwnedTopmostUnlocked(o, topmost);
  }
}

void BringToTopUnlocked(CWindowObject* w) {
  InsertInSiblings(w, HWND_TOP);
  if (w->parent != Desktop()) return;
  // Owned windows stay above their owner: move each (and its own owned windows) above it, the
  // lowest first so that they keep their order.
  std::vector<CWindowObject*> owned;
  for (CWindowObject* o : w->owned)
    if (Desktop()->children.Holds(o)) owned.push_back(o);
  std::sort(owned.begin(), owned.end(), [](CWindowObject* a, CWindowObject* b) { return a->zKey < b->zKey; });
  for (CWindowObject* o : owned) BringToTopUnlocked(o);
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
      SetOwnerUnlocked(w.get(), parentObj ? RootOf(parentObj.get()) : nullptr);
    }
    InsertInSiblings(w.get(), HWND_TOP);
    queue.windows.Add(w.get());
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
    SyncShownIndex(w.get());
    // Children another thread failed to destroy go with their parent.
    orphans = w->children.ToVector();
    for (CWindowObject* c : orphans) c->parent = nullptr;
    w->children.Clear();
    for (CWindowObject* o : std::vector<CWindowObject*>(w->owned)) SetOwnerUnlocked(o, nullptr);
    SetOwnerUnlocked(w.get(), nullptr);
    if (w->thread) {
      std::lock_guard lock(w->thread->m);
      if (CMessageQueue* q = QueueOf(*w->thread)) q->windows.Remove(w.get());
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
      if (CMessageQueue* q = QueueOf(*c->thread)) q->windows.Remove(c);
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
    // In z-order, as they were found in the top-level list.
    std::vector<CWindowObject*> mine;
    for (CWindowObject* o : w->owned)
      if (o->thread == w->thread && Desktop()->children.Holds(o)) mine.push_back(o);
    std::sort(mine.begin(), mine.end(), [](CWindowObject* a, CWindowObject* b) { return a->zKey > b->zKey; });
    for (CWindowObject* o : mine) owned.push_back(o->hwnd);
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
        std::vector<CWindowObject*> live = windows.Live();
        for (CWindowObject* w : live)
          if (!w->destroying && (w->parent == Desktop() || !w->parent || w->parent->thread.get() != &self)) {
            next = w->hwnd;
            break;
          }
        if (!next && !live.empty()) next = live.front()->hwnd;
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
      for (CWindowObject* w : windows.Live())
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
      SyncShownIndex(w.get());
      NoteShownPaintable(w.get());
    } else {
      // Topmost changes only through SetWindowPos.
      const bool wasDecoration = IsDecoration(w.get());
      w->exStyle = (ss.styleNew & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
      if (!(w->exStyle & WS_EX_LAYERED)) w->layeredShown = false;
      // A window that became a decoration goes under its owner at the next change of the z-order;
      // one that stopped being one leaves its owner's other decorations to close up under it.
      if (wasDecoration || IsDecoration(w.get())) NoteDecorationsMoved();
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
      {
        const bool wasDecoration = IsDecoration(w.get());
        SetOwnerUnlocked(w.get(), value ? RootOf(WindowUnlocked((HWND)value)) : nullptr);
        if (wasDecoration || IsDecoration(w.get())) NoteDecorationsMoved();
      }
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
  const CWindowList& list = w->parent->children;
  bool listed = list.Holds(w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.empty() ? nullptr : list.front()->hwnd;
    case GW_HWNDLAST:
      return list.empty() ? nullptr : list.back()->hwnd;
    case GW_HWNDNEXT:
      return listed && w->below ? w->below->hwnd : nullptr;
    case GW_HWNDPREV:
      return listed && w->above ? w->above->hwnd : nullptr;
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
  // The windows as they were at the call, in z-order, without copying them all first: a procedure
  // that stops early (at the first shown window, say) does not pay for the hidden ones below.
  struct stWalk_t {
    stListReader_t reader;
    stWalk_t() {
      UserGuard guard(UserLock());
      Desktop()->children.AddReader(&reader);
    }
    ~stWalk_t() {
      UserGuard guard(UserLock());
      Desktop()->children.RemoveReader(&reader);
    }
    // The next windows, a few at a time under the lock; false at the end.
    bool Next(std::vector<HWND>& batch) {
      batch.clear();
      UserGuard guard(UserLock());
      while (batch.size() < 64)
        if (HWND h = reader.Step())
          batch.push_back(h);
        else
          break;
      return !batch.empty();
    }
  } walk;
  std::vector<HWND> batch;
  while (walk.Next(batch))
    for (HWND h : batch)
      if (IsWindow(h) && !proc(h, lParam)) return TRUE;
  return TRUE;
}

int SortTopLevelWindows(HWND* windows, int count) {
  if (!windows || count <= 0) return 0;
  std::vector<CWindowObject*> found;
  UserGuard guard(UserLock());
  for (int i = 0; i < count; i++) {
    CWindowObject* w = WindowUnlocked(windows[i]);
    if (Desktop()->children.Holds(w) && std::find(found.begin(), found.end(), w) == found.end())
      found.push_back(w);
  }
  std::sort(found.begin(), found.end(), [](CWindowObject* a, CWindowObject* b) { return a->zKey > b->zKey; });
  for (size_t i = 0; i < found.size(); i++) windows[i] = found[i]->hwnd;
  return (int)found.size();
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
