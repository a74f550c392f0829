// What the developer-controls functions share: their argument conversions, registration with the
// main window as owner, and the call's translated options (the pending option text is dropped when
// the call ends).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <span>

#include "core/String.h"
#include "python/keywords/KeywordProcessor.h"

namespace Quor {
class CWindow;
}

namespace Quorbind {

namespace DevArgs {

// A str's UTF-8 text; anything else, or nothing, is empty.
Quor::CString Text(PyObject* value);
// A float truncated toward zero, or an int; anything else is no number.
std::optional<int> Number(PyObject* value);
// True only for the bool True.
bool Flag(PyObject* value);
// The object's registry id under kind (its existing id when registered before); 0 for null.
int Register(int kind, void* object);

struct stOptions_t {
  KwList list;
  Quor::CString text;
  Quor::CWindow* withText = nullptr;  // the main window holding the option text, when there is any
  stOptions_t() = default;
  stOptions_t(const stOptions_t&) = delete;
  stOptions_t& operator=(const stOptions_t&) = delete;
  ~stOptions_t();
  void Translate(PyObject** slots, PyObject* keywords);
};

}  // namespace DevArgs

// The settings functions' rows (python/functions/DevSettings.cpp), joined to the creators' slice.
std::span<const PyMethodDef> DevSettingsMethods();

}  // namespace Quorbind
