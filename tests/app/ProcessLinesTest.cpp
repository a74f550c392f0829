// The process window's ring: what the writer stores for tagged text (colours, styles, positions,
// line backgrounds, dividers, line breaks, carriage returns, full lines, UTF-8 and control bytes),
// and what the painter draws of it into a text-area buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProcessWindow.h"
#include "support/DibCanvas.h"

using namespace Quor;

namespace {

using Bytes = std::vector<unsigned char>;

// The items of a ring line up to the first zero where an item starts, payloads included.
Bytes CodeOf(const stProcessLine_t& line) {
  Bytes out;
  int i = 0;
  while (i < stProcessLine_t::kLineCodeMax && line.code[i]) {
    unsigned char c = line.code[i];
    int payload = c == CProcessWindow::kItemColour                                    ? 3
                  : (c == CProcessWindow::kItemX || c == CProcessWindow::kItemTabPos) ? 2
                                                                                      : 0;
    for (int k = 0; k <= payload && i < stProcessLine_t::kLineCodeMax; k++) out.push_back(line.code[i++]);
  }
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct ProcessLinesTest : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(w.MakeRing()); }
  const stProcessLine_t& Line(int index) const { return w.Ring()[index % CProcessWindow::kRingLines]; }
  CProcessWindow w;
};

TEST_F(ProcessLinesTest, TagsCompileToItems) {
  // Each row: one text written to a fresh ring, then the items of its first line.
  struct stCase_t {
    const char* text;
    Bytes code;
  };
  const stCase_t cases[] = {
      {"{r}red", {1, 255, 0, 0, 'r', 'e', 'd'}},
      {"{Gr EEN }x", {1, 0, 255, 0, 'x'}},  // blanks skipped, case ignored
      {"{b}x", {1, 70, 100, 255, 'x'}},
      {"{d}x", {1, 220, 220, 220, 'x'}},
      {"a\tb", {'a', 10, 'b'}},
      {"{bold}b{/}{i}i{}{bi}", {6, 'b', 11, 7, 'i', 11, 8}},
      {"{bld}{italic}{bolditalic}", {6, 7, 8}},
      {"{x=20}a", {3, 20, 0, 'a'}},
      {"{x20}a", {3, 20, 0, 'a'}},
      {"{tp=300}a", {4, 44, 1, 'a'}},
      {"{{r}", {'{', 'r', '}'}},
      // Unknown words and values that do not fit are written as they stand.
      {"{zork}a", Text("{zork}a")},
      {"{x=0}", Text("{x=0}")},
      {"{x=70000}", Text("{x=70000}")},
      {"{lbg=zork}", Text("{lbg=zork}")},
      {"{r", Text("{r")},
      {"{ r}", Text("{ r}")},
      // Control bytes other than TAB, line feed and carriage return would read as items.
      {"a\x01"
       "b\x1b"
       "c\x08\x0b\x0c",
       Text("a?b?c???")},
  };
  for (const stCase_t& c : cases) {
    ASSERT_TRUE(w.MakeRing());
    w.AddText(c.text);
    EXPECT_EQ(CodeOf(Line(0)), c.code) << c.text;
    EXPECT_EQ(w.LinesWritten(), 1) << c.text;
  }
}

TEST_F(ProcessLinesTest, LineBackgroundAndDividerBelongToTheLine) {
  w.AddText("{lbg=y}first{div}\nsecond");
  EXPECT_EQ(Line(0).background.red, 170);
  EXPECT_EQ(Line(0).background.green, 170);
  EXPECT_EQ(Line(0).background.blue, 0);
  EXPECT_TRUE(Line(0).divider);
  EXPECT_EQ(CodeOf(Line(0)), Text("first"));
  EXPECT_FALSE(Line(1).background.IsValid());
  EXPECT_FALSE(Line(1).divider);
}

TEST_F(ProcessLinesTest, LineBreaksAndContinuation) {
  w.AddText("one\ntwo\r\nthree");
  EXPECT_EQ(w.LinesWritten(), 3);
  EXPECT_EQ(w.CurrentLine(), 2);
  w.AddText(" more");  // no line break before: the same line goes on
  EXPECT_EQ(CodeOf(Line(2)), Text("three more"));
  w.AddText("\n");
  EXPECT_EQ(w.LinesWritten(), 3);  // the new line starts with the next text
  w.AddText("four");
  EXPECT_EQ(w.LinesWritten(), 4);
  EXPECT_EQ(CodeOf(Line(0)), Text("one"));
  EXPECT_EQ(CodeOf(Line(1)), Text("two"));
  EXPECT_EQ(CodeOf(Line(3)), Text("four"));
  // Each line starts in the text colour: a colour stays on its own line.
  w.AddText("\n{r}red\nplain");
  EXPECT_EQ(CodeOf(Line(5)), Text("plain"));
}

TEST_F(ProcessLinesTest, LoneCarriageReturnOverwritesInPlace) {
  w.AddText("progress 10%\r");
  EXPECT_EQ(CodeOf(Line(0)), Text("progress 10%"));  // shown until the next text
  EXPECT_EQ(Line(0).length, 0);
  w.AddText("progress 20%\r");
  EXPECT_EQ(CodeOf(Line(0)), Text("progress 20%"));
  w.AddText("done");
  EXPECT_EQ(CodeOf(Line(0)), Text("done"));
  EXPECT_EQ(w.LinesWritten(), 1);
}

TEST_F(ProcessLinesTest, FullLinesKeepTheirFirst300BytesAndWholeCharacters) {
  w.AddText((std::string(400, 'a') + "\nnext").c_str());
  EXPECT_EQ(Line(0).length, 300);
  EXPECT_EQ(CodeOf(Line(0)), Text(std::string(300, 'a')));
  EXPECT_EQ(CodeOf(Line(1)), Text("next"));
  // A two-byte character with one byte left is dropped whole, and what follows it on the line.
  w.AddText(("\n" + std::string(299, 'b') + "\xc3\xa9z").c_str());
  EXPECT_EQ(Line(2).length, 299);
  w.AddText(("\n" + std::string(298, 'c') + "\xc3\xa9z").c_str());
  EXPECT_EQ(Line(3).length, 300);
  EXPECT_EQ(Line(3).code[298], 0xc3);
  EXPECT_EQ(Line(3).code[299], 0xa9);
  // A colour needs five free bytes, a position four; short of that the tag stores nothing.
  w.AddText(("\n" + std::string(296, 'd') + "{r}{x=5}e").c_str());
  const stProcessLine_t& short4 = Line(4);
  EXPECT_EQ(short4.length, 300);
  EXPECT_EQ(Bytes(short4.code + 295, short4.code + 300), (Bytes{'d', 3, 5, 0, 'e'}));
}

TEST_F(ProcessLinesTest, RingKeepsTheLast2000Lines) {
  std::string text;
  for (int i = 1; i <= 2500; i++) text += "line " + std::to_string(i) + "\n";
  w.AddText(text.c_str());
  EXPECT_EQ(w.LinesWritten(), 2500);
  EXPECT_EQ(w.CurrentLine(), 2499 % CProcessWindow::kRingLines);
  EXPECT_EQ(CodeOf(Line(2499)), Text("line 2500"));
  EXPECT_EQ(CodeOf(Line(500)), Text("line 501"));  // the oldest kept
}

// [Painter]

constexpr int kRegionX = 4, kRegionY = 4, kRegionW = 300, kRegionH = 120;

struct ProcessPaintTest : ProcessLinesTest {
  void SetUp() override {
    ProcessLinesTest::SetUp();
    w.SetPaintTarget(canvas.Dc(), POINT{kRegionX, kRegionY}, POINT{kRegionW, kRegionH});
    w.CreateFonts(canvas.Dc());
    lineHeight = w.Font(CProcessWindow::kFontRegular).lineHeight;
    ASSERT_GT(lineHeight, 0);
  }
  // The top of the shown line i (0 = oldest shown) when n lines are shown at the bottom.
  int TopOf(int i, int shown) const { return kRegionY + kRegionH - (shown - i) * lineHeight; }
  int Count(int left, int top, int right, int bottom, COLORREF c, int tol = 40) const {
    int n = 0;
    for (int y = top; y < bottom; y++)
      for (int x = left; x < right; x++) {
        COLORREF p = canvas.At(x, y);
        if (abs(GetRValue(p) - GetRValue(c)) <= tol && abs(GetGValue(p) - GetGValue(c)) <= tol &&
            abs(GetBValue(p) - GetBValue(c)) <= tol)
          n++;
      }
    return n;
  }
  // The leftmost column in a band that holds colour c, or -1.
  int FirstColumn(int top, int bottom, COLORREF c) const {
    for (int x = kRegionX; x < kRegionX + kRegionW; x++)
      if (Count(x, top, x + 1, bottom, c, 60)) return x;
    return -1;
  }
  CDibCanvas canvas{kRegionX * 2 + kRegionW, kRegionY * 2 + kRegionH, RGB(255, 255, 255)};
  int lineHeight = 0;
};

TEST_F(ProcessPaintTest, NothingToPaintBeforeTheFirstLine) { EXPECT_FALSE(w.PaintLines()); }

TEST_F(ProcessPaintTest, ColoursBackgroundsAndDividersStayOnTheirLines) {
  w.AddText("{r}red text\nplain text\n{lbg=y}yellow behind\n{div}\nlast");
  ASSERT_TRUE(w.PaintLines());
  // Five lines, at the region's bottom.
  int top0 = TopOf(0, 5), top1 = TopOf(1, 5), top2 = TopOf(2, 5), top3 = TopOf(3, 5);
  EXPECT_GT(Count(kRegionX, top0, kRegionX + kRegionW, top0 + lineHeight, RGB(255, 0, 0)), 20);
  EXPECT_EQ(Count(kRegionX, top1, kRegionX + kRegionW, top1 + lineHeight, RGB(255, 0, 0)), 0);
  EXPECT_GT(Count(kRegionX, top1, kRegionX + kRegionW, top1 + lineHeight, RGB(220, 220, 220)), 20);
  // The line background covers the whole line from the text's start to the region's edge.
  int yellowRight =
      Count(kRegionX + kRegionW - 40, top2, kRegionX + kRegionW, top2 + lineHeight, RGB(170, 170, 0), 2);
  EXPECT_EQ(yellowRight, 40 * lineHeight);
  // The etched rule: black above grey across the middle, 5 pixels in from both ends.
  int middle = top3 + lineHeight / 2;
  EXPECT_EQ(Count(kRegionX + 5, middle - 1, kRegionX + kRegionW - 5, middle, RGB(0, 0, 0), 2), kRegionW - 10);
  EXPECT_EQ(Count(kRegionX + 5, middle, kRegionX + kRegionW - 5, middle + 1, RGB(92, 92, 92), 2),
            kRegionW - 10);
  // Nothing outside the region.
  EXPECT_EQ(Count(0, 0, canvas.Width(), kRegionY, RGB(255, 255, 255), 0), canvas.Width() * kRegionY);
}

TEST_F(ProcessPaintTest, ElevenNestedColoursAndTenCloses) {
  std::string text;
  for (int i = 0; i < 10; i++) text += "{g}";
  text += "{r}RRRR";  // the eleventh still colours
  for (int i = 0; i < 10; i++) text += "{/}";
  text += "DDDD";
  w.AddText(text.c_str());
  ASSERT_TRUE(w.PaintLines());
  int top = TopOf(0, 1);
  int red = FirstColumn(top, top + lineHeight, RGB(255, 0, 0));
  int plain = FirstColumn(top, top + lineHeight, RGB(220, 220, 220));
  EXPECT_GE(red, kRegionX);
  EXPECT_GT(plain, red);  // back to the text colour after ten closes
  EXPECT_EQ(Count(kRegionX, top, kRegionX + kRegionW, top + lineHeight, RGB(0, 255, 0), 60), 0);
}

TEST_F(ProcessPaintTest, TabAtZeroAdvancesFourAverageWidths) {
  w.AddText("\t{r}|");
  ASSERT_TRUE(w.PaintLines());
  int top = TopOf(0, 1);
  int step = 4 * w.Font(CProcessWindow::kFontRegular).averageWidth;
  int red = FirstColumn(top, top + lineHeight, RGB(255, 0, 0));
  EXPECT_GE(red, kRegionX + step);
  EXPECT_LE(red, kRegionX + step + 3);
}

TEST_F(ProcessPaintTest, MultiByteCharactersAreMeasuredWhole) {
  const char* wide = "\xc3\xa9\xc3\xa9\xe2\x82\xac";  // two e-acutes and a euro sign
  w.AddText((std::string(wide) + "{r}|").c_str());
  ASSERT_TRUE(w.PaintLines());
  HGDIOBJ old = SelectObject(canvas.Dc(), w.Font(CProcessWindow::kFontRegular).font);
  SIZE size{};
  GetTextExtentPoint32A(canvas.Dc(), wide, (int)strlen(wide), &size);
  SelectObject(canvas.Dc(), old);
  int top = TopOf(0, 1);
  int red = FirstColumn(top, top + lineHeight, RGB(255, 0, 0));
  EXPECT_GE(red, kRegionX + size.cx - 1);
  EXPECT_LE(red, kRegionX + size.cx + 3);
}

TEST_F(ProcessPaintTest, LineNumbersGetTheirColumn) {
  for (int i = 0; i < 12; i++) w.AddText("{lbg=c}numbered\n");
  w.SetLineNumbers(true);
  ASSERT_TRUE(w.PaintLines());
  const stProcessFont_t& numbers = w.Font(CProcessWindow::kFontNumbers);
  int column = 2 * numbers.averageWidth + 4;  // 12 lines: two digits
  int bottom = kRegionY + kRegionH;
  // The number column in its background, then the gap, then the line background.
  EXPECT_GT(Count(kRegionX, kRegionY, kRegionX + column, bottom, RGB(73, 73, 73), 2), column * kRegionH / 2);
  EXPECT_EQ(Count(kRegionX, kRegionY, kRegionX + column, bottom, RGB(0, 170, 170), 2), 0);
  int behind = FirstColumn(bottom - lineHeight, bottom, RGB(0, 170, 170));
  EXPECT_EQ(behind, kRegionX + column + 3);  // the default gap
}

// Stale bytes after a carriage return can leave an item code without its payload at the end of
// the last ring record: the painter must stop at the code area's end.
TEST_F(ProcessPaintTest, StaleItemAtTheEndOfTheLastRecordStaysInside) {
  std::string text;
  for (int i = 0; i < CProcessWindow::kRingLines - 1; i++) text += "x\n";
  // A position item at 296..298 whose low and high bytes are 1, then a character.
  text += std::string(296, 'a') + "{x=257}z";
  w.AddText(text.c_str());
  ASSERT_EQ(w.CurrentLine(), CProcessWindow::kRingLines - 1);
  const stProcessLine_t& last = Line(CProcessWindow::kRingLines - 1);
  ASSERT_EQ(last.length, 300);
  EXPECT_EQ(last.code[296], CProcessWindow::kItemX);
  // Overwrite up to the item's code and stop with a lone carriage return: bytes of 1 remain at
  // 297 and 298, where the painter reads colour items whose payloads reach the area's end.
  w.AddText(("\r" + std::string(297, 'b') + "\r").c_str());
  EXPECT_EQ(last.code[297], 1);
  EXPECT_EQ(last.code[298], 1);
  EXPECT_EQ(last.code[299], 'z');
  ASSERT_TRUE(w.PaintLines());  // under the address sanitizer, a read past the record fails here
  // And a full line whose last written byte was a control byte stores a character instead.
  w.AddText(("\n" + std::string(299, 'c') + "\x01").c_str());
  EXPECT_EQ(Line(w.CurrentLine()).code[299], '?');
  ASSERT_TRUE(w.PaintLines());
}

}  // namespace
