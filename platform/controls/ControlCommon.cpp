// The standard controls' shared state handling, notifications and fonts.
#include "platform/controls/ControlCommon.h"

#include "platform/user/Focus.h"
#include "platform/user/Input.h"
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

LRESULT CControl::Default(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(m_hwnd, msg, wParam, lParam); }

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

// FIXME: a real DC once the drawing layer gives windows their DCs.
CClientDc::CClientDc(HWND hwnd) : m_hwnd(hwnd) {}
CClientDc::~CClientDc() {}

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

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace Plat
