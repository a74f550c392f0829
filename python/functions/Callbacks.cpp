// Module functions that register Python callables: the event callable, which runs once for every
// event any window reports, the numpy int32 converter, and the sample objects of special argument
// types.
// Invariants:
// - The GUI thread never takes the interpreter lock (the script's thread holds it while it waits
//   for the event the GUI thread is handling): the trampoline only queues a pending call, and the
//   interpreter runs the callable on its main thread between two bytecodes.
// - Nothing reaches the interpreter once it has begun to shut down: an atexit handler closes the
//   bridge and waits out a trampoline already inside it, before finalisation starts; a call queued
//   earlier finds the bridge closed and does nothing.
// - The interpreter's pending-call queue is small and fixed: when it is full, that event's call is
//   dropped (a script is told of events, not promised every one).
//
// [SECTION] Event bridge   EventCallbackTrampoline DispatchEvent CloseBridge
// [SECTION] Functions      SetEventCallback RemoveEventCallback SysSetEventCallback SysSubmitTypes
// TestCallback [SECTION] Method table
#include "python/functions/Callbacks.h"

#include <atomic>
#include <thread>

#include "app/CQuorkit.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"
#include "python/functions/Tables.h"

namespace Quorbind {

using Quor::CQuorkit;

namespace {

PyObject* g_eventCallable = nullptr;
PyObject* g_submitted[3] = {};  // RgbColor sample, peek sample, numpy int32 sample

// [SECTION] Event bridge

// Open while a callable may be called: set with the lock held, read by the GUI thread.
std::atomic<bool> g_bridgeOpen{false};
// Trampolines between their check of the bridge and their queueing.
std::atomic<int> g_trampolinesInside{0};
bool g_exitHandlerRegistered = false;

// Runs on the interpreter's main thread with the lock held. Always answers success: an exception
// of the callable is reported here and never surfaces in unrelated script code.
int DispatchEvent(void*) {
  if (!g_bridgeOpen.load(std::memory_order_acquire) || !Utils::EventCallable()) return 0;
  PyObject* callable = Utils::EventCallable();
  Py_INCREF(callable);  // the callable may remove itself while it runs
  PyObject* result = PyObject_CallNoArgs(callable);
  Py_DECREF(callable);
  if (result)
    Py_DECREF(result);
  else
    PyErr_Print();
  return 0;
}

// Called by the engine on the GUI thread for every event notification; touches no Python object.
void EventCallbackTrampoline(void*, void*) {
  g_trampolinesInside.fetch_add(1, std::memory_order_seq_cst);
  if (g_bridgeOpen.load(std::memory_order_seq_cst)) Py_AddPendingCall(DispatchEvent, nullptr);
  g_trampolinesInside.fetch_sub(1, std::memory_order_seq_cst);
}

// After this no trampoline queues anything: one that saw the bridge open is waited out (it is a
// few instructions long and never waits for anything itself).
void CloseBridge() {
  g_bridgeOpen.store(false, std::memory_order_seq_cst);
  CQuorkit::ClearEventCallback();
  while (g_trampolinesInside.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
}

PyObject* CloseBridgeAtExit(PyObject*, PyObject*) {
  CloseBridge();
  Py_RETURN_NONE;
}

PyMethodDef g_closeAtExit = {"_quorlet_close_event_bridge", CloseBridgeAtExit, METH_NOARGS, nullptr};

// Python's atexit handlers run before the interpreter starts to finalise, unlike the C library's.
bool RegisterExitHandler() {
  if (g_exitHandlerRegistered) return true;
  PyObject* function = PyCFunction_New(&g_closeAtExit, nullptr);
  PyObject* atexit = function ? PyImport_ImportModule("atexit") : nullptr;
  PyObject* done = atexit ? PyObject_CallMethod(atexit, "register", "O", function) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(atexit);
  Py_XDECREF(function);
  if (!done) {
    PyErr_Clear();
    return false;
  }
  g_exitHandlerRegistered = true;
  return true;
}

// [SECTION] Functions

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Replaces slot with a new reference to value.
void Keep(PyObject*& slot, PyObject* value) {
  Py_INCREF(value);
  Py_XSETREF(slot, value);
}

PyObject* SetEventCallback(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("SetEventCallback", "(event callback function)", 1, args, [](PyObject** s) {
    bool callable = PyCallable_Check(s[0]);
    Debug(kDebugInternal, Utils::FormatFuncMsg("Callable = %s", TrueFalse(callable)));
    if (!callable) {
      Debug(kDebugWarning, "Event callback parameter was not a valid function.");
      return 0;
    }
    // Without the exit handler the bridge could outlive the interpreter: refuse rather than risk it.
    if (!RegisterExitHandler()) {
      Debug(kDebugWarning, Utils::FormatFuncMsg("%s", "Could not arrange to stop events at exit."));
      return 0;
    }
    Keep(g_eventCallable, s[0]);
    g_bridgeOpen.store(true, std::memory_order_seq_cst);
    CQuorkit::SetEventCallback(EventCallbackTrampoline);
    return 0;
  });
}

PyObject* RemoveEventCallback(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("ResetEventCallback", "()", 0, args, [](PyObject**) {
    CloseBridge();
    Py_CLEAR(g_eventCallable);
    return true;
  });
}

PyObject* SysSetEventCallback(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc(
      "SetCallbackNumpyInt32", "(event callback function)", 1, args, [](PyObject** s) {
        bool callable = PyCallable_Check(s[0]);
        Debug(kDebugInternal, Utils::FormatFuncMsg("Callable = %s", TrueFalse(callable)));
        if (!callable) {
          Debug(kDebugWarning, "NumpyInt32 callback parameter was not a valid function.");
          return 0;
        }
        Utils::SetIntConversionCallable(s[0]);
        return 0;
      });
}

PyObject* SysSubmitTypes(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("SysSubmitTypes", "(RgbColor,Peek)", 2, args, [](PyObject** s) {
    // Samples are kept once: a later call only fills what is still empty.
    for (int i = 0; i < 3; ++i)
      if (!g_submitted[i] && s[i]) Keep(g_submitted[i], s[i]);
    if (s[2]) Utils::SetNumpyIntSample(Utils::SubmittedNumpyInt32());
    return true;
  });
}

PyObject* TestCallback(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("TestCallback", "()", 1, args, [](PyObject** s) -> PyObject* {
    bool callable = PyCallable_Check(s[0]);
    Debug(kDebugInternal, Utils::FormatFuncMsg("Callable = %s", TrueFalse(callable)));
    if (!callable) return PyLong_FromLong(0);
    PyObject* arguments = Py_BuildValue("(ii)", 5, 10);
    if (!arguments) return nullptr;
    PyObject* result = PyObject_CallObject(s[0], arguments);
    Py_DECREF(arguments);
    if (result && PyLong_Check(result))
      Debug(kDebugInternal, Utils::FormatFuncMsg("%s", "Return Value Long"));
    return result;
  });
}

// [SECTION] Method table

constexpr char kComment[] = "--comment--";

const PyMethodDef kMethods[] = {
    {"SetEventCallback", SetEventCallback, METH_VARARGS, kComment},
    {"RemoveEventCallback", RemoveEventCallback, METH_VARARGS, kComment},
    {"SysSetEventCallback", SysSetEventCallback, METH_VARARGS,
     "Temporary function to retrieve numpy.Int32 values."},
    {"SysSubmitTypes", SysSubmitTypes, METH_VARARGS, nullptr},
    {"TestCallback", TestCallback, METH_VARARGS, kComment},
};

}  // namespace

PyObject* Utils::SubmittedRgbColor() { return g_submitted[0]; }
PyObject* Utils::SubmittedPeek() { return g_submitted[1]; }
PyObject* Utils::SubmittedNumpyInt32() { return g_submitted[2]; }
PyObject* Utils::EventCallable() { return g_eventCallable; }

std::span<const PyMethodDef> CallbacksMethods() { return kMethods; }

}  // namespace Quorbind
