// DIB sections laid out smaller than their size (DibKeepColumns): every drawing, read and clip
// query gives the same pixels and answers as on a section laid out whole, and fills of whole rows
// (the clears of a canvas) lay nothing more out.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// Checks partly laid out DIB sections by drawing the same thing on two canvases, one ordinary and
// one whose memory starts at 40 x 30 of its 160 x 100 pixels, and comparing the results. Each test
// builds its own stPair_t, draws through Both, looks at the layout's column and row counts, and
// calls Same at the end. That order matters, because Same lays the narrow section out whole and so
// wipes out the state the counts describe. One group of tests expects the counts to stay put,
// another expects drawing past them to leave the right pixels.
constexpr int kWidth = 160, kHeight = 100, kKeptW = 40, kKeptH = 30;

// Over a 30 x 20 pattern red and green run past 255 and RGB keeps their low byte: x = 29 gives
// 590, stored as 78.
COLORREF PatternColor(int x, int y) { return RGB(10 + x * 20, 5 + y * 30, (x * 7 + y * 13) & 0xFF); }

// A plain black section and one laid out kKeptW x kKeptH, drawn on alike.
struct stPair_t {
  CDibCanvas whole{kWidth, kHeight, RGB(0, 0, 0)};
  CDibCanvas narrow{kWidth, kHeight, RGB(0, 0, 0)};
  // Must stay declared after narrow, since members are initialised in declaration order and this
  // call needs the finished bitmap. It points at live counts, so a test sees them change as it
  // draws.
  const stDibColumns_t* layout = DibKeepColumns(narrow.Bitmap(), kKeptW, kKeptH);

  // Runs the callback twice, the whole section first, so it must do the same thing each time. A
  // local it captures by reference ends with the value from the narrow run, and DC state such as a
  // text colour stays set for later calls.
  void Both(const std::function<void(HDC)>& draw) {
    draw(whole.Dc());
    draw(narrow.Dc());
  }
  // Every pixel the same (the narrow one laid out whole to be read as the whole one is).
  ::testing::AssertionResult Same() {
    // INT_MAX asks for more than any section has, so the caller need not know the size. The narrow
    // layout is gone after this, so any check of the counts belongs before Same.
    if (!DibReachColumns(narrow.Bitmap(), INT_MAX, INT_MAX))
      return ::testing::AssertionFailure() << "no section";
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++)
        if (whole.At(x, y) != narrow.At(x, y))
          return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << std::hex
                                               << whole.At(x, y) << " laid out whole, " << narrow.At(x, y);
    return ::testing::AssertionSuccess();
  }
  // Both counts must still fall short: reaching the full width or the full height alone already
  // makes this false.
  bool StillKept() const { return layout->columns.load() < kWidth && layout->rows.load() < kHeight; }
};

void FillWhole(HDC dc, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  const RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// Colours run from top to bottom, so each row has a single colour; a rectangle spanning the full
// width is therefore a fill of whole rows.
void GradientDown(HDC dc, RECT r, COLORREF top, COLORREF bottom) {
  auto vertex = [](LONG x, LONG y, COLORREF c) {
    // TRIVERTEX channels are 16 bits wide, so an 8-bit value moves to the high byte: 255 becomes
    // 0xFF00.
    return TRIVERTEX{
        x, y, (COLOR16)(GetRValue(c) << 8), (COLOR16)(GetGValue(c) << 8), (COLOR16)(GetBValue(c) << 8), 0};
  };
  TRIVERTEX v[2] = {vertex(r.left, r.top, top), vertex(r.right, r.bottom, bottom)};
  // Indexes into v: the upper-left and lower-right corners.
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

TEST(NarrowDibTest, OnlyAFreshTopDownSectionIsKept) {
  // Two sections that must be refused: one bottom-up at 32 bits, one at 24 bits a pixel.
  CDibCanvas up(20, 10, RGB(0, 0, 0), 32, true), wide(20, 10, RGB(0, 0, 0), 24);
  EXPECT_EQ(DibKeepColumns(up.Bitmap(), 5, 5), nullptr);
  EXPECT_EQ(DibKeepColumns(wide.Bitmap(), 5, 5), nullptr);
  EXPECT_EQ(DibKeepColumns(nullptr, 5, 5), nullptr);
  stPair_t p;
  ASSERT_NE(p.layout, nullptr);
  EXPECT_EQ(p.layout->columns.load(), kKeptW);
  EXPECT_EQ(p.layout->rows.load(), kKeptH);
  // Rows are packed to the kept width: 40 * 4 = 160 bytes, against 640 for a whole row.
  EXPECT_EQ(p.layout->stride.load(), kKeptW * 4);
  EXPECT_EQ(DibKeepColumns(p.narrow.Bitmap(), 10, 10), nullptr);  // once
  EXPECT_FALSE(DibReachColumns(nullptr, 5, 5));
}

TEST(NarrowDibTest, ClearsOfWholeRowsLayNothingOut) {
  stPair_t p;
  p.Both([](HDC dc) { FillWhole(dc, RGB(0, 120, 0)); });
  // Starts at row 20, inside the 30 kept rows, and runs to the bottom, so whole-row fills need not
  // begin at the top or stop at the kept height.
  p.Both([](HDC dc) { GradientDown(dc, RECT{0, 20, kWidth, kHeight}, RGB(255, 0, 0), RGB(0, 0, 255)); });
  EXPECT_EQ(p.layout->columns.load(), kKeptW);
  EXPECT_EQ(p.layout->rows.load(), kKeptH);
  // Reading pixels that were never laid out, and the clip box, lay nothing out either way they are
  // asked, and answer what a whole section answers.
  RECT wholeBox{}, narrowBox{};
  EXPECT_EQ(GetClipBox(p.whole.Dc(), &wholeBox), GetClipBox(p.narrow.Dc(), &narrowBox));
  EXPECT_EQ(narrowBox.right, kWidth);
  EXPECT_EQ(narrowBox.bottom, kHeight);
  EXPECT_TRUE(p.StillKept());
  // The last pixel, 159,99, lies past both kept counts, so its colour has to come from the fills
  // rather than from laid-out memory.
  EXPECT_EQ(GetPixel(p.narrow.Dc(), kWidth - 1, kHeight - 1),
            GetPixel(p.whole.Dc(), kWidth - 1, kHeight - 1));
  EXPECT_TRUE(p.Same());
}

TEST(NarrowDibTest, DrawingAndReadingPastTheLaidOutPartMatchAWholeSection) {
  CDibCanvas pattern(30, 20, RGB(0, 0, 0));
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 30; x++) SetPixel(pattern.Dc(), x, y, PatternColor(x, y));
  // 30 x 20 three-byte pixels, rows padded to four bytes.
  std::vector<unsigned char> rgb(92 * 20);
  // The product wraps at 256, and the two padding bytes of each row get values too, so a wrong row
  // stride would show.
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = (unsigned char)(i * 7);
  BITMAPINFO info{};
  // A positive height means the rows are stored bottom-up, unlike the section they are copied to.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 30, 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // (case, drawing): each on a canvas cleared to a gradient, as a window's is.
  const struct {
    const char* name;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"fill",
       [](HDC dc) {
         const RECT r{100, 50, 130, 70};
         FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
       }},
      {"fill of part of the rows",
       [](HDC dc) {
         // Reaches the right edge but starts at column 20, so it is not a whole-row fill and its
         // pixels must be kept one by one.
         const RECT r{20, 10, kWidth, 60};
         FillRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
       }},
      {"gradient across",
       [](HDC dc) { GradientDown(dc, RECT{30, 5, 150, 90}, RGB(0, 255, 0), RGB(255, 255, 0)); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 90, 40, 150, 95); }},
      {"ellipse over the edge", [](HDC dc) { Ellipse(dc, 20, 10, 90, 60); }},
      {"line",
       [](HDC dc) {
         MoveToEx(dc, 5, 5, nullptr);
         LineTo(dc, 155, 97);
       }},
      {"polygon",
       [](HDC dc) {
         const POINT pts[] = {{60, 5}, {150, 50}, {70, 95}};
         Polygon(dc, pts, 3);
       }},
      {"text",
       [](HDC dc) {
         SetTextColor(dc, RGB(255, 255, 255));
         TextOutW(dc, 90, 60, L"Wide", 4);
       }},
      {"pixel", [](HDC dc) { SetPixel(dc, 150, 90, RGB(1, 2, 3)); }},
      {"copy in", [&](HDC dc) { BitBlt(dc, 120, 70, 30, 20, pattern.Dc(), 0, 0, SRCCOPY); }},
      {"stretched copy in",
       [&](HDC dc) { StretchBlt(dc, 60, 40, 90, 50, pattern.Dc(), 0, 0, 30, 20, SRCCOPY); }},
      {"image rows",
       [&](HDC dc) {
         StretchDIBits(dc, 100, 60, 30, 20, 0, 0, 30, 20, rgb.data(), &info, DIB_RGB_COLORS, SRCCOPY);
       }},
      {"copy within, from past the edge", [](HDC dc) { BitBlt(dc, 0, 0, 40, 30, dc, 110, 60, SRCCOPY); }},
      {"copy within, to past the edge", [](HDC dc) { BitBlt(dc, 110, 60, 40, 30, dc, 0, 0, SRCCOPY); }},
      {"scroll",
       [](HDC dc) {
         // Source and destination overlap within the one section, and the move crosses the kept
         // edges in both directions.
         const RECT r{0, 0, kWidth, kHeight};
         ScrollDC(dc, 25, 15, &r, &r, nullptr, nullptr);
       }},
      {"clipped fill of whole rows",
       [](HDC dc) {
         // The clip cuts FillWhole down to columns 50 to 119 and rows 20 to 79, so it must not be
         // taken for a clear of whole rows.
         IntersectClipRect(dc, 50, 20, 120, 80);
         FillWhole(dc, RGB(9, 9, 9));
         SelectClipRgn(dc, nullptr);
       }},
      {"region",
       [](HDC dc) {
         HRGN r = CreateRectRgn(70, 30, 140, 99);
         FillRgn(dc, r, (HBRUSH)GetStockObject(BLACK_BRUSH));
         DeleteObject(r);
       }},
      {"edge",
       [](HDC dc) {
         RECT r{100, 50, 150, 90};
         DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pair for each case, so columns laid out by one drawing cannot help the next.
    stPair_t p;
    // Red falls by about 2 a row while blue rises, so a row that ends up in the wrong place shows
    // as a difference.
    p.Both([](HDC dc) { GradientDown(dc, RECT{0, 0, kWidth, kHeight}, RGB(200, 0, 0), RGB(0, 0, 200)); });
    p.Both(c.draw);
    // Read back past the laid-out part into a plain section.
    CDibCanvas wholeCopy(kWidth, kHeight, RGB(0, 0, 0)), narrowCopy(kWidth, kHeight, RGB(0, 0, 0));
    // The copies come before Same, which would lay everything out and leave no reading past the
    // kept part to test.
    ASSERT_TRUE(BitBlt(wholeCopy.Dc(), 0, 0, kWidth, kHeight, p.whole.Dc(), 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(narrowCopy.Dc(), 0, 0, kWidth, kHeight, p.narrow.Dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) ASSERT_EQ(wholeCopy.At(x, y), narrowCopy.At(x, y)) << x << "," << y;
    EXPECT_TRUE(p.Same());
  }
}

TEST(NarrowDibTest, TextInkPastItsCellIsLaidOutToo) {
  // A slanted run whose cell ends inside the laid-out columns while its ink goes past them.
  stPair_t p;
  // A negative height asks for a character height of 40 rather than a cell height; the first TRUE
  // is italic.
  HFONT font =
      CreateFontW(-40, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Serif");
  ASSERT_NE(font, nullptr);
  int cellRight = 0;
  p.Both([&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"ff", 2, &extent);
    // Places the cell's right edge at column 38 whatever the text measures, two columns inside the
    // kept 40. A wide run simply starts left of the section.
    const int x = kKeptW - 2 - extent.cx;
    cellRight = x + extent.cx;
    TextOutW(dc, x, 0, L"ff", 2);
    // The font has to be out of both DCs before DeleteObject below.
    SelectObject(dc, old);
  });
  DeleteObject(font);
  bool past = false;
  // Reads the whole section only, so the narrow one keeps its layout until Same.
  for (int y = 0; y < kHeight && !past; y++)
    for (int x = cellRight; x < kWidth && !past; x++) past = p.whole.At(x, y) != RGB(0, 0, 0);
  ASSERT_TRUE(past) << "the run's ink stays within its cell: no case";
  EXPECT_TRUE(p.Same());
}

TEST(NarrowDibTest, DrawingWithinTheLaidOutPartLaysOutNoMore) {
  stPair_t p;
  p.Both([](HDC dc) {
    FillWhole(dc, RGB(0, 0, 90));
    // This and the shapes after it stay within 30 columns and 20 rows, inside the kept 40 x 30.
    const RECT r{5, 5, 30, 20};
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    MoveToEx(dc, 2, 2, nullptr);
    LineTo(dc, 20, 15);
    Rectangle(dc, 8, 6, 25, 18);
  });
  EXPECT_EQ(p.layout->columns.load(), kKeptW);
  EXPECT_EQ(p.layout->rows.load(), kKeptH);
  // Reaching further lays out what is reached, and the pixels move with the rows.
  p.Both([](HDC dc) { SetPixel(dc, 70, 10, RGB(255, 255, 0)); });
  // Column 70 needs at least 71 columns. More is allowed, but not the full width, and row 10 is
  // already kept, so the row count must not move.
  EXPECT_GE(p.layout->columns.load(), 71);
  EXPECT_LT(p.layout->columns.load(), kWidth);
  EXPECT_EQ(p.layout->rows.load(), kKeptH);
  EXPECT_EQ(p.layout->stride.load(), p.layout->columns.load() * 4);
  EXPECT_TRUE(p.Same());
}

TEST(NarrowDibTest, DrawingWhollyPastTheSectionLaysNothingOut) {
  // Calls whose every pixel lies past the section's right or bottom edge, or outside the clip:
  // each draws nothing, so it must lay out nothing, however far it reaches.
  const struct {
    const char* name;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"text past the right edge", [](HDC dc) { TextOutW(dc, kWidth + 20, 10, L"far", 3); }},
      {"text past the bottom edge", [](HDC dc) { TextOutW(dc, 10, kHeight + 20, L"far", 3); }},
      {"text past both edges", [](HDC dc) { TextOutW(dc, kWidth * 4, kHeight * 4, L"far", 3); }},
      {"opaque text past both edges",
       [](HDC dc) {
         SetBkMode(dc, OPAQUE);
         TextOutW(dc, kWidth + 20, kHeight + 20, L"far", 3);
       }},
      {"text right of the clip",
       [](HDC dc) {
         // Column 100 is inside the section, so here only the clip, ending at column 20, makes the
         // text draw nothing.
         IntersectClipRect(dc, 0, 0, 20, kHeight);
         TextOutW(dc, 100, 50, L"far", 3);
         SelectClipRgn(dc, nullptr);
       }},
      {"text below the clip",
       [](HDC dc) {
         IntersectClipRect(dc, 0, 0, kWidth, 20);
         TextOutW(dc, 100, 50, L"far", 3);
         SelectClipRgn(dc, nullptr);
       }},
      {"fill past both edges",
       [](HDC dc) {
         const RECT r{kWidth + 1, kHeight + 1, kWidth + 40, kHeight + 40};
         FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
       }},
      {"rectangle past the right edge", [](HDC dc) { Rectangle(dc, kWidth + 20, 5, kWidth + 40, 25); }},
      {"pixel past both edges", [](HDC dc) { SetPixel(dc, kWidth + 3, kHeight + 3, RGB(1, 2, 3)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stPair_t p;
    // The clear gives the sections a colour other than their initial black without laying anything
    // out, so the counts checked below reflect the case alone.
    p.Both([](HDC dc) { FillWhole(dc, RGB(0, 0, 90)); });
    p.Both([](HDC dc) { SetTextColor(dc, RGB(255, 255, 255)); });
    p.Both(c.draw);
    // Exact equality, since even one extra column would mean that a call drawing nothing had
    // reached for memory.
    EXPECT_EQ(p.layout->columns.load(), kKeptW);
    EXPECT_EQ(p.layout->rows.load(), kKeptH);
    EXPECT_TRUE(p.Same());
  }
}

}  // namespace
