// The one place that fills numpy's interface table.
#define QUOR_NUMPY_IMPORT_HERE
#include "python/Numpy.h"

namespace Quorbind {

namespace {
bool g_numpyReady = false;
}

bool ImportNumpy() {
  if (g_numpyReady) return true;
  if (_import_array() < 0) {
    // numpy's own text says why (missing, ABI, feature version, byte order); the import's failure
    // is ours.
    PyErr_Print();
    PyErr_SetString(PyExc_ImportError, "numpy.core.multiarray failed to import");
    return false;
  }
  g_numpyReady = true;
  return true;
}

bool IsNumpyReady() { return g_numpyReady; }

bool IsNumpyArray(PyObject* object) { return g_numpyReady && object && PyArray_Check(object); }

bool HasElements(PyArrayObject* array, npy_intp count) {
  return array && PyArray_DATA(array) && PyArray_SIZE(array) >= count;
}

}  // namespace Quorbind
