// The flat theme: which classes have one, part sizes, the look of each state, theme text.
#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// A pixel still equal to this counts as not drawn on, which is how the tests below tell ink from
// untouched canvas.
constexpr COLORREF kPaper = RGB(255, 255, 255);

// GoogleTest builds a new fixture for each test, so every test opens its own Button theme first
// and closes it last, and may use theme_ without sharing it.
class ThemeTest : public testing::Test {
 protected:
  void SetUp() override { theme_ = OpenThemeData(nullptr, L"Button"); }
  void TearDown() override { CloseThemeData(theme_); }
  HTHEME theme_ = nullptr;
};

TEST_F(ThemeTest, OnlyTheButtonClassHasATheme) {
  EXPECT_NE(theme_, nullptr);
  EXPECT_TRUE(IsThemeActive());
  // The list is split at the semicolon. Edit alone gives no theme, so the handle must come from
  // the second name, despite its leading space and different case.
  HTHEME listed = OpenThemeData(nullptr, L"Edit; BUTTON");
  EXPECT_NE(listed, nullptr);
  EXPECT_EQ(CloseThemeData(listed), S_OK);
  EXPECT_EQ(CloseThemeData(listed), E_INVALIDARG);
  EXPECT_EQ(OpenThemeData(nullptr, L"Edit"), nullptr);
  EXPECT_EQ(OpenThemeData(nullptr, nullptr), nullptr);
  EXPECT_FALSE(DeleteObject(theme_));  // not a GDI object
}

TEST_F(ThemeTest, GlyphSizesAndMetrics) {
  // Far larger than a glyph, so a result of 13 shows that the size does not grow with the
  // rectangle.
  const RECT r{0, 0, 200, 200};
  for (int part : {BP_CHECKBOX, BP_RADIOBUTTON}) {
    SIZE s{};
    EXPECT_EQ(GetThemePartSize(theme_, nullptr, part, 1, &r, TS_DRAW, &s), S_OK);
    EXPECT_EQ(s.cx, 13);
    EXPECT_EQ(s.cy, 13);
    int w = 0;
    EXPECT_EQ(GetThemeMetric(theme_, nullptr, part, 1, TMT_WIDTH, &w), S_OK);
    EXPECT_EQ(w, 13);
  }
  SIZE s{};
  EXPECT_EQ(GetThemePartSize(theme_, nullptr, BP_GROUPBOX, 1, &r, TS_DRAW, &s), E_INVALIDARG);
  EXPECT_EQ(GetThemePartSize(nullptr, nullptr, BP_CHECKBOX, 1, &r, TS_DRAW, &s), E_INVALIDARG);
}

TEST_F(ThemeTest, PushButtonStatesLookDifferent) {
  std::vector<COLORREF> faces, frames;
  // States run from 1 to 5 and are pushed in order, so state s is found at index s - 1 below.
  for (int state = PBS_NORMAL; state <= PBS_DEFAULTED; state++) {
    CDibCanvas c(30, 12, kPaper);
    // Right and bottom are exclusive: the button covers columns 2 to 27 and rows 1 to 10, so (27,
    // 10) is its last pixel and column 28 is already outside.
    RECT r{2, 1, 28, 11};
    ASSERT_EQ(DrawThemeBackground(theme_, c.Dc(), BP_PUSHBUTTON, state, &r, &r), S_OK);
    EXPECT_EQ(c.At(1, 5), kPaper);  // nothing outside the rectangle
    EXPECT_EQ(c.At(28, 5), kPaper);
    EXPECT_EQ(c.At(2, 1), c.At(27, 10));  // the frame goes all round
    frames.push_back(c.At(2, 5));
    faces.push_back(c.At(15, 6));
  }
  EXPECT_NE(faces[PBS_HOT - 1], faces[PBS_NORMAL - 1]);
  EXPECT_NE(faces[PBS_PRESSED - 1], faces[PBS_HOT - 1]);
  EXPECT_NE(frames[PBS_DEFAULTED - 1], frames[PBS_NORMAL - 1]);
  EXPECT_EQ(DrawThemeBackground(theme_, nullptr, BP_PUSHBUTTON, 9, nullptr, nullptr), E_INVALIDARG);
}

// Dark pixels inside the glyph's box: the check mark or the dot.
int MarkPixels(const CDibCanvas& c, const RECT& box) {
  int n = 0;
  // The inset of two pixels keeps the glyph's outline out of the count: a 13 pixel box leaves 9 by
  // 9 to search.
  for (int y = box.top + 2; y < box.bottom - 2; y++)
    for (int x = box.left + 2; x < box.right - 2; x++)
      if (GetRValue(c.At(x, y)) < 160) n++;
  return n;
}

TEST_F(ThemeTest, GlyphsAreCentredAndShowTheirCheck) {
  for (int part : {BP_CHECKBOX, BP_RADIOBUTTON}) {
    // States 1 to 4 are unchecked and 5 to 8 checked, with the disabled one last in each group.
    for (int state = 1; state <= 8; state++) {
      CDibCanvas c(40, 21, kPaper);
      RECT r{0, 0, 13, 21};  // the glyph's column of a button 21 pixels high
      ASSERT_EQ(DrawThemeBackground(theme_, c.Dc(), part, state, &r, nullptr), S_OK);
      // Centring 13 pixels in 21 leaves (21 - 13) / 2 = 4 above, so the glyph takes rows 4 to 16,
      // and rows 3 and 17 must stay paper.
      const RECT box{0, 4, 13, 17};
      for (int x = 0; x < 40; x++) {
        EXPECT_EQ(c.At(x, 3), kPaper) << part << "/" << state;
        EXPECT_EQ(c.At(x, 17), kPaper) << part << "/" << state;
      }
      EXPECT_EQ(c.At(13, 10), kPaper);
      const bool checked = state >= 5;
      const bool disabled = state == 4 || state == 8;
      if (!disabled) {
        EXPECT_EQ(MarkPixels(c, box) > 4, checked) << part << "/" << state;
      }
    }
  }
}

TEST_F(ThemeTest, TheClipRectangleLimitsTheDrawing) {
  CDibCanvas c(20, 10, kPaper);
  RECT r{0, 0, 20, 10}, clip{0, 0, 10, 10};
  DrawThemeBackground(theme_, c.Dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, &clip);
  EXPECT_NE(c.At(5, 5), kPaper);
  EXPECT_EQ(c.At(15, 5), kPaper);
  // Only for that call.
  DrawThemeBackground(theme_, c.Dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
  // This pixel stays paper if the earlier clip is left behind in the DC.
  EXPECT_NE(c.At(15, 5), kPaper);
}

TEST_F(ThemeTest, ThemeTextUsesTheStateColourAndLeavesTheDcAsItWas) {
  CDibCanvas c(80, 20, kPaper);
  HFONT f = CreateFontW(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  SelectObject(c.Dc(), f);
  SetTextColor(c.Dc(), RGB(1, 2, 3));
  SetBkColor(c.Dc(), RGB(4, 5, 6));
  RECT r{0, 0, 80, 20};
  ASSERT_EQ(DrawThemeText(theme_, c.Dc(), BP_PUSHBUTTON, PBS_NORMAL, L"OK", -1,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, 0, &r),
            S_OK);
  EXPECT_EQ(GetTextColor(c.Dc()), RGB(1, 2, 3));
  // OPAQUE is a new DC's default and the test sets no other mode, so any change made while drawing
  // must have been undone.
  EXPECT_EQ(GetBkMode(c.Dc()), OPAQUE);
  EXPECT_EQ(c.At(2, 2), kPaper);  // no background painted
  // Anti-aliased glyphs: the text colour shows as the darkest (or reddest) pixels.
  bool dark = false;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 80; x++) dark |= GetRValue(c.At(x, y)) < 60 && GetBValue(c.At(x, y)) < 60;
  EXPECT_TRUE(dark);
  c.Clear(kPaper);
  DTTOPTS options{};
  options.dwSize = sizeof(DTTOPTS);
  // The flags say which fields count; crText is ignored without this one.
  options.dwFlags = DTT_TEXTCOLOR;
  options.crText = RGB(255, 0, 0);
  ASSERT_EQ(
      DrawThemeTextEx(theme_, c.Dc(), BP_PUSHBUTTON, PBS_NORMAL, L"OK", -1, DT_SINGLELINE, &r, &options),
      S_OK);
  bool red = false;
  // Paper also has full red, so the low green is what singles out the text.
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 80; x++) red |= GetRValue(c.At(x, y)) == 255 && GetGValue(c.At(x, y)) < 60;
  EXPECT_TRUE(red);
  RECT calc{0, 0, 0, 0};
  // Measures instead of drawing; calc starts empty, so a positive right edge can only come from
  // the call.
  options.dwFlags = DTT_CALCRECT;
  ASSERT_EQ(
      DrawThemeTextEx(theme_, c.Dc(), BP_PUSHBUTTON, PBS_NORMAL, L"OK", -1, DT_SINGLELINE, &calc, &options),
      S_OK);
  EXPECT_GT(calc.right, 0);
  // A font must not be deleted while selected into a DC, so a stock font takes its place first.
  SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(ThemeTest, WritesAPictureToLookAt) {
  // Eight columns of 18 pixels plus margins: the last glyph spans 128 to 141 of 148.
  CDibCanvas c(8 * 18 + 4, 60, GetSysColor(COLOR_BTNFACE));
  for (int state = 1; state <= 8; state++) {
    RECT r{2 + (state - 1) * 18, 2, 2 + (state - 1) * 18 + 13, 15};
    DrawThemeBackground(theme_, c.Dc(), BP_CHECKBOX, state, &r, nullptr);
    r.top += 18;
    r.bottom += 18;
    DrawThemeBackground(theme_, c.Dc(), BP_RADIOBUTTON, state, &r, nullptr);
  }
  for (int state = 1; state <= 5; state++) {
    RECT r{2 + (state - 1) * 28, 40, 2 + (state - 1) * 28 + 26, 58};
    DrawThemeBackground(theme_, c.Dc(), BP_PUSHBUTTON, state, &r, nullptr);
  }
  EXPECT_TRUE(c.SavePng(testing::TempDir() + "gdi_theme.png"));
}

}  // namespace
