// Menu records: a window's menu bar and its submenus, each a control record of kind kKindMenu
// that keeps its menu handle and the window it belongs to; items inserted one by one; the item a
// person chose; and the searches of a menu tree by item id and by a path of item texts.
// Invariants:
// - Menu records are made on the GUI thread like every record (the caller's request waits).
// - A popup item's own id lives in its submenu's menu data: the item's id slot holds the submenu.
// - A menu choice reaches the window as the low 16 bits of WM_COMMAND's wParam, so a plain item
//   never gets an id that does not fit them (it would be reported as another item's id).
// Sections: Records, Items, Choices, Searches
#include <string>

#include "core/String.h"
#include "core/StringW.h"
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

constexpr uintptr_t kLargestCommandId = 0xFFFF;

stMenuData_t* LiveMenu(CWinEngine* engine, int id) {
  stEngineControl_t* r = engine->FindById(id);
  if (!r || r->kind != kKindMenu) return nullptr;
  return &r->Block<stMenuData_t>();
}

// The id a popup's submenu carries as its menu data; 0 when it carries none.
int MenuData(HMENU menu) {
  MENUINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA;
  if (!menu || !GetMenuInfo(menu, &info)) return 0;
  return (int)info.dwMenuData;
}

std::string ItemText(HMENU menu, int position) {
  char text[500] = {};
  GetMenuStringA(menu, (UINT)position, text, (int)sizeof(text) - 1, MF_BYPOSITION);
  return text;
}

std::string Trimmed(const char* text) {
  CString s(text ? text : "");
  s.Trim();
  return s.GetText() ? s.GetText() : "";
}

}  // namespace

// [SECTION] Records

int CWinEngine::CreateMenuRecord(int index) {
  if (index < 0) return 0;
  stEngineControl_t* owner = FindControl(index);
  if (!owner || owner->kind != kKindWindow || !owner->hWnd) return 0;
  GuiCallableResult make = [this, owner]() -> int64_t {
    HMENU menu = ::CreateMenu();
    if (!menu) return 0;
    ClearCreateTemplate();
    stEngineControl_t& t = createTemplate;
    t.kind = kKindMenu;
    t.window = owner->window;
    t.hParent = owner->hWnd;
    stMenuData_t& block = *new (t.kindBlock) stMenuData_t();
    block.menu = menu;
    block.owner = owner->hWnd;
    stEngineControl_t* record = NewControlRecord(owner->window);
    ClearCreateTemplate();
    menusByOwner[owner->hWnd].push_back(record);
    return record->index + 1;
  };
  return (int)CallOnGuiThread(&make);
}

void CWinEngine::UnlinkMenusOf(HWND owner) {
  if (!owner) return;
  // The window's own menus, found by their owner rather than in a walk of every record.
  auto found = menusByOwner.find(owner);
  if (found == menusByOwner.end()) return;
  std::vector<stEngineControl_t*> menus = std::move(found->second);
  menusByOwner.erase(found);
  for (stEngineControl_t* r : menus) {
    r->active = 0;
    UnlinkControlRecord(r);
  }
}

HMENU CWinEngine::GetMenuHandle(int id) {
  stMenuData_t* menu = LiveMenu(this, id);
  return menu ? menu->menu : nullptr;
}

int CWinEngine::AttachMenu(int id) {
  stMenuData_t* menu = LiveMenu(this, id);
  if (!menu) return 0;
  SetMenu(menu->owner, menu->menu);
  stEngineControl_t* owner = FindControlByHwnd(menu->owner);
  if (owner && owner->kind == kKindWindow && owner->window) {
    // The menu bar took its height from the client area.
    owner->window->RefreshTextArea();
    DrawMenuBar(menu->owner);
  }
  return 1;
}

// [SECTION] Items

int CWinEngine::AddMenuItem(int menuId, const char* text, uintptr_t itemId, const char* options) {
  stMenuData_t* menu = LiveMenu(this, menuId);
  if (!menu) return 0;
  UINT flags = MF_STRING;
  UINT position = 0;
  if (options) {
    if (const char* value = stEngineWindow_t::OptGetValue(options, "Position")) position = (UINT)atoi(value);
    if (FindTextNoCase(options, "popup")) flags |= MF_POPUP;
  }
  if (!(flags & MF_POPUP) && itemId > kLargestCommandId) return 0;
  CStringW wide;
  wide.Append(text ? text : "");
  // Without MF_BYPOSITION the position names the item to insert before; none found appends.
  if (!InsertMenuW(menu->menu, position, flags, itemId, wide.GetText() ? wide.GetText() : L"")) return 0;
  DrawMenuBar(menu->owner);
  return 1;
}

// [SECTION] Choices

int CWinEngine::GetSelectedMenuItem(int index) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindWindow || !r->window) return 0;
  return r->window->menuId.load(std::memory_order_acquire);
}

bool CWinEngine::MenuItemSelected(int index, bool peek) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindWindow || !r->window) return false;
  if (peek) return r->window->menuPicked.load() != 0;
  return r->window->menuPicked.exchange(0) != 0;
}

// [SECTION] Searches

HMENU FindMenuById(HMENU menu, int id, HMENU* parent) {
  // Popup items answer -1 as their id: a search for an id below 1 would find the first popup.
  if (!menu || id < 1) {
    if (parent) *parent = nullptr;
    return nullptr;
  }
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; i++) {
    if ((int)GetMenuItemID(menu, i) == id) {
      if (parent) *parent = nullptr;
      return menu;
    }
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    if (MenuData(sub) == id) {
      if (parent) *parent = menu;
      return sub;
    }
    // A match deeper down leaves the caller's parent as it is.
    if (HMENU found = FindMenuById(sub, id, nullptr)) return found;
  }
  if (parent) *parent = nullptr;
  return nullptr;
}

int FindMenuItemPath(HMENU menu, const char* path, HMENU* menuOut) {
  if (!menu || !path || !path[0]) return 0;
  std::string whole = Trimmed(path);
  size_t colon = whole.find(':');
  bool more = colon != std::string::npos;
  std::string name = Trimmed(whole.substr(0, more ? colon : whole.size()).c_str());
  std::string rest = more ? whole.substr(colon + 1) : std::string();
  if (name.empty()) return 0;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; i++) {
    if (!EqualsNoCase(ItemText(menu, i).c_str(), name.c_str())) continue;
    HMENU sub = GetSubMenu(menu, i);
    if (sub || more) {
      // A plain item in the middle of a path has no submenu to go on in.
      if (more) return sub ? FindMenuItemPath(sub, rest.c_str(), menuOut) : 0;
      return MenuData(sub);
    }
    if (menuOut) *menuOut = menu;
    return (int)GetMenuItemID(menu, i);
  }
  if (menuOut) *menuOut = nullptr;
  return 0;
}

}  // namespace Quor
