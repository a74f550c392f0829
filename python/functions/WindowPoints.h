// Readers of many points at once: a Python list of (x, y) pairs or a numpy array of members with
// two (or four) entries, into the toolkit's scratch arrays. Used by the point-list window functions
// and by the mouse-region function that adds points.
// Invariants:
// - count is 0 unless points were stored; a non-empty message means nothing may be drawn.
// - Array elements are read through memcpy at their real size (views need not be aligned, and
//   long is 8 bytes here); only arrays of at least two dimensions are read.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "core/SmallArray.h"

namespace Quorbind {

// Reads points into buffer; answers message (empty when the points were read).
const std::string& GetLocationList(std::string& message, Quor::CSmallArray8& buffer, PyObject* object,
                                   const char* name, int& count);
// The same for (x, y, w, h) rectangles, stored as ints.
const std::string& GetSizeRectList(std::string& message, Quor::CSmallArray16& buffer, PyObject* object,
                                   const char* name, int& count);

}  // namespace Quorbind
