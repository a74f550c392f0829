// A small DIB section selected into a memory DC, for drawing tests: draw with GDI calls on Dc(),
// then compare pixels or a character picture of them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Win32.h"

class CDibCanvas {
 public:
  // bpp 32 or 24; rows top first unless bottomUp.
  CDibCanvas(int width, int height, COLORREF background = RGB(255, 255, 255), int bpp = 32,
             bool bottomUp = false);
  ~CDibCanvas();
  CDibCanvas(const CDibCanvas&) = delete;
  CDibCanvas& operator=(const CDibCanvas&) = delete;

  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel memory as CreateDIBSection handed it out, and one row of it (top row 0).
  unsigned char* Bits() const { return bits_; }
  unsigned char* Row(int y) const;
  COLORREF At(int x, int y) const;
  void Clear(COLORREF color);
  // One line of characters per row, joined by '\n': each pixel's character from the legend, '?'
  // for a colour the legend lacks.
  std::string Picture(const std::vector<std::pair<COLORREF, char>>& legend) const;
  // Writes the canvas as a PNG, for a person to look at.
  bool SavePng(const std::string& path) const;

 private:
  int width_, height_, bpp_;
  bool bottomUp_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  unsigned char* bits_ = nullptr;
};

// Joins picture rows with '\n', so that expected pictures read as the rows they are.
std::string Rows(std::initializer_list<const char*> rows);
