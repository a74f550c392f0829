// Window position, size, showing, z-order, and coordinate mapping.
// Invariant: a minimised or maximised window keeps in `normal` the rectangle it is restored to;
// SetWindowPos moves the window as it stands, SetWindowPlacement changes that rectangle.
// Sections: Placement, SetWindowPos, ShowWindow, Restored rectangle, Rectangles and mapping,
// Layered windows
#include "platform/user/WindowPos.h"
#include "platform/user/Rect.h"

#include <algorithm>

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/user/Focus.h"
#include "platform/user/Metrics.h"
#include "platform/user/Modal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {

// Flags SetWindowPos adds for WM_WINDOWPOSCHANGED when the client area kept its size or place
// (DefWindowProc then sends no WM_SIZE or WM_MOVE).
constexpr UINT kNoClientSize = 0x0800;
// Both bits are added to pos.flags only, after the new client rectangle is known, so the tests on
// the local flags in SetWindowPosOwner do not see them.
constexpr UINT kNoClientMove = 0x1000;

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Activates hwnd, shown, placed or raised, unless a question is up (platform/user/Question.h): the
// window then comes up under the question, which keeps the activation and the keyboard.
void ActivateUnlessQuestionHolds(HWND hwnd) {
  HWND question = QuestionHoldingKeyboard(hwnd);
  if (!question) {
    ActivateWindow(hwnd, WA_ACTIVE);
    return;
  }
  {
    // The question's handle is looked up again under the lock, as the window may have gone since
    // it was answered. The lock covers the raise alone; telling the display and activating follow
    // once it is released.
    UserGuard guard(UserLock());
    if (CWindowObject* q = WindowUnlocked(question)) BringToTopUnlocked(q);
  }
  DisplayWindowChanged(question, kWindowZOrder);
  ActivateWindow(question, WA_ACTIVE);
}

// Declared ahead because PlaceMinMax, which stands outside this unnamed namespace, moves the
// window through it.
BOOL SetWindowPosOwner(const std::shared_ptr<CWindowObject>& w, HWND insertAfter, int x, int y, int cx,
                       int cy, UINT flags);

// The windows inside a hidden top-level window keep no pixels either (layered ones keep theirs, as
// a layered top-level window does); showing it again gives them white ones and paints them, as it
// paints the window itself. With the window manager's lock held.
void ParkChildrenUnlocked(CWindowObject* w, bool parked) {
  for (CWindowObject* c : w->children) {
    // The skip comes before the recursion, so everything inside a layered child is left alone too.
    if (c->dead || (c->exStyle & WS_EX_LAYERED)) continue;
    // White pixels have to be painted over, so a child is invalidated on the way back, but only
    // where Park answers true.
    if (c->surface->Park(parked) && !parked) InvalidateUnlocked(c, nullptr, true, false);
    ParkChildrenUnlocked(c, parked);
  }
}

}  // namespace

// [SECTION] Placement

MINMAXINFO DefaultMinMaxInfo(const CWindowObject* w) {
  MINMAXINFO mmi{};
  RECT work = WorkArea();
  // The caption is taken out of the style so that the insets describe the bare border; the left
  // one then serves for all four sides.
  RECT in = FrameInsets(w->style & ~WS_CAPTION, w->exStyle, false);
  int border = in.left;
  // The border is pushed outside the work area. With a work area of 0,0 to 1920,1040 and a border
  // of 8, the position is -8,-8 and the size 1936 by 1056.
  mmi.ptMaxPosition = POINT{work.left - border, work.top - border};
  mmi.ptMaxSize = POINT{work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mmi;
}

// Switches the style bits and picks the target rectangle under the lock, then moves the window
// through SetWindowPosOwner after letting go of it. Any cmd other than SW_MINIMIZE and SW_MAXIMIZE
// restores. A window already in the wanted state returns early, with no message sent. It delivers
// messages, so callers must check afterwards that the window still exists.
void PlaceMinMax(const std::shared_ptr<CWindowObject>& w, int cmd) {
  RECT target;
  bool topLevel;
  {
    UserGuard guard(UserLock());
    topLevel = w->parent == Desktop();
    bool min = w->style & WS_MINIMIZE, max = w->style & WS_MAXIMIZE;
    if (cmd == SW_MINIMIZE) {
      if (min) return;
      // A maximised window already has its restored rectangle in w->normal, and w->window is the
      // maximised one. Copying it here would lose the way back: a window at 100,100 that is
      // maximised and then minimised must still restore to 100,100.
      if (!max) w->normal = w->window;
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      // A minimised top-level window is parked far off the screen, as on Windows; a minimised
      // child goes to the origin of its parent's client area.
      int x = topLevel ? -32000 : 0, y = topLevel ? -32000 : 0;
      target = RECT{x, y, x + GetSystemMetrics(SM_CXMINIMIZED), y + GetSystemMetrics(SM_CYMINIMIZED)};
    } else if (cmd == SW_MAXIMIZE) {
      if (max) return;
      if (!min) w->normal = w->window;
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      if (topLevel) {
        MINMAXINFO mmi = DefaultMinMaxInfo(w.get());
        // The window's procedure runs without the lock. The style bits and w->normal are already
        // changed by then, and only the position and size it leaves in mmi are used afterwards.
        guard.unlock();
        Deliver(w, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
        guard.lock();
        target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                      mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      } else {
        // A child's rectangle counts from its parent's client origin, so filling the parent means
        // starting at 0,0 with the size of its client area.
        target = RECT{0, 0, w->parent->client.right - w->parent->client.left,
                      w->parent->client.bottom - w->parent->client.top};
      }
    } else {
      if (!min && !max) return;
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      target = w->normal;
    }
  }
  // SWP_FRAMECHANGED has WM_NCCALCSIZE sent even if the rectangle comes out the same, since the
  // style bits the frame depends on have changed.
  SetWindowPosOwner(w, nullptr, target.left, target.top, target.right - target.left,
                    target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

namespace {

// [SECTION] SetWindowPos

BOOL SetWindowPosOwner(const std::shared_ptr<CWindowObject>& w, HWND insertAfter, int x, int y, int cx,
                       int cy, UINT flags) {
  // Works in stages: the procedure may alter the request, the new rectangles are worked out,
  // everything is stored under one hold of the lock, and then the display and the procedure are
  // told. The lock is released around each message, so the window's existence is checked again
  // after the procedure has run.
  HWND hwnd = w->hwnd;
  WINDOWPOS pos{
      hwnd, insertAfter, ClampWindowCoord(x), ClampWindowCoord(y), ClampWindowCoord(cx), ClampWindowCoord(cy),
      flags};
  if (!(flags & SWP_NOSENDCHANGING)) Deliver(w, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
  flags = pos.flags;
  // The procedure may have changed them too.
  pos.x = ClampWindowCoord(pos.x), pos.y = ClampWindowCoord(pos.y), pos.cx = ClampWindowCoord(pos.cx),
  pos.cy = ClampWindowCoord(pos.cy);
  // The procedure may have destroyed the window while handling the message; the shared pointer
  // keeps only the object alive.
  if (!IsWindow(hwnd)) return FALSE;

  RECT oldWindow, oldClient, newWindow;
  bool wasVisible, wasTopLevel;
  {
    UserGuard guard(UserLock());
    oldWindow = w->window;
    oldClient = w->client;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    wasTopLevel = w->parent == Desktop();
    newWindow = oldWindow;
    if (!(flags & SWP_NOMOVE)) {
      // The far edges come first because they need the old width and height. For a window from 10
      // to 110 moved to 50, the width of 100 is gone once left is overwritten.
      newWindow.right = SpanEnd(pos.x, newWindow.right - newWindow.left);
      newWindow.bottom = SpanEnd(pos.y, newWindow.bottom - newWindow.top);
      newWindow.left = pos.x;
      newWindow.top = pos.y;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Measured from newWindow, so a move in the same call is already counted. A negative size is
      // taken as zero.
      newWindow.right = SpanEnd(newWindow.left, std::max(pos.cx, 0));
      newWindow.bottom = SpanEnd(newWindow.top, std::max(pos.cy, 0));
    }
  }
  RECT newClient = oldClient;
  // A changed frame needs a new client area even when the window rectangle stays as it was.
  bool geometry = !SameRect(newWindow, oldWindow) || (flags & SWP_FRAMECHANGED);
  if (geometry) {
    newClient = newWindow;
    {
      UserGuard guard(UserLock());
      w->window = newWindow;  // the frame is computed for the new rectangle
    }
    // The rectangle goes in as the whole window and comes back as the client area, so w->client is
    // kept in the same coordinates as w->window and does not start at 0,0.
    Deliver(w, WM_NCCALCSIZE, FALSE, (LPARAM)&newClient);
  }

  // The display sees a window's last picture before hiding lets go of its pixels.
  if ((flags & SWP_HIDEWINDOW) && wasVisible && wasTopLevel) DisplayWindowHiding(hwnd);
  UINT changes = 0;
  bool shown = false, hidden = false;
  {
    UserGuard guard(UserLock());
    // WM_NCCALCSIZE and the display call ran without the lock, so the window may have died since
    // the last check.
    if (w->dead) return FALSE;
    w->window = newWindow;
    w->client = newClient;
    int oldWidth = oldClient.right - oldClient.left, oldHeight = oldClient.bottom - oldClient.top;
    // The old size is passed along because w->client already holds the new one.
    ClientSizeChangedUnlocked(w.get(), oldWidth, oldHeight);
    if (!SameRect(newWindow, oldWindow)) {
      // Moved goes by the top left corner and sized by the extent, so one call can set both:
      // pulling the left edge from 0 to 10 with the right edge fixed at 100 moves the window and
      // narrows it to 90.
      if (newWindow.left != oldWindow.left || newWindow.top != oldWindow.top) changes |= kWindowMoved;
      if (newWindow.right - newWindow.left != oldWindow.right - oldWindow.left ||
          newWindow.bottom - newWindow.top != oldWindow.bottom - oldWindow.top)
        changes |= kWindowSized;
    }
    if (!(flags & SWP_NOZORDER)) {
      bool band = insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
      if (w->parent == Desktop() && (insertAfter == HWND_TOP || band)) {
        // Owned windows go in and out of the topmost band with their owner, and stay above it.
        if (band) SetOwnedTopmostUnlocked(w.get(), insertAfter == HWND_TOPMOST);
        InsertInSiblings(w.get(), insertAfter);
        BringToTopUnlocked(w.get());
      } else {
        InsertInSiblings(w.get(), insertAfter);
      }
      // Reported whenever a z-order change was asked for, even if the window was already in that
      // place.
      changes |= kWindowZOrder;
    }
    if ((flags & SWP_SHOWWINDOW) && !wasVisible) {
      // The pixels come back before the window is marked visible and invalidated. Children are
      // unparked only under a top-level window, matching the hiding branch below.
      w->surface->Park(false);
      if (w->parent == Desktop()) ParkChildrenUnlocked(w.get(), false);
      w->style |= WS_VISIBLE;
      // Called after the style bit changes, here and when hiding; keep that order.
      SyncShownIndex(w.get());
      NoteShownPaintable(w.get());
      shown = true;
      changes |= kWindowShown;
      InvalidateUnlocked(w.get(), nullptr, true, true);
    } else if ((flags & SWP_HIDEWINDOW) && wasVisible) {
      // A hidden top-level window keeps no pixels; showing it again paints it whole.
      if (w->parent == Desktop() && !(w->exStyle & WS_EX_LAYERED)) {
        w->surface->Park(true);
        ParkChildrenUnlocked(w.get(), true);
      }
      w->style &= ~WS_VISIBLE;
      SyncShownIndex(w.get());
      hidden = true;
      changes |= kWindowHidden;
    }
    // A pure move shifts the client area but keeps its extent, so only kNoClientSize is set, and
    // DefWindowProc sends WM_MOVE without WM_SIZE.
    if (newClient.right - newClient.left == oldWidth && newClient.bottom - newClient.top == oldHeight)
      pos.flags |= kNoClientSize;
    if (newClient.left == oldClient.left && newClient.top == oldClient.top) pos.flags |= kNoClientMove;
  }
  // From here on the lock is free. A call with SWP_FRAMECHANGED alone besides the SWP_NO flags can
  // end with no changes, and then the display is not told.
  if (changes) DisplayWindowChanged(hwnd, changes);
  if (hidden) ForgetWindowFocus(hwnd);
  // The procedure is given the rectangle the window really got. ShowWindowOwner, for one, passes
  // zeros with SWP_NOMOVE and SWP_NOSIZE, and those must not be read as a position.
  pos.x = newWindow.left;
  pos.y = newWindow.top;
  pos.cx = newWindow.right - newWindow.left;
  pos.cy = newWindow.bottom - newWindow.top;
  Deliver(w, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
  bool topLevel = GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow();
  // Visibility is asked afresh because the procedure may have hidden or destroyed the window in
  // WM_WINDOWPOSCHANGED. A plain move or resize with SWP_NOZORDER does not activate; the window
  // must have just been shown or had its z-order set.
  if (topLevel && !(flags & SWP_NOACTIVATE) && !hidden && IsWindowVisible(hwnd) &&
      (shown || !(flags & SWP_NOZORDER))) {
    ActivateUnlessQuestionHolds(hwnd);
  }
  return TRUE;
}

// [SECTION] ShowWindow

BOOL ShowWindowOwner(const std::shared_ptr<CWindowObject>& w, int cmd) {
  HWND hwnd = w->hwnd;
  // Read before anything changes: the answer of ShowWindow is whether the window was visible, not
  // whether the call worked.
  bool wasVisible = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  bool activate = true;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Deliver(w, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPosOwner(w, nullptr, 0, 0, 0, 0,
                        SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      // These three minimise without activating; SW_SHOWMINIMIZED joins below with activate still
      // true.
      activate = false;
      [[fallthrough]];
    case SW_SHOWMINIMIZED:
      PlaceMinMax(w, SW_MINIMIZE);
      break;
    case SW_SHOWMAXIMIZED:
      PlaceMinMax(w, SW_MAXIMIZE);
      break;
    case SW_SHOWNOACTIVATE:
      activate = false;
      [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      // Does nothing for a window that is neither minimised nor maximised, so showing a normal
      // window leaves its rectangle alone.
      PlaceMinMax(w, SW_RESTORE);
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOW:
      break;
    default:
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
  }
  // PlaceMinMax sends messages, and the window may have been destroyed in one of them.
  if (!IsWindow(hwnd)) return wasVisible;
  bool child = GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD;
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
    Deliver(w, WM_SHOWWINDOW, TRUE, 0);
    UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
    // Without activation the window appears at its present place in the z-order: SWP_NOZORDER
    // makes the HWND_TOP below count for nothing. Children are always shown this way.
    if (!activate || child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPosOwner(w, HWND_TOP, 0, 0, 0, 0, flags);
  } else if (activate && !child) {
    // A window that is already visible gets no WM_SHOWWINDOW; showing it again only activates it.
    ActivateUnlessQuestionHolds(hwnd);
  }
  // A window minimised by SW_MINIMIZE hands the activation on.
  if ((cmd == SW_MINIMIZE || cmd == SW_FORCEMINIMIZE) && GetActiveWindow() == hwnd) ForgetWindowFocus(hwnd);
  return wasVisible;
}

// [SECTION] Restored rectangle

UINT ShowStateOf(DWORD style) {
  if (style & WS_MINIMIZE) return SW_SHOWMINIMIZED;
  if (style & WS_MAXIMIZE) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

// A normal window is moved first and only then minimised or maximised, so PlaceMinMax saves the
// new rectangle as the restored one. For a window that is already maximised, w->normal is replaced
// first, and a restore then moves it there.
BOOL SetWindowPlacementOwner(const std::shared_ptr<CWindowObject>& w, UINT showCmd, RECT normal) {
  UINT state;
  {
    UserGuard guard(UserLock());
    if (w->dead) return FALSE;
    state = ShowStateOf(w->style);
    // A window shown minimised or maximised keeps showing so: only the way back changes.
    if (state != SW_SHOWNORMAL) w->normal = normal;
  }
  if (state == SW_SHOWNORMAL)
    SetWindowPosOwner(w, nullptr, normal.left, normal.top, normal.right - normal.left,
                      normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
  UINT wanted = showCmd == SW_SHOWMINIMIZED || showCmd == SW_MINIMIZE || showCmd == SW_SHOWMINNOACTIVE
                    ? SW_SHOWMINIMIZED
                : showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
  // The caller's own command is passed on when minimising, so SW_SHOWMINNOACTIVE still does not
  // activate. If the state is already the wanted one, ShowWindowOwner is not called.
  if (wanted != state && IsWindow(w->hwnd))
    ShowWindowOwner(w, wanted == SW_SHOWNORMAL ? SW_RESTORE : (int)showCmd);
  return TRUE;
}

}  // namespace
}  // namespace Plat

using namespace Plat;

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  // The caller must fill in length before the call, although the rest of the structure is output.
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  placement->flags = 0;
  placement->showCmd = ShowStateOf(w->style);
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // w->normal is only kept up while the window is minimised or maximised; otherwise the current
  // rectangle is the normal one.
  placement->rcNormalPosition = placement->showCmd == SW_SHOWNORMAL ? w->window : w->normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  RECT r = placement->rcNormalPosition;
  // A reversed rectangle is refused, an empty one accepted.
  if (r.right < r.left || r.bottom < r.top) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  RECT normal{ClampWindowCoord(r.left), ClampWindowCoord(r.top), 0, 0};
  // The width is taken in 64 bits before clamping: from -2000000000 to 2000000000 it is
  // 4000000000, which does not fit in 32.
  normal.right = SpanEnd(normal.left, ClampWindowCoord((long long)r.right - r.left));
  normal.bottom = SpanEnd(normal.top, ClampWindowCoord((long long)r.bottom - r.top));
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  UINT showCmd = placement->showCmd;
  // The lambda copies the shared pointer, so the object lives until the owner thread has run it.
  // The rectangle was checked and clamped beforehand.
  return (BOOL)RunOnOwner(w, [=] { return (LRESULT)SetWindowPlacementOwner(w, showCmd, normal); });
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  // The work is done on the thread that owns the window, whichever thread calls; the result comes
  // back through LRESULT.
  return (BOOL)RunOnOwner(w, [=] { return (LRESULT)SetWindowPosOwner(w, insertAfter, x, y, cx, cy, flags); });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return (BOOL)RunOnOwner(w, [=] { return (LRESULT)ShowWindowOwner(w, cmd); });
}

// SWP_NOACTIVATE is left out, so a visible top-level window is activated as well as raised, unless
// a question holds the keyboard.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL IsIconic(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0; }
BOOL IsZoomed(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }

// [SECTION] Rectangles and mapping

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !rect) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  *rect = WindowRectOnScreen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || !rect) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The insets are added outwards, turning a wanted client area into a window rectangle. With
  // insets of 8, 31, 8 and 8, a rectangle of 0,0,640,480 becomes -8,-31,648,488.
  RECT in = FrameInsets(style, exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  UserGuard guard(UserLock());
  // Null stands for the desktop; a handle that is given but not found fails the call before any
  // point is changed.
  CWindowObject* a = from ? WindowUnlocked(from) : Desktop();
  CWindowObject* b = to ? WindowUnlocked(to) : Desktop();
  if (!a || !b) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  POINT pa = ClientOriginOnScreen(a), pb = ClientOriginOnScreen(b);
  // One offset serves all the points. With client origins at 100,50 and 30,20 it is 70,30, and the
  // point 5,5 becomes 75,35.
  int dx = pa.x - pb.x, dy = pa.y - pb.y;
  for (UINT i = 0; points && i < count; i++) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Zero is also a proper answer when both origins coincide, so the last error is cleared to let
  // callers tell it from a failure.
  SetLastError(0);
  return MAKELONG((WORD)dx, (WORD)dy);
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  // The window is checked first because MapWindowPoints would take a null handle for the desktop.
  if (!point || !IsWindow(hwnd)) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

// As MapWindowPoints from the desktop, under one hold of the lock and one look-up of the window: a
// script asks for the pointer's place in its window every frame.
BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return FALSE;
  const POINT from = ClientOriginOnScreen(Desktop()), to = ClientOriginOnScreen(w);
  point->x += from.x - to.x;
  point->y += from.y - to.y;
  SetLastError(0);
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowAtPoint(point);
  return w ? w->hwnd : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  UserGuard guard(UserLock());
  CWindowObject* p = WindowUnlocked(parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates, the same space as the children's window
  // rectangles. Right and bottom edges lie outside: in an area 640 wide, 639 is in and 640 is not.
  RECT area{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom)
    return nullptr;
  // Hidden and disabled children count here, as on Windows.
  for (CWindowObject* c : p->children)
    if (point.x >= c->window.left && point.x < c->window.right && point.y >= c->window.top &&
        point.y < c->window.bottom)
      return c->hwnd;
  // Inside the client area but on no child, the parent itself is the answer; null means the point
  // is outside or the handle is bad.
  return parent;
}

// [SECTION] Layered windows

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    if (!(w->exStyle & WS_EX_LAYERED)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags;
    // Ends per-pixel mode, so GetLayeredWindowAttributes answers for this window again.
    w->layeredPerPixel = false;
    w->layeredShown = true;
  }
  // Called after the block above has released the lock.
  DisplayWindowChanged(hwnd, kWindowStyle);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  // A window in per-pixel mode is refused even though its alpha and flags are stored. Each output
  // pointer below may be null.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->layeredPerPixel) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

namespace Plat {

void SetLayeredWhole(HWND hwnd) {
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    // Takes effect once; later calls return here without another frame change.
    if (!w || w->layeredWhole) return;
    w->layeredWhole = true;
    // Drops any paint and erase still pending for the window.
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  // Place, size, z-order and activation stay; the call is there to have the client area worked out
  // again with layeredWhole already set.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void SetLayeredPerPixel(HWND hwnd, bool perPixel, BYTE constantAlpha) {
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    if (!w) return;
    w->layeredPerPixel = perPixel;
    w->layeredAlpha = constantAlpha;
    // Replaces the flags whole, so a colour key set earlier no longer has its flag, though
    // layeredKey keeps its value.
    w->layeredFlags = LWA_ALPHA;
    w->layeredShown = true;
  }
  DisplayWindowChanged(hwnd, kWindowStyle);
}

}  // namespace Plat
