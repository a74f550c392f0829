// Bitmap records: the 24-bit stBitmap24_t every image travels as, its 32-bit sibling, the CBitmap
// object that owns one, and the copies, fills, flips and blends on them.
// Invariants:
// - Rows are stored bottom row first, three bytes per pixel (blue, green, red), each row padded to a
//   multiple of four bytes; the optional 8-bit mask has exactly width bytes per row, no padding.
// - Coordinates are memory coordinates (row 0 is the first row in memory) except where a function
//   says otherwise.
// - Copying a record copies its pointers: only the record that allocated a block frees it.
// - No bitmap is allocated whose byte size exceeds INT_MAX: sizes come from files and scripts.
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "platform/Win32.h"

namespace Quor {

// Bytes of an image of rows x rowBytes, or -1 when either is negative or the product exceeds INT_MAX:
// every block allocated from outside dimensions is sized through this.
constexpr int64_t ImageBytes(int64_t rowBytes, int64_t rows) {
  if (rowBytes < 0 || rows < 0) return -1;
  if (rows > 0 && rowBytes > INT32_MAX / rows) return -1;
  return rowBytes * rows;
}

struct stBitmap24_t {
  int width = 0;
  int height = 0;
  int stride = 0;
  int rowPadding = 0;
  int size = 0;
  unsigned char* mask = nullptr;
  unsigned char* memory = nullptr;
  unsigned char* pixels = nullptr;

  // Bytes per row for a width: width x 3 rounded up to a multiple of 4.
  static constexpr int64_t StrideFor(int64_t width) { return (width * 3 + 3) & ~int64_t(3); }

  bool IsEmpty() const { return !mask && !memory && !width && !height && !size; }
  bool HasData() const { return !IsEmpty(); }
  bool IsInvalid() const;

  // Life cycle. Allocate does not free the target's old contents; the pixels are not initialised.
  static bool Allocate(int width, int height, stBitmap24_t& target);
  static stBitmap24_t Make(int width, int height);
  void CreateSameSize(stBitmap24_t& target) const;
  stBitmap24_t CreateSameSizeEx() const;
  void Clear() { *this = stBitmap24_t{}; }
  void Free();
  void AddMask();
  void FreeMask();
  unsigned char* GetMemory() const { return memory; }
  // A view with the height negated (a top-down description of the same memory); never freed.
  stBitmap24_t FlippedHeader() const;

  // Pixel operations; each answers whether it did its work.
  bool Fill(const RgbColor& color);
  bool FillRect(COLORREF color, POINT at, SIZE size);
  bool FlipVertical();
  bool CopyTo(stBitmap24_t& target) const;
  bool CloneTo(stBitmap24_t& target) const;
  bool CopyRegionTo(stBitmap24_t& target, POINT sourceAt, POINT targetAt, SIZE size) const;
  bool CopyFrom(const stBitmap24_t& source, POINT targetAt, POINT sourceAt, SIZE size);
  bool CopyRectTo(POINT sourceAt, stBitmap24_t& target, POINT targetAt, SIZE size) const;

  // Blends. A weight bitmap's blue byte is the weight of each pixel; "/ 255" drops the remainder.
  // Every image a blend walks must have this record's width and height, else it answers false.
  bool BlendColor(stBitmap24_t& result, const stBitmap24_t& weights, const RgbColor& color) const;
  // y counts rows from the top of the image; the block lands one row below where that suggests
  // (memory row height - y - weights.height - 1), which the callers' placement expects.
  bool BlendColorAt(const RgbColor& color, const stBitmap24_t& weights, POINT at);
  bool BlendColorBlock(const RgbColor& color, const stBitmap24_t& weights, POINT at);
  static bool BlendColorRect(const RgbColor& color, const stBitmap24_t& weights, POINT weightsAt,
                             stBitmap24_t& target, POINT targetAt, SIZE size);
  // result = (this x m + other x (255 - m)) / 255 per byte; result may be other itself.
  bool Blend(const stBitmap24_t& other, stBitmap24_t& result, const stBitmap24_t& weights) const;
  bool MaskBlend(const stBitmap24_t& first, const stBitmap24_t& second, stBitmap24_t& result) const;
  bool BlendWithMask(const stBitmap24_t& other, stBitmap24_t& result) const;
  bool BlendAuto(const stBitmap24_t& other, stBitmap24_t& result) const {
    return BlendWithMask(other, result);
  }
  bool BlendMask24(const stBitmap24_t& other, stBitmap24_t& result, const stBitmap24_t& maskRecord) const;

  // [Internal] Positive size, memory, the stride rule and a size that holds every row.
  bool IsWalkable() const;
};

struct stBitmap32_t {
  int width = 0;
  int height = 0;
  int stride = 0;
  int size = 0;
  unsigned char* memory = nullptr;  // 128-byte aligned
  unsigned char* pixels = nullptr;

  static bool Allocate(int width, int height, stBitmap32_t& target);
  void Free();
  // Keeps blue, green and red of each pixel, drops the fourth byte; rows keep their order.
  bool ToBitmap24(stBitmap24_t& target) const;
};

// [Internal] One row of four-byte pixels (blue, green, red, fourth byte; or red first when
// redFirst) into three-byte pixels, and the fourth bytes into maskRow unless it is null.
void UnpackRow32(const unsigned char* in, int width, bool redFirst, unsigned char* row,
                 unsigned char* maskRow);

// Fills header for an uncompressed 24-bit image of that size (a negative height describes rows
// stored top first) and answers it.
BITMAPINFOHEADER& InitBitmapInfo24(BITMAPINFOHEADER& header, int width, int height);

// The toolkit's bitmap object: owns its record, frees it when destroyed, moves but never copies.
class CBitmap : public stBitmap24_t {
 public:
  int tag = 0;

  CBitmap() = default;
  // Takes ownership of the record's blocks.
  explicit CBitmap(const stBitmap24_t& owned) : stBitmap24_t(owned) {}
  CBitmap(CBitmap&& other) noexcept : stBitmap24_t(other), tag(other.tag) { other.Clear(); }
  CBitmap& operator=(CBitmap&& other) noexcept;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;
  ~CBitmap() { Free(); }

  // Keeps a valid bitmap of that size; otherwise frees it and makes one (pixels not initialised).
  // Answers whether the bitmap now has memory and is valid, so a size of zero answers false.
  bool SetSize(int width, int height);
  bool SetSize(SIZE size) { return SetSize(size.cx, size.cy); }
};

}  // namespace Quor
