// The caller's queries and changes of a window's button groups: finding a group and its member
// buttons, the checked member, whether a member was pressed, and checking by member value.
// Invariants:
// - A member takes part only while its control index names a live button; members whose control
//   is gone or of another kind are passed over, never read as buttons.
// - The pressed flags are set by the GUI thread; a flag is read and cleared in one atomic step, so
//   a press that lands between the read and the clear is never lost.
// Sections: Lookups, Checked state, Presses
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

// The live button of a member, or null.
stEngineControl_t* MemberButton(stEngineWindow_t* w, const stGroupMember_t& member) {
  if (!w->engine) return nullptr;
  stEngineControl_t* r = w->engine->FindControl(member.index);
  return r && r->kind == kKindButton ? r : nullptr;
}

stEngineControl_t* NthButton(stEngineWindow_t* w, stGroupNode_t* g, int n) {
  if (!g || n < 0 || n >= g->memberCount) return nullptr;
  return MemberButton(w, g->members[n]);
}

}  // namespace

// [SECTION] Lookups

stGroupNode_t* stEngineWindow_t::FindGroup(stEngineWindow_t* w, int key) {
  return w ? w->FindGroupByKey(key) : nullptr;
}

stEngineControl_t* stEngineWindow_t::FindGroupButton(stEngineWindow_t* w, int key, int n) {
  return w ? NthButton(w, w->FindGroupByKey(key), n) : nullptr;
}

stEngineControl_t* stEngineWindow_t::FindGroupButtonByName(stEngineWindow_t* w, const char* name, int n) {
  return w ? NthButton(w, w->FindGroupNode(name), n) : nullptr;
}

// [SECTION] Checked state

int stEngineWindow_t::GetGroupChecked(stEngineWindow_t* w, stGroupNode_t* group) {
  if (!w || !group || group->memberCount == 0) return 0;
  bool seen = false;
  int smallest = 0;
  for (int i = 0; i < group->memberCount; i++) {
    const stGroupMember_t& m = group->members[i];
    stEngineControl_t* r = MemberButton(w, m);
    if (!r) continue;
    if (Flag(r->Block<stButtonData_t>().checked)) return m.value;
    if (!seen || m.value < smallest) smallest = m.value;
    seen = true;
  }
  // Nothing checked: a group whose values start at 0 or below says so with -1.
  return seen && smallest <= 0 ? -1 : 0;
}

bool stEngineWindow_t::SetGroupChecked(stEngineWindow_t* w, int value, stGroupNode_t* group) {
  if (!w || !group) return false;
  bool matched = false;
  for (int i = 0; i < group->memberCount; i++) {
    const stGroupMember_t& m = group->members[i];
    stEngineControl_t* r = MemberButton(w, m);
    if (!r) continue;
    stButtonData_t& b = r->Block<stButtonData_t>();
    bool on = m.value == value;
    matched |= on;
    SetFlag(b.checked, int32_t(on));
    SetFlag(b.pressed, int32_t(0));
    SetFlag(b.released, int32_t(0));
    SendMessageW(r->hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    InvalidateRect(r->hWnd, nullptr, FALSE);
  }
  return matched;
}

// [SECTION] Presses

bool stEngineWindow_t::GroupPressed(stEngineWindow_t* w, int key, bool bKeep, int* out) {
  stGroupNode_t* g = FindGroup(w, key);
  if (!g) return false;
  bool any = false;
  for (int i = 0; i < g->memberCount; i++) {
    const stGroupMember_t& m = g->members[i];
    stEngineControl_t* r = MemberButton(w, m);
    if (!r) continue;
    stButtonData_t& b = r->Block<stButtonData_t>();
    bool pressed = bKeep ? Flag(b.pressed) != 0 : TakeFlag(b.pressed) != 0;
    if (!pressed) continue;
    // The last pressed member in member order gives the value.
    g->checkedValue = m.value;
    if (out) *out = m.value;
    any = true;
  }
  return any;
}

}  // namespace Quor
