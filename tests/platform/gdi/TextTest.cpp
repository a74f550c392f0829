// Fonts and text: face resolution, GDI's height rules, extents that agree with the face's own
// metrics and with what is drawn, DrawText's line breaking and placement.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>

#include <cwchar>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/Win32.h"
#include "platform/gdi/TextInternal.h"
#include "support/DibCanvas.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);

HFONT Font(int height, const wchar_t* face = L"Arial", int weight = FW_NORMAL, int width = 0) {
  return CreateFontW(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                     VARIABLE_PITCH, face);
}

// A canvas with a font selected, deleted with it.
struct stTextCanvas_t {
  stTextCanvas_t(int w, int h, HFONT f) : canvas(w, h, kPaper), font(f) {
    old = SelectObject(canvas.Dc(), font);
  }
  ~stTextCanvas_t() {
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
  }
  HDC Dc() const { return canvas.Dc(); }
  CDibCanvas canvas;
  HFONT font;
  HGDIOBJ old;
};

// The sum of a string's advances in a face's own design units, scaled to an em of `em` pixels.
double FaceWidth(const char* family, const char* text, double em) {
  FcPattern* p = FcNameParse((const FcChar8*)family);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* match = FcFontMatch(nullptr, p, &r);
  FcChar8* file = nullptr;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(lib, (const char*)file, 0, &face), 0) << file;
  long units = 0;
  for (const char* c = text; *c; c++) {
    FT_Fixed advance = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, (FT_ULong)*c), FT_LOAD_NO_SCALE, &advance);
    units += advance;
  }
  const double width = units * em / face->units_per_EM;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  FcPatternDestroy(match);
  FcPatternDestroy(p);
  return width;
}

int Found(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM param) {
  *reinterpret_cast<int*>(param) += 1;
  EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
  return 0;  // stop at the first, as the toolkit's face check does
}

TEST(TextTest, FacesArePresentAsThemselvesOrTheirMetricAliasOnly) {
  const struct {
    const wchar_t* face;
    bool present;
  } cases[] = {{L"Arial", true},          {L"arial", true},           {L"Times New Roman", true},
               {L"Courier New", true},    {L"Liberation Sans", true}, {L"DejaVu Sans", true},
               {L"Comic Sans MS", false}, {L"No Such Face", false}};
  for (const auto& c : cases) {
    LOGFONTW lf{};
    std::wcsncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &lf, Found, (LPARAM)&calls, 0), c.present ? 0 : 1);
    EXPECT_EQ(calls, c.present ? 1 : 0) << (const char*)Utf::ToUtf8(c.face).c_str();
  }
  // An empty name lists every family.
  LOGFONTW all{};
  int families = 0;
  EnumFontFamiliesExW(
      nullptr, &all,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) {
        ++*reinterpret_cast<int*>(p);
        return 1;
      },
      (LPARAM)&families, 0);
  EXPECT_GE(families, 3);
}

TEST(TextTest, ArialMeasuresAsItsMetricCompatibleFace) {
  stTextCanvas_t c(10, 10, Font(-15));
  wchar_t face[LF_FACESIZE];
  GetTextFaceW(c.Dc(), LF_FACESIZE, face);
  EXPECT_STREQ(face, L"Arial");
  const char* texts[] = {"Hello, World!", "The quick brown fox jumps over the lazy dog", "gH", "abcef",
                         "WWWWWWWWWWWWWWWWWWWW iiiiiiiiiiiiiiiiiiii"};
  for (const char* text : texts) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(c.Dc(), text, (int)std::strlen(text), &size));
    EXPECT_NEAR(size.cx, FaceWidth("Liberation Sans", text, 15), 1.0) << text;
    TEXTMETRICW tm;
    GetTextMetricsW(c.Dc(), &tm);
    EXPECT_EQ(size.cy, tm.tmHeight) << text;
  }
}

TEST(TextTest, HeightsFollowTheSignRule) {
  const struct {
    int height;
    int tmHeight;  // 0: only checked to be positive
    int internalLeading;
  } cases[] = {
      {17, 17, -1},                // positive: the cell height
      {40, 40, -1}, {-15, 17, 2},  // negative: the em, plus the face's leading
      {-16, 18, 2}, {0, 18, 2},    // 0: an em of 16
  };
  for (const auto& c : cases) {
    stTextCanvas_t t(4, 4, Font(c.height));
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(t.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.height;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.height;
    if (c.internalLeading >= 0) {
      EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.height;
    }
  }
  // The average character width is Arial's own (its weighted lower-case average), and lfWidth
  // stretches the font to make it so.
  stTextCanvas_t plain(4, 4, Font(-15)), wide(4, 4, Font(-15, L"Arial", FW_NORMAL, 14));
  TEXTMETRICW a, b;
  GetTextMetricsW(plain.Dc(), &a);
  GetTextMetricsW(wide.Dc(), &b);
  EXPECT_EQ(a.tmAveCharWidth, 7);
  EXPECT_EQ(b.tmAveCharWidth, 14);
  SIZE n, w;
  GetTextExtentPoint32W(plain.Dc(), L"abcdef", 6, &n);
  GetTextExtentPoint32W(wide.Dc(), L"abcdef", 6, &w);
  EXPECT_NEAR(w.cx, n.cx * 14 / (904 * 15 / 2048.0), 2);  // 904: the face's average width in font units
  EXPECT_EQ(w.cy, n.cy);
}

TEST(TextTest, ExtremeSizesAreHeldWithinReason) {
  const struct {
    int height, width;
  } cases[] = {{INT32_MIN, 0}, {INT32_MAX, 0}, {-1, 0}, {-15, INT32_MIN}, {-15, INT32_MAX}, {-15, 1}};
  for (const auto& c : cases) {
    stTextCanvas_t t(40, 20, Font(c.height, L"Arial", FW_NORMAL, c.width));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(t.Dc(), L"Wide", 4, &size)) << c.height << " " << c.width;
    EXPECT_GT(size.cy, 0);
    EXPECT_TRUE(TextOutW(t.Dc(), 0, 0, L"Wide", 4));
  }
}

TEST(TextTest, BoldAndTheStyleFlags) {
  stTextCanvas_t regular(4, 4, Font(-15)), bold(4, 4, Font(-15, L"Arial", FW_BOLD));
  SIZE r, b;
  GetTextExtentPoint32W(regular.Dc(), L"Bold text", 9, &r);
  GetTextExtentPoint32W(bold.Dc(), L"Bold text", 9, &b);
  EXPECT_GT(b.cx, r.cx);
  TEXTMETRICW tm;
  GetTextMetricsW(bold.Dc(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
}

TEST(TextTest, GetObjectGivesTheLogicalFontBack) {
  const wchar_t* longFace = L"A face name far longer than thirty-one characters";
  HFONT f = CreateFontW(-12, 3, 0, 0, 700, 1, 0, 1, 0, 0, 0, 5, 2, longFace);
  LOGFONTW w{};
  ASSERT_EQ(GetObjectW(f, sizeof(w), &w), (int)sizeof(w));
  EXPECT_EQ(w.lfHeight, -12);
  EXPECT_EQ(w.lfWidth, 3);
  EXPECT_EQ(w.lfWeight, 700);
  EXPECT_EQ(w.lfItalic, 1);
  EXPECT_EQ(w.lfStrikeOut, 1);
  EXPECT_EQ(w.lfQuality, 5);
  EXPECT_EQ(std::wcslen(w.lfFaceName), (size_t)LF_FACESIZE - 1);
  LOGFONTA a{};
  // The narrow form is 60 bytes, the size the toolkit asks for.
  ASSERT_EQ(GetObjectA(f, 60, &a), 60);
  EXPECT_EQ(a.lfHeight, -12);
  EXPECT_STREQ(a.lfFaceName, "A face name far longer than thi");
  DeleteObject(f);
  HFONT accented = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Caf\xc3\xa9");
  ASSERT_EQ(GetObjectW(accented, sizeof(w), &w), (int)sizeof(w));
  EXPECT_STREQ(w.lfFaceName, L"Caf\x00e9");
  DeleteObject(accented);
}

TEST(TextTest, TheDefaultFontOfANewDcHasMetrics) {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_GT(tm.tmMaxCharWidth, 0);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  DeleteDC(dc);
}

// The bounding box of every pixel that is not paper.
RECT Ink(const CDibCanvas& c) {
  RECT r{c.Width(), c.Height(), -1, -1};
  for (int y = 0; y < c.Height(); y++)
    for (int x = 0; x < c.Width(); x++)
      if (c.At(x, y) != kPaper)
        r = {std::min(r.left, (LONG)x), std::min(r.top, (LONG)y), std::max(r.right, (LONG)x + 1),
             std::max(r.bottom, (LONG)y + 1)};
  return r;
}

// A font both tall and stretched wide is drawn within the same bound as its height, and leaves the
// face usable: text of an ordinary size of it still draws afterwards.
TEST(TextTest, ATallWideFontLeavesItsFaceDrawable) {
  const struct {
    int height, width;
  } cases[] = {{-9214, -1114794}, {-4000, -1114794}, {-8192, -40000}, {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    {
      stTextCanvas_t huge(60, 40, Font(c.height, L"Arial", FW_NORMAL, c.width));
      EXPECT_TRUE(TextOutW(huge.Dc(), 0, 0, L"H", 1)) << c.height << " " << c.width;
      TEXTMETRICW tm{};
      ASSERT_TRUE(GetTextMetricsW(huge.Dc(), &tm));
      EXPECT_LE(tm.tmAveCharWidth, 8192) << c.height << " " << c.width;
    }
    stTextCanvas_t plain(120, 30, Font(-15));
    SetBkMode(plain.Dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(plain.Dc(), 2, 2, L"Drawn", 5));
    EXPECT_GT(Ink(plain.canvas).right, 20) << c.height << " " << c.width;
  }
}

TEST(TextTest, DrawnTextLandsInsideItsMeasuredBox) {
  for (int height : {-11, -15, -24, 30}) {
    stTextCanvas_t c(300, 60, Font(height));
    const wchar_t* text = L"Measured Box gH";
    SIZE size;
    GetTextExtentPoint32W(c.Dc(), text, 15, &size);
    SetBkMode(c.Dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.Dc(), 10, 8, text, 15));
    const RECT ink = Ink(c.canvas);
    EXPECT_GE(ink.left, 10) << height;
    EXPECT_GE(ink.top, 8) << height;
    EXPECT_LE(ink.right, 10 + size.cx) << height;
    EXPECT_LE(ink.bottom, 8 + size.cy) << height;
    // And fills it: the ink spans the measured width but for the side bearings of the ends.
    EXPECT_GE(ink.right - ink.left, size.cx * 9 / 10) << height;
    EXPECT_GE(ink.bottom - ink.top, size.cy * 6 / 10) << height;
  }
}

TEST(TextTest, GlyphsLeaveZeroInTheFourthByte) {
  stTextCanvas_t c(40, 20, Font(-15));
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 40; x++) c.canvas.Row(y)[x * 4 + 3] = 0x55;
  SetBkMode(c.Dc(), TRANSPARENT);
  TextOutW(c.Dc(), 2, 2, L"Mg", 2);
  int inked = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 40; x++)
      if (c.canvas.At(x, y) != kPaper) {
        inked++;
        EXPECT_EQ(c.canvas.Row(y)[x * 4 + 3], 0) << x << "," << y;
      }
  EXPECT_GT(inked, 10);
}

// Glyphs that reach past their cell (italics leaning out, large letters' overhangs, lines under and
// through the text) are drawn whole: their ink stands past the measured box on the side they
// lean to, and every pixel they touch is left with 0 in its fourth byte.
TEST(TextTest, GlyphsReachingPastTheirCellAreDrawnWholeAndLeaveZeroInTheFourthByte) {
  struct {
    const char* name;
    HFONT font;
    const wchar_t* text;
    bool pastRight;  // the ink passes the measured box's right side
  } cases[] = {
      {"italic serif",
       CreateFontW(-40, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Times New Roman"),
       L"jiff", true},
      {"underlined and struck",
       CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, TRUE, TRUE, ANSI_CHARSET, 0, 0, 0, 0, L"Arial"), L"Wolf gy",
       false},
      {"large", Font(-90), L"Jf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stTextCanvas_t t(400, 160, c.font);
    for (int y = 0; y < 160; y++)
      for (int x = 0; x < 400; x++) t.canvas.Row(y)[x * 4 + 3] = 0x55;
    SetBkMode(t.Dc(), TRANSPARENT);
    const int n = (int)std::wcslen(c.text);
    SIZE size;
    GetTextExtentPoint32W(t.Dc(), c.text, n, &size);
    ASSERT_TRUE(TextOutW(t.Dc(), 60, 30, c.text, n));
    int inked = 0;
    for (int y = 0; y < 160; y++) {
      for (int x = 0; x < 400; x++) {
        if (t.canvas.At(x, y) == kPaper) continue;
        inked++;
        ASSERT_EQ(t.canvas.Row(y)[x * 4 + 3], 0) << x << "," << y;
      }
    }
    EXPECT_GT(inked, 50);
    const RECT ink = Ink(t.canvas);
    if (c.pastRight) {
      EXPECT_GT(ink.right, 60 + size.cx);
    }
    EXPECT_LT(ink.right, 60 + size.cx + size.cy) << "and no further than its own ink";
  }
}

// Runs of glyphs are composited directly, from masks taken from Cairo's drawing of each glyph:
// every byte must be what Cairo's drawing of the same runs gives, where inks meet too.
// Random texts (letters, digits, punctuation, accented letters, some characters from fallback
// faces), colours and places, in several fonts, on a random background, some cut by the canvas's
// edges, one through a clip rectangle, with opaque and transparent backgrounds, some squeezed.
TEST(TextTest, GlyphsCompositedDirectlyGiveCairosPixels) {
  constexpr int kWidth = 260, kHeight = 120;
  // Each canvas takes a font of its own (and deletes it).
  HFONT (*const fonts[])() = {
      [] { return Font(-16, L"Arial", FW_BOLD); },
      [] { return Font(-12); },
      [] {
        return CreateFontW(-21, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Times New Roman");
      },
      [] { return Font(-15, L"Courier New"); },
      [] { return Font(-9, L"Arial", FW_BOLD); },
      [] { return Font(-33); },
  };
  const std::wstring alphabet =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?'\"()[]{}<>/\\|-_=+*&^%$#@~`"
      L"\u00e9\u00fc\u00df\u00c5\u00f1\u00e7\u0416\u03a9\u2192\u4e2d\u6587ffiflTyWAVAYoLT";
  // The compositor that takes eight pixels at a time, then the one that takes four, on the same texts.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
    if (!Gdi::SetWideGlyphRows(wide) && wide) continue;  // a processor without the wider registers
    std::mt19937 random(58);
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    const uint64_t before = Gdi::DirectGlyphRuns();
    for (auto font : fonts) {
      stTextCanvas_t direct(kWidth, kHeight, font()), cairo(kWidth, kHeight, font());
      for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
          const uint32_t v = (uint32_t)random();  // fourth bytes too: both clear them alike
          std::memcpy(direct.canvas.Row(y) + x * 4, &v, 4);
          std::memcpy(cairo.canvas.Row(y) + x * 4, &v, 4);
        }
      for (int i = 0; i < 80; i++) {
        std::wstring text;
        for (int n = 1 + pick(i % 7 == 0 ? 60 : 14); n > 0; n--)
          text += alphabet[(size_t)pick((int)alphabet.size())];
        const COLORREF colour = RGB(pick(256), pick(256), pick(256));
        const int x = pick(kWidth + 40) - 30, y = pick(kHeight + 30) - 25;
        const bool opaque = i % 5 == 0, clipped = i % 6 == 0;
        const RECT clip{20, 10, 200, 90};
        // Every fourth text squeezed to advances of 0 to 6 pixels: glyphs whose inks meet, which Cairo
        // adds up before compositing or composites one after the other, as their boxes lie.
        std::vector<INT> squeezed;
        if (i % 4 == 1)
          for (size_t k = 0; k < text.size(); k++) squeezed.push_back(pick(7));
        for (stTextCanvas_t* c : {&direct, &cairo}) {
          Gdi::SetDirectGlyphs(c == &direct);
          SetTextColor(c->Dc(), colour);
          SetBkColor(c->Dc(), RGB(10, 200, 30));
          SetBkMode(c->Dc(), opaque ? OPAQUE : TRANSPARENT);
          ExtTextOutW(c->Dc(), x, y, clipped ? ETO_CLIPPED : 0, clipped ? &clip : nullptr, text.c_str(),
                      (UINT)text.size(), squeezed.empty() ? nullptr : squeezed.data());
        }
        Gdi::SetDirectGlyphs(true);
        for (int row = 0; row < kHeight; row++)
          ASSERT_EQ(std::memcmp(direct.canvas.Row(row), cairo.canvas.Row(row), (size_t)kWidth * 4), 0)
              << "row " << row << " after text " << i;
      }
    }
    // Most runs took the direct path (the rest, glyphs whose inks meet where Cairo composites one
    // after the other, or with a glyph of no plain mask, were left to Cairo).
    EXPECT_GT(Gdi::DirectGlyphRuns() - before, 300u);
  }
  Gdi::SetWideGlyphRows(true);
}

// Hinting lifts the ink of some glyphs of bold Arial at 16 pixels (that of "r") a pixel over their
// boxes. Among taller glyphs that ink is within the run's boxes, which Cairo cuts its drawing
// to, and the run is composited directly; alone, the glyph's ink passes every box and Cairo cuts
// it. Both give Cairo's pixels.
TEST(TextTest, HintedInkPastItsBoxIsCompositedDirectlyWhereTheRunHoldsIt) {
  struct stCase_t {
    const wchar_t* text;
    bool direct;
  } const cases[] = {
      {L"the quick brown fox", true},
      {L"0000.00 the", true},
      {L"rr", false},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(c.text).size() << " characters\"");
    stTextCanvas_t direct(200, 40, Font(-16, L"Arial", FW_BOLD)),
        cairo(200, 40, Font(-16, L"Arial", FW_BOLD));
    const uint64_t before = Gdi::DirectGlyphRuns();
    for (stTextCanvas_t* canvas : {&direct, &cairo}) {
      Gdi::SetDirectGlyphs(canvas == &direct);
      SetTextColor(canvas->Dc(), RGB(250, 240, 230));
      SetBkMode(canvas->Dc(), TRANSPARENT);
      TextOutW(canvas->Dc(), 7, 11, c.text, (int)std::wcslen(c.text));
    }
    Gdi::SetDirectGlyphs(true);
    EXPECT_EQ(Gdi::DirectGlyphRuns() - before, c.direct ? 1u : 0u);
    for (int row = 0; row < 40; row++)
      ASSERT_EQ(std::memcmp(direct.canvas.Row(row), cairo.canvas.Row(row), 200 * 4), 0) << "row " << row;
  }
}

TEST(TextTest, OpaqueTextFillsExactlyItsCell) {
  stTextCanvas_t c(100, 30, Font(-15));
  SetBkColor(c.Dc(), RGB(255, 255, 0));
  SetTextColor(c.Dc(), RGB(0, 0, 255));
  SIZE size;
  GetTextExtentPoint32A(c.Dc(), "Cell", 4, &size);
  TextOutA(c.Dc(), 5, 4, "Cell", 4);
  const RECT ink = Ink(c.canvas);
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 4);
  EXPECT_EQ(ink.right, 5 + size.cx);
  EXPECT_EQ(ink.bottom, 4 + size.cy);
  EXPECT_EQ(c.canvas.At(5, 4), RGB(255, 255, 0));
}

TEST(TextTest, TextAlignmentMovesTheReferencePoint) {
  stTextCanvas_t c(200, 40, Font(-15));
  SetBkColor(c.Dc(), RGB(0, 0, 0));
  SIZE size;
  GetTextExtentPoint32A(c.Dc(), "Right", 5, &size);
  TEXTMETRICW tm;
  GetTextMetricsW(c.Dc(), &tm);
  SetTextAlign(c.Dc(), TA_RIGHT | TA_BASELINE);
  TextOutA(c.Dc(), 150, 30, "Right", 5);
  const RECT ink = Ink(c.canvas);
  EXPECT_EQ(ink.right, 150);
  EXPECT_EQ(ink.left, 150 - size.cx);
  EXPECT_EQ(ink.top, 30 - tm.tmAscent);
}

TEST(TextTest, NarrowMeasuringCountsBytesAndNeverSplitsACharacter) {
  stTextCanvas_t c(10, 10, Font(-15));
  const char* text = "a\xc3\xa9\xc3\xa9z";  // a, e-acute twice, z: 6 bytes, 4 characters
  SIZE whole, wide;
  GetTextExtentPoint32A(c.Dc(), text, 6, &whole);
  GetTextExtentPoint32W(c.Dc(), L"a\x00e9\x00e9z", 4, &wide);
  EXPECT_EQ(whole.cx, wide.cx);
  INT dx[6];
  INT fit = 0;
  ASSERT_TRUE(GetTextExtentExPointA(c.Dc(), text, 6, 10000, &fit, dx, &whole));
  EXPECT_EQ(fit, 6);
  EXPECT_EQ(dx[1], dx[2]);  // both bytes of the first e-acute end where it ends
  EXPECT_EQ(dx[5], whole.cx);
  // A limit inside the second e-acute: only whole characters fit.
  ASSERT_TRUE(GetTextExtentExPointA(c.Dc(), text, 6, dx[4] - 1, &fit, nullptr, nullptr));
  EXPECT_EQ(fit, 3);
  INT fitW = 0, dxW[4];
  ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), L"a\x00e9\x00e9z", 4, dx[4] - 1, &fitW, dxW, nullptr));
  EXPECT_EQ(fitW, 2);
  EXPECT_EQ(dxW[1], dx[2]);
  // Invalid UTF-8 measures as replacement characters and still counts every byte.
  ASSERT_TRUE(GetTextExtentExPointA(c.Dc(), "\xff\xc3", 2, 10000, &fit, nullptr, nullptr));
  EXPECT_EQ(fit, 2);
  EXPECT_FALSE(GetTextExtentPoint32A(c.Dc(), "x", -1, &whole));
}

TEST(TextTest, CharWidthsAreTheRoundedAdvances) {
  stTextCanvas_t c(10, 10, Font(-15));
  INT widths[3];
  ASSERT_TRUE(GetCharWidth32W(c.Dc(), 'a', 'c', widths));
  for (int i = 0; i < 3; i++) {
    const char s[2] = {(char)('a' + i), 0};
    EXPECT_EQ(widths[i], (INT)std::lround(FaceWidth("Liberation Sans", s, 15))) << s;
  }
  EXPECT_FALSE(GetCharWidth32W(c.Dc(), 'c', 'a', widths));
}

TEST(TextTest, DrawTextBreaksAtSpacesAndReportsTheHeightOfItsLines) {
  stTextCanvas_t c(400, 200, Font(-15));
  TEXTMETRICW tm;
  GetTextMetricsW(c.Dc(), &tm);
  SIZE two, three;
  GetTextExtentPoint32W(c.Dc(), L"alpha beta", 10, &two);
  GetTextExtentPoint32W(c.Dc(), L"alpha beta gamma", 16, &three);
  const struct {
    const wchar_t* text;
    int width;
    int lines;
    int right;  // expected width of the measured rectangle
  } cases[] = {
      {L"alpha beta gamma", (int)two.cx, 2, (int)two.cx},
      {L"alpha beta gamma delta", (int)two.cx, 3, (int)two.cx},
      {L"alpha beta gamma delta", (int)three.cx, 2, (int)three.cx},
      {L"alpha beta gamma delta", 1000, 1, -1},
      {L"alpha beta\ngamma", 1000, 2, (int)two.cx},
      {L"alpha beta\r\n\r\ngamma", 1000, 3, (int)two.cx},
      // A word wider than the rectangle stays whole and widens it.
      {L"alphabetagamma x", 20, 2, -1},
  };
  for (const auto& k : cases) {
    RECT r{10, 20, 10 + k.width, 20};
    const int height = DrawTextW(c.Dc(), k.text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, k.lines * tm.tmHeight) << Utf::ToUtf8(k.text) << " " << k.width;
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.top, 20);
    if (k.right >= 0) {
      EXPECT_EQ(r.right - r.left, k.right) << Utf::ToUtf8(k.text) << " " << k.width;
    }
  }
  RECT r{0, 0, 20, 0};
  DrawTextW(c.Dc(), L"alphabetagamma x", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  SIZE word;
  GetTextExtentPoint32W(c.Dc(), L"alphabetagamma", 14, &word);
  EXPECT_EQ(r.right, word.cx);
}

TEST(TextTest, DrawTextPlacesAndClipsItsLines) {
  stTextCanvas_t c(200, 60, Font(-15));
  SetBkMode(c.Dc(), TRANSPARENT);
  TEXTMETRICW tm;
  GetTextMetricsW(c.Dc(), &tm);
  SIZE size;
  GetTextExtentPoint32W(c.Dc(), L"Right", 5, &size);
  RECT r{20, 10, 180, 50};
  const int offset = DrawTextW(c.Dc(), L"Right", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  const int top = 10 + (40 - tm.tmHeight) / 2;
  EXPECT_EQ(offset, top - 10 + tm.tmHeight);
  const RECT ink = Ink(c.canvas);
  EXPECT_LE(ink.right, 180);
  EXPECT_GE(ink.left, 180 - size.cx);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + tm.tmHeight);
  // Clipped to the rectangle unless DT_NOCLIP.
  c.canvas.Clear(kPaper);
  RECT small{20, 10, 40, 50};
  DrawTextW(c.Dc(), L"Clipped text", -1, &small, DT_SINGLELINE);
  EXPECT_LE(Ink(c.canvas).right, 40);
  c.canvas.Clear(kPaper);
  DrawTextW(c.Dc(), L"Clipped text", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(c.canvas).right, 40);
}

TEST(TextTest, DrawTextPrefixesAndEllipses) {
  stTextCanvas_t c(200, 40, Font(-15));
  SIZE plain, amp;
  GetTextExtentPoint32W(c.Dc(), L"Save", 4, &plain);
  GetTextExtentPoint32W(c.Dc(), L"S&ave", 5, &amp);
  RECT r{0, 0, 0, 0};
  DrawTextW(c.Dc(), L"S&ave", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, plain.cx);
  r = {0, 0, 0, 0};
  DrawTextW(c.Dc(), L"S&ave", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, amp.cx);
  r = {0, 0, 0, 0};
  DrawTextW(c.Dc(), L"A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SIZE ab;
  GetTextExtentPoint32W(c.Dc(), L"A&B", 3, &ab);
  EXPECT_EQ(r.right, ab.cx);
  RECT narrow{0, 0, 60, 20};
  DrawTextW(c.Dc(), L"A sentence much wider than sixty pixels", -1, &narrow,
            DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(narrow.right, 60);
  EXPECT_GT(narrow.right, 30);
}

TEST(TextTest, TextIsClippedToTheRegionAndTheSurface) {
  stTextCanvas_t c(60, 30, Font(-20));
  IntersectClipRect(c.Dc(), 0, 0, 20, 30);
  SetBkMode(c.Dc(), TRANSPARENT);
  EXPECT_TRUE(TextOutW(c.Dc(), -30, 20, L"Beyond the edges", 16));
  EXPECT_LE(Ink(c.canvas).right, 20);
  EXPECT_TRUE(TextOutW(c.Dc(), 100000, -100000, L"Far away", 8));
}

TEST(TextTest, TextOnEveryFormatMatchesTheTopDown32BitResult) {
  auto draw = [](int bpp, bool bottomUp) {
    CDibCanvas c(120, 24, kPaper, bpp, bottomUp);
    HFONT f = Font(-15);
    HGDIOBJ old = SelectObject(c.Dc(), f);
    SetBkMode(c.Dc(), TRANSPARENT);
    TextOutW(c.Dc(), 3, 3, L"Formats 123", 11);
    SelectObject(c.Dc(), old);
    DeleteObject(f);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 24; y++)
      for (int x = 0; x < 120; x++) pixels.push_back(c.At(x, y));
    return pixels;
  };
  const auto expected = draw(32, false);
  EXPECT_EQ(draw(32, true), expected);
  EXPECT_EQ(draw(24, false), expected);
  EXPECT_EQ(draw(24, true), expected);
}

TEST(TextTest, MeasuringFromManyThreadsAgrees) {
  HFONT f = Font(-13);
  std::vector<std::thread> threads;
  std::vector<LONG> widths(8, 0);
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&, t] {
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, f);
      SIZE s{};
      for (int i = 0; i < 50; i++) GetTextExtentPoint32W(dc, L"Threads \x00e9\x2713 measure", 18, &s);
      widths[(size_t)t] = s.cx;
      DeleteDC(dc);
    });
  }
  for (auto& t : threads) t.join();
  for (LONG w : widths) EXPECT_EQ(w, widths[0]);
  EXPECT_GT(widths[0], 0);
  DeleteObject(f);
}

TEST(TextTest, WritesAPictureToLookAt) {
  stTextCanvas_t c(420, 120, Font(-15));
  SetBkColor(c.Dc(), RGB(255, 255, 160));
  TextOutW(c.Dc(), 5, 5, L"Hello, World! gjpqy \x00e9\x00c5 \x2713", 24);
  HFONT b = CreateFontW(-20, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, 0, 0, L"Times New Roman");
  HGDIOBJ old = SelectObject(c.Dc(), b);
  SetBkMode(c.Dc(), TRANSPARENT);
  SetTextColor(c.Dc(), RGB(200, 0, 0));
  TextOutA(c.Dc(), 5, 30, "Bold italic underlined Times \xc3\xa9", 31);
  SelectObject(c.Dc(), old);
  DeleteObject(b);
  RECT r{5, 60, 205, 120};
  SetTextColor(c.Dc(), 0);
  DrawTextW(c.Dc(), L"The quick brown fox jumps over the lazy dog, &centred.", -1, &r,
            DT_WORDBREAK | DT_CENTER);
  EXPECT_TRUE(c.canvas.SavePng(testing::TempDir() + "gdi_text.png"));
}

}  // namespace
