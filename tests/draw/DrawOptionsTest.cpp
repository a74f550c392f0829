// The draw-option parser: colours and gradients with their alphas, pen width and border, caps and
// joins, rotation and centre, gradient directions and fixed gradient rectangles.
#include <cmath>
#include <limits>

#include "draw/DrawShape.h"
#include "options/ValueMaps.h"
#include "tests/draw/DrawTestKit.h"
#include "window/NameMaps.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

// Builds option chains with the keyword factories, parses each into a draw shape and compares the
// shape's fields with expected values; no pixel is read. Nearly every test goes through
// stParsed_t, whose constructor does the whole parse, so the shape can be checked as soon as it
// exists. Tests pass a null window unless the result depends on one, as the border and
// window-gradient tests do. The cap and join tests must build the name maps first. The last test
// skips the parser and checks the cap code conversion directly.
constexpr uint32_t kOpaqueRed = 0xffff0000, kOpaqueBlue = 0xff0000ff, kOpaqueGreen = 0xff00ff00;

// Parses a chain for a shape of the given kind on a window (or on none).
struct stParsed_t {
  stDrawShape_t shape;
  // The table has to be filled from the chain before the parser reads it. It lives only until the
  // constructor returns, so tests look at shape alone.
  stParsed_t(CWindow* w, int kind, const stColorGradient_t& color, const kwType::ckw& options)
      : shape(w, 10.0f, 10.0f, 40.0f, 20.0f, kind) {
    stKwTable_t table;
    kwType::BuildKwTable(&options, &table);
    ParseDrawOptions(shape, table, color);
  }
};

}  // namespace

// One word without a comma sets both ends, so "round" gives 3 and 3. With a comma each side stands
// for its own end and an empty side gives 0: "round," is 3 and 0, ",arrow" is 0 and 2. Case and
// the blank after the comma don't matter, and an unknown word gives 0.
TEST(DrawOptions, CapTextGivesStartAndEndCodes) {
  InitValueMaps();  // module start-up builds the word maps
  InitWindowNameMaps();
  struct {
    const char* text;
    int start, end;
  } cases[] = {
      {"Round, Arrow", 3, 2}, {"round", 3, 3},          {"round,", 3, 0},      {",arrow", 0, 2},
      {"bogus", 0, 0},        {"Anchor_Diamond", 9, 9}, {"flat,square", 1, 4},
  };
  for (const auto& c : cases) {
    kwType::ckw caps = kw::LineCaps(c.text);
    stParsed_t p(nullptr, kDrawOutline, Solid(1, 2, 3), caps);
    EXPECT_EQ(p.shape.startCap, c.start) << c.text;
    EXPECT_EQ(p.shape.endCap, c.end) << c.text;
  }
}

// An unknown word gives 4 rather than 0, because 0 is already the code for "miter". Case is
// ignored here too.
TEST(DrawOptions, JoinWords) {
  InitWindowNameMaps();  // module start-up builds the join names
  struct {
    const char* text;
    int code;
  } cases[] = {{"Miter_Clipped", 1}, {"bevelled", 3}, {"ROUND", 2}, {"miter", 0}, {"nothing", 4}};
  for (const auto& c : cases) {
    kwType::ckw join = kw::JoinType(c.text);
    stParsed_t p(nullptr, kDrawOutline, Solid(1, 2, 3), join);
    EXPECT_EQ(p.shape.join, c.code) << c.text;
  }
}

// Values on either side of 0..255 end up opaque: -5 gives 0xff just as 300 does, not 0. Only a
// real 0 makes the colour fully transparent.
TEST(DrawOptions, OpacityIsHeldToTheRangeAndReachesBothColours) {
  struct {
    int opacity;
    uint32_t alpha;
  } cases[] = {{-5, 0xff}, {300, 0xff}, {128, 0x80}, {0, 0}};
  for (const auto& c : cases) {
    kwType::ckw opacity = kw::Opacity(c.opacity);
    stParsed_t filled(nullptr, kDrawFilled, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), opacity);
    // Colours are packed as 0xAARRGGBB, so shifting right by 24 leaves the alpha byte.
    EXPECT_EQ(filled.shape.fillColor1 >> 24, c.alpha) << c.opacity;
    EXPECT_EQ(filled.shape.fillColor2 >> 24, c.alpha) << c.opacity;
    stParsed_t outline(nullptr, kDrawOutline, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), opacity);
    EXPECT_EQ(outline.shape.penColor1 >> 24, c.alpha) << c.opacity;
    EXPECT_EQ(outline.shape.penColor2 >> 24, c.alpha) << c.opacity;
  }
}

// The adjusted band runs from 1.498 to 1.5 with both ends included. 1.4979 and 1.500001 lie just
// outside it and pass through unchanged.
TEST(DrawOptions, PenWidthsJustBelowOneAndAHalfBecomeSlightlyMore) {
  struct {
    float given, expected;
  } cases[] = {{1.5f, 1.5001f},    {1.499f, 1.5001f},      {1.498f, 1.5001f},
               {1.4979f, 1.4979f}, {1.500001f, 1.500001f}, {1.6f, 1.6f}};
  for (const auto& c : cases) {
    kwType::ckw pen = kw::PenSize(c.given);
    stParsed_t p(nullptr, kDrawOutline, Solid(1, 2, 3), pen);
    EXPECT_FLOAT_EQ(p.shape.penWidth, c.expected) << c.given;
  }
}

TEST(DrawOptions, OutlineColoursMakeThePenGradient) {
  stParsed_t p(nullptr, kDrawOutline, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), kwType::kNoOptions);
  EXPECT_TRUE(p.shape.penGradient);
  EXPECT_EQ(p.shape.penColor1, kOpaqueRed);
  EXPECT_EQ(p.shape.penColor2, kOpaqueBlue);
  stColorGradient_t green = Solid(0, 255, 0);
  // The option's first colour replaces the second colour of the pair, so green wins over blue.
  kwType::ckw second = kw::PenGradientColor(&green);
  stParsed_t q(nullptr, kDrawOutline, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), second);
  EXPECT_EQ(q.shape.penColor2, kOpaqueGreen);
}

TEST(DrawOptions, FillIsSolidUnlessTwoDifferentColoursOrShade) {
  stParsed_t solid(nullptr, kDrawFilled, Solid(100, 50, 25), kwType::kNoOptions);
  EXPECT_FALSE(solid.shape.fillGradient);
  stParsed_t same(nullptr, kDrawFilled, Pair(RgbColor(100, 50, 25), RgbColor(100, 50, 25)),
                  kwType::kNoOptions);
  EXPECT_FALSE(same.shape.fillGradient);
  // With this option a single colour is enough for a gradient: both ends are derived from it.
  kwType::ckw shade = kw::Option250(true);
  stParsed_t shaded(nullptr, kDrawFilled, Solid(100, 50, 25), shade);
  ASSERT_TRUE(shaded.shape.fillGradient);
  // Value 100/255 brightened by 1.35 and darkened by 1.35: red 135 and 74.
  EXPECT_NEAR((int)((shaded.shape.fillColor1 >> 16) & 0xFF), 135, 1);
  EXPECT_NEAR((int)((shaded.shape.fillColor2 >> 16) & 0xFF), 74, 1);
}

// A second fill colour from a colour record takes that record's first opacity with its first
// colour, as the pen's second colour does.
TEST(DrawOptions, SecondFillColourTakesItsOwnRecordsFirstOpacity) {
  stColorGradient_t second = Solid(0, 0, 255);
  second.hasOpacity1 = true;
  second.opacity1 = 100;
  kwType::ckw option = kw::GradientColor(&second);
  stParsed_t p(nullptr, kDrawFilled, Solid(255, 0, 0), option);
  ASSERT_TRUE(p.shape.fillGradient);
  // Opacity 100 is 0x64 in the top byte, above plain blue. The first colour has no opacity of its
  // own and stays at 0xff.
  EXPECT_EQ(p.shape.fillColor2, 0x640000ffu);
  EXPECT_EQ(p.shape.fillColor1, kOpaqueRed);
}

TEST(DrawOptions, BorderOfFilledShapes) {
  stDrawWindow_t w;
  w.record->drawColor = RGB(10, 20, 30);
  stEngineWindow_t::SetPenSize(w.record, 2);
  // Size 0 turns the border off and isn't stored as a width: penWidth falls back to the window's
  // 2.
  kwType::ckw none = kw::PenSize(0);
  stParsed_t zero(w.window, kDrawFilled, Solid(1, 2, 3), none);
  EXPECT_FALSE(zero.shape.drawBorder);
  EXPECT_FLOAT_EQ(zero.shape.penWidth, 2.0f);
  kwType::ckw three = kw::PenSize(3);
  stParsed_t bordered(w.window, kDrawFilled, Solid(1, 2, 3), three);
  EXPECT_TRUE(bordered.shape.drawBorder);
  // No border colour was given, so the window's draw colour is used. RGB(10, 20, 30) keeps red in
  // the low byte, while the shape keeps it in bits 16 to 23, hence 0x0a141e under an opaque alpha.
  EXPECT_EQ(bordered.shape.penColor1, 0xff0a141eu);
  // A pen block whose colour is not valid changes nothing, not even with a border colour given.
  stColorGradient_t border = Solid(0, 255, 0);
  kwType::ckw pen = kw::PenColor(NoColor(), -1);
  kwType::ckw borderColour = kw::BorderColor(&border);
  // The sum is not assigned: the chain grows in its left operand, which is why pen is what gets
  // parsed.
  pen + borderColour;
  stParsed_t ignored(w.window, kDrawFilled, Solid(1, 2, 3), pen);
  EXPECT_FALSE(ignored.shape.drawBorder);
  stEngineWindow_t::SetPenSize(w.record, 1);
}

TEST(DrawOptions, RotationRadiansWinAndGradientAngles) {
  kwType::ckw rad = kw::AngleRad(0.5);
  kwType::ckw deg = kw::AngleDeg(90.0f);
  // Degrees come later in the chain, yet the radians are kept: 0.5 * 180 / pi is 28.6479, not 90.
  rad + deg;
  stParsed_t p(nullptr, kDrawOutline, Solid(1, 2, 3), rad);
  EXPECT_FLOAT_EQ(p.shape.rotationRad, 0.5f);
  EXPECT_NEAR(p.shape.rotationDeg, 28.6479f, 1e-3);
  EXPECT_TRUE(p.shape.rotated);
  kwType::ckw penAngle = kw::PenGradientAngleRad(0.25f);
  stParsed_t q(nullptr, kDrawOutline, Solid(1, 2, 3), penAngle);
  EXPECT_FLOAT_EQ(q.shape.penGradientAngle, 0.25f);
  EXPECT_FLOAT_EQ(q.shape.fillGradientAngle, 0.0f);
  // The general gradient angle is given in degrees and reaches both pen and fill, while the pen's
  // own angle above left the fill at 0.
  kwType::ckw fillAngle = kw::GradientAngle(90.0f);
  stParsed_t r(nullptr, kDrawOutline, Solid(1, 2, 3), fillAngle);
  EXPECT_FLOAT_EQ(r.shape.penGradientAngle, r.shape.fillGradientAngle);
  EXPECT_NEAR(r.shape.fillGradientAngle, 1.5707964f, 1e-6);
}

TEST(DrawOptions, AngleOnlyWindowGradientCoversTheDrawingArea) {
  stDrawWindow_t w(200, 100);
  kwType::ckw win = kw::WinGradient(30.0f);
  stParsed_t p(w.window, kDrawFilled, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), win);
  ASSERT_TRUE(p.shape.winFillRectGiven);
  EXPECT_FLOAT_EQ(p.shape.winFillRect[0], 0.0f);
  EXPECT_FLOAT_EQ(p.shape.winFillRect[2], (float)w.width);
  EXPECT_FLOAT_EQ(p.shape.winFillRect[3], (float)w.height);
  // The stored angle is the given one plus a quarter turn, in radians: 30 + 90 = 120 degrees,
  // about 2.0944.
  EXPECT_NEAR(p.shape.winFillGradientAngle, 120.0 * M_PI / 180.0, 1e-5);
  // An outline's pen takes the fill rectangle too.
  stParsed_t q(w.window, kDrawOutline, Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255)), win);
  EXPECT_TRUE(q.shape.winPenRectGiven);
}

// Option values that are no number count as absent: nothing undefined reaches the int
// conversions of the drawing code.
TEST(DrawOptions, NonFiniteOptionValuesAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  kwType::ckw angle = kw::AngleDeg(nan);
  kwType::ckw pen = kw::PenSize(inf);
  // One coordinate that is no number discards the whole centre, although the other is finite.
  kwType::ckw centre = kw::GradientCenter(CfPoint{nan, 3.0});
  kwType::ckw gradient = kw::GradientAngle(inf);
  angle + pen + centre + gradient;
  stParsed_t p(nullptr, kDrawOutline, Solid(1, 2, 3), angle);
  EXPECT_FALSE(p.shape.rotated);
  // With the infinite size dropped and no window to supply one, the width is 1.
  EXPECT_FLOAT_EQ(p.shape.penWidth, 1.0f);
  EXPECT_FALSE(p.shape.centreOptGiven);
  EXPECT_FLOAT_EQ(p.shape.fillGradientAngle, 0.0f);
}

TEST(DrawOptions, LineCapCodesMapToTheGraphicsCaps) {
  using Gdiplus::LineCap;
  struct {
    int code;
    LineCap cap;
  } cases[] = {{1, Gdiplus::LineCapFlat},         {2, Gdiplus::LineCapArrowAnchor},
               {3, Gdiplus::LineCapRound},        {4, Gdiplus::LineCapSquare},
               {5, Gdiplus::LineCapTriangle},     {6, Gdiplus::LineCapArrowAnchor},
               {7, Gdiplus::LineCapRoundAnchor},  {8, Gdiplus::LineCapSquareAnchor},
               {9, Gdiplus::LineCapDiamondAnchor}};
  for (const auto& c : cases) {
    // The conversion writes through its second argument, so callers must set that to a usable cap
    // beforehand.
    LineCap out = Gdiplus::LineCapRound;
    GetGdiplusLineCap(c.code, out);
    EXPECT_EQ(out, c.cap) << c.code;
  }
  LineCap untouched = Gdiplus::LineCapSquare;
  // 0 and 10 are the nearest codes outside 1..9; both leave the caller's value as it was.
  GetGdiplusLineCap(0, untouched);
  GetGdiplusLineCap(10, untouched);
  EXPECT_EQ(untouched, Gdiplus::LineCapSquare);
}
