// Window surfaces: resizing and change notices.
#include "platform/user/Surface.h"

#include <algorithm>
#include <cstring>

#include "platform/display/Display.h"
#include "platform/user/UserInternal.h"

namespace Plat {

void CWindowSurface::Changed(const RECT* rect) { DisplaySurfaceChanged(m_window, rect); }

void CWindowSurface::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CSurfaceLock lock(*this);
  if (width == m_width && height == m_height) return;
  std::vector<uint32_t> pixels((size_t)width * (size_t)height, kBlank);
  int w = std::min(width, m_width), h = std::min(height, m_height);
  for (int y = 0; y < h; y++)
    std::memcpy(&pixels[(size_t)y * width], &m_pixels[(size_t)y * m_width], (size_t)w * 4);
  m_pixels.swap(pixels);
  m_width = width;
  m_height = height;
  m_generation++;
}

std::shared_ptr<CWindowSurface> GetWindowSurface(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  UserGuard guard(UserLock());
  return w->surface;
}

}  // namespace Plat
