// Pixel surfaces of the drawing layer and the conversions between their formats.
// Invariants:
// - A surface is addressed top row first: Row(0) is the top row whatever the memory order, so a
//   bottom-up DIB has a negative pitch. Everything that draws goes through Row().
// - 32-bit pixels are BGRX: blue in the lowest byte; GDI drawing writes 0 into the fourth byte.
// - Monochrome surfaces hold one bit per pixel, most significant bit first; 1 is white.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/Types.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/FillKind.h"

namespace Gdi {

struct stSurface_t {
  uint8_t* top = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  ptrdiff_t pitch = 0;               // bytes from one row to the row below it
  int bpp = 0;                       // 1, 4, 8, 16, 24 or 32; only 1, 24 and 32 are written to
  const RGBQUAD* palette = nullptr;  // colours of 1, 4 and 8-bit sources; null for black and white
  int paletteSize = 0;

  uint8_t* Row(int y) const { return top + (ptrdiff_t)y * pitch; }
  bool Valid() const { return top && width > 0 && height > 0; }
};

constexpr uint32_t ToBgrx(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF FromBgrx(uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }
// A colour drawn on a monochrome surface becomes white when it is nearer white than black.
constexpr bool NearWhite(uint32_t bgrx) {
  return (bgrx & 0xFF) + ((bgrx >> 8) & 0xFF) + ((bgrx >> 16) & 0xFF) >= 383;
}

// Bytes per row of a DIB: rows are padded to 4 bytes.
constexpr size_t DibStride(int width, int bpp) { return (((size_t)width * (size_t)bpp + 31) / 32) * 4; }

// Reads n pixels of row y from column x as BGRX (fourth byte as stored for 32-bit, else 0).
void ReadRow(const stSurface_t& s, int y, int x, int n, uint32_t* out);
// Writes n BGRX pixels into row y from column x, converting to the surface's format; a 32-bit
// surface takes the fourth byte as given.
void WriteRow(const stSurface_t& s, int y, int x, int n, const uint32_t* in);

uint32_t ReadPixel(const stSurface_t& s, int x, int y);
// The value a BGRX colour has when stored in the surface's format (1 bit, 24 or 32 bits).
uint32_t NativePixel(const stSurface_t& s, uint32_t bgrx);

// How a span or pixel is combined with what is there.
enum class eMix : uint8_t { Copy, Xor, Invert };

// Fills pixels [x0, x1) of row y with a native pixel value; no clipping.
void FillRun(const stSurface_t& s, int y, int x0, int x1, uint32_t native, eMix mix);

// One fill of 32-bit pixels, made of any number of runs and rectangles, written with the one kind of
// store chosen for all of it together (FillKind.h): a window's clear is one choice whatever its clip
// makes of it. A streamed fill's stores are ordered before whatever follows the fill's end (the lock
// release that publishes the pixels); the other kinds' stores are ordered so by the processor.
class CPixelFill {
 public:
  explicit CPixelFill(uint64_t bytes) : kind_(ChooseFillKind(FillProcessor(), bytes)) {}
  // A fill of the given kind, for tests and benchmarks; one this processor cannot run is written by
  // the plain loop instead.
  explicit CPixelFill(eFillKind kind);
  ~CPixelFill();
  CPixelFill(const CPixelFill&) = delete;
  CPixelFill& operator=(const CPixelFill&) = delete;

  eFillKind Kind() const { return kind_; }
  // Fills n pixels from p with value.
  void Run(uint32_t* p, size_t n, uint32_t value);
  // Fills `rows` rows of `count` pixels, the first at `first` and each `pitch` bytes (negative for
  // rows upwards in memory) from the one before: rows that follow one another in memory are one run.
  void Area(uint8_t* first, ptrdiff_t pitch, int rows, int count, uint32_t value);

 private:
  eFillKind kind_;
};

}  // namespace Gdi
