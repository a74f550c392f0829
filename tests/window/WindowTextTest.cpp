// CWindow's text output, fonts and text colours: writes with tags, fonts and colours at the write
// position, the options that last one call, placed lines, printf output under another thread's
// write, the font and colour stacks, measuring, and the neutral answers of an unbound window.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>

#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// NewTextWindow clears to this colour, so a pixel that differs from Bgrx(kWhite) has been drawn on
// since.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Pairs the CWindow under test with its engine record, so a test can write through w and read the
// stored state through r. Nothing is released automatically: a test ends with DestroyBound(t.w),
// and r is not read after that.
struct stTextWindow_t {
  CWindow* w = nullptr;
  stEngineWindow_t* r = nullptr;
};

// A bound window cleared to white, writing black text from its top-left corner.
stTextWindow_t NewTextWindow(int width = 320, int height = 200) {
  CWindow* w = NewBoundWindow(40, 40, width, height, "text");
  stEngineWindow_t* r = RecordOf(w);
  // The clear comes first so that leftover pixels can't be counted as ink. Black on white is also
  // what IsDark relies on in the tests below.
  r->Cls((int)kWhite, -1);
  r->SetTextColor(RGB(0, 0, 0));
  w->SetWritePos(0, 0);
  return {w, r};
}

// Red sits in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF. Pure red,
// 0xFF0000, passes; white fails because its green is 255, and a half-blended edge such as (255,
// 128, 128) fails too, so only solid ink counts.
bool IsRed(uint32_t bgrx) {
  int r = (bgrx >> 16) & 255, g = (bgrx >> 8) & 255, b = bgrx & 255;
  return r > 150 && g < 100 && b < 100;
}
// All three channels must be low, so red or blue text never counts as dark, nor does a mid-grey
// edge pixel of 128. This lets a test tell untagged black text from coloured text.
bool IsDark(uint32_t bgrx) {
  int r = (bgrx >> 16) & 255, g = (bgrx >> 8) & 255, b = bgrx & 255;
  return r < 100 && g < 100 && b < 100;
}

// Pixels of the back buffer within [left, right) x [top, bottom) that match.
template <class Match>
int CountPixels(stEngineWindow_t* r, int left, int top, int right, int bottom, Match match) {
  int n = 0;
  for (int y = top; y < bottom; y++)
    for (int x = left; x < right; x++)
      if (match(BufferPixel(r, x, y))) n++;
  return n;
}

// The picture is taken from the window handle, not from the back buffer, so the buffer is first
// pushed out and the window left to settle. The pixel counts read the buffer directly and don't
// need this step.
void Snapshot(stTextWindow_t& t, const char* name) {
  t.r->Update(0, true, false);
  WaitIdle();
  SaveWindowPng(t.w->GetWindowHandle(), name);
}

}  // namespace

// [SECTION] Writing

TEST(CWindowText, WritesTagsFontsAndColoursAtTheWritePosition) {
  stTextWindow_t t = NewTextWindow();
  t.w->SetWritePos(20, 30);
  t.w->Write("Plain {red}red");
  POINT after = t.w->GetWritePos();
  EXPECT_EQ(after.y, 30);
  EXPECT_GT(after.x, 60);
  // The right bound is the position the write left behind, so these counts also depend on that
  // position lying past the ink of both words.
  EXPECT_GT(CountPixels(t.r, 20, 30, after.x, 50, IsDark), 20) << "black text right of the position";
  EXPECT_GT(CountPixels(t.r, 20, 30, after.x, 50, IsRed), 20) << "the tag turned the rest red";
  EXPECT_EQ(CountPixels(t.r, 0, 0, 320, 29, [](uint32_t p) { return p != Bgrx(kWhite); }), 0)
      << "nothing above the write position";
  EXPECT_EQ(t.r->fgColor, RGB(0, 0, 0)) << "the tag's colour ends with the write";

  t.w->SetWritePos(20, 80);
  HFONT before = t.w->GetCurrentFont();
  t.w->Write("Big blue", kw::Font("Arial,36") + kw::TextColor(RgbColor(0, 0, 255)));
  EXPECT_EQ(t.w->GetCurrentFont(), before) << "the option font lasts one call";
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(0, 0, 0)) << "the option colour lasts one call";
  // Green is not tested: on a white ground with black, red and blue text, high blue with low red
  // already singles out the blue letters.
  auto blue = [](uint32_t p) { return (p & 255) > 150 && ((p >> 16) & 255) < 100; };
  EXPECT_GT(CountPixels(t.r, 20, 100, 200, 116, blue), 50) << "36-pixel letters reach below y 100";

  t.w->SetWritePos(20, 140);
  t.w->Write("on yellow", kw::BgColor("yellow"));
  auto yellow = [](uint32_t p) {
    return (p & 255) < 80 && ((p >> 8) & 255) > 200 && ((p >> 16) & 255) > 200;
  };
  EXPECT_GT(CountPixels(t.r, 20, 140, 120, 156, yellow), 100) << "opaque yellow behind the text";
  Snapshot(t, "cwindow-text-write.png");
  DestroyBound(t.w);
}

TEST(CWindowText, NothingToWriteAppliesNoOption) {
  stTextWindow_t t = NewTextWindow();
  for (const char* text : {(const char*)nullptr, ""}) {
    t.w->SetWritePos(5, 6);
    // The options here would turn the text red and move it to (50, 60). With nothing to write,
    // neither may take effect, not even the position, which a normal write would have moved.
    t.w->Write(text, kw::TextColor(RgbColor(255, 0, 0)) + kw::Pos(POINT{50, 60}));
    EXPECT_EQ(t.w->GetFgColor(), RgbColor(0, 0, 0));
    EXPECT_EQ(t.w->GetWritePos().x, 5);
    EXPECT_EQ(t.w->GetWritePos().y, 6);
  }
  // The line break form ignores its options and only breaks the line.
  t.w->SetWriteIndent(12);
  // Starting at x 40 with an indent of 12 makes the break visible: x must drop to 12. The upper
  // limit of 60 for y shows that the option's y of 150 was not used.
  t.w->SetWritePos(40, 10);
  t.w->WritelnDefault(kw::Pos(POINT{200, 150}));
  EXPECT_EQ(t.w->GetWritePos().x, 12);
  EXPECT_GT(t.w->GetWritePos().y, 10);
  EXPECT_LT(t.w->GetWritePos().y, 60);
  DestroyBound(t.w);
}

TEST(CWindowText, NoBackgroundColourSurvivesAWriteWithABackgroundOption) {
  stTextWindow_t t = NewTextWindow();
  // Three times -1 means no background and is stored as 0xFFFFFFFF. White is 0x00FFFFFF, so the
  // save and restore around a write must keep the whole value, or "none" would come back as a real
  // colour.
  ASSERT_TRUE(t.w->SetBgColor(RgbColor(-1, -1, -1)));
  EXPECT_EQ(t.r->bgColor, (COLORREF)-1);
  t.w->Write("x", kw::BgColor(RgbColor(0, 200, 0)));
  EXPECT_EQ(t.r->bgColor, (COLORREF)-1) << "restored as none, not as white";
  DestroyBound(t.w);
}

// Holds a function that builds the option rather than a built option, so each option is created
// inside the Write call that uses it. The lambdas capture nothing and therefore convert to this
// plain function pointer.
struct stRegionCase_t {
  const char* name;
  kwType::ckw (*region)(RECT);
};

TEST(CWindowText, RegionsLendTheirPlaceForOneCall) {
  const stRegionCase_t cases[] = {
      {"position region", [](RECT r) { return kw::SetRegion(r); }},
      // The clip moves the position to the corner while it is set; the caller's comes back.
      {"clip region", [](RECT r) { return kw::ClipRegion(r); }},
  };
  for (const auto& c : cases) {
    stTextWindow_t t = NewTextWindow();
    t.w->SetWritePos(30, 40);
    // The last two RECT fields are a width and a height here, not a right and bottom edge: this
    // region runs from (100, 100) to (250, 140). It lies away from (30, 40), so a position left
    // inside the region would show.
    t.w->Write("region text", c.region(RECT{100, 100, 150, 40}));
    EXPECT_EQ(t.w->GetWritePos().x, 30) << c.name;
    EXPECT_EQ(t.w->GetWritePos().y, 40) << c.name;
    EXPECT_EQ(t.r->hClipRegion, nullptr) << c.name << ": no clip is left behind";
    DestroyBound(t.w);
  }
}

TEST(CWindowText, AClipRegionCutsTheTextAtTheWritePosition) {
  stTextWindow_t t = NewTextWindow();
  SIZE size = t.w->GetTextSize("clipped text");
  // The clip covers the left half of the line only.
  int half = size.cx / 2;
  // The width is half the measured text, so a 70-pixel line would give a clip from x 60 to 95. The
  // position option matches the clip's corner, which puts the start of the text inside and its
  // second half outside.
  t.w->Write("clipped text", kw::Pos(POINT{60, 70}) + kw::ClipRegion(RECT{60, 70, half, size.cy}));
  EXPECT_GT(CountPixels(t.r, 60, 70, 60 + half, 70 + size.cy, IsDark), 20) << "inside the clip";
  EXPECT_EQ(CountPixels(t.r, 60 + half, 0, 320, 200, IsDark), 0) << "cut at the clip's right edge";
  EXPECT_EQ(CountPixels(t.r, 0, 0, 59, 200, IsDark), 0);
  Snapshot(t, "cwindow-text-clip.png");
  DestroyBound(t.w);
}

TEST(CWindowText, AnEarlierClipComesBackAfterAClipRegionWrite) {
  stTextWindow_t t = NewTextWindow();
  ASSERT_TRUE(t.w->ClipWindow(10, 10, 100, 50, false));
  EXPECT_FALSE(t.w->ClipWindow(0, 0, 5, 5, false)) << "a second clip is refused";
  // ClipWindow refuses a second clip while one is set, yet this write brings its own. The checks
  // below prove that the caller's rectangle, not the option's, is in force afterwards.
  t.w->Write("x", kw::ClipRegion(RECT{100, 100, 50, 20}));
  ASSERT_NE(t.r->hClipRegion, nullptr);
  EXPECT_EQ(t.r->clipRect.left, 10);
  // clipRect holds edges although ClipWindow took a size: top 10 plus height 50 gives bottom 60.
  EXPECT_EQ(t.r->clipRect.bottom, 60);
  EXPECT_TRUE(t.w->ResetClip());
  EXPECT_EQ(t.r->hClipRegion, nullptr);
  DestroyBound(t.w);
}

TEST(CWindowText, PositionIndentAndPadding) {
  stTextWindow_t t = NewTextWindow();
  struct stIndentCase_t {
    int given, kept;
  };
  // Setting the indent also moves x to it and leaves y alone; x starts at 100 so that the move
  // shows. The order matters: the last case leaves an indent of 25, which the checks further down
  // rely on.
  for (stIndentCase_t c : {stIndentCase_t{-5, 0}, stIndentCase_t{0, 0}, stIndentCase_t{25, 25}}) {
    t.w->SetWritePos(100, 7);
    t.w->SetWriteIndent(c.given);
    EXPECT_EQ(t.r->leftMargin, c.kept);
    EXPECT_EQ(t.w->GetWritePos().x, c.kept);
    EXPECT_EQ(t.w->GetWritePos().y, 7);
  }
  t.w->SetWritePadding(-3);
  EXPECT_EQ(t.r->lineGap, 0);
  t.w->SetWritePadding(6);
  EXPECT_EQ(t.r->lineGap, 6);
  t.w->SetWritePos(INT_MIN, 50);
  EXPECT_EQ(t.w->GetWritePos().x, 25) << "INT_MIN keeps a coordinate";
  EXPECT_EQ(t.w->GetWritePos().y, 50);

  // The engine path leaves the position after the text, also for WriteXY.
  t.w->WriteXY(40, 60, "abc");
  EXPECT_EQ(t.w->GetWritePos().x, 40 + t.w->GetTextSize("abc").cx);
  EXPECT_EQ(t.w->GetWritePos().y, 60);
  // Rotated or translucent text at a point does not move the write position: the next write
  // continues after the earlier text.
  const POINT after = t.w->GetWritePos();
  for (const kwType::ckw& turned : {kw::AngleDeg(30), kw::Opacity(128)}) {
    t.w->WriteXY(200, 150, "xy", turned);
    EXPECT_EQ(t.w->GetWritePos().x, after.x);
    EXPECT_EQ(t.w->GetWritePos().y, after.y);
  }
  // Writeln breaks the line to the indent, one line plus the padding lower.
  t.w->WritelnXY(POINT{40, 60}, "abc");
  EXPECT_EQ(t.w->GetWritePos().x, 25);
  // The 6 is the padding set above, and it comes on top of the height of the line just written at
  // y 60.
  EXPECT_GE(t.w->GetWritePos().y, 60 + t.w->GetTextSize("abc").cy + 6);
  // An x option is this call's left margin; the window's indent comes back.
  t.w->Write("one\ntwo", kw::Option84(70));
  EXPECT_EQ(t.w->GetWritePos().x, 70 + t.w->GetTextSize("two").cx);
  EXPECT_EQ(t.r->leftMargin, 25);
  DestroyBound(t.w);
}

// [SECTION] Placed lines

TEST(CWindowText, CentredInARegion) {
  struct stCase_t {
    const char* name;
    int padX, padY;
  };
  for (stCase_t c : {stCase_t{"no pad", 0, 0}, stCase_t{"pad", 5, 3}}) {
    stTextWindow_t t = NewTextWindow();
    SIZE size = t.w->GetTextSize("Centre");
    t.w->Write("Centre", kw::SetRegion(RECT{10, 20, 200, 100}) + kw::Center(true) + kw::PadX(c.padX) +
                             kw::PadY(c.padY));
    // The ink shows where the line went: nowhere outside its centred box.
    int left = 10 + c.padX + (200 - size.cx) / 2;
    int top = 20 + c.padY + (100 - size.cy) / 2;
    // Four strips around the expected box must be free of ink. They stay one pixel away from it on
    // the left, top and bottom and two on the right, which leaves room for rounding and glyph
    // overhang.
    EXPECT_EQ(CountPixels(t.r, 0, 0, left - 1, 200, IsDark), 0) << c.name;
    EXPECT_EQ(CountPixels(t.r, left + size.cx + 2, 0, 320, 200, IsDark), 0) << c.name;
    EXPECT_EQ(CountPixels(t.r, 0, 0, 320, top - 1, IsDark), 0) << c.name;
    EXPECT_EQ(CountPixels(t.r, 0, top + size.cy + 1, 320, 200, IsDark), 0) << c.name;
    EXPECT_GT(CountPixels(t.r, left, top, left + size.cx, top + size.cy, IsDark), 30) << c.name;
    if (c.padX == 0) Snapshot(t, "cwindow-text-centred.png");
    DestroyBound(t.w);
  }
}

TEST(CWindowText, PlacedLinesKeepTheirTagsAndTheWindowFontComesBack) {
  stTextWindow_t t = NewTextWindow();
  HFONT before = t.w->GetCurrentFont();
  // The first line's tags set a font and a colour; the colour carries over to the next lines.
  t.w->Write("{24}{red}first\nsecond\nthird", kw::JustTopRight(true));
  EXPECT_EQ(t.w->GetCurrentFont(), before);
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(0, 0, 0));
  EXPECT_EQ(CountPixels(t.r, 0, 0, 320, 200, IsDark), 0) << "no line fell back to black";
  SIZE client{0, 0};
  // GetControlSize takes an index one lower than GetWindowIndex() returns, whereas WriteTextById
  // in the printf test takes that value unchanged.
  Engine()->GetControlSize(&client, t.w->GetWindowIndex() - 1);
  // Measured in the font the {24} tag selects, because the window's own font is current again by
  // now and would give another width.
  SIZE first = t.w->GetTextSize(t.w->GetFont("24"), "first");
  // The first line, measured in its own font, ends at the right edge.
  EXPECT_GT(CountPixels(t.r, client.cx - 4, 0, client.cx, first.cy, IsRed), 0);
  EXPECT_GT(CountPixels(t.r, client.cx - first.cx, 0, client.cx - first.cx + 6, first.cy, IsRed), 0);
  // The strip stops two rows short of the first line's height so that ink from the second line
  // can't fall into it.
  EXPECT_EQ(CountPixels(t.r, 0, 0, client.cx - first.cx - 2, first.cy - 2, IsRed), 0);
  Snapshot(t, "cwindow-text-placed.png");
  DestroyBound(t.w);
}

// [SECTION] printf output

TEST(CWindowText, PrintfWaitsForAnotherThreadsWrite) {
  stTextWindow_t t = NewTextWindow();
  // If printfXY never got the lock, writer.join() would wait for good; the watchdog is there for
  // that case.
  CWatchdog watchdog(60, "printfXY waiting for the text lock");
  ASSERT_TRUE(t.r->LockText());
  // This call comes from the thread that already holds the lock and is still turned away, so the
  // lock does not let its holder in a second time. Passing false makes the writer return 1 instead
  // of waiting.
  EXPECT_EQ(Engine()->WriteTextById(t.w->GetWindowIndex(), "dropped", false), 1)
      << "the trying writer gives up";
  std::atomic<bool> started{false}, done{false};
  std::thread writer([&] {
    started = true;
    t.w->printfXY(10, 10, "%s %d", "value", 42);
    done = true;
  });
  while (!started) std::this_thread::yield();
  // This holds however the threads are scheduled: done is set only after printfXY returns, and
  // that can't happen before the Release below. The Release must also come before join, or both
  // threads would wait on each other.
  EXPECT_FALSE(done.load());
  t.r->textLock->Release();
  writer.join();
  EXPECT_TRUE(done.load());
  EXPECT_GT(t.w->GetWritePos().x, 40) << "written once the lock was free";
  EXPECT_GT(CountPixels(t.r, 10, 10, 100, 26, IsDark), 20);
  DestroyBound(t.w);
}

TEST(CWindowText, PrintfKeepsTheFirst10239Characters) {
  stTextWindow_t t = NewTextWindow(200, 100);
  // With wrapping on, text this long would break at the 200-pixel window, and the final x would
  // give the width of the last line instead of the whole text.
  stEngineWindow_t::SetWordWrap(t.r, false);
  std::string long20000(20000, 'i');
  SIZE kept = t.w->GetTextSize(std::string(10239, 'i').c_str());
  SIZE oneMore = t.w->GetTextSize(std::string(10240, 'i').c_str());
  // Makes sure that one more letter changes the measured width; otherwise the equality below could
  // not tell a cut at 10239 from one at 10240.
  ASSERT_LT(kept.cx, oneMore.cx);
  t.w->printfXY(0, 0, "%s", long20000.c_str());
  EXPECT_EQ(t.w->GetWritePos().x, kept.cx);
  DestroyBound(t.w);
}

// [SECTION] Fonts and colours

TEST(CWindowFonts, DefaultFontAndNamedTagFonts) {
  stTextWindow_t t = NewTextWindow();
  HFONT before = t.w->GetCurrentFont();
  EXPECT_EQ(t.w->GetDefaultFont(0), nullptr);
  EXPECT_EQ(t.w->GetCurrentFont(), before);
  HFONT f14 = t.w->GetDefaultFont(14);
  ASSERT_NE(f14, nullptr);
  EXPECT_EQ(t.w->GetCurrentFont(), f14);
  // A negative lfHeight asks GDI for a character height of 14 rather than a cell height, which
  // would include the internal leading.
  EXPECT_EQ(FontOf(f14).lfHeight, -14);

  HFONT big = t.w->GetFont("Arial,40", "bigtitle");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(t.w->GetCurrentFont(), f14) << "GetFont does not select";
  // The tag name was registered as "bigtitle", so this lookup shows that case is ignored.
  EXPECT_EQ(t.w->FindTagFont("BigTitle"), big);
  EXPECT_EQ(t.w->FindTagFont("Arial,14"), f14) << "known by its description too";
  EXPECT_EQ(t.w->FindTagFont("Nothing,77"), nullptr);
  EXPECT_EQ(t.w->FindTagFont(""), f14);
  CString name;
  EXPECT_STREQ(t.w->GetFontName(name, f14).GetText(), "Arial,14");
  EXPECT_STREQ(t.w->GetFontName(name, nullptr).GetText(), "");
  DestroyBound(t.w);
}

TEST(CWindowFonts, PushRestoreAndMeasuringLeaveTheRingAsItWas) {
  stTextWindow_t t = NewTextWindow();
  HFONT first = t.w->GetCurrentFont();
  SIZE small = t.w->GetTextSize("Hello");
  SIZE big = t.w->GetTextSize("Arial,30", "Hello");
  EXPECT_GT(big.cy, small.cy);
  EXPECT_GE(big.cy, 30);
  EXPECT_EQ(t.w->GetCurrentFont(), first);
  EXPECT_EQ(t.r->fontRingCount, 0);

  // Fill the ring: measuring in another font must still put the font back and pop nothing.
  HFONT f20 = t.w->GetFont("Arial,20");
  // Pushing the same font again still takes an entry each time, which is how the ring gets filled
  // with a single description.
  for (int i = 0; i < kFontRingSize; i++) t.w->PushFont("Arial,20");
  EXPECT_EQ(t.r->fontRingCount, kFontRingSize);
  EXPECT_EQ(t.w->GetCurrentFont(), f20);
  HFONT f30 = t.w->GetFont("Arial,30");
  SIZE measured = t.w->GetTextSize(f30, "Hello");
  EXPECT_EQ(measured.cy, big.cy);
  EXPECT_EQ(t.w->GetCurrentFont(), f20);
  EXPECT_EQ(t.r->fontRingCount, kFontRingSize);
  SIZE viaText{};
  EXPECT_TRUE(t.w->MeasureTextInFont("Arial,30", "Hello", viaText));
  EXPECT_EQ(viaText.cy, big.cy);
  EXPECT_EQ(t.r->fontRingCount, kFontRingSize);
  // A push on the full ring still makes its font current.
  EXPECT_EQ(t.w->PushFont("Arial,30"), f30);
  EXPECT_EQ(t.w->GetCurrentFont(), f30);
  // The extra push above was not recorded: the count stays within the ring, and going back
  // kFontRingSize steps still reaches the font from before the loop. Had it displaced the oldest
  // entry, first would be lost.
  EXPECT_EQ(t.w->RestoreFont(kFontRingSize), first);
  EXPECT_EQ(t.r->fontRingCount, 0);

  SIZE none{};
  EXPECT_TRUE(t.w->MeasureText("", none));
  EXPECT_EQ(none.cx, 0);
  EXPECT_FALSE(t.w->MeasureTextInFont("Arial,30", "", none));
  SIZE chars = t.w->GetCharSize(f30);
  EXPECT_GE(chars.cy, 30);
  EXPECT_EQ(t.w->GetCurrentFont(), first);
  EXPECT_GT(t.w->GetCharWidth(), 0);
  DestroyBound(t.w);
}

TEST(CWindowFonts, Colours) {
  stTextWindow_t t = NewTextWindow();
  EXPECT_FALSE(t.w->SetFgColor(RgbColor(-1, -1, -1)));
  // 256 is one past the top of a channel. The text colour refuses such a value and keeps the old
  // one, while the background colour below accepts it and clamps.
  EXPECT_FALSE(t.w->SetFgColor(RgbColor(256, 0, 0)));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(0, 0, 0));
  EXPECT_TRUE(t.w->SetFgColor(RgbColor(1, 2, 3)));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(1, 2, 3));

  struct stBgCase_t {
    RgbColor given;
    COLORREF stored;
  };
  // Only all three channels at -1 mean "none". A single -1 is an out-of-range channel and is
  // clamped, so (-1, 5, 5) becomes (0, 5, 5).
  const stBgCase_t bg[] = {
      {RgbColor(-1, -1, -1), (COLORREF)-1},
      {RgbColor(10, 20, 30), RGB(10, 20, 30)},
      // Out of range is held at the ends, never wrapped to the low byte (300 would give 44).
      {RgbColor(300, 0, 0), RGB(255, 0, 0)},
      {RgbColor(-1, 5, 5), RGB(0, 5, 5)},
  };
  for (const auto& c : bg) {
    EXPECT_TRUE(t.w->SetBgColor(c.given));
    EXPECT_EQ(t.r->bgColor, c.stored) << c.given.red << "," << c.given.green << "," << c.given.blue;
  }

  t.w->SetBgColor(RgbColor(7, 8, 9));
  // A call with no colour on either side changes nothing but still takes a ring entry. That is why
  // two pops follow: the first undoes the red and blue pair, the second only removes this entry.
  EXPECT_TRUE(t.w->SetTextColors(RgbColor(-1, -1, -1), RgbColor(-1, -1, -1)));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(1, 2, 3));
  EXPECT_TRUE(t.w->SetTextColors(RgbColor(200, 0, 0), RgbColor(0, 0, 200)));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(200, 0, 0));
  EXPECT_EQ(t.w->GetBgColor(), RgbColor(0, 0, 200));
  EXPECT_TRUE(t.w->PopColors(1));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(1, 2, 3));
  EXPECT_EQ(t.w->GetBgColor(), RgbColor(7, 8, 9));
  EXPECT_TRUE(t.w->PopColors(1));
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(1, 2, 3));
  for (int i = 0; i < 32; i++) EXPECT_TRUE(t.w->SetTextColors(RgbColor(9, 9, 9), RgbColor(-1, -1, -1)));
  // The 33rd entry is refused and its colour not applied, so (9, 9, 9) stays. A font push on a
  // full ring differs: it still makes its font current.
  EXPECT_FALSE(t.w->SetTextColors(RgbColor(50, 50, 50), RgbColor(-1, -1, -1))) << "a full ring refuses";
  EXPECT_EQ(t.w->GetFgColor(), RgbColor(9, 9, 9));
  // The return value is the size kept, and 0 is raised to 1.
  EXPECT_EQ(t.w->SetPenSize(0), 1);
  EXPECT_EQ(t.w->SetPenSize(4), 4);
  DestroyBound(t.w);
}

// The font text of an option chain; the chain's temporaries live to the end of the caller's full
// expression, so it is built in the call.
std::string FontTextOf(const kwType::ckw& options) {
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // The result is copied into a std::string, so the text stays valid after the table and the
  // returned value are gone.
  return KeywordValueText(table, "dflt").GetText();
}

TEST(CWindowFonts, KeywordValueText) {
  Engine();
  // Integer, float and text sizes are kept side by side in the table, so both options of a chain
  // are present and precedence decides. An integer of 0 counts as not given; text beats an integer
  // even when the integer comes later in the chain.
  EXPECT_EQ(FontTextOf(kw::Font(0) + kw::Font(12.5f)), "12.5") << "float when the int is 0";
  EXPECT_EQ(FontTextOf(kw::Font(20)), "20");
  EXPECT_EQ(FontTextOf(kw::Font("Courier New,11") + kw::Font(20)), "Courier New,11") << "text wins";
  EXPECT_EQ(FontTextOf(kwType::ckw()), "dflt") << "nothing given";
  // A font object gives the description the engine keeps it under.
  HFONT font = CWindow::GetMainWindow()->GetFont("Arial,23", nullptr);
  kwType::ckw object = kw::Font(font);
  stKwTable_t table;
  kwType::BuildKwTable(&object, &table);
  CString text;
  EXPECT_TRUE(GetFontText(table, text));
  EXPECT_STREQ(text.GetText(), "Arial,23");
}

TEST(CWindowFonts, ResolveColor) {
  Engine();
  const char* red = "red";
  const char* nothing = "no such colour";
  RgbColor given(1, 2, 3), invalid(300, 0, 0), out(9, 9, 9);
  EXPECT_TRUE(ResolveColor(&given, &red, out));
  EXPECT_EQ(out, given);
  // The invalid record is passed over and the name is tried next. ResolveColorOr below is
  // stricter: once a record is given but invalid it returns the default and never looks at the
  // name, which counts only when the record pointer is null.
  EXPECT_TRUE(ResolveColor(&invalid, &red, out));
  EXPECT_EQ(out, RgbColor(255, 0, 0));
  out = RgbColor(9, 9, 9);
  EXPECT_FALSE(ResolveColor(nullptr, &nothing, out));
  // A failed lookup must leave the output alone, hence the reset to (9, 9, 9) just before the
  // call.
  EXPECT_EQ(out, RgbColor(9, 9, 9));
  RgbColor dflt(4, 5, 6);
  EXPECT_EQ(ResolveColorOr(out, &invalid, &red, dflt), dflt) << "a given invalid record gives the default";
  EXPECT_EQ(ResolveColorOr(out, nullptr, &red, dflt), RgbColor(255, 0, 0));
  EXPECT_EQ(ResolveColorOr(out, nullptr, &nothing, dflt), dflt);
}

// [SECTION] Unbound

TEST(CWindowText, UnboundWindowAnswersNeutrally) {
  stTextWindow_t t = NewTextWindow();
  // The CWindow object is still called after this, now without an engine window behind it. The
  // loop checks that it answers just as the shared fallback object does.
  DestroyBound(t.w);
  for (CWindow* w : {t.w, &CWindow::Fallback()}) {
    w->Write("x", kw::TextColor(RgbColor(1, 1, 1)));
    w->Writeln("x");
    w->WriteXY(1, 2, "x");
    w->printfXY(1, 2, "%d", 3);
    EXPECT_EQ(w->GetWritePos().x, 0);
    EXPECT_FALSE(w->ClipWindow(0, 0, 5, 5, false));
    EXPECT_FALSE(w->ResetClip());
    EXPECT_EQ(w->GetFont("Arial,20"), nullptr);
    EXPECT_EQ(w->SetFont("Arial,20"), nullptr);
    EXPECT_EQ(w->PushFont("Arial,20"), nullptr);
    EXPECT_EQ(w->RestoreFont(1), nullptr);
    EXPECT_EQ(w->GetCurrentFont(), nullptr);
    EXPECT_FALSE(w->SetFgColor(RgbColor(1, 1, 1)));
    EXPECT_FALSE(w->SetBgColor(RgbColor(1, 1, 1)));
    EXPECT_FALSE(w->SetTextColors(RgbColor(1, 1, 1), RgbColor(1, 1, 1)));
    EXPECT_EQ(w->GetFgColor(), RgbColor(0, 0, 0));
    // The draw colour answers "none" here, while the text colour answers black.
    EXPECT_EQ(w->GetDrawColor(), RgbColor(-1, -1, -1));
    EXPECT_EQ(w->SetPenSize(3), 0);
    EXPECT_EQ(w->GetTextSize("abc").cx, 0);
    // Starts at 1 so that the 0 below shows the size is cleared even when measuring fails.
    SIZE s{1, 1};
    EXPECT_FALSE(w->MeasureTextInFont("Arial,20", "abc", s));
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(w->GetCharWidth(), 0);
  }
}
