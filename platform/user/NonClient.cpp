// The frame: caption layout, the default hit test, and the user moving, sizing and pressing
// caption buttons with the mouse (modal loops on the window's thread).
// Sections: Layout, Hit test, Modal loops
#include <algorithm>

#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/Rect.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {

// [SECTION] Layout

stCaptionLayout_t CaptionLayout(const CWindowObject* w) {
  // Rectangles are relative to the window's own top-left corner, frame included; DefaultHitTest
  // moves its screen point to the same origin before comparing.
  stCaptionLayout_t l;
  // WS_CAPTION is two style bits, so the whole mask must match: a window with WS_BORDER alone has
  // no caption.
  if ((w->style & WS_CAPTION) != WS_CAPTION) return l;
  RECT in = FrameInsets(w->style, w->exStyle, false);
  int width = w->window.right - w->window.left;
  int side = in.left;
  // The top inset covers frame and caption together, and the side inset stands for the frame's
  // share: left 4 and top 27 give a caption 23 high.
  int height = in.top - side;
  l.caption = RECT{side, side, width - side, side + height};
  if (!(w->style & WS_SYSMENU)) return l;
  int button = GetSystemMetrics(SM_CXSIZE);
  int right = width - side;
  l.close = RECT{right - button, side, right, side + height};
  right -= button;
  if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    if (w->style & WS_MAXIMIZEBOX) l.maximize = RECT{right - button, side, right, side + height};
    // The slot is used up even without a maximize box, so the minimize button keeps its place.
    // With width 200, side 4 and button 20: close 176-196, maximize 156-176, minimize 136-156.
    right -= button;
    if (w->style & WS_MINIMIZEBOX) l.minimize = RECT{right - button, side, right, side + height};
  }
  // Tool windows and modal dialog frames show no system menu box (Alt+Space still opens the menu).
  if (!(w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME)))
    l.sysMenu = RECT{side, side, side + height, side + height};
  return l;
}

namespace {

// Right and bottom edges lie outside, so buttons that touch never share a pixel and an empty
// rectangle contains no point.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// [SECTION] Hit test

LRESULT DefaultHitTest(CWindowObject* w, POINT screen) {
  RECT outer = WindowRectOnScreen(w);
  if (!Inside(outer, screen)) return HTNOWHERE;
  // Must come before the client test: a minimised window answers as caption over its whole area.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  if (Inside(ClientRectOnScreen(w), screen)) return HTCLIENT;
  POINT p{screen.x - outer.left, screen.y - outer.top};
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
    // Asks for the insets of a bare sizing frame, so caption and extended styles do not count
    // towards the grab width.
    int frame = FrameInsets(WS_THICKFRAME, 0, false).left;
    // Corners reach further along an edge than the frame is thick. With frame 4 and corner 10,
    // point (7,2) is top-left while (12,2) is plain top.
    int corner = GetSystemMetrics(SM_CXSIZE) / 2;
    bool left = p.x < frame, right = p.x >= width - frame, top = p.y < frame, bottom = p.y >= height - frame;
    bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
    // Corners go before single edges, because a corner point passes an edge test too.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  stCaptionLayout_t l = CaptionLayout(w);
  // The buttons and the menu box lie inside the caption rectangle, so the caption is tested after
  // them.
  if (Inside(l.close, p)) return HTCLOSE;
  if (Inside(l.maximize, p)) return HTMAXBUTTON;
  if (Inside(l.minimize, p)) return HTMINBUTTON;
  if (Inside(l.sysMenu, p)) return HTSYSMENU;
  if (Inside(l.caption, p)) return HTCAPTION;
  RECT in = FrameInsets(w->style, w->exStyle, false);
  // In Win32 one creation argument serves as a top-level window's menu and a child's control id,
  // hence the child test.
  bool menu = !(w->style & WS_CHILD) && w->id != 0;
  if (menu && p.y >= in.top && p.y < in.top + GetSystemMetrics(SM_CYMENU)) return HTMENU;
  return HTBORDER;
}

// [SECTION] Modal loops

namespace {

bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
// The release can arrive as a client or a non-client message, depending on where the pointer is.
bool IsLeftUp(UINT m) { return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP; }

// Pumps the thread's messages until done() says so: mouse input is given to onMouse (screen
// point, message), Escape to onEscape; everything else is dispatched as usual.
template <class OnMouse, class OnEscape>
void ModalMouseLoop(HWND hwnd, OnMouse onMouse, OnEscape onEscape) {
  SetCapture(hwnd);
  MSG m;
  for (;;) {
    // Checked before every wait, since a dispatched message may have destroyed the window or moved
    // the capture. Neither callback is told when the loop ends here.
    if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage((int)m.wParam);  // the outer loop must see the quit too
      break;
    }
    if (IsMouseMessage(m.message)) {
      // Mouse messages are consumed here, so no window procedure sees them while the loop runs.
      if (!onMouse(m.pt, m.message)) break;
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      onEscape();
      break;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // By now another window may hold the capture; that one must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace

void MoveSizeLoop(HWND hwnd, UINT command) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return;
  // The low four bits carry the edge, so they are masked off first: 0xF008 is SC_SIZE with edge 8,
  // WMSZ_BOTTOMRIGHT.
  bool sizing = (command & 0xFFF0) == SC_SIZE;
  UINT edge = command & 0x000F;
  RECT start;
  POINT origin;
  DWORD style;
  {
    // The lock covers only this snapshot; the messages below are sent without it. origin converts
    // between the parent's client coordinates, used by w->window, and screen coordinates.
    UserGuard guard(UserLock());
    start = w->window;
    style = w->style;
    origin = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
  }
  if (style & WS_MAXIMIZE) return;  // a maximised window stays where it is
  // The drag starts where the press was, not where the pointer is by now.
  DWORD pos = GetMessagePos();
  // The casts keep the sign on screens left of or above the primary one: 0xFFF6 becomes -10, not
  // 65526.
  POINT anchor{(SHORT)LOWORD(pos), (SHORT)HIWORD(pos)};
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  auto onMouse = [&](POINT pt, UINT message) {
    int dx = pt.x - anchor.x, dy = pt.y - anchor.y;
    // Each step starts again from the first rectangle, so clamping does not add up and the edge
    // meets the pointer again when it returns.
    RECT r = start;
    if (!sizing) {
      OffsetRect(&r, dx, dy);
      RECT screenRect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
      // The handler may change the rectangle; the position it leaves is used, its size is not.
      SendMessageW(hwnd, WM_MOVING, 0, (LPARAM)&screenRect);
      SetWindowPos(hwnd, nullptr, screenRect.left - origin.x, screenRect.top - origin.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
      bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
      bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
      bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
      if (left) r.left += dx;
      if (right) r.right += dx;
      if (top) r.top += dy;
      if (bottom) r.bottom += dy;
      MINMAXINFO mmi;
      {
        UserGuard guard(UserLock());
        mmi = DefaultMinMaxInfo(w.get());
      }
      SendMessageW(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
      // std::clamp needs low <= high, so the upper limit is raised to the minimum when a handler
      // sets it lower: minimum 120 and maximum 80 give 120.
      int width = std::clamp((int)(r.right - r.left), (int)mmi.ptMinTrackSize.x,
                             std::max((int)mmi.ptMinTrackSize.x, (int)mmi.ptMaxTrackSize.x));
      int height = std::clamp((int)(r.bottom - r.top), (int)mmi.ptMinTrackSize.y,
                              std::max((int)mmi.ptMinTrackSize.y, (int)mmi.ptMaxTrackSize.y));
      // The dragged side gives way and the opposite one stays. Left 100, right 300, dragged by 150
      // with minimum 120: the width 50 becomes 120 and left becomes 180.
      if (left)
        r.left = r.right - width;
      else
        r.right = r.left + width;
      if (top)
        r.top = r.bottom - height;
      else
        r.bottom = r.top + height;
      RECT screenRect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
      SendMessageW(hwnd, WM_SIZING, edge, (LPARAM)&screenRect);
      SetWindowPos(hwnd, nullptr, screenRect.left - origin.x, screenRect.top - origin.y,
                   screenRect.right - screenRect.left, screenRect.bottom - screenRect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The release moves the window one last time before it ends the loop.
    return !IsLeftUp(message);
  };
  auto onEscape = [&] {
    // start is already in the parent's coordinates, so origin is not applied.
    SetWindowPos(hwnd, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  ModalMouseLoop(hwnd, onMouse, onEscape);
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

bool TrackCaptionButton(HWND hwnd, LRESULT hit) {
  bool over = true;
  auto onMouse = [&](POINT pt, UINT message) {
    LRESULT now;
    {
      UserGuard guard(UserLock());
      // Looked up afresh for each message, because the window may have gone since the last one.
      CWindowObject* w = WindowUnlocked(hwnd);
      now = w ? DefaultHitTest(w, pt) : HTNOWHERE;
    }
    // Follows the pointer both ways: sliding off the button clears it, sliding back before the
    // release sets it again.
    over = now == hit;
    return !IsLeftUp(message);
  };
  ModalMouseLoop(hwnd, onMouse, [&] { over = false; });
  return over && IsWindow(hwnd);
}

}  // namespace Plat
