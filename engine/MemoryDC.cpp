// The off-screen drawing surface: creation through the GUI thread, clearing, resizing, captures
// into bitmap records, and white text rendered into it.
#include "engine/MemoryDC.h"

#include "engine/CWinEngine.h"

namespace Quor {

namespace {

BITMAPINFO BottomUpHeader(int width, int height, int bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = (WORD)bits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

CMemoryDC::CMemoryDC(CWinEngine* owner, HDC sourceDC, int w, int h, HWND window) {
  Create(owner, sourceDC, w, h, window);
}

CMemoryDC::~CMemoryDC() {
  if (!hDC) return;
  if (oldBitmapKept) SelectObject(hDC, hOldBitmap);
  if (hBitmap) DeleteObject(hBitmap);
  DeleteDC(hDC);
}

void CMemoryDC::SelectSurfaceBitmap(HBITMAP bitmap) {
  HGDIOBJ previous = SelectObject(hDC, bitmap);
  if (!oldBitmapKept) {
    hOldBitmap = previous;
    oldBitmapKept = true;
  }
}

void CMemoryDC::Create(CWinEngine* owner, HDC sourceDC, int w, int h, HWND window) {
  engine = owner;
  if (!engine) {
    invalid = true;
    return;
  }
  hWnd = window ? window : engine->hEngineWindow;
  if (!sourceDC) return;
  width = w;
  height = h;
  hSourceDC = sourceDC;
  hDC = EngineCreateCompatibleDC(hWnd, sourceDC, nullptr);
  if (hDC && width > 0 && height > 0) {
    hBitmap = EngineCreateCompatibleBitmap(hWnd, sourceDC, width, height, nullptr);
    if (hBitmap) SelectSurfaceBitmap(hBitmap);
  }
  Clear();
}

void CMemoryDC::Clear() {
  if (!HasSurface()) return;
  RECT all{0, 0, width, height};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(hDC, &all, black);
  DeleteObject(black);
}

bool CMemoryDC::Resize(int w, int h) {
  if (!hDC || w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  if (oldBitmapKept) SelectObject(hDC, hOldBitmap);
  if (hBitmap) DeleteObject(hBitmap);
  hBitmap = EngineCreateCompatibleBitmap(hWnd, hSourceDC, w, h, nullptr);
  if (!hBitmap) {
    width = height = 0;
    return false;
  }
  SelectSurfaceBitmap(hBitmap);
  Clear();
  return true;
}

stBitmap24_t CMemoryDC::CaptureToBitmap24(HDC sourceDC, int x, int y) {
  stBitmap24_t out;
  if (invalid || !sourceDC || !HasSurface() || !hBitmap) return out;
  long start = QuorClockMs();
  for (int i = 0; i < 10000 && !BitBlt(hDC, 0, 0, width, height, sourceDC, x, y, SRCCOPY); i++) {
    if (QuorClockMs() - start > 200) break;
    Sleep(0);
  }
  if (!stBitmap24_t::Allocate(width, height, out)) return stBitmap24_t();
  BITMAPINFO info = BottomUpHeader(width, height, 24);
  GetDIBits(hDC, hBitmap, 0, (UINT)height, out.pixels, &info, DIB_RGB_COLORS);
  return out;
}

stBitmap32_t CMemoryDC::CaptureFrom(HDC sourceDC, int x, int y) {
  if (invalid || !sourceDC || !HasSurface()) return stBitmap32_t();
  BitBlt(hDC, 0, 0, width, height, sourceDC, x < 0 ? 0 : x, y < 0 ? 0 : y, SRCCOPY);
  return GetBitmap32();
}

stBitmap32_t CMemoryDC::GetBitmap32() {
  stBitmap32_t out;
  if (invalid || !HasSurface() || !hBitmap) return out;
  if (!stBitmap32_t::Allocate(width, height, out)) return stBitmap32_t();
  BITMAPINFO info = BottomUpHeader(width, height, 32);
  GetDIBits(hDC, hBitmap, 0, (UINT)height, out.pixels, &info, DIB_RGB_COLORS);
  return out;
}

stBitmap32_t CMemoryDC::DrawText(const wchar_t* text, int x, int y, HFONT font) {
  if (invalid || !HasSurface()) return stBitmap32_t();
  HGDIOBJ previous = SelectObject(hDC, font);
  SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, RGB(255, 255, 255));
  if (text) TextOutW(hDC, x, y, text, (int)wcslen(text));
  SelectObject(hDC, previous);
  return GetBitmap32();
}

SIZE CMemoryDC::GetTextSize(const wchar_t* text, HFONT font) {
  SIZE size{0, 0};
  if (invalid || !hDC || !text || !*text || !font) return size;
  HGDIOBJ previous = SelectObject(hDC, font);
  GetTextExtentPoint32W(hDC, text, (int)wcslen(text), &size);
  SelectObject(hDC, previous);
  return size;
}

}  // namespace Quor
