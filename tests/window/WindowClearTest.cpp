// CWindow's clearing and backgrounds: colours and gradients in every update mode (with snapshots),
// colours that are refused, the canvas clear, the background picture, a child taking its parent's
// drawing, and bitmaps put on and read back from the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/NameMaps.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

class CWindowClear : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowNameMaps(); }
};

constexpr int kWidth = 120, kHeight = 90;

CWindow* NewBound(const char* options = "") {
  return NewBoundWindow(90, 90, kWidth, kHeight, "clear", options);
}

uint32_t Px(CWindow* w, int x, int y) { return BufferPixel(RecordOf(w), x, y); }

// Channels of a BGRX pixel each within tolerance of the colour's.
bool Near(uint32_t pixel, COLORREF c, int tolerance = 0) {
  uint32_t want = Bgrx(c);
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (int)((pixel >> shift) & 0xFF), b = (int)((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// A bitmap of one colour; rows are given top first where a second colour is asked for.
CBitmap Solid(int width, int height, COLORREF c) {
  CBitmap b(stBitmap24_t::Make(width, height));
  b.Fill(RgbColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  return b;
}

void SetPixel24(stBitmap24_t& b, int x, int yFromTop, COLORREF c) {
  unsigned char* p = b.memory + (size_t)(b.height - 1 - yFromTop) * b.stride + (size_t)x * 3;
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
}

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0),
                   kGrey = RGB(90, 90, 90), kYellow = RGB(250, 220, 0);

}  // namespace

TEST_F(CWindowClear, ColoursAndGradients) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->Cls((int)kRed, -1));
  EXPECT_TRUE(Near(Px(w, 5, 5), kRed));
  EXPECT_TRUE(Near(Px(w, kWidth - 1, kHeight - 1), kRed));
  // A vertical gradient from the first colour at the top to the second at the bottom.
  ASSERT_TRUE(w->Cls(RgbColor(0, 0, 255), RgbColor(255, 255, 0)));
  EXPECT_TRUE(Near(Px(w, 10, 0), kBlue, 8));
  EXPECT_TRUE(Near(Px(w, 10, kHeight - 1), RGB(255, 255, 0), 8));
  // The window's own background is the gradient now, until a plain colour replaces it.
  DrawRect(RecordOf(w), RECT{0, 0, kWidth, kHeight}, kGrey);
  ASSERT_TRUE(w->Cls());
  EXPECT_TRUE(Near(Px(w, 10, 0), kBlue, 8));
  ASSERT_TRUE(w->Cls(RgbColor(0, 160, 0)));
  DrawRect(RecordOf(w), RECT{0, 0, kWidth, kHeight}, kGrey);
  ASSERT_TRUE(w->Cls(RgbColor(-1, -1, -1)));
  EXPECT_TRUE(Near(Px(w, 10, 0), kGreen));
  EXPECT_TRUE(Near(Px(w, 10, kHeight - 1), kGreen));
  // The write position goes back to the top left.
  RecordOf(w)->SetWritePos(30, 40);
  ASSERT_TRUE(w->Cls());
  EXPECT_EQ(RecordOf(w)->writePos.x, 0);
  EXPECT_EQ(RecordOf(w)->writePos.y, 0);
  DestroyBound(w);
}

TEST_F(CWindowClear, ColoursOutOfRangeAreRefusedNotCut) {
  CWindow* w = NewBound();
  const struct {
    RgbColor colour;
    bool pair;  // through the two-colour form, with no second colour
  } refused[] = {
      {RgbColor(300, 0, 0), false}, {RgbColor(-1, 0, 0), false}, {RgbColor(0, 256, 0), false},
      {RgbColor(300, 0, 0), true},  {RgbColor(0, -5, 9), true},
  };
  for (const auto& c : refused) {
    ASSERT_TRUE(w->Cls((int)kGrey, -1));
    bool result = c.pair ? w->Cls(c.colour, RgbColor(-1, -1, -1)) : w->Cls(c.colour);
    EXPECT_FALSE(result) << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
    EXPECT_TRUE(Near(Px(w, 5, 5), kGrey)) << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
    EXPECT_FALSE(w->ClsColor(c.colour));
    EXPECT_TRUE(Near(Px(w, 5, 5), kGrey));
  }
  // A second colour that is no colour leaves a plain fill with the first.
  ASSERT_TRUE(w->Cls(RgbColor(255, 0, 0), RgbColor(300, 0, 0)));
  EXPECT_TRUE(Near(Px(w, 5, kHeight - 1), kRed));
  ASSERT_TRUE(w->ClsColor(RgbColor(0, 0, 255), RgbColor(-7, 0, 0)));
  EXPECT_TRUE(Near(Px(w, 5, kHeight - 1), kBlue));
  DestroyBound(w);
}

TEST_F(CWindowClear, CanvasClearAndColourNames) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->SetCanvasSize(300, 200, false));
  WaitIdle();
  ASSERT_TRUE(w->ClsColor(RgbColor(255, 0, 0)));
  EXPECT_TRUE(Near(Px(w, 250, 150), kRed));
  // The window's clear stays in the client area.
  ASSERT_TRUE(w->Cls((int)kBlue, -1));
  EXPECT_TRUE(Near(Px(w, 250, 150), kRed));
  EXPECT_TRUE(Near(Px(w, 5, 5), kBlue));
  const struct {
    const char* name;
    const char* name2;
    COLORREF top, bottom;
  } cases[] = {
      {"red", "", kRed, kRed},
      {"0,160,0", nullptr, kGreen, kGreen},
      {"0,0,255", "255,255,0", kBlue, RGB(255, 255, 0)},
      // A name that is no colour: the window's own background (the gradient just stored).
      {"nosuchcolour", "", kBlue, RGB(255, 255, 0)},
      {"red", "nosuchcolour", kRed, kRed},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(w->ClsColor(c.name, c.name2)) << c.name;
    EXPECT_TRUE(Near(Px(w, 5, 0), c.top, 8)) << c.name;
    EXPECT_TRUE(Near(Px(w, 5, 199), c.bottom, 8)) << c.name;
  }
  DestroyBound(w);
}

TEST_F(CWindowClear, SnapshotsInEachUpdateMode) {
  QUOR_WATCHDOG(60);
  const struct {
    int mode;
    const char* file;
  } modes[] = {{0, "cls-mode-off.png"},
               {1, "cls-mode-on.png"},
               {2, "cls-mode-timer.png"},
               {3, "cls-mode-immediate.png"}};
  for (const auto& m : modes) {
    CWindow* w = NewBound();
    stEngineWindow_t* r = RecordOf(w);
    ASSERT_TRUE(w->SetAutoUpdate(m.mode));
    ASSERT_TRUE(w->Cls(RgbColor(0, 0, 255), RgbColor(255, 255, 0)));
    // A drawing after the clear applies the mode's rule; mode "on" is made due.
    r->lastUpdate = QuorClockMs() - 1000;
    CBitmap square = Solid(30, 30, kRed);
    ASSERT_TRUE(w->DisplayBitmap(45, 30, square));
    HWND hwnd = w->GetWindowHandle();
    if (m.mode == 0) {
      EXPECT_FALSE(Near(ScreenPixel(hwnd, 60, 45), kRed)) << m.file;
      ASSERT_TRUE(w->Update());
    }
    // Timer mode shows it at the timer's next tick; the others have shown it already.
    while (!Near(ScreenPixel(hwnd, 60, 45), kRed)) {
      ASSERT_EQ(m.mode, 2) << m.file;
      Sleep(1);
    }
    EXPECT_TRUE(Near(ScreenPixel(hwnd, 5, 0), kBlue, 8)) << m.file;
    EXPECT_TRUE(Near(ScreenPixel(hwnd, 5, kHeight - 1), RGB(255, 255, 0), 8)) << m.file;
    EXPECT_FALSE(SaveWindowPng(hwnd, m.file).empty());
    DestroyBound(w);
  }
}

TEST_F(CWindowClear, BackgroundPicture) {
  CWindow* w = NewBound();
  {
    // The window keeps its own copy: the caller's bitmap goes at once.
    CBitmap picture = Solid(kWidth, kHeight, kGreen);
    SetPixel24(picture, 0, 0, kYellow);
    ASSERT_TRUE(w->SetClsBitmap(picture, true));
  }
  EXPECT_TRUE(Near(Px(w, 0, 0), kYellow));
  EXPECT_TRUE(Near(Px(w, 50, 50), kGreen));
  // The picture wins over a colour asked for; the write position goes back to the top left.
  RecordOf(w)->SetWritePos(30, 40);
  ASSERT_TRUE(w->Cls((int)kRed, -1));
  EXPECT_TRUE(Near(Px(w, 50, 50), kGreen));
  EXPECT_EQ(RecordOf(w)->writePos.x, 0);
  // The canvas clear draws it too but keeps the write position.
  RecordOf(w)->SetWritePos(30, 40);
  DrawRect(RecordOf(w), RECT{0, 0, kWidth, kHeight}, kGrey);
  ASSERT_TRUE(w->ClsColor((int)kRed, -1));
  EXPECT_TRUE(Near(Px(w, 50, 50), kGreen));
  EXPECT_EQ(RecordOf(w)->writePos.x, 30);
  // An empty bitmap leaves none: colours clear again.
  ASSERT_TRUE(w->SetClsBitmap(CBitmap(), false));
  EXPECT_TRUE(w->GetClsBitmap().IsEmpty());
  ASSERT_TRUE(w->Cls((int)kRed, -1));
  EXPECT_TRUE(Near(Px(w, 50, 50), kRed));
  // The window's own client area as the picture, also before anything was drawn on it.
  CWindow* fresh = NewBound();
  uint32_t background = Px(fresh, 10, 10);
  ASSERT_TRUE(fresh->UseWinAsCls(true));
  EXPECT_EQ(fresh->GetClsBitmap().width, kWidth);
  DrawRect(RecordOf(fresh), RECT{0, 0, kWidth, kHeight}, kGrey);
  ASSERT_TRUE(fresh->Cls((int)kRed, -1));
  EXPECT_EQ(Px(fresh, 10, 10), background);
  ASSERT_TRUE(fresh->UseWinAsCls(false));
  EXPECT_TRUE(fresh->GetClsBitmap().IsEmpty());
  ASSERT_TRUE(fresh->Cls((int)kRed, -1));
  EXPECT_TRUE(Near(Px(fresh, 10, 10), kRed));
  DestroyBound(w);
  DestroyBound(fresh);
}

TEST_F(CWindowClear, ChildTakesItsParentsDrawingAsBackground) {
  CWindow* parent = NewBound();
  ASSERT_TRUE(parent->Cls((int)kBlue, -1));
  DrawRect(RecordOf(parent), RECT{20, 20, 40, 40}, kYellow);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  int id = Engine()->CreateWindow(parent->GetWindowIndex(), 10, 10, 50, 40, "child", "child");
  ASSERT_NE(id, 0);
  WaitIdle();
  CWindow* child = new CWindow();
  child->InitWindow(id, Engine(), app, app->GetEngineHost());
  ASSERT_EQ(child->GetParentWindow(), parent);
  ASSERT_TRUE(child->Cls((int)kGrey, -1));
  // Without the flag nothing is taken.
  EXPECT_TRUE(child->UpdateBgFromParent(false));
  EXPECT_TRUE(Near(Px(child, 15, 15), kGrey));
  child->SetBgFromParent(true);
  ASSERT_TRUE(child->UpdateBgFromParent(true));
  POINT at = child->GetWinLocation();
  // The child's pixel at (x, y) is the parent's at the child's location plus (x, y).
  for (POINT p : {POINT{1, 1}, POINT{15, 15}, POINT{29, 29}, POINT{35, 20}})
    EXPECT_EQ(Px(child, p.x, p.y), Px(parent, at.x + p.x, at.y + p.y)) << p.x << "," << p.y;
  EXPECT_TRUE(Near(Px(child, 20 - at.x + 5, 20 - at.y + 5), kYellow));
  DestroyBound(parent);
  EXPECT_FALSE(child->UpdateBgFromParent(false));
  delete child;
}

TEST_F(CWindowClear, BitmapsOnTheWindow) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->Cls((int)kGrey, -1));
  // Top row red, the rest blue.
  CBitmap b = Solid(4, 3, kBlue);
  for (int x = 0; x < 4; ++x) SetPixel24(b, x, 0, kRed);
  ASSERT_TRUE(w->DisplayBitmap(10, 10, b));
  EXPECT_TRUE(Near(Px(w, 10, 10), kRed));
  EXPECT_TRUE(Near(Px(w, 13, 12), kBlue));
  EXPECT_TRUE(Near(Px(w, 14, 10), kGrey));
  ASSERT_TRUE(w->DisplayBitmapR(POINT{20, 10}, b));
  EXPECT_TRUE(Near(Px(w, 20, 10), kBlue));
  EXPECT_TRUE(Near(Px(w, 20, 12), kRed));
  // Stretched: each pixel becomes a 5 by 5 block; and flipped.
  ASSERT_TRUE(w->DisplayBitmapEx(b, POINT{40, 10}, SIZE{20, 15}));
  EXPECT_TRUE(Near(Px(w, 42, 12), kRed));
  EXPECT_TRUE(Near(Px(w, 42, 23), kBlue));
  ASSERT_TRUE(w->DisplayBitmapRevEx(b, POINT{70, 10}, SIZE{20, 15}));
  EXPECT_TRUE(Near(Px(w, 72, 12), kBlue));
  EXPECT_TRUE(Near(Px(w, 72, 23), kRed));
  ASSERT_TRUE(w->Update());
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "bitmaps-on-window.png").empty());
  EXPECT_FALSE(w->DisplayBitmapEx(CBitmap(), POINT{0, 0}, SIZE{5, 5}));
  // The plain forms accept a bitmap with no pixels and draw nothing.
  EXPECT_TRUE(w->DisplayBitmap(0, 0, CBitmap()));
  EXPECT_TRUE(Near(Px(w, 0, 0), kGrey));
  DestroyBound(w);
}

TEST_F(CWindowClear, RawPixelsAreCheckedAgainstTheirLength) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->Cls((int)kGrey, -1));
  CBitmap b = Solid(5, 4, kRed);
  const struct {
    int width, height;
    size_t bytes;
    bool drawn;
  } cases[] = {
      {5, 4, (size_t)b.size, true},
      {5, 4, (size_t)b.size - 1, false},  // one byte short of the rows it
                                          // claims
      {50, 40, (size_t)b.size, false},
      {-5, 4, (size_t)b.size, false},
      {5, 0, (size_t)b.size, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(w->Cls((int)kGrey, -1));
    EXPECT_EQ(w->DisplayBitmapRaw(30, 30, c.width, c.height, b.pixels, c.bytes), c.drawn) << c.bytes;
    EXPECT_EQ(Near(Px(w, 31, 31), kRed), c.drawn) << c.bytes;
  }
  EXPECT_FALSE(w->DisplayBitmapRaw(30, 30, 5, 4, nullptr, 1000));
  DestroyBound(w);
}

// Image rows of red-green-blue bytes written straight into the back buffer leave the whole buffer as
// the blit of the same image as a 24-bit bitmap does: for widths around the four- and sixteen-pixel
// steps of the row loop, row strides packed, padded and wider, both row orders, and places inside,
// at and beyond every edge of the buffer, with and without a clip rectangle.
TEST_F(CWindowClear, RgbRowsMatchTheBitmapBlit) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  ASSERT_NE(r->dibBits, nullptr);

  const int bufW = r->dibWidth, bufH = r->dibHeight;
  const size_t words = (size_t)bufW * (size_t)bufH;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (unsigned char)(seed >> 16);
  };
  auto buffer = [&] { return std::vector<uint32_t>(r->dibBits, r->dibBits + words); };
  auto prime = [&] {  // every pixel, fourth byte included, unlike anything an image writes
    std::fill(r->dibBits, r->dibBits + words, 0x5A3C1E7Fu);
  };
  struct stClip_t {
    bool on;
    int x, y, width, height;
  };
  const stClip_t clips[] = {{false, 0, 0, 0, 0}, {true, 7, 5, 30, 20}, {true, 40, 40, 0, 0}};
  const int widths[] = {1, 2, 3, 5, 6, 7, 17, 18, 19, 21, 35};
  for (const stClip_t& clip : clips) {
    if (clip.on) {
      ASSERT_TRUE(w->ClipWindow(clip.x, clip.y, clip.width, clip.height, false));
    }
    for (int width : widths) {
      const int height = width % 4 + 2;
      for (int64_t extra : {int64_t{0}, (stBitmap24_t::StrideFor(width) - 3 * width), int64_t{7}}) {
        const int64_t stride = 3 * (int64_t)width + extra;
        std::vector<unsigned char> rows((size_t)(stride * height));
        for (auto& byte : rows) byte = next();
        // The same image as a bitmap: rows in the same order, each pixel's bytes reversed.
        CBitmap bitmap(stBitmap24_t::Make(width, height));
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
              bitmap.memory[(size_t)y * bitmap.stride + (size_t)x * 3 + c] =
                  rows[(size_t)(y * stride + x * 3 + 2 - c)];
        const POINT places[] = {{0, 0},
                                {9, 4},
                                {-2, -1},
                                {-width + 1, 3},
                                {bufW - 2, 6},
                                {5, bufH - 1},
                                {bufW - 1, bufH - 1},
                                {bufW, 0},
                                {0, bufH},
                                {-width, -height}};
        for (const POINT& at : places) {
          for (bool topRowFirst : {false, true}) {
            prime();
            ASSERT_TRUE(topRowFirst ? w->DisplayBitmapRev(at.x, at.y, bitmap) : w->DisplayBitmap(at, bitmap));
            const std::vector<uint32_t> want = buffer();
            prime();
            ASSERT_EQ(w->DisplayRgbRows(at, rows.data(), width, height, stride, topRowFirst), 1);
            ASSERT_TRUE(buffer() == want)
                << "width " << width << " stride " << stride << " at " << at.x << "," << at.y
                << (topRowFirst ? " top row first" : "") << " clip " << clip.width << "x" << clip.height;
          }
        }
      }
    }
    if (clip.on) {
      ASSERT_TRUE(w->ResetClip());
    }
  }
  DestroyBound(w);
}

// Where the back buffer cannot take the rows straight (drawing goes to the window itself, a place
// or size the blit refuses), the call says so and leaves the pixels alone; a window that has gone
// answers 0.
TEST_F(CWindowClear, RgbRowsLeaveTheRestToTheBlit) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = RecordOf(w);
  ASSERT_TRUE(w->Cls((int)kGrey, -1));
  const unsigned char red[6] = {255, 0, 0, 255, 0, 0};
  EXPECT_EQ(w->DisplayRgbRows(POINT{1 << 28, 0}, red, 2, 1, 6, false), -1);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, -(1 << 28)}, red, 2, 1, 6, false), -1);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, red, 2, 1, 5, false), -1);  // rows shorter than their pixels
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, red, 70000, 1, 210000, false), -1);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, nullptr, 2, 1, 6, false), -1);
  EXPECT_TRUE(Near(Px(w, 0, 0), kGrey));
  r->drawMode = 1;  // drawing goes to the window itself
  r->DrawToWindow();
  ASSERT_EQ(r->hDrawDC.load(), r->hWindowDC);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, red, 2, 1, 6, false), -1);
  EXPECT_TRUE(Near(Px(w, 0, 0), kGrey));
  r->drawMode = 2;
  r->DrawToBackBuffer();
  ASSERT_EQ(r->hDrawDC.load(), r->hBackDC);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, red, 2, 1, 6, false), 1);
  EXPECT_TRUE(Near(Px(w, 1, 0), kRed));
  DestroyBound(w);
  EXPECT_EQ(w->DisplayRgbRows(POINT{0, 0}, red, 2, 1, 6, false), 0);
}

TEST_F(CWindowClear, MaskedBitmaps) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->Cls((int)kGrey, -1));
  CBitmap b = Solid(4, 4, kRed);
  // The bitmap's own mask: full on the left half, none on the right.
  b.AddMask();
  ASSERT_NE(b.mask, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b.mask[y * 4 + x] = x < 2 ? 255 : 0;
  ASSERT_TRUE(w->DisplayBitmapMasked(10, 10, b));
  EXPECT_TRUE(Near(Px(w, 10, 11), kRed));
  EXPECT_TRUE(Near(Px(w, 13, 11), kGrey));
  // A separate mask: its blue bytes weigh the bitmap; here the top half only.
  CBitmap plain = Solid(4, 4, kBlue);
  CBitmap mask = Solid(4, 4, RGB(0, 0, 0));
  for (int x = 0; x < 4; ++x) {
    SetPixel24(mask, x, 0, RGB(0, 0, 255));
    SetPixel24(mask, x, 1, RGB(0, 0, 255));
  }
  ASSERT_TRUE(w->DisplayBitmapMasked(POINT{30, 10}, plain, &mask));
  EXPECT_TRUE(Near(Px(w, 31, 10), kBlue));
  EXPECT_TRUE(Near(Px(w, 31, 13), kGrey));
  // No mask at all: a plain draw. A mask of another size: refused, nothing drawn.
  ASSERT_TRUE(w->DisplayBitmapMasked(50, 10, plain));
  EXPECT_TRUE(Near(Px(w, 51, 13), kBlue));
  ASSERT_TRUE(w->Update());
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "masked-bitmaps.png").empty());
  CBitmap small = Solid(2, 2, RGB(0, 0, 255));
  EXPECT_FALSE(w->DisplayBitmapMasked(70, 10, plain, &small));
  EXPECT_TRUE(Near(Px(w, 71, 11), kGrey));
  EXPECT_FALSE(w->DisplayBitmapMasked(70, 10, CBitmap()));
  DestroyBound(w);
}

TEST_F(CWindowClear, ReadingTheWindowBack) {
  CWindow* w = NewBound();
  ASSERT_TRUE(w->SetAutoUpdate(0));
  ASSERT_TRUE(w->Cls((int)kRed, -1));
  ASSERT_TRUE(w->Update());
  ASSERT_TRUE(w->Cls((int)kBlue, -1));
  DrawRect(RecordOf(w), RECT{10, 10, 20, 20}, kYellow);
  // The back buffer holds the blue frame; the screen still the red one.
  CBitmap back = w->GetWindowBitmap(POINT{10, 10}, SIZE{20, 20}, false);
  ASSERT_FALSE(back.IsInvalid());
  EXPECT_EQ(back.width, 20);
  const unsigned char* topLeft = back.pixels + (size_t)(back.height - 1) * back.stride;
  EXPECT_EQ(RGB(topLeft[2], topLeft[1], topLeft[0]), kYellow);
  const unsigned char* bottomRight = back.pixels + 19 * 3;
  EXPECT_EQ(RGB(bottomRight[2], bottomRight[1], bottomRight[0]), kBlue);
  CBitmap screen = w->GetClientBitmap(true);
  ASSERT_FALSE(screen.IsInvalid());
  EXPECT_EQ(screen.width, kWidth);
  EXPECT_EQ(screen.height, kHeight);
  EXPECT_EQ(RGB(screen.pixels[2], screen.pixels[1], screen.pixels[0]), kRed);
  EXPECT_TRUE(w->GetWindowBitmap(POINT{0, 0}, SIZE{0, 5}, false).IsEmpty());
  DestroyBound(w);
}

// The canvas is wider and taller than the client area: what is drawn past the client's edges is
// kept and reads back, over the canvas's own clear (colour or gradient) wherever nothing was drawn.
TEST_F(CWindowClear, DrawingPastTheClientAreaIsKeptOnTheCanvas) {
  constexpr int kCanvasW = 500, kCanvasH = 300;
  const RECT kRect{200, 10, 230, 30};
  const POINT kBitmapAt{300, 150};
  auto rgb = [](const CBitmap& b, int x, int y) {  // rows of a bitmap are kept bottom row first
    const unsigned char* p = b.pixels + (size_t)(b.height - 1 - y) * b.stride + (size_t)x * 3;
    return RGB(p[2], p[1], p[0]);
  };
  const struct {
    const char* name;
    COLORREF first;
    int second;  // -1: a plain colour
  } clears[] = {{"colour", kGreen, -1}, {"gradient", kRed, (int)kBlue}};
  for (const auto& c : clears) {
    SCOPED_TRACE(c.name);
    CWindow* w = NewBound();
    ASSERT_TRUE(w->SetCanvasSize(kCanvasW, kCanvasH, false));
    WaitIdle();
    ASSERT_TRUE(w->ClsColor((int)c.first, c.second));
    DrawRect(RecordOf(w), kRect, kYellow);
    ASSERT_TRUE(w->DisplayBitmap(kBitmapAt.x, kBitmapAt.y, Solid(20, 10, kGrey)));
    // Read back across the client's right edge and far beyond it.
    CBitmap back = w->GetWindowBitmap(POINT{kWidth - 10, 0}, SIZE{kCanvasW - kWidth + 10, kCanvasH}, false);
    ASSERT_FALSE(back.IsInvalid());
    const int dx = kWidth - 10;
    EXPECT_EQ(rgb(back, 210 - dx, 20), kYellow);
    EXPECT_EQ(rgb(back, kBitmapAt.x + 5 - dx, kBitmapAt.y + 5), kGrey);
    // Every other pixel of a row holds the clear's colour for that row.
    for (int y : {0, 9, 30, 149, 160, kCanvasH - 1}) {
      const COLORREF row = rgb(back, 0, y);
      EXPECT_EQ(rgb(back, 150 - dx, y), row) << y;
      EXPECT_EQ(rgb(back, kCanvasW - 1 - dx, y), row) << y;
      if (c.second < 0) {
        EXPECT_EQ(row, c.first) << y;
      }
    }
    if (c.second >= 0) {
      EXPECT_NE(rgb(back, 0, 0), rgb(back, 0, kCanvasH - 1));
    }
    DestroyBound(w);
  }
}

TEST_F(CWindowClear, GradientAreas) {
  CWindow* w = NewBound();
  stWinExtras_t* extras = w->GetExtras();
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->brushGradientArea[0], kUnsetCoord);
  ASSERT_TRUE(w->SetWinGradientDefault(30));
  EXPECT_EQ(extras->brushGradientArea[2], kWidth);
  EXPECT_EQ(extras->brushGradientArea[3], kHeight);
  EXPECT_EQ(extras->brushGradientAngle, 30);
  ASSERT_TRUE(w->SetWinGradient(RECT{5, 6, 70, 80}, 45));
  EXPECT_EQ(extras->brushGradientArea[0], 5);
  EXPECT_EQ(extras->brushGradientArea[3], 80);
  // The default form keeps an area already stored.
  ASSERT_TRUE(w->SetWinGradientDefault(90));
  EXPECT_EQ(extras->brushGradientArea[2], 70);
  EXPECT_EQ(extras->brushGradientAngle, 90);
  DestroyBound(w);
}
