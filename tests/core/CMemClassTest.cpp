// Mem: every access checked; a miss shows the bounds box and throws the text it showed.
#include "core/CMemClass.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Win32.h"

namespace Quor {
namespace {

struct stBoundsCase_t {
  int allocated;  // -1: a failed allocation
  int index;
  const char* value;
  const char* maxSize;
};

TEST(CMemClassTest, OutOfRangeShowsTheBoxAndThrows) {
  const stBoundsCase_t cases[] = {
      {10, 10, "10", "10"},
      {10, -1, "-1", "10"},
      {0, 0, "0", "0"},
      {-1, 0, "0", "-1"},
  };
  for (const auto& c : cases) {
    Mem<int> m;
    if (c.allocated >= 0) {
      EXPECT_TRUE(m.Allocate(c.allocated));
    } else {
      EXPECT_FALSE(m.Allocate(c.allocated));
    }
    int before = GetLastMessageBoxForTest().count;
    std::string thrown;
    try {
      m[c.index] = 1;
    } catch (const std::exception& e) {
      thrown = e.what();
    }
    stMessageBoxRecord_t box = GetLastMessageBoxForTest();
    EXPECT_EQ(box.count, before + 1);
    EXPECT_EQ(box.caption, "Mem Object Error");
    EXPECT_EQ(box.type, (UINT)(MB_ICONERROR | MB_OK));
    std::string expected = std::string("Mem::[] Value out of range.\n\nValue = ") + c.value +
                           "\nMax Size = " + c.maxSize + "\n\nFile: ";
    EXPECT_EQ(box.text.substr(0, expected.size()), expected) << c.index;
    EXPECT_NE(box.text.find("CMemClass.h\nLine: "), std::string::npos) << box.text;
    EXPECT_EQ(thrown, box.text);
  }
}

TEST(CMemClassTest, InRangeAccessAndRelease) {
  struct stPoint_t {
    int x = 7;  // a constructor of its own: the block is zero-filled
    int y = 7;
  };
  Mem<stPoint_t> points;
  ASSERT_TRUE(points.Allocate(10));
  for (int i = 0; i < 10; i++) EXPECT_EQ(points[i].x + points[i].y, 0);
  points[9].x = 3;
  EXPECT_EQ(points.GetMemory()[9].x, 3);

  Mem<stPoint_t> taken(std::move(points));
  EXPECT_EQ(points.GetCount(), 0);
  EXPECT_EQ(taken.GetCount(), 10);
  taken.Release();
  taken.Release();
  EXPECT_EQ(taken.GetCount(), 0);
  EXPECT_EQ(taken.GetMemory(), nullptr);
  EXPECT_THROW(taken[0], std::exception);
}

}  // namespace
}  // namespace Quor
