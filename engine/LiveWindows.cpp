// The live-window registry's reference protocol and the handle registry.
// Reference protocol: a window is registered with refCount 1 and open 1 (its owner's reference).
// Other users add and drop references; when the window closes its owner calls MarkClosed, which
// drops the owner's reference once. The entry stays findable while any reference is held.
#include "engine/LiveWindows.h"

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

int g_tempKeyCounter = 1;  // guarded by the registry lock

}  // namespace

// One object serves every registry in the process. It is not in any m_entries list, so the locked
// walks never meet it and Clear does not delete it.
stWindowRegEntry_t CWindowRegistry::s_defaultEntry;

// Rejects the default entry and entries with key 0, so the entry operations built on this check
// never change the shared entry's count.
bool CWindowRegistry::Usable(const stWindowRegEntry_t* entry) const {
  return m_engine && entry && entry != &s_defaultEntry && entry->key != 0;
}

// The caller must hold m_lock. Retired entries keep their key, so a match on the key alone is not
// enough: active must be set too.
stWindowRegEntry_t* CWindowRegistry::FindLocked(int key) {
  for (stWindowRegEntry_t* e : m_entries)
    if (e->active && e->key == key) return e;
  return nullptr;
}

// An entry already in use for the key is returned as it stands, without another reference; only a
// new or reused entry starts with count 1.
stWindowRegEntry_t* CWindowRegistry::Add(int key) {
  if (!m_engine) return nullptr;
  // Negative keys are temporary and name no control, so only keys from 0 up are looked up in the
  // engine.
  if (key >= 0 && !m_engine->FindControl(key)) return nullptr;
  m_lock.Lock();
  stWindowRegEntry_t* entry = FindLocked(key);
  if (!entry) {
    for (stWindowRegEntry_t* e : m_entries) {
      if (!e->active) {
        entry = e;
        break;
      }
    }
    if (!entry) {
      entry = new stWindowRegEntry_t();
      m_entries.push_back(entry);
    }
    // Ids start at 1, which leaves 0 for an entry never registered. A reused entry gets a fresh
    // id, so an id noted for its former use no longer finds it.
    entry->id = ++m_nextId;
    entry->key = key;
    entry->refCount = 1;
    entry->active = 1;
    entry->open = 1;
    entry->owner = nullptr;
    entry->extra = nullptr;
  }
  m_lock.Unlock();
  return entry;
}

stWindowRegEntry_t* CWindowRegistry::Find(int key) {
  if (!m_engine) return nullptr;
  if (key == 0) return &s_defaultEntry;
  m_lock.Lock();
  stWindowRegEntry_t* entry = FindLocked(key);
  m_lock.Unlock();
  return entry;
}

bool CWindowRegistry::AddRef(int key) {
  if (!m_engine || key == 0) return false;
  m_lock.Lock();
  if (stWindowRegEntry_t* e = FindLocked(key)) e->refCount++;
  m_lock.Unlock();
  return true;
}

bool CWindowRegistry::AddRefEntry(stWindowRegEntry_t* entry) {
  if (!Usable(entry) || entry->id == 0) return false;
  m_lock.Lock();
  bool ok = entry->active;
  if (ok) entry->refCount++;
  m_lock.Unlock();
  return ok;
}

// With refCount 2, the first drop leaves 1 and the second leaves 0 and retires the entry. On an
// entry already retired the count is not lowered again.
bool CWindowRegistry::DropRef(stWindowRegEntry_t* entry, bool close, int64_t* left) {
  m_lock.Lock();
  if (close) entry->open = 0;
  if (entry->active && --entry->refCount <= 0) {
    entry->refCount = 0;
    entry->active = 0;
  }
  if (left) *left = entry->refCount;
  m_lock.Unlock();
  return true;
}

bool CWindowRegistry::Release(int key) {
  if (!m_engine || key == 0) return false;
  m_lock.Lock();
  stWindowRegEntry_t* e = FindLocked(key);
  if (e && --e->refCount <= 0) {
    e->refCount = 0;
    e->active = 0;
  }
  m_lock.Unlock();
  return true;
}

bool CWindowRegistry::ReleaseEntry(stWindowRegEntry_t* entry, int64_t* left) {
  if (!Usable(entry)) return false;
  return DropRef(entry, false, left);
}

// Unlike MarkClosed, this does not test open before dropping, so the caller must have a reference
// to give up.
bool CWindowRegistry::CloseEntry(stWindowRegEntry_t* entry) {
  if (!Usable(entry)) return false;
  return DropRef(entry, true);
}

bool CWindowRegistry::MarkClosed(int key) {
  if (!m_engine) return false;
  if (key == 0) {
    s_defaultEntry.open = 0;
    return true;
  }
  m_lock.Lock();
  stWindowRegEntry_t* e = FindLocked(key);
  // The open test makes the owner's drop happen once: a later call finds open at 0 and leaves the
  // references of other holders alone.
  if (e && e->open) {
    e->open = 0;
    if (--e->refCount <= 0) {
      e->refCount = 0;
      e->active = 0;
    }
  }
  m_lock.Unlock();
  return e != nullptr;
}

stWindowRegEntry_t* CWindowRegistry::TakeEntry(int key, bool useDefault) {
  if (!m_engine) return nullptr;
  stWindowRegEntry_t* found = nullptr;
  if (key != 0) {
    m_lock.Lock();
    found = FindLocked(key);
    if (found) {
      // Only active and the count change; key, id, owner and extra stay readable until Add reuses
      // the entry.
      found->active = 0;
      found->refCount = 0;
    }
    m_lock.Unlock();
  }
  if (found) return found;
  return useDefault ? &s_defaultEntry : nullptr;
}

stWindowRegEntry_t* CWindowRegistry::RemoveById(int id, bool bDefault) {
  if (!m_engine) return nullptr;
  m_lock.Lock();
  stWindowRegEntry_t* found = nullptr;
  for (stWindowRegEntry_t* e : m_entries) {
    if (e->active && e->id == id) {
      e->active = 0;
      e->refCount = 0;
      found = e;
      break;
    }
  }
  m_lock.Unlock();
  if (found) return found;
  return bDefault ? &s_defaultEntry : nullptr;
}

int CWindowRegistry::NewTempKey() {
  if (!m_engine) return 0;
  m_lock.Lock();
  int key = 0;
  for (stWindowRegEntry_t* e : m_entries) {
    if (!e->active && e->key < 0) {
      key = e->key;
      // Clearing the key keeps the next call from handing out the same one. The entry stays
      // inactive and free for Add.
      e->key = 0;
      break;
    }
  }
  // Without a key to reuse, the counter yields -1, then -2 and so on.
  if (key == 0) key = -(g_tempKeyCounter++);
  m_lock.Unlock();
  return key;
}

void CWindowRegistry::InitDefaultEntry() {
  // Key 0 gets an ordinary entry too, and the default entry borrows its id, or 0 when Add returns
  // null.
  stWindowRegEntry_t* status = Add(0);
  s_defaultEntry.id = status ? status->id.load() : 0;
  s_defaultEntry.key = 0;
  s_defaultEntry.refCount = 1;
  s_defaultEntry.active = 1;
  s_defaultEntry.open = 0;
  s_defaultEntry.owner = nullptr;
  s_defaultEntry.extra = nullptr;
}

// Every entry pointer handed out from m_entries dangles after this. m_nextId is not reset, so
// later entries still get new ids.
void CWindowRegistry::Clear() {
  m_lock.Lock();
  for (stWindowRegEntry_t* e : m_entries) delete e;
  m_entries.clear();
  m_lock.Unlock();
}

// [SECTION] Handle registry

CHwndRegistry& CHwndRegistry::Global() {
  // Allocated once and never deleted, so it can still be used while other static objects are
  // destroyed at exit.
  static CHwndRegistry* registry = [] {
    CHwndRegistry* r = new CHwndRegistry();
    r->m_entries.reserve(10);
    return r;
  }();
  return *registry;
}

int CHwndRegistry::Capacity() {
  std::lock_guard<std::mutex> hold(m_lock);
  return (int)m_entries.capacity();
}

void CHwndRegistry::Add(HWND hwnd, void* owner) {
  std::lock_guard<std::mutex> hold(m_lock);
  size_t count = m_entries.size();
  // Room grows in steps of ten: with 10 entries and capacity 10, space for 20 is reserved.
  if (count % 10 == 0 && m_entries.capacity() < count + 10) m_entries.reserve(count + 10);
  for (stEntry_t& e : m_entries) {
    if (e.active && e.owner == owner) {
      e.hwnd = hwnd;
      return;
    }
  }
  // The test compares before it decrements, so the unsigned index stops at 0 without wrapping. The
  // last inactive slot is reused first.
  for (size_t i = m_entries.size(); i-- > 0;) {
    if (!m_entries[i].active) {
      m_entries[i] = {hwnd, owner, 1};
      return;
    }
  }
  m_entries.push_back({hwnd, owner, 1});
}

bool CHwndRegistry::Remove(HWND hwnd, void* owner) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (stEntry_t& e : m_entries) {
    // A null hwnd matches on the owner alone.
    if (e.active && e.owner == owner && (!hwnd || e.hwnd == hwnd)) {
      e.active = 0;
      break;
    }
  }
  return true;
}

bool CHwndRegistry::Contains(HWND hwnd, void* owner) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (const stEntry_t& e : m_entries)
    if (e.active && e.owner == owner && (!hwnd || e.hwnd == hwnd)) return true;
  return false;
}

}  // namespace Quor
