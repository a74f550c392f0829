// Window functions that draw from many points at once (polygons, Bezier chains, curves, connected
// lines), the vector line, and line segments from numpy arrays; and the point-list readers they
// share with the mouse-region functions.
// Invariants:
// - Nothing is drawn unless every point was read: a reader's message ends the call first.
// - Point-count problems of WindowDrawPolygon are warnings: the call answers True and draws nothing.
//
// [SECTION] Readers        GetLocationList GetSizeRectList
// [SECTION] Point lists    WindowDrawPolygon
// [SECTION] Vector         WindowDrawVector
// [SECTION] Segments       WindowDrawLineSegments
// [SECTION] Method table
#include "python/functions/WindowPoints.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "options/KwFactories.h"
#include "options/VectorKw.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CfPointf;
using Quor::CWindow;
using Quor::stColorGradient_t;
using namespace WindowArgs;

// [SECTION] Readers

namespace {

// What the readers need of an array: a member count, entries per member, the two strides.
struct stArrayView_t {
  PyArrayObject* array;
  npy_intp members = 0;
  npy_intp entries = 0;
  npy_intp memberStride = 0;
  npy_intp entryStride = 0;
  const char* data = nullptr;
};

stArrayView_t View(PyObject* object) {
  stArrayView_t v{(PyArrayObject*)object};
  // A one-dimensional array has no second dimension or stride to read: it counts as having fewer
  // entries per member than any reader needs. An array without elements (some dimension 0) has no
  // members, whatever its first dimension says.
  if (PyArray_NDIM(v.array) >= 2) {
    v.members = HasElements(v.array, 1) ? PyArray_DIM(v.array, 0) : 0;
    v.entries = PyArray_DIM(v.array, 1);
    v.memberStride = PyArray_STRIDE(v.array, 0);
    v.entryStride = PyArray_STRIDE(v.array, 1);
  }
  v.data = (const char*)PyArray_DATA(v.array);
  return v;
}

bool IsStandard(PyArrayObject* array) {
  return (PyArray_FLAGS(array) & (NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED | NPY_ARRAY_WRITEABLE)) != 0;
}

bool IsLocationType(int type) { return IsInt32Family(type) || type == NPY_FLOAT || type == NPY_DOUBLE; }

const char* At(const stArrayView_t& v, npy_intp member, npy_intp entry) {
  return v.data + member * v.memberStride + entry * v.entryStride;
}

// Integers stay exact up to the float's precision; a 64-bit value is not cut to its low bits.
float ElementAsFloat(const stArrayView_t& v, npy_intp member, npy_intp entry) {
  return (float)ReadElement(v.array, At(v, member, entry)).d;
}

int ElementAsInt(const stArrayView_t& v, npy_intp member, npy_intp entry) {
  return Utils::TruncateFloat(ReadElement(v.array, At(v, member, entry)).d);
}

// Makes room for n elements; false when the memory is not there.
template <class T>
bool MakeRoom(Quor::CSmallArray<T>& buffer, Py_ssize_t n) {
  if (n > INT_MAX) return false;
  buffer.Resize((int)n);
  return buffer.GetElements() && buffer.IsOk();
}

std::string MemoryText(const char* name, Py_ssize_t items, const char* what) {
  return std::string("Could not draw ") + name + "due to memory allocation failure for " +
         std::to_string(items) + what;
}

// The array checks both readers share after the entries check: data, room, flags, element type.
// Answers false when the reader is done (message set, or no members).
template <class T>
bool CheckArray(std::string& message, Quor::CSmallArray<T>& buffer, const stArrayView_t& v,
                const char* name) {
  if (!v.data) {
    message = std::string("Input Location for ") + name + " array was empty.";
    return false;
  }
  if (v.members <= 0) return false;
  if (!MakeRoom(buffer, v.members)) {
    message = MemoryText(name, v.members, " location items.");
    return false;
  }
  if (!IsStandard(v.array)) {
    message = std::string("Non-Standard ") + name +
              " Type: Location Array must be ganeral C-type array of float or integer values.";
    return false;
  }
  if (!IsLocationType(PyArray_TYPE(v.array))) {
    message =
        std::string(name) +
        " Location array must be of type integer or float (specifically one of float32,float64,int,unsigned "
        "int, long, or unsigned long).";
    return false;
  }
  return true;
}

}  // namespace

const std::string& GetLocationList(std::string& message, Quor::CSmallArray8& buffer, PyObject* object,
                                   const char* name, int& count) {
  message.clear();
  count = 0;
  if (IsNumpyArray(object)) {
    stArrayView_t v = View(object);
    if (v.entries < 2) {
      message = std::string(name) +
                " location array must have at least two entries (X and Y values) for each member.";
      return message;
    }
    if (!CheckArray(message, buffer, v, name)) return message;
    CfPointf* out = buffer.GetElements();
    for (npy_intp m = 0; m < v.members; ++m)
      out[m] = CfPointf{ElementAsFloat(v, m, 0), ElementAsFloat(v, m, 1)};
    count = (int)v.members;
    return message;
  }
  if (PyList_Check(object)) {
    Py_ssize_t n = PyList_GET_SIZE(object);
    if (n == 0) return message;
    if (!MakeRoom(buffer, n)) {
      message = MemoryText(name, n, " location items.");
      return message;
    }
    CfPointf* out = buffer.GetElements();
    for (Py_ssize_t k = 0; k < n; ++k) {
      PyObject* item = PyList_GET_ITEM(object, k);
      bool pair = (PyList_Check(item) || PyTuple_Check(item)) && PySequence_Fast_GET_SIZE(item) > 1;
      // Items are ints or floats; anything else is refused rather than read as a stray value.
      auto x = pair ? ItemIntOrFloat(PySequence_Fast_ITEMS(item)[0]) : std::nullopt;
      auto y = pair ? ItemIntOrFloat(PySequence_Fast_ITEMS(item)[1]) : std::nullopt;
      if (!x || !y) {
        message =
            std::string(name) + " location value inside of a list must be an (x,y) location list or tuple.";
        return message;
      }
      out[k] = CfPointf{(float)*x, (float)*y};
    }
    count = (int)n;
    return message;
  }
  message = std::string("Location values for ") + name +
            "must be an (x,y) list or array of integer or float values.";
  return message;
}

const std::string& GetSizeRectList(std::string& message, Quor::CSmallArray16& buffer, PyObject* object,
                                   const char* name, int& count) {
  message.clear();
  count = 0;
  if (IsNumpyArray(object)) {
    stArrayView_t v = View(object);
    if (v.entries < 4) {
      message =
          std::string(name) + " location array must have at least four entries (x,y,w,h) for each member.";
      return message;
    }
    if (!CheckArray(message, buffer, v, name)) return message;
    Quor::stSizeRect_t* out = buffer.GetElements();
    for (npy_intp m = 0; m < v.members; ++m)
      out[m] = {ElementAsInt(v, m, 0), ElementAsInt(v, m, 1), ElementAsInt(v, m, 2), ElementAsInt(v, m, 3)};
    count = (int)v.members;
    return message;
  }
  if (PyList_Check(object)) {
    Py_ssize_t n = PyList_GET_SIZE(object);
    if (n == 0) return message;
    if (!MakeRoom(buffer, n)) {
      message = MemoryText(name, n, " location items.");
      return message;
    }
    Quor::stSizeRect_t* out = buffer.GetElements();
    for (Py_ssize_t k = 0; k < n; ++k) {
      auto r = Utils::GetPyIntRect(PyList_GET_ITEM(object, k), false);
      if (!r) {
        message = std::string(name) +
                  " size rect value inside of a list must be a size rect (x,y,w,h) location list or tuple.";
        return message;
      }
      out[k] = {(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
    }
    count = (int)n;
    return message;
  }
  message = std::string(" size rect location values for ") + name +
            "must be an (x,y,w,h) list or array of integer or float values.";
  return message;
}

namespace {

// [SECTION] Point lists

// Composed failure texts; see WindowDrawPolygon. One per thread: reading the points may run Python
// code, which lets another thread's call compose its own text meanwhile.
thread_local std::string g_errorText;

struct stDrawType_t {
  const char* name;
  bool (CWindow::*operation)(const CfPointf*, int, stColorGradient_t, const Quor::kwType::ckw&);
};

const stDrawType_t kDrawTypes[] = {
    {"Polygon", &CWindow::DrawPolygon},
    {"Polygon", &CWindow::FillPolygon},
    {"Beziers", &CWindow::DrawBezier},
    {"Beziers", &CWindow::FillBezier},
    {"Quad Beziers", &CWindow::DrawQuadBezierList},
    {"Quad Beziers", &CWindow::FillQuadBezierList},
    {"Curve", &CWindow::DrawCurve},
    {"Curve", &CWindow::FillCurve},
    {"Closed Curve", &CWindow::DrawClosedCurve},
    {"Closed Curve", &CWindow::FillClosedCurve},
    {"Draw Lines", &CWindow::DrawLines},
    {"Fill Lines", &CWindow::FillLines},
};

// The point-count text for a draw type; empty when the count suits it.
std::string CountProblem(int type, int count) {
  std::string text;
  auto given = [&](const char* what) { text += what + std::to_string(count) + " points were given."; };
  switch (type / 2) {
    case 0:
      if (count < 3) given("Polygons require at least 3 points. ");
      break;
    case 1:
      if (count < 4) given("Beziers require at least 4 points. ");
      if ((count - 1) % 3 != 0)
        given("Beziers require two control points for each point that is not the last point. ");
      break;
    case 2:
      if (count < 3) given("Quadratic Beziers require at least 3 points. ");
      if (count % 2 == 0)
        given("Beziers require one control point for each point that is not the last point. ");
      break;
    case 3:
      if (count < 1) text = "No Points were given for Curve function";
      break;
    case 4:
      if (count < 1) text = "No Points were given for Closed Curve function";
      break;
    default:
      if (count < 1) text = "No Points were given for Draw Lines or Fill Lines) function";
      break;
  }
  return text;
}

PyObject* WindowDrawPolygon(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawPolygon", "(id,Array,color,filled)", 4, args, kNotWindowText,
      [&](CWindow& w, PyObject** s, PyObject** exc) {
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        int type = std::clamp(Utils::GetPyInt(s[3], 0), 0, 11);
        const stDrawType_t& drawType = kDrawTypes[type];
        Quor::CSmallArray8 buffer;
        // The failure text is thrown as a pointer that the frame reads after this body has returned:
        // it lives in module storage, not in the body's frame.
        std::string& message = g_errorText;
        int count = 0;
        if (!GetLocationList(message, buffer, s[1], drawType.name, count).empty()) Fail(exc, message.c_str());
        message = CountProblem(type, count);
        if (!message.empty()) {
          Debug(kDebugWarning, Utils::WarnFuncMsg(PyExc_AttributeError, "%s", message.c_str()));
          return true;
        }
        stColorGradient_t color = Color(s[2], kWhite);
        (w.*drawType.operation)(buffer.GetElements(), count, color, list.Head());
        return true;
      });
}

// [SECTION] Vector

PyObject* WindowDrawVector(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawVector", "(id,x1,y1,x2,y2,linesize,color,**kwargs)", 7, args, kNotWindowText,
      [&](CWindow& w, PyObject** s, PyObject** exc) {
        auto x1 = IntOrFloat(s[1]), y1 = IntOrFloat(s[2]), x2 = IntOrFloat(s[3]), y2 = IntOrFloat(s[4]);
        double lineSize = Utils::GetPyDouble(s[5], 3.0);
        stColorGradient_t color = Color(s[6], kWhite);
        VkwList list;
        Quor::CString optionText;
        Utils::ProcessVectorKeywords(s, list, optionText, keywords);
        if (!x1 || !y1 || !x2 || !y2)
          Fail(exc, "p1 and p2 values must consist of either integer or float values.");
        w.DrawVector(Quor::CfPoint{*x1, *y1}, Quor::CfPoint{*x2, *y2}, color, lineSize, list.Head());
        return false;
      });
}

// [SECTION] Segments

bool IsColorType(int type) {
  return (type >= NPY_BYTE && type <= NPY_ULONG) || type == NPY_FLOAT || type == NPY_DOUBLE;
}

// A colour component: bytes and shorts unsigned, wider integers as they are, floats truncated.
int ColorComponent(const stArrayView_t& v, npy_intp member, npy_intp entry) {
  const char* at = At(v, member, entry);
  switch (PyArray_TYPE(v.array)) {
    case NPY_BYTE:
      return (uint8_t)*at;
    case NPY_SHORT: {
      uint16_t u;
      std::memcpy(&u, at, sizeof u);
      return u;
    }
    default: {
      stElement_t e = ReadElement(v.array, at);
      return e.isFloat ? Utils::TruncateFloat(e.d) : (int)e.i;
    }
  }
}

PyObject* WindowDrawLineSegments(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawLineSegments", "(id)", 5, args, kNotWindowText, [](CWindow& w, PyObject** s, PyObject** exc) {
        if (!IsNumpyArray(s[1]))
          Fail(exc, "Location value must be an array of (x,y) values (float or integer).");
        bool hasColors = IsNumpyArray(s[2]);
        int arraySize = IntOrTruncated(s[3]).value_or(0);
        int penSize = Utils::GetPyInt(s[4], 0);
        stColorGradient_t color = Color(s[5], kWhite);

        stArrayView_t loc = View(s[1]);
        if (loc.entries < 2)
          Fail(exc, "Location array must have at least two entries (X and Y values) for each member.");
        if (!loc.data) Fail(exc, "Input Locaiton array was empty.");
        if (loc.members < 2) return true;
        static constexpr char kNonStandard[] =
            "Non-Standard Type: Location Array must be ganeral C-type array of float or integer values.";
        if (!IsStandard(loc.array)) Fail(exc, kNonStandard);
        int locType = PyArray_TYPE(loc.array);
        if (!IsLocationType(locType))
          Fail(exc,
               "Location array must be of type integer or float (specifically one of "
               "float32,float64,int,unsigned "
               "int, long, or unsigned long).");

        stArrayView_t col{};
        if (hasColors) {
          col = View(s[2]);
          if (col.entries < 3)
            Fail(exc, "Location array must have at least 3 entries (Red,Green, and Blue) for each member.");
          if (!col.data) Fail(exc, "Input Location array was empty.");
          if (!IsStandard(col.array)) Fail(exc, kNonStandard);
          if (!IsColorType(PyArray_TYPE(col.array)))
            Fail(
                exc,
                "Color array must be of type byte, integer or float (specifically one of float32,float64,int,"
                "unsigned int, long, or unsigned long,byte, or unsigned byte).");
        }

        npy_intp count;
        if (arraySize != 0) {
          if (hasColors && col.members < arraySize)
            Fail(exc, "Color Array is smaller than the specified array size ('ArraySize').");
          if (loc.members < arraySize)
            Fail(exc, "Location Array is smaller than the specified array size ('ArraySize').");
          count = arraySize;
        } else {
          count = loc.members;
          if (hasColors && col.members != loc.members)
            Fail(exc,
                 "When the Array Size is not specified, the Location and Color data must be the same size.");
        }
        if (count < 2) return false;

        bool floats = locType == NPY_FLOAT || locType == NPY_DOUBLE;
        Quor::kwType::ckw pen = floats ? Quor::kw::PenSize((float)penSize) : Quor::kw::PenSize(penSize);
        for (npy_intp i = 0; i < count; ++i) {
          stColorGradient_t c =
              hasColors ? stColorGradient_t::FromValues(ColorComponent(col, i, 0), ColorComponent(col, i, 1),
                                                        ColorComponent(col, i, 2))
                        : color;
          if (floats)
            w.LineToExF(i == 0, ElementAsFloat(loc, i, 0), ElementAsFloat(loc, i, 1), c, pen);
          else
            w.LineToEx(i == 0, ElementAsInt(loc, i, 0), ElementAsInt(loc, i, 1), c, pen);
        }
        return false;
      });
}

// [SECTION] Method table

#define QUOR_KW(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS

const PyMethodDef kMethods[] = {
    {"WindowDrawPolygon", QUOR_KW(Utils::KeepsNothing<WindowDrawPolygon>), nullptr},
    {"WindowDrawVector", QUOR_KW(Utils::KeepsNothing<WindowDrawVector>), nullptr},
    {"WindowDrawLineSegments", Utils::KeepsNothing<WindowDrawLineSegments>, METH_VARARGS, nullptr},
};

#undef QUOR_KW

}  // namespace

std::span<const PyMethodDef> WindowPointsMethods() { return kMethods; }

}  // namespace Quorbind
