// Bitmap object functions (the pixel memory as a numpy array, the size, emptiness) and writing to a
// text widget.
// Invariants:
// - The array BitmapGetMemory answers is a view of the bitmap's own memory, never a copy. It holds
//   the module, not the bitmap: that is safe because a registered bitmap is never freed, resized or
//   given new memory for as long as the process runs (its record is never removed, and no module
//   function reallocates a registered bitmap). A function that wants to change a registered
//   bitmap's size must register a new bitmap instead.
// - A bitmap without usable memory answers None, never an array over nothing.
//
// [SECTION] Bitmap objects    BitmapGetMemory BitmapGetSize (also BitmapWidth, BitmapHeight) isEmpty isValid
// [SECTION] Text widgets      TextWidgetWrite
// [SECTION] Method table
#include <cstdio>

#include "controls/TextWidget.h"
#include "core/Bitmap.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Numpy.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"

namespace Quorbind {

using Quor::CBitmap;
using Quor::CTextWidget;

namespace {

constexpr char kBadBitmapText[] = "Bad Bitmap ID (Bitmap probably doesn't exist).";
constexpr char kNoControlText[] = "Could not find Control Object.";

bool Usable(const CBitmap& bitmap) { return bitmap.memory && !bitmap.IsInvalid(); }

// [SECTION] Bitmap objects

PyObject* BitmapGetMemory(PyObject* module, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::Bitmap, CBitmap, false>(
      "BitmapGetMemory", arg, kBadBitmapText, [module](CBitmap& bitmap) -> PyObject* {
        if (!Usable(bitmap)) Py_RETURN_NONE;
        npy_intp dims[3] = {bitmap.height, bitmap.width, 3};
        npy_intp strides[3] = {bitmap.stride, 3, 1};
        // numpy works the contiguity flags out from the strides: rows padded to four bytes make
        // an array that is aligned and writeable but not C-contiguous.
        PyObject* array = PyArray_New(&PyArray_Type, 3, dims, NPY_UBYTE, strides, bitmap.memory, 0,
                                      NPY_ARRAY_CARRAY, nullptr);
        if (!array) return nullptr;
        Py_INCREF(module);
        if (PyArray_SetBaseObject(reinterpret_cast<PyArrayObject*>(array), module) != 0) {
          // numpy has dropped the reference it was given.
          Py_DECREF(array);
          return nullptr;
        }
        Utils::FlushPythonOutput();
        std::fputs("SetBaseObject ok\n", stdout);
        std::fflush(stdout);
        return array;
      });
}

PyObject* BitmapGetSize(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::Bitmap, CBitmap, false>(
      "BitmapGetSize", arg, kBadBitmapText,
      [](CBitmap& bitmap) -> PyObject* { return Py_BuildValue("[ii]", bitmap.width, bitmap.height); });
}

PyObject* isEmpty(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Bitmap, CBitmap>(
      "isEmpty", "(bitmap id)", 1, args, kNoControlText,
      [](PyObject**, CBitmap& bitmap) { return !Usable(bitmap); });
}

PyObject* isValid(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Bitmap, CBitmap>(
      "isValid", "(bitmap id)", 1, args, kNoControlText,
      [](PyObject**, CBitmap& bitmap) { return Usable(bitmap); });
}

// [SECTION] Text widgets

PyObject* TextWidgetWrite(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallControlFunc<ControlType::TextWidget, CTextWidget>(
      "Write", "(text string,[optional] options", 2, args, kNoControlText,
      [keywords](PyObject** s, CTextWidget& widget) {
        auto text = Utils::GetPyString(s[1]);
        const char* written =
            text && text->GetText() && *text->GetText() ? text->GetText() : "<invalid text>";
        // The options are read so that unknown keywords are reported; none of them changes a write.
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        widget.Write(written);
        return true;
      });
}

// [SECTION] Method table

#define QUOR_KW(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS

const PyMethodDef kMethods[] = {
    {"BitmapGetMemory", BitmapGetMemory, METH_O, nullptr},
    {"BitmapGetSize", BitmapGetSize, METH_O, nullptr},
    {"BitmapWidth", BitmapGetSize, METH_O, nullptr},
    {"BitmapHeight", BitmapGetSize, METH_O, nullptr},
    {"isEmpty", isEmpty, METH_VARARGS, nullptr},
    {"isValid", isValid, METH_VARARGS, nullptr},
    {"TextWidgetWrite", QUOR_KW(TextWidgetWrite), nullptr},
};

}  // namespace

std::span<const PyMethodDef> BitmapObjectsMethods() { return kMethods; }

}  // namespace Quorbind
