// CMemoryDC: a small off-screen drawing surface (a memory DC with a compatible bitmap) that owns
// its DC and bitmap; used to capture a region of a window, keep a background, or render text.
// Invariants:
// - The DC's original bitmap is kept from the first selection of any surface bitmap and selected
//   back before the surface bitmap is deleted, so no bitmap is deleted while selected.
// - Text operations select the caller's font only for the call: the DC never keeps a font it
//   does not own.
#pragma once

#include "core/Bitmap.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;

class CMemoryDC {
 public:
  // window: the toolkit window through which GDI objects are made on the GUI thread; null for the
  // engine window.
  CMemoryDC(CWinEngine* engine, HDC sourceDC, int width, int height, HWND window = nullptr);
  ~CMemoryDC();
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  void Create(CWinEngine* engine, HDC sourceDC, int width, int height, HWND window);
  void Clear();
  bool Resize(int width, int height);
  // Empty records on failure. CaptureToBitmap24 passes x, y on unchanged; CaptureFrom reads
  // negative ones as 0.
  stBitmap24_t CaptureToBitmap24(HDC sourceDC, int x, int y);
  stBitmap32_t CaptureFrom(HDC sourceDC, int x, int y);
  stBitmap32_t GetBitmap32();
  // Draws white text onto the surface as it is (not cleared) and answers the surface.
  stBitmap32_t DrawText(const wchar_t* text, int x, int y, HFONT font);
  SIZE GetTextSize(const wchar_t* text, HFONT font);

  HDC GetDC() const { return hDC; }
  int Width() const { return width; }
  int Height() const { return height; }
  HBITMAP GetBitmapHandle() const { return hBitmap; }

 private:
  void SelectSurfaceBitmap(HBITMAP bitmap);
  bool HasSurface() const { return hDC && width > 0 && height > 0; }

  bool invalid = false;
  CWinEngine* engine = nullptr;
  int width = 0;
  int height = 0;
  HGDIOBJ hOldBitmap = nullptr;
  bool oldBitmapKept = false;
  HBITMAP hBitmap = nullptr;
  HDC hDC = nullptr;
  HDC hSourceDC = nullptr;
  HWND hWnd = nullptr;
};

}  // namespace Quor
