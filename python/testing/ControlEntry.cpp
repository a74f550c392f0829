// Test entry points that make controls in a window and register them as a script's creation
// functions would, so that the control functions can be tested on their own; and the window
// handle of a registered control, for input aimed at it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/TextWidget.h"
#include "python/Registry.h"
#include "window/Window.h"

using namespace Quorbind;

extern "C" {

// A control of the kind (combo box, input box, text widget or list box) at (x, y) in the window
// with that id, holding text (items, the default text or the label); answers its id, or -1.
int quor_py_test_new_control(PyObject* windowId, int kind, int x, int y, int width, int height,
                             const char* text) {
  auto* window = static_cast<Quor::CWindow*>(Utils::GetScriptControl(windowId, ControlType::Window, nullptr));
  if (!window) return -1;
  void* made = nullptr;
  switch (kind) {
    case ControlType::Combobox:
      made = window->NewComboBox(x, y, width, text ? text : "", Quor::kwType::kNoOptions);
      break;
    case ControlType::Listbox:
      made = window->NewListBox(x, y, width, height, text ? text : "", Quor::kwType::kNoOptions);
      break;
    case ControlType::InputBox: {
      Quor::CEditBox* box = window->NewInputBox(x, y, width, height);
      if (box && text) box->SetText(text);
      made = box;
      break;
    }
    case ControlType::TextWidget:
      made = window->NewTextWidget(x, y, width, height, text ? text : "");
      break;
    default:
      return -1;
  }
  return made ? Utils::AddScriptControl(kind, made, window, false) : -1;
}

// The window handle of a registered combo box, list box or input box (0 when it has none), and
// gives an input box the keyboard focus.
uintptr_t quor_py_test_control_hwnd(PyObject* id, int kind) {
  void* object = Utils::GetScriptControl(id, kind, nullptr);
  if (!object) return 0;
  switch (kind) {
    case ControlType::Combobox:
      return (uintptr_t)static_cast<Quor::CComboBox*>(object)->GetWindowHandle();
    case ControlType::Listbox:
      return (uintptr_t)static_cast<Quor::CListBox*>(object)->GetWindowHandle();
    case ControlType::InputBox: {
      auto* box = static_cast<Quor::CEditBox*>(object);
      box->SetFocus();
      return (uintptr_t)box->GetWindowHandle();
    }
    default:
      return 0;
  }
}

// The text a registered text widget holds, as a str; None for an id of no text widget.
PyObject* quor_py_test_text_widget_text(PyObject* id) {
  auto* widget =
      static_cast<Quor::CTextWidget*>(Utils::GetScriptControl(id, ControlType::TextWidget, nullptr));
  if (!widget) Py_RETURN_NONE;
  return PyUnicode_FromString(widget->GetText());
}

}  // extern "C"
