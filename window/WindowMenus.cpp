// A window's menus: the menu bar built from one line of text, lookups of its items by path and by
// id, enabling items, the choice last made, the console listing, and the program's own items in the
// system menu.
// Invariants:
// - A menu choice reaches the window as the low 16 bits of WM_COMMAND's wParam, so the builder
//   refuses ids outside 1..65535 instead of letting a choice report another item's id.
// - Program items of the system menu reach OnSysMenuItem only for commands 64..114; no id beyond
//   that range is handed out.
// Sections: Text builder, Listing, Window operations, System menu
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CQuorkit.h"
#include "app/ConsoleOutput.h"
#include "core/String.h"
#include "core/StringW.h"
#include "engine/CWinEngine.h"
#include "window/MenuBuilder.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kFirstAutomaticId = 5000;
constexpr long long kLargestItemId = 0xFFFF;
constexpr int kFirstSysMenuId = 64;
constexpr int kLastSysMenuId = 114;

std::string TrimmedText(const char* text, size_t n) {
  CString s;
  s.SetN(text, (int)n);
  s.Trim();
  return s.GetText() ? s.GetText() : "";
}

void MenuError(const char* message) { CConsole::printf("Menu Not processed: {y}%s{}\n", message); }

int MenuData(HMENU menu) {
  MENUINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA;
  if (!menu || !GetMenuInfo(menu, &info)) return 0;
  return (int)info.dwMenuData;
}

}  // namespace

// [SECTION] Text builder

void stMenuBuilder_t::Init(CWindow* owner, CWinEngine* ownerEngine, int menuRecordId, int base) {
  *this = stMenuBuilder_t();
  if (!owner || !ownerEngine) return;
  window = owner;
  engine = ownerEngine;
  menuId = menuRecordId;
  baseId = base;
  menu = engine->GetMenuHandle(menuRecordId);
}

bool stMenuBuilder_t::Attach(bool keepClientSize) {
  if (!window || !engine || !menuId) return false;
  SIZE client = keepClientSize ? window->GetWindowSize(false) : SIZE{0, 0};
  if (!engine->AttachMenu(menuId)) return false;
  if (keepClientSize) window->SetWindowSize(client, true);
  return true;
}

// Reads one level: items separated by ',', "name=id", "name[nested level]". An error anywhere
// stops the whole build, so a text with an error never leaves a half-read menu bar behind.
stMenuBuildResult_t BuildMenuFromText(CWindow* window, const char* text, int* nextId) {
  stMenuBuildResult_t result;
  std::string body = TrimmedText(text ? text : "", text ? std::strlen(text) : 0);
  if (!window || !window->isValid() || body.empty() || !nextId) return result;
  window->InitMenuObject(result.builder, 0);
  stMenuBuilder_t& level = result.builder;
  if (!level.menuId || !level.engine) return result;
  auto fail = [&](const char* message) {
    if (message) MenuError(message);
    result.built = false;
    result.failed = true;
    return result;
  };
  const size_t n = body.size();
  size_t pos = 0;
  int read = 0;
  while (pos < n) {
    const char* rest = body.c_str() + pos;
    size_t stop = std::strcspn(rest, "[,=");
    std::string name = TrimmedText(rest, stop);
    if (name.empty()) break;  // an empty item ends the level
    pos += stop;
    char delimiter = pos < n ? body[pos] : 0;
    long long id;
    if (delimiter == '=') {
      pos++;
      size_t valueEnd = std::strcspn(body.c_str() + pos, "[,");
      std::string value = TrimmedText(body.c_str() + pos, valueEnd);
      pos += valueEnd;
      delimiter = pos < n ? body[pos] : 0;
      if (value.empty()) return fail("Value was not found after '='");
      id = std::strtoll(value.c_str(), nullptr, 10);
      if (id == 0) return fail("Menu values must be non-zero");
      // A negative value would give an id no lookup finds: it counts on like an item without one.
      if (id < 0) id = *nextId;
    } else {
      id = *nextId;
    }
    if (id > kLargestItemId) return fail("Menu values must be 65535 or less");
    *nextId = (int)id + 1;

    std::string nested;
    if (delimiter == '[') {
      int depth = 1;
      size_t i = pos + 1;
      for (; i < n && depth; i++) {
        if (body[i] == '[') depth++;
        if (body[i] == ']') depth--;
      }
      if (depth == 0) {
        nested = TrimmedText(body.c_str() + pos + 1, i - 1 - (pos + 1));
        size_t next = body.find_first_of("[,", i);
        pos = next == std::string::npos ? n : next + 1;
      } else {
        pos++;  // no closing bracket: what follows is read as more items of this level
      }
    } else if (delimiter == ',') {
      pos++;
    }
    read++;

    if (!nested.empty()) {
      stMenuBuildResult_t sub = BuildMenuFromText(window, nested.c_str(), nextId);
      if (sub.failed) return fail(nullptr);
      if (sub.built) {
        if (!level.engine->AddMenuItem(level.menuId, name.c_str(), (uintptr_t)sub.builder.menu, "popup")) {
          return fail(nullptr);
        }
        MENUINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIM_MENUDATA;
        info.dwMenuData = (ULONG_PTR)id;
        SetMenuInfo(sub.builder.menu, &info);
        continue;
      }
    }
    level.lastId = (int)id;
    level.items.push_back((uint64_t)(uint32_t)id | (1ull << 56));
    level.itemCount++;
    if (!level.engine->AddMenuItem(level.menuId, name.c_str(), (uintptr_t)id, nullptr)) return fail(nullptr);
  }
  result.built = read > 0;
  return result;
}

// [SECTION] Listing

// Every line goes to the console and to the debug output window; the window has no column stop,
// so there the id is padded to eight places instead.
int ListMenuItems(HMENU menu, const char* prefix, int depth, bool& headerShown) {
  int printed = 0;
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; i++) {
    int id = (int)GetMenuItemID(menu, i);
    char text[500] = {};
    GetMenuStringA(menu, (UINT)i, text, (int)sizeof(text) - 1, MF_BYPOSITION);
    if (!headerShown) {
      CConsole::printf("\n{y}Window Menu Items Found:\n\n");
      CQuorkit::DebugPrintf("\n{y}Window Menu Items Found:\n\n");
      headerShown = true;
    }
    HMENU sub = GetSubMenu(menu, i);
    if (id == -1 && text[0] && sub) {
      CConsole::printf("ID: {p}%d{}{x=10}-> \"{cyan}%s%s{}\" {g}(submenu)\n", MenuData(sub), prefix, text);
      CQuorkit::DebugPrintf("ID: {p}%-8d{}-> \"{cyan}%s%s{}\" {g}(submenu)\n", MenuData(sub), prefix, text);
      printed++;
      std::string deeper = std::string(prefix) + text + ":";
      printed += ListMenuItems(sub, deeper.c_str(), depth + 1, headerShown);
    } else {
      CConsole::printf("ID: {p}%d{}{x=10}-> \"{cyan}%s%s{}\"\n", id, prefix, text);
      CQuorkit::DebugPrintf("ID: {p}%-8d{}-> \"{cyan}%s%s{}\"\n", id, prefix, text);
      printed++;
    }
  }
  if (depth == 0) {
    if (!printed) {
      CConsole::printf("\n{cyan}No Window Menu Items Found.");
      CQuorkit::DebugPrintf("\n{cyan}No Window Menu Items Found.");
    }
    CConsole::printf("\n");
    CQuorkit::DebugPrintf("\n");
  }
  return printed;
}

// [SECTION] Window operations

stMenuBuilder_t& CWindow::InitMenuObject(stMenuBuilder_t& builder, int baseId) {
  stBinding_t b;
  if (!Bound(b)) {
    builder.Init(nullptr, nullptr, 0, 0);
    return builder;
  }
  builder.Init(this, b.engine, b.engine->CreateMenuRecord(m_index - 1), baseId);
  return builder;
}

bool CWindow::CreateMenuFromString(const char* text, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b) || !text || !text[0]) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const kwType::ckw* fixed = table.Get(kwId::NotResizable);
  bool notResizable = fixed && fixed->Get<bool>();
  SIZE before = GetClientSize();
  int nextId = kFirstAutomaticId;
  stMenuBuildResult_t result = BuildMenuFromText(this, text, &nextId);
  if (!result.built) return false;
  // Attached first, then kept: the bar of an earlier build is only detached, its records stay.
  if (!result.builder.Attach(false)) return false;
  m_menu = result.builder.menu;
  SIZE after = GetClientSize();
  if (after.cy < before.cy && !notResizable) SetWindowSize(before, true);
  return true;
}

int CWindow::GetMenuItemID(const char* path) {
  stBinding_t b;
  if (!Bound(b) || !path || !path[0]) return 0;
  HMENU bar = m_menu ? m_menu : GetMenu(b.record->hWnd);
  return FindMenuItemPath(bar, path, nullptr);
}

bool CWindow::EnableMenuItem(int id, bool enable) {
  stBinding_t b;
  if (!Bound(b) || id < 0) return false;
  HWND hwnd = b.record->hWnd;
  HMENU bar = m_menu ? m_menu : GetMenu(hwnd);
  HMENU parent = nullptr;
  HMENU holder = FindMenuById(bar, id, &parent);
  // An id no item has changes nothing, and saying it did would hide the caller's mistake.
  if (!holder) return false;
  UINT state = enable ? MF_ENABLED : MF_DISABLED;
  if (parent) {
    // A submenu is named by its handle in the menu that holds its popup item.
    int count = GetMenuItemCount(parent);
    for (int i = 0; i < count; i++) {
      if (GetSubMenu(parent, i) == holder) ::EnableMenuItem(parent, (UINT)i, MF_BYPOSITION | state);
    }
  } else {
    ::EnableMenuItem(holder, (UINT)id, MF_BYCOMMAND | state);
  }
  DrawMenuBar(hwnd);
  return true;
}

bool CWindow::EnableMenuItem(const char* path, bool enable) {
  stBinding_t b;
  if (!Bound(b) || !path || !path[0]) return false;
  return EnableMenuItem(GetMenuItemID(path), enable);
}

int CWindow::GetSelectedMenuItem() {
  stBinding_t b;
  if (!Bound(b)) return 0;
  return b.engine->GetSelectedMenuItem(m_index - 1);
}

void CWindow::PrintMenuItems() {
  stBinding_t b;
  if (!Bound(b)) return;
  bool header = false;
  ListMenuItems(m_menu ? m_menu : GetMenu(b.record->hWnd), "", 0, header);
}

// [SECTION] System menu

int CWindow::AddSysMenuItem(const char* text) {
  stBinding_t b;
  if (!Bound(b) || !m_extras || !text || !text[0]) return 0;
  int id = kFirstSysMenuId + m_extras->sysMenuItemCount;
  if (id > kLastSysMenuId) return 0;  // its choice would never reach OnSysMenuItem
  HMENU menu = GetSystemMenu(b.record->hWnd, FALSE);
  if (!menu) return 0;
  m_extras->sysMenuItemCount++;
  CStringW wide;
  wide.Append(text);
  InsertMenuW(menu, 0, MF_BYCOMMAND | MF_STRING, (UINT_PTR)id, wide.GetText());
  return id;
}

void CWindow::AddSysMenuSeparator(int position) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return;
  HMENU menu = GetSystemMenu(b.record->hWnd, FALSE);
  if (!menu) return;
  if (position) InsertMenuW(menu, (UINT)position, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
  if (!m_extras->separatorAdded) {
    InsertMenuW(menu, 16, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    m_extras->separatorAdded = 1;
  }
}

}  // namespace Quor
