// The module-wide callables and sample objects a script hands the binding: the event callable, the
// converter of numpy int32 values, and the samples whose types mark special arguments.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace Quorbind::Utils {

// The peek sample a script submitted (null until then): an argument of its type is a true peek
// marker for the widget functions.
PyObject* SubmittedPeek();
PyObject* SubmittedRgbColor();
// The numpy int32 sample a script submitted (null until then); the number converter reads only
// its type.
PyObject* SubmittedNumpyInt32();
// The script's event callable (null while none is set).
PyObject* EventCallable();

}  // namespace Quorbind::Utils
