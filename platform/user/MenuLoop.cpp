// The menu loop: a modal loop on the owner window's thread that opens popups, follows the mouse
// and the keys, and posts the choice. It serves the menu bar, the system menu, TrackPopupMenu and
// the tests' choices by path.
// Invariants:
// - The owner window holds the capture for the whole loop: every mouse message comes to the loop
//   with its screen point; key messages are the loop's own; everything else is dispatched as usual,
//   so the thread's other windows go on painting and timing.
// - Notices go to the owner in this order: WM_ENTERMENULOOP, WM_INITMENU, then per popup
//   WM_INITMENUPOPUP before it shows and WM_MENUSELECT as the selection moves, and at the end
//   WM_MENUSELECT with 0xFFFF and a null menu, WM_EXITMENULOOP; the choice is posted last.
// Sections: Popup windows, Tracker, Mouse, Keys, Entry points
//
// The levels of a loop (levels[0] is the bar in bar mode, else the first popup):
//   bar:        [File] [Edit] [Help]     selected = Edit
//   level 1:    Edit's popup             selected = Find  (a popup item)
//   level 2:    Find's popup             selected = -1
#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/user/Class.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Look.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/MenuLook.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowProc.h"

namespace Plat {
namespace {

// [SECTION] Popup windows

constexpr wchar_t kPopupClass[] = L"QuorletMenuPopup";

struct stLevel_t {
  HMENU menu = nullptr;
  std::vector<stMenuItem_t> items;
  std::vector<RECT> rects;  // items on the screen
  RECT area{};              // the bar's or the popup's rectangle on the screen
  HWND window = nullptr;    // the popup; null for the bar
  int selected = -1;
  bool underline = false;  // '&' marks shown: the menus were opened with keys
};

// The popup window paints the level it shows (kept in its user data) on the loop's thread.
LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (auto* level = (stLevel_t*)GetWindowLongPtrW(hwnd, GWLP_USERDATA)) {
        RECT client;
        GetClientRect(hwnd, &client);
        PaintMenuPopup(dc, client, level->items, level->selected, level->underline);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterPopupClass() {
  static std::once_flag once;
  RegisterLayerClass(once, kPopupClass, PopupProc);
}

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Keeps a popup of size on the screen: preferred at (x, y); flips to flipX or flipY (its far edge)
// when it would leave the screen.
POINT PlaceOnScreen(SIZE size, int x, int y, int flipX, int flipY) {
  SIZE screen = ScreenSize();
  if (x + size.cx > screen.cx) x = flipX - size.cx;
  if (y + size.cy > screen.cy) y = flipY - size.cy;
  return POINT{std::clamp(x, 0, std::max(0, (int)screen.cx - size.cx)),
               std::clamp(y, 0, std::max(0, (int)screen.cy - size.cy))};
}

// [SECTION] Tracker

enum class eMenuMode { Bar, System, Popup };

class CMenuTracker {
 public:
  CMenuTracker(HWND owner, eMenuMode mode, UINT flags) : m_owner(owner), m_mode(mode), m_flags(flags) {}
  ~CMenuTracker() { CloseAbove(-1); }

  // The loop's start: notices and the capture. false when the owner cannot track a menu.
  bool Begin(HMENU root);
  // Runs the loop until a choice or a cancel.
  void Run();
  // The loop's end: popups gone, bar redrawn, notices; the choice posted unless it is returned.
  UINT End();

  // The bar as level 0 (bar mode).
  bool ShowBar();
  // Opens the submenu of item index of level, below a bar item or beside a popup item; selects its
  // first item when first is set.
  bool OpenSub(size_t level, int index, bool first);
  // Opens menu as the first popup, at a screen point aligned by TPM_ flags.
  bool OpenFirst(HMENU menu, POINT at, RECT avoid, bool first);
  void Select(size_t level, int index, bool mouse);
  void CloseAbove(int level);
  void Choose(size_t level, int index);
  void Cancel() { m_done = true; }
  // The menus were opened with keys: their '&' marks show.
  void ShowMarks() { m_underline = true; }
  bool Done() const { return m_done; }

  size_t Depth() const { return m_levels.size(); }
  stLevel_t& Level(size_t i) { return *m_levels[i]; }
  bool BarShown() const { return m_mode == eMenuMode::Bar && !m_levels.empty(); }
  bool IsBar(size_t level) const { return m_mode == eMenuMode::Bar && level == 0; }

  void OnMouse(POINT pt, UINT message);
  void OnKey(UINT vk, LPARAM lParam);
  void OnChar(wchar_t c);

  POINT lastPoint{};

 private:
  bool Notify() const { return !(m_flags & TPM_NONOTIFY); }
  bool System() const { return m_mode == eMenuMode::System; }
  void Redraw(size_t level);
  // The next selectable item of a level from index in direction step (+1 or -1), wrapping.
  int Step(size_t level, int index, int step) const;
  // Where (level, item) lies under pt; false off every level.
  bool HitTest(POINT pt, size_t* level, int* index) const;

  HWND m_owner;
  eMenuMode m_mode;
  UINT m_flags;
  HMENU m_root = nullptr;
  std::vector<std::unique_ptr<stLevel_t>> m_levels;
  bool m_done = false;
  bool m_chosen = false;
  UINT m_choice = 0;
  bool m_began = false;
  bool m_underline = false;
};

bool CMenuTracker::Begin(HMENU root) {
  if (!IsWindow(m_owner) || !IsMenu(root)) return false;
  RegisterPopupClass();
  m_root = root;
  m_began = true;
  SendMessageW(m_owner, WM_ENTERMENULOOP, m_mode == eMenuMode::Popup, 0);
  SetCapture(m_owner);
  if (Notify()) SendMessageW(m_owner, WM_INITMENU, (WPARAM)root, 0);
  DWORD pos = GetMessagePos();
  lastPoint = POINT{(SHORT)LOWORD(pos), (SHORT)HIWORD(pos)};
  return IsWindow(m_owner);
}

void CMenuTracker::Run() {
  MSG m;
  while (!m_done) {
    if (!IsWindow(m_owner) || GetCapture() != m_owner) break;
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage((int)m.wParam);  // the outer loop must see the quit too
      break;
    }
    bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                 (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    if (mouse) {
      lastPoint = m.pt;
      OnMouse(m.pt, m.message);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      OnKey((UINT)m.wParam, m.lParam);
      if (!m_done) TranslateMessage(&m);
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      OnChar((wchar_t)m.wParam);
    } else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
}

UINT CMenuTracker::End() {
  if (!m_began) return 0;
  CloseAbove(-1);
  if (m_mode == eMenuMode::Bar && IsWindow(m_owner)) {
    RenderMenuBar(m_owner, -1);
    DisplayWindowChanged(m_owner, kWindowStyle);
  }
  if (GetCapture() == m_owner) ReleaseCapture();
  if (IsWindow(m_owner)) {
    if (Notify()) SendMessageW(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(m_owner, WM_EXITMENULOOP, m_mode == eMenuMode::Popup, 0);
  }
  if (!m_chosen) return 0;
  if (m_flags & TPM_RETURNCMD) return m_choice;
  if (System())
    PostMessageW(m_owner, WM_SYSCOMMAND, m_choice,
                 MAKELPARAM((WORD)(SHORT)lastPoint.x, (WORD)(SHORT)lastPoint.y));
  else
    PostMessageW(m_owner, WM_COMMAND, MAKEWPARAM(m_choice, 0), 0);
  return m_choice;
}

bool CMenuTracker::ShowBar() {
  auto level = std::make_unique<stLevel_t>();
  level->menu = m_root;
  if (!CopyMenuItems(m_root, &level->items) || level->items.empty()) return false;
  level->area = MenuBarOnScreen(m_owner);
  if (IsRectEmpty(&level->area)) return false;
  for (RECT r : MenuBarItemRects(level->items)) {
    OffsetRect(&r, level->area.left, level->area.top);
    IntersectRect(&r, &r, &level->area);
    level->rects.push_back(r);
  }
  m_levels.push_back(std::move(level));
  return true;
}

bool CMenuTracker::OpenFirst(HMENU menu, POINT at, RECT avoid, bool first) {
  if (Notify()) SendMessageW(m_owner, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(0, System()));
  auto level = std::make_unique<stLevel_t>();
  level->menu = menu;
  if (!CopyMenuItems(menu, &level->items) || level->items.empty()) return false;
  SIZE size = MenuPopupSize(level->items);
  int x = at.x, y = at.y;
  if (m_flags & TPM_CENTERALIGN)
    x -= size.cx / 2;
  else if (m_flags & TPM_RIGHTALIGN)
    x -= size.cx;
  if (m_flags & TPM_VCENTERALIGN)
    y -= size.cy / 2;
  else if (m_flags & TPM_BOTTOMALIGN)
    y -= size.cy;
  POINT p = PlaceOnScreen(size, x, y, avoid.left, avoid.top);
  level->area = RECT{p.x, p.y, p.x + size.cx, p.y + size.cy};
  m_levels.push_back(std::move(level));
  Redraw(m_levels.size() - 1);
  if (first) Select(m_levels.size() - 1, Step(m_levels.size() - 1, -1, 1), false);
  return true;
}

bool CMenuTracker::OpenSub(size_t parent, int index, bool first) {
  stLevel_t& from = Level(parent);
  if (index < 0 || index >= (int)from.items.size()) return false;
  const stMenuItem_t& item = from.items[(size_t)index];
  if (!item.sub || !item.Enabled()) return false;
  CloseAbove((int)parent);
  if (Notify()) SendMessageW(m_owner, WM_INITMENUPOPUP, (WPARAM)item.sub, MAKELPARAM(index, System()));
  auto level = std::make_unique<stLevel_t>();
  level->menu = item.sub;
  if (!CopyMenuItems(item.sub, &level->items) || level->items.empty()) return false;
  SIZE size = MenuPopupSize(level->items);
  RECT r = from.rects[(size_t)index];
  POINT p = IsBar(parent) ? PlaceOnScreen(size, r.left, r.bottom, r.right, r.top)
                          : PlaceOnScreen(size, from.area.right - 2, r.top - kMenuPopupPad,
                                          from.area.left + 2, r.bottom + kMenuPopupPad);
  level->area = RECT{p.x, p.y, p.x + size.cx, p.y + size.cy};
  m_levels.push_back(std::move(level));
  Redraw(m_levels.size() - 1);
  if (first) Select(m_levels.size() - 1, Step(m_levels.size() - 1, -1, 1), false);
  return true;
}

void CMenuTracker::Redraw(size_t index) {
  stLevel_t& level = Level(index);
  if (IsBar(index)) {
    RenderMenuBar(m_owner, level.selected, m_underline);
    DisplayWindowChanged(m_owner, kWindowStyle);
    return;
  }
  if (level.window) {
    InvalidateRect(level.window, nullptr, FALSE);
    UpdateWindow(level.window);
    return;
  }
  // First showing: the window, then its item rectangles on the screen.
  level.underline = m_underline;
  RECT a = level.area;
  level.window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, L"", WS_POPUP, a.left,
                      a.top, a.right - a.left, a.bottom - a.top, m_owner, nullptr, nullptr, nullptr);
  if (!level.window) return;
  SetWindowLongPtrW(level.window, GWLP_USERDATA, (LONG_PTR)&level);
  level.rects = MenuPopupItemRects(level.items);
  for (RECT& r : level.rects) OffsetRect(&r, a.left, a.top);
  SetWindowPos(level.window, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(level.window);
}

void CMenuTracker::Select(size_t index, int item, bool mouse) {
  stLevel_t& level = Level(index);
  if (level.selected == item) return;
  level.selected = item;
  Redraw(index);
  if (item < 0 || !Notify()) return;
  const stMenuItem_t& it = level.items[(size_t)item];
  UINT flags = MF_HILITE | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (it.sub ? MF_POPUP : 0) |
               (it.Separator() ? MF_SEPARATOR : 0) | (mouse ? MF_MOUSESELECT : 0) |
               (System() ? MF_SYSMENU : 0);
  SendMessageW(m_owner, WM_MENUSELECT, MAKEWPARAM(it.sub ? (UINT)item : it.id, flags), (LPARAM)level.menu);
}

void CMenuTracker::CloseAbove(int index) {
  while ((int)m_levels.size() > index + 1) {
    // The popup forgets its level before the level goes.
    if (HWND window = m_levels.back()->window) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      DestroyWindow(window);
    }
    m_levels.pop_back();
  }
}

void CMenuTracker::Choose(size_t index, int item) {
  const stMenuItem_t& it = Level(index).items[(size_t)item];
  if (it.Separator() || !it.Enabled()) return;
  if (it.sub) {
    OpenSub(index, item, true);
    return;
  }
  m_chosen = true;
  m_choice = it.id;
  m_done = true;
}

int CMenuTracker::Step(size_t index, int from, int step) const {
  const stLevel_t& level = *m_levels[index];
  int n = (int)level.items.size();
  for (int i = 1; i <= n; i++) {
    int at = ((from + step * i) % n + n) % n;
    if (!level.items[(size_t)at].Separator()) return at;
  }
  return -1;
}

// [SECTION] Mouse

bool CMenuTracker::HitTest(POINT pt, size_t* level, int* index) const {
  for (size_t i = m_levels.size(); i-- > 0;) {
    const stLevel_t& l = *m_levels[i];
    if (!Inside(l.area, pt)) continue;
    *level = i;
    *index = -1;
    for (size_t k = 0; k < l.rects.size(); k++)
      if (Inside(l.rects[k], pt)) *index = (int)k;
    return true;
  }
  return false;
}

void CMenuTracker::OnMouse(POINT pt, UINT message) {
  bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_NCRBUTTONDOWN ||
               message == WM_NCRBUTTONUP;
  if (right && !(m_flags & TPM_RIGHTBUTTON)) return;
  bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN ||
              message == WM_NCRBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_NCLBUTTONDBLCLK;
  bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_NCLBUTTONUP ||
            message == WM_NCRBUTTONUP;
  size_t level;
  int item;
  if (!HitTest(pt, &level, &item)) {
    if (down) Cancel();  // a press off every menu closes them all
    return;
  }
  bool bar = IsBar(level);
  const stMenuItem_t* it = item >= 0 ? &Level(level).items[(size_t)item] : nullptr;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) {
    if (!it) return;
    if (bar) {
      // Along the bar an open popup follows the pointer; a bar without popups only highlights.
      if (item == Level(0).selected) return;
      bool open = Depth() > 1;
      CloseAbove(0);
      Select(0, item, true);
      if (open) OpenSub(0, item, false);
      return;
    }
    if (it->Separator()) return;
    bool subOpen = Depth() > level + 1 && Level(level + 1).menu == it->sub && Level(level).selected == item;
    if (!subOpen) CloseAbove((int)level);
    Select(level, item, true);
    if (it->sub && !subOpen) OpenSub(level, item, false);
    return;
  }
  if (down && bar) {
    if (!it) return;
    if (item == Level(0).selected && Depth() > 1) {
      Cancel();  // a press on the open menu's title closes it
      return;
    }
    CloseAbove(0);
    Select(0, item, true);
    OpenSub(0, item, false);
    return;
  }
  if (up && it && !it->sub) {
    // A bar item without popup is chosen on its release, like a popup's item.
    if (bar && item != Level(0).selected) return;
    Choose(level, item);
  }
}

// [SECTION] Keys

void CMenuTracker::OnKey(UINT vk, LPARAM lParam) {
  size_t deepest = Depth() - 1;
  stLevel_t& d = Level(deepest);
  bool underBar = m_mode == eMenuMode::Bar && deepest == 1;
  auto moveAlongBar = [&](int step) {
    bool open = Depth() > 1;
    int next = Step(0, Level(0).selected, step);
    CloseAbove(0);
    Select(0, next, false);
    if (open) OpenSub(0, next, true);
  };
  switch (vk) {
    case VK_ESCAPE:
      if (Depth() == 1)
        Cancel();
      else
        CloseAbove((int)deepest - 1);
      return;
    case VK_MENU:
    case VK_F10:
      // Pressed again, the menu key closes the menus; its repeats while held do nothing.
      if (!(lParam & (1 << 30))) Cancel();
      return;
    case VK_UP:
    case VK_DOWN:
      if (IsBar(deepest)) {
        OpenSub(0, d.selected, true);
        return;
      }
      Select(deepest, Step(deepest, d.selected, vk == VK_DOWN ? 1 : -1), false);
      return;
    case VK_LEFT:
      if (IsBar(deepest) || underBar)
        moveAlongBar(-1);
      else if (deepest > 0)
        CloseAbove((int)deepest - 1);
      return;
    case VK_RIGHT:
      if (!IsBar(deepest) && d.selected >= 0 && d.items[(size_t)d.selected].sub) {
        OpenSub(deepest, d.selected, true);
        return;
      }
      if (BarShown()) moveAlongBar(1);
      return;
    case VK_RETURN:
      if (d.selected >= 0) Choose(deepest, d.selected);
      return;
  }
}

void CMenuTracker::OnChar(wchar_t c) {
  size_t deepest = Depth() - 1;
  stLevel_t& d = Level(deepest);
  wchar_t key = Utf::ToLower(c);
  for (size_t i = 0; i < d.items.size(); i++) {
    if (MnemonicOf(d.items[i].text) != key) continue;
    if (IsBar(deepest)) CloseAbove(0);
    Select(deepest, (int)i, false);
    Choose(deepest, (int)i);
    return;
  }
}

// [SECTION] Entry points

// The system menu's place: below the window's system menu box (or its top-left corner).
POINT SystemMenuPoint(HWND hwnd, RECT* box) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return POINT{0, 0};
  RECT outer = WindowRectOnScreen(w);
  stCaptionLayout_t l = CaptionLayout(w);
  *box = l.sysMenu;
  if (IsRectEmpty(box)) *box = RECT{0, 0, 0, 0};
  OffsetRect(box, outer.left, outer.top);
  return IsRectEmpty(&l.sysMenu) ? POINT{outer.left, outer.top} : POINT{box->left, box->bottom};
}

HMENU PreparedSystemMenu(HWND hwnd) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (menu) UpdateSystemMenu(hwnd, menu);
  return menu;
}

void TrackSystemMenu(HWND hwnd, bool keyboard) {
  HMENU menu = PreparedSystemMenu(hwnd);
  if (!menu) return;
  CMenuTracker t(hwnd, eMenuMode::System, TPM_LEFTALIGN | TPM_TOPALIGN);
  if (keyboard) t.ShowMarks();
  RECT box;
  POINT at = SystemMenuPoint(hwnd, &box);
  if (t.Begin(menu) && t.OpenFirst(menu, at, box, keyboard)) t.Run();
  t.End();
}

}  // namespace

void TrackMenuByMouse(HWND hwnd, LRESULT hit, POINT screen) {
  if (hit == HTSYSMENU) {
    TrackSystemMenu(hwnd, false);
    return;
  }
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  CMenuTracker t(hwnd, eMenuMode::Bar, TPM_LEFTALIGN | TPM_TOPALIGN);
  if (t.Begin(bar) && t.ShowBar()) {
    t.OnMouse(screen, WM_LBUTTONDOWN);
    if (t.Level(0).selected >= 0 && !t.Done()) t.Run();
  }
  t.End();
}

void TrackMenuByKey(HWND hwnd, wchar_t key) {
  if (key == L' ') {
    TrackSystemMenu(hwnd, true);
    return;
  }
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  CMenuTracker t(hwnd, eMenuMode::Bar, TPM_LEFTALIGN | TPM_TOPALIGN);
  t.ShowMarks();
  if (!t.Begin(bar) || !t.ShowBar()) {
    t.End();
    return;
  }
  if (key)
    t.OnChar(key);
  else
    t.Select(0, 0, false);
  if (t.Level(0).selected >= 0 && !t.Done()) t.Run();
  t.End();
}

bool ChooseMenuPath(HWND hwnd, bool system, const std::wstring& path) {
  HMENU root = system ? PreparedSystemMenu(hwnd) : GetMenu(hwnd);
  if (!root) return false;
  CMenuTracker t(hwnd, system ? eMenuMode::System : eMenuMode::Bar, TPM_LEFTALIGN | TPM_TOPALIGN);
  RECT box{};
  POINT at = system ? SystemMenuPoint(hwnd, &box) : POINT{};
  bool ok = t.Begin(root) && (system ? t.OpenFirst(root, at, box, false) : t.ShowBar());
  size_t start = 0;
  while (ok && !t.Done()) {
    size_t colon = path.find(L':', start);
    std::wstring name = path.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start);
    stLevel_t& level = t.Level(t.Depth() - 1);
    int found = -1;
    for (size_t i = 0; i < level.items.size() && found < 0; i++) {
      std::wstring shown = ShownText(level.items[i].text);
      if (shown.size() == name.size() &&
          std::equal(shown.begin(), shown.end(), name.begin(),
                     [](wchar_t a, wchar_t b) { return Utf::ToLower(a) == Utf::ToLower(b); }))
        found = (int)i;
    }
    const stMenuItem_t* it = found >= 0 ? &level.items[(size_t)found] : nullptr;
    bool last = colon == std::wstring::npos;
    // Every name but the last is an open popup; the last is an item that can be chosen.
    ok = it && it->Enabled() && !it->Separator() && (last ? it->sub == nullptr : it->sub != nullptr);
    if (!ok) break;
    t.Select(t.Depth() - 1, found, true);
    if (!last)
      ok = t.OpenSub(t.Depth() - 1, found, false);
    else
      t.Choose(t.Depth() - 1, found);
    start = colon + 1;
  }
  if (!ok) t.Cancel();
  t.End();
  return ok;
}

}  // namespace Plat

using namespace Plat;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  if (w->thread != CurrentThreadRecord()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (!IsMenu(menu)) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  CMenuTracker t(hwnd, eMenuMode::Popup, flags);
  if (t.Begin(menu) && t.OpenFirst(menu, POINT{x, y}, RECT{x, y, x, y}, false)) t.Run();
  UINT choice = t.End();
  return (flags & TPM_RETURNCMD) ? (BOOL)choice : TRUE;
}
