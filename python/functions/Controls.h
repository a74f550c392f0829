// What the control functions share: the slider record the registry holds for a slider, the lookup
// texts of the control frames, and the registry scan that answers quietly instead of raising.
// Invariants:
// - A slider record lives for the whole process (the registry points at it); the list of records
//   the event wait visits holds every record registered, in creation order.
// - The front ends behind the records are never freed (they are detached when their window
//   closes), so a record's slider pointer never dangles.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <vector>

#include "python/Registry.h"

namespace Quor {
class CSlider;
}

namespace Quorbind {

inline constexpr char kButtonLookupText[] = "Could not find Button Object.";
inline constexpr char kControlLookupText[] = "Could not find Control Object.";

// The record behind a slider id.
struct stSliderClass_t {
  int execCount = 0;                // 1 while a Python list is linked to the slider's position
  PyObject* posList = nullptr;      // the linked list (strong reference); item 0 receives the position
  bool setByScript = false;         // the script set the position since the last event wait
  Quor::CSlider* slider = nullptr;  // may be null when creation failed
};

namespace Utils {

// Registers a new slider record for the slider (one record per slider: a slider already held by a
// record answers that record's id). 0 when slider is null: nothing is registered.
int32_t AddSliderRecord(Quor::CSlider* slider);
// Every slider record, in creation order (the linked-slider step of the event wait walks them).
const std::vector<stSliderClass_t*>& SliderRecords();
// Copies the position of every linked slider that moved, or that the script set, into item 0 of
// its list as a float, and clears the script-set marks; with trace, each step is written on
// standard output. Called by the event wait while sliders are linked: traced before the wait when an
// event is pending, and quietly once the wait returns.
void UpdateLinkedSliders(bool trace);

// The quiet registry scan: the object of the first record whose id is the int id, when it is of
// kind and holds an object; null otherwise. Raises nothing, reports nothing.
inline void* ScanScriptControl(PyObject* id, int32_t kind) {
  if (!id || !PyLong_Check(id)) return nullptr;
  return GetScriptControl(id, kind, nullptr);
}

}  // namespace Utils

}  // namespace Quorbind
