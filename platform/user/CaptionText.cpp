// Caption titles as coverage masks: the text is drawn white on black and one channel kept.
#include "platform/user/CaptionText.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Text.h"
#include "platform/user/Look.h"
#include "platform/user/Metrics.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {
namespace {

struct stMask_t {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

std::mutex& MaskLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::map<HWND, stMask_t>& Masks() {
  static auto* masks = new std::map<HWND, stMask_t>;
  return *masks;
}

}  // namespace

void RenderCaptionText(HWND hwnd) {
  std::wstring title;
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    if (!w || w->parent != Desktop() || (w->style & WS_CAPTION) != WS_CAPTION) return;
    title = w->text;
  }
  if (title.empty()) {
    ForgetCaptionText(hwnd);
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, UiFont());
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, title.c_str(), (int)title.size(), &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  stMask_t mask;
  mask.width = std::max(1, (int)r.right);
  mask.height = std::max(1, (int)r.bottom);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), mask.width, -mask.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    FillColour(dc, RECT{0, 0, mask.width, mask.height}, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, title.c_str(), (int)title.size(), &r, DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const uint32_t* px = (const uint32_t*)bits;
    mask.coverage.resize((size_t)mask.width * mask.height);
    for (size_t i = 0; i < mask.coverage.size(); i++) mask.coverage[i] = (uint8_t)((px[i] >> 8) & 0xFF);
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  std::lock_guard lock(MaskLock());
  Masks()[hwnd] = std::move(mask);
}

void ForgetCaptionText(HWND hwnd) {
  std::lock_guard lock(MaskLock());
  Masks().erase(hwnd);
}

void WithCaptionText(HWND hwnd, const std::function<void(const uint8_t*, int, int)>& draw) {
  std::lock_guard lock(MaskLock());
  auto it = Masks().find(hwnd);
  if (it != Masks().end() && !it->second.coverage.empty())
    draw(it->second.coverage.data(), it->second.width, it->second.height);
}

}  // namespace Plat
