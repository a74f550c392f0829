// Argument readers shared by the window drawing, point-list, menu and size functions: coordinates
// that remember whether they came as ints, whole-pixel points, the open flag, colour defaults and
// the one way a template body fails with a text.
// Invariant: a reader never raises; the body decides what an unreadable argument means.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>

#include "core/Color.h"
#include "core/Points.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/DebugOut.h"

namespace Quorbind::WindowArgs {

inline const Quor::stColorGradient_t kWhite = Quor::stColorGradient_t::FromRgb(Quor::RgbColor(255, 255, 255));
// Unset colour: the drawing operation takes its colour from the options or its own default.
inline const Quor::stColorGradient_t kUnset{};

// Ends a template body: stores the exception type, reports the text at level, throws it for the
// frame to raise.
[[noreturn]] inline void Fail(PyObject** excType, const char* text, int level = kDebugFatal,
                              PyObject* type = PyExc_AttributeError) {
  *excType = type;
  Debug(level, Utils::FormatFuncMsg("%s", text));
  throw text;
}

// A number that remembers its kind, so a call can pick the integer or the float operation.
struct stNum_t {
  bool valid = false;
  bool isInt = false;
  int i = 0;
  float f = 0;
};

inline stNum_t Number(PyObject* value) {
  stNum_t n;
  Utils::stPyNumber_t r = Utils::GetPyNumber(value);
  if (!r.valid) return n;
  n.valid = true;
  if (r.i) {
    n.isInt = true;
    n.i = *r.i;
    n.f = (float)*r.i;
  } else {
    n.f = *r.f;
  }
  return n;
}

// An item's int, or its float truncated toward zero; empty for anything else (its reader says it).
inline std::optional<int32_t> ItemOrTruncated(PyObject* value) {
  if (PyFloat_Check(value)) return Utils::TruncateFloat(PyFloat_AS_DOUBLE(value));
  int32_t i;
  if (PyLong_Check(value) && Utils::ReadInt32(value, i)) return i;
  return std::nullopt;
}

// An int, or a float truncated toward zero; empty for anything else (a missing argument included).
inline std::optional<int32_t> IntOrTruncated(PyObject* value) {
  if (!value) return std::nullopt;
  const std::optional<int32_t> read = ItemOrTruncated(value);
  if (!read && !PyLong_Check(value)) Utils::SayNotReadAsNumber(value);
  return read;
}

// An item's int (bool included) or float as a double; empty for anything else (its reader says it).
inline std::optional<double> ItemIntOrFloat(PyObject* value) {
  if (!value) return std::nullopt;
  if (PyFloat_Check(value)) return PyFloat_AS_DOUBLE(value);
  if (PyLong_Check(value)) {
    double d = PyLong_AsDouble(value);
    if (d == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return std::nullopt;
    }
    return d;
  }
  return std::nullopt;
}

// A Python int (bool included) or float as a double; empty for anything else.
inline std::optional<double> IntOrFloat(PyObject* value) {
  const std::optional<double> read = ItemIntOrFloat(value);
  if (!read && value) Utils::SayNotReadAsNumber(value);
  return read;
}

// A whole-pixel point from a list or tuple of at least two items. Float items are truncated (not
// read as 0, which would move a vertex silently); an item that is no number counts as 0.
inline std::optional<Quor::CPoint> WholePoint(PyObject* value) {
  if (!value || !(PyList_Check(value) || PyTuple_Check(value)) || PySequence_Fast_GET_SIZE(value) < 2)
    return std::nullopt;
  // Each item is read before any is said: nothing of the point is read after a warning about it.
  PyObject** items = PySequence_Fast_ITEMS(value);
  const std::optional<int32_t> x = ItemOrTruncated(items[0]), y = ItemOrTruncated(items[1]);
  for (int k = 0; k < 2; ++k)
    if (!(k ? y : x) && Utils::Said(Utils::SayItemNotRead(value, k))) return Quor::CPoint(0, 0);
  return Quor::CPoint(x.value_or(0), y.value_or(0));
}

// The open/closed flag of the shape functions: only True itself selects the outline.
inline bool OpenFlag(PyObject* value) { return value == Py_True; }

// Menu and size flags: only False itself switches them off.
inline bool TrueUnlessFalse(PyObject* value) { return value != Py_False; }

inline Quor::stColorGradient_t Color(PyObject* value, const Quor::stColorGradient_t& fallback) {
  return Utils::GetPyColorA(value, fallback);
}

}  // namespace Quorbind::WindowArgs
