// The object registry: the integer ids Python holds for toolkit objects, and the named object kinds
// other modules of the process may add.
// Invariants:
// - Ids start at 1 and are never given out twice; a record is never removed.
// - The registry owns nothing: the objects it points to outlive their windows (they are detached,
//   never deleted), so a record never dangles and an address is never reused for another object.
// - A registration matches a record by object alone: registering an object again, under any kind,
//   answers its first id, whose record keeps its first kind.
// - Used from the Python thread only, with the interpreter lock held.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

namespace Quor {
class CWindow;
}

namespace Quorbind {

enum ControlType : int32_t {
  Window = 0,
  ImageView = 1,
  BeforeAfterImage = 2,
  Button = 3,
  Combobox = 4,
  InputBox = 5,
  ButtonGroup = 6,
  TextWidget = 7,
  Slider = 8,
  Bitmap = 9,
  Listbox = 10,
  DevControls = 11,
  ColorSelector = 14,
  ColorWheel = 15,
  WindowMouseRegion = 16,
  TurtleShell = 17,
  FirstNamedKind = 18,
};

struct stScriptControl_t {
  int32_t id;
  int32_t type;
  void* object;
  bool inUse;
  Quor::CWindow* owner;
  bool flag;
};

namespace Utils {

int32_t AddScriptControl(int32_t kind, void* object, Quor::CWindow* owner, bool flag);
// The object behind the id when it is of the expected kind. With an exception-type slot a failure
// raises IndexError (not an id, unknown id, other kind) or MemoryError (no object) and stores the
// type in the slot; without one it fails silently.
void* GetScriptControl(PyObject* id, int32_t kind, PyObject** excType);
const char* GetControlTypeName(int32_t kind);
// How many records the registry holds (records never go away).
int32_t ScriptControlCount();
int32_t AddControlType(const char* name);

}  // namespace Utils

}  // namespace Quorbind
