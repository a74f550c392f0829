// The host's widget list: slots in the order entries were added, an index of objects, and a chain
// of slots per window.
#include "engine/WidgetList.h"

namespace Quor {

int CWidgetList::Add(void* window, void* object, Callback callback) {
  if (auto found = m_slotOf.find(object); found != m_slotOf.end()) return (int)found->second;
  const uint32_t slot = (uint32_t)m_slots.size();
  stSlot_t& made = m_slots.emplace_back();
  made.entry = {object, callback, window};
  made.used = true;
  m_slotOf.emplace(object, slot);
  Link(slot);
  m_live++;
  return (int)slot;
}

bool CWidgetList::Remove(void* object) {
  auto found = m_slotOf.find(object);
  if (found == m_slotOf.end()) return false;
  const uint32_t slot = found->second;
  m_slotOf.erase(found);
  Empty(slot);
  return true;
}

bool CWidgetList::TakeLast(void* window, stEntry_t* out) {
  auto chain = m_chains.find(window);
  if (chain == m_chains.end()) return false;
  const uint32_t slot = chain->second.last;
  *out = m_slots[slot].entry;
  m_slotOf.erase(out->object);
  Empty(slot);
  return true;
}

void CWidgetList::Link(uint32_t slot) {
  stSlot_t& s = m_slots[slot];
  if (!s.entry.object) return;
  stChain_t& chain = m_chains[s.entry.window];
  s.prev = chain.last;
  s.next = kNone;
  if (chain.last != kNone)
    m_slots[chain.last].next = slot;
  else
    chain.first = slot;
  chain.last = slot;
}

void CWidgetList::Unlink(uint32_t slot) {
  stSlot_t& s = m_slots[slot];
  if (!s.entry.object) return;
  auto chain = m_chains.find(s.entry.window);
  if (chain == m_chains.end()) return;
  if (s.prev != kNone)
    m_slots[s.prev].next = s.next;
  else
    chain->second.first = s.next;
  if (s.next != kNone)
    m_slots[s.next].prev = s.prev;
  else
    chain->second.last = s.prev;
  // A window without entries leaves no trace: windows come and go by the thousand.
  if (chain->second.first == kNone) m_chains.erase(chain);
  s.prev = s.next = kNone;
}

void CWidgetList::Empty(uint32_t slot) {
  Unlink(slot);
  m_slots[slot] = stSlot_t{};
  m_live--;
  // Empty slots at the end simply go; elsewhere they wait for the list to be packed.
  while (!m_slots.empty() && !m_slots.back().used) m_slots.pop_back();
  if (m_live * 2 < m_slots.size()) Pack();
}

void CWidgetList::Pack() {
  std::vector<stSlot_t> kept;
  kept.reserve(m_live);
  for (const stSlot_t& s : m_slots)
    if (s.used) kept.push_back(s);
  m_slots.swap(kept);
  m_slotOf.clear();
  m_chains.clear();
  for (uint32_t slot = 0; slot < (uint32_t)m_slots.size(); slot++) {
    m_slotOf.emplace(m_slots[slot].entry.object, slot);
    Link(slot);
  }
}

}  // namespace Quor
