// Window functions for a window's size and centre, its two-int handle, and clearing it with colours
// or its own background.
// Invariant: a colour WindowCls cannot read is a warning, never an exception; the window is still
// cleared with what was read.
//
// [SECTION] Size      WindowGetWindowSize WindowGetWindowPointer WindowGetWindowCenter WindowSetWindowSize
// [SECTION] Clearing  WindowCls WindowClsHold
// [SECTION] Input     WindowGetInteger WindowGetFloat
// [SECTION] Method table
#include <cinttypes>
#include <cstdio>

#include "app/CQuorkit.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;
using Quor::RgbColor;
using Quor::stColorGradient_t;

namespace {

// The list of two ints the size queries answer, built directly: these queries are called per frame,
// and a format string parsed per call costs as much as the query itself.
PyObject* Pair(long a, long b) {
  PyObject* list = PyList_New(2);
  if (!list) return nullptr;
  PyObject* first = PyLong_FromLong((int)a);
  PyObject* second = first ? PyLong_FromLong((int)b) : nullptr;
  if (!second) {
    Py_XDECREF(first);
    Py_DECREF(list);
    return nullptr;
  }
  PyList_SET_ITEM(list, 0, first);
  PyList_SET_ITEM(list, 1, second);
  return list;
}

// [SECTION] Size

PyObject* WindowGetWindowSize(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "GetWindowSize", "GetWindowSize() - Parse returned fail. --> Need GetWindowSize(id,bool bFrameSize)",
      "Not Enough Parameters. Quorlet::GetWindowSize(id,bool bFrameSize).", 1, args,
      [](detail::stCall_t& call) -> PyObject* {
        PyObject* flag = call.slots[1];
        // Any non-zero int (a bool included) asks for the whole window; other types do not.
        bool outer = flag && PyLong_Check(flag) && PyObject_IsTrue(flag) == 1;
        CWindow& window = detail::LookupWindow(call, call.slots[0]);
        SIZE size = window.GetWindowSize(outer);
        return Pair(size.cx, size.cy);
      });
}

// The handle is the window's registry id, split into two 32-bit halves; WindowDrawTriangle_Test
// joins them again.
PyObject* WindowGetWindowPointer(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("GetWindowPointer",
                            "GetWindowPointer() - Parse returned fail. --> Need GetWindowPointer(id)", "", 0,
                            args, [](detail::stCall_t& call) -> PyObject* {
                              detail::LookupWindow(call, call.slots[0]);
                              int32_t id = 0;
                              Utils::ReadInt32(call.slots[0], id);
                              uint64_t handle = (uint64_t)(int64_t)id;
                              int low = (int)(uint32_t)handle, high = (int)(uint32_t)(handle >> 32);
                              std::printf("get_pointer(): i1 = %d,i2 = %d\n", low, high);
                              std::printf("get_pointer(): i1 = %x,i2 = %x\n", (unsigned)low, (unsigned)high);
                              std::printf("get_pointer(): pointer = %" PRIx64 "\n", handle);
                              std::fflush(stdout);
                              return Pair(low, high);
                            });
}

PyObject* WindowGetWindowCenter(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("GetWindowCenter",
                            "GetWindowCenter() - Parse returned fail. --> Need GetWindowCenter(id)", "", 0,
                            args, [](detail::stCall_t& call) -> PyObject* {
                              POINT centre = detail::LookupWindow(call, call.slots[0]).GetWindowCenter();
                              return Pair(centre.x, centre.y);
                            });
}

// bFrameSize true (anything but False) sizes the client area; False sizes the whole window.
PyObject* WindowSetWindowSize(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "SetWindowSize", "(id,width,height,bFrameSize)", 4, args, kNotWindowText, [](CWindow& w, PyObject** s) {
        int width = Utils::ReadSize(s[1], Utils::kWidthSide).value_or(0),
            height = Utils::ReadSize(s[2], Utils::kHeightSide).value_or(0);
        // A size of 0 or less, or past the size bound, is refused: the window keeps its size.
        if (width <= 0 || height <= 0) return false;
        w.SetWindowSizeAsked(width, height, WindowArgs::TrueUnlessFalse(s[3]));
        // The whole window, its frame added to a client size, may still be past the bound.
        return !Quor::SizeRefusalPending();
      });
}

// [SECTION] Clearing

constexpr char kClsFew[] = "Not Enough Parameters. Need WindowCls(id,[optional] color1,[optional] color2)";

bool IsUnset(const RgbColor& c) { return c.red < 0 && c.green < 0 && c.blue < 0; }

// The console line shows the text as it stands; the warning's own text carries the function name.
// A warning that fails ends the call there, before anything is cleared.
void WarnColor(const char* text) {
  Utils::WarnFuncMsg(PyExc_AttributeError, "%s", text);
  Debug(kDebugWarning, text);
}

PyObject* WindowCls(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "WindowCls", "WindowCls() - Parse returned fail. --> Need WindowCls(id)", kClsFew, 1, args,
      [](detail::stCall_t& call) {
        PyObject** s = call.slots;
        CWindow& window = detail::LookupWindow(call, s[0]);
        RgbColor color1, color2;
        bool radial = s[3] == Py_True;
        if (Utils::GetPyGradient(s[1], color1, color2)) {
          if (IsUnset(color1))
            WarnColor("Color was not set because the first color was not recognized as a color.");
          if (IsUnset(color2)) WarnColor("The second color specified was not recognized as a color.");
        }
        if (IsUnset(color1)) {
          color1 = Utils::GetPyColor(s[1], RgbColor());
          if (s[1] && s[1] != Py_None && IsUnset(color1))
            WarnColor("Color not set because the first color was not recognized as a color.");
        }
        if (IsUnset(color2)) {
          color2 = Utils::GetPyColor(s[2], RgbColor());
          if (s[2] && s[2] != Py_None && IsUnset(color2))
            WarnColor("The second color specified was not recognized as a color.");
        }
        bool none = IsUnset(color1) && IsUnset(color2);
        if (radial) {
          if (none)
            window.ClsRadialDefault();
          else
            window.ClsRadial(stColorGradient_t::FromRgb(color1), stColorGradient_t::FromRgb(color2),
                             Quor::kwType::kNoOptions);
        } else if (none) {
          window.Cls(-1, -1);
        } else {
          window.Cls(color1, color2);
        }
        return true;
      });
}

PyObject* WindowClsHold(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("WindowClsHold", "WindowClsHold() - Parse returned fail. --> Need WindowCls(id)",
                            kClsFew, 1, args, [](detail::stCall_t& call) {
                              PyObject** s = call.slots;
                              CWindow& window = detail::LookupWindow(call, s[0]);
                              window.ClsHold(Utils::GetPyColor(s[1], RgbColor()),
                                             Utils::GetPyColor(s[2], RgbColor()));
                              return true;
                            });
}

// [SECTION] Input

// The application's own number dialog on the hidden main window: the window named by the id is only
// checked to exist. Canceled or closed, the dialog answers its Default option, else 0.
template <class R, class Ask>
PyObject* AskNumber(const char* name, PyObject* args, PyObject* keywords, Ask ask) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      name, "(id,msg,options)", 0, args, kNotWindowText, [&](CWindow&, PyObject** s) -> R {
        Quor::CString prompt;
        if (s[1] && PyUnicode_Check(s[1]))
          if (auto text = Utils::GetPyString(s[1])) prompt = text->GetText();
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        return ask(prompt.GetText(), list.Head());
      });
}

PyObject* WindowGetInteger(PyObject*, PyObject* args, PyObject* keywords) {
  return AskNumber<int>("GetInteger", args, keywords,
                        [](const char* prompt, const Quor::kwType::ckw& options) {
                          return Quor::CQuorkit::GetInteger(prompt, options);
                        });
}

PyObject* WindowGetFloat(PyObject*, PyObject* args, PyObject* keywords) {
  return AskNumber<double>("GetFloat", args, keywords,
                           [](const char* prompt, const Quor::kwType::ckw& options) {
                             return Quor::CQuorkit::GetFloat(prompt, options);
                           });
}

// [SECTION] Method table

PyCFunction WithKeywords(PyObject* (*f)(PyObject*, PyObject*, PyObject*)) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

const PyMethodDef kMethods[] = {
    {"WindowGetWindowSize", Utils::KeepsNothing<WindowGetWindowSize>, METH_VARARGS, nullptr},
    {"WindowGetWindowPointer", WindowGetWindowPointer, METH_VARARGS, nullptr},
    {"WindowGetWindowCenter", Utils::KeepsNothing<WindowGetWindowCenter>, METH_VARARGS, nullptr},
    {"WindowSetWindowSize", Utils::SaysRefusals<Utils::KeepsNothing<WindowSetWindowSize>>, METH_VARARGS,
     nullptr},
    {"WindowCls", Utils::KeepsNothing<WindowCls>, METH_VARARGS, nullptr},
    {"WindowClsHold", Utils::KeepsNothing<WindowClsHold>, METH_VARARGS, nullptr},
    {"WindowGetInteger", WithKeywords(WindowGetInteger), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"WindowGetFloat", WithKeywords(WindowGetFloat), METH_VARARGS | METH_KEYWORDS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowSizeMethods() { return kMethods; }

}  // namespace Quorbind
