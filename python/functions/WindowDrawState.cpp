// Window functions that set what later drawing and text output of a window use, drawing nothing
// themselves: pen size, opacity, the world transform, the clip, text colours and position, the
// background bitmap that clearing repaints, and real-time mode.
// Invariants:
// - Numbers take an int or a float; an int reaches the toolkit's integer operation and a float its
//   float operation, so whole-pixel callers keep whole-pixel results.
// - A background bitmap that cannot be had is a warning, not an error: the old one stays.
//
// [SECTION] Pen and opacity   WindowSetPenSize DrawSetDrawOpacity DrawGetDrawOpacity
// [SECTION] Transform         DrawRotateTransform DrawTranslateTransform DrawResetTransform
// [SECTION] Clip              WindowClipWindow WindowResetClip
// [SECTION] Text state        WindowSetFgColor WindowSetBgColor WindowSetWritePos WindowSetWriteIndent
//                             WindowSetWritePadding
// [SECTION] Cls bitmap        WindowUseWinasCls WindowSetClsBitmap
// [SECTION] Flags             WindowSetBool
// [SECTION] Method table
#include <optional>

#include "app/CQuorkit.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;
using Quor::RgbColor;

namespace {

template <class Body>
PyObject* OnWindow(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(name, usage, minArgs, args, kNotWindowText,
                                                             std::forward<Body>(body));
}

// Ends the call with AttributeError and the text, reported at level Fatal.
[[noreturn]] void Refuse(PyObject** excType, const char* text) {
  *excType = PyExc_AttributeError;
  Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text));
  throw text;
}

using WindowArgs::IntOrTruncated;

const RgbColor kWhite(255, 255, 255);

// [SECTION] Pen and opacity

PyObject* WindowSetPenSize(PyObject*, PyObject* args) {
  return OnWindow("SetPenSize", "(id,PenSize)", 2, args, [](CWindow& w, PyObject** s) {
    int size = Utils::GetPyInt(s[1], 0);
    return w.SetPenSize(size < 0 ? 0 : size) != 0;
  });
}

PyObject* DrawSetDrawOpacity(PyObject*, PyObject* args) {
  return OnWindow("DrawSetDrawOpacity", "(id,opacity,byValue)", 2, args,
                  [](CWindow& w, PyObject** s, PyObject** excType) {
                    Utils::stPyNumber_t n = Utils::GetPyNumber(s[1]);
                    if (!n.valid)
                      Refuse(excType, "Opacity value must be an integer or floating point value.");
                    if (n.i)
                      w.SetDrawOpacity(*n.i);
                    else
                      w.SetDrawOpacity(*n.f);
                    return true;
                  });
}

PyObject* DrawGetDrawOpacity(PyObject*, PyObject* args) {
  return OnWindow("DrawGetDrawOpacity", "(id)", 1, args,
                  [](CWindow& w, PyObject**) { return w.GetDrawOpacity(); });
}

// [SECTION] Transform

PyObject* DrawRotateTransform(PyObject*, PyObject* args) {
  return OnWindow("DrawRotateTransform", "(id,angle)", 2, args,
                  [](CWindow& w, PyObject** s, PyObject** excType) {
                    Utils::stPyNumber_t n = Utils::GetPyNumber(s[1]);
                    if (!n.valid) Refuse(excType, "Angle value must be an integer or floating point value.");
                    if (n.i)
                      w.RotateTransform((int)*n.i);
                    else
                      w.RotateTransform(*n.f);
                    return true;
                  });
}

PyObject* DrawTranslateTransform(PyObject*, PyObject* args) {
  return OnWindow("DrawTranslateTransform", "(id,x,y)", 3, args,
                  [](CWindow& w, PyObject** s, PyObject** excType) {
                    Utils::stPyNumber_t x = Utils::GetPyNumber(s[1]);
                    Utils::stPyNumber_t y = Utils::GetPyNumber(s[2]);
                    if (!x.valid || !y.valid)
                      Refuse(excType, "X and Y values must be integer or float values.");
                    if (x.i && y.i)
                      w.TranslateTransform((int)*x.i, (int)*y.i);
                    else
                      w.TranslateTransform(x.i ? (float)*x.i : *x.f, y.i ? (float)*y.i : *y.f);
                    return true;
                  });
}

PyObject* DrawResetTransform(PyObject*, PyObject* args) {
  return OnWindow("DrawResetTransform", "(id)", 1, args,
                  [](CWindow& w, PyObject**) { return w.ResetTransform(); });
}

// [SECTION] Clip

PyObject* WindowClipWindow(PyObject*, PyObject* args) {
  return OnWindow("ClipWindow", "(id,x,y,width,height)", 5, args,
                  [](CWindow& w, PyObject** s, PyObject** excType) {
                    auto x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]);
                    if (!x || !y) Refuse(excType, "X or Y value was not a valid integer or float value.");
                    auto width = IntOrTruncated(s[3]), height = IntOrTruncated(s[4]);
                    if (!width || !height)
                      Refuse(excType, "Width or Height value was not a valid integer or float value.");
                    return w.ClipWindow(*x, *y, *width, *height, false);
                  });
}

PyObject* WindowResetClip(PyObject*, PyObject* id) {
  return Utils::CallObjectFunc1<ControlType::Window, CWindow, false>(
      "ResetClip", id, kNotWindowText, [](CWindow& w) { return w.ResetClip(); });
}

// [SECTION] Text state

PyObject* WindowSetFgColor(PyObject*, PyObject* args) {
  return OnWindow("SetFgColor", "(id,color)", 2, args, [](CWindow& w, PyObject** s) {
    w.SetFgColor(Utils::GetPyColor(s[1], kWhite));
    return true;
  });
}

PyObject* WindowSetBgColor(PyObject*, PyObject* args) {
  return OnWindow("SetBgColor", "(id,color)", 2, args, [](CWindow& w, PyObject** s) {
    w.SetBgColor(Utils::GetPyColor(s[1], kWhite));
    return true;
  });
}

PyObject* WindowSetWritePos(PyObject*, PyObject* args) {
  return OnWindow("SetWritePos", "(id,PosX,PosY)", 3, args, [](CWindow& w, PyObject** s) {
    w.SetWritePos(Utils::GetPyInt(s[1], 0), Utils::GetPyInt(s[2], 0));
    return true;
  });
}

PyObject* WindowSetWriteIndent(PyObject*, PyObject* args) {
  return OnWindow("SetWriteIndent", "(id,indent)", 2, args, [](CWindow& w, PyObject** s) {
    w.SetWriteIndent(Utils::GetPyInt(s[1], 0));
    return true;
  });
}

PyObject* WindowSetWritePadding(PyObject*, PyObject* args) {
  return OnWindow("SetWritePadding", "(id,Padding)", 2, args, [](CWindow& w, PyObject** s) {
    w.SetWritePadding(Utils::GetPyInt(s[1], 0));
    return true;
  });
}

// [SECTION] Cls bitmap

PyObject* WindowUseWinasCls(PyObject*, PyObject* args) {
  return OnWindow("WindowUseWinasCls", "(id,bool)", 2, args,
                  [](CWindow& w, PyObject** s) { return w.UseWinAsCls(s[1] == Py_True); });
}

// The bitmap a Cls bitmap argument names: a file path, a registered bitmap or an image array. Null,
// with the problem text set, when there is none.
const Quor::stBitmap24_t* ClsBitmapArgument(PyObject* value, Quor::CBitmap& holder, Quor::CString& problem) {
  if (value && PyUnicode_Check(value)) {
    auto path = Utils::GetPyString(value);
    if (!path || !*path->GetText()) {
      problem = "Bitmap path was an empty string.";
      return nullptr;
    }
    int error = 0;
    holder = Quor::CQuorkit::ReadImageFile(path->GetText(), &error);
    if (!holder.memory || holder.IsInvalid()) {
      problem.Printf("Bitmap \"%s\" was not found or could not be loaded.", path->GetText());
      return nullptr;
    }
    return &holder;
  }
  stPyBitmap_t view = Utils::GetBitmap(value, false);
  const Quor::CBitmap* made = CopyCreateBitmap(view, holder, false);
  if (!view.valid || !made || !made->memory || made->IsInvalid()) {
    problem =
        "Could not find Bitmap: Not a quorlet Bitmap, valid text string path, or supported Array that can be "
        "converted to a bitmap.";
    return nullptr;
  }
  return made;
}

PyObject* WindowSetClsBitmap(PyObject*, PyObject* args) {
  return OnWindow("SetClsBitmap", "(id,bitmap,bClsNow)", 3, args, [](CWindow& w, PyObject** s) {
    bool clsNow = s[2] == Py_True;
    Quor::CBitmap holder;
    Quor::CString problem;
    if (const Quor::stBitmap24_t* bitmap = ClsBitmapArgument(s[1], holder, problem)) {
      w.SetClsBitmap(*bitmap, clsNow);
    } else {
      // With warnings made errors, the warning stays pending and the frame raises it.
      const char* shown = Utils::WarnFuncMsg(PyExc_AttributeError, "%s", problem.GetText());
      Debug(kDebugError, shown);
    }
    return true;
  });
}

// [SECTION] Flags

PyObject* WindowSetBool(PyObject*, PyObject* args) {
  return OnWindow("WindowSetBool", "(id,function_id,value)", 3, args, [](CWindow& w, PyObject** s) {
    int32_t function = -1;
    if (!PyLong_Check(s[1]) || !Utils::ReadInt32(s[1], function)) {
      Utils::SayNotReadAsNumber(s[1]);
      return false;
    }
    // Function 0 turns real-time mode on. There is no way back, so False asks for nothing and is
    // answered False rather than turning the mode on.
    if (function == 0 && s[2] == Py_True) {
      w.SetRealTime();
      Debug(kDebugInternal, Utils::FormatFuncMsg("Set Window as RealTime Window."));
      return true;
    }
    return false;
  });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"WindowSetPenSize", Utils::KeepsNothing<WindowSetPenSize>, METH_VARARGS, nullptr},
    {"DrawSetDrawOpacity", Utils::KeepsNothing<DrawSetDrawOpacity>, METH_VARARGS, nullptr},
    {"DrawGetDrawOpacity", Utils::KeepsNothing<DrawGetDrawOpacity>, METH_VARARGS, nullptr},
    {"DrawRotateTransform", Utils::KeepsNothing<DrawRotateTransform>, METH_VARARGS, nullptr},
    {"DrawTranslateTransform", Utils::KeepsNothing<DrawTranslateTransform>, METH_VARARGS, nullptr},
    {"DrawResetTransform", Utils::KeepsNothing<DrawResetTransform>, METH_VARARGS, nullptr},
    {"WindowClipWindow", Utils::KeepsNothing<WindowClipWindow>, METH_VARARGS, nullptr},
    {"WindowResetClip", Utils::KeepsNothing<WindowResetClip>, METH_O, nullptr},
    {"WindowSetFgColor", Utils::KeepsNothing<WindowSetFgColor>, METH_VARARGS, nullptr},
    {"WindowSetBgColor", Utils::KeepsNothing<WindowSetBgColor>, METH_VARARGS, nullptr},
    {"WindowSetWritePos", Utils::KeepsNothing<WindowSetWritePos>, METH_VARARGS, nullptr},
    {"WindowSetWriteIndent", Utils::KeepsNothing<WindowSetWriteIndent>, METH_VARARGS, nullptr},
    {"WindowSetWritePadding", Utils::KeepsNothing<WindowSetWritePadding>, METH_VARARGS, nullptr},
    {"WindowUseWinasCls", WindowUseWinasCls, METH_VARARGS, nullptr},
    {"WindowSetClsBitmap", WindowSetClsBitmap, METH_VARARGS, nullptr},
    {"WindowSetBool", WindowSetBool, METH_VARARGS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowDrawStateMethods() { return kMethods; }

}  // namespace Quorbind
