// Bitmaps from numpy arrays and registered bitmaps: the layout analysis and the copy.
#include "python/Arrays.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"
#include "python/Registry.h"

namespace Quorbind {

namespace {

enum eLayout : int32_t {
  kNone = 0,
  kMonoF64 = 1,
  kMono8 = 2,
  kMono32 = 3,
  kMonoHalf = 4,
  kRgb24 = 5,
  kRgbInt = 6,
  kRgbF64 = 7,
  kRgbF32 = 8,
  kPlanesF64 = 9,
};

// The debug texts of a layout: found (width, height), stride (found, expected), processing.
struct stLayoutTexts_t {
  const char* found;
  const char* stride;
  const char* processing;
};
const stLayoutTexts_t kTexts[10] = {
    {nullptr, nullptr, nullptr},
    {"Found Possible Monochrome Float bitmap: Width = %d, Height = %d",
     "Found Possible Monochrome Float bitmap: Strides[0] = %lld -- expecting %lld",
     "Processing Monochrome Float64/double bitmap"},
    {"Found Possible Monochrome BYTE/UBYTE bitmap: Width = %d, Height = %d",
     "Found Possible Monochrome BYTE/UBYTE bitmap: Strides[0] = %lld -- expecting %lld",
     "Processing Monochrome 8-bit mono bitmap"},
    {"Found Possible 32-bit Monochrome bitmap: Width = %d, Height = %d",
     "Found Possible 32-bitMonochrome bitmap: Strides[0] = %lld -- expecting %lld",
     "Processing Monochrome 32-bit mono bitmap"},
    {"Found Possible Half-Float bitmap: Width = %d, Height = %d",
     "Found Possible Half-Float bitmap: Strides[0] = %lld -- expecting %lld", "Processing Half-Float bitmap"},
    {nullptr, nullptr, "Processing RGB24 bitmap"},
    {"Found Possible Int32 RGB Bitmap: Width = %d, Height = %d",
     "Found Possible Int32 RGB Bitmap: Strides[0] = %lld -- expecting %lld", "Processing Int32 bitmap"},
    {"Found Possible Float64 RGB Bitmap: Width = %d, Height = %d",
     "Found Possible Float64 RGB Bitmap: Strides[0] = %lld -- expecting %lld",
     "Processing Float64 RGB bitmap"},
    {"Found Possible Float32 RGB Bitmap: Width = %d, Height = %d",
     "Found Possible Float32 RGB Bitmap: Strides[0] = %lld -- expecting %lld", nullptr},
    {"Found Possible Split Float64 RGB Bitmap: Width = %d, Height = %d",
     "Found Possible Split Float64 RGB Bitmap: Strides[1] = %lld -- expecting %lld",
     "Processing Split Float64 RGB bitmap"},
};

int64_t PaddedRow(int64_t width) { return (3 * width + 3) & ~int64_t(3); }

bool UsableData(PyArrayObject* a) {
  return PyArray_DATA(a) &&
         (PyArray_FLAGS(a) & (NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED | NPY_ARRAY_WRITEABLE));
}

stPyBitmap_t Rgb24(PyArrayObject* a, bool allowUnpaddedRows) {
  stPyBitmap_t view;
  if (PyArray_NDIM(a) != 3) return view;
  int64_t w = PyArray_DIM(a, 1), h = PyArray_DIM(a, 0);
  int64_t rowStride = PyArray_STRIDE(a, 0);
  if (DebugWanted(kDebugInfo)) Debug(kDebugInfo, Utils::FormatFuncMsg("Processing RGB24 bitmap"));
  if (DebugWanted(kDebugInternal))
    Debug(kDebugInternal, Utils::FormatFuncMsg("Width = %lld, Height = %lld", (long long)w, (long long)h));
  bool padded = rowStride == PaddedRow(w);
  // Rows are read as 3 * w packed bytes from each row's start, whatever the array's own pixel
  // stride (an (h, w, 4) array whose rows happen to have the padded length is taken as it is).
  // Those bytes must lie inside the row the array spans, so nothing outside it is read.
  bool rowInside = false;
  if (w > 0 && w <= INT_MAX && PyArray_DIM(a, 2) > 0 && PyArray_STRIDE(a, 1) > 0) {
    int64_t span = 0;
    rowInside = __builtin_mul_overflow(w - 1, (int64_t)PyArray_STRIDE(a, 1), &span) ||
                span >= 3 * w - PyArray_DIM(a, 2);
  }
  bool accepted = w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX && PyArray_ITEMSIZE(a) == 1 &&
                  PyArray_STRIDE(a, 2) == 1 && rowInside && UsableData(a) &&
                  (padded || (allowUnpaddedRows && rowStride == 3 * w));
  if (!accepted) {
    view.error = true;
    return view;
  }
  view.layout = kRgb24;
  view.width = (int32_t)w;
  view.height = (int32_t)h;
  view.rowStride = rowStride;
  view.pixels = (const unsigned char*)PyArray_DATA(a);
  view.paddedRows = padded;
  view.valid = view.fromArray = true;
  return view;
}

}  // namespace

unsigned char FloatToByte(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
  return (unsigned char)((int32_t)value & 0xFF);
}

bool IsRgbRows(const stPyBitmap_t& view) {
  // Only images a bitmap could hold: larger ones are refused, as their copy would be.
  return view.valid && view.fromArray && !view.bitmap && view.layout == kRgb24 && view.pixels &&
         Quor::ImageBytes(Quor::stBitmap24_t::StrideFor(view.width), view.height) >= 0;
}

Quor::CBitmap& EmptyBitmap() {
  static Quor::CBitmap empty;
  return empty;
}

stPyBitmap_t Utils::GetBitmap(PyObject* object, bool allowUnpaddedRows) {
  stPyBitmap_t view;
  if (!object) return view;
  // An array of numpy's own type takes no attributes of its own: only other objects are asked.
  static CAttributeName bitmapId("_Bitmap__id");
  const bool plainArray = IsNumpyReady() && PyArray_CheckExact(object);
  if (PyObject* id = plainArray ? nullptr : bitmapId.Lookup(object)) {
    auto* bitmap = static_cast<Quor::CBitmap*>(GetScriptControl(id, Bitmap, nullptr));
    Py_DECREF(id);
    if (bitmap) {
      view.bitmap = bitmap;
      if (bitmap->memory && !bitmap->IsInvalid()) {
        view.width = bitmap->width;
        view.height = bitmap->height;
        view.rowStride = bitmap->stride;
        view.pixels = bitmap->pixels ? bitmap->pixels : bitmap->memory;
        view.layout = kRgb24;
        view.paddedRows = view.valid = true;
      }
      return view;
    }
  }
  return GetBitmapArray(object, allowUnpaddedRows);
}

stPyBitmap_t GetBitmapArray(PyObject* object, bool allowUnpaddedRows) {
  stPyBitmap_t view;
  if (!IsNumpyArray(object)) return view;
  auto* a = (PyArrayObject*)object;
  int nd = PyArray_NDIM(a);
  int type = PyArray_TYPE(a);
  int64_t item = PyArray_ITEMSIZE(a);
  auto stride = [&](int k) -> int64_t { return k < nd ? PyArray_STRIDE(a, k) : 0; };
  auto dim = [&](int k) -> int64_t { return k < nd ? PyArray_DIM(a, k) : 0; };

  int32_t layout = kNone;
  if (type == NPY_DOUBLE && nd == 3) {
    if (dim(0) == 3 && stride(2) == 8)
      layout = kPlanesF64;
    else if (stride(1) == 24 && stride(2) == 8 && dim(2) >= 3)
      layout = kRgbF64;
  } else if (type == NPY_DOUBLE && nd == 2 && stride(1) == 8) {
    layout = kMonoF64;
  } else if (IsInt32Family(type)) {
    // Elements at their real size: the default integer (long) is 8 bytes here.
    if (nd == 3 && stride(1) == 3 * item && stride(2) == item && dim(2) >= 3)
      layout = kRgbInt;
    else if (nd == 2 && stride(1) == item)
      layout = kMono32;
  } else if (type == NPY_FLOAT) {
    if (nd != 3) return view;
    if (stride(1) == 12 && stride(2) == 4 && dim(2) >= 3) layout = kRgbF32;
  } else if (type == NPY_HALF && nd >= 2 && stride(1) == 2) {
    layout = kMonoHalf;
  } else if ((type == NPY_BYTE || type == NPY_UBYTE) && nd == 2 && stride(1) == 1) {
    layout = kMono8;
  }
  if (layout == kNone) return Rgb24(a, allowUnpaddedRows);

  static const int64_t kPixelBytes[10] = {0, 8, 1, 0, 2, 0, 0, 24, 12, 8};
  int64_t bpp = layout == kMono32 ? item : layout == kRgbInt ? 3 * item : kPixelBytes[layout];
  int64_t w = layout == kPlanesF64 ? dim(2) : dim(1);
  int64_t h = layout == kPlanesF64 ? dim(1) : dim(0);
  int64_t rowStride = layout == kPlanesF64 ? stride(1) : stride(0);
  const stLayoutTexts_t& texts = kTexts[layout];
  if (texts.found) Debug(kDebugInternal, Utils::FormatFuncMsg(texts.found, (int)w, (int)h));
  bool rowsFit = rowStride >= w * bpp;
  bool planesFit = layout != kPlanesF64 || stride(0) >= w * h * 8;
  if (!rowsFit || !planesFit) {
    if (texts.stride)
      Debug(kDebugInternal, Utils::FormatFuncMsg(texts.stride, (long long)rowStride, (long long)(w * bpp)));
    Debug(kDebugInternal, Utils::FormatFuncMsg("Width Strides less than the width itself."));
    return stPyBitmap_t{};
  }
  if (!(w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX && UsableData(a))) {
    view.error = true;
    return view;
  }
  if (texts.processing) Debug(kDebugInfo, Utils::FormatFuncMsg("%s", texts.processing));
  view.layout = layout;
  view.width = (int32_t)w;
  view.height = (int32_t)h;
  view.rowStride = rowStride;
  view.planeStride = layout == kPlanesF64 ? stride(0) : 0;
  view.elementSize = layout == kMono32 || layout == kRgbInt ? (int32_t)item : 0;
  view.pixels = (const unsigned char*)PyArray_DATA(a);
  view.paddedRows = view.valid = view.fromArray = true;
  return view;
}

// [SECTION] Copy

namespace {

template <class T>
T Load(const unsigned char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The low byte of an integer element of the given size (4 or 8 bytes).
unsigned char IntByte(const unsigned char* at, int64_t size) {
  return size == 8 ? (unsigned char)(Load<int64_t>(at) & 0xFF) : (unsigned char)(Load<int32_t>(at) & 0xFF);
}

struct stRgb_t {
  unsigned char r, g, b;
};
inline stRgb_t Rgb(unsigned char r, unsigned char g, unsigned char b) { return {r, g, b}; }

// Every row of the view through `pixel` (source row, column) -> colour, stored blue, green, red.
template <class Pixel>
void CopyRows(const stPyBitmap_t& view, unsigned char* dstBase, int64_t dstStride, Pixel pixel) {
  for (int32_t y = 0; y < view.height; ++y) {
    const unsigned char* src = view.pixels + (int64_t)y * view.rowStride;
    unsigned char* dst = dstBase + (int64_t)y * dstStride;
    for (int32_t x = 0; x < view.width; ++x, dst += 3) {
      const stRgb_t c = pixel(src, x);
      dst[0] = c.b;
      dst[1] = c.g;
      dst[2] = c.r;
    }
  }
}

// One row of red-green-blue bytes stored blue-green-red: the common case of a uint8 frame. Four
// pixels are three 32-bit words, rearranged with shifts rather than byte by byte.
void SwapRgbRow(const unsigned char* src, unsigned char* dst, int32_t width) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, src += 12, dst += 12) {
    // Little-endian words: a = r0 g0 b0 r1, b = g1 b1 r2 g2, c = b2 r3 g3 b3 (lowest byte first).
    const uint32_t a = Load<uint32_t>(src), b = Load<uint32_t>(src + 4), c = Load<uint32_t>(src + 8);
    const uint32_t o0 =
        ((a >> 16) & 0xFFu) | (a & 0xFF00u) | ((a & 0xFFu) << 16) | (((b >> 8) & 0xFFu) << 24);
    const uint32_t o1 = (b & 0xFFu) | ((a >> 24) << 8) | ((c & 0xFFu) << 16) | (b & 0xFF000000u);
    const uint32_t o2 = ((b >> 16) & 0xFFu) | ((c >> 24) << 8) | (c & 0xFF0000u) | (((c >> 8) & 0xFFu) << 24);
    std::memcpy(dst, &o0, 4);
    std::memcpy(dst + 4, &o1, 4);
    std::memcpy(dst + 8, &o2, 4);
  }
  for (; x < width; ++x, src += 3, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

}  // namespace

Quor::CBitmap* CopyCreateBitmap(const stPyBitmap_t& view, Quor::CBitmap& out, bool normalized) {
  if (!view.valid) return &EmptyBitmap();
  if (view.bitmap) return view.bitmap;
  out.SetSize(view.width, view.height);
  Debug(kDebugInternal,
        Utils::FormatSubFuncMsg("CopyCreateBitmap", "Created %dx%d bitmap\n", view.width, view.height));
  if (!out.memory || !view.pixels || out.width != view.width || out.height != view.height) {
    Debug(kDebugInternal, Utils::FormatFuncMsg("One bitmap memory was nullptr"));
    return &out;
  }
  const double scale = normalized ? 255.0 : 1.0;
  unsigned char* dstBase = out.pixels ? out.pixels : out.memory;
  // The layout is chosen once per bitmap, not per pixel: a full-screen frame is millions of them.
  auto rows = [&](auto pixel) { CopyRows(view, dstBase, out.stride, pixel); };
  const int64_t size = view.elementSize;
  const int64_t plane = view.planeStride;
  switch (view.layout) {
    case kMono8:
      rows([](const unsigned char* src, int32_t x) { return Rgb(src[x], src[x], src[x]); });
      break;
    case kMono32:
      rows([size](const unsigned char* src, int32_t x) {
        unsigned char v = IntByte(src + x * size, size);
        return Rgb(v, v, v);
      });
      break;
    case kRgbInt:
      rows([size](const unsigned char* src, int32_t x) {
        const unsigned char* p = src + 3 * x * size;
        return Rgb(IntByte(p, size), IntByte(p + size, size), IntByte(p + 2 * size, size));
      });
      break;
    case kMonoHalf:
      rows([scale](const unsigned char* src, int32_t x) {
        // Half floats are widened to single and scaled in single precision.
        unsigned char v = FloatToByte(HalfToFloat(Load<uint16_t>(src + 2 * x)) * (float)scale);
        return Rgb(v, v, v);
      });
      break;
    case kMonoF64:
      rows([scale](const unsigned char* src, int32_t x) {
        unsigned char v = FloatToByte(Load<double>(src + 8 * x) * scale);
        return Rgb(v, v, v);
      });
      break;
    case kRgbF64:
      rows([scale](const unsigned char* src, int32_t x) {
        const unsigned char* p = src + 24 * x;
        return Rgb(FloatToByte(Load<double>(p) * scale), FloatToByte(Load<double>(p + 8) * scale),
                   FloatToByte(Load<double>(p + 16) * scale));
      });
      break;
    case kRgbF32:
      rows([scale](const unsigned char* src, int32_t x) {
        const unsigned char* p = src + 12 * x;
        return Rgb(FloatToByte((double)Load<float>(p) * scale),
                   FloatToByte((double)Load<float>(p + 4) * scale),
                   FloatToByte((double)Load<float>(p + 8) * scale));
      });
      break;
    case kPlanesF64:
      rows([scale, plane](const unsigned char* src, int32_t x) {
        const unsigned char* p = src + 8 * x;
        return Rgb(FloatToByte(Load<double>(p) * scale), FloatToByte(Load<double>(p + plane) * scale),
                   FloatToByte(Load<double>(p + 2 * plane) * scale));
      });
      break;
    case kRgb24:
      for (int32_t y = 0; y < view.height; ++y)
        SwapRgbRow(view.pixels + (int64_t)y * view.rowStride, dstBase + (int64_t)y * out.stride, view.width);
      break;
    default:
      rows([](const unsigned char*, int32_t) { return Rgb(0, 0, 0); });
      break;
  }
  return &out;
}

}  // namespace Quorbind
