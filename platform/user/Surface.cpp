// Window surfaces: resizing and change notices.
#include "platform/user/Surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/display/Display.h"
#include "platform/kernel/PixelMemory.h"
#include "platform/user/UserInternal.h"

namespace Plat {

void CWindowSurface::Changed(const RECT* rect) { DisplaySurfaceChanged(m_window, rect); }

void CWindowSurface::ChangedParts(const RECT* rects, size_t count) {
  if (count) DisplaySurfaceChangedParts(m_window, rects, count);
}

namespace {
std::atomic<CPixelStore*> g_pixelStore{nullptr};
}  // namespace

void SetPixelStore(CPixelStore* store) { g_pixelStore.store(store); }

CWindowSurface::~CWindowSurface() { FreeBlock(m_block); }

void CWindowSurface::FreeBlock(stPixelBlock_t& block) {
  if (block.store) {
    block.store->Release(block);
  } else {
    Plat::FreePixels(block.pixels);
  }
  block = stPixelBlock_t{};
}

stPixelBlock_t CWindowSurface::NewBlock(size_t count) {
  stPixelBlock_t block;
  // Past the largest pixel block there is no memory for it, from the display's store either.
  if (!count || count > Plat::kMaxPixelBlock / 4) return block;
  CPixelStore* store = m_topLevel ? g_pixelStore.load() : nullptr;
  if (store) {
    block = store->Allocate(count);
    block.store = block.pixels ? store : nullptr;
  }
  if (!block.pixels) {
    block = stPixelBlock_t{};
    block.pixels = static_cast<uint32_t*>(Plat::AllocPixels(count * 4, false));
  }
  if (block.pixels) std::fill_n(block.pixels, count, kBlank);
  return block;
}

void CWindowSurface::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CSurfaceLock lock(*this);
  if (width == m_width && height == m_height) return;
  if (m_parked) {
    // Nothing to keep: the pixels are made when the window is shown.
    m_width = width;
    m_height = height;
    m_generation++;
    return;
  }
  size_t count = (size_t)width * (size_t)height;
  stPixelBlock_t block = NewBlock(count);
  if (count && !block.pixels) return;  // keeps the old pixels and size: a later resize tries again
  int w = std::min(width, m_width), h = std::min(height, m_height);
  // A side of 0 (old or new) leaves no pixels to keep, and a null block has none to copy.
  if (w <= 0 || !m_block.pixels || !block.pixels) h = 0;
  for (int y = 0; y < h; y++)
    std::memcpy(block.pixels + (size_t)y * width, m_block.pixels + (size_t)y * m_width, (size_t)w * 4);
  FreeBlock(m_block);
  m_block = block;
  m_width = width;
  m_height = height;
  m_generation++;
}

bool CWindowSurface::Park(bool parked) {
  CSurfaceLock lock(*this);
  if (!parked) {
    if (!m_parked) return false;
    Unpark();
    return true;
  }
  if (m_parked) return false;
  m_parked = true;
  FreeBlock(m_block);
  m_generation++;
  return true;
}

void CWindowSurface::Unpark() {
  if (!m_parked) return;
  m_parked = false;
  // Without memory now the surface stays empty, as a failed resize leaves it; drawing into it
  // does nothing until a later resize succeeds.
  m_block = NewBlock((size_t)m_width * (size_t)m_height);
  m_generation++;
}

std::shared_ptr<CWindowSurface> GetWindowSurface(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  UserGuard guard(UserLock());
  return w->surface;
}

}  // namespace Plat
