// Shared steps of the own-parsing module functions.
#include "python/functions/FunctionFrame.h"

#include <cstring>

namespace Quorbind {

// CreateBitmap and CopyBitmap set this to 1 when the bitmap cannot be made or copied, and
// registering a new bitmap clears it; an input refused earlier leaves it unchanged.
uint8_t Utils::CanceledFlag = 0;
int32_t Utils::LinkedSliderCount = 0;

namespace {
// What the never-made id names: an object of its own, so that no other registration matches it.
char g_neverMade;
}  // namespace

int32_t Utils::g_neverMadeId = 0;

int32_t Utils::NeverMadeId() {
  // Zero stands for "not registered yet", so the first refusal registers the marker object and
  // later ones answer the stored id.
  if (!g_neverMadeId) g_neverMadeId = AddScriptControl(kNeverMadeKind, &g_neverMade, nullptr, false);
  return g_neverMadeId;
}

bool Utils::IsNeverMadeId(PyObject* id) {
  // Without the zero test an id of 0 would match before the first refusal.
  if (!g_neverMadeId || !id || !PyLong_Check(id)) return false;
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(id, &overflow);
  // A failed conversion also gives -1, so the pending exception is dropped to keep this test
  // silent.
  if (value == -1 && PyErr_Occurred()) PyErr_Clear();
  return !overflow && value == g_neverMadeId;
}

int32_t Utils::RegisterMade(int32_t kind, void* object, Quor::CWindow* owner) {
  // Asked before the object is looked at, so a refusal gives the never-made id even when the
  // object is null.
  if (Quor::SizeRefusalPending()) return NeverMadeId();
  return object ? AddScriptControl(kind, object, owner, false) : 0;
}

bool Utils::IsPeekMarker(PyObject* object, bool& peek) {
  if (!object) return false;
  // Python's bool cannot be subclassed, so the exact type test is enough; plain integers 0 and 1
  // are not markers.
  if (Py_IS_TYPE(object, &PyBool_Type)) {
    peek = object == Py_True;
    return true;
  }
  const char* typeName = Py_TYPE(object)->tp_name;
  if (typeName && std::strcmp(typeName, "__typePeekEvent") == 0) {
    peek = true;
    return true;
  }
  return false;
}

bool Utils::FindPeek(PyObject** slots) {
  for (int i = 0; i < kArgSlots && slots[i]; ++i) {
    bool peek = false;
    // The first marker settles it: with False before True the answer is no peek.
    if (IsPeekMarker(slots[i], peek)) return peek;
  }
  return false;
}

void Utils::FlushPythonOutput() {
  PyObject* out = PySys_GetObject("stdout");  // borrowed
  if (!out || out == Py_None) return;
  PyObject* done = PyObject_CallMethod(out, "flush", nullptr);
  if (done)
    Py_DECREF(done);
  else
    PyErr_Clear();  // a closed or odd stream is not this call's failure
}

namespace detail {

Quor::CWindow& LookupWindow(stCall_t& call, PyObject* id) {
  auto* window = static_cast<Quor::CWindow*>(LookupObject(call, id, ControlType::Window, kNotWindowText));
  if (!window) throw kNotWindowText;
  return *window;
}

// The pointer itself is thrown, so text must outlive the unwinding: pass a literal or a static
// array, not a local buffer.
void Fail(stCall_t& call, PyObject* type, const char* text, int level) {
  call.excType = type;
  Debug(level, Utils::FormatFuncMsg("%s", text));
  throw text;
}

bool BeginOwnCall(stCall_t& call, const char* name, const char* parseText, const char* fewText, int minArgs,
                  PyObject* args) {
  call.name = name;
  Utils::SetCurrentFunction(name);
  int count = Utils::UnpackArgs(name, args, call.slots);
  // Tested before the general negative check, so this outcome leaves without raising or reporting
  // anything here.
  if (count == Utils::kUnpackEnded) return false;
  if (count < 0) {
    PyErr_SetString(PyExc_LookupError, parseText);
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", parseText));
    return false;
  }
  if (count < minArgs) {
    PyErr_SetString(PyExc_AttributeError, fewText);
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", fewText));
    return false;
  }
  return true;
}

}  // namespace detail

}  // namespace Quorbind
