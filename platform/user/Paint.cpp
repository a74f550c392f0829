// Invalidation, update regions and painting.
// Sections: Update regions, Painting, Public functions
#include "platform/user/Paint.h"

#include <algorithm>

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/gdi/Start.h"
#include "platform/user/Rect.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {

namespace {

stPaintSlots_t g_slots{};
std::mutex g_slotsLock;

stPaintSlots_t Slots() {
  // The drawing layer hands its slots over when it starts (outside the slots' lock, which it takes).
  Gdi::StartGdi();
  std::lock_guard lock(g_slotsLock);
  return g_slots;
}

bool IsEmpty(const RECT& r) { return IsRectEmpty(&r); }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r;
  IntersectRect(&r, &a, &b);
  return r;
}

RECT Union(const RECT& a, const RECT& b) {
  RECT r;
  UnionRect(&r, &a, &b);
  return r;
}

RECT ClientArea(const CWindowObject* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Takes rect (client coordinates) out of a bounding rectangle where the rest stays a rectangle.
RECT Subtract(const RECT& update, const RECT& rect) {
  RECT r;
  SubtractRect(&r, &update, &rect);
  return r;
}

// Children take part unless the window clips them out.
bool ChildrenToo(const CWindowObject* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w->style & WS_CLIPCHILDREN);
}

void ValidateUnlocked(CWindowObject* w, const RECT* rect, bool children) {
  w->update = rect ? Subtract(w->update, *rect) : RECT{};
  if (IsEmpty(w->update)) w->erase = false;
  if (!children) return;
  for (CWindowObject* c : w->children) {
    if (!rect) {
      ValidateUnlocked(c, nullptr, true);
      continue;
    }
    RECT rc{rect->left - c->client.left, rect->top - c->client.top, rect->right - c->client.left,
            rect->bottom - c->client.top};
    ValidateUnlocked(c, &rc, true);
  }
}

HDC TokenDC() {
  // With no drawing layer, painting still hands out a DC that is not null and names nothing else.
  static HDC token = (HDC)AddHandle(std::make_shared<CHandleObject>(eObjectKind::Drawing));
  return token;
}

}  // namespace

void SetPaintSlots(const stPaintSlots_t& slots) {
  std::lock_guard lock(g_slotsLock);
  g_slots = slots;
}

// [SECTION] Update regions

bool HasUpdateUnlocked(const CWindowObject* w) { return !IsEmpty(w->update) || w->internalPaint; }

void NotePaintable(CWindowObject* w) {
  CMessageQueue* q = w->thread ? QueueOf(*w->thread) : nullptr;
  if (!q || std::find(q->toPaint.begin(), q->toPaint.end(), w->hwnd) != q->toPaint.end()) return;
  q->toPaint.push_back(w->hwnd);
}

void NoteShownPaintable(CWindowObject* w) {
  if (w->dead) return;
  if (HasUpdateUnlocked(w)) NotePaintable(w);
  for (CWindowObject* c : w->children) NoteShownPaintable(c);
}

HWND FindWindowToPaint(CMessageQueue& q, HWND filter) {
  UserGuard guard(UserLock());
  // Those painted since, gone or hidden leave (a hidden one comes back when shown: NoteShown).
  std::erase_if(q.toPaint, [](HWND h) {
    const CWindowObject* w = WindowUnlocked(h);
    return !w || w->dead || !HasUpdateUnlocked(w) || !IsVisibleUnlocked(w);
  });
  const CWindowObject* within = filter ? WindowUnlocked(filter) : nullptr;
  if (filter && !within) return nullptr;
  auto eligible = [&](const CWindowObject* w) {
    return w->thread.get() == &q.thread && HasUpdateUnlocked(w) &&
           (!within || w == within || IsDescendant(within, w));
  };
  for (HWND h : q.toPaint) {
    const CWindowObject* w = WindowUnlocked(h);
    if (!eligible(w)) continue;
    // The uppermost ancestor that needs painting too goes first.
    const CWindowObject* first = w;
    for (const CWindowObject* a = w->parent; a && a != Desktop(); a = a->parent)
      if (eligible(a)) first = a;
    return first->hwnd;
  }
  return nullptr;
}

void InvalidateUnlocked(CWindowObject* w, const RECT* rect, bool erase, bool children) {
  if (w->dead || !w->created) return;
  // Its picture comes from UpdateLayeredWindow alone: painting would overwrite it.
  if (w->layeredWhole) return;
  RECT area = ClientArea(w);
  RECT r = rect ? Intersect(*rect, area) : area;
  if (!IsEmpty(r)) {
    bool had = HasUpdateUnlocked(w);
    w->update = Union(w->update, r);
    if (!had) NotePaintable(w);
    if (erase) w->erase = true;
    if (!had && w->thread) WakeThread(*w->thread);
  }
  if (!children) return;
  for (CWindowObject* c : w->children) {
    RECT rc{r.left - c->client.left, r.top - c->client.top, r.right - c->client.left,
            r.bottom - c->client.top};
    if (!IsEmpty(r)) InvalidateUnlocked(c, &rc, erase, !(c->style & WS_CLIPCHILDREN));
  }
}

void ClientSizeChangedUnlocked(CWindowObject* w, int oldWidth, int oldHeight) {
  int width = w->client.right - w->client.left, height = w->client.bottom - w->client.top;
  if (w->style & WS_MINIMIZE) return;  // a minimised window keeps its pixels for its restore
  w->surface->Resize(width, height);
  if (width == oldWidth && height == oldHeight) return;
  UINT classStyle = w->cls ? w->cls->style : 0;
  bool redrawAll =
      ((classStyle & CS_HREDRAW) && width != oldWidth) || ((classStyle & CS_VREDRAW) && height != oldHeight);
  if (redrawAll) {
    InvalidateUnlocked(w, nullptr, true, false);
    return;
  }
  // Only what the new size uncovered needs painting.
  if (width > oldWidth) {
    RECT strip{oldWidth, 0, width, height};
    InvalidateUnlocked(w, &strip, true, false);
  }
  if (height > oldHeight) {
    RECT strip{0, oldHeight, width, height};
    InvalidateUnlocked(w, &strip, true, false);
  }
}

void EraseWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
  stPaintSlots_t s = Slots();
  if (s.FillWithBrush) s.FillWithBrush(dc, &rect, brush);
}

HBRUSH DefaultControlColour(UINT msg, HDC dc) {
  stPaintSlots_t s = Slots();
  return s.ControlColour ? s.ControlColour(msg, dc) : nullptr;
}

}  // namespace Plat

// [SECTION] Public functions

using namespace Plat;

namespace {

bool RegionRect(HRGN region, RECT* box) {
  stPaintSlots_t s = Slots();
  return s.RegionBox && s.RegionBox(region, box);
}

// Sends WM_PAINT to h if it still has something to paint when its turn comes. The list of windows
// to paint is made before any of them is painted: meanwhile the owner's own message loop (or an
// earlier window's paint) may have painted h, and a second WM_PAINT would paint it again, whole
// for a window that widens every paint. The check runs on the owner's thread, where no paint of h
// can come between it and the WM_PAINT.
void PaintIfStillDue(HWND h) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(h);
  if (!w) return;
  auto due = [h] {
    UserGuard guard(UserLock());
    CWindowObject* c = WindowUnlocked(h);
    return c && IsVisibleUnlocked(c) && HasUpdateUnlocked(c);
  };
  if (w->thread == CurrentThreadRecord()) {
    if (due()) SendMessageW(h, WM_PAINT, 0, 0);
    return;
  }
  RunOnOwner(w, [w, due] { return due() ? Deliver(w, WM_PAINT, 0, 0) : 0; });
}

BOOL Redraw(HWND hwnd, const RECT* rect, UINT flags) {
  std::vector<HWND> paintNow;
  {
    UserGuard guard(UserLock());
    std::vector<CWindowObject*> targets;
    if (hwnd) {
      CWindowObject* w = WindowUnlocked(hwnd);
      if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
      targets.push_back(w);
    } else {
      targets = Desktop()->children.ToVector();
      rect = nullptr;
    }
    for (CWindowObject* w : targets) {
      bool children = ChildrenToo(w, flags);
      if (flags & RDW_INVALIDATE) InvalidateUnlocked(w, rect, (flags & RDW_ERASE) != 0, children);
      if (flags & RDW_INTERNALPAINT) {
        if (!HasUpdateUnlocked(w) && w->thread) WakeThread(*w->thread);
        w->internalPaint = true;
        NotePaintable(w);
      }
      if (flags & RDW_VALIDATE) ValidateUnlocked(w, rect, children);
      if (flags & RDW_NOERASE) w->erase = false;
      if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
      if (flags & RDW_UPDATENOW) {
        std::vector<CWindowObject*> stack{w};
        while (!stack.empty()) {
          CWindowObject* c = stack.back();
          stack.pop_back();
          if (IsVisibleUnlocked(c) && HasUpdateUnlocked(c)) paintNow.push_back(c->hwnd);
          for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) stack.push_back(*it);
        }
      }
    }
  }
  if (flags & RDW_FRAME && hwnd) DisplayWindowChanged(hwnd, kWindowStyle);
  for (HWND h : paintNow) PaintIfStillDue(h);
  return TRUE;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return Redraw(hwnd, rect, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) { return Redraw(hwnd, rect, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  RECT box;
  bool isRegion = region && RegionRect(region, &box);
  return InvalidateRect(hwnd, isRegion ? &box : nullptr, erase);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  RECT box;
  bool isRegion = region && RegionRect(region, &box);
  return ValidateRect(hwnd, isRegion ? &box : nullptr);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  RECT box;
  if (!rect && region && RegionRect(region, &box)) rect = &box;
  return Redraw(hwnd, rect, flags);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return Redraw(hwnd, nullptr, RDW_UPDATENOW);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  RECT r;
  bool eraseNow;
  {
    UserGuard guard(UserLock());
    r = w->update;
    eraseNow = erase && w->erase && !IsEmpty(r);
    if (eraseNow) w->erase = false;
  }
  if (rect) *rect = r;
  if (eraseNow) {
    stPaintSlots_t s = Slots();
    HDC dc = s.GetPaintDC ? s.GetPaintDC(hwnd, &r) : TokenDC();
    SendMessageW(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
    if (s.GetPaintDC && s.ReleasePaintDC) s.ReleasePaintDC(hwnd, dc);
  }
  return !IsEmpty(r);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !ps) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HDC) nullptr);
  RECT r;
  bool erase;
  {
    UserGuard guard(UserLock());
    r = w->update;
    erase = w->erase;
    w->update = RECT{};
    w->erase = false;
    w->internalPaint = false;
  }
  *ps = PAINTSTRUCT{};
  stPaintSlots_t s = Slots();
  ps->hdc = s.GetPaintDC ? s.GetPaintDC(hwnd, &r) : TokenDC();
  ps->rcPaint = r;
  // fErase tells the window to erase for itself: the background message did not.
  if (erase) ps->fErase = !SendMessageW(hwnd, WM_ERASEBKGND, (WPARAM)ps->hdc, 0);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  stPaintSlots_t s = Slots();
  if (s.GetPaintDC && s.ReleasePaintDC) s.ReleasePaintDC(hwnd, ps->hdc);
  if (std::shared_ptr<CWindowSurface> surface = GetWindowSurface(hwnd)) surface->Changed(&ps->rcPaint);
  return TRUE;
}
