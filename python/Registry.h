// The object registry: the integer ids Python holds for toolkit objects, and the named object kinds
// other modules of the process may add.
// Invariants:
// - Ids start at 1 and are never given out twice; a record is never removed.
// - The registry owns only the windows NewWindow made and the buttons made in them (a retirable
//   group); every other object outlives its window (detached, never deleted), so a record never
//   dangles and an address is never reused for another object.
// - A retirable group is deleted only once its window is closed, no call is in progress, the GUI
//   thread has settled since the window was seen closed, and no member was looked up by a function
//   that may keep what it looked up. Its records then name the kind's shared empty object (which
//   answers every call neutrally) and are stale: a registration never matches them.
// - A registration matches a record by object alone: registering an object again, under any kind,
//   answers its first id, whose record keeps its first kind.
// - A lookup by id, a registration and the end of a call take the same time however many records
//   and groups there are: ids and objects are indexed, and after the engine has destroyed windows
//   only the groups of those windows are looked at.
// - Used from Python threads (any of them) with the interpreter lock held, never from the GUI thread.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "engine/ReclaimWork.h"

namespace Quor {
class CWindow;
class CTextWidget;
}  // namespace Quor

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

// What becomes of a record's object when its window closes.
enum eRetire : uint8_t {
  kRetireNever = 0,   // kept for the process's life
  kRetireGroup = 1,   // deleted with its group (the window in home and its retirable controls)
  kRetirePinned = 2,  // was a group member, but something may keep it: the group is kept
  kRetireStale = 3,   // deleted; the object is the kind's shared empty one
};

struct stScriptControl_t {
  int32_t id;
  int32_t type;
  void* object;
  bool inUse;
  uint8_t retire;
  bool flag;
  Quor::CWindow* owner;
  Quor::CWindow* home;  // a group member's window; null otherwise
};

namespace Utils {

int32_t AddScriptControl(int32_t kind, void* object, Quor::CWindow* owner, bool flag);
// Registers an object the module made with new for the window home (for a window, itself): it
// joins home's retirable group when it is of a retirable kind, else it is registered as above.
int32_t AddGroupControl(int32_t kind, void* object, Quor::CWindow* owner, Quor::CWindow* home);
// Registers a text widget made in home. Its maker keeps it for the process, so it is never deleted;
// when home has a group, the widget goes along with it: once the group goes (deleted or kept), the
// widget lets go of what only a shown widget uses (its copy of the parent's pixels).
int32_t AddTextWidget(Quor::CTextWidget* widget, Quor::CWindow* owner, Quor::CWindow* home);
// The object behind the id when it is of the expected kind. With an exception-type slot a failure
// raises IndexError (not an id, unknown id, other kind) or MemoryError (no object) and stores the
// type in the slot; without one it fails silently. A group member found is pinned unless the caller
// keeps nothing of it beyond its call (keepsNothing: its frame's mark).
void* GetScriptControl(PyObject* id, int32_t kind, PyObject** excType, bool keepsNothing = false);
// The object behind the id for a caller that keeps nothing of it beyond its own call (a test entry
// point that closes a window or asks for its handle): a group member stays a member. Silent.
void* PeekScriptControl(PyObject* id, int32_t kind);
const char* GetControlTypeName(int32_t kind);
// How many records the registry holds (records never go away).
int32_t ScriptControlCount();

// Calls in progress: every frame counts itself in and out. When the last one ends, closed groups
// and settled engine records are reclaimed (ReclaimClosed).
// Several Python threads may have calls in progress at once: a call that runs Python code inside
// its frame (a callback, an object whose attributes are properties, a slow writer behind standard
// output, a __del__) lets another thread in, and the calls may then end in any order. So the count
// is only ever stepped up and down, never saved and written back, and nothing is reclaimed while
// any thread has a call open.
// A frame also knows whether its function keeps nothing it looks up (KeepsNothing in
// python/CallFrame.h marks such a function's row in the method table): the mark is the frame's own,
// and its lookups pass it on. A group member looked up by any other function, or outside every
// frame, is pinned and its group kept.
struct stCallState_t {
  // Frames open on every thread.
  uint32_t depth = 0;
  // Set by a marked function's row just before its frame opens, which takes it: nothing runs in
  // between that could let another thread in.
  bool nextKeepsNothing = false;
  // Set likewise by the row of a function the size bound may refuse, for its refusal to name it.
  const void* nextRow = nullptr;
  // Quor::g_reclaimWork when the registry last looked; kLookAgain while a closed group waits for
  // the GUI thread, so that every last call looks.
  uint64_t workSeen = 0;

  int Depth() const { return (int)depth; }
};
constexpr uint64_t kLookAgain = ~uint64_t{0};
// Hidden: every call reaches it directly rather than through the shared object's symbol table.
extern stCallState_t g_calls __attribute__((visibility("hidden")));
// Opens a frame; answers whether its function keeps nothing it looks up, and gives it its row.
inline bool EnterCall(const void*& row) {
  const bool keepsNothing = g_calls.nextKeepsNothing;
  row = g_calls.nextRow;
  g_calls.nextKeepsNothing = false;
  g_calls.nextRow = nullptr;
  ++g_calls.depth;
  return keepsNothing;
}
// The end of the last call: reclaims what closed or waits to be freed (ReclaimClosed).
void LeaveLastCall();
inline void LeaveCall() {
  // One load and a compare when nothing closed since the last look, however many windows are open.
  if (--g_calls.depth == 0 && Quor::g_reclaimWork.load(std::memory_order_acquire) != g_calls.workSeen)
    LeaveLastCall();
}
// Deletes the groups whose windows are closed and frees the engine's settled records; only while
// no call is in progress. Answers how many objects it deleted.
int ReclaimClosed();
// What the registry holds and has let go, for tests and benchmarks.
struct stRegistryCounts_t {
  int64_t records = 0;      // records, stale ones included
  int64_t stale = 0;        // records whose objects were deleted
  int64_t pending = 0;      // group members still waiting for their window to close
  int64_t pinned = 0;       // records of groups that are kept
  int64_t deleted = 0;      // objects deleted so far
  int64_t recordBytes = 0;  // bytes of the record table and its id index (their capacity)
  int64_t engineFreed = 0;  // engine records freed so far
  int64_t engineFreedBytes = 0;
  int64_t engineHeld = 0;    // retired engine records not yet freed
  int64_t engineListed = 0;  // records in the engine's control list (open windows and controls)
};
stRegistryCounts_t RegistryCounts();
int32_t AddControlType(const char* name);

}  // namespace Utils

}  // namespace Quorbind
