// CSmallString: the 200-character boundary, heap growth, Clear/Free and failed allocations.
#include "core/SmallString.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FailStringAllocations.h"

namespace Quor {
namespace {

TEST(SmallStringTest, InlineBoundary) {
  struct {
    int setLength;
    const char* append;
    bool onHeap;
    int capacity;
  } cases[] = {
      {199, nullptr, false, 0}, {200, nullptr, true, 1225},
      {197, "xyz", true, 1028},  // 197 + 1 + 3 reaches 200
      {195, "xyz", false, 0},   {0, "abc", false, 0},
  };
  for (const auto& c : cases) {
    CSmallString s;
    std::string expected((size_t)c.setLength, 'a');
    s.Set(expected.c_str());
    if (c.append) {
      s.Append(c.append);
      expected += c.append;
    }
    EXPECT_EQ(s.IsOnHeap(), c.onHeap) << c.setLength;
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.setLength;
    ASSERT_NE(s.GetText(), nullptr);
    EXPECT_EQ(s.GetText(), expected);
    EXPECT_EQ(s.GetLength(), (int)expected.size());
  }
}

TEST(SmallStringTest, HeapAppendsAndLifecycle) {
  CSmallString s;
  EXPECT_EQ(s.GetText(), nullptr);
  s.Set(std::string(250, 'h').c_str());
  ASSERT_EQ(s.GetCapacity(), 1275);
  s.Append("ab");  // every heap append grows by the appended length plus 1024
  EXPECT_EQ(s.GetCapacity(), 1275 + 2 + 1024);
  s.AppendText(s.GetText());  // its own text
  EXPECT_EQ(s.GetLength(), 504);

  s.Clear();
  EXPECT_EQ(s.GetText(), nullptr);
  EXPECT_TRUE(s.IsOnHeap());
  s.Set("short");
  EXPECT_STREQ(s.GetText(), "short");

  // Freed but still marked as on the heap: the next append starts a fresh, empty block.
  s.Free();
  s.Append("ab");
  EXPECT_STREQ(s.GetText(), "ab");

  CSmallString other;
  other.Set("Group").Append(":").AppendSmall(s);
  EXPECT_STREQ(other.GetText(), "Group:ab");
  CSmallString moved(std::move(other));
  EXPECT_STREQ(moved.GetText(), "Group:ab");
  EXPECT_EQ(other.GetText(), nullptr);
}

TEST(SmallStringTest, FailedAllocationLeavesItEmpty) {
  CSmallString s;
  s.Set("abc");
  {
    CFailStringAllocations fail;
    EXPECT_EQ(s.AppendText(std::string(300, 'z').c_str()), nullptr);
  }
  EXPECT_EQ(s.GetText(), nullptr);
  EXPECT_EQ(s.GetLength(), 0);
  s.Append("again");
  EXPECT_STREQ(s.GetText(), "again");
}

}  // namespace
}  // namespace Quor
