// CStringW: UTF-8 appends counted in wide characters, growth, copies and failed allocations.
#include "core/StringW.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/String.h"
#include "platform/base/Utf.h"
#include "support/FailStringAllocations.h"

namespace Quor {
namespace {

TEST(StringWTest, WideStringAppendsUtf8) {
  struct {
    std::vector<std::string> appends;
    int length;  // in wide characters
    int capacity;
  } cases[] = {
      {{"\xC5\x81\xC3\xB3"
        "d\xC5\xBA"},
       4,
       300},
      {{std::string(299, 'w')}, 299, 300},
      {{std::string(299, 'w'), "w"}, 300, 1025},
      {{std::string(298, 'w'), "\xC3\xA9"}, 299, 300},  // two bytes, one wide character
      {{std::string(299, 'w'), "\xC3\xA9\xC3\xA9"}, 301, 1026},
      {{"", "x"}, 1, 300},
  };
  for (const auto& c : cases) {
    CStringW w;
    std::string all;
    for (const auto& a : c.appends) {
      w.Append(a.c_str());
      all += a;
    }
    EXPECT_EQ(w.GetLength(), c.length) << all.size();
    EXPECT_EQ(w.GetCapacity(), c.capacity) << all.size();
    EXPECT_EQ(std::wstring(w.GetText()), Utf::ToWide(all.c_str())) << all.size();
  }
  CStringW copy;
  copy.Append(std::string(500, 'c').c_str());
  CStringW second(copy);
  EXPECT_NE(second.GetText(), copy.GetText());
  EXPECT_EQ(std::wstring(second.GetText()), std::wstring(500, L'c'));
  CStringW moved(std::move(second));
  EXPECT_EQ(moved.GetLength(), 500);
  EXPECT_EQ(second.GetLength(), 0);
  EXPECT_STREQ(second.GetText(), L"");
}

TEST(StringWTest, FailedWideAllocationKeepsTheWideText) {
  CStringW w;
  w.Append("keep");
  {
    CFailStringAllocations fail;
    w.Append(std::string(400, 'x').c_str());
  }
  EXPECT_STREQ(w.GetText(), L"keep");
  EXPECT_EQ(w.GetLength(), 4);
}

}  // namespace
}  // namespace Quor
