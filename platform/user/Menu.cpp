// Menus as data: menu objects and their items, item lookup, the functions that build, change and
// read menus, a window's menu bar and its system menu.
// Sections: Records and lock, Item text, Lookup, Building, Reading and changing, Window menus
#include "platform/user/Menu.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/kernel/Handle.h"
#include "platform/user/Class.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {
namespace {

// [SECTION] Records and lock

class CMenuObject : public CHandleObject {
 public:
  CMenuObject() : CHandleObject(eObjectKind::Menu) {}
  HMENU handle = nullptr;
  std::vector<stMenuItem_t> items;
  MENUINFO info{};  // style, height limit, background, help id and menu data
};

std::mutex& MenuLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: menus may go at process exit
  return *lock;
}
using MenuGuard = std::lock_guard<std::mutex>;

std::shared_ptr<CMenuObject> MenuOf(HMENU menu) {
  return FindHandleOf<CMenuObject>((uintptr_t)menu, eObjectKind::Menu);
}

// System menus by window, guarded by MenuLock; hashed, as every window that has one keeps it
// while it is hidden.
std::unordered_map<HWND, HMENU>& SystemMenus() {
  static auto* menus = new std::unordered_map<HWND, HMENU>;
  return *menus;
}

HMENU NewMenu() {
  auto m = std::make_shared<CMenuObject>();
  m->info.cbSize = sizeof(MENUINFO);
  m->handle = (HMENU)AddHandle(m);
  return m->handle;
}

// [SECTION] Lookup (MenuLock held)

// Deeper nesting than this is a cycle or a mistake; lookups give up there.
constexpr int kMaxDepth = 32;

struct stFound_t {
  std::shared_ptr<CMenuObject> menu;
  size_t index = 0;
  stMenuItem_t& Item() const { return menu->items[index]; }
};

bool FindByCommand(const std::shared_ptr<CMenuObject>& m, UINT id, stFound_t* out, int depth) {
  if (depth > kMaxDepth) return false;
  for (size_t i = 0; i < m->items.size(); i++) {
    const stMenuItem_t& item = m->items[i];
    if (item.id == id) {
      *out = stFound_t{m, i};
      return true;
    }
    if (item.sub)
      if (std::shared_ptr<CMenuObject> sub = MenuOf(item.sub))
        if (FindByCommand(sub, id, out, depth + 1)) return true;
  }
  return false;
}

// The item an API call names: by position in menu, or by command anywhere below it.
bool FindItem(HMENU menu, UINT item, bool byPosition, stFound_t* out) {
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  if (!m) return Fail(ERROR_INVALID_MENU_HANDLE, false);
  if (byPosition) {
    if (item >= m->items.size()) return Fail(ERROR_MENU_ITEM_NOT_FOUND, false);
    *out = stFound_t{m, item};
    return true;
  }
  if (!FindByCommand(m, item, out, 0)) return Fail(ERROR_MENU_ITEM_NOT_FOUND, false);
  return true;
}

// Whether inner is outer or lies below it: a popup may not contain its own menu.
bool Contains(HMENU outer, HMENU inner, int depth) {
  if (outer == inner) return true;
  std::shared_ptr<CMenuObject> m = MenuOf(outer);
  if (!m || depth > kMaxDepth) return depth > kMaxDepth;
  for (const stMenuItem_t& item : m->items)
    if (item.sub && Contains(item.sub, inner, depth + 1)) return true;
  return false;
}

void CollectTree(HMENU menu, std::set<HMENU>& out) {
  if (!out.insert(menu).second) return;
  if (std::shared_ptr<CMenuObject> m = MenuOf(menu))
    for (const stMenuItem_t& item : m->items)
      if (item.sub) CollectTree(item.sub, out);
}

void DestroyTreeLocked(HMENU menu) {
  std::set<HMENU> tree;
  CollectTree(menu, tree);
  for (HMENU h : tree) RemoveHandle((uintptr_t)h);
}

// [SECTION] Building

BOOL Insert(HMENU menu, UINT position, UINT flags, UINT_PTR id, const std::wstring& text) {
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) return Fail(ERROR_INVALID_FLAGS, FALSE);
  stMenuItem_t item;
  item.type = flags & (MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  item.id = (UINT)id;
  if (!item.Separator()) item.text = text;
  MenuGuard guard(MenuLock());
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  if (!m) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  if (flags & MF_POPUP) {
    item.sub = (HMENU)id;
    if (!MenuOf(item.sub)) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
    if (Contains(item.sub, menu, 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::shared_ptr<CMenuObject> target = m;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<size_t>(position, m->items.size());
  } else {
    stFound_t found;
    if (FindByCommand(m, position, &found, 0)) {
      target = found.menu;
      at = found.index;
    }
  }
  target->items.insert(target->items.begin() + (ptrdiff_t)at, item);
  return TRUE;
}

std::wstring WideText(UINT flags, LPCSTR text) {
  return (flags & MF_SEPARATOR) || !text ? std::wstring() : Utf::ToWide(text);
}
std::wstring WideText(UINT flags, LPCWSTR text) {
  return (flags & MF_SEPARATOR) || !text ? std::wstring() : std::wstring(text);
}

// [SECTION] Reading and changing

template <class Char>
int CopyText(const std::wstring& text, Char* buffer, int size) {
  if constexpr (sizeof(Char) == 1) {
    if (!buffer) return (int)Utf::Utf8Length(text.c_str(), text.size());
    if (size <= 0) return 0;
    return (int)Utf::WideToUtf8(text.c_str(), text.size(), buffer, (size_t)size - 1);
  } else {
    if (!buffer) return (int)text.size();
    if (size <= 0) return 0;
    size_t n = std::min(text.size(), (size_t)size - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return (int)n;
  }
}

template <class Char>
int GetString(HMENU menu, UINT item, Char* buffer, int size, UINT flags) {
  std::wstring text;
  {
    MenuGuard guard(MenuLock());
    stFound_t found;
    if (!FindItem(menu, item, (flags & MF_BYPOSITION) != 0, &found)) return 0;
    text = found.Item().text;
  }
  return CopyText(text, buffer, size);
}

template <class Info, class Char>
BOOL GetItemInfo(HMENU menu, UINT item, BOOL byPosition, Info* info) {
  if (!info || info->cbSize < offsetof(Info, hbmpItem)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  stMenuItem_t copy;
  {
    MenuGuard guard(MenuLock());
    stFound_t found;
    if (!FindItem(menu, item, byPosition != FALSE, &found)) return FALSE;
    copy = found.Item();
  }
  UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = copy.type;
  if (mask & MIIM_STATE) info->fState = copy.state;
  if (mask & MIIM_ID) info->wID = copy.id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = copy.sub;
  if (mask & MIIM_DATA) info->dwItemData = copy.data;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    if (!info->dwTypeData || info->cch == 0)
      info->cch = (UINT)CopyText(copy.text, (Char*)nullptr, 0);
    else
      info->cch = (UINT)CopyText(copy.text, (Char*)info->dwTypeData, (int)info->cch);
  }
  return TRUE;
}

// Changes an item's state bits under mask; the old bits, or -1 when the item is not found.
UINT ChangeState(HMENU menu, UINT item, UINT flags, UINT mask) {
  MenuGuard guard(MenuLock());
  stFound_t found;
  if (!FindItem(menu, item, (flags & MF_BYPOSITION) != 0, &found)) return (UINT)-1;
  UINT old = found.Item().state & mask;
  found.Item().state = (found.Item().state & ~mask) | (flags & mask);
  return old;
}

void ApplyInfo(const std::shared_ptr<CMenuObject>& m, const MENUINFO& info, int depth) {
  if (info.fMask & MIM_STYLE) m->info.dwStyle = info.dwStyle;
  if (info.fMask & MIM_MAXHEIGHT) m->info.cyMax = info.cyMax;
  if (info.fMask & MIM_BACKGROUND) m->info.hbrBack = info.hbrBack;
  if (info.fMask & MIM_HELPID) m->info.dwContextHelpID = info.dwContextHelpID;
  if (info.fMask & MIM_MENUDATA) m->info.dwMenuData = info.dwMenuData;
  if (!(info.fMask & MIM_APPLYTOSUBMENUS) || depth > kMaxDepth) return;
  for (const stMenuItem_t& item : m->items)
    if (std::shared_ptr<CMenuObject> sub = item.sub ? MenuOf(item.sub) : nullptr)
      ApplyInfo(sub, info, depth + 1);
}

}  // namespace

// [SECTION] Item text

bool CopyMenuItems(HMENU menu, std::vector<stMenuItem_t>* items) {
  MenuGuard guard(MenuLock());
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  if (!m) return false;
  *items = m->items;
  return true;
}

wchar_t MnemonicOf(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size() && text[i] != L'\t'; i++) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return Utf::ToLower(text[i + 1]);
    i++;
  }
  return 0;
}

std::wstring ShownText(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size() && text[i] != L'\t'; i++) {
    if (text[i] == L'&' && i + 1 < text.size()) i++;
    out += text[i];
  }
  return out;
}

std::wstring ShortcutText(const std::wstring& text) {
  size_t tab = text.find(L'\t');
  return tab == std::wstring::npos ? std::wstring() : text.substr(tab + 1);
}

// [SECTION] Window menus

HMENU ExistingSystemMenu(HWND hwnd) {
  MenuGuard guard(MenuLock());
  auto it = SystemMenus().find(hwnd);
  return it == SystemMenus().end() ? nullptr : it->second;
}

void UpdateSystemMenu(HWND hwnd, HMENU menu) {
  DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
  bool min = style & WS_MINIMIZE, max = style & WS_MAXIMIZE;
  bool noClose = GetClassLongW(hwnd, GCL_STYLE) & CS_NOCLOSE;
  const struct {
    UINT id;
    bool enabled;
  } states[] = {
      {SC_RESTORE, min || max}, {SC_MOVE, !max},     {SC_SIZE, !max && !min},
      {SC_MINIMIZE, !min},      {SC_MAXIMIZE, !max}, {SC_CLOSE, !noClose},
  };
  for (const auto& s : states) ChangeState(menu, s.id, s.enabled ? MF_ENABLED : MF_GRAYED, MFS_GRAYED);
}

void DestroyWindowMenus(HWND hwnd, HMENU bar) {
  ForgetMenuBar(hwnd);
  MenuGuard guard(MenuLock());
  if (bar && MenuOf(bar)) DestroyTreeLocked(bar);
  auto it = SystemMenus().find(hwnd);
  if (it == SystemMenus().end()) return;
  DestroyTreeLocked(it->second);
  SystemMenus().erase(it);
}

}  // namespace Plat

using namespace Plat;

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  MenuGuard guard(MenuLock());
  if (!MenuOf(menu)) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  DestroyTreeLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuOf(menu) != nullptr; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  return Insert(menu, (UINT)-1, flags | MF_BYPOSITION, id, WideText(flags, text));
}
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return Insert(menu, (UINT)-1, flags | MF_BYPOSITION, id, WideText(flags, text));
}
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  return Insert(menu, position, flags, id, WideText(flags, text));
}
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  return Insert(menu, position, flags, id, WideText(flags, text));
}

int GetMenuItemCount(HMENU menu) {
  MenuGuard guard(MenuLock());
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  return m ? (int)m->items.size() : Fail(ERROR_INVALID_MENU_HANDLE, -1);
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuGuard guard(MenuLock());
  stFound_t found;
  if (position < 0 || !FindItem(menu, (UINT)position, true, &found)) return (UINT)-1;
  return found.Item().sub ? (UINT)-1 : found.Item().id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuGuard guard(MenuLock());
  stFound_t found;
  if (position < 0 || !FindItem(menu, (UINT)position, true, &found)) return nullptr;
  return found.Item().sub;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  return GetString(menu, item, buffer, size, flags);
}
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
  return GetString(menu, item, buffer, size, flags);
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  return GetItemInfo<MENUITEMINFOA, char>(menu, item, byPosition, info);
}
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  return GetItemInfo<MENUITEMINFOW, wchar_t>(menu, item, byPosition, info);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return (BOOL)ChangeState(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) { return ChangeState(menu, item, flags, MF_CHECKED); }

BOOL SetMenuInfo(HMENU menu, LPCMENUINFO info) {
  if (!info || info->cbSize != sizeof(MENUINFO)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  MenuGuard guard(MenuLock());
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  if (!m) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  ApplyInfo(m, *info, 0);
  return TRUE;
}

BOOL GetMenuInfo(HMENU menu, LPMENUINFO info) {
  if (!info || info->cbSize != sizeof(MENUINFO)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  MenuGuard guard(MenuLock());
  std::shared_ptr<CMenuObject> m = MenuOf(menu);
  if (!m) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  DWORD mask = info->fMask;
  if (mask & MIM_STYLE) info->dwStyle = m->info.dwStyle;
  if (mask & MIM_MAXHEIGHT) info->cyMax = m->info.cyMax;
  if (mask & MIM_BACKGROUND) info->hbrBack = m->info.hbrBack;
  if (mask & MIM_HELPID) info->dwContextHelpID = m->info.dwContextHelpID;
  if (mask & MIM_MENUDATA) info->dwMenuData = m->info.dwMenuData;
  return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  if (menu && !IsMenu(menu)) return Fail(ERROR_INVALID_MENU_HANDLE, FALSE);
  {
    UserGuard guard(UserLock());
    if (w->parent != Desktop()) return Fail(ERROR_CHILD_WINDOW_MENU, FALSE);
    w->id = (LONG_PTR)menu;
  }
  if (menu)
    RenderMenuBar(hwnd, -1);
  else
    ForgetMenuBar(hwnd);
  // The frame grows or shrinks by the bar: the client area follows.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DisplayWindowChanged(hwnd, kWindowStyle);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HMENU) nullptr);
  UserGuard guard(UserLock());
  return w->parent == Desktop() ? (HMENU)w->id : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  HMENU menu = GetMenu(hwnd);
  if (!IsWindow(hwnd)) return FALSE;
  if (!menu) return TRUE;
  RenderMenuBar(hwnd, kKeepMenuSelection);
  DisplayWindowChanged(hwnd, kWindowStyle);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE, (HMENU) nullptr);
  DWORD style;
  {
    UserGuard guard(UserLock());
    if (w->parent != Desktop()) return nullptr;
    style = w->style;
  }
  {
    MenuGuard guard(MenuLock());
    auto it = SystemMenus().find(hwnd);
    if (revert) {
      if (it != SystemMenus().end()) {
        DestroyTreeLocked(it->second);
        SystemMenus().erase(it);
      }
      return nullptr;
    }
    if (it != SystemMenus().end()) return it->second;
  }
  if (!(style & WS_SYSMENU)) return nullptr;
  HMENU menu = NewMenu();
  if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) AppendMenuW(menu, MF_STRING, SC_RESTORE, L"&Restore");
  AppendMenuW(menu, MF_STRING, SC_MOVE, L"&Move");
  if (style & WS_THICKFRAME) AppendMenuW(menu, MF_STRING, SC_SIZE, L"&Size");
  if (style & WS_MINIMIZEBOX) AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
  if (style & WS_MAXIMIZEBOX) AppendMenuW(menu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
  MenuGuard guard(MenuLock());
  auto [it, added] = SystemMenus().emplace(hwnd, menu);
  if (!added) DestroyTreeLocked(menu);  // another thread made it meanwhile
  return it->second;
}
