// The path holder: a path made in it is deleted once, by GdiPathRelease or by the holder going; a
// second release or a release of an empty holder does nothing (a double delete would show under the
// sanitizer build).
#include "draw/GdiPath.h"

#include <gtest/gtest.h>

using namespace Quor;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

TEST(GdiPath, ReleaseDeletesThePathOnceAndEmptiesTheHolder) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  stGdiPath_t holder;
  GdiPathRelease(holder);  // empty: nothing
  ASSERT_TRUE(holder.Create());
  ASSERT_NE(holder.path, nullptr);
  ASSERT_EQ(GdipAddPathLine(holder.path, 0, 0, 10, 10), Ok);
  INT count = 0;
  EXPECT_EQ(GdipGetPointCount(holder.path, &count), Ok);
  EXPECT_EQ(count, 2);
  GdiPathRelease(holder);
  EXPECT_EQ(holder.path, nullptr);
  GdiPathRelease(holder);
  EXPECT_EQ(holder.path, nullptr);
  // Making a new path releases the one held; the holder going deletes the last.
  ASSERT_TRUE(holder.Create());
  GpPath* first = holder.path;
  ASSERT_TRUE(holder.Create());
  EXPECT_NE(holder.path, nullptr);
  (void)first;
}

}  // namespace
