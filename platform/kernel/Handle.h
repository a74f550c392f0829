// The handle table: every object the layer hands out (threads, events, file mappings, windows,
// hooks, accelerator tables, and the drawing layer's objects) is reached through an integer handle.
// Invariants:
// - A handle value is never reused within a process, so a stale handle can only fail, never name
//   an unrelated object.
// - The table holds a shared reference; an object stays alive while a caller still uses it, even
//   after its handle was removed.
#pragma once

#include <memory>
#include <utility>

#include "platform/base/Types.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR) - 1)
#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

BOOL CloseHandle(HANDLE h);
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD access,
                     BOOL inherit, DWORD options);

namespace Plat {

enum class eObjectKind : uint8_t {
  Thread,
  Event,
  FileMapping,
  Window,
  Hook,
  Accelerator,
  Cursor,
  Menu,
  Console,  // the standard input, output and error streams
  Drawing,  // device contexts, bitmaps, pens, brushes, fonts, regions: the drawing layer's own
};

class CHandleObject {
 public:
  explicit CHandleObject(eObjectKind kind) : m_kind(kind) {}
  virtual ~CHandleObject() = default;
  eObjectKind Kind() const { return m_kind; }

 private:
  eObjectKind m_kind;
};

// Enters object in the table and answers its new handle value.
uintptr_t AddHandle(std::shared_ptr<CHandleObject> object);
// The object of a handle, or null when the handle names nothing (of that kind).
std::shared_ptr<CHandleObject> FindHandle(uintptr_t value);
template <class T>
std::shared_ptr<T> FindHandleOf(uintptr_t value, eObjectKind kind) {
  std::shared_ptr<CHandleObject> object = FindHandle(value);
  if (!object || object->Kind() != kind) return nullptr;
  // Moved, not copied: each copy of a shared reference is an atomic count change.
  return std::static_pointer_cast<T>(std::move(object));
}
// The object of a handle of that kind, or null, without a reference of its own: for a caller that
// keeps the object alive by other means while it uses it (a window under the window manager's
// lock), and that would otherwise pay two atomic count changes for a look-up.
CHandleObject* PeekHandle(uintptr_t value, eObjectKind kind);
// Removes the handle; answers false when it named nothing.
bool RemoveHandle(uintptr_t value);

}  // namespace Plat
