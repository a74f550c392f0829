// Lines and shapes cover exactly the pixels of GDI's rules: right and bottom edges excluded, the
// last pixel of a line left out, thin lines stepped one pixel per major-axis step.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

constexpr COLORREF kPen = RGB(0, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);
constexpr COLORREF kPaper = RGB(255, 255, 255);
const std::vector<std::pair<COLORREF, char>> kLegend = {{kPaper, '.'}, {kPen, '#'}, {kFill, 'o'}};

struct stTools_t {
  bool pen = true;
  bool brush = true;
  int penWidth = 1;
  int penStyle = PS_SOLID;
};

// Draws with a black pen and a blue brush (or the stock null ones) on a white canvas and answers
// the picture.
template <class F>
std::string Draw(int w, int h, F draw, stTools_t tools = {}) {
  CDibCanvas c(w, h, kPaper);
  HPEN p = tools.pen ? CreatePen(tools.penStyle, tools.penWidth, kPen) : (HPEN)GetStockObject(NULL_PEN);
  HBRUSH b = tools.brush ? CreateSolidBrush(kFill) : (HBRUSH)GetStockObject(NULL_BRUSH);
  HGDIOBJ oldPen = SelectObject(c.Dc(), p);
  HGDIOBJ oldBrush = SelectObject(c.Dc(), b);
  draw(c.Dc());
  SelectObject(c.Dc(), oldPen);
  SelectObject(c.Dc(), oldBrush);
  DeleteObject(p);
  DeleteObject(b);
  return c.Picture(kLegend);
}

struct stBoxCase_t {
  const char* name;
  RECT box;
  stTools_t tools;
  std::string picture;
};

TEST(ShapesTest, RectangleCoversTheBoxWithoutItsRightAndBottomEdges) {
  const stBoxCase_t cases[] = {
      {"pen and brush", {1, 1, 5, 4}, {}, Rows({"......", ".####.", ".#oo#.", ".####.", "......"})},
      {"reversed corners", {5, 4, 1, 1}, {}, Rows({"......", ".####.", ".#oo#.", ".####.", "......"})},
      {"null brush", {1, 1, 5, 4}, {true, false}, Rows({"......", ".####.", ".#..#.", ".####.", "......"})},
      // Without a pen the fill loses its right column and bottom row.
      {"null pen", {1, 1, 5, 4}, {false, true}, Rows({"......", ".ooo..", ".ooo..", "......", "......"})},
      {"one column", {2, 1, 3, 4}, {}, Rows({"......", "..#...", "..#...", "..#...", "......"})},
      {"empty", {2, 1, 2, 4}, {}, Rows({"......", "......", "......", "......", "......"})},
      {"inside frame, width 2",
       {0, 0, 6, 5},
       {true, true, 2, PS_INSIDEFRAME},
       Rows({"######", "######", "##oo##", "######", "######"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Draw(
            6, 5, [&](HDC dc) { Rectangle(dc, c.box.left, c.box.top, c.box.right, c.box.bottom); }, c.tools),
        c.picture)
        << c.name;
  }
}

TEST(ShapesTest, EllipseOutlinesOfSmallBoxes) {
  const stBoxCase_t cases[] = {
      {"1x1", {0, 0, 1, 1}, {}, Rows({"#.....", "......", "......", "......", "......"})},
      {"2x2", {0, 0, 2, 2}, {}, Rows({"##....", "##....", "......", "......", "......"})},
      {"3x3", {0, 0, 3, 3}, {}, Rows({".#....", "#o#...", ".#....", "......", "......"})},
      {"4x4", {0, 0, 4, 4}, {}, Rows({".##...", "#oo#..", "#oo#..", ".##...", "......"})},
      {"5x5", {0, 0, 5, 5}, {}, Rows({".###..", "#ooo#.", "#ooo#.", "#ooo#.", ".###.."})},
      {"6x4", {0, 0, 6, 4}, {}, Rows({".####.", "#oooo#", "#oooo#", ".####.", "......"})},
      {"6x4 no pen", {0, 0, 6, 4}, {false, true}, Rows({".ooo..", "ooooo.", ".ooo..", "......", "......"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Draw(
            6, 5, [&](HDC dc) { Ellipse(dc, c.box.left, c.box.top, c.box.right, c.box.bottom); }, c.tools),
        c.picture)
        << c.name;
  }
}

TEST(ShapesTest, EllipseOutlineTouchesEveryEdgeSymmetricallyAndIsClosed) {
  for (int w = 1; w <= 14; w++) {
    for (int h = 1; h <= 14; h++) {
      CDibCanvas c(w + 2, h + 2, kPaper);
      SelectObject(c.Dc(), GetStockObject(NULL_BRUSH));
      Ellipse(c.Dc(), 1, 1, w + 1, h + 1);
      bool top = false, bottom = false, left = false, right = false;
      for (int y = 0; y < h + 2; y++) {
        for (int x = 0; x < w + 2; x++) {
          const bool ink = c.At(x, y) == kPen;
          if (!ink) continue;
          ASSERT_TRUE(x >= 1 && x <= w && y >= 1 && y <= h)
              << w << "x" << h << " outside at " << x << "," << y;
          // Mirror images across both axes of the box are drawn too.
          EXPECT_EQ(c.At(w + 1 - x, y), kPen) << w << "x" << h;
          EXPECT_EQ(c.At(x, h + 1 - y), kPen) << w << "x" << h;
          top |= y == 1, bottom |= y == h, left |= x == 1, right |= x == w;
        }
      }
      EXPECT_TRUE(top && bottom && left && right) << w << "x" << h;
      // Closed: a flood from the corner of the canvas never gets inside the outline.
      if (w >= 3 && h >= 3) {
        std::set<std::pair<int, int>> seen;
        std::vector<std::pair<int, int>> todo = {{0, 0}};
        while (!todo.empty()) {
          auto [x, y] = todo.back();
          todo.pop_back();
          if (x < 0 || y < 0 || x >= w + 2 || y >= h + 2 || c.At(x, y) == kPen || !seen.insert({x, y}).second)
            continue;
          todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        EXPECT_EQ(seen.count({(w + 2) / 2, (h + 2) / 2}), 0u) << w << "x" << h << " is open";
      }
    }
  }
}

TEST(ShapesTest, RoundRectHasEllipticCornersAndStraightSides) {
  EXPECT_EQ(Draw(8, 6, [](HDC dc) { RoundRect(dc, 0, 0, 8, 6, 4, 4); }),
            Rows({".######.", "#oooooo#", "#oooooo#", "#oooooo#", "#oooooo#", ".######."}));
}

struct stLineCase_t {
  const char* name;
  POINT from, to;
  std::string picture;
};

TEST(ShapesTest, LineToSteps) {
  const stLineCase_t cases[] = {
      {"right, last pixel left out", {0, 1}, {4, 1}, Rows({".....", "####.", ".....", "....."})},
      {"left", {4, 1}, {0, 1}, Rows({".....", ".####", ".....", "....."})},
      {"down", {2, 0}, {2, 3}, Rows({"..#..", "..#..", "..#..", "....."})},
      {"diagonal", {0, 0}, {4, 4}, Rows({"#....", ".#...", "..#..", "...#."})},
      // At x = 2 the line is exactly half way between rows 0 and 1; the tie goes to row 0.
      {"shallow with a tie", {0, 0}, {4, 1}, Rows({"###..", "...#.", ".....", "....."})},
      {"same tie from the other end", {4, 1}, {0, 0}, Rows({".##..", "...##", ".....", "....."})},
      {"steep", {1, 0}, {2, 4}, Rows({".#...", ".#...", ".#...", "..#.."})},
      {"to itself", {2, 2}, {2, 2}, Rows({".....", ".....", ".....", "....."})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Draw(5, 4,
                   [&](HDC dc) {
                     MoveToEx(dc, c.from.x, c.from.y, nullptr);
                     LineTo(dc, c.to.x, c.to.y);
                   }),
              c.picture)
        << c.name;
  }
}

TEST(ShapesTest, LinesLightTheSamePixelsInEitherDirection) {
  const POINT ends[][2] = {{{0, 0}, {13, 5}}, {{2, 11}, {9, 0}},  {{12, 3}, {1, 8}},  {{5, 5}, {6, 12}},
                           {{0, 7}, {13, 2}}, {{3, 0}, {10, 13}}, {{0, 0}, {13, 13}}, {{13, 1}, {0, 4}}};
  for (const auto& e : ends) {
    auto line = [](POINT a, POINT b) {
      return Draw(14, 14, [&](HDC dc) {
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
        SetPixel(dc, b.x, b.y, kPen);
      });
    };
    EXPECT_EQ(line(e[0], e[1]), line(e[1], e[0]))
        << e[0].x << "," << e[0].y << " - " << e[1].x << "," << e[1].y;
  }
}

TEST(ShapesTest, PolylineAndPolygon) {
  const POINT path[] = {{0, 0}, {4, 0}, {4, 3}};
  // Each segment leaves out its last pixel; only the end of the whole line stays unlit.
  EXPECT_EQ(Draw(6, 4, [&](HDC dc) { Polyline(dc, path, 3); }),
            Rows({"#####.", "....#.", "....#.", "......"}));
  const POINT square[] = {{1, 0}, {4, 0}, {4, 3}, {1, 3}};
  EXPECT_EQ(Draw(6, 4, [&](HDC dc) { Polygon(dc, square, 4); }),
            Rows({".####.", ".#oo#.", ".#oo#.", ".####."}));
  EXPECT_EQ(Draw(6, 4, [&](HDC dc) { Polygon(dc, square, 4); }, {false, true}),
            Rows({".ooo..", ".ooo..", ".ooo..", "......"}));
}

TEST(ShapesTest, WidePensAreCentredAndRoundCapped) {
  EXPECT_EQ(Draw(9, 5,
                 [](HDC dc) {
                   MoveToEx(dc, 2, 2, nullptr);
                   LineTo(dc, 6, 2);
                 },
                 {true, true, 3}),
            Rows({".........", ".#######.", ".#######.", ".#######.", "........."}));
  // A width-3 rectangle: one pixel of pen each side of the outline, round outer corners.
  EXPECT_EQ(Draw(9, 8, [](HDC dc) { Rectangle(dc, 1, 1, 8, 7); }, {true, true, 3}),
            Rows({".#######.", "#########", "#########", "###ooo###", "###ooo###", "#########", "#########",
                  ".#######."}));
}

TEST(ShapesTest, DashedThinPensSkipPixels) {
  EXPECT_EQ(Draw(8, 1,
                 [](HDC dc) {
                   SetBkMode(dc, TRANSPARENT);
                   MoveToEx(dc, 0, 0, nullptr);
                   LineTo(dc, 8, 0);
                 },
                 {true, true, 1, PS_DOT}),
            "###...##");
}

TEST(ShapesTest, FillFrameAndInvertRect) {
  HBRUSH blue = CreateSolidBrush(kFill);
  EXPECT_EQ(Draw(6, 4,
                 [&](HDC dc) {
                   RECT r{1, 1, 4, 3};
                   FillRect(dc, &r, blue);
                 }),
            Rows({"......", ".ooo..", ".ooo..", "......"}));
  EXPECT_EQ(Draw(6, 4,
                 [&](HDC dc) {
                   RECT r{1, 0, 5, 4};
                   FrameRect(dc, &r, blue);
                 }),
            Rows({".oooo.", ".o..o.", ".o..o.", ".oooo."}));
  // A system colour index + 1 stands for that colour's brush.
  CDibCanvas c(3, 3, kPaper);
  RECT all{0, 0, 3, 3};
  EXPECT_NE(FillRect(c.Dc(), &all, (HBRUSH)(COLOR_HIGHLIGHT + 1)), 0);
  EXPECT_EQ(c.At(2, 2), GetSysColor(COLOR_HIGHLIGHT));
  RECT part{0, 0, 2, 1};
  InvertRect(c.Dc(), &part);
  EXPECT_EQ(c.At(1, 0), GetSysColor(COLOR_HIGHLIGHT) ^ 0xFFFFFF);
  EXPECT_EQ(c.At(2, 0), GetSysColor(COLOR_HIGHLIGHT));
  DeleteObject(blue);
}

// Fills of rows of every length up to a few wide stores, from every start within a store's width:
// each pixel of the rectangle holds the colour with 0 in its fourth byte, and the pixels round it
// (marked beforehand with a fourth byte of their own) are untouched.
TEST(ShapesTest, FilledRunsCoverExactlyTheirPixelsAtEveryStartAndLength) {
  constexpr int kWidth = 120, kHeight = 3;
  const COLORREF colour = RGB(12, 34, 56);
  const uint32_t native = 0x000C2238u, mark = 0xA5FFFFFFu;
  HBRUSH brush = CreateSolidBrush(colour);
  CDibCanvas c(kWidth, kHeight, kPaper);
  for (int left = 0; left < 9; left++)
    for (int length = 0; left + length <= kWidth; length += length < 40 ? 1 : 7) {
      for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) std::memcpy(c.Row(y) + x * 4, &mark, 4);
      RECT r{left, 1, left + length, 2};
      ASSERT_NE(FillRect(c.Dc(), &r, brush), 0);
      for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
          uint32_t got;
          std::memcpy(&got, c.Row(y) + x * 4, 4);
          const bool inside = y == 1 && x >= left && x < left + length;
          ASSERT_EQ(got, inside ? native : mark)
              << "left " << left << " length " << length << " at " << x << "," << y;
        }
    }
  DeleteObject(brush);
}

// A fill of a whole screen-sized bitmap is left to the pixel memory (shared pages of the colour);
// its pixels must be those of a fill made in parts, in both row orders, and drawing on it after
// must change only what it draws.
TEST(ShapesTest, FillingAWholeLargeBitmapGivesTheSamePixelsAsFillingItInParts) {
  const COLORREF colour = RGB(20, 40, 121);
  HBRUSH brush = CreateSolidBrush(colour);
  HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
  for (bool bottomUp : {false, true}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    CDibCanvas whole(1920, 1080, kPaper, 32, bottomUp), parts(1920, 1080, kPaper, 32, bottomUp);
    RECT all{-5, -5, 2000, 1100}, top{0, 0, 1920, 500}, bottom{0, 500, 1920, 1080};
    FillRect(whole.Dc(), &all, brush);
    FillRect(parts.Dc(), &top, brush);
    FillRect(parts.Dc(), &bottom, brush);
    RECT spot{100, 1070, 103, 1072};
    FillRect(whole.Dc(), &spot, black);
    FillRect(parts.Dc(), &spot, black);
    const size_t bytes = (size_t)1920 * 1080 * 4;
    EXPECT_EQ(std::memcmp(whole.Bits(), parts.Bits(), bytes), 0);
    EXPECT_EQ(whole.At(0, 0), colour);
    EXPECT_EQ(whole.At(1919, 1079), colour);
    EXPECT_EQ(whole.At(101, 1071), RGB(0, 0, 0));
    EXPECT_EQ(whole.Row(1071)[101 * 4 + 3], 0);  // the fourth byte as GDI leaves it
  }
  DeleteObject(brush);
}

TEST(ShapesTest, FocusRectDrawnTwiceLeavesNoTrace) {
  CDibCanvas c(9, 7, RGB(10, 200, 30));
  const std::string before = c.Picture({{RGB(10, 200, 30), '.'}});
  RECT r{1, 1, 8, 6};
  DrawFocusRect(c.Dc(), &r);
  EXPECT_EQ(c.At(1, 1), RGB(10, 200, 30) ^ 0xFFFFFF);
  EXPECT_EQ(c.At(2, 1), RGB(10, 200, 30));
  DrawFocusRect(c.Dc(), &r);
  EXPECT_EQ(c.Picture({{RGB(10, 200, 30), '.'}}), before);
}

TEST(ShapesTest, DrawEdgeAdjustsByTheRingsDrawn) {
  CDibCanvas c(10, 10, kPaper);
  RECT r{0, 0, 10, 10};
  EXPECT_TRUE(DrawEdge(c.Dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.At(5, 5), GetSysColor(COLOR_BTNFACE));
}

TEST(ShapesTest, PixelsAndTheOrigin) {
  CDibCanvas c(4, 4, kPaper);
  EXPECT_EQ(SetPixel(c.Dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.Dc(), 1, 2), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.Dc(), 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.Dc(), -1, 0, 0), CLR_INVALID);
  // The fourth byte of a pixel drawn by GDI is 0.
  c.Row(2)[1 * 4 + 3] = 0x77;
  SetPixel(c.Dc(), 1, 2, RGB(1, 2, 3));
  EXPECT_EQ(c.Row(2)[1 * 4 + 3], 0);
  SetViewportOrgEx(c.Dc(), 2, 1, nullptr);
  SetPixel(c.Dc(), 0, 0, RGB(9, 9, 9));
  EXPECT_EQ(c.At(2, 1), RGB(9, 9, 9));
  SetWindowOrgEx(c.Dc(), 1, 1, nullptr);
  EXPECT_EQ(GetPixel(c.Dc(), 1, 1), RGB(9, 9, 9));
}

TEST(ShapesTest, DrawingStaysInsideTheClipRegion) {
  CDibCanvas c(8, 6, kPaper);
  HRGN a = CreateRectRgn(0, 0, 3, 3);
  HRGN b = CreateRectRgn(5, 3, 8, 6);
  CombineRgn(a, a, b, RGN_OR);
  EXPECT_EQ(SelectClipRgn(c.Dc(), a), COMPLEXREGION);
  // The DC keeps its own copy: changing or deleting the region afterwards changes nothing.
  DeleteObject(a);
  DeleteObject(b);
  RECT all{0, 0, 8, 6};
  FillRect(c.Dc(), &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(c.Picture(kLegend),
            Rows({"###.....", "###.....", "###.....", ".....###", ".....###", ".....###"}));
  RECT box;
  EXPECT_EQ(GetClipBox(c.Dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(IntersectClipRect(c.Dc(), 0, 0, 2, 2), SIMPLEREGION);
  c.Clear(kPaper);
  Ellipse(c.Dc(), 0, 0, 8, 6);
  EXPECT_EQ(c.Picture(kLegend),
            Rows({"........", "##......", "........", "........", "........", "........"}));
  EXPECT_EQ(SelectClipRgn(c.Dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(c.Dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 6);
}

TEST(ShapesTest, SurfacesOfEveryFormatTakeTheSameShapes) {
  const std::string expected = Draw(10, 8, [](HDC dc) { Ellipse(dc, 0, 0, 10, 8); });
  for (int bpp : {24, 32}) {
    for (bool bottomUp : {false, true}) {
      CDibCanvas c(10, 8, kPaper, bpp, bottomUp);
      HBRUSH b = CreateSolidBrush(kFill);
      SelectObject(c.Dc(), b);
      Ellipse(c.Dc(), 0, 0, 10, 8);
      SelectObject(c.Dc(), GetStockObject(WHITE_BRUSH));
      DeleteObject(b);
      EXPECT_EQ(c.Picture(kLegend), expected) << bpp << (bottomUp ? " bottom-up" : " top-down");
    }
  }
}

TEST(ShapesTest, HugeShapesCostOnlyTheVisibleRows) {
  CDibCanvas c(4, 4, kPaper);
  EXPECT_TRUE(Ellipse(c.Dc(), -100000000, -100000000, 100000000, 100000000));
  EXPECT_EQ(c.At(2, 2), RGB(255, 255, 255));  // the stock white brush inside
  MoveToEx(c.Dc(), -100000000, 0, nullptr);
  EXPECT_TRUE(LineTo(c.Dc(), 100000000, 3));
  // Beyond any surface by far: refused, not wrapped round.
  SetLastError(0);
  EXPECT_FALSE(LineTo(c.Dc(), 2000000000, 3));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Rectangle(c.Dc(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_FALSE(RoundRect(c.Dc(), 0, 0, 4, 4, INT32_MIN, 2));
  RECT huge{INT32_MIN, 0, INT32_MAX, 4};
  EXPECT_EQ(FillRect(c.Dc(), &huge, (HBRUSH)GetStockObject(BLACK_BRUSH)), 0);
  EXPECT_FALSE(BitBlt(c.Dc(), INT32_MAX - 1, 0, 10, 10, c.Dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(SetViewportOrgEx(c.Dc(), INT32_MAX, 0, nullptr));
  EXPECT_FALSE(TextOutW(c.Dc(), INT32_MIN, 0, L"x", 1));
  EXPECT_EQ(c.At(0, 3), RGB(255, 255, 255));  // off the line, untouched by the refused calls
}

// Runs are cut to the clip one way when it is a single rectangle and another when it has several:
// random outlined and filled shapes come out under either as the unclipped drawing cut to the clip.
TEST(ShapesTest, ClippedShapesAreTheUnclippedOnesCutToTheClip) {
  constexpr int kW = 48, kH = 36;
  struct stClipCase_t {
    const char* name;
    std::vector<RECT> parts;
  };
  const stClipCase_t clips[] = {
      {"one rectangle", {{3, 4, 41, 30}}},
      {"three rectangles", {{0, 0, 13, 36}, {20, 5, 48, 17}, {5, 22, 33, 28}}},
  };
  std::mt19937 random(3);
  std::uniform_int_distribution<int> at(-10, 50), size(1, 40), pen(1, 4);
  for (int i = 0; i < 300; ++i) {
    const int x = at(random), y = at(random), w = size(random), h = i % 2 ? w : size(random);
    const stTools_t tools{true, i % 3 != 0, i % 4 == 0 ? pen(random) : 1};
    auto shape = [&](HDC dc) {
      if (i % 5 == 0)
        Rectangle(dc, x, y, x + w, y + h);
      else if (i % 5 == 1)
        RoundRect(dc, x, y, x + w, y + h, w / 2, h / 3);
      else
        Ellipse(dc, x, y, x + w, y + h);
    };
    const std::string whole = Draw(kW, kH, shape, tools);
    for (const auto& clip : clips) {
      HRGN region = CreateRectRgn(0, 0, 0, 0);
      for (const RECT& r : clip.parts) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
      }
      std::string expected = whole;  // rows of kW characters, each ended by a line break
      for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px)
          if (!PtInRegion(region, px, py)) expected[(size_t)py * (kW + 1) + px] = '.';
      const std::string clipped = Draw(
          kW, kH,
          [&](HDC dc) {
            SelectClipRgn(dc, region);
            shape(dc);
          },
          tools);
      DeleteObject(region);
      ASSERT_EQ(clipped, expected) << clip.name << ", shape " << i << " at " << x << "," << y << " " << w
                                   << "x" << h;
    }
  }
}

}  // namespace
