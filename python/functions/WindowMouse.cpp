// Window functions that report one window's mouse state to a polling script: clicks, the button,
// movement, drags, the capture and positions.
// Invariants:
// - The GUI thread sets the flags; a query takes its flag with one atomic step in the toolkit
//   (cleared unless a peek marker keeps it), so a click between reading and clearing is not lost.
// - Arguments after the id are never errors: what is no marker (or, for the drag query, no bool)
//   is passed over.
// A flag, event by event:
//   left press   -> clicked set          WindowMouseClicked(id): True, then False; (id, True): True, True
//   drag move    -> drag moved set       WindowMouseDragEvent(id): True once per batch of moves
//   release      -> drag ended set       WindowMouseDragEnded(id): True once
//   capture lost -> capture-lost set     WindowCaptureReleased(id): True once (not after our own release)
//
// [SECTION] Flags       WindowMouseClicked WindowMouseButtonDown WindowMouseMoved
// [SECTION] Drags       WindowMouseDragEvent WindowMouseDragEnded WindowMouseDragPrev WindowMouseDragPos
// [SECTION] Capture     WindowCaptureMouse WindowCaptureRelease WindowCaptureReleased
// [SECTION] Positions   WindowGetMousePos WindowGetMouseClickPos
// [SECTION] Method table
#include <cstring>

#include "python/CallFrame.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;

namespace {

// The texts of one own-parsing mouse function.
struct stMouseFunc_t {
  const char* name;
  const char* parseText;
  const char* fewText;
};

template <class Body>
PyObject* MouseCall(const stMouseFunc_t& f, PyObject* args, Body&& body) {
  return Utils::CallOwnFunc(f.name, f.parseText, f.fewText, 1, args, [&](detail::stCall_t& call) {
    CWindow& window = detail::LookupWindow(call, call.slots[0]);
    return body(window, call.slots);
  });
}

// The list [x, y], built directly: the pointer is asked for every frame, and a format string parsed
// per call costs as much as the query itself.
PyObject* PointResult(POINT p) {
  PyObject* list = PyList_New(2);
  if (!list) return nullptr;
  PyObject* x = PyLong_FromLong((int)p.x);
  PyObject* y = x ? PyLong_FromLong((int)p.y) : nullptr;
  if (!y) {
    Py_XDECREF(x);
    Py_DECREF(list);
    return nullptr;
  }
  PyList_SET_ITEM(list, 0, x);
  PyList_SET_ITEM(list, 1, y);
  return list;
}

// The first object of the type named for peeking, from the id on; bools are not looked at.
bool FindTypePeek(PyObject** slots) {
  for (int i = 0; i < kArgSlots && slots[i]; ++i) {
    const char* typeName = Py_TYPE(slots[i])->tp_name;
    if (typeName && std::strcmp(typeName, "__typePeekEvent") == 0) return true;
  }
  return false;
}

// The first exact bool after the id.
bool FirstBoolAfterId(PyObject** slots) {
  for (int i = 1; i < kArgSlots && slots[i]; ++i)
    if (Py_IS_TYPE(slots[i], &PyBool_Type)) return slots[i] == Py_True;
  return false;
}

// [SECTION] Flags

PyObject* WindowMouseClicked(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "MouseClicked",
      "WindowMouseClicked() - Parse returned fail. --> Need WindowMouseClickedNeed WindowMouseClicked(id)",
      "Not Enough Parameters. Quorlet::WindowMouseClickedNeed WindowMouseClicked(id)."};
  return MouseCall(f, args, [](CWindow& w, PyObject** s) { return w.MouseClicked(Utils::FindPeek(s)); });
}

PyObject* WindowMouseButtonDown(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "WindowMouseButtonDown",
      "WindowMouseButtonDown() - Parse returned fail. --> Need WindowMouseButtonDown(id)",
      "Not Enough Parameters. Need WindowMouseButtonDown(id)"};
  return MouseCall(f, args, [](CWindow& w, PyObject**) { return w.MouseButtonDown(); });
}

PyObject* WindowMouseMoved(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{"WindowMouseMoved",
                               "WindowMouseMoved() - Parse returned fail. --> Need WindowMouseMoved(id)",
                               "Not Enough Parameters. Need WindowMouseMoved(id)"};
  return MouseCall(f, args, [](CWindow& w, PyObject**) { return w.MouseMoved(false); });
}

// [SECTION] Drags

PyObject* WindowMouseDragEvent(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "WindowMouseDragEvent",
      "WindowMouseDragEvent() - Parse returned fail. --> WindowMouseDragEvent(id,[optional] "
      "bIncludeClick,[optional] "
      "PeekType.peek)",
      "Error: need WindowMouseDragEvent(id,[optional] bIncludeClick,[optional] PeekType.peek)"};
  // A peek is never passed on: a bool there is already the click flag, and the usage's peek object
  // is not read, so the drag flag is always taken.
  return MouseCall(f, args,
                   [](CWindow& w, PyObject** s) { return w.MouseDragEvent(FirstBoolAfterId(s), 0); });
}

PyObject* WindowMouseDragEnded(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "WindowMouseDragEnded",
      "WindowMouseDragEnded() - Parse returned fail. --> WindowMouseDragEnded(id,[optional] quorlet.peek())",
      "Error: need WindowMouseDragEnded(id,[optional] quorlet.peek())"};
  return MouseCall(f, args,
                   [](CWindow& w, PyObject** s) { return w.MouseDragEnded(FindTypePeek(s) ? 1 : 0); });
}

PyObject* WindowMouseDragPrev(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{"WindowMouseDragPrev",
                               "WindowMouseDragPrev() - Parse returned fail. --> WindowMouseDragPrev(id)",
                               "Error: need WindowMouseDragPrev(id)"};
  return MouseCall(f, args, [](CWindow& w, PyObject**) { return PointResult(w.MouseDragPrev()); });
}

PyObject* WindowMouseDragPos(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{"WindowMouseDragLast",
                               "WindowMouseDragLast() - Parse returned fail. --> WindowMouseDragLast(id)",
                               "Error: need WindowMouseDragLast(id)"};
  return MouseCall(f, args, [](CWindow& w, PyObject**) { return PointResult(w.MouseDragPos()); });
}

// [SECTION] Capture

PyObject* WindowCaptureMouse(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{"Window::CaptureMouse",
                               "Window::CaptureMouse() - Parse returned fail. --> Window::CaptureMouse(id)",
                               "Error: need Window::CaptureMouse(id)."};
  return MouseCall(f, args, [](CWindow& w, PyObject**) { return w.CaptureMouse(false); });
}

PyObject* WindowCaptureRelease(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "Window::CaptureRelease",
      "Window::CaptureRelease() - Parse returned fail. --> Window::CaptureRelease(id)",
      "Error: need Window::CaptureRelease(id)."};
  return MouseCall(f, args, [](CWindow& w, PyObject**) {
    w.ReleaseCapture();
    // A closed window keeps its index and engine, so it still answers True; the stand-in for one
    // the registry let go answers as the closed window did.
    return w.isValid() || &w == &CWindow::Closed();
  });
}

PyObject* WindowCaptureReleased(PyObject*, PyObject* args) {
  static const stMouseFunc_t f{
      "Window::CaptureReleased",
      "Window::CaptureReleased() - Parse returned fail. --> Window::CaptureReleased([optional] quorlet.Peek)",
      "Error: need Window::CaptureReleased([optional] quorlet.Peek)."};
  return MouseCall(f, args, [](CWindow& w, PyObject** s) { return w.CaptureReleased(Utils::FindPeek(s)); });
}

// [SECTION] Positions

PyObject* WindowGetMousePos(PyObject*, PyObject* id) {
  return Utils::CallObjectFunc1<ControlType::Window, CWindow, false>(
      "WindowGetMousePos", id, kNotWindowText, [](CWindow& w) { return PointResult(w.GetMousePos()); });
}

PyObject* WindowGetMouseClickPos(PyObject*, PyObject* id) {
  return Utils::CallObjectFunc1<ControlType::Window, CWindow, false>(
      "GetMouseClickPos", id, kNotWindowText, [](CWindow& w) { return PointResult(w.GetMouseClickPos()); });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"WindowMouseClicked", Utils::KeepsNothing<WindowMouseClicked>, METH_VARARGS, nullptr},
    {"WindowMouseButtonDown", Utils::KeepsNothing<WindowMouseButtonDown>, METH_VARARGS, nullptr},
    {"WindowMouseMoved", Utils::KeepsNothing<WindowMouseMoved>, METH_VARARGS, nullptr},
    {"WindowMouseDragEvent", Utils::KeepsNothing<WindowMouseDragEvent>, METH_VARARGS, nullptr},
    {"WindowMouseDragEnded", Utils::KeepsNothing<WindowMouseDragEnded>, METH_VARARGS, nullptr},
    {"WindowMouseDragPrev", Utils::KeepsNothing<WindowMouseDragPrev>, METH_VARARGS, nullptr},
    {"WindowMouseDragPos", Utils::KeepsNothing<WindowMouseDragPos>, METH_VARARGS, nullptr},
    {"WindowCaptureMouse", Utils::KeepsNothing<WindowCaptureMouse>, METH_VARARGS, nullptr},
    {"WindowCaptureRelease", Utils::KeepsNothing<WindowCaptureRelease>, METH_VARARGS, nullptr},
    {"WindowCaptureReleased", Utils::KeepsNothing<WindowCaptureReleased>, METH_VARARGS, nullptr},
    {"WindowGetMousePos", Utils::KeepsNothing<WindowGetMousePos>, METH_O, nullptr},
    {"WindowGetMouseClickPos", Utils::KeepsNothing<WindowGetMouseClickPos>, METH_O, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowMouseMethods() { return kMethods; }

}  // namespace Quorbind
