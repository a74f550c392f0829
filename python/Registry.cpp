// The object registry: registration, lookup by id and kind, kind names, and the retirable groups
// of closed windows.
// Timeline of a group (a window NewWindow made and the buttons made in it):
//   NewWindow, NewButton      -> registered as members of the window's group
//   a lookup by a function that may keep the object -> the member is pinned: the group is kept
//   the window closes (GUI thread unbinds the front ends, retires the engine records)
//   last call ends            -> the group is seen closed at the GUI thread's settle count n
//   a later last call, count > n -> members deleted, records stale (they name the empty objects)
// Sections: Records, Lookups, Kinds, Groups
#include "python/Registry.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/EmptyControls.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"
#include "window/Window.h"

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

int g_callDepth = 0;

// The functions that keep nothing they look up beyond the call: drawing, writing, updating,
// asking and waiting for the window's events, and the button creator, whose button joins the
// window's group. Any other function pins a group member it looks up, as does a lookup outside a
// frame (the test entry points and other modules of the process). A row is the name a frame
// records with the kind it looks up: several functions share a short name, each looking up a kind
// of its own.
struct stKeepsNothing_t {
  const char* name;
  int32_t kind;
};
constexpr stKeepsNothing_t kKeepsNothing[] = {
    {"NewButton", Window},
    {"DrawLine", Window},
    {"DrawPixel", Window},
    {"DrawRectangle", Window},
    {"DrawTriangle", Window},
    {"WindowDrawCircle", Window},
    {"LocalWrite", Window},
    {"WriteXY", Window},
    {"SetFont", Window},
    {"SetPenSize", Window},
    {"SetFgColor", Window},
    {"SetBgColor", Window},
    {"SetWritePos", Window},
    {"WindowCls", Window},
    {"WindowDisplayBitmap", Window},
    {"WindowUpdate", Window},
    {"WindowDontUpdate", Window},
    {"SetAutoUpdate", Window},
    {"GetWindowSize", Window},
    {"WindowClosing", Window},
    {"WindowCloseButtonPressed", Window},
    {"WindowMouseMoved", Window},
    {"WindowMouseButtonDown", Window},
    {"MouseClicked", Window},
    {"WindowGetMousePos", Window},
    {"GetEvent", Window},  // waits by the window's index; a wait in progress holds every free back
    {"Pressed", Button},
    {"Unpressed", Button},
    {"Checked", Button},
    {"SetText", Button},
    {"SetLocation", Button},
    {"Show", Button},
};

// Whether the current function keeps nothing of the kind it looks up, with the answer for the
// last question: a frame's name is a constant, so a drawing loop asks once.
bool LookupsKeepNothing(int32_t kind) {
  static const char* lastName = nullptr;
  static int32_t lastKind = -1;
  static bool lastAnswer = false;
  const char* name = Utils::CurrentFuncName();
  if (g_callDepth <= 0 || !name) return false;
  if (name == lastName && kind == lastKind) return lastAnswer;
  lastName = name;
  lastKind = kind;
  lastAnswer = std::any_of(std::begin(kKeepsNothing), std::end(kKeepsNothing),
                           [name, kind](const stKeepsNothing_t& row) {
                             return row.kind == kind && std::strcmp(row.name, name) == 0;
                           });
  return lastAnswer;
}

}  // namespace

// [SECTION] Records

namespace {

// The record of a registration: the object's first record, or a new one (made is then set).
stScriptControl_t& Register(int32_t kind, void* object, Quor::CWindow* owner, bool flag, bool& made) {
  std::vector<stScriptControl_t>& records = Records();
  made = false;
  // The object alone decides: a second registration, of whatever kind, answers the first id and
  // changes nothing (a null object matches the record of an earlier null registration). Stale
  // records name a shared empty object they do not own: they match nothing.
  for (stScriptControl_t& r : records)
    if (r.object == object && r.retire != kRetireStale) return r;
  stScriptControl_t* slot = nullptr;
  for (stScriptControl_t& r : records)
    if (!r.inUse && r.retire != kRetireStale) {
      slot = &r;
      break;
    }
  if (!slot) slot = &records.emplace_back(stScriptControl_t{});
  *slot = stScriptControl_t{++g_lastId, kind, object, object != nullptr, kRetireNever, flag, owner, nullptr};
  made = true;
  return *slot;
}

}  // namespace

int32_t Utils::AddScriptControl(int32_t kind, void* object, Quor::CWindow* owner, bool flag) {
  bool made = false;
  return Register(kind, object, owner, flag, made).id;
}

int32_t Utils::ScriptControlCount() { return (int32_t)Records().size(); }

// [SECTION] Lookups

void* Utils::GetScriptControl(PyObject* id, int32_t kind, PyObject** excType) {
  PyObject* failType = PyExc_IndexError;
  void* found = nullptr;
  int32_t value = 0;
  // An id outside 32 bits names no record; it must not wrap onto a small one.
  if (id && Utils::ReadInt32(id, value)) {
    if (value != 0) {
      for (stScriptControl_t& r : Records()) {
        if (r.id != value) continue;
        if (r.type != kind) break;
        if (!r.object) {
          failType = PyExc_MemoryError;
          break;
        }
        // A function that may keep what it looked up keeps the whole group for the process.
        if (r.retire == kRetireGroup && !LookupsKeepNothing(kind)) r.retire = kRetirePinned;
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

void* Utils::PeekScriptControl(PyObject* id, int32_t kind) {
  int32_t value = 0;
  if (!id || !Utils::ReadInt32(id, value) || value == 0) {
    PyErr_Clear();
    return nullptr;
  }
  for (const stScriptControl_t& r : Records())
    if (r.id == value) return r.type == kind ? r.object : nullptr;
  return nullptr;
}

// [SECTION] Kinds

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

// [SECTION] Groups

namespace {

// The kinds a group may hold: the shared empty object that stands for a deleted member, whether
// a member is still bound, and how one is deleted.
struct stGroupKind_t {
  int32_t kind;
  void* (*empty)();
  bool (*bound)(void* object);
  void (*destroy)(void* object);
};
const stGroupKind_t kGroupKinds[] = {
    {Window, [] { return (void*)&Quor::CWindow::Closed(); },
     // A closed window keeps its index and engine (isValid) but is never bound again.
     [](void* o) { return static_cast<Quor::CWindow*>(o)->GetEngineRecord() != nullptr; },
     [](void* o) { delete static_cast<Quor::CWindow*>(o); }},
    {Button, [] { return (void*)&Quor::EmptyButton(); },
     [](void* o) { return static_cast<Quor::CButton*>(o)->isValid(); },
     [](void* o) { delete static_cast<Quor::CButton*>(o); }},
};

const stGroupKind_t* GroupKind(int32_t kind) {
  for (const stGroupKind_t& row : kGroupKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// A window's group: the places of its members in the record table (the window's own first; records
// of objects are never reused, so a place keeps naming its record), and the settle count at which
// the window was seen closed (0 while open).
struct stGroup_t {
  Quor::CWindow* window = nullptr;
  std::vector<size_t> members;
  uint64_t seenClosedAt = 0;
  bool closed = false;
};
std::vector<stGroup_t>& Groups() {
  static std::vector<stGroup_t> groups;
  return groups;
}
uint64_t g_lastLook = ~uint64_t{0};
int64_t g_deleted = 0;

Quor::CWinEngine* Engine() {
  Quor::CEngineHost* host = Quor::g_engineHost.load(std::memory_order_acquire);
  return host ? host->GetEngine() : nullptr;
}

// Whether the group may go: every member still a member (none pinned) and unbound.
bool Releasable(const stGroup_t& group) {
  std::vector<stScriptControl_t>& records = Records();
  for (size_t at : group.members) {
    const stScriptControl_t& r = records[at];
    const stGroupKind_t* kind = GroupKind(r.type);
    if (r.retire != kRetireGroup || !kind || kind->bound(r.object)) return false;
  }
  return true;
}

// Keeps the group's objects for the process: they stay as they are, answering as closed ones.
void Keep(const stGroup_t& group) {
  for (size_t at : group.members) {
    stScriptControl_t& r = Records()[at];
    r.retire = kRetirePinned;
    r.home = nullptr;
  }
}

int Delete(const stGroup_t& group) {
  std::vector<stScriptControl_t>& records = Records();
  int deleted = 0;
  // The window last: its controls' front ends name it.
  for (size_t i = group.members.size(); i-- > 0;) {
    stScriptControl_t& r = records[group.members[i]];
    const stGroupKind_t* kind = GroupKind(r.type);
    void* object = r.object;
    r.object = kind->empty();
    r.retire = kRetireStale;
    r.home = nullptr;
    kind->destroy(object);
    deleted++;
  }
  return deleted;
}

}  // namespace

int32_t Utils::AddGroupControl(int32_t kind, void* object, Quor::CWindow* owner, Quor::CWindow* home) {
  bool made = false;
  stScriptControl_t& record = Register(kind, object, owner, false, made);
  const stGroupKind_t* groupKind = GroupKind(kind);
  if (!made || !groupKind || !home || object == groupKind->empty() || !groupKind->bound(object))
    return record.id;
  size_t at = (size_t)(&record - Records().data());
  std::vector<stGroup_t>& groups = Groups();
  if (kind == Window) {
    if (object != home) return record.id;
    record.retire = kRetireGroup;
    record.home = home;
    groups.push_back(stGroup_t{home, {at}, 0, false});
    return record.id;
  }
  // A control joins only an open group of its window; in any other window it is kept as before.
  for (stGroup_t& group : groups) {
    if (group.window != home || group.closed || Records()[group.members[0]].retire != kRetireGroup) continue;
    record.retire = kRetireGroup;
    record.home = home;
    group.members.push_back(at);
    break;
  }
  return record.id;
}

void Utils::EnterCall() { g_callDepth++; }

void Utils::LeaveCall() {
  if (--g_callDepth > 0) return;
  g_callDepth = 0;
  Quor::CWinEngine* engine = Engine();
  if (!engine) return;
  // Cheap when nothing closed: a close always retires engine records, so the settle count moves.
  bool waiting = std::any_of(Groups().begin(), Groups().end(), [](const stGroup_t& g) { return g.closed; });
  if (waiting || engine->HasSettled() || engine->SettleCount() != g_lastLook) ReclaimClosed();
}

int Utils::ReclaimClosed() {
  if (g_callDepth > 0) return 0;
  Quor::CWinEngine* engine = Engine();
  if (!engine) return 0;
  uint64_t settle = engine->SettleCount();
  std::vector<stGroup_t>& groups = Groups();
  int deleted = 0;
  // Groups seen closed before the GUI thread last settled: none of its frames reaches them now.
  for (size_t i = 0; i < groups.size();) {
    stGroup_t& group = groups[i];
    if (!group.closed || group.seenClosedAt >= settle) {
      i++;
      continue;
    }
    if (Releasable(group))
      deleted += Delete(group);
    else
      Keep(group);
    groups.erase(groups.begin() + (long)i);
  }
  if (settle != g_lastLook) {
    g_lastLook = settle;
    for (size_t i = 0; i < groups.size();) {
      stGroup_t& group = groups[i];
      const stScriptControl_t& own = Records()[group.members[0]];
      if (own.retire != kRetireGroup) {
        // Pinned: kept as a whole, and no longer looked at.
        Keep(group);
        groups.erase(groups.begin() + (long)i);
        continue;
      }
      if (!group.closed && !group.window->GetEngineRecord()) {
        group.closed = true;
        group.seenClosedAt = settle;
      }
      i++;
    }
  }
  // A group seen closed waits for the GUI thread to pass the top of its loop once more; a script
  // that closes nothing after it would otherwise keep it until something else moves the loop.
  static uint64_t nudgedAt = ~uint64_t{0};
  bool waiting = std::any_of(groups.begin(), groups.end(), [](const stGroup_t& g) { return g.closed; });
  if (waiting && nudgedAt != settle) {
    nudgedAt = settle;
    engine->NudgeSettle();
  }
  g_deleted += deleted;
  // Last: a front end deleted above may have read its window's record on its way out.
  engine->FreeSettled();
  return deleted;
}

Utils::stRegistryCounts_t Utils::RegistryCounts() {
  stRegistryCounts_t counts;
  const std::vector<stScriptControl_t>& records = Records();
  counts.records = (int64_t)records.size();
  counts.recordBytes = (int64_t)(records.capacity() * sizeof(stScriptControl_t));
  for (const stScriptControl_t& r : records) {
    counts.stale += r.retire == kRetireStale;
    counts.pending += r.retire == kRetireGroup;
    counts.pinned += r.retire == kRetirePinned;
  }
  counts.deleted = g_deleted;
  if (Quor::CWinEngine* engine = Engine()) {
    Quor::CWinEngine::stRetiredCounts_t retired = engine->RetiredCounts();
    counts.engineFreed = retired.freed;
    counts.engineFreedBytes = retired.freedBytes;
    counts.engineHeld = retired.retired + retired.settled;
  }
  return counts;
}

}  // namespace Quorbind
