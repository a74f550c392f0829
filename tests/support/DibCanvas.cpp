// A DIB canvas for drawing tests.
#include "DibCanvas.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

CDibCanvas::CDibCanvas(int width, int height, COLORREF background, int bpp, bool bottomUp)
    : width_(width), height_(height), bpp_(bpp), bottomUp_(bottomUp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The sign of biHeight sets the row order in memory: negative puts the top row first, positive
  // the bottom row.
  info.bmiHeader.biHeight = bottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = (WORD)bpp;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<unsigned char*>(bits);
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
  Clear(background);
}

CDibCanvas::~CDibCanvas() {
  // A bitmap still selected into a DC cannot be deleted, so the DC gets its first bitmap back
  // before either is released.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

unsigned char* CDibCanvas::Row(int y) const {
  // DIB rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes, rounded up to 16. In a
  // bottom-up canvas of height 4, row 0 is the fourth in memory.
  const size_t stride = ((size_t)width_ * bpp_ / 8 + 3) & ~(size_t)3;
  return bits_ + stride * (size_t)(bottomUp_ ? height_ - 1 - y : y);
}

COLORREF CDibCanvas::At(int x, int y) const {
  // Pixels lie in memory as blue, green, red. There is no range check, so x and y must be inside
  // the canvas.
  const unsigned char* p = Row(y) + (size_t)x * (bpp_ / 8);
  return RGB(p[2], p[1], p[0]);
}

void CDibCanvas::Clear(COLORREF color) {
  for (int y = 0; y < height_; y++)
    for (int x = 0; x < width_; x++) {
      unsigned char* p = Row(y) + (size_t)x * (bpp_ / 8);
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
      if (bpp_ == 32) p[3] = 0;
    }
}

std::string CDibCanvas::Picture(const std::vector<std::pair<COLORREF, char>>& legend) const {
  std::string out;
  for (int y = 0; y < height_; y++) {
    if (y) out += '\n';
    for (int x = 0; x < width_; x++) {
      char c = '?';
      for (const auto& [color, ch] : legend)
        if (color == At(x, y)) c = ch;
      out += c;
    }
  }
  return out;
}

bool CDibCanvas::SavePng(const std::string& path) const {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo chooses its own row length, so target rows are found by this stride and not by Row.
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height_; y++)
    for (int x = 0; x < width_; x++) {
      const COLORREF c = At(x, y);
      // Cairo's RGB24 is one 32-bit word with red highest: RGB(0x11, 0x22, 0x33) becomes
      // 0x00112233.
      const uint32_t v =
          (uint32_t)GetBValue(c) | ((uint32_t)GetGValue(c) << 8) | ((uint32_t)GetRValue(c) << 16);
      reinterpret_cast<uint32_t*>(data + (size_t)y * stride)[x] = v;
    }
  // Cairo has to be told that its pixels were written directly before it uses the surface again.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '\n';
    out += r;
  }
  return out;
}
