// Static text on its parent's colours, placed by its alignment style.
#include <gtest/gtest.h>

#include "support/ControlFixture.h"

using namespace QuorTest;

namespace {

using StaticTest = CControlFixture;

TEST_F(StaticTest, TextSitsOnTheParentsColourWhereItsStyleSays) {
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  m_answer = [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLORSTATIC) return (LRESULT)blue;
    return std::nullopt;
  };
  // Each row: style, and which third of the control holds the text.
  struct stCase_t {
    DWORD style;
    int third;
  };
  const stCase_t cases[] = {{SS_LEFT, 0}, {SS_CENTER, 1}, {SS_RIGHT, 2}};
  for (const auto& c : cases) {
    HWND s = Make(L"STATIC", L"Hi", c.style, 20, 20, 300, 20);
    UpdateWindow(s);
    EXPECT_EQ(PixelAt(s, 150, 19), RGB(0, 0, 200));
    for (int third = 0; third < 3; third++) {
      RECT r{third * 100, 0, third * 100 + 100, 20};
      int dark = CountNear(s, r, RGB(0, 0, 0), 80);
      if (third == c.third)
        EXPECT_GT(dark, 5) << c.style;
      else
        EXPECT_EQ(dark, 0) << c.style << " " << third;
    }
    // New text is shown.
    SetWindowTextW(s, L"");
    UpdateWindow(s);
    EXPECT_EQ(CountNear(s, RECT{0, 0, 300, 20}, RGB(0, 0, 0), 80), 0);
    DestroyWindow(s);
  }
  m_answer = nullptr;
  DeleteObject(blue);
}

}  // namespace
