// Two small registries that answer "is that window still alive?" for code that holds on to a
// window longer than the window itself lives: the front ends kept by a script, and the quick
// dialogs that record which handle belongs to which owner.
// Invariants:
// - Entries of the live-window registry are allocated one by one and never freed before Clear, so
//   an entry pointer stays valid; entries are reused only after their last reference is dropped.
// - Every walk and every change of either registry holds its lock: the GUI thread's teardown and
//   the caller's thread use them at the same time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/SpinLock.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;

// id, active and open are written under the registry's lock but read without it by front ends
// polling on the caller's thread (is my window still open?) while the GUI thread closes it.
struct stWindowRegEntry_t {
  std::atomic<int> id{0};
  int key = 0;  // a window or control index, or a negative temporary key
  void* owner = nullptr;
  int64_t refCount = 0;
  std::atomic<uint8_t> active{0};
  std::atomic<uint8_t> open{0};
  void* extra = nullptr;
};

class CWindowRegistry {
 public:
  CWindowRegistry() = default;
  ~CWindowRegistry() { Clear(); }
  CWindowRegistry(const CWindowRegistry&) = delete;
  CWindowRegistry& operator=(const CWindowRegistry&) = delete;

  // Binds the registry to its engine; without one every operation answers "nothing".
  void Init(CWinEngine* engine) { m_engine = engine; }

  // Finds or makes the entry for the key, taking over a retired entry before growing. Keys that
  // are not negative must name a control the engine still has; others get null.
  stWindowRegEntry_t* Add(int key);
  // Lookup without making: 0 is the default entry, any other key its entry in use, if any.
  stWindowRegEntry_t* Find(int key);
  bool AddRef(int key);
  bool AddRefEntry(stWindowRegEntry_t* entry);
  bool Release(int key);
  // Drops one reference; left (when given) receives the references still held, read under the same
  // lock, so that the last holders can tell which of them is last.
  bool ReleaseEntry(stWindowRegEntry_t* entry, int64_t* left = nullptr);
  bool CloseEntry(stWindowRegEntry_t* entry);
  // Clears the key's open byte; the first call for a key other than 0 drops the owner's reference.
  bool MarkClosed(int key);
  // Retires the entry in use under that id; when there is none and bDefault is set, the default
  // entry instead.
  stWindowRegEntry_t* RemoveById(int id, bool bDefault);
  // A one-time hand-over: the active entry of the key, retired as it is handed out (the taker reads
  // what it carries at once); the default entry for key 0, or for a key without an entry, when
  // useDefault is set, else null.
  stWindowRegEntry_t* TakeEntry(int key, bool useDefault);
  // A free negative key: an inactive entry's negative key when there is one, else a new one.
  int NewTempKey();
  // The one entry shared by every registry: the stand-in where no entry of its own can be had.
  static stWindowRegEntry_t* GetDefaultEntry() { return &s_defaultEntry; }
  void InitDefaultEntry();
  void Clear();

 private:
  stWindowRegEntry_t* FindLocked(int key);
  // Releases one reference under the lock; the last release retires the entry.
  bool DropRef(stWindowRegEntry_t* entry, bool close, int64_t* left = nullptr);
  bool Usable(const stWindowRegEntry_t* entry) const;

  int m_nextId = 0;
  std::vector<stWindowRegEntry_t*> m_entries;
  CSpinLock m_lock;
  CWinEngine* m_engine = nullptr;
  static stWindowRegEntry_t s_defaultEntry;
};

// {window handle, owner} pairs: the quick dialogs register their windows here.
class CHwndRegistry {
 public:
  // Registers the owner with the handle; an owner already registered takes the new handle.
  void Add(HWND hwnd, void* owner);
  // Clears the first active entry of the owner (and of the handle, when one is given).
  bool Remove(HWND hwnd, void* owner);
  // The owner's entry in use, matching the handle too if one is passed.
  bool Contains(HWND hwnd, void* owner);
  int Capacity();

  // The process's registry, with room for 10 entries from the start.
  static CHwndRegistry& Global();

 private:
  struct stEntry_t {
    HWND hwnd;
    void* owner;
    uint8_t active;
  };
  std::mutex m_lock;
  std::vector<stEntry_t> m_entries;
};

}  // namespace Quor
