// The packing thread: compresses the pixels of large sections set aside (DibPackPixels), a slice at
// a time, so that no caller waits for a whole large canvas to be compressed.
// Invariants:
// - A section on the list is marked packing; its pixels stay as they are until the last slice is
//   compressed, and only then, under the slice lock, are they given back and the section marked
//   packed. Reach clears the mark under the same lock: a slice already begun ends first, and the
//   thread touches the section's pixels no more (its compressed part is thrown away). Reach also
//   counts the stop: the section marked again meanwhile (packed again before the thread came back
//   to it) is a new pack, with an entry of its own further down the list, and the entry stopped
//   ends there rather than go on over pixels that changed since its first slices.
// - The thread takes no other lock while it holds the slice lock, and no DC lock at all.
// - Whatever holds the list lock takes no other lock meanwhile.
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Packing.h"
#include "platform/kernel/PixelMemory.h"

namespace Gdi {

namespace {

struct stPacker_t {
  std::mutex slice;
  std::mutex m;  // the list lock: everything below
  std::condition_variable work;
  std::condition_variable changed;  // a pack ended, or the thread stopped at the hold
  std::deque<std::shared_ptr<CBitmapObj>> queue;
  int underWay = 0;  // on the list or being packed
  bool started = false;
  // For tests: slices still let through before the thread stops (-1: no stop), and whether it
  // waits there now.
  int allowed = -1;
  bool held = false;
};
// Never destroyed: the thread may still run while the process ends.
stPacker_t& g_packer = *new stPacker_t;

// Under the slice lock: the section is left as it was before it was marked.
void GiveUp(CBitmapObj& b) {
  b.narrow->packing.store(false, std::memory_order_release);
  b.narrow->layout.rows.store(b.surface.height, std::memory_order_release);
  b.narrow->layout.columns.store(b.surface.width, std::memory_order_release);
}

// Waits while a test holds the thread, then counts the slice about to be done.
void PassHold() {
  std::unique_lock<std::mutex> lock(g_packer.m);
  if (g_packer.allowed == 0) {
    g_packer.held = true;
    g_packer.changed.notify_all();
    g_packer.work.wait(lock, [] { return g_packer.allowed != 0; });
    g_packer.held = false;
  }
  if (g_packer.allowed > 0) g_packer.allowed--;
}

void PackInSlices(CBitmapObj& b) {
  CBitmapObj::stNarrow_t& narrow = *b.narrow;
  Plat::CPixelDeflater deflater;
  size_t laid = 0, done = 0;
  unsigned stops = 0;
  for (;;) {
    PassHold();
    std::lock_guard<std::mutex> hold(g_packer.slice);
    if (!narrow.packing.load(std::memory_order_acquire)) return;  // reached meanwhile
    // Reached and packed again meanwhile: the later pack's own entry starts afresh.
    if (done != 0 && narrow.stops != stops) return;
    // Deleted meanwhile: nobody is to read it again, and its memory goes once this thread lets go.
    if (b.removed.load()) return GiveUp(b);
    if (done == 0) {
      stops = narrow.stops;
      laid = (size_t)b.surface.pitch * (size_t)b.surface.height;
      if (!deflater.Start(laid)) return GiveUp(b);
    }
    const size_t part = std::min(kPackSlice, laid - done);
    const bool last = done + part == laid;
    if (!deflater.Add(b.memory + done, part, last)) return GiveUp(b);
    done += part;
    if (!last) continue;
    std::vector<uint8_t> packed = deflater.Take();
    if (packed.empty() || !Plat::DropPixels(b.memory, laid)) return GiveUp(b);
    narrow.packed = std::move(packed);
    narrow.isPacked.store(true, std::memory_order_release);
    narrow.packing.store(false, std::memory_order_release);
    return;
  }
}

void Loop() {
  for (;;) {
    std::shared_ptr<CBitmapObj> bitmap;
    {
      std::unique_lock<std::mutex> lock(g_packer.m);
      g_packer.work.wait(lock, [] { return !g_packer.queue.empty(); });
      bitmap = std::move(g_packer.queue.front());
      g_packer.queue.pop_front();
    }
    PackInSlices(*bitmap);
    bitmap.reset();  // the last holder of a section deleted meanwhile frees it here
    std::lock_guard<std::mutex> lock(g_packer.m);
    g_packer.underWay--;
    g_packer.changed.notify_all();
  }
}

// A fork while the thread holds a lock would hand the child a lock no thread of it lets go. The
// child has no packing thread: sections still marked there stay so until they are reached, which
// undoes the mark; a pack asked for later starts a thread of its own.
void BeforeFork() {
  g_packer.slice.lock();
  g_packer.m.lock();
}
void AfterForkInParent() {
  g_packer.m.unlock();
  g_packer.slice.unlock();
}
void AfterForkInChild() {
  // Left alone, not freed: freeing a section takes locks that another thread of the parent may
  // have held at the fork.
  (void)new std::deque<std::shared_ptr<CBitmapObj>>(std::move(g_packer.queue));
  g_packer.queue.clear();
  g_packer.underWay = 0;
  g_packer.started = false;
  g_packer.held = false;
  g_packer.allowed = -1;
  AfterForkInParent();
}

}  // namespace

std::mutex& PackSliceLock() { return g_packer.slice; }

bool QueuePack(std::shared_ptr<CBitmapObj> bitmap) {
  std::lock_guard<std::mutex> lock(g_packer.m);
  if (!g_packer.started) {
    static const bool forkHandled = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    (void)forkHandled;
    try {
      std::thread(Loop).detach();
    } catch (...) {
      return false;
    }
    g_packer.started = true;
  }
  g_packer.queue.push_back(std::move(bitmap));
  g_packer.underWay++;
  g_packer.work.notify_one();
  return true;
}

int PacksUnderWay() {
  std::lock_guard<std::mutex> lock(g_packer.m);
  return g_packer.underWay;
}

bool WaitPacksDone(int timeoutMs) {
  std::unique_lock<std::mutex> lock(g_packer.m);
  return g_packer.changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                   [] { return g_packer.underWay == 0; });
}

void HoldPacksAfter(int slices) {
  std::lock_guard<std::mutex> lock(g_packer.m);
  g_packer.allowed = slices < 0 ? -1 : slices;
  g_packer.work.notify_all();
}

bool WaitPacksHeld(int timeoutMs) {
  std::unique_lock<std::mutex> lock(g_packer.m);
  return g_packer.changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                   [] { return g_packer.held; });
}

}  // namespace Gdi
