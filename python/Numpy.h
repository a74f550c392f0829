// numpy's C interface for the binding: every file that reads or makes arrays includes this header,
// never numpy's own directly, so that they all share the one interface table ImportNumpy fills.
// Invariant: the table is filled once, by the module's start-up, before any module function runs;
// until then no array may be touched (IsNumpyReady tells).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define PY_ARRAY_UNIQUE_SYMBOL Quorbind_ARRAY_API
#ifndef QUOR_NUMPY_IMPORT_HERE
#define NO_IMPORT_ARRAY
#endif
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

namespace Quorbind {

// Imports numpy's interface with numpy's own procedure for the installed version (numpy 2 keeps
// it in numpy._core, older versions in numpy.core), which also checks the ABI and feature versions
// against the headers'. On failure prints the reason and raises ImportError; answers false.
bool ImportNumpy();
bool IsNumpyReady();

// True for an object of numpy's array type or a subtype; false before the import.
bool IsNumpyArray(PyObject* object);

// True when the array holds at least count elements in all. A reader that checks only the first
// dimension needs this too: an array shaped (2, 0) has two rows and not one element to read, and
// once the total is at least one, every dimension has an element at index 0.
bool HasElements(PyArrayObject* array, npy_intp count);

}  // namespace Quorbind
