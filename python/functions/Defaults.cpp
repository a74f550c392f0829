// Module functions for the application's start-up settings: the defaults file (naming it, switching
// it off, printing where it is searched) and the period of the window-update timer.
//
// [SECTION] Defaults file   SetDefaultsFile DisableDefaults DisplayDefaultPaths
// [SECTION] Timer           SetWinTimerUpdateMs
// [SECTION] Method table
#include "app/CQuorkit.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"

namespace Quorbind {

using Quor::CQuorkit;

namespace {

// [SECTION] Defaults file

// Answers 1 for a path given, whether or not the file could be read (the defaults read before then
// stay and are applied again).
PyObject* SetDefaultsFile(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("SetDefaultsFile", "(file string)", 1, args, [](PyObject** s) {
    Quor::CString path;
    if (PyUnicode_Check(s[0]))
      if (auto text = Utils::GetPyString(s[0])) path = text->GetText();
    if (!*path.GetText()) return 0;
    CQuorkit::SetDefaultsFile(path.GetText());
    return 1;
  });
}

PyObject* DisableDefaults(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DisableDefaults", "()", 0, args, [](PyObject**) {
    CQuorkit::DisableDefaults();
    return true;
  });
}

PyObject* DisplayDefaultPaths(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("DisplayDefaultPaths",
                            "DisplayDefaultPaths() - Parse returned fail. --> Need DisplayDefaultPaths()", "",
                            0, args, [](detail::stCall_t&) {
                              Utils::FlushPythonOutput();
                              CQuorkit::DisplayDefaultPaths();
                              return true;
                            });
}

// [SECTION] Timer

PyObject* SetWinTimerUpdateMs(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("SetWinTimerUpdateMs", "(update_ms)", 1, args,
                               [](PyObject** s, PyObject** excType) {
                                 int32_t ms = 0;
                                 if (PyFloat_Check(s[0])) {
                                   ms = Utils::TruncateFloat(PyFloat_AsDouble(s[0]));
                                 } else if (PyLong_Check(s[0])) {
                                   // Beyond 32 bits is beyond the largest period too: the nearer end of the
                                   // range answers.
                                   if (!Utils::ReadInt32(s[0], ms))
                                     ms = _PyLong_Sign(s[0]) < 0 ? INT32_MIN : INT32_MAX;
                                 } else {
                                   Utils::SayNotReadAsNumber(s[0]);
                                   static constexpr char kNotNumber[] = "Incoming value was not a number.";
                                   Debug(kDebugWarning, Utils::FormatFuncMsg("%s", kNotNumber));
                                   *excType = PyExc_AttributeError;
                                   throw kNotNumber;
                                 }
                                 return CQuorkit::SetWinUpdateTimerMs(ms);
                               });
}

// [SECTION] Method table

constexpr char kComment[] = "--comment--";

const PyMethodDef kMethods[] = {
    {"SetDefaultsFile", SetDefaultsFile, METH_VARARGS, kComment},
    {"DisableDefaults", DisableDefaults, METH_VARARGS, nullptr},
    {"DisplayDefaultPaths", DisplayDefaultPaths, METH_VARARGS, kComment},
    {"SetWinTimerUpdateMs", SetWinTimerUpdateMs, METH_VARARGS, kComment},
};

}  // namespace

std::span<const PyMethodDef> DefaultsMethods() { return kMethods; }

}  // namespace Quorbind
