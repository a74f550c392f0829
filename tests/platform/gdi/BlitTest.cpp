// Block transfers: copies between formats and row orders, raster operations, stretching, alpha
// blending, gradients, colour keys, parallelograms, DIB memory and scrolling.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// These tests drive GDI transfers between small DIB canvases and compare pixels read back with
// values worked out by hand. Many sources carry a pattern in which red grows by 20 per column and
// green by 30 per row, so a shifted, mirrored or swapped pixel has a colour of its own. That holds
// up to column 12 and row 8, after which a channel passes 255 and wraps. Canvases are built inside
// each test or loop pass, so no pixels carry over from one case to the next.
COLORREF PatternColor(int x, int y) { return RGB(10 + x * 20, 5 + y * 30, (x * 7 + y * 13) & 0xFF); }

// Going through SetPixel keeps y 0 at the top in either row order, so the same call fills every
// format alike.
void Paint(CDibCanvas& c) {
  for (int y = 0; y < c.Height(); y++)
    for (int x = 0; x < c.Width(); x++) SetPixel(c.Dc(), x, y, PatternColor(x, y));
}

struct stFormat_t {
  int bpp;
  bool bottomUp;
};
// Nested loops over this table give 16 source and destination pairs, including each format with
// itself.
constexpr stFormat_t kFormats[] = {{32, false}, {32, true}, {24, false}, {24, true}};

TEST(BlitTest, CopiesBetweenFormatsAndRowOrdersRoundTrip) {
  for (const auto& from : kFormats) {
    for (const auto& to : kFormats) {
      // At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24, so code that ignores the
      // padding goes astray from the second row on.
      CDibCanvas a(7, 5, 0, from.bpp, from.bottomUp), b(7, 5, 0, to.bpp, to.bottomUp),
          back(7, 5, 0, from.bpp, from.bottomUp);
      Paint(a);
      ASSERT_TRUE(BitBlt(b.Dc(), 0, 0, 7, 5, a.Dc(), 0, 0, SRCCOPY));
      // CAPTUREBLT only matters for layered windows on a screen; between memory DCs the result has
      // to equal a plain SRCCOPY.
      ASSERT_TRUE(BitBlt(back.Dc(), 0, 0, 7, 5, b.Dc(), 0, 0, SRCCOPY | CAPTUREBLT));
      for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
          ASSERT_EQ(b.At(x, y), PatternColor(x, y)) << from.bpp << "->" << to.bpp << " at " << x << "," << y;
          ASSERT_EQ(back.At(x, y), PatternColor(x, y)) << from.bpp << "->" << to.bpp << " and back";
        }
    }
  }
}

TEST(BlitTest, StretchingUpAndBackDownRoundTrips) {
  for (const auto& from : kFormats) {
    for (const auto& to : kFormats) {
      CDibCanvas a(6, 4, 0, from.bpp, from.bottomUp), big(18, 8, 0, to.bpp, to.bottomUp), back(6, 4, 0);
      Paint(a);
      // COLORONCOLOR repeats or drops pixels without mixing them, which is what makes exact
      // comparison possible.
      SetStretchBltMode(big.Dc(), COLORONCOLOR);
      ASSERT_TRUE(StretchBlt(big.Dc(), 0, 0, 18, 8, a.Dc(), 0, 0, 6, 4, SRCCOPY));
      // The factors are 3 across and 2 down: column 17 / 3 gives 5 and row 7 / 2 gives 3. Likewise
      // (4, 3) below comes from (1, 1).
      EXPECT_EQ(big.At(17, 7), PatternColor(5, 3));
      EXPECT_EQ(big.At(4, 3), PatternColor(1, 1));
      // Each source pixel is now a 3 x 2 block of one colour, so shrinking returns it whichever
      // pixel of the block is taken.
      ASSERT_TRUE(StretchBlt(back.Dc(), 0, 0, 6, 4, big.Dc(), 0, 0, 18, 8, SRCCOPY));
      for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) ASSERT_EQ(back.At(x, y), PatternColor(x, y)) << x << "," << y;
    }
  }
}

TEST(BlitTest, NegativeExtentsMirror) {
  CDibCanvas a(4, 2, 0), b(4, 2, 0);
  Paint(a);
  // The rectangle from x 4 back to x 0 covers columns 0 to 3, as any rectangle does.
  ASSERT_TRUE(StretchBlt(b.Dc(), 4, 0, -4, 2, a.Dc(), 0, 0, 4, 2, SRCCOPY));
  // Only the width is negative, so column x shows source column 3 - x while the rows keep their
  // order.
  EXPECT_EQ(b.At(0, 0), PatternColor(3, 0));
  EXPECT_EQ(b.At(3, 1), PatternColor(0, 1));
}

TEST(BlitTest, HalftoneAveragesWhenShrinking) {
  CDibCanvas a(2, 2, 0), b(1, 1, 0);
  SetPixel(a.Dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(a.Dc(), 1, 0, RGB(100, 0, 0));
  SetPixel(a.Dc(), 0, 1, RGB(200, 0, 0));
  SetPixel(a.Dc(), 1, 1, RGB(100, 40, 0));
  SetStretchBltMode(b.Dc(), HALFTONE);
  StretchBlt(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, 2, 2, SRCCOPY);
  // Red is (0 + 100 + 200 + 100) / 4 = 100 and green is 40 / 4 = 10.
  EXPECT_EQ(b.At(0, 0), RGB(100, 10, 0));
}

TEST(BlitTest, RasterOperations) {
  // 0xF0 against 0xCC meets all four pairings of a source bit with a destination bit, so a wrong
  // truth table shows in the red channel alone.
  const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0xCC, 0x33, 0xAA), pat = RGB(0x12, 0x34, 0x56);
  const struct {
    const char* name;
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, src},
      {"SRCAND", SRCAND, src & dst},
      {"SRCPAINT", SRCPAINT, src | dst},
      {"SRCINVERT", SRCINVERT, src ^ dst},
      {"NOTSRCCOPY", NOTSRCCOPY, ~src & 0xFFFFFF},
      {"SRCERASE", SRCERASE, src & ~dst & 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, src & pat},
      {"PATCOPY", PATCOPY, pat},
      {"PATINVERT", PATINVERT, pat ^ dst},
      {"DSTINVERT", DSTINVERT, ~dst & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    // The canvases are two pixels wide but one is transferred; the second must keep dst, which
    // catches an operation that runs past its extent.
    CDibCanvas a(2, 1, src), b(2, 1, dst);
    HBRUSH brush = CreateSolidBrush(pat);
    // MERGECOPY, PATCOPY and PATINVERT take their pattern from the brush selected into the
    // destination DC.
    SelectObject(b.Dc(), brush);
    EXPECT_TRUE(BitBlt(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, c.rop)) << c.name;
    EXPECT_EQ(b.At(0, 0), c.expected) << c.name;
    EXPECT_EQ(b.At(1, 0), dst) << c.name;
    // A brush still selected into a DC can't be deleted, so a stock brush takes its place first.
    SelectObject(b.Dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
  CDibCanvas b(3, 1, dst);
  EXPECT_TRUE(PatBlt(b.Dc(), 1, 0, 2, 1, BLACKNESS));
  EXPECT_EQ(b.At(0, 0), dst);
  EXPECT_EQ(b.At(2, 0), 0u);
  EXPECT_FALSE(PatBlt(b.Dc(), 0, 0, 1, 1, SRCCOPY));  // PatBlt reads no source
}

TEST(BlitTest, MonochromeBitmapsTakeTheDestinationColours) {
  const unsigned char bits[] = {0xA0, 0x00};  // 1 0 1 0, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(m, mono);
  CDibCanvas c(4, 1, 0);
  // The colours are set on the colour DC, the destination here, because that is where the
  // expansion of 1-bit pixels looks them up.
  SetTextColor(c.Dc(), RGB(255, 0, 0));
  SetBkColor(c.Dc(), RGB(0, 0, 255));
  BitBlt(c.Dc(), 0, 0, 4, 1, m, 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));  // 1 bits: background colour
  EXPECT_EQ(c.At(1, 0), RGB(255, 0, 0));  // 0 bits: text colour
  // Colour to monochrome: the source's background colour becomes white, all else black.
  SetBkColor(c.Dc(), RGB(255, 0, 0));
  // The canvas reads blue, red, blue, red by now. With red as its background colour the bits
  // become 0 1 0 1, the reverse of what the bitmap began with.
  BitBlt(m, 0, 0, 4, 1, c.Dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(m, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m, 1, 0), RGB(255, 255, 255));
  SelectObject(m, old);
  DeleteObject(mono);
  DeleteDC(m);
}

TEST(BlitTest, CopiesAreClippedByTheDestinationRegionAndTheSource) {
  CDibCanvas a(4, 4, RGB(255, 0, 0)), b(6, 6, 0);
  HRGN r = CreateRectRgn(1, 1, 3, 6);
  SelectClipRgn(b.Dc(), r);
  // SelectClipRgn works on a copy of the region, so the handle can go at once.
  DeleteObject(r);
  BitBlt(b.Dc(), 0, 0, 6, 6, a.Dc(), 0, 0, SRCCOPY);
  const std::vector<std::pair<COLORREF, char>> legend = {{0, '.'}, {RGB(255, 0, 0), 'r'}};
  // The region's right and bottom edges are exclusive, leaving columns 1 to 2 and rows 1 to 5. The
  // source ends at row 3, and the rows below it stay untouched although the copy asked for six.
  EXPECT_EQ(b.Picture(legend), Rows({"......", ".rr...", ".rr...", ".rr...", "......", "......"}));
}

TEST(BlitTest, OverlappingCopyWithinOneDc) {
  for (int bpp : {32, 24}) {
    CDibCanvas c(3, 5, 0, bpp);
    Paint(c);
    // Source rows 0 to 3 land on rows 1 to 4. A plain top-down loop would overwrite each row
    // before reading it and smear row 0 over the canvas.
    BitBlt(c.Dc(), 0, 1, 3, 4, c.Dc(), 0, 0, SRCCOPY);
    for (int y = 1; y < 5; y++) EXPECT_EQ(c.At(2, y), PatternColor(2, y - 1)) << bpp;
    // Through the general path too (a raster operation that reads the destination).
    Paint(c);
    BitBlt(c.Dc(), 1, 0, 2, 5, c.Dc(), 0, 0, SRCPAINT);
    // Column 2 combines the old column 1 with its own old value; in red that is 30 | 50 = 62.
    EXPECT_EQ(c.At(2, 3), PatternColor(1, 3) | PatternColor(2, 3)) << bpp;
  }
}

TEST(BlitTest, AlphaBlendWithConstantAlpha) {
  const COLORREF src = RGB(200, 100, 0), dst = RGB(0, 50, 255);
  for (int alpha : {0, 128, 255}) {
    CDibCanvas a(1, 1, src), b(1, 1, dst);
    // The last field is 0, so only the constant alpha counts and the source's fourth byte is
    // ignored.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, (BYTE)alpha, 0};
    ASSERT_TRUE(AlphaBlend(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, 1, 1, bf));
    // Adding 127 rounds to nearest. At alpha 128 green is (100 * 128 + 50 * 127 + 127) / 255 = 75,
    // while 0 and 255 give exactly dst and src.
    auto mix = [&](int s, int d) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
    EXPECT_EQ(b.At(0, 0), RGB(mix(200, 0), mix(100, 50), mix(0, 255))) << alpha;
  }
  CDibCanvas a(1, 1, src), b(1, 1, dst);
  EXPECT_EQ(b.At(0, 0), dst);
  BLENDFUNCTION bad{AC_SRC_OVER, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, 2, 1, bad));  // source reaches outside
  // The extents are valid again in the next call, so the unknown operation is the one reason left
  // for it to fail.
  bad.BlendOp = 1;
  EXPECT_FALSE(AlphaBlend(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, 1, 1, bad));
}

TEST(BlitTest, AlphaBlendWithPremultipliedSourceAlpha) {
  for (int alpha : {0, 128, 255}) {
    CDibCanvas a(1, 1, 0), b(1, 1, RGB(0, 0, 200));
    // A premultiplied white of the given alpha.
    unsigned char* p = a.Row(0);
    p[0] = p[1] = p[2] = p[3] = (unsigned char)alpha;
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(b.Dc(), 0, 0, 1, 1, a.Dc(), 0, 0, 1, 1, bf));
    // Premultiplied source colour is added as it stands and only the destination is scaled. At
    // alpha 128 the old blue 200 keeps 100, so blue ends at 228.
    const int keep = (200 * (255 - alpha) + 127) / 255;
    EXPECT_EQ(b.At(0, 0), RGB(alpha, alpha, alpha + keep)) << alpha;
    // The fourth byte is blended by the same rule as the colours, and the destination's
    // contributes nothing here.
    EXPECT_EQ(b.Row(0)[3], alpha) << alpha;
  }
  CDibCanvas a24(1, 1, 0, 24), b(1, 1, 0);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(AlphaBlend(b.Dc(), 0, 0, 1, 1, a24.Dc(), 0, 0, 1, 1, bf));  // no alpha to use
}

TEST(BlitTest, GradientFillRectanglesAreExact) {
  CDibCanvas c(4, 3, 0);
  // Vertex channels are 16 bits wide with the 8-bit colour in the high byte, and the second vertex
  // marks the exclusive right and bottom edges.
  TRIVERTEX v[2] = {{0, 0, 0x0000, 0x8000, 0xFF00, 0}, {4, 3, 0xFF00, 0x8000, 0x0000, 0}};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.Dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  // Step i of 4: c0 + (c1 - c0) * i / 4, high byte.
  const COLORREF row[4] = {RGB(0x00, 0x80, 0xFF), RGB(0x3F, 0x80, 0xBF), RGB(0x7F, 0x80, 0x7F),
                           RGB(0xBF, 0x80, 0x3F)};
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(c.At(x, y), row[x]) << x << "," << y;
  ASSERT_TRUE(GradientFill(c.Dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  // Over three rows a step is 0xFF00 / 3 = 0x5500. The end colour is never reached, since the last
  // row lies two thirds of the way.
  const COLORREF column[3] = {RGB(0x00, 0x80, 0xFF), RGB(0x55, 0x80, 0xAA), RGB(0xAA, 0x80, 0x55)};
  for (int y = 0; y < 3; y++) EXPECT_EQ(c.At(3, y), column[y]) << y;
  // Vertices given the other way round keep their colours at their own sides.
  TRIVERTEX w[2] = {v[1], v[0]};
  ASSERT_TRUE(GradientFill(c.Dc(), w, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(0, 0), RGB(0x00, 0x80, 0xFF));
  // Index 2 points past the two vertices passed in.
  GRADIENT_RECT bad{0, 2};
  EXPECT_FALSE(GradientFill(c.Dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(c.Dc(), v, 2, &r, 1, GRADIENT_FILL_TRIANGLE));
}

TEST(BlitTest, TransparentBltSkipsTheKeyColour) {
  CDibCanvas a(2, 1, RGB(255, 0, 255)), b(4, 2, RGB(1, 2, 3));
  SetPixel(a.Dc(), 1, 0, RGB(9, 9, 9));
  // Stretching doubles both directions: the key pixel covers columns 0 and 1, which stay as they
  // were, and the other covers columns 2 and 3.
  ASSERT_TRUE(TransparentBlt(b.Dc(), 0, 0, 4, 2, a.Dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(b.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(b.At(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(b.At(2, 0), RGB(9, 9, 9));
  EXPECT_EQ(b.At(3, 1), RGB(9, 9, 9));
}

TEST(BlitTest, PlgBltMapsOntoTheParallelogram) {
  CDibCanvas a(3, 2, 0), b(5, 5, RGB(7, 7, 7));
  Paint(a);
  // Upper-left, upper-right, lower-left: the identity at an offset.
  const POINT same[3] = {{1, 1}, {4, 1}, {1, 3}};
  // The fourth corner follows from the three given: (4, 1) + (1, 3) - (1, 1) = (4, 3), a 3 x 2
  // rectangle at the source's own size.
  ASSERT_TRUE(PlgBlt(b.Dc(), same, a.Dc(), 0, 0, 3, 2, nullptr, 0, 0));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) EXPECT_EQ(b.At(1 + x, 1 + y), PatternColor(x, y));
  EXPECT_EQ(b.At(0, 0), RGB(7, 7, 7));
  // Upside down, with a mask that lets only the left column through.
  b.Clear(RGB(7, 7, 7));
  // Mask rows are padded to 16 bits with the leftmost pixel in the top bit. A 1 takes the source
  // pixel and a 0 leaves the destination.
  const unsigned char maskBits[] = {0x80, 0, 0x80, 0};
  HBITMAP mask = CreateBitmap(3, 2, 1, 1, maskBits);
  const POINT flipped[3] = {{0, 2}, {3, 2}, {0, 0}};
  ASSERT_TRUE(PlgBlt(b.Dc(), flipped, a.Dc(), 0, 0, 3, 2, mask, 0, 0));
  // The source's upper edge lies on y 2 and its lower edge on y 0, so source row 0 fills
  // destination row 1.
  EXPECT_EQ(b.At(0, 1), PatternColor(0, 0));
  EXPECT_EQ(b.At(0, 0), PatternColor(0, 1));
  EXPECT_EQ(b.At(1, 0), RGB(7, 7, 7));
  // All three points lie on one line, so the parallelogram has no area to map onto.
  const POINT flat[3] = {{0, 0}, {3, 0}, {6, 0}};
  EXPECT_FALSE(PlgBlt(b.Dc(), flat, a.Dc(), 0, 0, 3, 2, nullptr, 0, 0));
  DeleteObject(mask);
}

// A 3 x 2 image of 24-bit pixels, bottom row first in memory unless topDown.
std::vector<unsigned char> Image24(bool topDown, BITMAPINFO& info) {
  info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, topDown ? -2 : 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Three pixels take 9 bytes, and DIB rows are padded to a multiple of 4, hence 12.
  std::vector<unsigned char> bits(2 * 12, 0);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) {
      unsigned char* p = &bits[(size_t)(topDown ? y : 1 - y) * 12 + x * 3];
      COLORREF c = PatternColor(x, y);
      // Pixels in DIB memory run blue, green, red, the reverse of the byte order in a COLORREF.
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return bits;
}

TEST(BlitTest, DibMemoryInEitherRowOrder) {
  for (bool topDown : {false, true}) {
    BITMAPINFO info;
    auto bits = Image24(topDown, info);
    CDibCanvas c(3, 2, 0);
    EXPECT_EQ(SetDIBitsToDevice(c.Dc(), 0, 0, 3, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++) EXPECT_EQ(c.At(x, y), PatternColor(x, y)) << topDown;
    CDibCanvas big(6, 4, 0);
    SetStretchBltMode(big.Dc(), COLORONCOLOR);
    // The return value counts source scan lines, so it is 2 although four rows are painted.
    EXPECT_EQ(StretchDIBits(big.Dc(), 0, 0, 6, 4, 0, 0, 3, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(big.At(5, 3), PatternColor(2, 1)) << topDown;
    // One row of the source: y counts from the bottom row of a bottom-up image.
    CDibCanvas one(3, 1, 0);
    StretchDIBits(one.Dc(), 0, 0, 3, 1, 0, 0, 3, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(one.At(0, 0), PatternColor(0, topDown ? 0 : 1)) << topDown;
  }
  BITMAPINFO info;
  auto bits = Image24(false, info);
  CDibCanvas c(3, 2, 0);
  // Only the band holding the top row (scan line 1 of a bottom-up image) is given.
  EXPECT_EQ(SetDIBitsToDevice(c.Dc(), 0, 0, 3, 2, 0, 0, 1, 1, bits.data() + 12, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(c.At(1, 0), PatternColor(1, 0));
  // The bottom row was not in the band, so it keeps the canvas's black.
  EXPECT_EQ(c.At(1, 1), 0u);
  // DIBs have no 7-bit format, so the call must report zero lines.
  info.bmiHeader.biBitCount = 7;
  EXPECT_EQ(SetDIBitsToDevice(c.Dc(), 0, 0, 3, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
}

TEST(BlitTest, GetDIBitsReadsEitherRowOrderAndFormat) {
  CDibCanvas c(3, 2, 0, 32);
  Paint(c);
  for (int bpp : {24, 32}) {
    for (bool topDown : {false, true}) {
      BITMAPINFO info{};
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, topDown ? -2 : 2, 1, (WORD)bpp, BI_RGB, 0, 0, 0, 0, 0};
      // The filler makes bytes that were never written stand out from pattern colours; two rows
      // need at most 24 of the 64.
      std::vector<unsigned char> bits(64, 0xEE);
      ASSERT_EQ(GetDIBits(c.Dc(), c.Bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
      // Row length rounded up to 4 bytes: 9 becomes 12 at 24 bits, and 12 stays 12 at 32 bits.
      const size_t stride = ((size_t)3 * bpp / 8 + 3) & ~(size_t)3;
      for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
          const unsigned char* p = &bits[(topDown ? y : 1 - y) * stride + (size_t)x * bpp / 8];
          EXPECT_EQ(RGB(p[2], p[1], p[0]), PatternColor(x, y)) << bpp << topDown;
        }
    }
  }
  BITMAPINFO query{};
  query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no buffer and a bit count of 0, GetDIBits fills in the header from the bitmap and copies
  // no pixels.
  EXPECT_NE(GetDIBits(c.Dc(), c.Bitmap(), 0, 0, nullptr, &query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 3);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
}

TEST(BlitTest, ScrollDcMovesPixelsAndReportsTheUncoveredPart) {
  CDibCanvas c(3, 4, 0);
  Paint(c);
  RECT update;
  // ScrollDC writes into an existing region, so an empty one is created beforehand.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // A dy of -1 moves the picture up a row. Null scroll and clip rectangles mean the whole canvas,
  // so row 3 is the part with nothing moved into it.
  ASSERT_TRUE(ScrollDC(c.Dc(), 0, -1, nullptr, nullptr, region, &update));
  for (int y = 0; y < 3; y++) EXPECT_EQ(c.At(1, y), PatternColor(1, y + 1));
  EXPECT_EQ(update.top, 3);
  EXPECT_EQ(update.bottom, 4);
  EXPECT_EQ(update.right, 3);
  // The region must agree with the rectangle: row 3 is inside it and row 2, which received pixels,
  // is not.
  EXPECT_TRUE(PtInRegion(region, 2, 3));
  EXPECT_FALSE(PtInRegion(region, 2, 2));
  DeleteObject(region);
}

}  // namespace
