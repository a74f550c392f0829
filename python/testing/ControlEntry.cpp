// Test entry points for the control functions: where a registered control sits on the screen (so a
// test can press, drag and type at it), a radio-button group registered as scripts receive one, a
// slider linked to a Python list as the position keyword links one, and controls made in a window
// and registered as the creation functions would, so their functions can be tested on their own.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"
#include "engine/Records.h"
#include "platform/Win32.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/FunctionFrame.h"
#include "window/Window.h"

using namespace Quorbind;

namespace {

HWND HandleOf(PyObject* id) {
  auto find = [&](int kind) { return Utils::ScanScriptControl(id, kind); };
  if (auto* b = static_cast<Quor::CButton*>(find(Button))) return b->GetWindowHandle();
  if (auto* r = static_cast<stSliderClass_t*>(find(Slider)))
    return r->slider ? r->slider->GetWindowHandle() : nullptr;
  if (auto* e = static_cast<Quor::CEditBox*>(find(InputBox))) return e->GetWindowHandle();
  if (auto* l = static_cast<Quor::CListBox*>(find(Listbox))) return l->GetWindowHandle();
  if (auto* c = static_cast<Quor::CComboBox*>(find(Combobox))) return c->GetWindowHandle();
  if (auto* t = static_cast<Quor::CTextWidget*>(find(TextWidget))) return t->GetWindowHandle();
  if (auto* w = static_cast<Quor::CColorWheelWidget*>(find(ColorWheel))) return w->GetWindowHandle();
  if (auto* s = static_cast<Quor::ColorSelector*>(find(ColorSelector)))
    return s->GetWindow() ? s->GetWindow()->GetWindowHandle() : nullptr;
  return nullptr;
}

}  // namespace

extern "C" {

// The platform window of a registered control; 0 when the id names none (or it has no window).
uintptr_t quor_py_test_control_handle(PyObject* id) { return (uintptr_t)HandleOf(id); }

// The control's window rectangle on the screen (left, top, right, bottom); None without a window.
PyObject* quor_py_test_control_rect(PyObject* id) {
  HWND hwnd = HandleOf(id);
  RECT r{};
  if (!hwnd || !GetWindowRect(hwnd, &r)) Py_RETURN_NONE;
  return Py_BuildValue("(iiii)", (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
}

// Lays out radio buttons with the texts in the window and registers the group's handle as a
// script receives one; 0 when the window id names no window or the group was refused.
int quor_py_test_button_group(PyObject* windowId, const char* name, PyObject* texts) {
  auto* window = static_cast<Quor::CWindow*>(Utils::ScanScriptControl(windowId, Window));
  if (!window || !PyList_Check(texts)) return 0;
  std::vector<const char*> items;
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(texts); ++i) {
    const char* text = PyUnicode_AsUTF8(PyList_GET_ITEM(texts, i));
    if (!text) return 0;
    items.push_back(text);
  }
  Quor::kwType::ckw radio = Quor::kw::RadioButton(true);
  if (!window->NewButtonGroup(name, 0, (int)items.size(), 10, 10, 0, 0, items.data(), 1, -1, radio)) return 0;
  // Handles live as long as the registry: one allocation per group, kept for the process.
  auto* group = new Quor::ButtonGroup(window->GetButtonGroup(name));
  return Utils::AddScriptControl(ButtonGroup, group, Quor::CWindow::GetMainWindow(), false);
}

// The n-th member of a registered group, registered as a button so a test can find and press it;
// 0 when the id names no group.
int quor_py_test_group_member(PyObject* groupId, int n) {
  auto* group = static_cast<Quor::ButtonGroup*>(Utils::ScanScriptControl(groupId, ButtonGroup));
  if (!group) return 0;
  return Utils::AddScriptControl(Button, group->GetButton(n), Quor::CWindow::GetMainWindow(), false);
}

// Links the slider's position to item 0 of list (a strong reference is kept), as the position
// keyword does; None unlinks. False when the id names no slider.
int quor_py_test_link_slider(PyObject* id, PyObject* list) {
  auto* record = static_cast<stSliderClass_t*>(Utils::ScanScriptControl(id, Slider));
  if (!record) return 0;
  if (list == Py_None) {
    if (record->execCount) Utils::LinkedSliderCount--;
    record->execCount = 0;
    Py_CLEAR(record->posList);
    return 1;
  }
  Py_INCREF(list);
  Py_XSETREF(record->posList, list);
  if (!record->execCount) Utils::LinkedSliderCount++;
  record->execCount = 1;
  return 1;
}

// Makes the engine refuse every control in the window with that id (refuse 1), or take them again
// (refuse 0): while its record has no window handle the engine makes no control there. Answers 1,
// or 0 for an id that names no bound window.
int quor_py_test_refuse_controls(PyObject* windowId, int refuse) {
  static std::vector<std::pair<Quor::stEngineWindow_t*, HWND>> saved;
  auto* window = static_cast<Quor::CWindow*>(Utils::GetScriptControl(windowId, ControlType::Window, nullptr));
  Quor::stEngineWindow_t* record = window ? window->GetEngineRecord() : nullptr;
  if (!record) return 0;
  Quor::CQuorkit::RunOnGuiThread([&] {
    if (refuse && record->hWnd) {
      saved.emplace_back(record, record->hWnd);
      record->hWnd = nullptr;
    } else if (!refuse) {
      for (auto it = saved.begin(); it != saved.end(); ++it) {
        if (it->first != record) continue;
        record->hWnd = it->second;
        saved.erase(it);
        break;
      }
    }
  });
  return 1;
}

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
