// CSmallArray8 and CSmallArray16: inline up to 200 elements, one heap block beyond.
#include "core/SmallArray.h"

#include <gtest/gtest.h>

#include <climits>

namespace Quor {
namespace {

TEST(SmallArrayTest, ResizeSequence) {
  struct {
    int n;
    bool isInline;
  } steps[] = {{150, true}, {200, false}, {300, false}, {400, false}, {100, true}, {0, true}, {-3, true}};
  CSmallArray16 a;
  for (const auto& s : steps) {
    a.Resize(s.n);
    EXPECT_EQ(a.IsInline(), s.isInline) << s.n;
    ASSERT_NE(a.GetElements(), nullptr) << s.n;
    EXPECT_TRUE(a.IsOk()) << s.n;
    // Every element of the new size can be written (checked by the sanitizer build).
    for (int i = 0; i < s.n; i++) a.GetElements()[i] = {i, i, 1, 1};
  }
}

TEST(SmallArrayTest, ContentsFollowAReallocation) {
  CSmallArray8 a;
  a.Resize(300);
  for (int i = 0; i < 300; i++) a.GetElements()[i] = {(float)i, 0.5f};
  a.Resize(1000);
  ASSERT_TRUE(a.IsOk());
  EXPECT_EQ(a.GetElements()[299].x, 299.0f);
}

TEST(SmallArrayTest, OversizeIsAFailedAllocation) {
  CSmallArray16 fresh;
  fresh.Resize(INT_MAX / 8);
  EXPECT_EQ(fresh.GetElements(), nullptr);
  fresh.Resize(10);
  EXPECT_TRUE(fresh.IsInline());

  CSmallArray16 grown;
  grown.Resize(500);
  grown.GetElements()[0] = {7, 7, 7, 7};
  grown.Resize(INT_MAX / 8);
  EXPECT_FALSE(grown.IsOk());
  ASSERT_NE(grown.GetElements(), nullptr);  // the old block stays in use
  EXPECT_EQ(grown.GetElements()[0].x, 7);
}

}  // namespace
}  // namespace Quor
