// Window functions for turtle shells: making a turtle on a window, and the functions that drive it
// by command code (one module function serves a family of turtle commands).
// Invariants:
// - A turtle belongs to its record for the life of the process; several turtles may share a
//   window. A turtle whose window has closed keeps answering (it draws nothing and keeps its state):
//   the turtle itself checks its window on every stroke.
// - A failed call changes nothing: every argument is read and checked before the turtle is told.
//
// [SECTION] Turtles    WindowNewTurtleShell WinTurtleGenBool WinTurtleGenMixedValue
//                      WinTurtleGenColorValue WinTurtleSetPos WinTurtleCircle WinTurtleGetFloat
//                      WinTurtleGetFloatList
// [SECTION] Method table
#include <cstdint>
#include <optional>

#include "app/CQuorkit.h"
#include "draw/TurtleShell.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CTurtleShell;
using Quor::CWindow;
using namespace WindowArgs;

// The registry's record behind a turtle id: the window's registry id and the turtle it owns.
struct stTurtleShellClass_t {
  // Set from the id argument when the turtle is made. The turtle itself gets the window's address,
  // not this number.
  int32_t windowId = 0;
  // A plain pointer with no destructor behind it: deleting a record would not delete its turtle.
  // TurtleCall refuses a record where this is still null.
  CTurtleShell* turtle = nullptr;
};

namespace {

// Serves both as the frame's text for an invalid object and for a record without a turtle, so a
// script sees the same message either way.
constexpr char kNotObjectText[] = "Input object was not valid";

// Null while there is no application object; the caller passes that on unchecked.
CWindow* MainWindow() {
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  return app ? app->GetMainWindow() : nullptr;
}

// The common frame of every function that takes a turtle id. The body gets the turtle, the
// argument slots and the place for an exception type; slot 0 is the id, so a function's own
// arguments start at s[1], and minArgs counts the id too. The body's return type passes through
// unchanged, which lets the callers below answer a bool, a double or a ready Python object.
template <class Body>
PyObject* TurtleCall(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return Utils::CallObjectFunc<ControlType::TurtleShell, stTurtleShellClass_t>(
      name, usage, minArgs, args, kNotObjectText,
      [&](stTurtleShellClass_t& record, PyObject** s, PyObject** exc) {
        // Fail throws and never returns, so the dereference below is reached only with a turtle
        // present.
        if (!record.turtle) Fail(exc, kNotObjectText);
        return body(*record.turtle, s, exc);
      });
}

// A command code: anything that is not a number counts as no command.
int32_t Command(PyObject* value) { return Utils::GetPyInt(value, -1); }

// [SECTION] Turtles

PyObject* WindowNewTurtleShell(PyObject*, PyObject* args, PyObject* keywords) {
  // Looks up a window instead of using TurtleCall, because the id passed in names the window and
  // no turtle exists yet. The int the body answers is the new turtle's registry id, which the
  // other functions here take as their first argument.
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "NewTurtleShell", "(id)", 1, args, kNotWindowText,
      [&](CWindow& window, PyObject** s, PyObject**) -> int {
        // Options are read (a malformed one is reported) but a turtle takes none.
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        int32_t windowId = 0;
        // The frame has already turned this slot into the window; it is read again because the
        // record keeps the number as well.
        Utils::ReadInt32(s[0], windowId);
        auto* record = new stTurtleShellClass_t{windowId, new CTurtleShell(&window)};
        // Registered with the application's main window, not the window the turtle draws on.
        return Utils::AddScriptControl(ControlType::TurtleShell, record, MainWindow(), false);
      });
}

// Runs the commands that need no value and answers True. Starting a fill is not among them:
// BeginFill needs a colour, so it is code 0 of WinTurtleGenColorValue.
PyObject* WinTurtleGenBool(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleGenBool", "(id,function_id)", 2, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> bool {
                      // Command gives -1 for something that is not a number, and no case has that
                      // value, so a bad code and an unknown one both end in the default branch.
                      switch (Command(s[1])) {
                        case 0:
                          t.PenUp();
                          break;
                        case 1:
                          t.PenDown();
                          break;
                        case 2:
                          t.SetSolidFill();
                          break;
                        case 3:
                          t.FillShape();
                          break;
                        default:
                          Fail(exc, "Could not find command in Window::WinTurtleGenBool().");
                      }
                      return true;
                    });
}

// Runs the commands that take one number. The value is checked before the command, so a call with
// both wrong reports the value.
PyObject* WinTurtleGenMixedValue(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleGenMixedValue", "(id,function_id,function_value)", 3, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> bool {
                      const int32_t command = Command(s[1]);
                      // A bool passes as a number, so True counts as 1.0; a missing argument or a
                      // str leaves this empty.
                      std::optional<double> value = IntOrFloat(s[2]);
                      if (!value) Fail(exc, "Input value must be a float or integer value.");
                      // A float holds whole numbers exactly only up to 16777216, so 16777217 would
                      // arrive as 16777216. That does no harm to codes 0 to 4, which take a float,
                      // but code 5 must not use v.
                      const float v = (float)*value;
                      switch (command) {
                        case 0:
                          t.TurnLeft(v);
                          break;
                        case 1:
                          t.TurnRight(v);
                          break;
                        case 2:
                          t.SetPenSize(v);
                          break;
                        case 3:
                          t.SetHeading(v);
                          break;
                        case 4:
                          t.SetSpeed(v);
                          break;
                        // Forward takes whole units, so the argument is read afresh instead of
                        // rounding v: 10.9 moves 10 and -10.9 moves -10. It needs its own check,
                        // because an int that converts to double can still be refused by the
                        // 32-bit reader.
                        case 5: {
                          std::optional<int32_t> distance = IntOrTruncated(s[2]);
                          if (!distance) Fail(exc, "Input value must be a float or integer value.");
                          t.Forward(*distance);
                          break;
                        }
                        default:
                          Fail(exc, "Could not find command in Window::WinTurtleGenMixedValue().");
                      }
                      return true;
                    });
}

// Runs the commands that take a colour. Four arguments are required for both codes, although only
// code 0 uses the opacity; for code 1 it is read and traced, then ignored.
PyObject* WinTurtleGenColorValue(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleGenColorValue", "(id,function_id,function_value,opacity)", 4, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> bool {
                      const int32_t command = Command(s[1]);
                      // White is the fallback handed to the colour reader, and this body has no
                      // failure of its own for a colour. The result is a local copy, so the
                      // opacity set below affects this call alone.
                      Quor::stColorGradient_t colour = Color(s[2], kWhite);
                      std::optional<int32_t> opacity = IntOrTruncated(s[3]);
                      Debug(kDebugInternal, Utils::FormatFuncMsg("iIndex = %d", command));
                      Debug(kDebugInternal,
                            Utils::FormatFuncMsg(
                                "csColor = %s", s[2] && PyUnicode_Check(s[2]) ? PyUnicode_AsUTF8(s[2]) : ""));
                      // PyUnicode_AsUTF8 sets a Python error for a str that has no UTF-8 form,
                      // such as one with a lone surrogate. The text is wanted only for the trace,
                      // and returning a result with an error still set would make Python raise
                      // SystemError.
                      if (PyErr_Occurred()) PyErr_Clear();
                      // In the trace, -1 stands for an opacity that could not be read.
                      Debug(kDebugInternal, Utils::FormatFuncMsg("iOpacity = %d", opacity.value_or(-1)));
                      switch (command) {
                        case 0:
                          // An unreadable opacity is not a failure: the colour then keeps whatever
                          // opacity the colour reader gave it. The value and its flag are set
                          // together, so that a given 0 differs from none given.
                          if (opacity) {
                            colour.opacity1 = *opacity;
                            colour.hasOpacity1 = true;
                          }
                          t.BeginFill(colour);
                          break;
                        case 1:
                          t.SetPenColor(colour);
                          break;
                        default:
                          Fail(exc, "Could not find command in Window::WinTurtleGenColorValue().");
                      }
                      return true;
                    });
}

// Moves the turtle to a whole-pixel position; floats are cut toward zero, so (12.7, -3.9) becomes
// (12, -3).
PyObject* WinTurtleSetPos(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleSetPos", "(id,x,y)", 3, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]);
                      // Both coordinates are needed, and one unreadable value refuses the call
                      // before the turtle moves. As Fail does not return, both values exist below.
                      if (!x || !y)
                        Fail(exc,
                             "x and y must be valid integers or float values (or come from a list as "
                             "float/integer values).");
                      t.MoveTo(*x, *y);
                      return true;
                    });
}

// All three numbers become whole before Circle sees them, so a sweep of 90.9 is drawn as 90.
PyObject* WinTurtleCircle(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleCircle", "(id,radius,sweep_angle,steps)", 4, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> radius = IntOrTruncated(s[1]), sweep = IntOrTruncated(s[2]),
                                             steps = IntOrTruncated(s[3]);
                      if (!radius || !sweep || !steps)
                        Fail(exc, "radius, sweep_angle, and steps values integers or float values.");
                      // The traces dereference the values, so they must stay below the check.
                      Debug(kDebugInternal, Utils::FormatFuncMsg("Radius       = %d", *radius));
                      Debug(kDebugInternal, Utils::FormatFuncMsg("sweep_angle  = %d", *sweep));
                      Debug(kDebugInternal, Utils::FormatFuncMsg("steps        = %d", *steps));
                      t.Circle(*radius, *sweep, *steps);
                      return true;
                    });
}

// Code 0, the heading, is the one value answered here; the body's double becomes the Python
// result.
PyObject* WinTurtleGetFloat(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleGetFloat", "(id,function_id)", 2, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> double {
                      // Comparing with 0 also turns away the -1 that Command gives for a
                      // non-number.
                      if (Command(s[1]) != 0)
                        Fail(exc, "Could not find function id in Window::WinTurtleGetFloat().");
                      return t.GetHeading();
                    });
}

PyObject* WinTurtleGetFloatList(PyObject*, PyObject* args) {
  return TurtleCall("WinTurtleGetFloatList", "(id,function_id)", 2, args,
                    [](CTurtleShell& t, PyObject** s, PyObject** exc) -> PyObject* {
                      if (Command(s[1]) != 0)
                        Fail(exc, "Could not find function id in Window::WinTurtleGetFloatList().");
                      Quor::CfPointf at = t.GetPosition();
                      // Builds a new two-item list, [x, y], and hands its reference to the frame.
                      // If memory runs out the result is null with the Python error already set.
                      return Py_BuildValue("[ff]", at.x, at.y);
                    });
}

// [SECTION] Method table

#define QUOR_KW(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS

// The flags must match each function's signature: only WindowNewTurtleShell takes a third,
// keywords argument, so only it goes through QUOR_KW, which casts the pointer and adds
// METH_KEYWORDS. There is no empty end entry, because the span carries the count.
const PyMethodDef kMethods[] = {
    {"WindowNewTurtleShell", QUOR_KW(WindowNewTurtleShell), nullptr},
    {"WinTurtleGenBool", WinTurtleGenBool, METH_VARARGS, nullptr},
    {"WinTurtleGenMixedValue", WinTurtleGenMixedValue, METH_VARARGS, nullptr},
    {"WinTurtleGenColorValue", WinTurtleGenColorValue, METH_VARARGS, nullptr},
    {"WinTurtleSetPos", WinTurtleSetPos, METH_VARARGS, nullptr},
    {"WinTurtleCircle", WinTurtleCircle, METH_VARARGS, nullptr},
    {"WinTurtleGetFloat", WinTurtleGetFloat, METH_VARARGS, nullptr},
    {"WinTurtleGetFloatList", WinTurtleGetFloatList, METH_VARARGS, nullptr},
};

#undef QUOR_KW

}  // namespace

// The array converts to a span of its eight entries; the length follows the array, so a new entry
// needs no change here.
std::span<const PyMethodDef> TurtleShellsMethods() { return kMethods; }

}  // namespace Quorbind
