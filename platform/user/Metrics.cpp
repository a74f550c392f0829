// System metrics, frame sizes, the work area and the one monitor.
#include "platform/user/Metrics.h"

#include "platform/base/Fail.h"
#include "platform/display/Display.h"
#include "platform/kernel/Handle.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {
namespace {

// The fixed frame sizes every window's geometry follows.
constexpr int kSizingFrame = 8;  // sizing border with its padding, each side
constexpr int kDialogFrame = 3;  // dialog frame, each side
constexpr int kThinBorder = 1;
constexpr int kClientEdge = 2;
constexpr int kStaticEdge = 1;
constexpr int kCaption = 23;
constexpr int kToolCaption = 20;
constexpr int kMenuBar = 20;

struct stMetric_t {
  int index;
  int value;
};

// Metrics that do not depend on the screen size.
constexpr stMetric_t kFixedMetrics[] = {
    {SM_CXVSCROLL, 17},
    {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, kCaption},
    {SM_CXBORDER, kThinBorder},
    {SM_CYBORDER, kThinBorder},
    {SM_CXDLGFRAME, kDialogFrame},
    {SM_CYDLGFRAME, kDialogFrame},
    {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, kMenuBar},
    {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17},
    {SM_CXMIN, 136},
    {SM_CYMIN, 39},
    {SM_CXSIZE, 36},
    {SM_CYSIZE, 22},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 136},
    {SM_CYMINTRACK, 39},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_CXEDGE, kClientEdge},
    {SM_CYEDGE, kClientEdge},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, kToolCaption},
    {SM_CXSMSIZE, 22},
    {SM_CYSMSIZE, 22},
    {SM_CXMENUSIZE, 19},
    {SM_CYMENUSIZE, 19},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 28},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 15},
    {SM_CYMENUCHECK, 15},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CMONITORS, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
    {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},
    {SM_CXPADDEDBORDER, 4},
};

HMONITOR TheMonitor() {
  static HMONITOR monitor = (HMONITOR)AddHandle(std::make_shared<CHandleObject>(eObjectKind::Drawing));
  return monitor;
}

}  // namespace

RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
  int side = 0;
  if (style & WS_THICKFRAME)
    side = kSizingFrame;
  else if (style & WS_DLGFRAME)
    side = kDialogFrame;
  else if (style & WS_BORDER)
    side = kThinBorder;
  if (exStyle & WS_EX_CLIENTEDGE) side += kClientEdge;
  if (exStyle & WS_EX_STATICEDGE) side += kStaticEdge;
  int top = side;
  if ((style & WS_CAPTION) == WS_CAPTION) top += (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
  if (menu) top += kMenuBar;
  return RECT{side, top, side, side};
}

}  // namespace Plat

using namespace Plat;

int GetSystemMetrics(int index) {
  SIZE screen = ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
      return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return screen.cy;
    case SM_CYFULLSCREEN:
      return screen.cy - kCaption;
    case SM_CXMAXTRACK:
      return screen.cx + 2 * kSizingFrame + 4;
    case SM_CYMAXTRACK:
      return screen.cy + 2 * kSizingFrame + 4;
    case SM_CXMAXIMIZED:
      return screen.cx + 2 * kSizingFrame;
    case SM_CYMAXIMIZED:
      return screen.cy + 2 * kSizingFrame;
  }
  for (const auto& m : kFixedMetrics)
    if (m.index == index) return m.value;
  return 0;
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID data, UINT) {
  if (!data) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  switch (action) {
    case SPI_GETWORKAREA: {
      *(RECT*)data = WorkArea();
      return TRUE;
    }
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      *(UINT*)data = 4;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      *(UINT*)data = 400;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      *(UINT*)data = 3;
      return TRUE;
    // Drop shadows are on where the display can blend them; an unblended shadow is a dark slab.
    case SPI_GETDROPSHADOW:
      *(BOOL*)data = DisplayBlendsAlpha() ? TRUE : FALSE;
      return TRUE;
  }
  return Fail(ERROR_INVALID_PARAMETER, FALSE);
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT winIni) {
  return SystemParametersInfoW(action, param, data, winIni);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  if (!IsWindow(hwnd) && flags == MONITOR_DEFAULTTONULL) return nullptr;
  return TheMonitor();
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  SIZE s = ScreenSize();
  bool inside = point.x >= 0 && point.y >= 0 && point.x < s.cx && point.y < s.cy;
  return inside || flags != MONITOR_DEFAULTTONULL ? TheMonitor() : nullptr;
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return flags == MONITOR_DEFAULTTONULL ? nullptr : TheMonitor();
  SIZE s = ScreenSize();
  bool overlaps = rect->right > 0 && rect->bottom > 0 && rect->left < s.cx && rect->top < s.cy;
  return overlaps || flags != MONITOR_DEFAULTTONULL ? TheMonitor() : nullptr;
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != TheMonitor() || !info || info->cbSize < sizeof(MONITORINFO))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  SIZE s = ScreenSize();
  info->rcMonitor = RECT{0, 0, s.cx, s.cy};
  info->rcWork = WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) { return GetMonitorInfoW(monitor, info); }
