// Colour converters.
#include "python/ConvertColor.h"

#include <cstring>
#include <string>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"

namespace Quorbind {

using Quor::RgbColor;
using Quor::stColorGradient_t;

const char kColorNotFoundText[] =
    "Could not find color (color must be RGB, list, tuple, etc. in RGB format, i.e. (255,0,0) for red).";

namespace {

// Says item k of a colour that its reader could not take, when it is a number of a kind no reader
// takes (python/CallFrame.h): true when it was said, and the colour is then read as none.
bool SaysItemNotRead(PyObject* object, Py_ssize_t k) { return Utils::Said(Utils::SayItemNotRead(object, k)); }

bool IsRgbColorObject(PyObject* object) {
  return object && std::strcmp(Py_TYPE(object)->tp_name, "RgbColor") == 0;
}

// An int or a float (truncated) as a 32-bit component.
bool Component(PyObject* item, int& out) {
  if (!item) return false;
  if (PyFloat_Check(item)) {
    out = Utils::TruncateFloat(PyFloat_AS_DOUBLE(item));
    return true;
  }
  int32_t v;
  if (!Utils::ReadInt32(item, v)) return false;
  out = v;
  return true;
}

// Attribute of an "RgbColor" object read as an integer; missing or unreadable reads as 0.
int Attribute(PyObject* object, const char* name) {
  PyObject* value = PyObject_GetAttrString(object, name);
  if (!value) {
    PyErr_Clear();
    return 0;
  }
  int32_t v = 0;
  if (!Utils::ReadInt32(value, v)) v = 0;
  Py_DECREF(value);
  return v;
}

// The elements an array colour is read from: at least one dimension, data, one of the usable flags.
// The callers check the first dimension; the element count keeps a (3, 0) array from being read.
bool UsableArray(PyArrayObject* array) {
  return PyArray_NDIM(array) >= 1 && HasElements(array, 1) &&
         (PyArray_FLAGS(array) & (NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED | NPY_ARRAY_WRITEABLE));
}

bool ColorArrayType(int type) {
  return (type >= NPY_BYTE && type <= NPY_ULONG) || type == NPY_FLOAT || type == NPY_DOUBLE;
}

// Element k along the first axis as a component (floats truncated); false for one that cannot be.
// 8- and 16-bit elements count as unsigned whatever their sign: an int8 -1 is the byte 255.
bool ArrayComponent(PyArrayObject* array, npy_intp k, int& out) {
  const char* at = (const char*)PyArray_DATA(array) + k * PyArray_STRIDE(array, 0);
  switch (PyArray_TYPE(array)) {
    case NPY_BYTE:
    case NPY_UBYTE:
      out = (unsigned char)*at;
      return true;
    case NPY_SHORT:
    case NPY_USHORT: {
      uint16_t v;
      std::memcpy(&v, at, sizeof v);  // arrays need not be aligned
      out = v;
      return true;
    }
    default:
      break;
  }
  stElement_t e = ReadElement(array, at);
  if (!e.ok) return false;
  if (e.isFloat) {
    out = Utils::TruncateFloat(e.d);
    return true;
  }
  if (!e.fits32) return false;
  out = (int)e.i;
  return true;
}

}  // namespace

RgbColor NamedColor(const char* name) {
  bool found = false;
  RgbColor colour = Quor::CQuorkit::GetColor(name, &found);
  return found ? colour : RgbColor();
}

RgbColor Utils::GetPyColor(PyObject* object, const RgbColor& defaultColor) {
  RgbColor c = defaultColor;
  if (!object) return c;
  if (IsNumpyArray(object)) {
    auto* array = (PyArrayObject*)object;
    if (!UsableArray(array) || PyArray_DIM(array, 0) < 3 || !ColorArrayType(PyArray_TYPE(array))) return c;
    int v[3];
    for (int k = 0; k < 3; ++k)
      if (!ArrayComponent(array, k, v[k])) return c;
    return RgbColor(v[0], v[1], v[2]);
  }
  if (PyTuple_Check(object)) {
    if (PyTuple_GET_SIZE(object) < 3) return c;
    RgbColor read = c;
    int* channels[3] = {&read.red, &read.green, &read.blue};
    for (int k = 0; k < 3; ++k)
      if (!Component(PyTuple_GET_ITEM(object, k), *channels[k]) && SaysItemNotRead(object, k)) return c;
    return read;
  }
  if (PyList_Check(object)) {
    if (PyList_GET_SIZE(object) < 3) return c;
    int32_t v[3];
    for (int k = 0; k < 3; ++k)
      if (!ReadInt32(PyList_GET_ITEM(object, k), v[k])) {
        SaysItemNotRead(object, k);
        return c;
      }
    return RgbColor(v[0], v[1], v[2]);
  }
  if (PyUnicode_Check(object)) {
    std::optional<Quor::CString> text = GetPyString(object);
    return text ? NamedColor(text->GetText()) : c;
  }
  if (IsRgbColorObject(object))
    return RgbColor(Attribute(object, "red"), Attribute(object, "green"), Attribute(object, "blue"));
  return c;
}

stColorGradient_t Utils::GetPyColorA(PyObject* object, const stColorGradient_t& defaultColor,
                                     Quor::CString* colorText) {
  stColorGradient_t c = defaultColor;
  if (!object) return c;
  // The usual colour, a tuple of three ints, before the array check (which costs more than this).
  if (PyTuple_CheckExact(object) && PyTuple_GET_SIZE(object) == 3) {
    int32_t v[3];
    if (ReadInt32(PyTuple_GET_ITEM(object, 0), v[0]) && ReadInt32(PyTuple_GET_ITEM(object, 1), v[1]) &&
        ReadInt32(PyTuple_GET_ITEM(object, 2), v[2]))
      return stColorGradient_t::FromRgb(RgbColor(v[0], v[1], v[2]));
  }
  if (IsNumpyArray(object)) {
    auto* array = (PyArrayObject*)object;
    if (!UsableArray(array) || PyArray_DIM(array, 0) < 3 || !ColorArrayType(PyArray_TYPE(array))) return c;
    bool withOpacity = PyArray_DIM(array, 0) >= 4;
    int v[4] = {0, 0, 0, 255};
    for (int k = 0; k < (withOpacity ? 4 : 3); ++k)
      if (!ArrayComponent(array, k, v[k])) return c;
    if (withOpacity) return stColorGradient_t::FromRgba(Quor::RgbaColor{v[0], v[1], v[2], v[3]});
    return stColorGradient_t::FromRgb(RgbColor(v[0], v[1], v[2]));
  }
  if (PyTuple_Check(object)) {
    Py_ssize_t n = PyTuple_GET_SIZE(object);
    if (n < 3) return c;
    stColorGradient_t read = n == 3 ? stColorGradient_t::FromRgb(RgbColor())
                                    : stColorGradient_t::FromRgba(Quor::RgbaColor{-1, -1, -1, 128});
    int* channels[4] = {&read.color1.red, &read.color1.green, &read.color1.blue, &read.opacity1};
    // A number no reader takes among them is said, and the colour is then not read at all.
    for (int k = 0; k < (n == 3 ? 3 : 4); ++k)
      if (!Component(PyTuple_GET_ITEM(object, k), *channels[k]) && SaysItemNotRead(object, k)) return c;
    return read;
  }
  if (PyList_Check(object)) {
    if (PyList_GET_SIZE(object) < 3) return c;
    c = stColorGradient_t::FromRgb(RgbColor());
    int32_t v[3];
    for (int k = 0; k < 3; ++k)
      if (!ReadInt32(PyList_GET_ITEM(object, k), v[k])) {
        if (SaysItemNotRead(object, k)) return defaultColor;
        return c;
      }
    c.color1 = RgbColor(v[0], v[1], v[2]);
    return c;
  }
  if (PyUnicode_Check(object)) {
    std::optional<Quor::CString> text = GetPyString(object);
    if (!text) return c;
    c = stColorGradient_t::FromText(text->GetText());
    if (colorText && text->GetText()[0] && colorText->GetText() != text->GetText())
      *colorText = text->GetText();
    return c;
  }
  if (IsRgbColorObject(object)) {
    c.color1 = RgbColor(Attribute(object, "red"), Attribute(object, "green"), Attribute(object, "blue"));
    return c;
  }
  return c;
}

bool Utils::IsNumericColorText(const char* text) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '{') p++;
  while (*p == ' ' || *p == '\t') p++;
  // No colour name starts with a digit or a sign: such a text is meant as numbers, taken or not.
  return (*p >= '0' && *p <= '9') || *p == '-' || *p == '+';
}

bool Utils::GetPyGradient(PyObject* object, RgbColor& a, RgbColor& b) {
  if (!object || !PyUnicode_Check(object)) return false;
  std::optional<Quor::CString> text = GetPyString(object);
  if (!text) return false;
  std::string s = text->GetText();
  size_t comma = s.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == s.size()) return false;
  if (IsNumericColorText(s.c_str())) return false;
  a = NamedColor(s.substr(0, comma).c_str());
  b = NamedColor(s.substr(comma + 1).c_str());
  return true;
}

bool Utils::FillRgbPair(PyObject* r, PyObject* g, PyObject* b, RgbColor& color) {
  bool all = true;
  if (!Component(r, color.red)) all = false;
  if (!Component(g, color.green)) all = false;
  if (!Component(b, color.blue)) all = false;
  return all;
}

stQuorPyColor_t GetQuorPyColor(PyObject* object, PyObject** excType) {
  stQuorPyColor_t result;
  PyObject* type = PyExc_AttributeError;
  auto sub = [](const char* text) {
    Debug(kDebugInternal, Utils::FormatSubFuncMsg("GetQuorPyColor", "%s", text));
  };
  try {
    if (!object) throw "Invalid (nullptr) color value.";
    if (PyTuple_Check(object) || PyList_Check(object)) {
      bool isTuple = PyTuple_Check(object);
      sub(isTuple ? "Type is tuple." : "Type is list.");
      const char* bad = isTuple ? "Tuple is not correct (R,G,B) format for RGB color."
                                : "List is not correct (R,G,B) format for RGB color.";
      Py_ssize_t n = isTuple ? PyTuple_GET_SIZE(object) : PyList_GET_SIZE(object);
      if (n < 3) throw bad;
      PyObject* item[3];
      for (int k = 0; k < 3; ++k)
        item[k] = isTuple ? PyTuple_GET_ITEM(object, k) : PyList_GET_ITEM(object, k);
      if (!Utils::FillRgbPair(item[0], item[1], item[2], result.color)) {
        for (int k = 0; k < 3; ++k)
          if (int v; !Component(item[k], v)) {
            // Said first, then refused as the form it is; nothing of the list is read after the warning.
            SaysItemNotRead(object, k);
            break;
          }
        throw bad;
      }
      result.valid = true;
      return result;
    }
    if (IsRgbColorObject(object)) {
      sub("Type is RgbColor.");
      const char* bad = "RgbColor object is not correct (R,G,B) format for RGB color.";
      PyObject* v[3] = {};
      bool all = true;
      const char* names[3] = {"red", "green", "blue"};
      for (int k = 0; k < 3; ++k) {
        v[k] = PyObject_GetAttrString(object, names[k]);
        if (!v[k]) {
          PyErr_Clear();
          all = false;
        }
      }
      if (all) all = Utils::FillRgbPair(v[0], v[1], v[2], result.color);
      for (PyObject* o : v) Py_XDECREF(o);
      if (!all) {
        Debug(kDebugFatal, Utils::FormatFuncMsg("%s", bad));
        throw bad;
      }
      result.valid = true;
      return result;
    }
    if (IsNumpyArray(object)) {
      auto* array = (PyArrayObject*)object;
      auto fail = [&](PyObject* t, const char* text) {
        type = t;
        Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text));
        throw text;
      };
      if (PyArray_NDIM(array) != 1 || PyArray_STRIDE(array, 0) <= 0 || PyArray_DIM(array, 0) < 3)
        fail(PyExc_AttributeError, "Array is not correct (R,G,B) format for RGB color.");
      int t = PyArray_TYPE(array);
      if (t != NPY_LONG && t != NPY_DOUBLE)
        fail(PyExc_AttributeError, "Array is must be LONG or FLOAT for Rgb Value.");
      if (!PyArray_DATA(array)) fail(PyExc_MemoryError, "Could not get array memory.");
      int v[3];
      for (int k = 0; k < 3; ++k)
        if (!ArrayComponent(array, k, v[k]))
          fail(PyExc_AttributeError, "Array is not correct (R,G,B) format for RGB color.");
      result.color = RgbColor(v[0], v[1], v[2]);
      result.valid = true;
      return result;
    }
    return result;
  } catch (const char* text) {
    if (excType) *excType = type;
    if (!PyErr_Occurred()) PyErr_SetString(type, text);
    result.valid = false;
  }
  return result;
}

}  // namespace Quorbind
