// The handle table: a map from never-reused integers to shared objects.
#include "platform/kernel/Handle.h"

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/Fail.h"
#include "platform/kernel/Thread.h"

namespace Plat {
namespace {

// Every drawing call looks handles up several times, from the script's thread and the GUI thread
// alike, so a lookup is kept to a few instructions: a spin lock held only for a probe and a
// reference-count increment, and an open-addressed table whose home slot is the handle's own
// sequence number (handles are handed out in order, so live ones rarely share a slot).
class CTableLock {
 public:
  void lock() {
    for (int spins = 0; m_held.exchange(true, std::memory_order_acquire);) {
      while (m_held.load(std::memory_order_relaxed)) {
        // A holder that lost its processor is waited for without burning this one.
        if (++spins > 64) std::this_thread::yield();
      }
    }
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_held{false};
};

struct stHandleSlot_t {
  uintptr_t key = 0;  // 0: an empty slot (no handle has that value)
  std::shared_ptr<CHandleObject> object;
};

struct stHandleTable_t {
  CTableLock lock;
  std::vector<stHandleSlot_t> slots = std::vector<stHandleSlot_t>(1024);  // a power of two
  size_t count = 0;
  // Multiples of four from 0x1000, as on Windows, far from the pseudo-handles -1 and -2.
  uintptr_t next = 0x1000;

  size_t Mask() const { return slots.size() - 1; }
  size_t Home(uintptr_t key) const { return (size_t)(key >> 2) & Mask(); }

  // The slot holding key, or the size of the table when no slot does.
  size_t Find(uintptr_t key) const {
    for (size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (slots[i].key == key) return i;
      if (slots[i].key == 0) return slots.size();
    }
  }

  void Insert(uintptr_t key, std::shared_ptr<CHandleObject> object) {
    if ((count + 1) * 2 > slots.size()) Grow();
    size_t i = Home(key);
    while (slots[i].key != 0) i = (i + 1) & Mask();
    slots[i].key = key;
    slots[i].object = std::move(object);
    ++count;
  }

  // Empties slot i and shifts later members of its probe run back, so that every lookup still
  // meets its key before an empty slot (no tombstones to sweep).
  std::shared_ptr<CHandleObject> Erase(size_t i) {
    std::shared_ptr<CHandleObject> object = std::move(slots[i].object);
    slots[i].key = 0;
    --count;
    for (size_t j = (i + 1) & Mask(); slots[j].key != 0; j = (j + 1) & Mask()) {
      size_t home = Home(slots[j].key);
      // A member stays when its home lies cyclically in (i, j]: the hole is not on its path.
      bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      slots[i] = std::move(slots[j]);
      slots[j].key = 0;
      i = j;
    }
    return object;
  }

  void Grow() {
    std::vector<stHandleSlot_t> old(slots.size() * 2);
    old.swap(slots);
    count = 0;
    for (stHandleSlot_t& s : old)
      if (s.key != 0) Insert(s.key, std::move(s.object));
  }
};

// Never destroyed: threads may still close handles while the process exits.
stHandleTable_t& Table() {
  static stHandleTable_t* table = new stHandleTable_t;
  return *table;
}

}  // namespace

uintptr_t AddHandle(std::shared_ptr<CHandleObject> object) {
  stHandleTable_t& t = Table();
  std::lock_guard lock(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.Insert(value, std::move(object));
  return value;
}

std::shared_ptr<CHandleObject> FindHandle(uintptr_t value) {
  if (value == 0) return nullptr;
  stHandleTable_t& t = Table();
  std::lock_guard lock(t.lock);
  size_t i = t.Find(value);
  return i == t.slots.size() ? nullptr : t.slots[i].object;
}

CHandleObject* PeekHandle(uintptr_t value, eObjectKind kind) {
  if (value == 0) return nullptr;
  stHandleTable_t& t = Table();
  std::lock_guard lock(t.lock);
  size_t i = t.Find(value);
  if (i == t.slots.size()) return nullptr;
  CHandleObject* object = t.slots[i].object.get();
  return object && object->Kind() == kind ? object : nullptr;
}

bool RemoveHandle(uintptr_t value) {
  if (value == 0) return false;
  std::shared_ptr<CHandleObject> doomed;  // released after the table's lock
  stHandleTable_t& t = Table();
  std::lock_guard lock(t.lock);
  size_t i = t.Find(value);
  if (i == t.slots.size()) return false;
  doomed = t.Erase(i);
  return true;
}

}  // namespace Plat

using namespace Plat;

namespace {
bool IsClosableKind(eObjectKind kind) {
  return kind == eObjectKind::Thread || kind == eObjectKind::Event || kind == eObjectKind::FileMapping;
}
}  // namespace

BOOL CloseHandle(HANDLE h) {
  std::shared_ptr<CHandleObject> object = FindHandle((uintptr_t)h);
  if (!object || !IsClosableKind(object->Kind())) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return RemoveHandle((uintptr_t)h) ? TRUE : Fail(ERROR_INVALID_HANDLE, FALSE);
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD, BOOL,
                     DWORD options) {
  // One process only: both process arguments must name it.
  if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target)
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::shared_ptr<CHandleObject> object;
  if (source == GetCurrentThread()) {
    object = CurrentThreadRecord();
  } else {
    object = FindHandle((uintptr_t)source);
    if (!object || !IsClosableKind(object->Kind())) return Fail(ERROR_INVALID_HANDLE, FALSE);
  }
  *target = (HANDLE)AddHandle(object);
  if ((options & DUPLICATE_CLOSE_SOURCE) && source != GetCurrentThread()) RemoveHandle((uintptr_t)source);
  return TRUE;
}
