// Slider functions, the slider records behind slider ids, and the step of the event wait that
// copies linked sliders' positions into their Python lists.
// Invariants:
// - Records are made here only, never freed, and listed in creation order; one slider, one record.
// - Every function here runs on the Python thread with the interpreter lock held, so the records
//   need no lock (the event wait that reads setByScript runs on the same thread).
// - A slider whose window closed is detached, not freed: its calls answer neutrally.
//
// [SECTION] Records        AddSliderRecord SliderRecords UpdateLinkedSliders
// [SECTION] Functions      SliderGetPos SliderGetPosf SliderSetPos SliderSetPosf SliderMoved
// [SECTION] Method table
#include "controls/Slider.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "python/CallFrame.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "window/Window.h"

namespace Quorbind {

// [SECTION] Records

namespace {

std::vector<stSliderClass_t*>& Records() {
  static std::vector<stSliderClass_t*> records;
  return records;
}

}  // namespace

int32_t Utils::AddSliderRecord(Quor::CSlider* slider) {
  if (!slider) return 0;
  for (stSliderClass_t* record : Records())
    if (record->slider == slider)
      return AddScriptControl(ControlType::Slider, record, Quor::CWindow::GetMainWindow(), false);
  auto* record = new stSliderClass_t{};
  record->slider = slider;
  Records().push_back(record);
  return AddScriptControl(ControlType::Slider, record, Quor::CWindow::GetMainWindow(), false);
}

const std::vector<stSliderClass_t*>& Utils::SliderRecords() { return Records(); }

void Utils::UpdateLinkedSliders(bool trace) {
  // The trace goes to standard output as plain lines, after what Python has buffered there.
  if (trace) {
    FlushPythonOutput();
    std::printf("Looking for exec event -- num controls = %d\n", (int)ScriptControlCount());
  }
  for (stSliderClass_t* record : Records()) {
    if (!record->execCount) continue;
    if (trace) std::printf("Found active count in slider exec\n");
    if (!record->posList) continue;
    // The slider's own (integer) position: where it moved to, or where the script put it. The move
    // is taken with the list's own mark: SliderMoved still reports it to the script.
    Quor::stOptionalInt_t moved =
        record->slider ? record->slider->TakeMoveForLink() : Quor::stOptionalInt_t{};
    if (!moved.valid && !record->setByScript) continue;
    int position = moved.valid ? moved.value : record->slider ? record->slider->GetPos() : 0;
    if (trace) std::printf("Setting slider position\n");
    if (PyList_Check(record->posList) && PyList_GET_SIZE(record->posList) > 0) {
      PyObject* value = PyFloat_FromDouble(position);
      if (value)
        PyList_SetItem(record->posList, 0, value);  // steals value
      else
        PyErr_Clear();
    }
    record->setByScript = false;
  }
  if (trace) std::fflush(stdout);
}

namespace {

// [SECTION] Functions

// Tells a waiting event wait that a linked slider's position was set by the script.
void NoteScriptSet(stSliderClass_t& record) {
  if (!record.execCount) return;
  record.setByScript = true;
  if (Quor::CWindow* main = Quor::CWindow::GetMainWindow()) main->SendWidgetEvent(nullptr);
}

stSliderClass_t* Scan(PyObject* id) {
  return static_cast<stSliderClass_t*>(Utils::ScanScriptControl(id, ControlType::Slider));
}

PyObject* SliderGetPos(PyObject*, PyObject* arg) {
  if (!Utils::CheckArgument("SliderGetPos", 1, arg)) return nullptr;
  stSliderClass_t* record = Scan(arg);
  return PyLong_FromLong(record && record->slider ? record->slider->GetPos() : 0);
}

PyObject* SliderMoved(PyObject*, PyObject* arg) {
  if (!Utils::CheckArgument("SliderMoved", 1, arg)) return nullptr;
  stSliderClass_t* record = Scan(arg);
  return PyBool_FromLong(record && record->slider && record->slider->Moved(false).valid);
}

PyObject* SliderSetPos(PyObject*, PyObject* args) {
  PyObject* id = nullptr;
  PyObject* position = nullptr;
  if (!PyArg_UnpackTuple(args, "SliderSetPos", 1, 2, &id, &position)) return nullptr;
  if (!Utils::CheckArgument("SliderSetPos", 1, id) || !Utils::CheckArgument("SliderSetPos", 2, position))
    return nullptr;
  int32_t value = 0;
  if (!position || !PyLong_Check(id) || !PyLong_Check(position) || !Utils::ReadInt32(position, value))
    Py_RETURN_FALSE;
  stSliderClass_t* record = Scan(id);
  if (!record) Py_RETURN_FALSE;
  if (record->slider) record->slider->SetPos(value);
  NoteScriptSet(*record);
  Py_RETURN_TRUE;
}

PyObject* SliderGetPosf(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Slider, stSliderClass_t>(
      "GetPosf", "(id)", 1, args, kControlLookupText,
      [](PyObject**, stSliderClass_t& record) { return record.slider ? record.slider->GetPosf() : 0.0; });
}

PyObject* SliderSetPosf(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::Slider, stSliderClass_t>(
      "SetPosf", "(id)", 2, args, kControlLookupText,
      [](PyObject** s, PyObject** exc, stSliderClass_t& record) {
        std::optional<double> value;
        if (PyFloat_Check(s[1]))
          value = PyFloat_AS_DOUBLE(s[1]);
        else if (PyLong_Check(s[1]))
          value = WindowArgs::IntOrFloat(s[1]);
        if (!value) {
          Utils::SayNotReadAsNumber(s[1]);
          WindowArgs::Fail(exc, "Set Pos value must be a valid integer or floating-point value.");
        }
        double position = 0.0;
        if (record.slider) {
          record.slider->SetPosf(*value);
          position = record.slider->GetPosf();
        }
        NoteScriptSet(record);
        return position;
      });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"SliderGetPos", SliderGetPos, METH_O, "Returns the position of the slider"},
    {"SliderGetPosf", SliderGetPosf, METH_VARARGS, "Returns the position of the slider"},
    {"SliderSetPos", SliderSetPos, METH_VARARGS, nullptr},
    {"SliderSetPosf", SliderSetPosf, METH_VARARGS, nullptr},
    {"SliderMoved", SliderMoved, METH_O, "Returns true if the slider has been moved since last checked."},
};

}  // namespace

std::span<const PyMethodDef> SliderMethods() { return kMethods; }

}  // namespace Quorbind
