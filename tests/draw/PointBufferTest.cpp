// Point areas of point-list shapes and the quadratic-to-cubic expansion.
#include "draw/PointBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Quor {
namespace {

// Point i is (i, -i), so a skipped, reordered or axis-swapped point shows up when values are
// compared by index.
std::vector<CfPointf> Numbered(int n) {
  std::vector<CfPointf> v((size_t)n);
  for (int i = 0; i < n; ++i) v[(size_t)i] = {(float)i, (float)-i};
  return v;
}

TEST(PointBufferTest, CountLimitsAndStorage) {
  // Counts 3 to 10000 are accepted; 500 is the last that stays inline and 501 the first that goes
  // to the heap.
  struct {
    int count;
    bool valid;
    bool heap;
  } cases[] = {
      {-1, false, false}, {0, false, false}, {2, false, false},   {3, true, false},
      {500, true, false}, {501, true, true}, {10000, true, true}, {10001, false, false},
  };
  // One point more than the limit, so 10001 is refused for its count while the source really holds
  // that many.
  auto pts = Numbered(10001);
  for (const auto& c : cases) {
    stPointBuffer_t buf(pts.data(), c.count);
    EXPECT_EQ(buf.valid, c.valid) << c.count;
    EXPECT_EQ(buf.IsHeap(), c.heap) << c.count;
    if (!c.valid) {
      EXPECT_EQ(buf.count, 0);
      EXPECT_EQ(buf.input, nullptr);
      EXPECT_EQ(buf.draw, nullptr);
      continue;
    }
    EXPECT_EQ(buf.count, c.count);
    // The two areas never overlap.
    EXPECT_TRUE(buf.draw >= buf.input + c.count || buf.input >= buf.draw + c.count);
  }
  // A null source is refused even though 5 is a count within range.
  stPointBuffer_t none(nullptr, 5);
  EXPECT_FALSE(none.valid);
}

TEST(PointBufferTest, PublishCopiesEveryPointInOrder) {
  // The two ends of the accepted range, and the two sizes either side of the move to the heap.
  for (int n : {3, 500, 501, 10000}) {
    auto pts = Numbered(n);
    stPointBuffer_t buf(pts.data(), n);
    ASSERT_TRUE(buf.valid);
    EXPECT_EQ(buf.drawInline[0].x, 0.0f);  // cleared until published
    buf.Publish();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(buf.draw[i].x, (float)i) << n;
      ASSERT_EQ(buf.draw[i].y, (float)-i) << n;
    }
  }
}

TEST(PointBufferTest, PublishTakesChangedInput) {
  for (int n : {4, 600}) {
    auto pts = Numbered(n);
    stPointBuffer_t buf(pts.data(), n);
    ASSERT_TRUE(buf.valid);
    // The braces build the whole new point before it is assigned, so no temporary is needed: (2,
    // -2) becomes (-2, 2).
    for (int i = 0; i < n; ++i) buf.input[i] = {buf.input[i].y, buf.input[i].x};  // a quarter turn
    buf.Publish();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(buf.draw[i].x, (float)-i);
      ASSERT_EQ(buf.draw[i].y, (float)i);
    }
    EXPECT_EQ(pts[1].x, 1.0f);  // the caller's points are left alone
  }
}

TEST(PointBufferTest, ExpandOneSegment) {
  CfPointf q[] = {{0, 0}, {3, 3}, {6, 0}};
  stCubicPoints_t out;
  int n = -1;
  ASSERT_TRUE(ExpandQuadraticChain(q, 3, out, n));
  ASSERT_EQ(n, 4);
  // Each inner control point lies two thirds of the way from its end to the quadratic control: 0 +
  // 2/3 * 3 = 2, and 6 - 2/3 * 3 = 4.
  CfPointf want[] = {{0, 0}, {2, 2}, {4, 2}, {6, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out.points[i].x, want[i].x) << i;
    EXPECT_EQ(out.points[i].y, want[i].y) << i;
  }
}

TEST(PointBufferTest, ExpandCountsAndStorage) {
  // A chain of s segments has 2s + 1 points and expands to 3s + 1, so even counts and counts below
  // 3 fail. 133 points are 66 segments and give 199; 135 give 202, which needs the heap.
  struct {
    int in;
    bool ok;
    int out;
    bool heap;
  } cases[] = {
      {0, false, 0, false}, {1, false, 0, false},    {2, false, 0, false},   {4, false, 0, false},
      {5, true, 7, false},  {133, true, 199, false}, {135, true, 202, true}, {2001, true, 3001, true},
  };
  auto pts = Numbered(2001);
  for (const auto& c : cases) {
    stCubicPoints_t out;
    // Starting from -1 shows that a refused call still writes 0 to the count.
    int n = -1;
    EXPECT_EQ(ExpandQuadraticChain(pts.data(), c.in, out, n), c.ok) << c.in;
    EXPECT_EQ(n, c.out) << c.in;
    EXPECT_EQ(out.IsHeap(), c.heap) << c.in;
    if (!c.ok) continue;
    // Segment ends are carried over unchanged, each shared end once.
    for (int s = 0; s <= (c.in - 1) / 2; ++s) ASSERT_EQ(out.points[3 * s].x, pts[(size_t)(2 * s)].x);
  }
  stCubicPoints_t out;
  int n = -1;
  EXPECT_FALSE(ExpandQuadraticChain(nullptr, 5, out, n));
}

TEST(PointBufferTest, ScratchArraysGoToHeapAtTheirSize) {
  stFillGeometryPoints_t fill;
  ASSERT_TRUE(fill.Reserve(249));
  EXPECT_FALSE(fill.IsHeap());
  ASSERT_TRUE(fill.Reserve(250));
  EXPECT_TRUE(fill.IsHeap());
  fill.points[249] = {1, 2};  // the whole block is usable
  // A small request returns to inline storage, so IsHeap follows the latest Reserve, not the
  // largest.
  ASSERT_TRUE(fill.Reserve(10));
  EXPECT_FALSE(fill.IsHeap());
  stPenGeometryPoints_t pen;
  ASSERT_TRUE(pen.Reserve(3 * 249));
  EXPECT_FALSE(pen.IsHeap());
  ASSERT_TRUE(pen.Reserve(3 * 250));
  EXPECT_TRUE(pen.IsHeap());
}

}  // namespace
}  // namespace Quor
