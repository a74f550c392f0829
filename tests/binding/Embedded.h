// The embedded interpreter the binding tests run in: started once, with the module _quorlet built in
// (so its load-time path runs as an import would run it: toolkit, main window, numpy), and a
// recorder of the Python warnings the binding issues.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

extern "C" PyObject* PyInit__quorlet();

namespace quortest {

// A new reference, released at the end of its scope.
class PyRef {
 public:
  PyRef() = default;
  explicit PyRef(PyObject* o) : m_o(o) {}
  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;
  PyRef(PyRef&& other) noexcept : m_o(std::exchange(other.m_o, nullptr)) {}
  ~PyRef() { Py_XDECREF(m_o); }
  PyObject* get() const { return m_o; }
  explicit operator bool() const { return m_o != nullptr; }

 private:
  PyObject* m_o = nullptr;
};

inline PyObject* MainDict() { return PyModule_GetDict(PyImport_AddModule("__main__")); }

// Runs statements in __main__; fails the test with the Python error when they raise.
inline void Exec(const char* code) {
  PyRef r(PyRun_String(code, Py_file_input, MainDict(), MainDict()));
  if (!r) {
    PyErr_Print();
    ADD_FAILURE() << "Python raised running: " << code;
  }
}

// The value of an expression evaluated in __main__ (a new reference).
inline PyRef Eval(const char* expression) {
  PyRef r(PyRun_String(expression, Py_eval_input, MainDict(), MainDict()));
  if (!r) {
    PyErr_Print();
    ADD_FAILURE() << "Python raised evaluating: " << expression;
  }
  return r;
}

// The warnings recorded since the last call, as "Category: text", and the record emptied.
inline std::vector<std::string> TakeWarnings() {
  std::vector<std::string> out;
  PyObject* record = PyDict_GetItemString(MainDict(), "_warned");
  if (!record) return out;
  for (Py_ssize_t i = 0; i < PyList_Size(record); ++i)
    out.push_back(PyUnicode_AsUTF8(PyList_GetItem(record, i)));
  PyList_SetSlice(record, 0, PyList_Size(record), nullptr);
  // A warning without a Python frame is remembered in a module's registry; forget it, so that the
  // next case issuing the same text is recorded again.
  PyRef cleared(PyRun_String(
      "[m.__dict__['__warningregistry__'].clear() for m in list(sys.modules.values()) "
      "if isinstance(getattr(m, '__dict__', None), dict) and '__warningregistry__' in m.__dict__]",
      Py_eval_input, MainDict(), MainDict()));
  PyErr_Clear();
  return out;
}

class EmbeddedPython : public ::testing::Environment {
 public:
  void SetUp() override {
    if (Py_IsInitialized()) return;
    PyImport_AppendInittab("_quorlet", PyInit__quorlet);
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    // The program runs from the build tree: tell the interpreter where its library is, unless the
    // environment says so already.
    if (!getenv("PYTHONHOME")) PyConfig_SetBytesString(&config, &config.home, QUOR_PYTHON_HOME);
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    ASSERT_FALSE(PyStatus_Exception(status)) << (status.err_msg ? status.err_msg : "");
    Exec(
        "import sys, warnings, numpy, _quorlet\n"
        "_warned = []\n"
        "warnings.simplefilter('always')\n"
        "def _record(message, category, filename, lineno, file=None, line=None):\n"
        "    _warned.append(category.__name__ + ': ' + str(message))\n"
        "warnings.showwarning = _record\n"
        "class Opt:\n"
        "    def __init__(self, text):\n"
        "        self._opt__text = text\n");
  }
  // The interpreter is never finalized: the toolkit's GUI thread outlives every test.
};

}  // namespace quortest
