// The "edit" class.
// Keys: Left/Right (Control: by word), Up/Down (a line; in a one-line box as Left/Right),
// Home/End (the line; Control: the text), Page Up/Down (multi-line), Delete; Shift extends the
// selection. Characters: printable ones insert, Backspace deletes, Return and Tab insert in
// multi-line boxes only. Mouse: press places the caret (Shift extends), dragging selects, a double
// click selects a word; the scroll bars of WS_VSCROLL and WS_HSCROLL scroll.
// Sections: Messages, Text and selection, Layout, Keys and mouse, Painting
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cwctype>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/Window.h"

namespace Plat {

namespace {

constexpr int kMargin = 3;         // between the border and the text, left and right
constexpr int kTopMargin = 1;      // above the first line of a multi-line box
constexpr wchar_t kMask = 0x25CF;  // the character a password box shows

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsWordChar(wchar_t c) { return std::iswalnum((wint_t)c) || c == L'_'; }

}  // namespace

LRESULT CALLBACK EditBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CEdit(h); });
}

// [SECTION] Messages

LRESULT CEdit::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_NCCREATE: {
      result = Default(msg, wParam, lParam);
      LPCWSTR text = lParam ? ((const CREATESTRUCTW*)lParam)->lpszName : nullptr;
      if (text && !IS_INTRESOURCE(text)) m_text = text;
      return result;
    }
    case WM_SETTEXT:
      SetText(lParam ? (LPCWSTR)lParam : L"");
      return TRUE;
    case EM_SETSEL:
      return OnSetSel((int)wParam, (int)lParam);
    case EM_GETSEL:
      return OnGetSel((DWORD*)wParam, (DWORD*)lParam);
    case EM_REPLACESEL:
      ReplaceSelection(lParam ? (LPCWSTR)lParam : L"", false);
      return 0;
    case EM_SETREADONLY:
      SetWindowLongW(Hwnd(), GWL_STYLE, (LONG)(wParam ? Style() | ES_READONLY : Style() & ~ES_READONLY));
      Redraw();
      return TRUE;
    case EM_GETLINECOUNT:
      return MultiLine() ? (LRESULT)Lines().size() : 1;
    case EM_POSFROMCHAR: {
      if ((int)wParam < 0 || (int)wParam > Length()) return -1;
      POINT p = PosToPoint((int)wParam);
      return MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
    }
    case EM_CHARFROMPOS: {
      int line = 0;
      int pos = PointToPos(PointOf(lParam), &line);
      return MAKELONG((WORD)pos, (WORD)line);
    }
    case WM_CHAR:
      OnChar((wchar_t)wParam);
      return 0;
    case WM_KEYDOWN:
      if (!OnKeyDown(wParam)) break;
      return 0;
    case WM_LBUTTONDOWN:
      OnPress(PointOf(lParam), false);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnPress(PointOf(lParam), true);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnRelease();
      return 0;
    case WM_CAPTURECHANGED:
      m_selecting = false;
      if (m_barDragged) m_barDragged->EndDrag();
      m_barDragged = nullptr;
      return 0;
    case WM_MOUSEWHEEL:
      if (!OnWheel(wParam)) break;
      return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
      m_layoutValid = false;
      ClampScroll();
      Redraw();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole box
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

// [SECTION] Text and selection

void CEdit::SetText(const std::wstring& text) {
  m_text = text;
  Default(WM_SETTEXT, 0, (LPARAM)m_text.c_str());
  m_anchor = m_caret = 0;
  m_scrollX = 0;
  m_firstLine = 0;
  m_goalX = -1;
  m_layoutValid = false;
  Redraw();
}

bool CEdit::ReplaceSelection(const std::wstring& with, bool typed) {
  std::wstring text = m_text;
  int start = SelStart();
  text.replace((size_t)start, (size_t)(SelEnd() - start), with);
  if (typed && !Fits(text)) return false;
  int caret = start + (int)with.size();
  // SetText resets the view; the caret and the scrolling carry on from here instead.
  int scrollX = m_scrollX, firstLine = m_firstLine;
  SetText(text);
  m_scrollX = scrollX;
  m_firstLine = firstLine;
  m_anchor = m_caret = caret;
  ClampScroll();
  ShowCaret();
  return true;
}

int CEdit::PrevPos(int pos) const {
  if (pos <= 0) return 0;
  if (pos >= 2 && m_text[(size_t)pos - 2] == L'\r' && m_text[(size_t)pos - 1] == L'\n') return pos - 2;
  return pos - 1;
}

int CEdit::NextPos(int pos) const {
  if (pos >= Length()) return Length();
  if (m_text[(size_t)pos] == L'\r' && pos + 1 < Length() && m_text[(size_t)pos + 1] == L'\n') return pos + 2;
  return pos + 1;
}

int CEdit::WordLeft(int pos) const {
  while (pos > 0 && !IsWordChar(m_text[(size_t)pos - 1])) pos--;
  while (pos > 0 && IsWordChar(m_text[(size_t)pos - 1])) pos--;
  return pos;
}

int CEdit::WordRight(int pos) const {
  int n = Length();
  while (pos < n && IsWordChar(m_text[(size_t)pos])) pos++;
  while (pos < n && !IsWordChar(m_text[(size_t)pos]) && !IsBreak(m_text[(size_t)pos])) pos++;
  return pos;
}

void CEdit::MoveCaret(int pos, bool extend) {
  pos = std::clamp(pos, 0, Length());
  // Never between the two characters of a line break.
  if (pos > 0 && pos < Length() && m_text[(size_t)pos - 1] == L'\r' && m_text[(size_t)pos] == L'\n') pos--;
  m_caret = pos;
  if (!extend) m_anchor = pos;
  ShowCaret();
  Redraw();
}

LRESULT CEdit::OnSetSel(int start, int end) {
  if (start < 0) {
    m_anchor = m_caret;  // -1: no selection, the caret stays
  } else {
    if (end < 0) end = Length();
    m_anchor = std::clamp(start, 0, Length());
    MoveCaret(end, true);
    // MoveCaret kept the caret off a break's middle; the anchor follows the same rule.
    if (m_anchor > 0 && m_anchor < Length() && m_text[(size_t)m_anchor - 1] == L'\r' &&
        m_text[(size_t)m_anchor] == L'\n')
      m_anchor--;
  }
  m_goalX = -1;
  Redraw();
  return 0;
}

LRESULT CEdit::OnGetSel(DWORD* start, DWORD* end) const {
  if (start) *start = (DWORD)SelStart();
  if (end) *end = (DWORD)SelEnd();
  if (SelEnd() > 0xFFFF) return -1;
  return MAKELONG((WORD)SelStart(), (WORD)SelEnd());
}

// [SECTION] Layout

std::wstring CEdit::Shown(const std::wstring& text) const {
  if ((Style() & ES_PASSWORD) && !MultiLine()) return std::wstring(text.size(), kMask);
  std::wstring shown = text;
  // A tab shows as one blank, so that measuring and drawing agree character for character.
  std::replace(shown.begin(), shown.end(), L'\t', L' ');
  return shown;
}

std::vector<CEdit::stLine_t> CEdit::LayOut(const std::wstring& text, bool wrap, int width) const {
  std::wstring shown = Shown(text);
  std::vector<stLine_t> lines;
  int n = (int)shown.size();
  bool multi = MultiLine();
  int start = 0;
  while (true) {
    int end = start;
    if (multi)
      while (end < n && !IsBreak(text[(size_t)end])) end++;
    else
      end = n;
    std::vector<int> ends = CharacterEnds(Font(), shown.c_str() + start, end - start);
    // Split the logical line at its last blank that fits; a word wider than the box is cut.
    int from = 0;
    while (true) {
      stLine_t line;
      line.start = start + from;
      int base = from ? ends[(size_t)from - 1] : 0;
      int count = end - start - from;
      if (wrap && count > 0 && ends.back() - base > width) {
        int fit = 0;
        while (fit < count && ends[(size_t)(from + fit)] - base <= width) fit++;
        int cut = fit;
        while (cut > 0 && shown[(size_t)(start + from + cut - 1)] != L' ') cut--;
        if (cut == 0) cut = std::max(fit, 1);
        count = cut;
      }
      line.length = count;
      for (int i = 0; i < count; i++) line.ends.push_back(ends[(size_t)(from + i)] - base);
      lines.push_back(std::move(line));
      from += count;
      if (from >= end - start) break;
    }
    if (end >= n) break;
    // Past the break: "\r\n" is one break, as are a lone "\r" or "\n".
    start = end + ((text[(size_t)end] == L'\r' && end + 1 < n && text[(size_t)end + 1] == L'\n') ? 2 : 1);
    if (start >= n) {
      lines.push_back(stLine_t{n, 0, {}});
      break;
    }
  }
  return lines;
}

const std::vector<CEdit::stLine_t>& CEdit::Lines() {
  DWORD style = Style() & (ES_MULTILINE | ES_AUTOHSCROLL | ES_PASSWORD | WS_HSCROLL | WS_VSCROLL);
  RECT area = TextArea();
  int width = area.right - area.left;
  if (!m_layoutValid || style != m_layoutStyle || width != m_layoutWidth) {
    m_lines = LayOut(m_text, Wraps(), width);
    m_layoutValid = true;
    m_layoutStyle = style;
    m_layoutWidth = width;
    UpdateBars();
  }
  return m_lines;
}

RECT CEdit::TextArea() const {
  RECT r = Client();
  if (MultiLine() && (Style() & WS_VSCROLL)) r.right -= CScrollPart::kWidth;
  if (MultiLine() && (Style() & WS_HSCROLL)) r.bottom -= CScrollPart::kWidth;
  r.left += kMargin;
  r.right = std::max(r.left, r.right - kMargin);
  if (MultiLine()) r.top += kTopMargin;
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

int CEdit::LineHeight() const {
  if (!m_lineHeight) m_lineHeight = std::max(1, Plat::LineHeight(Font()));
  return m_lineHeight;
}

int CEdit::VisibleLines() const {
  RECT area = TextArea();
  return std::max(1, (area.bottom - area.top) / LineHeight());
}

int CEdit::LineOf(int pos) {
  const auto& lines = Lines();
  int line = 0;
  // A position at a wrap point belongs to the line it starts.
  while (line + 1 < (int)lines.size() && lines[(size_t)line + 1].start <= pos) line++;
  return line;
}

int CEdit::LineX(const stLine_t& line) {
  RECT area = TextArea();
  int width = area.right - area.left;
  DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  if (align == ES_LEFT || line.Width() >= width) return area.left;
  if (align == ES_CENTER) return area.left + (width - line.Width()) / 2;
  return area.right - line.Width();
}

POINT CEdit::PosToPoint(int pos) {
  const auto& lines = Lines();
  int index = LineOf(pos);
  const stLine_t& line = lines[(size_t)index];
  int offset = std::clamp(pos - line.start, 0, line.length);
  int x = LineX(line) + (offset ? line.ends[(size_t)offset - 1] : 0) - m_scrollX;
  RECT area = TextArea();
  int y = MultiLine() ? area.top + (index - m_firstLine) * LineHeight()
                      : area.top + std::max(0, (int)(area.bottom - area.top - LineHeight()) / 2);
  return POINT{x, y};
}

int CEdit::PointToPos(POINT p, int* lineOut) {
  const auto& lines = Lines();
  RECT area = TextArea();
  int index = 0;
  if (MultiLine()) {
    int row = p.y >= area.top ? (p.y - area.top) / LineHeight() : -1;
    index = std::clamp(m_firstLine + row, 0, (int)lines.size() - 1);
  }
  if (lineOut) *lineOut = index;
  const stLine_t& line = lines[(size_t)index];
  int x = p.x + m_scrollX - LineX(line);
  // The nearest boundary between characters.
  int offset = 0;
  while (offset < line.length) {
    int left = offset ? line.ends[(size_t)offset - 1] : 0;
    if (x < (left + line.ends[(size_t)offset] + 1) / 2) break;
    offset++;
  }
  return line.start + offset;
}

bool CEdit::Fits(const std::wstring& text) {
  RECT area = TextArea();
  if (!MultiLine()) {
    if (Style() & ES_AUTOHSCROLL) return true;
    std::vector<stLine_t> lines = LayOut(text, false, 0);
    return lines.empty() || lines[0].Width() <= area.right - area.left;
  }
  if (Style() & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
  std::vector<stLine_t> lines = LayOut(text, Wraps(), area.right - area.left);
  return (int)lines.size() * LineHeight() <= area.bottom - area.top;
}

void CEdit::ClampScroll() {
  const auto& lines = Lines();
  RECT area = TextArea();
  int widest = 0;
  for (const stLine_t& l : lines) widest = std::max(widest, l.Width());
  // A caret at the very end needs one pixel more than the text.
  m_scrollX = std::clamp(m_scrollX, 0, std::max(0, widest + 1 - (area.right - area.left)));
  if (Wraps() || (!MultiLine() && !(Style() & ES_AUTOHSCROLL))) m_scrollX = 0;
  m_firstLine = std::clamp(m_firstLine, 0, std::max(0, (int)lines.size() - VisibleLines()));
  if (!MultiLine()) m_firstLine = 0;
  UpdateBars();
}

void CEdit::ShowCaret() {
  RECT area = TextArea();
  int width = area.right - area.left;
  if (MultiLine()) {
    int line = LineOf(m_caret);
    if (line < m_firstLine)
      m_firstLine = line;
    else if (line >= m_firstLine + VisibleLines())
      m_firstLine = line - VisibleLines() + 1;
  }
  bool scrolls = MultiLine() ? !Wraps() : (Style() & ES_AUTOHSCROLL) != 0;
  if (scrolls) {
    int x = PosToPoint(m_caret).x;
    // Out of view, the text moves by a quarter of the box, so typing does not scroll every key.
    if (x < area.left)
      m_scrollX -= std::max(area.left - x, width / 4);
    else if (x >= area.right)
      m_scrollX += std::max(x - area.right + 1, width / 4);
  }
  ClampScroll();
}

void CEdit::UpdateBars() {
  if (!MultiLine()) return;
  RECT client = Client();
  int bottom = (Style() & WS_HSCROLL) ? client.bottom - CScrollPart::kWidth : client.bottom;
  if (Style() & WS_VSCROLL) {
    RECT bar{client.right - CScrollPart::kWidth, 0, client.right, bottom};
    m_vbar.Set(bar, true, (int)m_lines.size(), VisibleLines(), m_firstLine);
  } else {
    m_vbar.Set(RECT{}, true, 0, 0, 0);
  }
  if (Style() & WS_HSCROLL) {
    int right = (Style() & WS_VSCROLL) ? client.right - CScrollPart::kWidth : client.right;
    RECT area = TextArea();
    int widest = 0;
    for (const stLine_t& l : m_lines) widest = std::max(widest, l.Width());
    RECT bar{0, client.bottom - CScrollPart::kWidth, right, client.bottom};
    m_hbar.Set(bar, false, widest + 1, area.right - area.left, m_scrollX);
  } else {
    m_hbar.Set(RECT{}, false, 0, 0, 0);
  }
}

// [SECTION] Keys and mouse

void CEdit::OnChar(wchar_t c) {
  if (ReadOnly()) return;
  if (c == VK_BACK) {
    if (!HasSelection()) m_anchor = PrevPos(m_caret);
    if (HasSelection()) ReplaceSelection(L"", false);
    return;
  }
  if (c == L'\r' || c == L'\n') {
    if (MultiLine()) ReplaceSelection(L"\r\n", true);
    return;
  }
  if (c == L'\t') {
    if (MultiLine()) ReplaceSelection(L"\t", true);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  ReplaceSelection(std::wstring(1, c), true);
  m_goalX = -1;
}

bool CEdit::OnKeyDown(WPARAM vk) {
  bool shift = ShiftHeld(), control = ControlHeld();
  bool multi = MultiLine();
  auto lineOf = [&](int pos) { return LineOf(pos); };
  // Without Shift, Left and Right first collapse a selection to its side.
  auto collapse = [&](bool toEnd) {
    if (shift || !HasSelection()) return false;
    MoveCaret(toEnd ? SelEnd() : SelStart(), false);
    return true;
  };
  auto verticalTo = [&](int line) {
    const auto& lines = Lines();
    line = std::clamp(line, 0, (int)lines.size() - 1);
    POINT now = PosToPoint(m_caret);
    if (m_goalX < 0) m_goalX = now.x + m_scrollX;
    int y = TextArea().top + (line - m_firstLine) * LineHeight();
    int goal = m_goalX;
    MoveCaret(PointToPos(POINT{goal - m_scrollX, y}), shift);
    m_goalX = goal;
  };
  switch (vk) {
    case VK_LEFT:
      m_goalX = -1;
      if (!collapse(false)) MoveCaret(control ? WordLeft(m_caret) : PrevPos(m_caret), shift);
      return true;
    case VK_RIGHT:
      m_goalX = -1;
      if (!collapse(true)) MoveCaret(control ? WordRight(m_caret) : NextPos(m_caret), shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (!multi) return OnKeyDown(vk == VK_UP ? VK_LEFT : VK_RIGHT);
      verticalTo(lineOf(m_caret) + (vk == VK_UP ? -1 : 1));
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multi) return false;
      verticalTo(lineOf(m_caret) + (vk == VK_PRIOR ? -1 : 1) * std::max(1, VisibleLines() - 1));
      return true;
    case VK_HOME:
    case VK_END: {
      m_goalX = -1;
      if (control || !multi) {
        MoveCaret(vk == VK_HOME ? 0 : Length(), shift);
        return true;
      }
      const stLine_t& line = Lines()[(size_t)lineOf(m_caret)];
      MoveCaret(vk == VK_HOME ? line.start : line.start + line.length, shift);
      return true;
    }
    case VK_DELETE:
      if (ReadOnly()) return true;
      if (!HasSelection()) m_anchor = NextPos(m_caret);
      if (HasSelection()) ReplaceSelection(L"", false);
      return true;
  }
  return false;
}

void CEdit::OnPress(POINT p, bool doubleClick) {
  if (!HasFocus()) {
    SetFocus(Hwnd());
    if (!Alive()) return;
  }
  for (CScrollPart* bar : {&m_vbar, &m_hbar}) {
    int pos = 0;
    bool vertical = bar == &m_vbar;
    pos = vertical ? m_firstLine : m_scrollX;
    if (!bar->Press(p, &pos)) continue;
    if (bar->Dragging()) m_barDragged = bar;
    (vertical ? m_firstLine : m_scrollX) = pos;
    ClampScroll();
    SetCapture(Hwnd());
    Redraw();
    return;
  }
  m_goalX = -1;
  int pos = PointToPos(p);
  if (doubleClick) {
    int from = pos, to = pos;
    while (from > 0 && IsWordChar(m_text[(size_t)from - 1])) from--;
    while (to < Length() && IsWordChar(m_text[(size_t)to])) to++;
    m_anchor = from;
    MoveCaret(to, true);
    return;
  }
  MoveCaret(pos, ShiftHeld());
  m_selecting = true;
  SetCapture(Hwnd());
}

void CEdit::OnMouseMove(POINT p) {
  if (m_barDragged) {
    bool vertical = m_barDragged == &m_vbar;
    (vertical ? m_firstLine : m_scrollX) = m_barDragged->DragTo(p);
    ClampScroll();
    Redraw();
    return;
  }
  if (!m_selecting || GetCapture() != Hwnd()) return;
  int pos = PointToPos(p);
  if (pos != m_caret) MoveCaret(pos, true);
}

void CEdit::OnRelease() {
  m_selecting = false;
  if (m_barDragged) m_barDragged->EndDrag();
  m_barDragged = nullptr;
  if (GetCapture() == Hwnd()) ReleaseCapture();
}

bool CEdit::OnWheel(WPARAM wParam) {
  if (!MultiLine()) return false;
  int notches = WheelNotches(wParam, &m_wheelRest);
  m_firstLine -= notches * WheelLines();
  ClampScroll();
  Redraw();
  return true;
}

// [SECTION] Painting

void CEdit::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  bool enabled = Enabled();
  // A box the user cannot change asks as static text does.
  bool still = !enabled || ReadOnly();
  HBRUSH brush = AskColours(dc, still ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, NotifyTarget(), Hwnd(),
                            still ? COLOR_BTNFACE : COLOR_WINDOW, COLOR_WINDOWTEXT);
  if (!Alive()) {
    EndPaint(Hwnd(), &ps);
    return;
  }
  RECT client = Client();
  FillRect(dc, &client, brush);
  COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  CFontScope font(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  const auto& lines = Lines();
  std::wstring shown = Shown(m_text);
  RECT area = TextArea();
  bool focus = HasFocus();
  bool showSelection = HasSelection() && (focus || (Style() & ES_NOHIDESEL));
  int height = LineHeight();
  // Some glyphs (the underscore above all) reach a little below the font's cell at small sizes: the
  // text is clipped that much lower than its row, still inside the text area.
  int below = height / 4 + 1;
  int last = MultiLine() ? std::min((int)lines.size(), m_firstLine + VisibleLines() + 1) : 1;
  for (int i = MultiLine() ? m_firstLine : 0; i < last; i++) {
    const stLine_t& line = lines[(size_t)i];
    POINT at = PosToPoint(line.start);
    RECT row{area.left, at.y, area.right, std::min(at.y + height, (int)area.bottom)};
    if (row.bottom <= row.top) break;
    RECT ink = row;
    ink.bottom = std::min(at.y + height + below, (int)area.bottom);
    SetTextColor(dc, text);
    ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &ink, shown.c_str() + line.start, (UINT)line.length, nullptr);
    if (!showSelection) continue;
    int from = std::max(SelStart(), line.start), to = std::min(SelEnd(), line.start + line.length);
    bool breakSelected = SelStart() <= line.start + line.length && SelEnd() > line.start + line.length;
    if (from > to || (from == to && !breakSelected)) continue;
    // The selected part is drawn again, in the highlight colours, clipped to its own box.
    int left = PosToPoint(from).x, right = PosToPoint(to).x + (breakSelected ? height / 3 : 0);
    // The box covers what the text reaches below its row too, so a selected underscore shows.
    RECT lit{std::max(left, (int)area.left), row.top, std::min(right, (int)area.right), ink.bottom};
    if (lit.right <= lit.left) continue;
    FillSolid(dc, lit, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &lit, shown.c_str() + line.start, (UINT)line.length, nullptr);
  }
  if (focus) {
    POINT caret = PosToPoint(m_caret);
    RECT bar{caret.x, caret.y, caret.x + 1, caret.y + height};
    RECT visible;
    if (IntersectRect(&visible, &bar, &area) || (caret.x == area.right && caret.y >= area.top)) {
      bar.left = std::min(bar.left, (int)client.right - 1);
      bar.right = bar.left + 1;
      FillSolid(dc, bar, text);
    }
  }
  m_vbar.Paint(dc);
  m_hbar.Paint(dc);
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat
