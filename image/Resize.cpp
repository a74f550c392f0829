// Area-averaging resize (see image/Resize.h).
// A destination row i covers source rows from i x ry to (i + 1) x ry, ry being source rows per
// destination row: the first covered row counts with the part of it inside the span, the rows fully
// inside count 1, the last with its covered part. Columns likewise. When the last part is almost
// nothing (below 0.001) that row is dropped and the one before counts in full, so exact ratios do
// not pick up a neighbour with a tiny weight.
#include "image/Resize.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace Quor {

namespace {

// The covered source lines of every destination line along one side: a first line, a count and
// that many weights, stored flat.
struct stSpanTable_t {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> offset;  // index of the line's first weight in weights
  std::vector<double> weights;
  std::vector<double> total;  // sum of the line's weights

  bool Build(int sourceLength, int destLength) {
    const double ratio = 1.0 / ((double)destLength / (double)sourceLength);
    try {
      first.resize((size_t)destLength);
      count.resize((size_t)destLength);
      offset.resize((size_t)destLength);
      total.resize((size_t)destLength);
      weights.clear();
      weights.reserve((size_t)destLength * (size_t)(ratio + 3.0));
      for (int i = 0; i < destLength; i++) {
        double whole = 0;
        const double startWeight = 1.0 - std::modf(i * ratio, &whole);
        double between = 0;
        double endWeight = std::modf(ratio - startWeight, &between);
        int inner = (int)between;
        if (endWeight < 0.001) {
          inner = (int)between - 1;
          endWeight = 1.0;
        }
        first[(size_t)i] = (int)(i * ratio);
        offset[(size_t)i] = (int)weights.size();
        double sum = 0;
        auto add = [&](double w) {
          weights.push_back(w);
          sum += w;
        };
        add(startWeight);
        if (inner >= 0) {
          for (int k = 0; k < inner; k++) add(1.0);
          add(endWeight);
        }
        count[(size_t)i] = inner + 2 > 1 ? inner + 2 : 1;
        total[(size_t)i] = sum;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

}  // namespace

bool ResizeAreaAverage(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                       const unsigned char* source, unsigned char* dest) {
  if (sourceWidth < 1 || sourceHeight < 1 || destWidth < 1 || destHeight < 1 || !source || !dest)
    return false;
  const int64_t sourceStride = stBitmap24_t::StrideFor(sourceWidth);
  const int64_t destStride = stBitmap24_t::StrideFor(destWidth);
  if (sourceWidth == destWidth && sourceHeight == destHeight) {
    if (source != dest) std::memcpy(dest, source, (size_t)(sourceStride * sourceHeight));
    return true;
  }
  stSpanTable_t rows;
  stSpanTable_t columns;
  if (!rows.Build(sourceHeight, destHeight) || !columns.Build(sourceWidth, destWidth)) return false;

  for (int i = 0; i < destHeight; i++) {
    unsigned char* out = dest + destStride * i;
    const int firstRow = rows.first[(size_t)i];
    const int rowCount = rows.count[(size_t)i];
    const double* rowWeights = &rows.weights[(size_t)rows.offset[(size_t)i]];
    for (int j = 0; j < destWidth; j++) {
      const int firstColumn = columns.first[(size_t)j];
      const int columnCount = columns.count[(size_t)j];
      const double* columnWeights = &columns.weights[(size_t)columns.offset[(size_t)j]];
      double blue = 0, green = 0, red = 0;
      for (int k = 0; k < rowCount; k++) {
        // Rounding of the span ends can reach one line past the image: that line is the last one.
        int row = firstRow + k;
        if (row > sourceHeight - 1) row = sourceHeight - 1;
        const unsigned char* line = source + sourceStride * row;
        double b = 0, g = 0, r = 0;
        for (int c = 0; c < columnCount; c++) {
          int column = firstColumn + c;
          if (column > sourceWidth - 1) column = sourceWidth - 1;
          const unsigned char* p = line + 3 * column;
          const double w = columnWeights[c];
          b += w * p[0];
          g += w * p[1];
          r += w * p[2];
        }
        blue += rowWeights[k] * b;
        green += rowWeights[k] * g;
        red += rowWeights[k] * r;
      }
      // Truncated means; the small allowance keeps an area of one value at that value when the
      // weights do not sum exactly in floating point.
      const double weight = rows.total[(size_t)i] * columns.total[(size_t)j];
      out[3 * j + 0] = (unsigned char)(int)(blue / weight + 1e-7);
      out[3 * j + 1] = (unsigned char)(int)(green / weight + 1e-7);
      out[3 * j + 2] = (unsigned char)(int)(red / weight + 1e-7);
    }
  }
  return true;
}

CBitmap ResizeBitmap24(const stBitmap24_t& source, int width, int height, bool* ok) {
  if (ok) *ok = false;
  if (width < 1 || height < 1 || !source.IsWalkable()) return CBitmap();
  CBitmap result(stBitmap24_t::Make(width, height));
  if (!result.HasData()) return result;
  bool done = ResizeAreaAverage(source.width, source.height, width, height, source.pixels, result.pixels);
  if (ok) *ok = done;
  return result;
}

}  // namespace Quor
