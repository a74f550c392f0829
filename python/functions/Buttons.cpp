// Button and radio-button-group functions: state queries, caption and place of a button, and the
// pressed, checked and caption queries of a group.
// Invariants:
// - A button whose window closed is detached, not freed: the toolkit answers False or an empty
//   caption for it and the functions pass that on.
// - The group text queries find their record by a quiet scan of the registry; only their argument
//   checks raise.
//
// [SECTION] Buttons         ButtonChecked ButtonShow ButtonSetText ButtonSetLocation ButtonPressed
//                           ButtonUnpressed
// [SECTION] Button groups   _ButtonGroupPressed _ButtonGroupGetChecked _ButtonGroupGetCheckedText
//                           _ButtonGroupGetText
// [SECTION] Method table
#include <string>

#include "controls/Button.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/Callbacks.h"
#include "python/functions/Controls.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"

namespace Quorbind {

using Group = Quor::ButtonGroup;
using Quor::CButton;

namespace {

// [SECTION] Buttons

// The one-argument button queries.
template <class Body>
PyObject* ButtonQuery(const char* name, PyObject* arg, Body&& body) {
  return Utils::CallObjectFunc1<ControlType::Button, CButton, false>(name, arg, kButtonLookupText, body);
}

PyObject* ButtonChecked(PyObject*, PyObject* arg) {
  return ButtonQuery("Checked", arg, [](CButton& b) { return b.Checked(); });
}

PyObject* ButtonPressed(PyObject*, PyObject* arg) {
  return ButtonQuery("Pressed", arg, [](CButton& b) { return b.Pressed(false); });
}

PyObject* ButtonUnpressed(PyObject*, PyObject* arg) {
  return ButtonQuery("Unpressed", arg, [](CButton& b) { return b.Unpressed(false); });
}

PyObject* ButtonShow(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "Show", "Button::Show() - Parse returned fail. --> Need Button::Show(ButtonID,[optional] bShow)",
      "Not Enough Parameters. Quorlet::Button::Show(ButtonID,[optional] bShow).", 1, args,
      [](detail::stCall_t& call) {
        auto* button = static_cast<CButton*>(
            detail::LookupObject(call, call.slots[0], ControlType::Button, kButtonLookupText));
        if (!button) throw kButtonLookupText;
        // Only a bool hides: 0 or None leave the button shown.
        PyObject* flag = call.slots[1];
        bool show = flag && PyBool_Check(flag) ? flag == Py_True : true;
        return button->Show(show);
      });
}

PyObject* ButtonSetText(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Button, CButton>(
      "SetText", "(ButtonID,Text)", 2, args, kButtonLookupText, [](PyObject** s, CButton& b) {
        std::string text;
        if (s[1] && PyUnicode_Check(s[1]))
          if (auto t = Utils::GetPyString(s[1])) text = t->GetText();
        return b.SetText(text.empty() ? "<invalid string>" : text.c_str());
      });
}

PyObject* ButtonSetLocation(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Button, CButton>(
      "SetLocation", "(ButtonID,X,Y)", 2, args, kButtonLookupText,
      [](PyObject** s, PyObject** exc, CButton& b) {
        auto x = WindowArgs::IntOrTruncated(s[1]), y = WindowArgs::IntOrTruncated(s[2]);
        if (!x || !y) WindowArgs::Fail(exc, "X and/or Y values are not integer or float values.");
        return b.SetLocation(*x, *y);
      });
}

// [SECTION] Button groups

// A bool decides by its value; an object of exactly the submitted peek sample's type means peek.
bool GroupPeek(PyObject* value) {
  if (!value) return false;
  if (PyBool_Check(value)) return value == Py_True;
  PyObject* sample = Utils::SubmittedPeek();
  return sample && Py_TYPE(value) == Py_TYPE(sample);
}

PyObject* ButtonGroupPressed(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::ButtonGroup, Group>(
      "Pressed", "(buttongroup id,peek)", 1, args, kControlLookupText,
      [](PyObject** s, Group& group) { return group.Pressed(GroupPeek(s[1])).valid; });
}

PyObject* ButtonGroupGetChecked(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::ButtonGroup, Group>(
      "GetChecked", "(buttongroup id)", 1, args, kControlLookupText,
      [](PyObject**, Group& group) { return group.GetChecked(); });
}

constexpr char kEmptyButtonText[] = "<empty button text>";

PyObject* ButtonGroupGetCheckedText(PyObject*, PyObject* arg) {
  if (!Utils::CheckArgument("ButtonGroupGetCheckedText", 1, arg)) return nullptr;
  auto* group = static_cast<Group*>(Utils::ScanScriptControl(arg, ControlType::ButtonGroup));
  std::string caption;
  if (group) {
    CButton* button = group->GetButton(group->GetChecked());
    if (button) caption = button->GetText();
  }
  return PyUnicode_FromString(caption.empty() ? kEmptyButtonText : caption.c_str());
}

PyObject* ButtonGroupGetText(PyObject*, PyObject* args) {
  constexpr char kBadFormat[] = "<bad format.  See function description>";
  constexpr char kBadType[] = "Bad Control Type.  Should be a ButtonGroup, but is something else.";
  constexpr char kBadIndex[] = "<ButtonGroupGetText() : bad type index>";
  Utils::SetCurrentFunction("ButtonGroupGetText");
  PyObject* id = nullptr;
  PyObject* index = nullptr;
  int32_t n = 0;
  bool unpacked = PyTuple_Check(args) && PyTuple_GET_SIZE(args) >= 1 && PyTuple_GET_SIZE(args) <= 2;
  if (unpacked) {
    id = PyTuple_GET_ITEM(args, 0);
    index = PyTuple_GET_SIZE(args) > 1 ? PyTuple_GET_ITEM(args, 1) : nullptr;
    if (!Utils::CheckArgument("ButtonGroupGetText", 1, id) ||
        !Utils::CheckArgument("ButtonGroupGetText", 2, index))
      return nullptr;
  }
  if (!unpacked || !id || !index || !PyLong_Check(id) || !PyLong_Check(index) ||
      !Utils::ReadInt32(index, n)) {
    PyErr_Clear();
    PyErr_SetString(PyExc_AttributeError, kBadFormat);
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", kBadFormat));
    return nullptr;
  }
  // The registry keeps no record without an object, so a miss is always an id of another kind or
  // of nothing.
  auto* group = static_cast<Group*>(Utils::ScanScriptControl(id, ControlType::ButtonGroup));
  if (!group) {
    PyErr_SetString(PyExc_IndexError, kBadType);
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", kBadType));
    return nullptr;
  }
  CButton* button = group->GetButton(n);
  std::string text;
  if (button && button->isValid())
    text = button->GetText();
  else
    text = "<invalid button value '" + std::to_string(n) + "' received>";
  return PyUnicode_FromString(text.empty() ? kBadIndex : text.c_str());
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"ButtonChecked", Utils::KeepsNothing<ButtonChecked>, METH_O, "Returns true of the checkbox is checked"},
    {"ButtonShow", Utils::KeepsNothing<ButtonShow>, METH_VARARGS, nullptr},
    {"ButtonSetText", Utils::KeepsNothing<ButtonSetText>, METH_VARARGS, nullptr},
    {"ButtonSetLocation", Utils::KeepsNothing<ButtonSetLocation>, METH_VARARGS, nullptr},
    {"ButtonPressed", Utils::KeepsNothing<ButtonPressed>, METH_O,
     "Returns true of the button is pressed (returns false afterwards until pressed again)"},
    {"ButtonUnpressed", Utils::KeepsNothing<ButtonUnpressed>, METH_O, nullptr},
    {"_ButtonGroupPressed", ButtonGroupPressed, METH_VARARGS, nullptr},
    {"_ButtonGroupGetChecked", ButtonGroupGetChecked, METH_VARARGS, nullptr},
    {"_ButtonGroupGetCheckedText", ButtonGroupGetCheckedText, METH_O, nullptr},
    {"_ButtonGroupGetText", ButtonGroupGetText, METH_VARARGS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> ButtonsMethods() { return kMethods; }

}  // namespace Quorbind
