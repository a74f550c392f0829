// Window functions for screen updates and the event state of one window: copying the back buffer to
// the screen, the auto-update mode, the event wait, and the close, right-button and wheel flags.
// Invariants:
// - Each flag query clears the flag it reports (none of these takes a peek), with one atomic step
//   in the toolkit, so a press the GUI thread records meanwhile is kept for the next query.
// - The wheel flag and the wheel steps are taken apart: asking whether the wheel moved leaves the
//   steps for WindowGetMouseWheelMove.
//
// [SECTION] Updates   WindowUpdate WindowDontUpdate WindowSetAutoUpdate
// [SECTION] Events    WindowGetEvent WindowClosing WindowCloseButtonPressed
// [SECTION] Mouse     WindowMouseRButtonDown WindowMouseRClicked WindowMouseWheelMoved
//                     WindowGetMouseWheelMove
// [SECTION] Method table
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;

namespace {

// The window functions whose only argument is the id.
template <bool AsBool, class Body>
PyObject* OnWindow(const char* name, PyObject* id, Body&& body) {
  return Utils::CallObjectFunc1<ControlType::Window, CWindow, AsBool>(name, id, kNotWindowText,
                                                                      std::forward<Body>(body));
}

// [SECTION] Updates

PyObject* WindowUpdate(PyObject*, PyObject* id) {
  return OnWindow<false>("WindowUpdate", id, [](CWindow& window) {
    window.Update(0);
    return true;
  });
}

PyObject* WindowDontUpdate(PyObject*, PyObject* id) {
  return OnWindow<false>("WindowDontUpdate", id, [](CWindow& window) {
    window.DontUpdate(true, false);
    return true;
  });
}

PyObject* WindowSetAutoUpdate(PyObject*, PyObject* args) {
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    call.name = "SetAutoUpdate";
    Utils::SetCurrentFunction(call.name);
    int count = Utils::UnpackArgs(call.name, args, call.slots);
    if (count == Utils::kUnpackEnded) return nullptr;
    if (count < 0) {
      const char* text = "WindowSetAutoUpdate() - Parse returned fail. --> Need WindowSetAutoUpdate(id)";
      PyErr_SetString(PyExc_LookupError, text);
      Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text));
      return nullptr;
    }
    // An empty call is only a warning: the answer is False, no exception.
    if (count == 0) {
      Debug(kDebugWarning, Utils::FormatFuncMsg("Not Enough Parameters. WindowSetAutoUpdate(id,updateType)"));
      Py_RETURN_FALSE;
    }
    bool set = detail::RunBody(
        call,
        [&] {
          CWindow& window = detail::LookupWindow(call, call.slots[0]);
          std::optional<Quor::CString> word;
          if (call.slots[1] && PyUnicode_Check(call.slots[1])) word = Utils::GetPyString(call.slots[1]);
          Debug(kDebugInternal,
                Utils::FormatFuncMsg("Auto Update Type = %s\n", word ? word->GetText() : "<not defined>"));
          if (!word || !window.SetAutoUpdateName(word->GetText())) {
            Debug(kDebugWarning, Utils::FormatFuncMsg("Auto Update String \"{y}%s{}\" not recognized.",
                                                      word ? word->GetText() : ""));
            return false;
          }
          Debug(kDebugInfo, Utils::FormatFuncMsg("Window Auto Update Set to \"{c}%s{}\".", word->GetText()));
          return true;
        },
        false);
    return detail::Finish(call, set);
  });
}

// [SECTION] Events

PyObject* WindowGetEvent(PyObject*, PyObject* id) {
  return OnWindow<true>("GetEvent", id, [](CWindow& window) { return window.GetEvent() ? 1 : 0; });
}

PyObject* Closing(PyObject* id) {
  return OnWindow<false>("WindowClosing", id, [](CWindow& window) { return window.WindowClosing(); });
}

// A window that was never made (past the size bound) is as good as closed: the usual loop
// `while not WindowClosing(w)` ends at once. Asked only once something was refused, apart from the
// common path.
[[gnu::noinline]] PyObject* ClosingOnceRefused(PyObject* id) {
  if (!Utils::IsNeverMadeId(id)) return Closing(id);
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    call.name = "WindowClosing";
    Utils::SetCurrentFunction(call.name);
    return detail::Finish(call, true);
  });
}

PyObject* WindowClosing(PyObject*, PyObject* id) {
  if (Utils::g_neverMadeId) [[unlikely]]
    return ClosingOnceRefused(id);
  return Closing(id);
}

PyObject* WindowCloseButtonPressed(PyObject*, PyObject* id) {
  return OnWindow<false>("WindowCloseButtonPressed", id,
                         [](CWindow& window) { return window.CloseButtonPressed(false); });
}

// [SECTION] Mouse

PyObject* WindowMouseRButtonDown(PyObject*, PyObject* id) {
  return OnWindow<true>("MouseRButtonDown", id,
                        [](CWindow& window) { return window.MouseRButtonDown() ? 1 : 0; });
}

PyObject* WindowMouseRClicked(PyObject*, PyObject* id) {
  return OnWindow<true>("MouseRClicked", id,
                        [](CWindow& window) { return window.MouseRClicked(false) ? 1 : 0; });
}

PyObject* WindowMouseWheelMoved(PyObject*, PyObject* id) {
  return OnWindow<true>("MouseWheelMoved", id,
                        [](CWindow& window) { return window.MouseWheelFlag(false) ? 1 : 0; });
}

PyObject* WindowGetMouseWheelMove(PyObject*, PyObject* id) {
  return OnWindow<false>("GetMouseWheelMove", id,
                         [](CWindow& window) { return window.TakeMouseWheelSteps(); });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"WindowUpdate", Utils::KeepsNothing<WindowUpdate>, METH_O, nullptr},
    {"WindowDontUpdate", Utils::KeepsNothing<WindowDontUpdate>, METH_O, nullptr},
    {"WindowSetAutoUpdate", Utils::KeepsNothing<WindowSetAutoUpdate>, METH_VARARGS, nullptr},
    {"WindowGetEvent", Utils::KeepsNothing<WindowGetEvent>, METH_O, nullptr},
    {"WindowClosing", Utils::KeepsNothing<WindowClosing>, METH_O, nullptr},
    {"WindowCloseButtonPressed", Utils::KeepsNothing<WindowCloseButtonPressed>, METH_O, nullptr},
    {"WindowMouseRButtonDown", Utils::KeepsNothing<WindowMouseRButtonDown>, METH_O, nullptr},
    {"WindowMouseRClicked", Utils::KeepsNothing<WindowMouseRClicked>, METH_O, nullptr},
    {"WindowMouseWheelMoved", Utils::KeepsNothing<WindowMouseWheelMoved>, METH_O, nullptr},
    {"WindowGetMouseWheelMove", Utils::KeepsNothing<WindowGetMouseWheelMove>, METH_O, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowEventsMethods() { return kMethods; }

}  // namespace Quorbind
