// What the menu files share: item records, copies of a menu for the loop and for drawing, the
// pictures of menu bars, and the menu loop's entry points. Layer-internal.
// Invariants:
// - Menus have a lock of their own, taken after UserLock and never held while UserLock is taken,
//   a window procedure runs or anything is drawn; the loop and the drawing work on copies.
// - A window's menu bar is drawn into a picture of its items alone; the frame fills the rest of
//   the bar's row, so the picture does not follow the window's width.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/Menu.h"

namespace Plat {

class CWindowObject;

struct stMenuItem_t {
  UINT type = MFT_STRING;  // MFT_SEPARATOR, MFT_MENUBREAK, ...
  UINT state = 0;          // MFS_GRAYED, MFS_CHECKED, MFS_DEFAULT
  UINT id = 0;             // a popup's is its submenu's handle
  HMENU sub = nullptr;
  std::wstring text;  // with its '&' marks and a '\t' before the shortcut text
  ULONG_PTR data = 0;

  bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool Enabled() const { return !(state & MFS_GRAYED); }
};

// The items of a menu as they are now; false when menu names no menu.
bool CopyMenuItems(HMENU menu, std::vector<stMenuItem_t>* items);
// The character that '&' marks in an item's text (lower case), or 0.
wchar_t MnemonicOf(const std::wstring& text);
// An item's text as shown: without its '&' marks ("&&" shows one '&') and its shortcut part.
std::wstring ShownText(const std::wstring& text);
// The shortcut part after a '\t', or empty.
std::wstring ShortcutText(const std::wstring& text);

// [SECTION] Window menus

// The window's system menu when it was made already, else null.
HMENU ExistingSystemMenu(HWND hwnd);
// Sets the system menu's items enabled as the window's state allows (restore when minimised or
// maximised, move and size when not maximised, ...).
void UpdateSystemMenu(HWND hwnd, HMENU menu);
// The window is being destroyed: its menu bar and system menu go with it.
void DestroyWindowMenus(HWND hwnd, HMENU bar);

// [SECTION] Bar pictures (MenuLook.cpp, which also lays menus out and draws them)

// Draws the window's bar picture again, with item selected (-1: none) highlighted and, with
// underline, the '&' marks shown.
constexpr int kKeepMenuSelection = -2;  // the item selected before, as it was drawn
void RenderMenuBar(HWND hwnd, int selected, bool underline = false);
void ForgetMenuBar(HWND hwnd);
// Calls draw with the bar picture (32-bit BGRX rows) when the window has one; the picture is
// locked meanwhile.
void WithMenuBarPicture(HWND hwnd,
                        const std::function<void(const uint32_t* pixels, int width, int height)>& draw);
// The bar's rectangle in window coordinates (UserLock held), or on the screen; empty when the
// window shows no menu bar.
RECT MenuBarRect(const CWindowObject* w);
RECT MenuBarOnScreen(HWND hwnd);

// [SECTION] Menu loop (MenuLoop.cpp)

// The user pressed the mouse on the menu bar (HTMENU) or the system menu box (HTSYSMENU).
void TrackMenuByMouse(HWND hwnd, LRESULT hit, POINT screen);
// The user pressed a menu key: 0 (Alt or F10 alone) selects the bar, ' ' opens the system menu,
// another character opens the bar item it marks.
void TrackMenuByKey(HWND hwnd, wchar_t key);
// Chooses the item that path names ("File:Open", item texts without '&', any case) in the window's
// menu bar or system menu, with the messages a user's choice gives; false when no enabled item
// has that path. Runs on the window's thread.
bool ChooseMenuPath(HWND hwnd, bool system, const std::wstring& path);

}  // namespace Plat
