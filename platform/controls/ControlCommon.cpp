// The standard controls' shared state handling, notifications and fonts.
#include "platform/controls/ControlCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DcSurface.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/WindowDc.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowProc.h"

namespace Plat {

namespace {

constexpr int kStateOffset = 0;

CControl* StateOf(HWND hwnd) { return (CControl*)GetWindowLongPtrW(hwnd, kStateOffset); }

}  // namespace

DWORD CControl::Style() const { return (DWORD)GetWindowLongW(m_hwnd, GWL_STYLE); }
DWORD CControl::ExStyle() const { return (DWORD)GetWindowLongW(m_hwnd, GWL_EXSTYLE); }

RECT CControl::Client() const {
  RECT r{};
  GetClientRect(m_hwnd, &r);
  return r;
}

bool CControl::HasFocus() const { return !m_losingFocus && GetFocus() == m_hwnd; }
bool CControl::Enabled() const { return IsWindowEnabled(m_hwnd); }

HWND CControl::NotifyTarget() const { return GetParent(m_hwnd); }

bool CControl::NotifyParent(WORD code) {
  HWND target = NotifyTarget();
  if (!target) return Alive();
  SendMessageW(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), code), (LPARAM)m_hwnd);
  return Alive();
}

LRESULT CControl::SendToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND target = NotifyTarget();
  return target ? SendMessageW(target, msg, wParam, lParam) : 0;
}

LRESULT CControl::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

void CControl::Redraw() { InvalidateRect(m_hwnd, nullptr, FALSE); }

bool CControl::HandleFont(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_GETFONT) {
    *result = (LRESULT)m_font;
    return true;
  }
  if (msg != WM_SETFONT) return false;
  m_font = (HFONT)wParam;
  OnFontChanged();
  if (LOWORD(lParam) && Alive()) Redraw();
  *result = 0;
  return true;
}

CClientDc::CClientDc(HWND hwnd) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
CClientDc::~CClientDc() {
  if (m_dc) ReleaseDC(m_hwnd, m_dc);
}

// [SECTION] Drawing

HFONT FontOrDefault(HFONT font) { return font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

CFontScope::CFontScope(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, FontOrDefault(font))) {}
CFontScope::~CFontScope() {
  if (m_old) SelectObject(m_dc, m_old);
}

HBRUSH AskColours(HDC dc, UINT msg, HWND target, HWND about, int backgroundIndex, int textIndex) {
  SetTextColor(dc, GetSysColor(textIndex));
  SetBkColor(dc, GetSysColor(backgroundIndex));
  HBRUSH brush = target ? (HBRUSH)SendMessageW(target, msg, (WPARAM)dc, (LPARAM)about) : nullptr;
  return brush ? brush : GetSysColorBrush(backgroundIndex);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

namespace {

void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Runs draw with Cairo over the logical rectangle r of dc, in logical coordinates.
template <class Draw>
void WithCairo(HDC dc, const RECT& r, Draw draw) {
  CDcSurfaceAccess access(dc);
  if (!access.Ok()) return;
  POINT o = access.Surface().origin;
  RECT device{r.left + o.x - 1, r.top + o.y - 1, r.right + o.x + 1, r.bottom + o.y + 1};
  access.WithCairo(device, [&](cairo_t* cr) {
    cairo_translate(cr, o.x, o.y);
    draw(cr);
  });
}

}  // namespace

void FillRounded(HDC dc, const RECT& r, double radius, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  WithCairo(dc, r, [&](cairo_t* cr) {
    double x0 = r.left, y0 = r.top, x1 = r.right, y1 = r.bottom;
    radius = std::min(radius, std::min(x1 - x0, y1 - y0) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    SetSource(cr, colour);
    cairo_fill(cr);
  });
}

void FillCircle(HDC dc, double cx, double cy, double radius, COLORREF fill, COLORREF ring) {
  RECT r{(int)(cx - radius) - 1, (int)(cy - radius) - 1, (int)(cx + radius) + 2, (int)(cy + radius) + 2};
  WithCairo(dc, r, [&](cairo_t* cr) {
    cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * M_PI);
    SetSource(cr, fill);
    cairo_fill_preserve(cr);
    SetSource(cr, ring);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

void DrawChevron(HDC dc, const RECT& r, COLORREF colour) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  WithCairo(dc, r, [&](cairo_t* cr) {
    cairo_move_to(cr, cx - 4, cy - 2);
    cairo_line_to(cr, cx, cy + 2);
    cairo_line_to(cr, cx + 4, cy - 2);
    SetSource(cr, colour);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  });
}

HTHEME ButtonTheme() {
  static HTHEME theme = OpenThemeData(nullptr, L"Button");
  return theme;
}

int LineHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  CFontScope scope(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  DeleteDC(dc);
  return tm.tmHeight;
}

std::vector<int> CharacterEnds(HFONT font, const wchar_t* text, int count) {
  std::vector<int> ends((size_t)std::max(count, 0));
  if (count <= 0) return ends;
  HDC dc = CreateCompatibleDC(nullptr);
  {
    CFontScope scope(dc, font);
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, text, count, INT32_MAX, &fit, ends.data(), &size);
  }
  DeleteDC(dc);
  return ends;
}

LRESULT DispatchControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, CControl* (*make)(HWND)) {
  CControl* c = StateOf(hwnd);
  if (!c) {
    // The state is made by the first message; nothing is made again once the window is ending.
    if (msg == WM_NCDESTROY || !IsWindow(hwnd)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    c = make(hwnd);
    SetWindowLongPtrW(hwnd, kStateOffset, (LONG_PTR)c);
  }
  c->m_depth++;
  bool losing = c->m_losingFocus;
  if (msg == WM_KILLFOCUS) c->m_losingFocus = true;
  LRESULT r = c->Handle(msg, wParam, lParam);
  c->m_losingFocus = losing;
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, kStateOffset, 0);
    c->m_dead = true;
  }
  if (--c->m_depth == 0 && c->m_dead) delete c;
  return r;
}

bool ShiftHeld() { return GetKeyState(VK_SHIFT) & 0x8000; }
bool ControlHeld() { return GetKeyState(VK_CONTROL) & 0x8000; }

int WheelNotches(WPARAM wParam, int* rest) {
  *rest += GET_WHEEL_DELTA_WPARAM(wParam);
  int notches = *rest / WHEEL_DELTA;
  *rest -= notches * WHEEL_DELTA;
  return notches;
}

int WheelLines() {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return (int)lines;
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace Plat
