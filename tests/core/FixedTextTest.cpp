// CFixedText: appends cut at 1200 characters, number text and chaining.
#include "core/FixedText.h"

#include <gtest/gtest.h>

#include <string>

#include "support/DecimalComma.h"

namespace Quor {
namespace {

TEST(FixedTextTest, AppendsAreCutAtTheMaximum) {
  struct {
    int start;
    int append;
    int length;
  } cases[] = {
      {1195, 10, 1200}, {1190, 10, 1200}, {1189, 10, 1199}, {1200, 1, 1200}, {0, 1500, 1200}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    CFixedText f;
    f.Set(std::string((size_t)c.start, 's').c_str());
    f.Append(std::string((size_t)c.append, 'a').c_str());
    EXPECT_EQ(f.GetLength(), c.length) << c.start << "+" << c.append;
    EXPECT_EQ(std::string(f.GetText()).size(), (size_t)c.length);
  }
  CFixedText f;
  f.Set("abc");
  f.Set("");
  EXPECT_STREQ(f.GetText(), "");
  f.Append(nullptr);
  EXPECT_EQ(f.GetLength(), 0);
}

TEST(FixedTextTest, NumberTextIgnoresTheLocale) {
  QuorTest::CDecimalComma comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Missing();
  CFixedText text;
  text.AppendDouble(2.5);
  EXPECT_STREQ(text.GetText(), "2.5");
}

TEST(FixedTextTest, NumbersWideTextAndChaining) {
  CFixedText f;
  FixedTextSet(f, "n=").FixedTextAppendInt(-12).FixedTextAppend(" d=");
  f.AppendDouble(1.0 / 3.0);
  EXPECT_STREQ(f.GetText(), "n=-12 d=0.33333333");

  // A two-byte letter that does not fit whole is left out.
  f.Set(std::string(1199, 'w').c_str());
  f.AppendWide(L"\u0141");
  EXPECT_EQ(f.GetLength(), 1199);
  f.AppendWide(L"x\u0141");
  EXPECT_EQ(f.GetLength(), 1200);
  EXPECT_EQ(f.GetText()[1199], 'x');
}

}  // namespace
}  // namespace Quor
