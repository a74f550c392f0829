// The host's widget list: the caller-side objects that go when their window goes, each with the
// callback that lets it go, in the order they were added.
// Invariants:
// - Adding, removing an object and taking a window's entries cost the same however many entries
//   the list holds: objects are indexed, and each window's entries are linked through their slots.
//   Every window the module makes adds one entry and most never leave, so the list grows with the
//   windows a script made, the hidden ones among them.
// - A taken-out entry leaves an empty slot; the slots are packed (in order) once half are empty,
//   which is when the places Add answered move.
// - An entry with a null object belongs to no window's chain: it stays until removed by object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Quor {

class CWidgetList {
 public:
  using Callback = void (*)(void* object);
  struct stEntry_t {
    void* object = nullptr;
    Callback callback = nullptr;
    void* window = nullptr;
  };

  // The place of the object's entry: an object already listed is not added again.
  int Add(void* window, void* object, Callback callback);
  // Takes out the object's entry; false when it is not listed.
  bool Remove(void* object);
  // Takes out the window's latest entry into out; false when the window has none left.
  bool TakeLast(void* window, stEntry_t* out);
  int Count() const { return (int)m_live; }

 private:
  static constexpr uint32_t kNone = ~uint32_t{0};
  struct stSlot_t {
    stEntry_t entry;
    bool used = false;
    // The neighbours in the window's chain, oldest to latest.
    uint32_t prev = kNone;
    uint32_t next = kNone;
  };
  struct stChain_t {
    uint32_t first = kNone;
    uint32_t last = kNone;
  };

  void Link(uint32_t slot);
  void Unlink(uint32_t slot);
  void Empty(uint32_t slot);
  // Packs the slots in order and builds the indexes again.
  void Pack();

  std::vector<stSlot_t> m_slots;
  size_t m_live = 0;
  std::unordered_map<void*, uint32_t> m_slotOf;
  std::unordered_map<void*, stChain_t> m_chains;
};

}  // namespace Quor
