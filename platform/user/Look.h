// The look of the layer's own windows (menus, message boxes, file dialogs): one font and one flat
// light palette. Layer-internal.
#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"
#include "platform/user/WindowTypes.h"

namespace Plat {

// "Arial" at 9 points, made once and kept for the life of the process.
HFONT UiFont();

namespace UiColour {
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(160, 160, 160);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kStrip = RGB(240, 240, 240);  // the button row of message boxes and dialogs
constexpr COLORREF kLine = RGB(223, 223, 223);
}  // namespace UiColour

void FillColour(HDC dc, const RECT& r, COLORREF colour);
void FrameColour(HDC dc, const RECT& r, COLORREF colour);

// Registers one of the layer's own window classes the first time it is needed.
void RegisterLayerClass(std::once_flag& once, const wchar_t* name, WNDPROC proc, UINT style = 0);

// Draws into a 32-bit picture of width x height with draw(dc) (UiFont selected) and answers its
// pixels, rows top-down; empty when no picture could be made.
std::vector<uint32_t> DrawPicture(int width, int height, const std::function<void(HDC)>& draw);

// Pictures the display reads while it composes, one per window, behind a lock of their own
// (taken after UserLock; nothing is drawn while it is held). Hashed: the windows hidden by their
// close box keep theirs, and a script may keep thousands.
template <class Picture>
class CWindowPictures {
 public:
  void Set(HWND hwnd, Picture picture) {
    std::lock_guard lock(m_lock);
    m_pictures[hwnd] = std::move(picture);
  }
  void Forget(HWND hwnd) {
    std::lock_guard lock(m_lock);
    m_pictures.erase(hwnd);
  }
  // Calls use with the window's picture, when it has one, under the lock.
  void With(HWND hwnd, const std::function<void(const Picture&)>& use) {
    std::lock_guard lock(m_lock);
    auto it = m_pictures.find(hwnd);
    if (it != m_pictures.end()) use(it->second);
  }

 private:
  std::mutex m_lock;
  std::unordered_map<HWND, Picture> m_pictures;
};

// A surface pixel (0x00RRGGBB) of a colour.
constexpr uint32_t AsPixel(COLORREF c) {
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace Plat
