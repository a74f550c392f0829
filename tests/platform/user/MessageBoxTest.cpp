// Message boxes answer with the button their type marks as default.
#include <gtest/gtest.h>

#include "platform/Win32.h"

namespace {

struct stDefaultCase_t {
  UINT type;
  int expected;
};

TEST(MessageBoxTest, AnswersWithTheDefaultButton) {
  const stDefaultCase_t cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      // A default button past the last one falls back to the first.
      {MB_OK | MB_DEFBUTTON3, IDOK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(nullptr, "text", "title", c.type), c.expected) << std::hex << c.type;
  }
  EXPECT_EQ(MessageBoxW(nullptr, L"text", nullptr, MB_YESNO), IDYES);
}

}  // namespace
