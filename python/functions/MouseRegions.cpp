// Window functions for mouse regions: the region id a window hands out, and the functions that
// add, move, query, report and draw the region's points by that id.
// Invariants:
// - A region id names a window, not a region: every call fetches the window's region anew, so an
//   id stays usable as long as its window id is. A window that has closed answers with the
//   toolkit's shared empty region, which refuses points, so closed windows share nothing.
// - Every WindowGetMouseRegion call makes a record and an id of its own; all ids of one window
//   name its one region. Records are never freed, so a script that asks in its loop grows the
//   registry by one record per call.
// - The region serialises its own state (the GUI thread updates it too); the functions here only
//   call it and never hold a point across calls.
//
// [SECTION] Region records    WindowGetMouseRegion GetMouseRegionWindowControlID
// [SECTION] Points            MouseRegionAddPoint MouseRegionAddPoints MouseRegionSetPos
//                             MouseRegionSetBoundBox MouseRegionRemoveBoundBox MouseRegionResetPoints
//                             MouseRegionSetOptions MouseRegionKillPassedEvents MouseRegionSetPoint
//                             MouseRegionSetAutoDraw MouseRegionResetSelected
// [SECTION] Reports           MouseRegionGetNumIndexes MouseRegionGetUserIDIndex
//                             MouseRegionGetCurrentHighlight MouseRegionGetCurrentSelection
//                             MouseRegionHighlightChanged MouseRegionSelectionChanged
//                             MouseRegionMouseDragEvent MouseRegionMouseDragEnded MouseRegionEventReady
//                             MouseRegionUpdatePoints MouseRegionAutoDraw MouseRegionGetPoint
//                             MouseRegionGetRegion MouseRegionGetDisplayIndex MouseRegionGetLastHighlight
//                             MouseRegionGetLastSelected
// [SECTION] Method table
#include <cstdint>
#include <optional>
#include <string>

#include "app/CQuorkit.h"
#include "core/Points.h"
#include "core/SmallArray.h"
#include "draw/MouseRegion.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/functions/WindowPoints.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CMouseRegion;
using Quor::CWindow;
using namespace WindowArgs;

// The registry's record behind a region id: the registry id of the window whose region it names.
struct stMouseRegionClass_t {
  int32_t windowId = 0;
  int32_t made = 1;
};

namespace {

constexpr char kNotObjectText[] = "Input object was not valid";
constexpr char kNoWindowText[] = "Could not find Window attached to Mouse Region.";

CWindow* MainWindow() {
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  return app ? app->GetMainWindow() : nullptr;
}

// The window's region as it stands (its options untouched), made with default options when the
// window has none yet, the shared empty region when the window is no longer valid. Fails when
// the registry holds no window under the id.
CMouseRegion& FetchRegion(const stMouseRegionClass_t& record, PyObject** exc) {
  PyObject* id = PyLong_FromLong(record.windowId);
  if (!id) throw std::bad_alloc();
  // Only the region functions fetch a region, and they use the window for their call alone: the
  // lookup keeps nothing.
  auto* window = static_cast<CWindow*>(Utils::GetScriptControl(id, ControlType::Window, nullptr, true));
  Py_DECREF(id);
  if (!window) Fail(exc, kNoWindowText);
  // A window being closed no longer binds its record; its own region is not handed out then.
  Quor::stWinExtras_t* extras = window->GetEngineRecord() ? window->GetExtras() : nullptr;
  CMouseRegion* region = extras && extras->mouseRegion ? extras->mouseRegion : window->GetMouseRegion();
  if (!region) Fail(exc, kNoWindowText);
  return *region;
}

// The frame of the region functions: lookup of the region id, then the region fetch.
template <class Body>
PyObject* RegionCall(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return Utils::CallObjectFunc<ControlType::WindowMouseRegion, stMouseRegionClass_t>(
      name, usage, minArgs, args, kNotObjectText,
      [&](stMouseRegionClass_t& record, PyObject** s, PyObject** exc) {
        CMouseRegion& region = FetchRegion(record, exc);
        return body(region, s, exc);
      });
}

// The same with the call's options translated first.
template <class Body>
PyObject* RegionCallWithOptions(const char* name, const char* usage, int minArgs, PyObject* args,
                                PyObject* keywords, Body&& body) {
  return Utils::CallObjectFunc<ControlType::WindowMouseRegion, stMouseRegionClass_t>(
      name, usage, minArgs, args, kNotObjectText,
      [&](stMouseRegionClass_t& record, PyObject** s, PyObject** exc) {
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        CMouseRegion& region = FetchRegion(record, exc);
        return body(region, s, exc, list.Head());
      });
}

// Only True itself is true.
bool IsTrue(PyObject* value) { return value == Py_True; }

// A Python int (a bool included) that fits 32 bits.
std::optional<int32_t> StrictInt(PyObject* value) {
  int32_t i;
  if (value && PyLong_Check(value) && Utils::ReadInt32(value, i)) return i;
  if (value && !PyLong_Check(value)) Utils::SayNotReadAsNumber(value);
  return std::nullopt;
}

// [SECTION] Region records

PyObject* WindowGetMouseRegion(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "GetWindowMouseRegion", "(id)", 1, args, kNotWindowText,
      [&](CWindow& window, PyObject** s, PyObject** exc) -> int {
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        // A closed window answers with the toolkit's shared empty region.
        if (!window.GetMouseRegion(list.Head())) Fail(exc, kNoWindowText);
        int32_t windowId = 0;
        Utils::ReadInt32(s[0], windowId);
        // The registry keeps the record for the rest of the process.
        auto* record = new stMouseRegionClass_t{windowId, 1};
        return Utils::AddScriptControl(ControlType::WindowMouseRegion, record, MainWindow(), false);
      });
}

PyObject* GetMouseRegionWindowControlID(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::WindowMouseRegion, stMouseRegionClass_t>(
      "GetMouseRegionWindowControlID", "(id)", 2, args, kNotObjectText,
      [](stMouseRegionClass_t& record, PyObject**) -> int { return record.windowId; });
}

// [SECTION] Points

constexpr char kRectText[] = "One or more input values (x,y,width,height) were not integer or float values.";
constexpr char kIndexText[] = "Index was not a valid integer.";

int AddOne(CMouseRegion& region, bool pointKind, int x, int y, int w, int h,
           const Quor::kwType::ckw& options) {
  return pointKind ? region.AddPoint(POINT{x, y}, POINT{w, h}, options)
                   : region.AddPointRect(POINT{x, y}, POINT{w, h}, options);
}

PyObject* MouseRegionAddPoint(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::WindowMouseRegion, stMouseRegionClass_t>(
      "MouseRegionAddPoint", "(id,x,y,w,h,type)", 6, args, kNotObjectText,
      [&](stMouseRegionClass_t& record, PyObject** s, PyObject** exc) -> bool {
        std::optional<int32_t> x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]), w = IntOrTruncated(s[3]),
                               h = IntOrTruncated(s[4]);
        const bool pointKind = IsTrue(s[5]);
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        if (!x || !y || !w || !h) Fail(exc, kRectText);
        CMouseRegion& region = FetchRegion(record, exc);
        return AddOne(region, pointKind, *x, *y, *w, *h, list.Head()) >= 0;
      });
}

PyObject* MouseRegionAddPoints(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::WindowMouseRegion, stMouseRegionClass_t>(
      "MouseRegionAddPoints", "(id,loc data,type)", 3, args, kNotObjectText,
      [&](stMouseRegionClass_t& record, PyObject** s, PyObject** exc) -> bool {
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        const bool pointKind = IsTrue(s[2]);
        Quor::CSmallArray16 rects;
        // Thrown as a pointer the frame reads after this body has returned: module storage, one per
        // thread (reading the list may run Python code, which lets another thread's call in).
        thread_local std::string message;
        int count = 0;
        GetSizeRectList(message, rects, s[1], pointKind ? "add_point()" : "add_regions()", count);
        if (!message.empty()) Fail(exc, message.c_str());
        CMouseRegion& region = FetchRegion(record, exc);
        const Quor::stSizeRect_t* r = rects.GetElements();
        int added = 0;
        for (int i = 0; i < count; i++)
          if (AddOne(region, pointKind, r[i].x, r[i].y, r[i].w, r[i].h, list.Head()) >= 0) added++;
        // Nothing reads this answer; it says whether the list was empty.
        return added == 0;
      });
}

PyObject* MouseRegionSetPos(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionSetPos", "(id),index,x,y", 4, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> index = StrictInt(s[1]);
                      if (!index) Fail(exc, kIndexText);
                      std::optional<int32_t> x = IntOrTruncated(s[2]), y = IntOrTruncated(s[3]);
                      if (!x || !y) Fail(exc, "X or Y value was not a valid integer or float value.");
                      return region.SetPos(*index, POINT{*x, *y});
                    });
}

PyObject* MouseRegionSetBoundBox(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionSetBoundBox", "(id,index,x,y,w,h)", 6, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> index = IntOrTruncated(s[1]);
                      if (!index) Fail(exc, "Mouse Region index is not an integer or float values.");
                      std::optional<int32_t> x = IntOrTruncated(s[2]), y = IntOrTruncated(s[3]),
                                             w = IntOrTruncated(s[4]), h = IntOrTruncated(s[5]);
                      if (!x || !y || !w || !h) Fail(exc, kRectText);
                      return region.SetBoundBox(*index, *x, *y, *w, *h);
                    });
}

PyObject* MouseRegionRemoveBoundBox(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionRemoveBoundBox", "(id,int)", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> index = IntOrTruncated(s[1]);
                      if (!index)
                        Fail(exc,
                             "Could not find index for MouseRegion::remove_bound_box.  Value must be a valid "
                             "integer index.");
                      return region.RemoveBoundBox(*index);
                    });
}

PyObject* MouseRegionResetPoints(PyObject*, PyObject* args) {
  return RegionCall(
      "MouseRegionResetPoints", "(id,temp)", 2, args,
      [](CMouseRegion& region, PyObject**, PyObject**) -> bool { return region.ResetPoints(), true; });
}

PyObject* MouseRegionSetOptions(PyObject*, PyObject* args, PyObject* keywords) {
  return RegionCallWithOptions(
      "MouseRegionSetOptions", "(id)", 1, args, keywords,
      [](CMouseRegion& region, PyObject**, PyObject**, const Quor::kwType::ckw& options) {
        region.SetOptions(options);
        // Here the bound box is one of the options set as a whole: without it the region has none.
        Quor::stKwTable_t table;
        Quor::kwType::BuildKwTable(&options, &table);
        if (!table.Get(Quor::kwId::BoundBox)) region.RemoveRegionBoundBox();
        return true;
      });
}

PyObject* MouseRegionKillPassedEvents(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionKillPassedEvents", "(id,bool)", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject**) -> bool {
                      region.SetSwallowEvents(IsTrue(s[1]));
                      return true;
                    });
}

PyObject* MouseRegionSetPoint(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionSetPoint", "(id),index,x,y,width,height,bPointType", 7, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> bool {
                      std::optional<int32_t> index = StrictInt(s[1]);
                      if (!index) Fail(exc, kIndexText);
                      std::optional<int32_t> x = IntOrTruncated(s[2]), y = IntOrTruncated(s[3]);
                      if (!x || !y) Fail(exc, "X or Y value was not a valid integer or float value.");
                      std::optional<int32_t> w = IntOrTruncated(s[4]), h = IntOrTruncated(s[5]);
                      if (!w || !h)
                        Fail(exc, "Width or Height value was not a valid integer or float value.");
                      return IsTrue(s[6]) ? region.SetPoint(*index, POINT{*x, *y}, POINT{*w, *h})
                                          : region.SetPointRect(*index, POINT{*x, *y}, POINT{*w, *h});
                    });
}

PyObject* MouseRegionSetAutoDraw(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionSetAutoDraw", "(id,index,String)", 3, args,
                    [](CMouseRegion& region, PyObject** s, PyObject**) -> bool {
                      Quor::CString text;
                      if (s[2] && PyUnicode_Check(s[2]))
                        if (auto given = Utils::GetPyString(s[2])) text = given->GetText();
                      PyErr_Clear();
                      // An index at -10000 or below (or none) restyles the default and every point.
                      std::optional<int32_t> index = StrictInt(s[1]);
                      if (index && *index > -10000) return region.SetAutoDraw(*index, text.GetText());
                      return region.SetAutoDraw(text.GetText());
                    });
}

PyObject* MouseRegionResetSelected(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionResetSelected", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      region.ResetSelected();
                      return true;
                    });
}

// [SECTION] Reports

PyObject* MouseRegionGetNumIndexes(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetNumIndexes", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> int { return region.Count(); });
}

PyObject* MouseRegionGetUserIDIndex(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetUserIDIndex", "(id,int,bGetUserID)", 3, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> int {
                      std::optional<int32_t> value = IntOrTruncated(s[1]);
                      if (!value) Fail(exc, "Index value was not a valid integer.");
                      return IsTrue(s[2]) ? region.GetUserIDIndex(*value) : region.GetUserID(*value);
                    });
}

PyObject* MouseRegionGetCurrentHighlight(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetCurrentHighlight", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> int { return region.Hovered(); });
}

PyObject* MouseRegionGetCurrentSelection(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetCurrentSelection", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> int { return region.Pressed(); });
}

PyObject* MouseRegionHighlightChanged(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionHighlightChanged", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      return region.HighlightChanged(false).has_value();
                    });
}

PyObject* MouseRegionSelectionChanged(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionSelectionChanged", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      return region.SelectionChanged(false).has_value();
                    });
}

PyObject* MouseRegionMouseDragEvent(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionMouseDragEvent", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      return region.MouseDragEvent(false).hasValue;
                    });
}

PyObject* MouseRegionMouseDragEnded(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionMouseDragEnded", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      return region.MouseDragEnded(false).hasValue;
                    });
}

PyObject* MouseRegionEventReady(PyObject*, PyObject* args) {
  return RegionCall(
      "MouseRegionEventReady", "(id,temp)", 2, args,
      [](CMouseRegion& region, PyObject**, PyObject**) -> bool { return region.EventReady(false); });
}

PyObject* MouseRegionUpdatePoints(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionUpdatePoints", "(id,temp)", 2, args,
                    [](CMouseRegion& region, PyObject**, PyObject**) -> bool {
                      region.UpdatePoints();
                      return true;
                    });
}

PyObject* MouseRegionAutoDraw(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionAutoDraw", "(id,[optional] index)", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject**) -> bool {
                      std::optional<int32_t> index = StrictInt(s[1]);
                      region.DrawPoints(index ? *index : -1);
                      return true;
                    });
}

PyObject* MouseRegionGetPoint(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetPoint", "(id),index", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> PyObject* {
                      std::optional<int32_t> index = StrictInt(s[1]);
                      if (!index) Fail(exc, kIndexText);
                      Quor::stMouseRegionPointInfo_t p;
                      if (!region.GetPointInfo(*index, p)) return Py_BuildValue("[iiiiii]", 0, 0, 0, 0, 0, 0);
                      // A point of the point kind is reported by its centre.
                      const float hx = p.centreBound ? p.width / 2 : 0, hy = p.centreBound ? p.height / 2 : 0;
                      // A place past the ends of int is said as the nearest end.
                      return Py_BuildValue(
                          "[iiiiii]", p.index, Quor::TruncateToInt(p.x + hx), Quor::TruncateToInt(p.y + hy),
                          Quor::TruncateToInt(p.requestedX + hx), Quor::TruncateToInt(p.requestedY + hy), 1);
                    });
}

PyObject* MouseRegionGetRegion(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetRegion", "(id),index", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> PyObject* {
                      std::optional<int32_t> index = StrictInt(s[1]);
                      if (!index) Fail(exc, kIndexText);
                      Quor::stMouseRegionPointInfo_t p;
                      if (!region.GetPointInfo(*index, p))
                        return Py_BuildValue("[iiiiiiii]", 0, 0, 0, 0, 0, 0, 0, 0);
                      return Py_BuildValue("[iiiiiiii]", p.index, Quor::TruncateToInt(p.x),
                                           Quor::TruncateToInt(p.y), Quor::TruncateToInt(p.width),
                                           Quor::TruncateToInt(p.height), Quor::TruncateToInt(p.requestedX),
                                           Quor::TruncateToInt(p.requestedY), 1);
                    });
}

PyObject* MouseRegionGetDisplayIndex(PyObject*, PyObject* args) {
  return RegionCall("MouseRegionGetDisplayIndex", "(id,index)", 2, args,
                    [](CMouseRegion& region, PyObject** s, PyObject** exc) -> int {
                      std::optional<int32_t> index = IntOrTruncated(s[1]);
                      if (!index) Fail(exc, kIndexText);
                      int at = *index;
                      return region.GetDisplayIndex(at) ? at : -1;
                    });
}

PyObject* MouseRegionGetLastHighlight(PyObject*, PyObject* args) {
  return RegionCall(
      "MouseRegionGetLastHighlight", "(id,temp)", 2, args,
      [](CMouseRegion& region, PyObject**, PyObject**) -> int { return region.LastHighlight(); });
}

PyObject* MouseRegionGetLastSelected(PyObject*, PyObject* args) {
  return RegionCall(
      "MouseRegionGetLastSelected", "(id,temp)", 2, args,
      [](CMouseRegion& region, PyObject**, PyObject**) -> int { return region.LastSelected(); });
}

// [SECTION] Method table

#define QUOR_PY_FN(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

const PyMethodDef kMethods[] = {
    {"WindowGetMouseRegion", QUOR_PY_FN(Utils::KeepsNothing<WindowGetMouseRegion>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"GetMouseRegionWindowControlID", Utils::KeepsNothing<GetMouseRegionWindowControlID>, METH_VARARGS,
     nullptr},
    {"MouseRegionAddPoint", QUOR_PY_FN(Utils::KeepsNothing<MouseRegionAddPoint>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"MouseRegionAddPoints", QUOR_PY_FN(Utils::KeepsNothing<MouseRegionAddPoints>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"MouseRegionSetPos", Utils::KeepsNothing<MouseRegionSetPos>, METH_VARARGS, nullptr},
    {"MouseRegionSetBoundBox", Utils::KeepsNothing<MouseRegionSetBoundBox>, METH_VARARGS, nullptr},
    {"MouseRegionRemoveBoundBox", Utils::KeepsNothing<MouseRegionRemoveBoundBox>, METH_VARARGS, nullptr},
    {"MouseRegionGetNumIndexes", Utils::KeepsNothing<MouseRegionGetNumIndexes>, METH_VARARGS, nullptr},
    {"MouseRegionGetUserIDIndex", Utils::KeepsNothing<MouseRegionGetUserIDIndex>, METH_VARARGS, nullptr},
    {"MouseRegionGetCurrentHighlight", Utils::KeepsNothing<MouseRegionGetCurrentHighlight>, METH_VARARGS,
     nullptr},
    {"MouseRegionGetCurrentSelection", Utils::KeepsNothing<MouseRegionGetCurrentSelection>, METH_VARARGS,
     nullptr},
    {"MouseRegionHighlightChanged", Utils::KeepsNothing<MouseRegionHighlightChanged>, METH_VARARGS, nullptr},
    {"MouseRegionSelectionChanged", Utils::KeepsNothing<MouseRegionSelectionChanged>, METH_VARARGS, nullptr},
    {"MouseRegionMouseDragEvent", Utils::KeepsNothing<MouseRegionMouseDragEvent>, METH_VARARGS, nullptr},
    {"MouseRegionMouseDragEnded", Utils::KeepsNothing<MouseRegionMouseDragEnded>, METH_VARARGS, nullptr},
    {"MouseRegionEventReady", Utils::KeepsNothing<MouseRegionEventReady>, METH_VARARGS, nullptr},
    {"MouseRegionResetPoints", Utils::KeepsNothing<MouseRegionResetPoints>, METH_VARARGS, nullptr},
    {"MouseRegionUpdatePoints", Utils::KeepsNothing<MouseRegionUpdatePoints>, METH_VARARGS, nullptr},
    {"MouseRegionKillPassedEvents", Utils::KeepsNothing<MouseRegionKillPassedEvents>, METH_VARARGS, nullptr},
    {"MouseRegionSetOptions", QUOR_PY_FN(Utils::KeepsNothing<MouseRegionSetOptions>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"MouseRegionAutoDraw", Utils::KeepsNothing<MouseRegionAutoDraw>, METH_VARARGS, nullptr},
    {"MouseRegionSetPoint", Utils::KeepsNothing<MouseRegionSetPoint>, METH_VARARGS, nullptr},
    {"MouseRegionSetAutoDraw", Utils::KeepsNothing<MouseRegionSetAutoDraw>, METH_VARARGS, nullptr},
    {"MouseRegionResetSelected", Utils::KeepsNothing<MouseRegionResetSelected>, METH_VARARGS, nullptr},
    {"MouseRegionGetPoint", Utils::KeepsNothing<MouseRegionGetPoint>, METH_VARARGS, nullptr},
    {"MouseRegionGetRegion", Utils::KeepsNothing<MouseRegionGetRegion>, METH_VARARGS, nullptr},
    {"MouseRegionGetDisplayIndex", Utils::KeepsNothing<MouseRegionGetDisplayIndex>, METH_VARARGS, nullptr},
    {"MouseRegionGetLastHighlight", Utils::KeepsNothing<MouseRegionGetLastHighlight>, METH_VARARGS, nullptr},
    {"MouseRegionGetLastSelected", Utils::KeepsNothing<MouseRegionGetLastSelected>, METH_VARARGS, nullptr},
};

#undef QUOR_PY_FN

}  // namespace

std::span<const PyMethodDef> MouseRegionsMethods() { return kMethods; }

}  // namespace Quorbind
