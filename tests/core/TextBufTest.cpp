// CTextBuf and CWTextBuf: slack on assignment, UTF-8 conversions, copies and failed allocations.
#include "core/TextBuf.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FailStringAllocations.h"

namespace Quor {
namespace {

TEST(TextBufTest, AssignmentKeepsSlack) {
  CTextBuf b;
  EXPECT_EQ(b.GetText(), nullptr);
  b = nullptr;  // none keeps a missing text missing
  EXPECT_EQ(b.GetText(), nullptr);

  b = "abc";
  EXPECT_EQ(b.GetLength(), 3);
  EXPECT_EQ(b.GetCapacity(), 1028);
  const char* block = b.GetText();
  b = "0123456789";
  EXPECT_EQ(b.GetText(), block);
  EXPECT_STREQ(b.GetText(), "0123456789");
  std::string big(1028, 'x');  // needs 1029 bytes
  b = big.c_str();
  EXPECT_EQ(b.GetCapacity(), 1028 + 1025);
  EXPECT_EQ(b.GetText(), big);
  b = nullptr;
  EXPECT_STREQ(b.GetText(), "");
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetTextOrNull(), nullptr);
  b.Free();
  EXPECT_EQ(b.GetText(), nullptr);
  EXPECT_EQ(b.GetCapacity(), 0);
}

TEST(TextBufTest, ConversionsCountWhatTheyProduce) {
  CWTextBuf w;
  w = "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // seven bytes, four wide characters
  EXPECT_EQ(w.GetLength(), 4);
  EXPECT_STREQ(w.GetText(), L"\u0141\u00f3d\u017a");
  CTextBuf n;
  n.SetFromWide(w);
  EXPECT_EQ(n.GetLength(), 7);
  EXPECT_STREQ(n.GetText(),
               "\xC5\x81\xC3\xB3"
               "d\xC5\xBA");

  // 1100 two-byte letters: the block must hold the 2200 bytes, not 1100 characters.
  std::wstring wide(1100, L'\u0141');
  w = wide.c_str();
  n.SetFromWide(w);
  EXPECT_EQ(n.GetLength(), 2200);
  EXPECT_GE(n.GetCapacity(), 2201);

  CWTextBuf none;
  n.SetFromWide(none);
  EXPECT_STREQ(n.GetText(), "");
  w.Free();
  n.Free();
}

TEST(TextBufTest, DeepCopyGivesTheCopyItsOwnBlock) {
  CTextBuf a;
  a = "shared";
  CTextBuf b = a;  // member-wise: the same block
  EXPECT_EQ(b.GetText(), a.GetText());
  b.DeepCopy();
  EXPECT_NE(b.GetText(), a.GetText());
  EXPECT_STREQ(b.GetText(), "shared");
  EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
  {
    CFailStringAllocations fail;
    CTextBuf c = a;
    c.DeepCopy();
    EXPECT_EQ(c.GetText(), nullptr);
    EXPECT_EQ(c.GetLength(), 0);
  }
  a.Free();
  b.Free();
}

TEST(TextBufTest, FailedGrowthLeavesAnEmptyTextInTheOldBlock) {
  CTextBuf b;
  b = "abc";
  std::string big(5000, 'y');
  CWTextBuf w;
  {
    CFailStringAllocations fail;
    EXPECT_EQ(b.SetText(big.c_str()), nullptr);
    EXPECT_EQ(w.SetFromNarrow("abc"), nullptr);
  }
  EXPECT_STREQ(b.GetText(), "");
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetCapacity(), 1028);
  EXPECT_EQ(w.GetText(), nullptr);
  b.Free();
}

}  // namespace
}  // namespace Quor
