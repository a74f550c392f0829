// The object registry: registration, lookup by id and kind, and kind names.
#include "python/Registry.h"

#include <deque>
#include <string>
#include <vector>

#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"

namespace Quorbind {

namespace {

struct stControlType_t {
  int32_t id;
  std::string name;
};

// Function-local so that they exist on first use, whatever calls first.
std::vector<stScriptControl_t>& Records() {
  static std::vector<stScriptControl_t> records;
  return records;
}
// A deque: names handed out stay where they are as the list grows.
std::deque<stControlType_t>& NamedKinds() {
  static std::deque<stControlType_t> kinds;
  return kinds;
}
int32_t g_lastId = 0;
int32_t g_nextKind = FirstNamedKind;

struct stKindName_t {
  int32_t kind;
  const char* name;
};
constexpr stKindName_t kKindNames[] = {
    {Window, "Window"},
    {ImageView, "ImageView"},
    {BeforeAfterImage, "BeforeAfterImage"},
    {Button, "Button"},
    {ButtonGroup, "ButtonGroup"},
    {TextWidget, "TextWidget"},
    {Slider, "Slider"},
    {WindowMouseRegion, "WindowMouseRegion"},
};

}  // namespace

int32_t Utils::AddScriptControl(int32_t kind, void* object, Quor::CWindow* owner, bool flag) {
  std::vector<stScriptControl_t>& records = Records();
  // The object alone decides: a second registration, of whatever kind, answers the first id and
  // changes nothing (a null object matches the record of an earlier null registration).
  for (const stScriptControl_t& r : records)
    if (r.object == object) return r.id;
  stScriptControl_t* slot = nullptr;
  for (stScriptControl_t& r : records)
    if (!r.inUse) {
      slot = &r;
      break;
    }
  if (!slot) slot = &records.emplace_back(stScriptControl_t{});
  *slot = stScriptControl_t{++g_lastId, kind, object, object != nullptr, owner, flag};
  return slot->id;
}

int32_t Utils::ScriptControlCount() { return (int32_t)Records().size(); }

void* Utils::GetScriptControl(PyObject* id, int32_t kind, PyObject** excType) {
  PyObject* failType = PyExc_IndexError;
  void* found = nullptr;
  int32_t value = 0;
  // An id outside 32 bits names no record; it must not wrap onto a small one.
  if (id && Utils::ReadInt32(id, value)) {
    if (value != 0) {
      for (const stScriptControl_t& r : Records()) {
        if (r.id != value) continue;
        if (r.type != kind) break;
        if (!r.object) {
          failType = PyExc_MemoryError;
          break;
        }
        found = r.object;
        break;
      }
    }
  }
  if (found || !excType) return found;
  *excType = failType;
  const char* name = Utils::CurrentFuncName();
  std::string text = std::string(name ? name : "") + "() --> Bad Control Type.  Should be a " +
                     GetControlTypeName(kind) + ", but is something else.";
  PyErr_SetString(failType, text.c_str());
  Debug(kDebugError, Utils::FormatSubFuncMsg("Utils::GetScriptControl",
                                             "Bad Control Type.  Should be a %s, but is something else.",
                                             GetControlTypeName(kind)));
  return nullptr;
}

const char* Utils::GetControlTypeName(int32_t kind) {
  for (const stKindName_t& row : kKindNames)
    if (row.kind == kind) return row.name;
  for (const stControlType_t& named : NamedKinds())
    if (named.id == kind) return named.name.c_str();
  return "<<Unknown>>";
}

int32_t Utils::AddControlType(const char* name) {
  int32_t code = g_nextKind++;
  NamedKinds().push_back({code, name && *name ? name : "<<Undefined>>"});
  return code;
}

}  // namespace Quorbind
