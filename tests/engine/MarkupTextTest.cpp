// Markup text: colour, font and position tags land as pixels in the back buffer, wrapping and
// scrolling keep the text in the text area, and tags that expand or nest deeply stay in bounds.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::BufferPixel;
using QuorTest::CTestWindow;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct stInk_t {
  int count = 0, left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

// Pixels of about one colour inside a rectangle of the back buffer.
stInk_t Ink(stEngineWindow_t* w, COLORREF colour, RECT r) {
  stInk_t ink;
  uint32_t want = Bgrx(colour);
  for (int y = r.top; y < r.bottom; y++)
    for (int x = r.left; x < r.right; x++) {
      uint32_t p = BufferPixel(w, x, y);
      int d = 0;
      for (int s = 0; s < 24; s += 8) d += std::abs((int)((p >> s) & 0xFF) - (int)((want >> s) & 0xFF));
      if (d > 60) continue;
      ink.count++;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

struct stPage_t {
  CTestWindow w;
  stEngineWindow_t* r = w.window;
  explicit stPage_t(int width = 300, int height = 120) : w("", width, height) {
    r->ClsBuffer((int)kWhite, -1);
    r->SetTextColor(kBlack);
    r->SetTextBkColor(kWhite);
    r->MakeFont("Arial,15", nullptr, nullptr, 0);
    r->writePos = {0, 0};
  }
  RECT All() const { return RECT{0, 0, r->dibWidth, r->dibHeight}; }
};

// How many pixels of two pages' whole back buffers differ.
int DifferingPixels(const stPage_t& a, const stPage_t& b) {
  int differing = 0;
  for (int y = 0; y < a.r->dibHeight; y++)
    for (int x = 0; x < a.r->dibWidth; x++)
      if (QuorTest::BufferPixel(a.r, x, y) != QuorTest::BufferPixel(b.r, x, y)) differing++;
  return differing;
}

TEST(MarkupText, ColourTagsColourTheirWordsOnly) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  stEngineWindow_t* r = page.r;
  r->WriteMarkupText("Hello {red}World{} again", false);
  SIZE hello{}, helloWorld{};
  GetTextExtentPoint32A(r->hDrawDC, "Hello ", 6, &hello);
  GetTextExtentPoint32A(r->hDrawDC, "Hello World", 11, &helloWorld);
  stInk_t red = Ink(r, RGB(255, 0, 0), page.All());
  ASSERT_GT(red.count, 20);
  EXPECT_GE(red.left, hello.cx - 1);
  EXPECT_LE(red.right, helloWorld.cx + 1);
  stInk_t black = Ink(r, kBlack, page.All());
  EXPECT_LT(black.left, hello.cx);
  EXPECT_GT(black.right, helloWorld.cx);  // " again" back in the earlier colour
  EXPECT_EQ(GetTextColor(r->hDrawDC), kBlack);
}

TEST(MarkupText, ColumnFontAndLiteralBraceTags) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  stEngineWindow_t* r = page.r;
  r->WriteMarkupText("{X=150}a", false);
  stInk_t a = Ink(r, kBlack, page.All());
  ASSERT_GT(a.count, 0);
  EXPECT_GE(a.left, 150);

  stPage_t big;
  big.r->WriteMarkupText("{40}H{}", false);
  stInk_t tall = Ink(big.r, kBlack, big.All());
  stPage_t small;
  small.r->WriteMarkupText("H", false);
  stInk_t low = Ink(small.r, kBlack, small.All());
  EXPECT_GT(tall.bottom - tall.top, 2 * (low.bottom - low.top));
  EXPECT_NE(QuorTest::Engine()->FindFontRecord("Arial40"), nullptr);
  EXPECT_EQ(big.r->hCurFont, small.r->hCurFont);  // the font went back

  // A column is kept as 16 bits and read back unsigned: -5 is 65531.
  stPage_t left;
  left.r->wrapStart = left.r->wrapOn = 0;
  left.r->WriteMarkupText("{X=-5}W", false);
  EXPECT_GE(left.r->writePos.x, 65531);
  EXPECT_EQ(Ink(left.r, kBlack, left.All()).count, 0);
}

// "{{" writes one brace whether or not the text holds a tag.
TEST(MarkupText, DoubledBraceWritesOneBrace) {
  QUOR_WATCHDOG(30);
  struct stCase_t {
    const char* text;
    const char* drawn;  // the same pixels as this text written without markup
  } cases[] = {
      {"{{x}", "{x}"},
      {"{{x} {red}", "{x} "},
      {"a{{b", "a{b"},
  };
  for (const stCase_t& c : cases) {
    stPage_t marked, plain;
    marked.r->WriteMarkupText(c.text, false);
    plain.r->MakeFont("Arial,15", nullptr, nullptr, 0);
    HDC dc = plain.r->hDrawDC;
    TextOutA(dc, 0, 0, c.drawn, (int)std::strlen(c.drawn));
    int differing = 0;
    for (int y = 0; y < 30; y++)
      for (int x = 0; x < 120; x++)
        if (BufferPixel(marked.r, x, y) != BufferPixel(plain.r, x, y)) differing++;
    EXPECT_EQ(differing, 0) << c.text;
  }
}

// A setting's tag word without "=" ends the parse: alone it leaves the text as it stands, after a
// converted tag it drops the rest. Inside "=" the same name is a colour.
TEST(MarkupText, SettingWithoutEqualsEndsTheParse) {
  QUOR_WATCHDOG(30);
  stPage_t alone;
  alone.r->WriteMarkupText("{DefaultBgColor}Text", false);
  SIZE whole{};
  GetTextExtentPoint32A(alone.r->hDrawDC, "{DefaultBgColor}Text", 20, &whole);
  stInk_t all = Ink(alone.r, kBlack, alone.All());
  EXPECT_GT(all.right, whole.cx - 10);  // braces and name written, in the text colour

  stPage_t after;
  after.r->WriteMarkupText("ab{red}cd{DefaultFgColor}Hidden", false);
  SIZE abcd{};
  GetTextExtentPoint32A(after.r->hDrawDC, "abcd", 4, &abcd);
  EXPECT_LE(Ink(after.r, kBlack, after.All()).right, abcd.cx + 1);
  EXPECT_LE(Ink(after.r, RGB(255, 0, 0), after.All()).right, abcd.cx + 1);

  stPage_t set;
  set.r->SetOpaqueText(true);
  set.r->WriteMarkupText("{BG=DefaultBgColor}Text", false);
  EXPECT_GT(Ink(set.r, RGB(20, 40, 121), set.All()).count, 10);
}

TEST(MarkupText, WrappingAndScrollingKeepTheTextInTheArea) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  stEngineWindow_t* r = page.r;
  r->wrapOn = 1;
  r->WriteMarkupText("wrapping text that is much wider than the narrow window it is written in", false);
  EXPECT_GT(r->writePos.y, 0);
  stInk_t ink = Ink(r, kBlack, page.All());
  EXPECT_LT(ink.right, r->clientRect.right);
  r->wrapOn = 0;
  for (int i = 0; i < 20; i++) r->WriteMarkupText("line\n", false);
  EXPECT_LE(r->writePos.y, r->textArea.bottom);
  EXPECT_GE(r->writePos.y, r->textArea.bottom - 2 * r->lineHeight - 2);
}

// Scrolling moves only the columns the writer knows to hold more than the background. The same
// steps, text interleaved with other drawing, direct writes, reads and changes of colour, font and
// area, are run on two pages: one as a script runs them, and one inside a draw hold, where the
// writer knows nothing and scrolls the whole area. Every pixel of the two buffers must agree.
TEST(MarkupText, ScrollingOnlyWhatHoldsInkGivesTheWholeScrollsPixels) {
  QUOR_WATCHDOG(60);
  stPage_t fast, whole;
  auto line = [](int i) { return "line " + std::to_string(i) + std::string((size_t)(i % 4), 'w') + "\n"; };
  auto lines = [&](stEngineWindow_t* r, int from, int count) {
    for (int i = from; i < from + count; i++) r->WriteMarkupText(line(i).c_str(), false);
  };
  const std::vector<std::function<void(stEngineWindow_t*)>> steps = {
      [&](stEngineWindow_t* r) { lines(r, 0, 30); },
      // Drawing right of the text, inside the area, then scrolled with it.
      [&](stEngineWindow_t* r) { QuorTest::DrawRect(r, RECT{230, 20, 290, 60}, RGB(255, 0, 0)); },
      [&](stEngineWindow_t* r) { lines(r, 30, 6); },
      [&](stEngineWindow_t* r) { (void)QuorTest::BufferPixel(r, 240, 30); },
      // Lines and a pixel written straight into the buffer under a hold of the caller's.
      [&](stEngineWindow_t* r) {
        const bool held = r->BeginDrawHold(1);
        lines(r, 100, 8);
        r->dibBits[(size_t)100 * (size_t)(r->dibStride / 4) + 280] = 0x00FF00;
        r->NoteDibWritten(RECT{280, 100, 281, 101});
        lines(r, 108, 3);
        if (held) r->EndDrawHold();
      },
      [&](stEngineWindow_t* r) { lines(r, 36, 8); },
      // Several lines, tags and a wide line in one write.
      [&](stEngineWindow_t* r) {
        r->WriteMarkupText(
            "{LBG=yellow}marked\n{30}big{}\nshort\n{blue}a line much wider than the ones before it{}\nx\n",
            false);
      },
      [&](stEngineWindow_t* r) { lines(r, 44, 12); },
      // A new background brush, set without the draw lock.
      [&](stEngineWindow_t* r) {
        DeleteObject(r->hBgBrush);
        r->hBgBrush = CreateSolidBrush(RGB(200, 220, 255));
      },
      [&](stEngineWindow_t* r) { lines(r, 56, 9); },
      // Text at the far right of a line, then wrapping.
      [&](stEngineWindow_t* r) {
        r->writePos.x = 250;
        r->WriteMarkupText("far right\n", false);
        r->wrapOn = 1;
        r->WriteMarkupText("wrapping text that is much wider than the narrow window it is written in\n",
                           false);
        r->wrapOn = 0;
      },
      [&](stEngineWindow_t* r) { lines(r, 65, 5); },
      // A smaller text area inside the client.
      [&](stEngineWindow_t* r) {
        r->textArea = RECT{20, 10, 200, 100};
        r->writePos = {20, 90};
      },
      [&](stEngineWindow_t* r) { lines(r, 70, 12); },
      [&](stEngineWindow_t* r) { QuorTest::DrawRect(r, RECT{150, 40, 210, 50}, RGB(0, 0, 255)); },
      [&](stEngineWindow_t* r) { lines(r, 82, 12); },
  };
  for (const auto& step : steps) {
    step(fast.r);
    ASSERT_TRUE(whole.r->BeginDrawHold(2));
    step(whole.r);
    whole.r->EndDrawHold();
  }
  EXPECT_TRUE(fast.r->textInk.known);  // the last scrolls moved only the inked columns
  EXPECT_FALSE(whole.r->textInk.known);
  ASSERT_EQ(fast.r->dibWidth, whole.r->dibWidth);
  ASSERT_EQ(fast.r->dibHeight, whole.r->dibHeight);
  EXPECT_EQ(DifferingPixels(fast, whole), 0);
}

// Whole back buffers, every byte of every pixel, as whoever takes the draw lock finds them.
bool SameBuffers(stEngineWindow_t* a, stEngineWindow_t* b) {
  if (a->dibWidth != b->dibWidth || a->dibHeight != b->dibHeight) return false;
  CDrawLock holdA(a, 2), holdB(b, 2);
  const size_t wordsA = a->DibRowWords(a->dibWidth, a->dibHeight);
  const size_t wordsB = b->DibRowWords(b->dibWidth, b->dibHeight);
  for (int y = 0; y < a->dibHeight; y++)
    if (std::memcmp(a->dibBits + (size_t)y * wordsA, b->dibBits + (size_t)y * wordsB,
                    (size_t)a->dibWidth * 4))
      return false;
  return true;
}

// Lines written across the text area's bottom, as WindowWriteXY writes them.
void BottomLines(stEngineWindow_t* r, int from, int count, const char* tags = "") {
  for (int i = from; i < from + count; i++) {
    r->writePos = {(i * 37) % 120, r->textArea.bottom - 6};
    r->WriteMarkupText((std::string(tags) + "bottom " + std::to_string(i)).c_str(), false);
  }
}

struct stHeldStep_t {
  const char* what;
  std::function<void(stEngineWindow_t*)> run;
  bool leavesRun;  // the step ends with lines held back
};

// Runs every step on two pages of the size given: one as a script runs it, and one whose every
// scroll moves the back buffer at once. After each step both buffers hold the same bytes and the
// write positions agree; a step that leaves lines held back leaves a run on the first page, and
// with `exact` a step that does not leaves none.
void CheckHeldBackSteps(const std::vector<stHeldStep_t>& steps, SIZE page, bool exact) {
  stPage_t held(page.cx, page.cy), direct(page.cx, page.cy);
  for (const stHeldStep_t& step : steps) {
    SCOPED_TRACE(step.what);
    step.run(held.r);
    if (step.leavesRun || exact) {
      EXPECT_EQ(held.r->pendingScroll.active, step.leavesRun);
    }
    stEngineWindow_t::HoldBackTextScrolls(false);
    step.run(direct.r);
    stEngineWindow_t::HoldBackTextScrolls(true);
    EXPECT_FALSE(direct.r->pendingScroll.active);
    EXPECT_EQ(held.r->writePos.x, direct.r->writePos.x);
    EXPECT_EQ(held.r->writePos.y, direct.r->writePos.y);
    ASSERT_TRUE(SameBuffers(held.r, direct.r));
  }
}

// A run of lines written across the bottom holds its scrolls back; every step below, run on a
// page as a script runs it and on a page whose every scroll moves the back buffer at once, must
// leave the same bytes in both buffers: runs broken by other drawing, reads, clears, presents,
// clips, smaller text areas, text outside the area and changes of font, colour and mode.
TEST(MarkupText, HeldBackScrollsGiveTheImmediateScrollsBytes) {
  QUOR_WATCHDOG(120);
  const std::vector<stHeldStep_t> steps = {
      {"plain lines", [](stEngineWindow_t* r) { BottomLines(r, 0, 40); }, true},
      {"a long run of lines of two heights",
       [](stEngineWindow_t* r) {
         // Enough lines for the side's rows to come round several times, each at another row.
         for (int i = 0; i < 12; i++) BottomLines(r, 200 + 7 * i, 7, i % 2 ? "{22}big{}" : "");
       },
       true},
      {"a read", [](stEngineWindow_t* r) { (void)BufferPixel(r, 20, 110); }, false},
      {"colour tags", [](stEngineWindow_t* r) { BottomLines(r, 40, 12, "{red}x{}{BG=yellow}y{}"); }, true},
      {"a rectangle",
       [](stEngineWindow_t* r) { QuorTest::DrawRect(r, RECT{100, 60, 160, 118}, RGB(0, 0, 255)); }, false},
      {"size tags", [](stEngineWindow_t* r) { BottomLines(r, 52, 9, "{22}big{}"); }, true},
      {"opaque text",
       [](stEngineWindow_t* r) {
         SetBkMode(r->hBackDC, OPAQUE);
         BottomLines(r, 61, 10, "{BG=cyan}");
         SetBkMode(r->hBackDC, TRANSPARENT);
       },
       true},
      {"a line inside, then more",
       [](stEngineWindow_t* r) {
         BottomLines(r, 71, 5);
         r->writePos = {30, 50};
         r->WriteMarkupText("{green}inside{} the area", false);
         BottomLines(r, 76, 5);
       },
       true},
      {"a present", [](stEngineWindow_t* r) { r->Blit(true); }, false},
      {"bigger font lines",
       [](stEngineWindow_t* r) {
         r->MakeFont("Arial,26", nullptr, nullptr, 0);
         BottomLines(r, 81, 6, "{LBG=pink}");
         BottomLines(r, 87, 6);
         r->MakeFont("Arial,15", nullptr, nullptr, 0);
         BottomLines(r, 93, 6);
       },
       true},
      {"line feeds and wrapping",
       [](stEngineWindow_t* r) {
         r->wrapOn = 1;
         for (int i = 0; i < 6; i++)
           r->WriteMarkupText(
               ("wrapped text that is wider than the window, line " + std::to_string(i) + "\n").c_str(),
               false);
         r->wrapOn = 0;
       },
       true},
      {"text past the right edge",
       [](stEngineWindow_t* r) { BottomLines(r, 99, 3, "a long line past the right edge "); }, false},
      {"text at the top",
       [](stEngineWindow_t* r) {
         BottomLines(r, 108, 3);
         r->writePos = {10, 0};
         r->WriteMarkupText("top", false);
       },
       false},
      {"a smaller area",
       [](stEngineWindow_t* r) {
         r->textArea = RECT{0, 20, 220, 100};
         BottomLines(r, 111, 12);
       },
       true},
      {"text under a smaller area",
       [](stEngineWindow_t* r) {
         BottomLines(r, 102, 3);
         r->noScrolling = 1;
         r->writePos = {40, r->textArea.bottom - 4};
         r->WriteMarkupText("gjpqy under", false);
         r->noScrolling = 0;
         BottomLines(r, 105, 2);
       },
       true},
      {"an area off the left edge",
       [](stEngineWindow_t* r) {
         r->textArea = RECT{30, 10, 250, 90};
         BottomLines(r, 123, 6);
         r->textArea = r->clientRect;
       },
       false},
      {"a clip",
       [](stEngineWindow_t* r) {
         BottomLines(r, 129, 3);
         stEngineWindow_t::ClipWindow(r, 10, 10, 280, 110, true);
         BottomLines(r, 132, 6);
         stEngineWindow_t::ClearClipRegion(r);
         r->textArea = r->clientRect;
       },
       false},
      {"a new brush",
       [](stEngineWindow_t* r) {
         BottomLines(r, 138, 4);
         DeleteObject(r->hBgBrush);
         r->hBgBrush = CreateSolidBrush(RGB(230, 240, 200));
         BottomLines(r, 142, 30);
       },
       true},
      {"a clear", [](stEngineWindow_t* r) { r->Cls(-1, -1); }, false},
      {"lines after the clear", [](stEngineWindow_t* r) { BottomLines(r, 172, 20); }, true},
      // Lines held back, then a clear in the same step (the check after a step takes the draw lock,
      // which moves the lines): a clear that covers their area leaves them unmoved, one that does not
      // (a client area that no longer covers the text area) moves them first.
      {"lines in a smaller area, then a clear of the client area around them",
       [](stEngineWindow_t* r) {
         r->textArea = RECT{0, 20, 220, 100};
         BottomLines(r, 212, 12);
         r->Cls((int)RGB(250, 250, 210), -1);
         r->textArea = r->clientRect;
       },
       false},
      {"lines, then a clear of the whole canvas",
       [](stEngineWindow_t* r) {
         BottomLines(r, 224, 12);
         r->ClsBuffer((int)RGB(235, 235, 235), -1);
       },
       false},
      {"lines, then a clear of less than their area",
       [](stEngineWindow_t* r) {
         BottomLines(r, 236, 12);
         const RECT client = r->clientRect;
         r->clientRect.bottom -= 25;
         r->Cls((int)RGB(210, 250, 250), -1);
         r->clientRect = client;
       },
       false},
      {"lines, then a gradient clear",
       [](stEngineWindow_t* r) {
         BottomLines(r, 248, 12);
         r->Cls((int)RGB(200, 30, 30), (int)RGB(20, 40, 220));
       },
       false},
      {"lines, then the gradient again",
       [](stEngineWindow_t* r) {
         BottomLines(r, 260, 12);
         r->Cls(-1, -1);
       },
       false},
  };
  CheckHeldBackSteps(steps, SIZE{300, 120}, false);
}

// One line of the Arial size given written across the text area's bottom, ended by a line feed
// (which draws nothing), so that the next line is measured by its own font.
void TallLine(stEngineWindow_t* r, int size) {
  r->writePos = {12, r->textArea.bottom - 6};
  r->WriteMarkupText(("{" + std::to_string(size) + "}Tgjq{}\n").c_str(), false);
}

// The side's guard rows hold a draw that runs past the ring's end, up to their number (256) of
// rows; a line whose ink may span more rows than that, or whose band is taller than that, is not
// drawn on the side: the run is applied first and the line drawn on the back buffer. On a page
// tall enough for such lines to scroll inside the area, lines either side of that height, after
// runs of small lines of every length (so that they start all round the ring, across its end
// among them), must leave the immediate scrolls' bytes. Arial 76 inks at most 255 rows and stays
// on the side, 77 may ink 258 and does not; Arial 250's band alone is 279 rows.
TEST(MarkupText, HeldBackScrollsOfLinesTallerThanTheGuardGiveTheImmediateScrollsBytes) {
  QUOR_WATCHDOG(120);
  auto runsEndedBy = [](int size, int longest) {
    return [=](stEngineWindow_t* r) {
      for (int lines = 0; lines <= longest; lines++) {
        BottomLines(r, 300 + lines, lines);
        TallLine(r, size);
        ASSERT_EQ(r->pendingScroll.active, false) << lines << " lines before the tall one";
      }
    };
  };
  const std::vector<stHeldStep_t> steps = {
      {"small lines", [](stEngineWindow_t* r) { BottomLines(r, 0, 40); }, true},
      {"a line whose ink fits the guard", [](stEngineWindow_t* r) { TallLine(r, 76); }, true},
      {"small lines after it", [](stEngineWindow_t* r) { BottomLines(r, 40, 10); }, true},
      {"a line whose ink may not fit the guard", [](stEngineWindow_t* r) { TallLine(r, 77); }, false},
      {"small lines after that", [](stEngineWindow_t* r) { BottomLines(r, 50, 10); }, true},
      {"runs of every length, each ended by a line taller than the guard", runsEndedBy(90, 60), false},
      {"runs ended by a line whose band is taller than the guard", runsEndedBy(250, 12), false},
      {"colour tags after them",
       [](stEngineWindow_t* r) { BottomLines(r, 60, 12, "{red}x{}{BG=yellow}y{}"); }, true},
  };
  CheckHeldBackSteps(steps, SIZE{600, 600}, true);
}

// Bytes of the side bitmap's memory the system holds now.
size_t SideResidentBytes(stEngineWindow_t* r) {
  const stEngineWindow_t::stPendingScroll_t& s = r->pendingScroll;
  if (!s.sideBits) return 0;
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const auto at = reinterpret_cast<uintptr_t>(s.sideBits);
  const uintptr_t start = at & ~(uintptr_t)(page - 1);
  const size_t pages = (at + (size_t)s.sideWidth * (size_t)s.sideHeight * 4 - start + page - 1) / page;
  std::vector<unsigned char> in(pages);
  if (mincore(reinterpret_cast<void*>(start), pages * page, in.data()) != 0) return SIZE_MAX;
  return (size_t)std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; }) * page;
}

// What the side of a window holds, read under the draw lock (without applying a run), so that
// the GUI thread gives nothing back meanwhile.
struct stSideLook_t {
  size_t resident = 0;
  bool kept = false;
  bool withinKeep = false;  // the last run was applied less than kSideKeepMs ago
  uint32_t giveBacks = 0;
};

stSideLook_t LookAtSide(stEngineWindow_t* r) {
  r->LockDrawForText(2);
  stSideLook_t look;
  look.resident = SideResidentBytes(r);
  look.kept = r->sideKept.load() != 0;
  look.withinKeep = QuorClockMs() - r->pendingScroll.lastRun < kSideKeepMs;
  look.giveBacks = r->sideGiveBacks.load();
  r->UnlockDraw();
  return look;
}

// Waits for the GUI thread to give the side's pages back after a run was applied (the watchdog
// ends a wait that never ends), then the side holds none.
void ExpectSideGivenBack(stEngineWindow_t* r) {
  const stSideLook_t now = LookAtSide(r);
  if (now.kept) {
    // Just applied: the pages stay until the window has been idle a while.
    if (now.withinKeep) {
      EXPECT_GT(now.resident, 0u);
    }
    while (r->sideGiveBacks.load() == now.giveBacks) Sleep(1);
  }
  const stSideLook_t after = LookAtSide(r);
  EXPECT_FALSE(after.kept);
  EXPECT_EQ(after.resident, 0u);
}

// A held-back run takes memory for the rows it scrolls and draws, not for a copy of the whole
// area; applying it keeps the side's pages for the next run, and once the window has stopped
// writing a while the GUI thread gives them back: a window written across its bottom then holds
// no more than one written in its middle. The side's memory is its own on pages this large (on
// small ones it stays, under about 1 MB). Runs short and longer than the area, ended by a
// present, a read and a clear, must still leave the immediate scrolls' bytes, the runs after a
// give-back too.
TEST(MarkupText, HeldBackRunsHoldMemoryForTheirOwnRowsUntilIdle) {
  QUOR_WATCHDOG(120);
  for (const SIZE page : {SIZE{600, 600}, SIZE{1200, 800}}) {
    SCOPED_TRACE(page.cx);
    // Four lines scroll four line steps; their bands, and their ink above and under the bottom,
    // reach a few line heights more.
    auto fewLines = [page](int from) {
      return [page, from](stEngineWindow_t* r) {
        BottomLines(r, from, 4);
        if (!r->pendingScroll.active) return;
        const size_t rows = (size_t)(10 * (r->lineHeight + r->lineGap));
        EXPECT_GT(SideResidentBytes(r), 0u);
        EXPECT_LE(SideResidentBytes(r), rows * (size_t)page.cx * 4 + 2 * (size_t)sysconf(_SC_PAGESIZE));
      };
    };
    const int pastTheArea = page.cy / 15 + 10;
    const std::vector<stHeldStep_t> steps = {
        {"a few lines", fewLines(0), true},
        {"a present",
         [&](stEngineWindow_t* r) {
           r->Blit(true);
           ExpectSideGivenBack(r);
         },
         false},
        {"a run longer than the area", [=](stEngineWindow_t* r) { BottomLines(r, 4, pastTheArea); }, true},
        {"a read",
         [&](stEngineWindow_t* r) {
           (void)BufferPixel(r, 20, page.cy - 30);
           ExpectSideGivenBack(r);
         },
         false},
        {"a few lines after it", fewLines(100), true},
        {"more lines and a clear",
         [&](stEngineWindow_t* r) {
           BottomLines(r, 104, 30, "{red}x{}");
           r->Cls(-1, -1);
           ExpectSideGivenBack(r);
         },
         false},
        {"a few lines on the clear page", fewLines(200), true},
    };
    CheckHeldBackSteps(steps, page, true);
  }
}

// Minor page faults of the calling thread so far.
long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// A digest of the back buffer's size and pixels, read under the draw lock as SameBuffers reads them.
uint64_t BufferDigest(stEngineWindow_t* r) {
  CDrawLock hold(r, 2);
  const size_t words = r->DibRowWords(r->dibWidth, r->dibHeight);
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
  mix((uint64_t)r->dibWidth << 32 | (uint32_t)r->dibHeight);
  for (int y = 0; y < r->dibHeight; y++) {
    const uint32_t* row = r->dibBits + (size_t)y * words;
    for (int x = 0; x < r->dibWidth; x++) mix(row[x]);
  }
  return digest;
}

// Frames of lines written across the bottom, each ended by a present, as a script writes them
// frame after frame: the side's pages stay from one frame to the next (its rows are not faulted
// in and cleared again every frame), with the immediate scrolls' bytes; once the frames stop, the
// GUI thread gives the pages back with no further call, and the frames after it still give the
// same bytes.
TEST(MarkupText, SideRowsKeepTheirPagesWhileFramesGoOnWritingAtTheBottom) {
  QUOR_WATCHDOG(120);
  const SIZE size{1200, 800};
  stPage_t held(size.cx, size.cy), direct(size.cx, size.cy);
  auto lines = [](stEngineWindow_t* r, int n) {
    for (int i = 0; i < 30; i++) {
      r->writePos = {(i * 37) % 700, r->textArea.bottom - 6};
      r->WriteMarkupText(("frame " + std::to_string(n) + " line " + std::to_string(i)).c_str(), false);
    }
    r->Update(0, false, false);  // as WindowUpdate ends a frame
  };
  auto directLines = [&](int n) {
    stEngineWindow_t::HoldBackTextScrolls(false);
    lines(direct.r, n);
    stEngineWindow_t::HoldBackTextScrolls(true);
  };
  auto directFrame = [&](int n) {
    directLines(n);
    ASSERT_TRUE(SameBuffers(held.r, direct.r));
  };
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  // The resident bytes after the frame before (0: none yet).
  size_t kept = 0;
  stSideLook_t before = LookAtSide(held.r);
  int n = 0, looked = 0;
  // Each frame's bytes, compared with the immediate scrolls' frames once the frames are over: the
  // page whose every scroll moves the whole buffer takes longer per frame than the pages are kept,
  // so it is not written between the frames.
  std::vector<uint64_t> digests;
  // Frames until four were seen from start to end with no give-back since the frame before them:
  // a thread held up past the keeping time between two frames may rightly see the pages go.
  for (; looked < 4 && n < 40; n++) {
    SCOPED_TRACE(n);
    const long faults = ThreadFaults();
    lines(held.r, n);
    const long frameFaults = ThreadFaults() - faults;
    const stSideLook_t look = LookAtSide(held.r);
    digests.push_back(BufferDigest(held.r));
    const bool stayed = look.giveBacks == before.giveBacks;
    before = look;
    if (look.withinKeep) {
      EXPECT_TRUE(look.kept);
      EXPECT_GT(look.resident, 0u);
    }
    if (stayed && kept > 0) {
      looked++;
      EXPECT_GE(look.resident, kept);
      EXPECT_LT((size_t)frameFaults, kept / page / 2);
    }
    kept = look.resident;
  }
  EXPECT_EQ(looked, 4);
  for (int k = 0; k < n; k++) {
    directLines(k);
    ASSERT_EQ(BufferDigest(direct.r), digests[(size_t)k]) << "frame " << k;
  }
  ASSERT_TRUE(SameBuffers(held.r, direct.r));
  // The script stops: the pages go back with no further call, and the frames after it still give
  // the immediate scrolls' bytes.
  ExpectSideGivenBack(held.r);
  for (int k = 0; k < 3; k++, n++) {
    lines(held.r, n);
    directFrame(n);
  }
}

// The client area as the window's surface shows it and as the back buffer holds it (BGRX).
std::vector<uint32_t> ShownClient(stEngineWindow_t* r) {
  int width = 0, height = 0;
  const long long bytes = quor_test_snapshot_window((uintptr_t)r->hWnd, 1, nullptr, 0, &width, &height);
  std::vector<uint32_t> pixels(bytes > 0 ? (size_t)bytes / 4 : 0);
  if (bytes > 0) quor_test_snapshot_window((uintptr_t)r->hWnd, 1, pixels.data(), bytes, &width, &height);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

std::vector<uint32_t> BufferClient(stEngineWindow_t* r) {
  CDrawLock hold(r, 2);
  const int width = r->clientRect.right, height = r->clientRect.bottom;
  const size_t words = r->DibRowWords(width, height);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) pixels.push_back(r->dibBits[(size_t)y * words + (size_t)x] & 0xFFFFFF);
  return pixels;
}

// The GUI thread paints the window while the caller writes a run of bottom lines: each paint
// takes the draw lock and so applies what is held back first. The buffer ends as the immediate
// scrolls leave it, and the screen shows it.
TEST(MarkupText, PaintsDuringHeldBackScrollsShowAndKeepTheImmediateBytes) {
  QUOR_WATCHDOG(120);
  stPage_t held, direct;
  std::atomic<bool> writing{true};
  std::atomic<int> invalidated{0};
  std::thread painter([&] {
    while (writing.load()) {
      InvalidateRect(held.r->hWnd, nullptr, FALSE);
      invalidated.fetch_add(1);
      Sleep(0);
    }
  });
  // The painter has asked for a paint at least once before the lines start.
  while (invalidated.load() == 0) Sleep(0);
  BottomLines(held.r, 0, 300, "{red}r{}");
  writing.store(false);
  painter.join();
  stEngineWindow_t::HoldBackTextScrolls(false);
  BottomLines(direct.r, 0, 300, "{red}r{}");
  stEngineWindow_t::HoldBackTextScrolls(true);
  EXPECT_TRUE(SameBuffers(held.r, direct.r));
  held.r->Blit(true);
  QuorTest::WaitIdle();
  EXPECT_EQ(ShownClient(held.r), BufferClient(held.r));
}

// A text without a brace skips the markup parser. The same text with an empty tag after it goes
// through the parser (the tag changes nothing); every pixel and the write position must agree.
TEST(MarkupText, TextWithoutTagsGivesTheParsersPixels) {
  QUOR_WATCHDOG(60);
  const std::vector<std::string> texts = {
      "plain",
      "a line and a break\n",
      "two\nlines\r and a return",
      "\n\nleading breaks",
      "symbols } ] ) \xC3\xA9t\xC3\xA9 and digits 0123456789",
      std::string(120, 'w') + " longer than the window",
  };
  for (int wrap = 0; wrap < 2; wrap++)
    for (const std::string& text : texts) {
      SCOPED_TRACE(text + (wrap ? " (wrapping)" : ""));
      stPage_t plain, parsed;
      for (stPage_t* page : {&plain, &parsed}) {
        page->r->wrapOn = wrap;
        page->r->writePos = {10, 90};
      }
      for (int i = 0; i < 4; i++) {
        plain.r->WriteMarkupText(text.c_str(), false);
        parsed.r->WriteMarkupText((text + "{}").c_str(), false);
      }
      EXPECT_EQ(plain.r->writePos.x, parsed.r->writePos.x);
      EXPECT_EQ(plain.r->writePos.y, parsed.r->writePos.y);
      EXPECT_EQ(DifferingPixels(plain, parsed), 0);
    }
}

// A text area reaching past the canvas (a window sized far larger than its buffer can be): the
// writer keeps knowledge only of the rows on the canvas, so a line written far past it costs no
// more than the canvas, and scrolling still gives the pixels of a whole scroll.
TEST(MarkupText, ATextAreaPastTheCanvasKnowsOnlyTheCanvasRows) {
  QUOR_WATCHDOG(60);
  stPage_t fast, whole;
  constexpr int kFar = 1 << 28;
  auto lines = [](stEngineWindow_t* r, int count) {
    for (int i = 0; i < count; i++) r->WriteMarkupText(("line " + std::to_string(i) + "\n").c_str(), false);
  };
  const std::vector<std::function<void(stEngineWindow_t*)>> steps = {
      [&](stEngineWindow_t* r) { lines(r, 12); },
      [&](stEngineWindow_t* r) {
        r->textArea = RECT{0, 0, kFar, kFar};
        r->writePos = {kFar, kFar};
        r->WriteMarkupText("far", false);
      },
      [&](stEngineWindow_t* r) {
        r->textArea = RECT{0, 0, 300, r->dibHeight + 40};
        r->writePos = {0, r->dibHeight - 30};
        lines(r, 6);
      },
      [&](stEngineWindow_t* r) {
        r->textArea = RECT{0, r->dibHeight + 10, 300, r->dibHeight + 400};
        r->writePos = {0, r->dibHeight + 380};
        lines(r, 3);
      },
  };
  for (const auto& step : steps) {
    step(fast.r);
    EXPECT_LE(fast.r->textInk.right.size(), (size_t)fast.r->dibHeight);
    ASSERT_TRUE(whole.r->BeginDrawHold(2));
    step(whole.r);
    whole.r->EndDrawHold();
  }
  ASSERT_EQ(fast.r->dibWidth, whole.r->dibWidth);
  ASSERT_EQ(fast.r->dibHeight, whole.r->dibHeight);
  EXPECT_EQ(DifferingPixels(fast, whole), 0);
}

TEST(MarkupText, ExpandingAndDeeplyNestedTagsStayInBounds) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  std::string fonts;
  for (int i = 0; i < 240; i++) fonts += "{9}";
  page.r->WriteMarkupText((fonts + "x").c_str(), false);
  std::string nested;
  for (int i = 0; i < 150; i++) nested += "{red}";
  for (int i = 0; i < 160; i++) nested += "{}";
  page.r->WriteMarkupText((nested + "y").c_str(), false);
  EXPECT_EQ(GetTextColor(page.r->hDrawDC), kBlack);
  EXPECT_FALSE(page.r->drawLock->IsHeld());
}

// A size tag whose description ends in NAME writes its text instead of hanging the window.
TEST(MarkupText, SizeTagEndingInNameReturns) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  page.r->WriteMarkupText("{1,N}x", false);
  EXPECT_FALSE(page.r->drawLock->IsHeld());
}

// A size tag names the Arial record of its content, made from "Arial," and the content, which the
// description reader reads as it reads any description ("20pt" is the number 2708).
TEST(MarkupText, SizeTagsNameArialRecords) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = QuorTest::Engine();
  stPage_t page;
  page.r->WriteMarkupText("{1zzz,1114794}H{}{7zz}H{20pt}H{}", false);
  EXPECT_NE(e->FindFontRecord("Arial1zzz,1114794"), nullptr);
  EXPECT_NE(e->FindFontRecord("Arial7zz"), nullptr);
  ASSERT_NE(e->FindFontRecord("Arial20pt"), nullptr);
  EXPECT_STREQ(e->FindFontRecord("Arial20pt")->description, "Arial,20pt");
  // "20px" holds the tag word X: a column without "=", which ends the parse before any font.
  page.r->WriteMarkupText("{red}H{20px}H", false);
  EXPECT_EQ(e->FindFontRecord("Arial20px"), nullptr);
  EXPECT_EQ(e->FindFontRecord("Arial20pt")->height, -2708);
  EXPECT_EQ(e->FindFontRecord("Arial1zzz,1114794")->height, -9214);
  EXPECT_EQ(e->FindFontRecord("Arial1zzz,1114794")->width, -1114794);
  page.r->WriteMarkupText("{19,bold}H{}{21 }H", false);
  ASSERT_NE(e->FindFontRecord("Arial19,bold"), nullptr);
  EXPECT_EQ(e->FindFontRecord("Arial19,bold")->weight, 700);
  EXPECT_NE(e->FindFontRecord("Arial21 "), nullptr);
  // The size is the value of the leading digits: 0020 is 20, 1000 and more name no record.
  page.r->WriteMarkupText("{0020}H{}{1000}H{}{99999999999}H{}", false);
  EXPECT_NE(e->FindFontRecord("Arial0020"), nullptr);
  EXPECT_EQ(e->FindFontRecord("Arial1000"), nullptr);
  EXPECT_EQ(e->FindFontRecord("Arial99999999999"), nullptr);
}

TEST(MarkupText, ColourRingSavesAndRestores) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  stEngineWindow_t* r = page.r;
  ASSERT_TRUE(r->PushColors(RGB(255, 0, 0), (COLORREF)-1));
  EXPECT_EQ(r->fgColor, RGB(255, 0, 0));
  ASSERT_TRUE(r->PopColors(1));
  EXPECT_EQ(r->fgColor, kBlack);
  for (int i = 0; i < 32; i++) ASSERT_TRUE(r->PushColors((COLORREF)-1, (COLORREF)-1));
  EXPECT_FALSE(r->PushColors(RGB(1, 2, 3), (COLORREF)-1));
  EXPECT_EQ(r->fgColor, kBlack);
  r->SetWritePos(INT_MIN, 50);
  EXPECT_EQ(r->writePos.y, 50);
}

}  // namespace

namespace {

TEST(MarkupText, GradientClearIsRedrawnAndItsBrushReplaced) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 100, 100);
  stEngineWindow_t* r = w.window;
  r->Cls((int)RGB(255, 0, 0), (int)RGB(0, 0, 255));
  uint32_t top = BufferPixel(r, 50, 0), bottom = BufferPixel(r, 50, r->clientRect.bottom - 1);
  EXPECT_GE((top >> 16) & 0xFF, 240u);
  EXPECT_GE(bottom & 0xFF, 240u);
  QuorTest::DrawRect(r, RECT{0, 0, 100, 100}, RGB(0, 255, 0));
  HBRUSH before = r->hBgBrush;
  r->Cls(-1, -1);  // the remembered gradient again
  EXPECT_EQ(BufferPixel(r, 50, 0), top);
  EXPECT_NE(r->hBgBrush, before);
  EXPECT_EQ(GetObjectType(before), 0u);  // the old brush was deleted
  LOGBRUSH average{};
  GetObjectW(r->hBgBrush, sizeof(average), &average);
  EXPECT_EQ(average.lbColor, RGB(127, 0, 127));
}

TEST(MarkupText, WriteByIdRefusesABusyWindow) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 60);
  stEngineWindow_t* r = w.window;
  r->ClsBuffer((int)kWhite, -1);
  r->SetTextColor(kBlack);
  ASSERT_TRUE(r->textLock->TryTake());
  EXPECT_EQ(QuorTest::Engine()->WriteTextById(w.id, "busy", false), 1);
  EXPECT_EQ(Ink(r, kBlack, RECT{0, 0, 200, 60}).count, 0);
  r->textLock->Release();
  EXPECT_EQ(QuorTest::Engine()->WriteTextById(w.id, "free", false), 0);
  EXPECT_GT(Ink(r, kBlack, RECT{0, 0, 200, 60}).count, 0);
  EXPECT_FALSE(r->textLock->IsHeld());
}

}  // namespace

namespace {

TEST(MarkupText, ShadowTextDarkensBelowTheTextAndStaysInPlace) {
  QUOR_WATCHDOG(30);
  stPage_t page;
  stEngineWindow_t* r = page.r;
  r->SetTextColor(RGB(255, 0, 0));
  r->WriteShadowText(60, 40, "Shadow");
  stInk_t red = Ink(r, RGB(255, 0, 0), page.All());
  ASSERT_GT(red.count, 20);
  EXPECT_GE(red.left, 60 - 3 - 1);
  EXPECT_GE(red.top, 40 - 3 - 1);
  // Gray shadow pixels lie right of and below the text's own.
  stInk_t gray{};
  for (COLORREF g : {RGB(140, 140, 140), RGB(180, 180, 180), RGB(110, 110, 110)}) {
    stInk_t one = Ink(r, g, page.All());
    gray.count += one.count;
    gray.bottom = std::max(gray.bottom, one.bottom);
  }
  EXPECT_GT(gray.count, 20);
  EXPECT_GT(gray.bottom, red.bottom);
  // The composed area went back where it was taken: the window's corner is still white.
  EXPECT_EQ(BufferPixel(r, 1, 1), Bgrx(kWhite));
  EXPECT_EQ(BufferPixel(r, 299, 119), Bgrx(kWhite));
  EXPECT_FALSE(r->drawLock->IsHeld());
  EXPECT_FALSE(r->shadowTextLock->IsHeld());
}

}  // namespace
