// The handle table: a map from never-reused integers to shared objects.
#include "platform/kernel/Handle.h"

#include <shared_mutex>
#include <unordered_map>

#include "platform/base/Fail.h"
#include "platform/kernel/Thread.h"

namespace Plat {
namespace {

struct stHandleTable_t {
  std::shared_mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<CHandleObject>> objects;
  // Multiples of four from 0x1000, as on Windows, far from the pseudo-handles -1 and -2.
  uintptr_t next = 0x1000;
};

// Never destroyed: threads may still close handles while the process exits.
stHandleTable_t& Table() {
  static stHandleTable_t* table = new stHandleTable_t;
  return *table;
}

}  // namespace

uintptr_t AddHandle(std::shared_ptr<CHandleObject> object) {
  stHandleTable_t& t = Table();
  std::unique_lock lock(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return value;
}

std::shared_ptr<CHandleObject> FindHandle(uintptr_t value) {
  stHandleTable_t& t = Table();
  std::shared_lock lock(t.lock);
  auto it = t.objects.find(value);
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(uintptr_t value) {
  std::shared_ptr<CHandleObject> doomed;  // released after the table's lock
  stHandleTable_t& t = Table();
  std::unique_lock lock(t.lock);
  auto it = t.objects.find(value);
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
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

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD,
                     BOOL, DWORD options) {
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
