// The "ListBox" and "ComboLBox" classes.
// The pointer in a list box, and in a drop-down list (whose combo box gave it the capture):
//   list box   press: focus, capture, choose the item | moves: choose the item under the pointer
//              release: capture let go                | double click: choose, then LBN_DBLCLK
//   drop-down  moves: hot item under the pointer      | release on an item: picked
//              press outside the list: closed, nothing picked
// Sections: Messages, Items, Layout, Mouse and keys, Painting
#include "platform/controls/ListBox.h"

#include <algorithm>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {

namespace {

constexpr int kItemPadding = 2;  // above and below an item's text
constexpr int kTextIndent = 4;

}  // namespace

LRESULT CALLBACK ListBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam,
                         [](HWND h) -> CControl* { return new CListBox(h, false); });
}

LRESULT CALLBACK ComboListBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam,
                         [](HWND h) -> CControl* { return new CListBox(h, true); });
}

// [SECTION] Messages

LRESULT CListBox::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_NCCREATE:
      if (m_dropList && lParam) m_combo = (HWND)((const CREATESTRUCTW*)lParam)->lpCreateParams;
      break;
    case LB_ADDSTRING:
      return Insert(-1, (LPCWSTR)lParam);
    case LB_INSERTSTRING:
      return Insert((int)wParam, (LPCWSTR)lParam);
    case LB_DELETESTRING:
      return Delete((int)wParam);
    case LB_RESETCONTENT:
      Reset();
      return 0;
    case LB_GETCOUNT:
      return Count();
    case LB_SETCURSEL:
      return SetSelection((int)wParam);
    case LB_GETCURSEL:
      return m_sel;
    case LB_GETTEXT:
      return GetText((int)wParam, (LPWSTR)lParam);
    case LB_GETTEXTLEN:
      return Valid((int)wParam) ? (LRESULT)m_items[wParam].size() : LB_ERR;
    case LB_GETTOPINDEX:
      return m_top;
    case LB_SETTOPINDEX:
      if (!Valid((int)wParam) && wParam != 0) return LB_ERR;
      SetTop((int)wParam);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return ItemHeight();
    case LB_GETITEMRECT:
      if (!Valid((int)wParam) || !lParam) return LB_ERR;
      *(RECT*)lParam = ItemRect((int)wParam);
      return LB_OKAY;
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int index = ItemAt(PointOf(lParam), &outside);
      return MAKELONG((WORD)std::max(index, 0), outside ? 1 : 0);
    }
    case kDropListSetHot:
      SetHot((int)wParam);
      return 0;
    case kDropListGetHot:
      return m_hot;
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
      OnRelease(PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      return 0;
    case WM_KEYDOWN:
      if (!OnKeyDown(wParam)) break;
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      return 0;
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole list
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

void CListBox::OnFontChanged() {
  m_itemHeight = 0;
  Relayout();
}

// [SECTION] Items

LRESULT CListBox::Insert(int index, LPCWSTR text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return LB_ERR;
  m_items.insert(m_items.begin() + index, text ? std::wstring(text) : std::wstring());
  if (m_sel >= index) m_sel++;
  if (m_hot >= index) m_hot++;
  Relayout();
  return index;
}

LRESULT CListBox::Delete(int index) {
  if (!Valid(index)) return LB_ERR;
  m_items.erase(m_items.begin() + index);
  if (m_sel == index)
    m_sel = -1;
  else if (m_sel > index)
    m_sel--;
  if (m_hot == index)
    m_hot = -1;
  else if (m_hot > index)
    m_hot--;
  Relayout();
  return Count();
}

void CListBox::Reset() {
  m_items.clear();
  m_sel = m_hot = -1;
  m_top = 0;
  Relayout();
}

LRESULT CListBox::SetSelection(int index) {
  if (index == -1) {
    m_sel = -1;
    Redraw();
    return LB_ERR;  // as on Windows: clearing answers LB_ERR too
  }
  if (!Valid(index)) return LB_ERR;
  m_sel = index;
  EnsureVisible(index);
  Redraw();
  return index;
}

LRESULT CListBox::GetText(int index, LPWSTR buffer) const {
  if (!Valid(index) || !buffer) return LB_ERR;
  const std::wstring& text = m_items[(size_t)index];
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return (LRESULT)text.size();
}

// [SECTION] Layout

int CListBox::ItemHeight() const {
  if (!m_itemHeight) m_itemHeight = LineHeight(Font()) + 2 * kItemPadding;
  return m_itemHeight;
}

RECT CListBox::ItemsArea() const {
  RECT r = Client();
  if (m_scroll.Shown()) r.right = std::max(r.left, r.right - CScrollPart::kWidth);
  return r;
}

int CListBox::VisibleCount() const { return std::max(1, (Client().bottom) / ItemHeight()); }

void CListBox::Relayout() {
  RECT client = Client();
  bool bar = Style() & WS_VSCROLL;
  RECT area{client.right - CScrollPart::kWidth, 0, client.right, client.bottom};
  m_top = std::clamp(m_top, 0, std::max(0, Count() - VisibleCount()));
  m_scroll.Set(area, true, bar ? Count() : 0, VisibleCount(), m_top);
  Redraw();
}

void CListBox::SetTop(int top) {
  top = std::clamp(top, 0, std::max(0, Count() - VisibleCount()));
  if (top == m_top) return;
  m_top = top;
  Relayout();
}

void CListBox::EnsureVisible(int index) {
  if (!Valid(index)) return;
  if (index < m_top)
    SetTop(index);
  else if (index >= m_top + VisibleCount())
    SetTop(index - VisibleCount() + 1);
}

int CListBox::ItemAt(POINT p, bool* outside) const {
  RECT area = ItemsArea();
  int row = p.y >= 0 ? p.y / ItemHeight() : -1;
  int index = m_top + row;
  *outside = !Inside(area, p) || !Valid(index);
  return std::clamp(index, Count() ? 0 : -1, Count() - 1);
}

RECT CListBox::ItemRect(int index) const {
  RECT area = ItemsArea();
  int top = (index - m_top) * ItemHeight();
  return RECT{area.left, top, area.right, top + ItemHeight()};
}

// [SECTION] Mouse and keys

bool CListBox::Choose(int index) {
  if (!Valid(index) || index == m_sel) return true;
  m_sel = index;
  EnsureVisible(index);
  Redraw();
  if (!(Style() & LBS_NOTIFY)) return true;
  return NotifyParent(LBN_SELCHANGE);
}

void CListBox::SetHot(int index) {
  m_hot = Valid(index) ? index : -1;
  EnsureVisible(m_hot);
  Redraw();
}

void CListBox::OnPress(POINT p, bool doubleClick) {
  if (m_dropList) {
    // The combo box handed the capture over: a press anywhere else closes the list.
    if (!Inside(Client(), p)) {
      SendMessageW(m_combo, kDropListCancel, 0, 0);
      return;
    }
  } else if (!HasFocus()) {
    SetFocus(Hwnd());
    if (!Alive()) return;
  }
  int pos = m_top;
  if (m_scroll.Press(p, &pos)) {
    if (!m_dropList) SetCapture(Hwnd());
    SetTop(pos);
    return;
  }
  bool outside = false;
  int index = ItemAt(p, &outside);
  if (m_dropList) {
    if (!outside) SetHot(index);
    return;
  }
  SetCapture(Hwnd());
  m_selecting = true;
  if (outside) return;
  if (!Choose(index)) return;
  if (doubleClick && (Style() & LBS_NOTIFY)) NotifyParent(LBN_DBLCLK);
}

void CListBox::OnMouseMove(POINT p) {
  if (m_scroll.Dragging()) {
    SetTop(m_scroll.DragTo(p));
    return;
  }
  bool outside = false;
  int index = ItemAt(p, &outside);
  if (m_dropList) {
    if (!outside && index != m_hot) SetHot(index);
    return;
  }
  if (!m_selecting || GetCapture() != Hwnd()) return;
  // Dragging past an edge scrolls one item at a time.
  if (p.y < 0)
    index = std::max(m_top - 1, 0);
  else if (p.y >= Client().bottom)
    index = std::min(m_top + VisibleCount(), Count() - 1);
  Choose(index);
}

void CListBox::OnRelease(POINT p) {
  bool wasDragging = m_scroll.Dragging();
  m_scroll.EndDrag();
  if (m_dropList) {
    bool outside = false;
    int index = ItemAt(p, &outside);
    if (!wasDragging && !outside && Inside(ItemsArea(), p))
      SendMessageW(m_combo, kDropListPick, (WPARAM)index, 0);
    else
      Redraw();
    return;
  }
  m_selecting = false;
  if (GetCapture() == Hwnd()) ReleaseCapture();
}

void CListBox::OnCaptureChanged() {
  m_selecting = false;
  m_scroll.EndDrag();
  if (m_dropList && IsWindowVisible(Hwnd())) SendMessageW(m_combo, kDropListCancel, 0, 0);
}

bool CListBox::OnKeyDown(WPARAM vk) {
  int page = std::max(1, VisibleCount() - 1);
  int index;
  switch (vk) {
    case VK_UP:
      index = m_sel - 1;
      break;
    case VK_DOWN:
      index = m_sel + 1;
      break;
    case VK_PRIOR:
      index = m_sel - page;
      break;
    case VK_NEXT:
      index = m_sel + page;
      break;
    case VK_HOME:
      index = 0;
      break;
    case VK_END:
      index = Count() - 1;
      break;
    default:
      return false;
  }
  Choose(std::clamp(index, 0, Count() - 1));
  return true;
}

void CListBox::OnWheel(WPARAM wParam) {
  int notches = WheelNotches(wParam, &m_wheelRest);
  SetTop(m_top - notches * WheelLines());
}

// [SECTION] Painting

int CListBox::Highlighted() const { return m_dropList && m_hot >= 0 ? m_hot : m_sel; }

void CListBox::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  HWND asked = m_dropList ? GetParent(m_combo) : NotifyTarget();
  HBRUSH brush = AskColours(dc, WM_CTLCOLORLISTBOX, asked, Hwnd(), COLOR_WINDOW, COLOR_WINDOWTEXT);
  if (!Alive()) {
    EndPaint(Hwnd(), &ps);
    return;
  }
  RECT client = Client();
  FillRect(dc, &client, brush);
  COLORREF text = Enabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  CFontScope font(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  int last = std::min(Count(), m_top + VisibleCount() + 1);
  for (int i = m_top; i < last; i++) {
    RECT item = ItemRect(i);
    bool lit = i == Highlighted() && Enabled();
    if (lit) FillSolid(dc, item, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT label{item.left + kTextIndent, item.top, item.right - kTextIndent, item.bottom};
    const std::wstring& s = m_items[(size_t)i];
    DrawTextW(dc, s.c_str(), (int)s.size(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (!m_dropList && HasFocus()) {
    RECT focus = ItemRect(Valid(m_sel) ? m_sel : m_top);
    DrawFocusRect(dc, &focus);
  }
  m_scroll.Paint(dc);
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat
