// The "edit" class: a one-line or multi-line text editor. Layer-internal.
// Invariants:
// - The text lives in the window's own text (the layer's store that GetWindowText reads from any
//   thread) and is mirrored here; every change goes through SetText, which updates both.
// - Multi-line text keeps its line breaks as typed ("\r\n" for Return); "\r\n", "\n" and "\r"
//   each end a line. Positions never fall between the two characters of "\r\n".
// - Styles are read when used, so GWL_STYLE changes (ES_AUTOHSCROLL, ES_READONLY...) take effect
//   at the next layout or paint.
// - Tab and Return never insert in a one-line box; a box without ES_AUTOHSCROLL (one line) or
//   without ES_AUTOVSCROLL and WS_VSCROLL (multi-line) refuses typing that would not fit.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/ScrollPart.h"

namespace Plat {

class CEdit : public CControl {
 public:
  explicit CEdit(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnFontChanged() override {
    m_layoutValid = false;
    m_lineHeight = 0;
  }

 private:
  // One line as shown: text[start, start + length), the break (or nothing) after it.
  struct stLine_t {
    int start = 0;
    int length = 0;
    std::vector<int> ends;  // x at the end of each character, from the line's start
    int Width() const { return ends.empty() ? 0 : ends.back(); }
  };

  bool MultiLine() const { return Style() & ES_MULTILINE; }
  bool Wraps() const { return MultiLine() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }
  bool ReadOnly() const { return Style() & ES_READONLY; }
  int Length() const { return (int)m_text.size(); }

  // [Text and selection]
  void SetText(const std::wstring& text);
  // Replaces the selection; typed text is refused (false) when it would not fit.
  bool ReplaceSelection(const std::wstring& with, bool typed);
  bool HasSelection() const { return m_anchor != m_caret; }
  int SelStart() const { return std::min(m_anchor, m_caret); }
  int SelEnd() const { return std::max(m_anchor, m_caret); }
  int PrevPos(int pos) const;
  int NextPos(int pos) const;
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  void MoveCaret(int pos, bool extend);
  LRESULT OnSetSel(int start, int end);
  LRESULT OnGetSel(DWORD* start, DWORD* end) const;

  // [Layout]
  const std::vector<stLine_t>& Lines();
  std::vector<stLine_t> LayOut(const std::wstring& text, bool wrap, int width) const;
  std::wstring Shown(const std::wstring& text) const;
  RECT TextArea() const;
  int LineHeight() const;
  int VisibleLines() const;
  int LineOf(int pos);
  int LineX(const stLine_t& line);  // where a line starts, before scrolling
  POINT PosToPoint(int pos);        // client coordinates of a position's left edge, line top
  int PointToPos(POINT p, int* lineOut = nullptr);
  bool Fits(const std::wstring& text);
  void ShowCaret();  // scrolls the caret into view
  void ClampScroll();
  void UpdateBars();

  // [Keys and mouse]
  void OnChar(wchar_t c);
  bool OnKeyDown(WPARAM vk);
  void OnPress(POINT p, bool doubleClick);
  void OnMouseMove(POINT p);
  void OnRelease();
  bool OnWheel(WPARAM wParam);

  // [Painting]
  void OnPaint();

  std::wstring m_text;
  int m_anchor = 0;
  int m_caret = 0;
  int m_goalX = -1;     // the x Up and Down keep to, -1 when none
  int m_scrollX = 0;    // pixels the text is scrolled left
  int m_firstLine = 0;  // the top line shown (multi-line)
  bool m_selecting = false;
  int m_wheelRest = 0;
  CScrollPart m_vbar;
  CScrollPart m_hbar;
  CScrollPart* m_barDragged = nullptr;
  // The layout of the text as shown, and what it was made for.
  std::vector<stLine_t> m_lines;
  bool m_layoutValid = false;
  DWORD m_layoutStyle = 0;
  int m_layoutWidth = -1;
  mutable int m_lineHeight = 0;  // of the font, measured on first need
};

}  // namespace Plat
