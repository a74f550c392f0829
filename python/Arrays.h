// Bitmaps from Python: a registered bitmap object, or a numpy array in one of nine layouts (grey or
// red-green-blue, 8-bit, 32-bit integer, half, float32 or float64, or three float64 planes). The
// analysis reads only the array's shape; the copy makes a 24-bit blue-green-red bitmap.
// Invariants:
// - A view is accepted only when every element the copy reads lies inside the array: element
//   strides are exact, a pixel's three values exist (the third dimension holds at least 3) and the
//   row stride is at least a row's bytes. Strides and sizes are 64-bit throughout.
// - Integer elements are read at their real size (long is 8 bytes here); float values that no
//   32-bit integer holds (NaN, infinities, huge values) store 0.
#pragma once

#include <cstdint>

#include "core/Bitmap.h"
#include "python/Numpy.h"

namespace Quorbind {

struct stPyBitmap_t {
  Quor::CBitmap* bitmap = nullptr;  // a registered bitmap, not owned
  int32_t layout = 0;               // 0 none, 1..9
  int32_t width = 0;
  int32_t height = 0;
  int64_t rowStride = 0;
  int64_t planeStride = 0;  // layout 9
  int32_t elementSize = 0;  // integer layouts: bytes per value (4 or 8)
  const unsigned char* pixels = nullptr;
  bool paddedRows = false;
  bool valid = false;
  bool fromArray = false;
  bool error = false;  // a recognised array that cannot be used: callers refuse the image
};

namespace Utils {
stPyBitmap_t GetBitmap(PyObject* object, bool allowUnpaddedRows);
}
stPyBitmap_t GetBitmapArray(PyObject* object, bool allowUnpaddedRows);
// True for a usable view of an image array of red-green-blue bytes (the common uint8 frame): rows
// of width packed three-byte pixels, rowStride apart, no more than a bitmap can hold.
bool IsRgbRows(const stPyBitmap_t& view);
// The registered bitmap, out filled from the array, or the shared empty bitmap for an invalid view.
Quor::CBitmap* CopyCreateBitmap(const stPyBitmap_t& view, Quor::CBitmap& out, bool normalized);
Quor::CBitmap& EmptyBitmap();

// A float as the low byte of its truncation; 0 for values no 32-bit integer holds.
unsigned char FloatToByte(double value);

}  // namespace Quorbind
