// The pixel surface every window has, for the drawing layer (a window's device context draws into
// it) and the display (which composes and shows it). Layer-internal: the toolkit never sees it.
// Invariants:
// - Pixels are 32-bit BGRX, top-down, stride = width * 4, the size of the window's client area;
//   the surface follows the client size (a minimised window keeps its last size).
// - Pixels, size and generation may only be read while the surface is locked; a resize replaces
//   the memory and bumps the generation, so a drawing context built over older memory rebuilds.
// - Lock order: the window manager's lock may be held when a surface is locked, never the other
//   way round. Nothing else is taken while a surface is locked, except by the display, which may
//   wait for its server while it holds the lock of a surface it sends.
// - A hidden top-level window that is not layered holds no pixels (it is parked) until something
//   draws into it or it is shown: its size still follows the client size, and the pixels it then
//   takes are white (showing also invalidates it whole, so that it is painted). A window drawn
//   into before it is shown (a copy of its picture made first) keeps what was drawn, so it shows
//   its picture at once. A script that opens many windows and hides them keeps no screen-sized
//   memory for each; a layered window keeps its pixels, which only its owner can give again.
//   The windows inside a hidden top-level window are parked with it and painted when it shows.
// - The pixels of a top-level window may live in memory the display shares with its server (see
//   CPixelStore), so that it can send them without a copy; other surfaces use the heap.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Types.h"

namespace Plat {

// A block of pixels from a pixel store.
struct stPixelBlock_t {
  uint32_t* pixels = nullptr;
  void* handle = nullptr;              // the store's own record of the block; null for heap blocks
  class CPixelStore* store = nullptr;  // where the block goes back to; null for heap blocks
};

// Memory for the pixels of top-level windows, offered by a display that can send pixels from it
// directly. Allocate and Release run on any thread, under the surface's lock.
class CPixelStore {
 public:
  virtual ~CPixelStore() = default;
  // A block of count pixels, or a block with null pixels when the store has none to give.
  virtual stPixelBlock_t Allocate(size_t count) = 0;
  virtual void Release(stPixelBlock_t& block) = 0;
};

// Installs the store top-level surfaces take their next memory from (null: the heap). Set by the
// display when it opens; the store must live to the end of the process.
void SetPixelStore(CPixelStore* store);

class CWindowSurface {
 public:
  // topLevel: the surface may take its memory from the display's pixel store.
  explicit CWindowSurface(HWND window, bool topLevel = false) : m_window(window), m_topLevel(topLevel) {}
  ~CWindowSurface();
  CWindowSurface(const CWindowSurface&) = delete;
  CWindowSurface& operator=(const CWindowSurface&) = delete;

  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

  // Valid while locked.
  uint32_t* Pixels() { return m_block.pixels; }
  // The pixel store's record of the memory, or null when the memory is the heap's.
  void* StoreHandle() const { return m_block.handle; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_width * 4; }
  uint64_t Generation() const { return m_generation; }
  // Counts the times the drawing layer takes the pixels (to draw on them, or to read them); answers
  // the count before this one. Valid while locked.
  uint64_t Take() { return m_takes++; }
  // Gives the last Take back, for a take that changed nothing. Under the same lock as that Take.
  void Untake() { m_takes--; }

  HWND Window() const { return m_window; }

  // Tells the display that pixels changed: rect in client coordinates, or null for all of them.
  // Callable with or without the lock.
  void Changed(const RECT* rect);
  // The same for count rectangles that changed (none: nothing did).
  void ChangedParts(const RECT* rects, size_t count);

  // Window manager only: follows the client size, keeping the overlapping top-left part; new
  // pixels are white. Takes the lock itself.
  void Resize(int width, int height);

  // Window manager only: gives up the pixels (parked) or takes white ones again. Takes the lock
  // itself. True when the surface went from one state to the other.
  bool Park(bool parked);
  // With the lock held: a parked surface takes white pixels, for drawing into it.
  void Unpark();
  bool Parked() const { return m_parked; }

  // Fresh pixels take this value.
  static constexpr uint32_t kBlank = 0x00FFFFFF;

 private:
  void FreeBlock(stPixelBlock_t& block);
  // White pixels for the current size, or a null block when none can be had.
  stPixelBlock_t NewBlock(size_t count);

  std::mutex m_lock;
  HWND m_window;
  bool m_topLevel;
  stPixelBlock_t m_block;  // null pixels when the surface is empty
  int m_width = 0;
  int m_height = 0;
  uint64_t m_generation = 0;
  uint64_t m_takes = 0;
  bool m_parked = false;
};

// Holds a surface's lock for a scope.
class CSurfaceLock {
 public:
  explicit CSurfaceLock(CWindowSurface& s) : m_s(s) { m_s.Lock(); }
  ~CSurfaceLock() { m_s.Unlock(); }
  CSurfaceLock(const CSurfaceLock&) = delete;
  CSurfaceLock& operator=(const CSurfaceLock&) = delete;

 private:
  CWindowSurface& m_s;
};

// The surface of a window, or null when hwnd names no window (or names the desktop). The
// surface stays valid after the window is destroyed for as long as the caller holds it.
std::shared_ptr<CWindowSurface> GetWindowSurface(HWND hwnd);

}  // namespace Plat
