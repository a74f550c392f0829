// Fonts and strings: heights, measuring, placing, wrapping, rotation and translucency.
#include <cstdio>

#include "DrawFixture.h"
#include "platform/Win32.h"

namespace GdiplusTest {
namespace {

class GpTextTest : public DrawFixture {
 protected:
  void SetUp() override {
    MakeSurface(200, 120);
    dc = CreateCompatibleDC(nullptr);
  }
  void TearDown() override {
    for (GpFont* f : fonts) GdipDeleteFont(f);
    DeleteDC(dc);
    DrawFixture::TearDown();
  }
  static LOGFONTA Logical(const char* face, LONG height, LONG weight = 400) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
  }
  GpFont* Font(const char* face, LONG height, LONG weight = 400) {
    GpFont* font = nullptr;
    LOGFONTA lf = Logical(face, height, weight);
    EXPECT_EQ(GdipCreateFontFromLogfontA(dc, &lf, &font), Ok);
    fonts.push_back(font);
    return font;
  }
  RectF Measure(const wchar_t* text, GpFont* font, RectF layout = {0, 0, 0, 0}, INT* lines = nullptr) {
    RectF box{-1, -1, -1, -1};
    EXPECT_EQ(GdipMeasureString(graphics, text, -1, font, &layout, nullptr, &box, nullptr, lines), Ok);
    return box;
  }
  HDC dc = nullptr;
  std::vector<GpFont*> fonts;
};

TEST_F(GpTextTest, HeightsFollowTheDeviceContextRules) {
  // "Arial" resolves to a metric-compatible face: line spacing 2355 and cell 2288 per 2048 em units.
  RectF em20 = Measure(L"Hg", Font("Arial", -20));
  EXPECT_NEAR(em20.Height, 20 * 2355 / 2048.0, 0.2);
  RectF cell20 = Measure(L"Hg", Font("Arial", 20));
  EXPECT_NEAR(cell20.Height, 20 * 2355 / 2288.0, 0.2);
  RectF fallback = Measure(L"Hg", Font("No Such Face At All", -20));
  EXPECT_GT(fallback.Height, 15);
}

TEST_F(GpTextTest, MeasuredWidthIsTheAdvancePlusASixthOfTheEmEachSide) {
  GpFont* font = Font("Arial", -30);
  RectF one = Measure(L"Hello", font), two = Measure(L"HelloHello", font);
  const double pad = 30 / 6.0;
  EXPECT_NEAR(two.Width - 2 * pad, 2 * (one.Width - 2 * pad), 0.01);
  EXPECT_GT(one.Width, 60);
  EXPECT_EQ(Measure(L"", font).Width, 0);
  EXPECT_EQ(Measure(L"", font).Height, 0);
  EXPECT_NEAR(Measure(L"Hello   ", font).Width, one.Width, 0.01);  // trailing blanks do not count
}

TEST_F(GpTextTest, LinesBreakAtLineFeedsAndBetweenWords) {
  GpFont* font = Font("Arial", -16);
  INT lines = 0;
  RectF two = Measure(L"first\nsecond", font, {0, 0, 0, 0}, &lines);
  EXPECT_EQ(lines, 2);
  EXPECT_NEAR(two.Height, 2 * 16 * 2355 / 2048.0, 0.2);
  RectF wrapped = Measure(L"one two three four five", font, {0, 0, 70, 0}, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(wrapped.Width, 70);
  Measure(L"unbreakableveryverylongword", font, {0, 0, 40, 0}, &lines);
  EXPECT_GE(lines, 3);
}

TEST_F(GpTextTest, StringIsDrawnInsideItsMeasuredBox) {
  GpFont* font = Font("Arial", -24);
  RectF box = Measure(L"Quorlet", font, {20, 30, 0, 0});
  RectF origin{20, 30, 0, 0};
  ASSERT_EQ(GdipDrawString(graphics, L"Quorlet", -1, font, &origin, nullptr, Solid(kBlack)), Ok);
  std::vector<int> ink = InkBox(32);
  ASSERT_LE(ink[0], ink[2]);
  EXPECT_GE(ink[0], 20 + 24 / 6 - 2);  // the left pad stays empty
  EXPECT_LE(ink[2], 20 + box.Width);
  EXPECT_GE(ink[1], 30);
  EXPECT_LE(ink[3], 30 + box.Height);
  EXPECT_GT(ink[2] - ink[0], box.Width * 0.7);
}

TEST_F(GpTextTest, RotatedAndTranslucentText) {
  GpFont* font = Font("Arial", -20);
  ASSERT_EQ(GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 100, 10, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(graphics, 90, MatrixOrderPrepend), Ok);
  RectF origin{0, 0, 0, 0};
  ASSERT_EQ(GdipDrawString(graphics, L"Vertical", -1, font, &origin, nullptr, Solid(0x80000000)), Ok);
  std::vector<int> ink = InkBox(16);
  // Turned clockwise: the text runs down the screen, its top towards the right.
  EXPECT_GT(ink[3] - ink[1], 2 * (ink[2] - ink[0]));
  EXPECT_LE(ink[2], 100);
  EXPECT_GE(ink[0], 100 - 24);
  int darkest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) darkest = std::max(darkest, Ink(x, y));
  }
  EXPECT_NEAR(darkest, 128, 3);
}

TEST_F(GpTextTest, FontOfADeviceContext) {
  LOGFONTA lf = Logical("Arial", -30);
  HFONT big = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, big);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFromDC(dc, &font), Ok);
  fonts.push_back(font);
  EXPECT_NEAR(Measure(L"Hg", font).Height, 30 * 2355 / 2048.0, 0.2);
  SelectObject(dc, old);
  DeleteObject(big);
  // A stretched logical font measures wider.
  LOGFONTA wide = Logical("Arial", -20);
  wide.lfWidth = 20;
  GpFont* stretched = nullptr;
  ASSERT_EQ(GdipCreateFontFromLogfontA(dc, &wide, &stretched), Ok);
  fonts.push_back(stretched);
  EXPECT_GT(Measure(L"mmmm", stretched).Width, Measure(L"mmmm", Font("Arial", -20)).Width * 1.1);
}

TEST_F(GpTextTest, RefusedCalls) {
  GpFont* font = Font("Arial", -12);
  RectF origin{0, 0, 0, 0}, box{};
  GpBrush* brush = Solid(kBlack);
  EXPECT_EQ(GdipDrawString(graphics, L"x", -1, nullptr, &origin, nullptr, brush), InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics, L"x", -1, font, &origin, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics, L"x", -2, font, &origin, nullptr, brush), InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics, L"x", -1, font, &origin, reinterpret_cast<GpStringFormat*>(8), brush),
            NotImplemented);
  EXPECT_EQ(GdipMeasureString(graphics, L"x", -1, font, &origin, nullptr, nullptr, nullptr, nullptr),
            InvalidParameter);
  RectF far{3e9f, 0, 0, 0};
  EXPECT_EQ(GdipDrawString(graphics, L"x", -1, font, &far, nullptr, brush), ValueOverflow);
  EXPECT_EQ(GdipDrawString(graphics, L"", 0, font, &origin, nullptr, brush), Ok);
  EXPECT_TRUE(Blank());
  GpFont* none = nullptr;
  LOGFONTA lf = Logical("Arial", 12);
  EXPECT_EQ(GdipCreateFontFromLogfontA(nullptr, &lf, &none), InvalidParameter);
  EXPECT_EQ(GdipCreateFontFromLogfontA(dc, nullptr, &none), InvalidParameter);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GdipMeasureString(graphics, L"x", 1, font, &origin, nullptr, &box, nullptr, nullptr), Ok);
}

}  // namespace
}  // namespace GdiplusTest
