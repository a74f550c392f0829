// The holder of one GDI+ path: the turtle's fill path and the paths that point-list shapes build
// for one call. The path is deleted exactly once, by GdiPathRelease or when the holder goes.
#pragma once

#include "platform/GdiPlus.h"

namespace Quor {

struct stGdiPath_t;

// Deletes the held path (GdipDeletePath) and leaves the holder empty; nothing for an empty one.
void GdiPathRelease(stGdiPath_t& holder);

struct stGdiPath_t {
  GpPath* path = nullptr;  // owned

  stGdiPath_t() = default;
  stGdiPath_t(const stGdiPath_t&) = delete;
  stGdiPath_t& operator=(const stGdiPath_t&) = delete;
  ~stGdiPath_t() { GdiPathRelease(*this); }
  // A new empty path in place of the one held; false (holder empty) when none can be made.
  bool Create(Gdiplus::FillMode mode = Gdiplus::FillModeAlternate) {
    GdiPathRelease(*this);
    return Gdiplus::DllExports::GdipCreatePath(mode, &path) == Gdiplus::Ok && path;
  }
};

inline void GdiPathRelease(stGdiPath_t& holder) {
  if (!holder.path) return;
  Gdiplus::DllExports::GdipDeletePath(holder.path);
  holder.path = nullptr;
}

}  // namespace Quor
