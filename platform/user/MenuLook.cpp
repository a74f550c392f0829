// Menu layout and drawing, and the pictures of windows' menu bars.
// Sections: Style, Measuring, Bar, Popup, Bar pictures
#include "platform/user/MenuLook.h"

#include <algorithm>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/Look.h"
#include "platform/user/Metrics.h"
#include "platform/user/Rect.h"
#include "platform/user/UserInternal.h"

namespace Plat {
namespace {

// [SECTION] Style

constexpr COLORREF kBarBack = RGB(255, 255, 255);
constexpr COLORREF kBarHot = RGB(204, 232, 255);
constexpr COLORREF kBarHotEdge = RGB(153, 209, 255);
constexpr COLORREF kBarLine = RGB(232, 232, 232);  // between the bar and the client area
constexpr COLORREF kPopupBack = RGB(249, 249, 249);
constexpr COLORREF kPopupEdge = RGB(204, 204, 204);
constexpr COLORREF kPopupHot = RGB(220, 236, 252);
constexpr COLORREF kSeparator = RGB(215, 215, 215);
constexpr COLORREF kText = UiColour::kText;
constexpr COLORREF kGreyText = UiColour::kGreyText;

constexpr int kBarItemPad = 9;   // left and right of a bar item's text
constexpr int kItemHeight = 24;  // a popup's text item
constexpr int kSeparatorHeight = 9;
constexpr int kGutter = 30;       // left of a popup item's text: the check mark's column
constexpr int kArrowColumn = 26;  // right of the text: the submenu arrow's column
constexpr int kShortcutGap = 36;  // between an item's text and its shortcut
constexpr int kMinPopupWidth = 140;

void Fill(HDC dc, RECT r, COLORREF colour) { FillColour(dc, r, colour); }
void Frame(HDC dc, RECT r, COLORREF colour) { FrameColour(dc, r, colour); }

// A memory DC with the menu font, for measuring and drawing.
class CMenuDC {
 public:
  CMenuDC() : m_dc(CreateCompatibleDC(nullptr)) { m_old = SelectObject(m_dc, UiFont()); }
  ~CMenuDC() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  CMenuDC(const CMenuDC&) = delete;
  CMenuDC& operator=(const CMenuDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// [SECTION] Measuring

int TextWidth(HDC dc, const std::wstring& text) {
  if (text.empty()) return 0;
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

void DrawItemText(HDC dc, const std::wstring& text, RECT r, UINT align, COLORREF colour, bool underline) {
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), (int)text.size(), &r,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | (underline ? 0 : DT_HIDEPREFIX));
}

// The '&'-marked text of an item, without its shortcut part.
std::wstring LabelOf(const stMenuItem_t& item) {
  size_t tab = item.text.find(L'\t');
  return tab == std::wstring::npos ? item.text : item.text.substr(0, tab);
}

// [SECTION] Popup

void DrawCheck(HDC dc, RECT cell, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  POINT tick[] = {{cx - 5, cy}, {cx - 2, cy + 3}, {cx + 5, cy - 4}};
  Polyline(dc, tick, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawArrow(HDC dc, RECT cell, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  POINT chevron[] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
  Polyline(dc, chevron, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// [SECTION] Bar

std::vector<RECT> MenuBarItemRects(const std::vector<stMenuItem_t>& items) {
  CMenuDC dc;
  std::vector<RECT> rects;
  int x = 0, height = GetSystemMetrics(SM_CYMENU);
  for (const stMenuItem_t& item : items) {
    int width = item.Separator() ? 0 : TextWidth(dc.Get(), LabelOf(item)) + 2 * kBarItemPad;
    rects.push_back(RECT{x, 0, x + width, height});
    x += width;
  }
  return rects;
}

uint32_t MenuBarBackgroundPixel() { return AsPixel(kBarBack); }
uint32_t MenuBarLinePixel() { return AsPixel(kBarLine); }

// [SECTION] Popup layout and drawing

std::vector<RECT> MenuPopupItemRects(const std::vector<stMenuItem_t>& items) {
  SIZE size = MenuPopupSize(items);
  std::vector<RECT> rects;
  int y = 1 + kMenuPopupPad;
  for (const stMenuItem_t& item : items) {
    int height = item.Separator() ? kSeparatorHeight : kItemHeight;
    rects.push_back(RECT{1, y, size.cx - 1, y + height});
    y += height;
  }
  return rects;
}

SIZE MenuPopupSize(const std::vector<stMenuItem_t>& items) {
  CMenuDC dc;
  int label = 0, shortcut = 0, height = 2 + 2 * kMenuPopupPad;
  for (const stMenuItem_t& item : items) {
    height += item.Separator() ? kSeparatorHeight : kItemHeight;
    if (item.Separator()) continue;
    label = std::max(label, TextWidth(dc.Get(), LabelOf(item)));
    shortcut = std::max(shortcut, TextWidth(dc.Get(), ShortcutText(item.text)));
  }
  int width = 2 + kGutter + label + (shortcut ? kShortcutGap + shortcut : 0) + kArrowColumn;
  return SIZE{std::max(width, kMinPopupWidth), height};
}

void PaintMenuPopup(HDC dc, const RECT& rect, const std::vector<stMenuItem_t>& items, int selected,
                    bool underline) {
  Fill(dc, rect, kPopupBack);
  Frame(dc, rect, kPopupEdge);
  HGDIOBJ oldFont = SelectObject(dc, UiFont());
  std::vector<RECT> rects = MenuPopupItemRects(items);
  for (size_t i = 0; i < items.size(); i++) {
    const stMenuItem_t& item = items[i];
    RECT r = rects[i];
    OffsetRect(&r, rect.left, rect.top);
    if (item.Separator()) {
      int y = (r.top + r.bottom) / 2;
      Fill(dc, RECT{r.left + kGutter - 4, y, r.right - 4, y + 1}, kSeparator);
      continue;
    }
    if ((int)i == selected) Fill(dc, RECT{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1}, kPopupHot);
    COLORREF colour = item.Enabled() ? kText : kGreyText;
    if (item.state & MFS_CHECKED) DrawCheck(dc, RECT{r.left, r.top, r.left + kGutter, r.bottom}, colour);
    DrawItemText(dc, LabelOf(item), RECT{r.left + kGutter, r.top, r.right - kArrowColumn, r.bottom}, DT_LEFT,
                 colour, underline);
    std::wstring shortcut = ShortcutText(item.text);
    if (!shortcut.empty())
      DrawItemText(dc, shortcut, RECT{r.left + kGutter, r.top, r.right - kArrowColumn, r.bottom}, DT_RIGHT,
                   colour, false);
    if (item.sub) DrawArrow(dc, RECT{r.right - kArrowColumn, r.top, r.right, r.bottom}, colour);
  }
  SelectObject(dc, oldFont);
}

// [SECTION] Bar pictures

namespace {

struct stBarPicture_t {
  int selected = -1;
  bool underline = false;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

CWindowPictures<stBarPicture_t>& Pictures() {
  static auto* pictures = new CWindowPictures<stBarPicture_t>;  // never destroyed: windows may go at exit
  return *pictures;
}

}  // namespace

void RenderMenuBar(HWND hwnd, int selected, bool underline) {
  HMENU menu = GetMenu(hwnd);
  std::vector<stMenuItem_t> items;
  if (!menu || !CopyMenuItems(menu, &items)) {
    ForgetMenuBar(hwnd);
    return;
  }
  if (selected == kKeepMenuSelection) {
    selected = -1;
    underline = false;
    Pictures().With(hwnd, [&](const stBarPicture_t& p) {
      selected = p.selected;
      underline = p.underline;
    });
  }
  std::vector<RECT> rects = MenuBarItemRects(items);
  stBarPicture_t picture;
  picture.selected = selected;
  picture.underline = underline;
  picture.width = std::max(1, rects.empty() ? 1 : (int)rects.back().right);
  picture.height = GetSystemMetrics(SM_CYMENU);
  picture.pixels = DrawPicture(picture.width, picture.height, [&](HDC dc) {
    Fill(dc, RECT{0, 0, picture.width, picture.height}, kBarBack);
    for (size_t i = 0; i < items.size(); i++) {
      if (items[i].Separator()) continue;
      RECT r = rects[i];
      if ((int)i == selected) {
        RECT hot{r.left, r.top + 1, r.right, r.bottom - 1};
        Fill(dc, hot, kBarHot);
        Frame(dc, hot, kBarHotEdge);
      }
      DrawItemText(dc, LabelOf(items[i]), r, DT_CENTER, items[i].Enabled() ? kText : kGreyText, underline);
    }
  });
  if (picture.pixels.empty()) return;
  Pictures().Set(hwnd, std::move(picture));
}

void ForgetMenuBar(HWND hwnd) { Pictures().Forget(hwnd); }

void WithMenuBarPicture(HWND hwnd, const std::function<void(const uint32_t*, int, int)>& draw) {
  Pictures().With(hwnd, [&](const stBarPicture_t& p) { draw(p.pixels.data(), p.width, p.height); });
}

RECT MenuBarRect(const CWindowObject* w) {
  if (w->parent != Desktop() || !w->id || (w->style & WS_MINIMIZE)) return RECT{};
  RECT in = FrameInsets(w->style, w->exStyle, false);
  int width = w->window.right - w->window.left;
  return RECT{in.left, in.top, std::max(in.left, width - in.right), in.top + GetSystemMetrics(SM_CYMENU)};
}

RECT MenuBarOnScreen(HWND hwnd) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return RECT{};
  RECT r = MenuBarRect(w), outer = WindowRectOnScreen(w);
  if (r.right <= r.left) return RECT{};
  return RECT{r.left + outer.left, r.top + outer.top, r.right + outer.left, r.bottom + outer.top};
}

}  // namespace Plat
