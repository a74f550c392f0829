// Point areas of point-list shapes and the quadratic-to-cubic expansion.
#include "draw/PointBuffer.h"

#include <cstring>
#include <new>

namespace Quor {

stPointBuffer_t::stPointBuffer_t(const CfPointf* points, int count_) {
  std::memset(drawInline, 0, sizeof drawInline);
  if (!points || count_ < kMinCount || count_ > kMaxCount) return;
  if (count_ <= kInlineCount) {
    input = inputInline;
    draw = drawInline;
  } else {
    // Both areas in one block; the count is capped far below any size that could overflow.
    heap = new (std::nothrow) CfPointf[2 * (size_t)count_];
    if (!heap) return;
    input = heap;
    draw = heap + count_;
  }
  count = count_;
  std::memcpy(input, points, (size_t)count * sizeof(CfPointf));
  valid = true;
}

stPointBuffer_t::~stPointBuffer_t() { delete[] heap; }

void stPointBuffer_t::Publish() {
  if (!valid) return;
  std::memcpy(draw, input, (size_t)count * sizeof(CfPointf));
}

bool ExpandQuadraticChain(const CfPointf* points, int count, stCubicPoints_t& out, int& outCount) {
  outCount = 0;
  if (!points || count < 3 || count % 2 == 0) return false;
  int n = (count - 1) / 2 * 3 + 1;
  if (!out.Reserve(n)) return false;
  CfPointf* o = out.points;
  // A control point two thirds of the way from each end towards the quadratic control point gives
  // the same curve; the float steps are kept in this order so results match to the bit.
  auto twoThirds = [](float end, float control) { return (control - end) * 2.0f / 3.0f + end; };
  int j = 0;
  for (int i = 0; i + 2 < count; i += 2) {
    const CfPointf& p = points[i];
    const CfPointf& k = points[i + 1];
    const CfPointf& q = points[i + 2];
    o[j++] = p;
    o[j++] = {twoThirds(p.x, k.x), twoThirds(p.y, k.y)};
    o[j++] = {twoThirds(q.x, k.x), twoThirds(q.y, k.y)};
  }
  o[j++] = points[count - 1];
  outCount = j;
  return true;
}

}  // namespace Quor
