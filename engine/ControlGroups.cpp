// The group list of a window: named groups of its buttons, radio buttons, edit boxes and sliders,
// made and joined while controls are created, and the radio exclusivity of button groups.
// Invariants:
// - Nodes are only appended and never freed while the window record lives; a node is complete
//   before it is linked (release store), because the GUI thread walks the list without a lock
//   while the caller's thread may register a group for a control it is about to create.
// - One caller thread registers groups at a time (the create template is engine-wide anyway).
// Sections: Registering and joining, Lookups, Radio groups, Validation groups
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"

namespace Quor {

namespace {

std::atomic_ref<void*> Head(stEngineWindow_t* w) { return std::atomic_ref<void*>(w->groupList); }

bool NameIs(const stGroupNode_t* node, const char* name) { return StrEqualNoCase(node->name, name); }

}  // namespace

stGroupNode_t* stEngineWindow_t::FirstGroup() const {
  return static_cast<stGroupNode_t*>(
      std::atomic_ref<void*>(const_cast<void*&>(groupList)).load(std::memory_order_acquire));
}

// [SECTION] Registering and joining

int stEngineWindow_t::RegisterGroup(const char* name, int type, int userId) {
  if (!name) name = "";
  stGroupNode_t* last = nullptr;
  for (stGroupNode_t* g = FirstGroup(); g; g = g->next.load(std::memory_order_acquire)) {
    last = g;
    if ((g->type == type || g->type == kGroupTypeless) && NameIs(g, name)) {
      g->type = type;
      return g->id;
    }
  }
  stGroupNode_t* node = new (std::nothrow) stGroupNode_t();
  if (!node) return 0;
  node->userId = userId == 0 ? kGroupNoUserId : userId;
  node->id = -10000 - groupCount;
  std::strncpy(node->name, name, sizeof(node->name) - 1);
  node->type = type;
  if (last)
    last->next.store(node, std::memory_order_release);
  else
    Head(this).store(node, std::memory_order_release);
  groupCount++;
  return node->id;
}

int stEngineWindow_t::AddGroupMember(int groupId, stEngineControl_t* record, int type) {
  if (!record) return 0;
  for (stGroupNode_t* g = FirstGroup(); g; g = g->next.load(std::memory_order_acquire)) {
    if (g->id != groupId || g->type != type) continue;
    for (int i = 0; i < g->memberCount; i++)
      if (g->members[i].index == record->index) return g->memberCount;
    // A failed growth leaves the group as it was: the control simply stays outside it.
    auto* grown = static_cast<stGroupMember_t*>(
        std::realloc(g->members, sizeof(stGroupMember_t) * (size_t)(g->memberCount + 1)));
    if (!grown) return 0;
    g->members = grown;
    int place = g->memberCount;
    grown[place] = {record->index, place, place};
    g->memberCount = place + 1;
    return g->memberCount;
  }
  return 0;
}

bool stEngineWindow_t::SetGroupMemberValue(int key, stEngineControl_t* record, int value) {
  stGroupNode_t* g = FindGroupByKey(key);
  if (!g || !record) return false;
  bool found = false;
  for (int i = 0; i < g->memberCount; i++) {
    if (g->members[i].index != record->index) continue;
    g->members[i].value = value;
    found = true;
  }
  return found;
}

// [SECTION] Lookups

stGroupNode_t* stEngineWindow_t::FindGroupByKey(int key) {
  for (stGroupNode_t* g = FirstGroup(); g; g = g->next.load(std::memory_order_acquire))
    if (g->id == key || g->userId == key) return g;
  return nullptr;
}

stGroupNode_t* stEngineWindow_t::FindGroupNode(const char* name) {
  if (!name || !*name) return nullptr;
  for (stGroupNode_t* g = FirstGroup(); g; g = g->next.load(std::memory_order_acquire))
    if (NameIs(g, name)) return g;
  return nullptr;
}

int stEngineWindow_t::GetGroupId(const char* name) {
  stGroupNode_t* g = FindGroupNode(name);
  return g ? g->id : 0;
}

stGroupNode_t* CWinEngine::FindGroupByName(const char* name, int* cursor) {
  if (!name || !*name) return nullptr;
  int after = cursor ? *cursor : 0;
  for (stEngineControl_t* r = controlList.load(); r; r = r->next) {
    if (!r->IsLiveWindow() || !r->window) continue;
    stGroupNode_t* g = r->window->FindGroupNode(name);
    if (!g || r->index <= after) continue;
    if (cursor) *cursor = r->index;
    return g;
  }
  return nullptr;
}

// [SECTION] Radio groups

void stEngineWindow_t::UncheckRadioGroup(stEngineControl_t* pressed) {
  if (!pressed || pressed->kind != kKindButton || !engine) return;
  stButtonData_t& b = pressed->Block<stButtonData_t>();
  if (!b.isRadio || !b.groupId) return;
  stGroupNode_t* g = FindGroupByKey(b.groupId);
  if (!g) return;
  int32_t state = Flag(b.checked);
  for (int i = 0; i < g->memberCount; i++) {
    int index = g->members[i].index;
    if (index == pressed->index || index < 0) continue;
    stEngineControl_t* other = engine->FindControl(index);
    if (!other || other->kind != kKindButton) continue;
    stButtonData_t& o = other->Block<stButtonData_t>();
    if (!o.isRadio || Flag(o.checked) != state) continue;
    SetFlag(o.pressed, 0);
    int32_t now = !Flag(o.checked);
    SetFlag(o.checked, now);
    SendMessageW(other->hWnd, BM_SETCHECK, now ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(other->hWnd, BM_SETSTATE, now != 0, 0);
    InvalidateRect(other->hWnd, nullptr, FALSE);
  }
}

// [SECTION] Validation groups

bool CWinEngine::SetValidateGroup(stEngineControl_t* button, const char* name) {
  if (!name || !*name || std::strlen(name) > 200) return false;
  if (!button || button->kind != kKindButton || !button->IsLive()) return false;
  bool exists = false;
  for (stEngineControl_t* r = controlList.load(); r && !exists; r = r->next)
    exists = r->IsLiveWindow() && r->index > 0 && r->window && r->window->FindGroupNode(name);
  if (!exists) return false;
  stButtonData_t& b = button->Block<stButtonData_t>();
  char* copy = strdup(name);
  std::free(b.validateGroup);
  b.validateGroup = copy;
  b.validateGroupSet = copy != nullptr;
  return copy != nullptr;
}

}  // namespace Quor
