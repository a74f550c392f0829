// The font cache: fonts no DC holds keep no more than the budget together, least recently drawn
// let go first, fonts a DC holds keep all; text drawn after a font let go is the same, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Win32.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/FontInternal.h"
#include "support/DibCanvas.h"

namespace {

HFONT Font(int height, const wchar_t* face = L"Arial", int weight = FW_NORMAL,
           DWORD quality = CLEARTYPE_QUALITY, DWORD underline = 0) {
  return CreateFontW(height, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, 0, 0, quality, VARIABLE_PITCH,
                     face);
}

size_t Kept(HFONT font) { return Gdi::Find<Gdi::CFontObj>(font)->keptBytes.load(); }

// The budget for one test, the usual one back after it.
struct stBudget_t {
  explicit stBudget_t(size_t bytes) : before(Gdi::SetIdleFontBudget(bytes)) {}
  ~stBudget_t() { Gdi::SetIdleFontBudget(before); }
  size_t before;
};

// The pixels of a text drawn in a font on a canvas of its own; the font is selected for the
// drawing only, so that afterwards no DC holds it.
std::vector<unsigned char> Drawn(HFONT font, const std::wstring& text, int width, int height, int y = 2) {
  CDibCanvas canvas(width, height, RGB(250, 245, 230));
  HGDIOBJ old = SelectObject(canvas.Dc(), font);
  SetTextColor(canvas.Dc(), RGB(20, 40, 160));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  TextOutW(canvas.Dc(), 4, y, text.c_str(), (int)text.size());
  RECT box{4, height / 2, width - 4, height};
  DrawTextW(canvas.Dc(), text.c_str(), (int)text.size(), &box, DT_WORDBREAK);
  SelectObject(canvas.Dc(), old);
  return {canvas.Bits(), canvas.Bits() + (size_t)width * height * 4};
}

TEST(FontCacheTest, TextDrawnAfterItsFontsWereLetGoIsTheSame) {
  // Sizes composited from masks, one left to Cairo (glyphs past the masks' largest), and the runs
  // Cairo draws whole: without anti-aliasing, underlined, with glyphs from a fallback face.
  const std::wstring text = L"Hg fox \u00e9\u00df \u0416\u03a9\u2192\u4e2d wraps round";
  const struct {
    int height;
    const wchar_t* face;
    int weight;
    DWORD quality, underline;
    std::wstring text;
    int y;
  } fonts[] = {
      {-9, L"Arial", FW_NORMAL, CLEARTYPE_QUALITY, 0, text, 2},
      {-13, L"Times New Roman", FW_BOLD, 0, 0, text, 2},
      {-20, L"Courier New", FW_NORMAL, 0, 0, text, 2},
      {-37, L"Arial", FW_BOLD, 0, 0, text, 2},
      {-96, L"Arial", FW_NORMAL, 0, 0, text, 2},
      {-1500, L"Arial", FW_NORMAL, 0, 0, L"Hg\u00e9", -1150},  // the tops of its letters show
      {-17, L"Arial", FW_NORMAL, NONANTIALIASED_QUALITY, 0, text, 2},
      {-24, L"Times New Roman", FW_NORMAL, 0, 1, text, 2},
  };
  constexpr int kWidth = 700, kHeight = 360;
  stBudget_t budget(size_t{1} << 30);  // all kept while drawn first
  const int liveBefore = Gdi::LiveScaledFonts();
  const auto blank = Drawn((HFONT)GetStockObject(SYSTEM_FONT), L"", kWidth, kHeight);
  std::vector<HFONT> handles;
  std::vector<std::vector<unsigned char>> first;
  for (const auto& f : fonts) {
    handles.push_back(Font(f.height, f.face, f.weight, f.quality, f.underline));
    first.push_back(Drawn(handles.back(), f.text, kWidth, kHeight, f.y));
    EXPECT_GT(Kept(handles.back()), 0u);
    EXPECT_TRUE(first.back() != blank) << "nothing drawn in font " << handles.size() - 1;
  }
  EXPECT_GE(Gdi::LiveScaledFonts(), liveBefore + (int)std::size(fonts));
  // A budget of nothing lets go of all that fonts no DC holds: Cairo's scaled fonts too, which it
  // would otherwise keep after their release.
  Gdi::SetIdleFontBudget(0);
  EXPECT_EQ(Gdi::IdleFontBytes(), 0u);
  for (HFONT h : handles) EXPECT_EQ(Kept(h), 0u);
  EXPECT_LE(Gdi::LiveScaledFonts(), liveBefore);
  // Drawn again, every glyph made anew: the same bytes; and once more with all kept.
  Gdi::SetIdleFontBudget(Gdi::kIdleFontBudget);
  for (int pass = 0; pass < 2; pass++)
    for (size_t i = 0; i < handles.size(); i++) {
      SCOPED_TRACE("font " + std::to_string(i) + ", pass " + std::to_string(pass));
      EXPECT_TRUE(Drawn(handles[i], fonts[i].text, kWidth, kHeight, fonts[i].y) == first[i]);
    }
  for (HFONT h : handles) DeleteObject(h);
}

TEST(FontCacheTest, DistinctSizesKeepNoMoreThanTheBudgetAndFontsInUseKeepAll) {
  // A font a DC holds while the sizes go by: it is never let go of, however old its drawing.
  CDibCanvas held(400, 120);
  HFONT title = Font(-90);
  HGDIOBJ old = SelectObject(held.Dc(), title);
  TextOutW(held.Dc(), 0, 0, L"Title", 5);
  const size_t titleKept = Kept(title);
  // The sizes of a zooming script, each drawn once and kept by the toolkit's font records (here:
  // not deleted), as their glyphs would be without a bound, are several times the budget.
  stBudget_t budget(Gdi::kIdleFontBudget);
  std::vector<HFONT> sizes;
  size_t madeBytes = 0;
  for (int em = 100; em < 900; em += 8) {
    sizes.push_back(Font(-em));
    CDibCanvas canvas(8, 8);  // the glyphs are made whether or not they fall on the canvas
    SelectObject(canvas.Dc(), sizes.back());
    TextOutW(canvas.Dc(), 0, 0, L"Hg", 2);
    madeBytes += Kept(sizes.back());
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    ASSERT_LE(Gdi::IdleFontBytes(), Gdi::kIdleFontBudget) << "after em " << em;
  }
  EXPECT_GT(madeBytes, 2 * Gdi::kIdleFontBudget);
  // The least recently drawn went first: the last size keeps its glyphs, the first none.
  EXPECT_GT(Kept(sizes.back()), 0u);
  EXPECT_EQ(Kept(sizes.front()), 0u);
  EXPECT_EQ(Kept(title), titleKept);
  SelectObject(held.Dc(), old);
  for (HFONT h : sizes) DeleteObject(h);
  DeleteObject(title);
}

TEST(FontCacheTest, FontsLetGoWhileOthersDrawOnOtherThreads) {
  // With a budget of nothing every growth lets go of all that fonts no DC holds, while other
  // threads draw: each thread's text stays what it drew alone.
  stBudget_t budget(0);
  constexpr int kThreads = 4, kRounds = 40, kWidth = 220, kHeight = 50;
  std::vector<std::vector<unsigned char>> alone(kThreads);
  for (int t = 0; t < kThreads; t++) {
    HFONT f = Font(-(14 + 5 * t));
    alone[(size_t)t] = Drawn(f, L"Threads share the cache", kWidth, kHeight);
    DeleteObject(f);
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; round++) {
        // The thread's own size, then a size of no one else's: each drawing grows the cache.
        HFONT own = Font(-(14 + 5 * t)), other = Font(-(30 + kThreads * round + t));
        if (Drawn(own, L"Threads share the cache", kWidth, kHeight) != alone[(size_t)t]) mismatches++;
        Drawn(other, L"Zoom", kWidth, kHeight);
        DeleteObject(own);
        DeleteObject(other);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(Gdi::IdleFontBytes(), 0u);
}

}  // namespace
