// What the standard controls share: the state object each keeps behind its window, the dispatch
// that makes and ends it, notifications to the parent, fonts, the colour requests and the
// drawing of the flat look.
// Invariants:
// - A control's state lives behind the pointer in window extra bytes 0..7 from its first message
//   to WM_NCDESTROY. A notification may destroy the control inside its own handler, so the state
//   is deleted only when the outermost message of the control returns; after any call that can
//   reach other code (a send to the parent), a handler checks Alive() before it touches state.
// - Controls run only on their window's thread, so their state needs no lock.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Types.h"
#include "platform/gdi/Theme.h"

namespace Plat {

class CControl {
 public:
  explicit CControl(HWND hwnd) : m_hwnd(hwnd) {}
  virtual ~CControl() = default;
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  bool Alive() const { return !m_dead; }

  // Routes one message of the control to its handler.
  virtual LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  DWORD Style() const;
  DWORD ExStyle() const;
  RECT Client() const;
  // Already false while WM_KILLFOCUS is handled (the focus leaves after it).
  bool HasFocus() const;
  bool Enabled() const;
  HFONT Font() const { return m_font; }

  // The window notifications and colour requests go to: the parent.
  virtual HWND NotifyTarget() const;
  // WM_COMMAND with the code, the control id and the control's handle; false when the control
  // was destroyed meanwhile.
  bool NotifyParent(WORD code);
  LRESULT SendToParent(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
  // The whole client area is painted again, without erasing (controls paint all of it).
  void Redraw();

  // WM_SETFONT and WM_GETFONT; true when msg was one of them (*result holds the answer).
  bool HandleFont(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnFontChanged() {}

 private:
  friend LRESULT DispatchControl(HWND, UINT, WPARAM, LPARAM, CControl* (*)(HWND));
  HWND m_hwnd;
  HFONT m_font = nullptr;
  int m_depth = 0;      // messages of this control being handled, nested
  bool m_dead = false;  // WM_NCDESTROY came: delete when the outermost message returns
  bool m_losingFocus = false;
};

// [SECTION] Drawing

// The colours of the flat look, beside the system colours.
namespace Look {
constexpr COLORREF kAccent = RGB(0, 120, 215);
constexpr COLORREF kAccentPressed = RGB(0, 84, 153);
constexpr COLORREF kAccentSoft = RGB(204, 228, 247);  // hot items
constexpr COLORREF kTrack = RGB(204, 204, 204);       // channels, scroll tracks, disabled parts
constexpr COLORREF kThumb = RGB(166, 166, 166);       // scroll thumbs
constexpr COLORREF kBorder = RGB(122, 122, 122);
constexpr COLORREF kTick = RGB(150, 150, 150);
constexpr COLORREF kCue = RGB(120, 120, 120);  // cue banners
}  // namespace Look

// The font a control draws with: its own, else the stock GUI font.
HFONT FontOrDefault(HFONT font);

// Selects a font into a DC for a scope.
class CFontScope {
 public:
  CFontScope(HDC dc, HFONT font);
  ~CFontScope();
  CFontScope(const CFontScope&) = delete;
  CFontScope& operator=(const CFontScope&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// Asks `target` for the colours of a control (msg is one of WM_CTLCOLOR*; `about` goes in
// lParam) after setting the system colours on dc: text COLOR_WINDOWTEXT (or textIndex), background
// backgroundIndex. Answers the brush to fill with; the DC's text and background colours are the
// ones to draw with. A zero answer leaves the system colours and brush.
HBRUSH AskColours(HDC dc, UINT msg, HWND target, HWND about, int backgroundIndex, int textIndex);

void FillSolid(HDC dc, const RECT& r, COLORREF colour);
// Anti-aliased shapes of the flat look.
void FillRounded(HDC dc, const RECT& r, double radius, COLORREF colour);
void FillCircle(HDC dc, double cx, double cy, double radius, COLORREF fill, COLORREF ring);
// A small downward chevron centred in r.
void DrawChevron(HDC dc, const RECT& r, COLORREF colour);
// The theme of the "Button" class, opened once for the process.
HTHEME ButtonTheme();

// Text measures in a font: the height of a line, and the x at the end of each character.
int LineHeight(HFONT font);
std::vector<int> CharacterEnds(HFONT font, const wchar_t* text, int count);

// A device context on a control's client area, for drawing outside WM_PAINT.
class CClientDc {
 public:
  explicit CClientDc(HWND hwnd);
  ~CClientDc();
  CClientDc(const CClientDc&) = delete;
  CClientDc& operator=(const CClientDc&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc = nullptr;
};

// The body of every control procedure: finds or makes the control's state with make, routes
// the message to it, and ends the state after WM_NCDESTROY.
LRESULT DispatchControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, CControl* (*make)(HWND));

// Shared keyboard state helpers for the thread that handles the message.
bool ShiftHeld();
bool ControlHeld();

// Whole wheel notches of a WM_MOUSEWHEEL (positive away from the user), keeping what is left of a
// notch in *rest for the next turn.
int WheelNotches(WPARAM wParam, int* rest);
// Lines one notch scrolls.
int WheelLines();

// Client coordinates of a mouse message's lParam.
POINT PointOf(LPARAM lParam);
bool Inside(const RECT& r, POINT p);

}  // namespace Plat
