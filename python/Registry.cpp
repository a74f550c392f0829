// The object registry: registration, lookup by id and kind, kind names, and the retirable groups
// of closed windows.
// Timeline of a group (a window NewWindow made and the buttons made in it):
//   NewWindow, NewButton      -> registered as members of the window's group
//   a lookup by a function that may keep the object -> the member is pinned: the group is kept
//   the window closes (GUI thread unbinds the front ends, retires the engine records and counts
//   the window destroyed)
//   last call ends            -> the destroyed count moved: the group is seen closed at the GUI
//                                thread's settle count n
//   a later last call, count > n -> members deleted, records stale (they name the empty objects);
//                                or, when a member was pinned, the group kept and its window's
//                                shown state (region, graphics) let go; either way its text
//                                widgets let go of theirs
// Sections: Records, Lookups, Kinds, Groups
#include "python/Registry.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/Button.h"
#include "controls/EmptyControls.h"
#include "controls/TextWidget.h"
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

// The record table and the place of each id's record in it (id - 1 indexes it: ids count up from
// 1, so the index is dense); kNoPlace for an id whose record was taken over by a later registration
// (only a null object's record is). Empty vectors need no constructor run, so they exist before
// anything calls, and every lookup reaches them without a check.
constexpr uint32_t kNoPlace = ~uint32_t{0};
constinit std::vector<stScriptControl_t> g_records;
constinit std::vector<uint32_t> g_placeOfId;
std::vector<stScriptControl_t>& Records() { return g_records; }
// The place of each object's record, for the objects a registration may match: every record's
// object but the stale ones' and the null one.
std::unordered_map<void*, uint32_t>& PlaceOfObject() {
  static std::unordered_map<void*, uint32_t> places;
  return places;
}
// The place of the record of a null object (a failed creation), which the next registration of a
// real object takes over; kNoPlace when there is none.
uint32_t g_nullPlace = kNoPlace;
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

// [SECTION] Records

namespace {

// The record of a registration: the object's first record, or a new one (made is then set).
stScriptControl_t& Register(int32_t kind, void* object, Quor::CWindow* owner, bool flag, bool& made) {
  std::vector<stScriptControl_t>& records = Records();
  std::unordered_map<void*, uint32_t>& places = PlaceOfObject();
  made = false;
  // The object alone decides: a second registration, of whatever kind, answers the first id and
  // changes nothing (a null object matches the record of an earlier null registration). Stale
  // records name a shared empty object they do not own: they match nothing.
  if (!object) {
    if (g_nullPlace != kNoPlace) return records[g_nullPlace];
  } else if (auto found = places.find(object); found != places.end()) {
    return records[found->second];
  }
  uint32_t place;
  if (object && g_nullPlace != kNoPlace) {
    // A real object takes over the null object's record: its old id names nothing from now on.
    place = g_nullPlace;
    g_nullPlace = kNoPlace;
    g_placeOfId[(size_t)records[place].id - 1] = kNoPlace;
  } else {
    place = (uint32_t)records.size();
    records.emplace_back();
  }
  stScriptControl_t& slot = records[place];
  slot = stScriptControl_t{++g_lastId, kind, object, object != nullptr, kRetireNever, flag, owner, nullptr};
  g_placeOfId.push_back(place);
  if (object)
    places.emplace(object, place);
  else
    g_nullPlace = place;
  made = true;
  return slot;
}

// The record the id names, or null (not a registered id, or its record was taken over).
stScriptControl_t* RecordOf(int32_t id) {
  if (id <= 0 || (size_t)id > g_placeOfId.size()) return nullptr;
  uint32_t place = g_placeOfId[(size_t)id - 1];
  return place == kNoPlace ? nullptr : &g_records[place];
}

}  // namespace

int32_t Utils::AddScriptControl(int32_t kind, void* object, Quor::CWindow* owner, bool flag) {
  bool made = false;
  return Register(kind, object, owner, flag, made).id;
}

int32_t Utils::ScriptControlCount() { return (int32_t)Records().size(); }

// [SECTION] Lookups

void* Utils::GetScriptControl(PyObject* id, int32_t kind, PyObject** excType, bool keepsNothing) {
  PyObject* failType = PyExc_IndexError;
  void* found = nullptr;
  int32_t value = 0;
  // An id outside 32 bits names no record; it must not wrap onto a small one.
  if (id && Utils::ReadInt32(id, value)) {
    if (stScriptControl_t* r = RecordOf(value); r && r->type == kind) {
      if (!r->object) {
        failType = PyExc_MemoryError;
      } else {
        // A function that may keep what it looked up keeps the whole group for the process.
        if (r->retire == kRetireGroup && !keepsNothing) r->retire = kRetirePinned;
        found = r->object;
      }
    }
  }
  if (found) return found;
  // An id given as a number no reader takes, or as a list holding one, is said first, by quiet
  // lookups too; made an error, that error is the call's (the body ends there).
  if (id && !PyLong_Check(id) && Utils::SayNotReadAsNumber(id) == Utils::eNotRead::kRaised) {
    if (excType) *excType = PyExc_AttributeError;
    return nullptr;
  }
  if (!excType) return nullptr;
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
  const stScriptControl_t* r = RecordOf(value);
  return r && r->type == kind ? r->object : nullptr;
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

// A window's group: the places of its members in the record table (the window's own first; a
// member's record always names a real object, so its place is never taken over), and the settle
// count at which the window was seen closed; and the text widgets made in the window, which outlive
// it (their maker keeps them) but let go of their shown state when the group goes.
struct stGroup_t {
  Quor::CWindow* window = nullptr;
  std::vector<uint32_t> members;
  uint64_t seenClosedAt = 0;
  std::vector<Quor::CTextWidget*> widgets;
};
// Open groups, by window: a control finds its window's group at once.
std::unordered_map<Quor::CWindow*, stGroup_t>& OpenGroups() {
  static std::unordered_map<Quor::CWindow*, stGroup_t> groups;
  return groups;
}
// Groups seen closed, waiting for the GUI thread to pass the top of its loop.
std::vector<stGroup_t>& ClosedGroups() {
  static std::vector<stGroup_t> groups;
  return groups;
}
// The engine's count of destroyed windows when the open groups were last looked over.
uint64_t g_destroyedSeen = 0;
uint64_t g_nudgedAt = ~uint64_t{0};
int64_t g_deleted = 0;

Quor::CWinEngine* Engine() {
  Quor::CEngineHost* host = Quor::g_engineHost.load(std::memory_order_acquire);
  return host ? host->GetEngine() : nullptr;
}

// Whether the group may go: every member still a member (none pinned) and unbound.
bool Releasable(const stGroup_t& group) {
  std::vector<stScriptControl_t>& records = Records();
  for (uint32_t at : group.members) {
    const stScriptControl_t& r = records[at];
    const stGroupKind_t* kind = GroupKind(r.type);
    if (r.retire != kRetireGroup || !kind || kind->bound(r.object)) return false;
  }
  return true;
}

// Keeps the group's objects for the process, answering as closed ones; the window lets go of
// what only a shown window uses (the GUI thread has settled since it went, so nothing of that
// thread reaches its region any more).
void Keep(const stGroup_t& group) {
  for (uint32_t at : group.members) {
    stScriptControl_t& r = Records()[at];
    r.retire = kRetirePinned;
    r.home = nullptr;
  }
  group.window->LetGoOfShownState();
}

int Delete(const stGroup_t& group) {
  std::vector<stScriptControl_t>& records = Records();
  int deleted = 0;
  // The window last: its controls' front ends name it.
  for (size_t i = group.members.size(); i-- > 0;) {
    stScriptControl_t& r = records[group.members[i]];
    const stGroupKind_t* kind = GroupKind(r.type);
    void* object = r.object;
    // The address may come back for a new object: it must not find this record.
    PlaceOfObject().erase(object);
    r.object = kind->empty();
    r.retire = kRetireStale;
    r.home = nullptr;
    kind->destroy(object);
    deleted++;
  }
  return deleted;
}

// Moves the open groups of the windows the engine destroyed since the last look to the waiting
// list, seen closed at settle: once the GUI thread has settled after that, each is deleted, or kept
// when a member was pinned. Only those windows are looked at, never every open group: the windows
// hidden by their close box stay open, and a script may keep thousands of them.
void SeeClosed(uint64_t settle, const std::vector<void*>& destroyed) {
  std::unordered_map<Quor::CWindow*, stGroup_t>& open = OpenGroups();
  for (void* frontEnd : destroyed) {
    // A front end that is no window of a group is not found; an address taken over since by a
    // window still open is found bound, and waits for its own destruction.
    auto it = open.find(static_cast<Quor::CWindow*>(frontEnd));
    if (it == open.end() || it->second.window->GetEngineRecord()) continue;
    it->second.seenClosedAt = settle;
    ClosedGroups().push_back(std::move(it->second));
    open.erase(it);
  }
}

}  // namespace

int32_t Utils::AddGroupControl(int32_t kind, void* object, Quor::CWindow* owner, Quor::CWindow* home) {
  bool made = false;
  stScriptControl_t& record = Register(kind, object, owner, false, made);
  const stGroupKind_t* groupKind = GroupKind(kind);
  if (!made || !groupKind || !home || object == groupKind->empty() || !groupKind->bound(object))
    return record.id;
  uint32_t at = (uint32_t)(&record - Records().data());
  if (kind == Window) {
    if (object != home) return record.id;
    record.retire = kRetireGroup;
    record.home = home;
    OpenGroups()[home] = stGroup_t{home, {at}, 0, {}};
    return record.id;
  }
  // A control joins only an open group of its window; in any other window it is kept as before.
  auto group = OpenGroups().find(home);
  if (group == OpenGroups().end() || Records()[group->second.members[0]].retire != kRetireGroup)
    return record.id;
  record.retire = kRetireGroup;
  record.home = home;
  group->second.members.push_back(at);
  return record.id;
}

int32_t Utils::AddTextWidget(Quor::CTextWidget* widget, Quor::CWindow* owner, Quor::CWindow* home) {
  bool made = false;
  stScriptControl_t& record = Register(TextWidget, widget, owner, false, made);
  // The shared empty widget, handed out when none could be made, belongs to no window.
  if (!made || !widget || widget == &Quor::CTextWidget::Empty() || !home) return record.id;
  if (auto group = OpenGroups().find(home); group != OpenGroups().end())
    group->second.widgets.push_back(widget);
  return record.id;
}

Utils::stCallState_t Utils::g_calls;

void Utils::LeaveLastCall() { ReclaimClosed(); }

int Utils::ReclaimClosed() {
  if (g_calls.Depth() > 0) return 0;
  // Counted as a call while it runs: a destructor below that runs Python code may let another
  // thread in, whose calls must neither reclaim from under this one nor see the count reach zero.
  struct stReclaiming_t {
    stReclaiming_t() { ++g_calls.depth; }
    ~stReclaiming_t() { --g_calls.depth; }
  } reclaiming;
  // Read before anything else: whatever moves it after this is looked at after the next call.
  uint64_t work = Quor::g_reclaimWork.load(std::memory_order_acquire);
  g_calls.workSeen = work;
  Quor::CWinEngine* engine = Engine();
  if (!engine) return 0;
  // The destroyed count first: the windows it counts are seen unbound below.
  uint64_t destroyed = engine->WindowsDestroyed();
  uint64_t settle = engine->SettleCount();
  std::vector<stGroup_t>& closed = ClosedGroups();
  int deleted = 0;
  // Groups seen closed before the GUI thread last settled: none of its frames reaches them now.
  for (size_t i = 0; i < closed.size();) {
    stGroup_t& group = closed[i];
    if (group.seenClosedAt >= settle) {
      i++;
      continue;
    }
    // The widgets first, while their parent is surely there: no render of either thread can reach
    // their copies now (their windows went with the group's, the GUI thread has settled since and
    // no call is in progress).
    for (Quor::CTextWidget* widget : group.widgets) widget->LetGoOfShownState();
    if (Releasable(group))
      deleted += Delete(group);
    else
      Keep(group);
    if (i + 1 != closed.size()) closed[i] = std::move(closed.back());
    closed.pop_back();
  }
  if (destroyed != g_destroyedSeen) {
    g_destroyedSeen = destroyed;
    // Every window the count takes in is listed by now: each is listed before it is counted.
    std::vector<void*> frontEnds;
    engine->TakeDestroyedFrontEnds(frontEnds);
    SeeClosed(settle, frontEnds);
  }
  // A group waiting for the GUI thread is looked at after every last call until it goes.
  g_calls.workSeen = closed.empty() ? work : kLookAgain;
  // A group seen closed waits for the GUI thread to pass the top of its loop once more; a script
  // that closes nothing after it would otherwise keep it until something else moves the loop.
  if (!closed.empty() && g_nudgedAt != settle) {
    g_nudgedAt = settle;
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
  // The object index holds live objects only; a node is about four words beside its bucket.
  const std::unordered_map<void*, uint32_t>& objects = PlaceOfObject();
  counts.recordBytes =
      (int64_t)(records.capacity() * sizeof(stScriptControl_t) + g_placeOfId.capacity() * sizeof(uint32_t) +
                objects.size() * 4 * sizeof(void*) + objects.bucket_count() * sizeof(void*));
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
    counts.engineListed = retired.listed;
  }
  return counts;
}

}  // namespace Quorbind
