// Window functions for the fast shapes: lines and circles drawn with whole-pixel coordinates and no
// keyword options, straight into the window's back buffer. Each parses its own arguments.
//
// [SECTION] Lines     WindowDrawLineFast WindowDrawLine2 WindowDrawLineToFast
// [SECTION] Circles   WindowDrawCircleFast WindowDrawFilledCircleFast
// [SECTION] Method table
#include <optional>

#include "core/Points.h"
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
using Quor::stColorGradient_t;

namespace {

// Only red, green and blue of a converted colour are used: an opacity is dropped.
stColorGradient_t ColorArgument(PyObject* value, const RgbColor& fallback) {
  // The usual colour, three ints in a tuple, without the general converter's steps.
  if (value && PyTuple_CheckExact(value) && PyTuple_GET_SIZE(value) == 3) {
    // The components are read into a local, so a read that fails halfway leaves nothing behind. If
    // red and green of (10, 20, z) are read but z is not, c is dropped and the general converter
    // starts again from the whole tuple.
    stColorGradient_t c;
    if (Utils::ReadInt32(PyTuple_GET_ITEM(value, 0), c.color1.red) &&
        Utils::ReadInt32(PyTuple_GET_ITEM(value, 1), c.color1.green) &&
        Utils::ReadInt32(PyTuple_GET_ITEM(value, 2), c.color1.blue))
      return c;
  }
  // A null value, another type, a tuple of another length or a failed component read ends up here,
  // with the caller's fallback handed to the converter.
  stColorGradient_t converted = Utils::GetPyColorA(value, stColorGradient_t::FromRgb(fallback));
  return stColorGradient_t::FromRgb(converted.color1);
}

const RgbColor kWhite(255, 255, 255);
// The components lie outside 0 to 255, so an omitted second colour stays distinct from black, (0,
// 0, 0).
const RgbColor kNoColor(-1, -1, -1);

using WindowArgs::IntOrTruncated;

// Slots past a function's required count may be null, so the test must come before the conversion.
// An omitted pen gives 0.
int PenSize(PyObject* value) { return value ? Utils::GetPyInt(value, 0) : 0; }

// [SECTION] Lines

PyObject* WindowDrawLineFast(PyObject*, PyObject* args) {
  // The 7 is the required argument count, so slots 0 to 6 are filled when the body runs.
  return Utils::CallOwnFunc(
      "WindowDrawLineFast",
      "WindowDrawLineFast() - Parse returned fail. --> Need WindowDrawLine(id,x1,y1,x2,y2,color,PenSize).",
      "Not Enough Parameters. Need WindowDrawLine(id,x1,y1,x2,y2,color,PenSize).", 7, args,
      [](detail::stCall_t& call) {
        PyObject** s = call.slots;
        stColorGradient_t color = ColorArgument(s[5], kWhite);
        CWindow& window = detail::LookupWindow(call, s[0]);
        // All four are converted before any is tested, so one message covers them all. A float
        // loses its fraction: 10.9 becomes 10.
        auto x1 = IntOrTruncated(s[1]), y1 = IntOrTruncated(s[2]), x2 = IntOrTruncated(s[3]),
             y2 = IntOrTruncated(s[4]);
        int pen = PenSize(s[6]);
        // Fail must not return, because the optionals are dereferenced right below.
        if (!x1 || !y1 || !x2 || !y2)
          detail::Fail(call, PyExc_AttributeError, "x1,y2, x2, and y2 must be integer or float values.");
        window.DrawLineFast(*x1, *y1, *x2, *y2, color, pen);
        return true;
      });
}

// Stricter than the other line functions: coordinates must be Python ints, a float is refused
// instead of truncated, and there is no pen argument.
PyObject* WindowDrawLine2(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "WindowDrawLine2",
      "WindowDrawLine2() - Parse returned fail. --> Need WindowDrawLine(id,x1,y1,x2,y2,color).",
      "Not Enough Parameters. Need WindowDrawLine(id,x1,y1,x2,y2,color).", 6, args,
      [](detail::stCall_t& call) {
        PyObject** s = call.slots;
        stColorGradient_t color = ColorArgument(s[5], kWhite);
        int32_t v[4];
        // Slot 0 holds the id, so v[0] to v[3] come from slots 1 to 4. The loop stops at the first
        // bad value, and v is used only once all four are read.
        for (int i = 0; i < 4; ++i) {
          if (!PyLong_Check(s[i + 1]) || !Utils::ReadInt32(s[i + 1], v[i])) {
            // The offending value has to be reported before Fail, which leaves the function.
            Utils::SayNotReadAsNumber(s[i + 1]);
            detail::Fail(call, PyExc_AttributeError, "<bad format.  See function description>");
          }
        }
        // The window is looked up after the coordinates here, so with both a bad id and a bad
        // coordinate the coordinate is reported.
        CWindow& window = detail::LookupWindow(call, s[0]);
        window.DrawLine2(Quor::CPoint(v[0], v[1]), Quor::CPoint(v[2], v[3]), color);
        return true;
      });
}

// Only the end point is an argument. The start has to come from the window's own state, so the
// order of calls matters.
PyObject* WindowDrawLineToFast(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "WindowDrawLineToFast",
      "WindowDrawLineToFast() - Parse returned fail. --> Need WindowDrawLineto(id,x1,y1,color,PenSize).",
      "Not Enough Parameters. Need WindowDrawLineto(id,x1,y1,color,PenSize).", 5, args,
      [](detail::stCall_t& call) {
        PyObject** s = call.slots;
        stColorGradient_t color = ColorArgument(s[3], kWhite);
        CWindow& window = detail::LookupWindow(call, s[0]);
        auto x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]);
        int pen = PenSize(s[4]);
        if (!x || !y) detail::Fail(call, PyExc_AttributeError, "x1 and y2 must be integer or float values.");
        window.LineToFast(*x, *y, color, pen);
        return true;
      });
}

// [SECTION] Circles

PyObject* DrawCircle(PyObject* args, bool filled) {
  // Shared body of the outline and filled circles; both therefore report errors under the same
  // name. Only five arguments are required, so slots 5 and 6 may be null.
  return Utils::CallOwnFunc(
      "WindowDrawCircle",
      "WindowDrawCircle() - Parse returned fail. --> Need WindowDrawCircle(id,x,y,radius,color).",
      "Not Enough Parameters. Need WindowDrawCircle(id,x,y,radius,color).", 5, args,
      [&](detail::stCall_t& call) {
        PyObject** s = call.slots;
        CWindow& window = detail::LookupWindow(call, s[0]);
        stColorGradient_t color = ColorArgument(s[4], kWhite);
        // Read for outlines too, though only the filled branch passes it on.
        stColorGradient_t color2 = ColorArgument(s[5], kNoColor);
        int pen = PenSize(s[6]);
        // The test keeps the text from being formatted on each draw when this debug level is off.
        if (DebugWanted(kDebugInternal))
          Debug(kDebugInternal, Utils::FormatFuncMsg("rgbColor2 = %d,%d,%d", color2.color1.red,
                                                     color2.color1.green, color2.color1.blue));
        // Each value is tested before the next is converted, so the message names the first bad
        // one: with both x and radius wrong, only x is reported.
        auto x = IntOrTruncated(s[1]);
        if (!x)
          detail::Fail(call, PyExc_AttributeError,
                       "<bad format. X value is not int or float. See function description>");
        auto y = IntOrTruncated(s[2]);
        if (!y)
          detail::Fail(call, PyExc_AttributeError,
                       "<bad format. Y value is not int or float. See function description>");
        auto radius = IntOrTruncated(s[3]);
        if (!radius)
          detail::Fail(call, PyExc_AttributeError,
                       "<bad format. Radius value is not int or float. See function description>");
        if (filled)
          window.FillCircleFast(*x, *y, *radius, color, color2, pen);
        else
          window.DrawCircleFast(*x, *y, *radius, color, pen);
        return true;
      });
}

PyObject* WindowDrawCircleFast(PyObject*, PyObject* args) { return DrawCircle(args, false); }
PyObject* WindowDrawFilledCircleFast(PyObject*, PyObject* args) { return DrawCircle(args, true); }

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"WindowDrawLineFast", Utils::KeepsNothing<WindowDrawLineFast>, METH_VARARGS, nullptr},
    {"WindowDrawLine2", Utils::KeepsNothing<WindowDrawLine2>, METH_VARARGS, nullptr},
    {"WindowDrawLineToFast", Utils::KeepsNothing<WindowDrawLineToFast>, METH_VARARGS, nullptr},
    {"WindowDrawCircleFast", Utils::KeepsNothing<WindowDrawCircleFast>, METH_VARARGS, nullptr},
    {"WindowDrawFilledCircleFast", Utils::KeepsNothing<WindowDrawFilledCircleFast>, METH_VARARGS, nullptr},
};

}  // namespace

// The table has no null end entry, so callers must go by the span's size. It has static storage,
// which matters because Python function objects keep pointers to their PyMethodDef.
std::span<const PyMethodDef> WindowFastDrawMethods() { return kMethods; }

}  // namespace Quorbind
