// Exception boxes: the text shown, the title and the empty case that shows nothing.
#include "core/ExceptionBox.h"

#include <gtest/gtest.h>

#include "platform/Win32.h"

namespace Quor {
namespace {

TEST(ExceptionBoxTest, TextsAndTitles) {
  struct {
    const char* title;
    const char* message;
    const char* file;
    const char* text;
    const char* caption;
  } cases[] = {
      {"Oops", "Bad value", "core/X.cpp",
       "Bad value\n\nFile: core/X.cpp\nLine: 42\n\nProgram execution will discontinue", "Oops"},
      {nullptr, "Bad value", nullptr, "Bad value\n\nFile: \nLine: 42\n\nProgram execution will discontinue",
       "Program Exception Error"},
      {nullptr, nullptr, "f.h", "\n\nFile: f.h\nLine: 42\n\nProgram execution will discontinue",
       "Program Exception Error"},
  };
  for (const auto& c : cases) {
    int before = GetLastMessageBoxForTest().count;
    CString shown = ShowExceptionBox(c.title, c.message, c.file, 42);
    stMessageBoxRecord_t box = GetLastMessageBoxForTest();
    EXPECT_EQ(box.count, before + 1);
    EXPECT_STREQ(shown.GetText(), c.text);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.type, (UINT)(MB_ICONERROR | MB_OK));
  }
}

TEST(ExceptionBoxTest, NothingToSayShowsNoBox) {
  int before = GetLastMessageBoxForTest().count;
  EXPECT_STREQ(ShowExceptionBox("Title", nullptr, nullptr, 1).GetText(), "Empty Except Msg.");
  EXPECT_EQ(GetLastMessageBoxForTest().count, before);
}

TEST(ExceptionBoxTest, MsgBoxStoresAndAnswersTheText) {
  CString result("old");
  const char* text = ExceptionMsgBox(result, "T", "M", "F", -3);
  EXPECT_EQ(text, result.GetText());
  EXPECT_STREQ(text, "M\n\nFile: F\nLine: -3\n\nProgram execution will discontinue");
}

}  // namespace
}  // namespace Quor
