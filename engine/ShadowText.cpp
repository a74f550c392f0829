// Text with a soft shadow: the text's mask is blurred, darkens the background under it, and the
// text is written over it, offset up and left by the shadow offset.
// Invariants:
// - The composed area is copied back exactly where it was captured (2w by 2h around the text),
//   so nothing is displaced and nothing is read past the composed bitmap.
// - Each blur pass reads the previous pass (two buffers), so the result does not depend on the
//   order in which pixels are visited.
#include <cstring>
#include <vector>

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

struct stDib_t {
  HBITMAP bitmap = nullptr;
  uint8_t* bits = nullptr;
  int width = 0, height = 0;

  bool Make(HDC dc, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    for (int attempt = 0; attempt < 2 && !bitmap; attempt++)
      bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint8_t*>(memory);
    width = w;
    height = h;
    return bitmap && bits;
  }
  ~stDib_t() {
    if (bitmap) DeleteObject(bitmap);
  }
  uint8_t* At(int x, int y) { return bits + ((size_t)y * (size_t)width + (size_t)x) * 4; }
};

// Blurs the green channel of the mask, then copies it to blue and red.
void BlurMask(stDib_t& mask, int passes) {
  int w = mask.width, h = mask.height;
  if (passes < 0) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t* p = mask.At(x, y);
        p[0] = p[1] = p[2] = (uint8_t)((p[1] + p[2]) / 2);
      }
    return;
  }
  std::vector<uint8_t> from((size_t)w * h), to((size_t)w * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) from[(size_t)y * w + x] = mask.At(x, y)[1];
  to = from;
  for (int pass = 0; pass < passes; pass++) {
    for (int y = 1; y < h - 1; y++)
      for (int x = 1; x < w - 1; x++) {
        int sum = 0;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) sum += from[(size_t)(y + dy) * w + (x + dx)];
        to[(size_t)y * w + x] = (uint8_t)(sum / 9);
      }
    from.swap(to);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t* p = mask.At(x, y);
      p[0] = p[1] = p[2] = from[(size_t)y * w + x];
    }
}

}  // namespace

void stEngineWindow_t::WriteShadowText(int x, int y, const char* text) {
  if (!text || !*text || !engine) return;
  while (!shadowTextLock->TryTake()) {
  }
  LockDraw(20);
  UpdateTextMetrics(hWindowDC, true);
  int length = (int)std::strlen(text);
  if (length > 299) length = 299;
  HDC memory = CreateCompatibleDC(hWindowDC);
  if (!memory) {
    UnlockDraw();
    shadowTextLock->Release();
    return;
  }
  HGDIOBJ oldFont = SelectObject(memory, hCurFont);
  SIZE size{0, 0};
  GetTextExtentPoint32A(memory, text, length, &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(memory, &metrics);
  int w = size.cx, h = metrics.tmHeight + metrics.tmExternalLeading;
  int left = w - w / 2, top = h - h / 2;
  stDib_t mask, area;
  if (w > 0 && h > 0 && mask.Make(memory, 2 * w, 2 * h) && area.Make(memory, 2 * w, 2 * h)) {
    HGDIOBJ old = SelectObject(memory, mask.bitmap);
    RECT all{0, 0, 2 * w, 2 * h};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(memory, &all, white);
    DeleteObject(white);
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, RGB(0, 0, 0));
    TextOutA(memory, left, top, text, length);
    BlurMask(mask, engine->shadowBlurPasses);

    int originX = x - left, originY = y - top;
    SelectObject(memory, area.bitmap);
    BitBlt(memory, 0, 0, 2 * w, 2 * h, hDrawDC, originX, originY, SRCCOPY);
    int strength = engine->shadowStrength;
    for (int py = 0; py < 2 * h; py++)
      for (int px = 0; px < 2 * w; px++) {
        int shade = 255 - (((255 - mask.At(px, py)[1]) * strength / 256) & 0xFF);
        uint8_t* p = area.At(px, py);
        for (int c = 0; c < 3; c++) p[c] = (uint8_t)((shade + 1) * p[c] / 256);
      }
    ::SetTextColor(memory, fgColor);
    TextOutA(memory, left - engine->shadowOffsetX, top - engine->shadowOffsetY, text, length);
    BitBlt(hDrawDC, originX, originY, 2 * w, 2 * h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  SelectObject(memory, oldFont);
  DeleteDC(memory);
  shadowTextLock->Release();
  AfterDrawUpdate();
}

bool CWinEngine::WriteShadowText(int index, int x, int y, const char* text, bool childKind) {
  stEngineControl_t* r = FindControl(index);
  if (!r || !r->IsLive() || r->kind != (childKind ? 5 : kKindWindow) || !r->window) return false;
  r->window->WriteShadowText(x, y, text);
  return true;
}

}  // namespace Quor
