// Window functions for the menu bar: building it from a description text, showing and hiding it,
// finding items by path, enabling, disabling and checking them, and polling the selection.
// Invariants:
// - An item is named by its path ("File:Save", any case) or by its id (an int, or a float
//   truncated); only the bool False switches a flag argument off.
// - WindowCreateMenuString answers True for any non-empty text, also one the toolkit refused (it
//   prints why); scripts must not read the result as "the menu was built".
//
// [SECTION] Building   WindowCreateMenuString WindowPrintMenuItems WindowShowMenu WindowHideMenu
// [SECTION] Items      WindowGetMenuItemID WindowisMenuIDSelected WindowEnableMenuItem
//                      WindowDisableMenuItem WindowSetMenuItemCheck
// [SECTION] Selection  WindowGetSelectedMenuItem WindowMenuItemSelected
// [SECTION] Method table
#include <optional>
#include <string>

#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;
using namespace WindowArgs;

namespace {

template <class Body>
PyObject* MenuCall(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(name, usage, minArgs, args, kNotWindowText,
                                                             body);
}

// A non-empty str's text.
std::optional<std::string> PathArgument(PyObject* value) {
  auto text = Utils::GetPyString(value);
  if (!text || !*text->GetText()) return std::nullopt;
  return std::string(text->GetText());
}

// [SECTION] Building

PyObject* WindowCreateMenuString(PyObject*, PyObject* args) {
  return MenuCall("CreateMenuString", "(Window ID,menuString)", 2, args, [](CWindow& w, PyObject** s) {
    auto text = PathArgument(s[1]);
    if (!text) return false;
    w.CreateMenuFromString(text->c_str());
    return true;
  });
}

PyObject* WindowPrintMenuItems(PyObject*, PyObject* args) {
  return MenuCall("WindowPrintMenuItems", "(Window ID)", 1, args, [](CWindow& w, PyObject**) {
    w.PrintMenuItems();
    return true;
  });
}

PyObject* WindowShowMenu(PyObject*, PyObject* args) {
  return MenuCall("ShowMenu", "(Window ID,bool bShow)", 2, args,
                  [](CWindow& w, PyObject** s) { return w.ShowMenu(TrueUnlessFalse(s[1])); });
}

PyObject* WindowHideMenu(PyObject*, PyObject* args) {
  return MenuCall("HideMenu", "(Window ID,bool bHide)", 2, args,
                  [](CWindow& w, PyObject** s) { return w.HideMenu(TrueUnlessFalse(s[1])); });
}

// [SECTION] Items

PyObject* WindowGetMenuItemID(PyObject*, PyObject* args) {
  return MenuCall(
      "GetMenuItemID", "(Window ID,menuItemString)", 2, args, [](CWindow& w, PyObject** s, PyObject** exc) {
        auto path = PathArgument(s[1]);
        if (!path) Fail(exc, "First parameter must be a menu string ID (i.e. \"File\", \"File:Save\", etc.)");
        int id = w.GetMenuItemID(path->c_str());
        if (id == 0) Fail(exc, "Menu String Item not found (does not exist as a menu item).");
        return id;
      });
}

// The shared shape of the item functions: the item by path (checked to exist first) or by id.
template <class ByPath, class ById>
bool ItemCall(PyObject** s, PyObject** exc, ByPath&& byPath, ById&& byId) {
  if (auto path = PathArgument(s[1])) {
    if (byPath.first(path->c_str()) == 0) Fail(exc, "String-based Menu ID name not found.");
    return byPath.second(path->c_str());
  }
  if (auto id = IntOrTruncated(s[1])) return byId(*id);
  Fail(exc, "Menu item must be a string (i.e. \"File:Save\" or an ID number for a menu item.");
}

PyObject* WindowisMenuIDSelected(PyObject*, PyObject* args) {
  return MenuCall("isMenuIDSelected", "(Window ID,menuItemString)", 2, args,
                  [](CWindow& w, PyObject** s, PyObject** exc) {
                    return ItemCall(s, exc,
                                    std::pair([&](const char* p) { return w.GetMenuItemID(p); },
                                              [&](const char* p) { return w.IsMenuItemSelected(p); }),
                                    [&](int id) { return w.GetSelectedMenuItem() == id; });
                  });
}

// Enable, disable and check share one body: flag is what the operation receives.
PyObject* ItemFlagCall(const char* name, const char* usage, PyObject* args, bool invert, bool check) {
  return MenuCall(name, usage, 3, args, [&](CWindow& w, PyObject** s, PyObject** exc) {
    bool flag = TrueUnlessFalse(s[2]) != invert;
    return ItemCall(
        s, exc,
        std::pair(
            [&](const char* p) { return w.GetMenuItemID(p); },
            [&](const char* p) { return check ? w.SetMenuItemCheck(p, flag) : w.EnableMenuItem(p, flag); }),
        [&](int id) { return check ? w.SetMenuItemCheck(id, flag) : w.EnableMenuItem(id, flag); });
  });
}

PyObject* WindowEnableMenuItem(PyObject*, PyObject* args) {
  return ItemFlagCall("EnableMenuItem", "(Window ID,menuItemString,bool bEnable)", args, false, false);
}

PyObject* WindowDisableMenuItem(PyObject*, PyObject* args) {
  return ItemFlagCall("DisableMenuItem", "(Window ID,menuItemString,bDisable)", args, true, false);
}

PyObject* WindowSetMenuItemCheck(PyObject*, PyObject* args) {
  return ItemFlagCall("SetMenuItemCheck", "(Window ID,menuItemString,bSetCheck)", args, false, true);
}

// [SECTION] Selection

PyObject* WindowGetSelectedMenuItem(PyObject*, PyObject* args) {
  return MenuCall("GetSelectedMenuItem", "(Window ID)", 1, args,
                  [](CWindow& w, PyObject**) { return (int)w.GetSelectedMenuItem(); });
}

// True once per selection: the flag is cleared, the selected id stays.
PyObject* WindowMenuItemSelected(PyObject*, PyObject* args) {
  return MenuCall("MenuItemSelected", "(Window ID)", 1, args,
                  [](CWindow& w, PyObject**) { return w.MenuItemSelected(false).has_value(); });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"WindowCreateMenuString", WindowCreateMenuString, METH_VARARGS, nullptr},
    {"WindowPrintMenuItems", WindowPrintMenuItems, METH_VARARGS, nullptr},
    {"WindowGetMenuItemID", WindowGetMenuItemID, METH_VARARGS, nullptr},
    {"WindowisMenuIDSelected", WindowisMenuIDSelected, METH_VARARGS, nullptr},
    {"WindowEnableMenuItem", WindowEnableMenuItem, METH_VARARGS, nullptr},
    {"WindowDisableMenuItem", WindowDisableMenuItem, METH_VARARGS, nullptr},
    {"WindowSetMenuItemCheck", WindowSetMenuItemCheck, METH_VARARGS, nullptr},
    {"WindowShowMenu", WindowShowMenu, METH_VARARGS, nullptr},
    {"WindowHideMenu", WindowHideMenu, METH_VARARGS, nullptr},
    {"WindowGetSelectedMenuItem", WindowGetSelectedMenuItem, METH_VARARGS, nullptr},
    {"WindowMenuItemSelected", WindowMenuItemSelected, METH_VARARGS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowMenusMethods() { return kMethods; }

}  // namespace Quorbind
