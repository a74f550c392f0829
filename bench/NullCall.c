/* A do-nothing extension function for the call-overhead benchmark: it takes its arguments the way a
   fast-drawing module function does (a positional tuple unpacked into slots) and answers True, so
   that the difference in time is what the module function does beyond being called. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

static PyObject* NullDraw(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* slots[19] = {0};
  if (!PyArg_UnpackTuple(args, "NullDraw", 0, 19, &slots[0], &slots[1], &slots[2], &slots[3], &slots[4],
                         &slots[5], &slots[6], &slots[7], &slots[8], &slots[9], &slots[10], &slots[11],
                         &slots[12], &slots[13], &slots[14], &slots[15], &slots[16], &slots[17], &slots[18]))
    return NULL;
  Py_RETURN_TRUE;
}

static PyMethodDef kMethods[] = {{"NullDraw", NullDraw, METH_VARARGS, NULL}, {NULL, NULL, 0, NULL}};
static struct PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT, "_quorbench_null", NULL, 0, kMethods, NULL, NULL, NULL, NULL};

PyMODINIT_FUNC PyInit__quorbench_null(void) { return PyModule_Create(&kModule); }
