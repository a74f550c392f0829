// Test entry points for the region, turtle and colour widget functions: closing a module window
// (no module function closes one), a colour wheel made on a module window (the module's own wheel
// maker belongs to the control creation functions), and the platform windows of a selector, to find
// and click them.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "app/CQuorkit.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "controls/TextWidget.h"
#include "engine/Records.h"
#include "python/Registry.h"
#include "window/Window.h"

using namespace Quorbind;

extern "C" {

// What the registry and the engine hold of closed windows: a dict of the registry's counts.
PyObject* quor_py_test_registry_counts() {
  Utils::stRegistryCounts_t c = Utils::RegistryCounts();
  return Py_BuildValue("{s:L,s:L,s:L,s:L,s:L,s:L,s:L,s:L,s:L,s:L,s:L}", "records", (long long)c.records,
                       "stale", (long long)c.stale, "pending", (long long)c.pending, "pinned",
                       (long long)c.pinned, "deleted", (long long)c.deleted, "record_bytes",
                       (long long)c.recordBytes, "engine_freed", (long long)c.engineFreed,
                       "engine_freed_bytes", (long long)c.engineFreedBytes, "engine_held",
                       (long long)c.engineHeld, "engine_listed", (long long)c.engineListed, "region_windows",
                       (long long)Quor::CQuorkit::MouseRegionWindowCount());
}

// Whether the canvas of the window (or text widget) behind the id is packed (kept compressed while
// its user closed it): 1 or 0, -1 when the id names no window with a canvas. Afterwards, with
// change 1 the canvas is unpacked, as drawing on it would; with change 2 it is packed, as the
// close box does.
int quor_py_test_canvas_packed(PyObject* id, int change) {
  auto* window = static_cast<Quor::CWindow*>(Utils::PeekScriptControl(id, ControlType::Window));
  // A text widget's own window (a child window) has a canvas too.
  if (!window)
    window = static_cast<Quor::CTextWidget*>(Utils::PeekScriptControl(id, ControlType::TextWidget));
  Quor::stEngineWindow_t* record = window ? window->GetEngineRecord() : nullptr;
  if (!record || !record->hDib) return -1;
  // A canvas laid out whole that was never packed has no layout: it is not packed.
  if (!record->dibStride.layout) {
    if (change == 2) record->PackBackBuffer();
    return 0;
  }
  bool packed;
  {
    Quor::CDrawLock hold(record, 35);
    const stDibColumns_t* layout = record->dibStride.layout;
    packed = layout->columns.load() == 0 && layout->rows.load() == 0;
    if (packed && change == 1) record->DibRowWords(1, 1);
  }
  if (change == 2) record->PackBackBuffer();
  return packed ? 1 : 0;
}

// Shows the window behind the id through the toolkit's own show, as its exit button does while it
// waits: 1, or 0 when the id names no open window. A window its user closed keeps its closing.
int quor_py_test_show_window(PyObject* id) {
  auto* window = static_cast<Quor::CWindow*>(Utils::PeekScriptControl(id, ControlType::Window));
  PyErr_Clear();
  return window && window->Show(true) ? 1 : 0;
}

// Bytes of the copy of its parent's pixels the text widget behind the id holds; -1 when the id
// names no text widget.
long long quor_py_test_text_widget_background(PyObject* id) {
  auto* widget = static_cast<Quor::CTextWidget*>(Utils::PeekScriptControl(id, ControlType::TextWidget));
  return widget ? (long long)widget->BackgroundBytes() : -1;
}

// The registry's call state between calls: calls in progress on every thread * 256, + 2 while a
// keeps-nothing mark waits for a frame, + 4 while a refusing row does; 0 when every frame has ended
// and no mark waits for a frame that never opened.
int quor_py_test_call_state() {
  return (int)(Utils::g_calls.depth * 256 + (Utils::g_calls.nextKeepsNothing ? 2 : 0) +
               (Utils::g_calls.nextRow ? 4 : 0));
}

// Closes the window behind a module window id; 1 when it was open and is gone now.
int quor_py_test_close_window(PyObject* windowId) {
  auto* window = static_cast<Quor::CWindow*>(Utils::PeekScriptControl(windowId, ControlType::Window));
  PyErr_Clear();
  if (!window || !window->CloseWindow()) return 0;
  return window->GetEngineRecord() ? 0 : 1;
}

// A wheel at (x, y) of the window, registered as the module registers wheels; 0 when the id names
// no window.
int quor_py_test_new_color_wheel(PyObject* windowId, int x, int y) {
  auto* window = static_cast<Quor::CWindow*>(Utils::GetScriptControl(windowId, ControlType::Window, nullptr));
  PyErr_Clear();
  if (!window) return 0;
  auto* wheel = new Quor::CColorWheelWidget(window, x, y);
  return Utils::AddScriptControl(ControlType::ColorWheel, wheel, nullptr, false);
}

// The platform window of a selector (which: 0) or of its wheel (which: 1); 0 when there is none.
uintptr_t quor_py_test_color_selector_handle(PyObject* id, int which) {
  auto* selector =
      static_cast<Quor::ColorSelector*>(Utils::GetScriptControl(id, ControlType::ColorSelector, nullptr));
  PyErr_Clear();
  if (!selector || !selector->GetWindow()) return 0;
  Quor::CWindow* window =
      which == 1 ? static_cast<Quor::CWindow*>(selector->GetWheel()) : selector->GetWindow();
  return window ? (uintptr_t)window->GetWindowHandle() : 0;
}

// The platform window of a registered wheel; 0 when there is none.
uintptr_t quor_py_test_color_wheel_handle(PyObject* id) {
  auto* wheel =
      static_cast<Quor::CColorWheelWidget*>(Utils::GetScriptControl(id, ControlType::ColorWheel, nullptr));
  PyErr_Clear();
  return wheel ? (uintptr_t)wheel->GetWindowHandle() : 0;
}

}  // extern "C"
