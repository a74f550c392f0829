// Combo box and list box functions: items, the selection, the count, moving the control and the
// chosen-item flag. The two families share their bodies through one template each; only adding
// with no text, clearing and the lookup kind tell them apart.
//
// [SECTION] Shared bodies     AddItem ItemSelected GetSelection SetSelection GetNumItems SetLocation
// [SECTION] Combo boxes       ComboboxAddItem ComboboxItemSelected ComboboxGetSelection
//                             ComboboxSetSelection ComboboxGetNumItems ComboboxClearList ComboboxSetLocation
// [SECTION] List boxes        ListboxAddItem ListboxItemSelected ListboxGetSelection ListboxSetSelection
//                             ListboxGetNumItems ListboxClearList ListboxSetLocation
// [SECTION] Method table
#include "controls/ListBoxes.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"

namespace Quorbind {

using Quor::CComboBox;
using Quor::CListBox;

namespace {

// Lets scripts fill, query, select in and move combo boxes and list boxes. A named wrapper picks
// the control kind, the box class and the usage text, and calls a shared template; the template
// hands a body to the common call frame, which looks up the control by id and runs the body on it.
// Items and selection are held by the box object, so nothing is remembered here between calls.
// Clearing is written out per family, because just the combo box carries it out.
constexpr char kNoControlText[] = "Could not find Control Object.";

// [SECTION] Shared bodies

template <int Kind, class T>
PyObject* AddItem(const char* usage, int minArgs, PyObject* args) {
  // minArgs is a parameter because the families differ: a combo box call must bring a text, while
  // a list box call may bring the id alone.
  return Utils::CallControlFunc<Kind, T>("AddItem", usage, minArgs, args, kNoControlText,
                                         [](PyObject** s, T& box) {
                                           // The conversion can yield nothing, so the holder, the
                                           // pointer and the first character are tested in that
                                           // order before the box is called.
                                           auto text = Utils::GetPyString(s[1]);
                                           // An empty text adds nothing; the box splits a longer one into its
                                           // items.
                                           if (text && text->GetText() && *text->GetText())
                                             box.AddItem(text->GetText());
                                           // The answer does not tell whether something was added:
                                           // a call without usable text also returns true.
                                           return true;
                                         });
}

// These two overloads even out the box classes: the combo box answers with a record whose valid
// field is the flag, the list box with a value used directly. They must stay above the
// ItemSelected template. The call there depends on T, and argument-dependent lookup would search
// the box classes' namespace, not this one, so later overloads would not be found.
bool Changed(CComboBox& box, bool peek) { return box.ItemSelected(peek).valid; }
bool Changed(CListBox& box, bool peek) { return box.ItemSelected(peek); }

template <int Kind, class T>
PyObject* ItemSelected(const char* usage, PyObject* args) {
  // The least count of 1 leaves the peek argument optional.
  return Utils::CallControlFunc<Kind, T>("ItemSelected", usage, 1, args, kNoControlText,
                                         [](PyObject** s, T& box) {
                                           // Stays false when no second argument comes, so a plain
                                           // call is not a peek.
                                           bool peek = false;
                                           if (s[1]) Utils::IsPeekMarker(s[1], peek);
                                           // Overload resolution on the type of box picks the
                                           // matching helper when the template is instantiated.
                                           return Changed(box, peek);
                                         });
}

template <int Kind, class T>
PyObject* GetSelection(const char* usage, PyObject* args) {
  // The box's answer is returned unchanged; what stands for no selection is decided by the box
  // class.
  return Utils::CallControlFunc<Kind, T>("GetSelection", usage, 1, args, kNoControlText,
                                         [](PyObject**, T& box) { return box.GetSelection(); });
}

template <int Kind, class T>
PyObject* SetSelection(const char* usage, PyObject* args) {
  return Utils::CallControlFunc<Kind, T>(
      "SetSelection", usage, 2, args, kNoControlText, [](PyObject** s, T& box) {
        // Empty when the argument gives no usable number. The index is not compared with the item
        // count here, so an out-of-range value reaches the box as it is.
        std::optional<int32_t> index = WindowArgs::IntOrTruncated(s[1]);
        // This leaves a trace and carries on, unlike SetLocation, which fails on a bad number. A
        // string as the selection therefore selects index 0.
        if (!index)
          Debug(kDebugWarning, Utils::FormatFuncMsg("Input value is not integer or float.  Setting to 0."));
        return box.SetSelection(index.value_or(0));
      });
}

template <int Kind, class T>
PyObject* GetNumItems(const char* usage, PyObject* args) {
  return Utils::CallControlFunc<Kind, T>("GetNumItems", usage, 1, args, kNoControlText,
                                         [](PyObject**, T& box) { return box.GetNumItems(); });
}

template <int Kind, class T>
PyObject* SetLocation(const char* usage, PyObject* args) {
  // The least count is 1 although the usage text lists X and Y, so the body itself has to check
  // that both values are there.
  return Utils::CallControlFunc<Kind, T>(
      "SetLocation", usage, 1, args, kNoControlText, [](PyObject** s, PyObject** excType, T& box) {
        // Both coordinates are read before the check, so the box is never moved on one axis alone.
        std::optional<int32_t> x = WindowArgs::IntOrTruncated(s[1]), y = WindowArgs::IntOrTruncated(s[2]);
        // Fail throws through the frame with the exception type set up by excType. That is what
        // allows the two optionals to be dereferenced on the next line without another test.
        if (!x || !y) WindowArgs::Fail(excType, "X and/or Y values are not integer or float values.");
        return box.SetLocation(*x, *y);
      });
}

// [SECTION] Combo boxes

PyObject* ComboboxAddItem(PyObject*, PyObject* args) {
  // The 2 makes the frame require the text along with the id.
  return AddItem<ControlType::Combobox, CComboBox>("(combobox id,text)", 2, args);
}
PyObject* ComboboxItemSelected(PyObject*, PyObject* args) {
  return ItemSelected<ControlType::Combobox, CComboBox>("(combobox id,[optional] Peek)", args);
}
PyObject* ComboboxGetSelection(PyObject*, PyObject* args) {
  return GetSelection<ControlType::Combobox, CComboBox>("(combobox id)", args);
}
PyObject* ComboboxSetSelection(PyObject*, PyObject* args) {
  // The template fixes the least count at 2, so a selection value must be present, even if it then
  // proves unusable and becomes 0.
  return SetSelection<ControlType::Combobox, CComboBox>("(combobox id,selection)", args);
}
PyObject* ComboboxGetNumItems(PyObject*, PyObject* args) {
  return GetNumItems<ControlType::Combobox, CComboBox>("(combobox id)", args);
}
PyObject* ComboboxClearList(PyObject*, PyObject* args) {
  // Calls the frame directly instead of a shared template, since the list box version has a
  // different body.
  return Utils::CallControlFunc<ControlType::Combobox, CComboBox>(
      "ClearList", "(combobox id)", 1, args, kNoControlText,
      [](PyObject**, CComboBox& box) { return box.ClearList(); });
}
PyObject* ComboboxSetLocation(PyObject*, PyObject* args) {
  return SetLocation<ControlType::Combobox, CComboBox>("(combobox id,X,Y)", args);
}

// [SECTION] List boxes

PyObject* ListboxAddItem(PyObject*, PyObject* args) {
  // With 1 as the least count, a call with just the id is accepted; it adds nothing and returns
  // true.
  return AddItem<ControlType::Listbox, CListBox>("(List Box ID)", 1, args);
}
PyObject* ListboxItemSelected(PyObject*, PyObject* args) {
  return ItemSelected<ControlType::Listbox, CListBox>("(listbox id,[optional] Peek)", args);
}
PyObject* ListboxGetSelection(PyObject*, PyObject* args) {
  return GetSelection<ControlType::Listbox, CListBox>("(listbox id)", args);
}
PyObject* ListboxSetSelection(PyObject*, PyObject* args) {
  return SetSelection<ControlType::Listbox, CListBox>("(listbox id,selection)", args);
}
PyObject* ListboxGetNumItems(PyObject*, PyObject* args) {
  return GetNumItems<ControlType::Listbox, CListBox>("(listbox id)", args);
}
// A list box cannot be emptied from a script: the call says so and keeps the items.
PyObject* ListboxClearList(PyObject*, PyObject* args) {
  // The id is still looked up, so an unknown list box is reported as in the other functions. The
  // box parameter is unnamed because the body does not use it.
  return Utils::CallControlFunc<ControlType::Listbox, CListBox>(
      "ClearList", "(listbox id)", 1, args, kNoControlText, [](PyObject**, CListBox&) {
        Debug(kDebugInfo, Utils::FormatFuncMsg("Oops.  Listbox::ClearList is not currently implemented."));
        // False lets a script tell that the items are still there.
        return false;
      });
}
PyObject* ListboxSetLocation(PyObject*, PyObject* args) {
  // Same template as for combo boxes, so unusable coordinates raise the same error text for both
  // families.
  return SetLocation<ControlType::Listbox, CListBox>("(listbox id,X,Y)", args);
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"ComboboxAddItem", ComboboxAddItem, METH_VARARGS, nullptr},
    {"ComboboxItemSelected", ComboboxItemSelected, METH_VARARGS, nullptr},
    {"ComboboxGetSelection", ComboboxGetSelection, METH_VARARGS, nullptr},
    {"ComboboxSetSelection", ComboboxSetSelection, METH_VARARGS, nullptr},
    {"ComboboxGetNumItems", ComboboxGetNumItems, METH_VARARGS, nullptr},
    {"ComboboxClearList", ComboboxClearList, METH_VARARGS, nullptr},
    {"ComboboxSetLocation", ComboboxSetLocation, METH_VARARGS, nullptr},
    {"ListboxAddItem", ListboxAddItem, METH_VARARGS, nullptr},
    {"ListboxItemSelected", ListboxItemSelected, METH_VARARGS, nullptr},
    {"ListboxGetSelection", ListboxGetSelection, METH_VARARGS, nullptr},
    {"ListboxSetSelection", ListboxSetSelection, METH_VARARGS, nullptr},
    {"ListboxGetNumItems", ListboxGetNumItems, METH_VARARGS, nullptr},
    {"ListboxClearList", ListboxClearList, METH_VARARGS, nullptr},
    {"ListboxSetLocation", ListboxSetLocation, METH_VARARGS, nullptr},
};

}  // namespace

// Hands out a view of the static table, not a copy. There is no null end entry, so the span's size
// is the only mark of where the table stops.
std::span<const PyMethodDef> ListControlsMethods() { return kMethods; }

}  // namespace Quorbind
