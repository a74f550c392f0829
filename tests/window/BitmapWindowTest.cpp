// CWindow's images: reading files by their first bytes with the error codes, the resize modes, and
// bitmap windows (cascade, padding and placement, upside-down drawing, the close box hiding).
#include "window/Window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/BuiltinPackages.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/BmpMake.h"
#include "support/EngineFixture.h"
#include "support/JpegEncode.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CEngineHost* Host() {
  // Placement words are looked up in maps the module builds at start-up.
  InitValueMaps();
  return EngineHost();
}

CWindow* NewBound() {
  kwType::ckw text = kw::Options("");
  CWindow* w = Host()->NewWindow(60, 60, 160, 100, "maker", &text);
  WaitIdle();
  return w;
}

struct CTempDir {
  std::string path;
  CTempDir() {
    char pattern[] = "/tmp/quor-bitmapwin-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "/tmp";
  }
  ~CTempDir() { (void)!std::system(("rm -rf '" + path + "'").c_str()); }
  std::string Write(const char* name, const std::vector<unsigned char>& bytes) const {
    std::string file = path + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return file;
  }
};

// A bitmap whose memory rows are each one colour, first row first.
CBitmap Striped(int width, const std::vector<RgbColor>& rows) {
  CBitmap b(stBitmap24_t::Make(width, (int)rows.size()));
  for (int y = 0; y < b.height; y++)
    for (int x = 0; x < width; x++) {
      unsigned char* p = b.pixels + (size_t)b.stride * y + 3 * x;
      p[0] = (unsigned char)rows[(size_t)y].blue;
      p[1] = (unsigned char)rows[(size_t)y].green;
      p[2] = (unsigned char)rows[(size_t)y].red;
    }
  return b;
}

stEngineWindow_t* RecordOf(CWindow& w) {
  stEngineControl_t* c = Engine()->FindControl(w.GetWindowIndex() - 1);
  return c ? c->window : nullptr;
}

}  // namespace

TEST(BitmapWindow, ReadImageFileCodes) {
  CWindow* w = NewBound();
  CTempDir dir;
  std::vector<unsigned char> bmp = MakeBmp(stBmpLayout_t{});
  std::vector<unsigned char> jpeg = EncodeJpeg(4, 4, 3, std::vector<unsigned char>(48, 200));
  std::vector<unsigned char> damaged(bmp.begin(), bmp.begin() + 56);
  PutLE(damaged, 10, 0x7FFFFFF0);  // pixels said to start far past the end
  PutLE(damaged, 28, 77, 2);       // and an unknown depth
  std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
  gif.resize(56, 0);
  std::string tooLong = dir.path + "/huge.bmp";
  {
    // Sparse: longer than any buffer the reader will count, without using the disk.
    int fd = open(tooLong.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)INT32_MAX + 4096), 0);
    close(fd);
  }
  struct {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"empty path", "", 1},
      {"missing", dir.path + "/missing.png", 2},
      {"empty file", dir.Write("empty.bmp", {}), 2},
      {"55 bytes", dir.Write("short.bmp", std::vector<unsigned char>(bmp.begin(), bmp.begin() + 55)), 5},
      {"56 bytes of none", dir.Write("x.gif", gif), 4},
      {"damaged BMP", dir.Write("damaged.bmp", damaged), 7},
      {"over the limit", tooLong, 2},
      {"BMP", dir.Write("ok.bmp", bmp), 0},
      {"JPEG", dir.Write("ok.jpg", jpeg), 0},
  };
  for (const auto& c : cases) {
    bool ok = c.code != 0;
    CBitmap image = w->ReadImageFile(c.path.c_str(), &ok);
    EXPECT_EQ(w->GetLastImageError(), c.code) << c.name;
    EXPECT_EQ(ok, c.code == 0) << c.name;
    EXPECT_EQ(image.HasData(), c.code == 0) << c.name;
  }
  bool ok = true;
  EXPECT_FALSE(w->ReadImageFile(nullptr, &ok).HasData());
  EXPECT_FALSE(ok);
  EXPECT_EQ(w->GetLastImageError(), 1);

  // The built-in icon in any letter case; the last error and ok are left as they were.
  for (const char* name : {"{QuorIcon}", "{quoricon}", "{QUORICON}"}) {
    bool iconOk = false;
    CBitmap icon = w->ReadImageFile(name, &iconOk);
    EXPECT_EQ(icon.width, 32) << name;
    EXPECT_EQ(icon.height, 32) << name;
    EXPECT_FALSE(iconOk);
    EXPECT_EQ(w->GetLastImageError(), 1);
  }
  // An unbound window reads nothing and keeps ok.
  CWindow unbound;
  ok = true;
  EXPECT_FALSE(unbound.ReadImageFile((dir.path + "/ok.bmp").c_str(), &ok).HasData());
  EXPECT_TRUE(ok);
}

TEST(BitmapWindow, ApplicationReadsThroughTheMainWindow) {
  Host();
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_TRUE(main && main->isValid());
  int error = -1;
  EXPECT_FALSE(CQuorkit::ReadImageFile("/no/such/file.png", &error).HasData());
  EXPECT_EQ(error, 2);
  EXPECT_EQ(main->GetLastImageError(), 2);
  CBitmap icon = CQuorkit::ReadImageFile("{QuorIcon}", &error);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(error, 0);
}

TEST(BitmapWindow, PackagePicturesNeedABoundWindow) {
  CWindow* w = NewBound();
  // The slider skin is built with its header, which the package lookup needs.
  const stBuiltinPackage_t* skin = FindBuiltinPackage(kPkgSliderSkin);
  ASSERT_NE(skin, nullptr);
  ASSERT_TRUE(skin->hasHeader);
  bool ok = false;
  CBitmap bar = w->GetPackageBitmap("Bitmaps:BarGraphic", skin->data, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bar.width, 200);
  EXPECT_FALSE(w->GetPackageBitmap("Bitmaps:Missing", skin->data, &ok).HasData());
  EXPECT_FALSE(ok);
  CWindow unbound;
  ok = true;
  EXPECT_FALSE(unbound.GetPackageBitmap("Bitmaps:BarGraphic", skin->data, &ok).HasData());
  EXPECT_FALSE(ok);
}

TEST(BitmapWindow, ResizeModes) {
  CWindow* w = NewBound();
  CBitmap wide = Striped(200, std::vector<RgbColor>(100, RgbColor(10, 20, 30)));
  CBitmap strip = Striped(1000, std::vector<RgbColor>(10, RgbColor(1, 2, 3)));
  struct {
    const stBitmap24_t* source;
    int W, H, mode;
    int w, h;  // 0, 0: nothing is made
  } cases[] = {
      {&wide, 400, 400, 1, 200, 100},                               // never larger than the source
      {&wide, 400, 400, 2, 400, 200}, {&wide, 100, 20, 1, 40, 20},  // fitted by height
      {&wide, 50, 0, 5, 100, 50},                                   // percent
      {&wide, 0, 30, 5, 60, 30},      {&wide, 80, 0, 3, 80, 40},   {&wide, 0, 10, 4, 20, 10},
      {&wide, 500, 0, 6, 200, 100},   {&wide, 0, 50, 7, 100, 50},  {&wide, 33, 44, 0, 33, 44},
      {&wide, 0, 0, 2, 0, 0},      // no size at all
      {&strip, 1, 0, 6, 0, 0},     // 1 wide gives 0 high: refused, not resized
      {&wide, 0, 5, 9, 0, 0},      // exact mode with a zero side
      {&wide, 40000, 0, 5, 0, 0},  // 80000 x 40000 is refused by the allocator
  };
  for (const auto& c : cases) {
    CBitmap out = w->ResizeBitmap(*c.source, c.W, c.H, c.mode);
    EXPECT_EQ(out.width, c.w) << "mode " << c.mode << " " << c.W << "x" << c.H;
    EXPECT_EQ(out.height, c.h) << "mode " << c.mode << " " << c.W << "x" << c.H;
    if (c.w) {
      EXPECT_EQ(out.pixels[0], 30);
    }
  }
  EXPECT_TRUE(w->CreateBitmap(SIZE{40000, 40000}).IsEmpty());
  CBitmap made = w->CreateBitmap(SIZE{7, 3});
  EXPECT_EQ(made.stride, 24);
  EXPECT_EQ(made.tag, 0);
  CWindow unbound;
  EXPECT_TRUE(unbound.ResizeBitmap(wide, 10, 10, 0).IsEmpty());
  EXPECT_TRUE(unbound.CreateBitmap(SIZE{7, 3}).IsEmpty());
}

TEST(BitmapWindow, CascadeStepsDiagonallyAndStartsNewColumns) {
  CWindow* maker = NewBound();
  CBitmap bitmap = Striped(30, std::vector<RgbColor>(20, RgbColor(0, 128, 0)));
  const POINT expected[] = {{50, 50}, {150, 150}, {250, 250}, {350, 350}, {450, 450}, {150, 50}, {250, 150}};
  for (const POINT& at : expected) {
    CWindow& made = maker->BitmapWindow(bitmap, kw::Hidden(true));
    ASSERT_TRUE(made.isValid());
    EXPECT_TRUE(made.IsBitmapWindow());
    POINT p = made.GetWinLocation();
    EXPECT_EQ(p.x, at.x);
    EXPECT_EQ(p.y, at.y);
    made.CloseWindow();
  }
  // Given coordinates are used, and the cascade still moves on.
  CWindow& placed = maker->BitmapWindow(300, 20, bitmap, kw::Hidden(true));
  EXPECT_EQ(placed.GetWinLocation().x, 300);
  EXPECT_EQ(placed.GetWinLocation().y, 20);
  placed.CloseWindow();
  EXPECT_EQ(maker->BitmapWindow(bitmap, kw::Hidden(true)).GetWinLocation().x, 450);

  CWindow unbound;
  EXPECT_EQ(&unbound.BitmapWindow(bitmap), &CWindow::Fallback());
  EXPECT_EQ(&maker->BitmapWindow(CBitmap()), &CWindow::Fallback());
}

TEST(BitmapWindow, PaddingPlacesTheBitmapAndSnapshots) {
  CWindow* maker = NewBound();
  // Wider than the narrowest window the frame allows.
  CBitmap bitmap = Striped(140, std::vector<RgbColor>(30, RgbColor(250, 0, 0)));
  CWindow& right = maker->BitmapWindow(
      100, 100, bitmap, kw::PadX(20) + kw::Just("right") + kw::BgColor("blue") + kw::Title("padded"));
  ASSERT_TRUE(right.isValid());
  WaitIdle();
  SIZE client = right.GetClientSize();
  EXPECT_EQ(client.cx, 160);
  EXPECT_EQ(client.cy, 30);
  stEngineWindow_t* record = RecordOf(right);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(BufferPixel(record, 19, 10), Bgrx(RGB(0, 0, 255)));  // the padding
  EXPECT_EQ(BufferPixel(record, 20, 10), Bgrx(RGB(250, 0, 0)));  // the bitmap's first column
  EXPECT_EQ(BufferPixel(record, 159, 29), Bgrx(RGB(250, 0, 0)));
  EXPECT_TRUE(right.isVisible());
  // Its events are reported to the window that made it.
  stEngineControl_t* own = Engine()->FindControl(right.GetWindowIndex() - 1);
  EXPECT_EQ(own->linkType, 2);
  EXPECT_EQ(own->linkTarget, Engine()->FindControl(maker->GetWindowIndex() - 1));
  EXPECT_FALSE(SaveWindowPng(right.GetWindowHandle(), "bitmap-window-right.png").empty());

  CWindow& centred = maker->BitmapWindow(100, 200, bitmap, kw::PadX(20) + kw::PadY(10) + kw::BgColor("blue"));
  WaitIdle();
  stEngineWindow_t* c = RecordOf(centred);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(BufferPixel(c, 9, 5), Bgrx(RGB(0, 0, 255)));
  EXPECT_EQ(BufferPixel(c, 10, 5), Bgrx(RGB(250, 0, 0)));
  EXPECT_EQ(BufferPixel(c, 10, 4), Bgrx(RGB(0, 0, 255)));
  right.CloseWindow();
  centred.CloseWindow();
}

// The window is cleared around the bitmap only, but as a whole-window clear would leave it: the
// background colour is the window's own afterwards, and nothing of the narrowed clear stays behind to
// keep later drawing out of the bitmap's rectangle.
TEST(BitmapWindow, ClearingAroundTheBitmapLeavesTheWindowWhole) {
  CWindow* maker = NewBound();
  CBitmap bitmap = Striped(140, std::vector<RgbColor>(30, RgbColor(250, 0, 0)));
  CWindow& w = maker->BitmapWindow(100, 100, bitmap, kw::PadX(20) + kw::PadY(10) + kw::BgColor("blue"));
  ASSERT_TRUE(w.isValid());
  WaitIdle();
  stEngineWindow_t* record = RecordOf(w);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->bgColor, RGB(0, 0, 255));
  EXPECT_EQ(BufferPixel(record, 10, 5), Bgrx(RGB(250, 0, 0)));
  EXPECT_EQ(BufferPixel(record, 9, 5), Bgrx(RGB(0, 0, 255)));
  // A plain clear repaints the whole client in the kept colour, the bitmap's rectangle included.
  EXPECT_TRUE(w.Cls(-1, -1));
  for (POINT p : {POINT{10, 5}, POINT{80, 20}, POINT{149, 34}, POINT{0, 0}, POINT{159, 39}})
    EXPECT_EQ(BufferPixel(record, p.x, p.y), Bgrx(RGB(0, 0, 255))) << p.x << "," << p.y;
  w.CloseWindow();
}

// A bitmap window's pixels are exactly those a blit of the bitmap into the window leaves, fourth
// byte included, for rows with and without padding, offsets from the padding options, and both
// row orders.
TEST(BitmapWindow, BitmapIsDrawnAsABlitDrawsIt) {
  struct stCase_t {
    int width, height;
    int padX, padY;
    bool reversed;
  };
  const stCase_t cases[] = {
      {141, 23, 0, 0, false}, {141, 23, 0, 0, true}, {140, 30, 20, 10, false},
      {143, 7, 6, 3, true},   {160, 1, 0, 0, false},
  };
  CWindow* maker = NewBound();
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pad " << c.padX << "," << c.padY
                                    << (c.reversed ? " reversed" : ""));
    CBitmap bitmap(stBitmap24_t::Make(c.width, c.height));
    ASSERT_TRUE(bitmap.pixels);
    for (int y = 0; y < c.height; y++)
      for (int x = 0; x < c.width * 3; x++)
        bitmap.pixels[(size_t)bitmap.stride * y + x] = (unsigned char)(x * 7 + y * 13);
    // An option chain lives only to the end of its expression: each call builds its own.
    auto make = [&]() -> CWindow& {
      return c.reversed
                 ? maker->BitmapWindowR(bitmap, kw::PadX(c.padX) + kw::PadY(c.padY) + kw::BgColor("blue"))
                 : maker->BitmapWindow(bitmap, kw::PadX(c.padX) + kw::PadY(c.padY) + kw::BgColor("blue"));
    };
    CWindow& shown = make();
    CWindow& blitted = make();
    ASSERT_TRUE(shown.isValid() && blitted.isValid());
    // Drawn again through the window's own blit, over the same place.
    const int atX = c.padX / 2, atY = c.padY / 2;
    if (c.reversed)
      blitted.DisplayBitmapRev(atX, atY, bitmap);
    else
      blitted.DisplayBitmap(atX, atY, bitmap);
    WaitIdle();
    stEngineWindow_t* a = RecordOf(shown);
    stEngineWindow_t* b = RecordOf(blitted);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->dibWidth, b->dibWidth);
    ASSERT_EQ(a->dibHeight, b->dibHeight);
    int differing = 0;
    {
      CDrawLock holdA(a, 2), holdB(b, 2);
      for (size_t i = 0; i < (size_t)a->dibWidth * (size_t)a->dibHeight; i++)
        differing += a->dibBits[i] != b->dibBits[i];
    }
    EXPECT_EQ(differing, 0);
    // Spot values: the first memory row is the bottom row unless reversed.
    const unsigned char* first = bitmap.pixels;
    const int firstRowAt = atY + (c.reversed ? 0 : c.height - 1);
    EXPECT_EQ(BufferPixel(a, atX, firstRowAt), Bgrx(RGB(first[2], first[1], first[0])));
    shown.CloseWindow();
    blitted.CloseWindow();
  }
}

TEST(BitmapWindow, ReversedWindowShowsTheBitmapUpsideDown) {
  CWindow* maker = NewBound();
  // Memory rows: first red, then blue. Stored bottom row first, so red is at the bottom.
  std::vector<RgbColor> rows(10, RgbColor(0, 0, 255));
  for (int i = 0; i < 5; i++) rows[(size_t)i] = RgbColor(255, 0, 0);
  CBitmap bitmap = Striped(16, rows);
  CWindow& plain = maker->BitmapWindow(bitmap);
  CWindow& reversed = maker->BitmapWindowR(bitmap);
  WaitIdle();
  ASSERT_TRUE(plain.isValid() && reversed.isValid());
  EXPECT_EQ(BufferPixel(RecordOf(plain), 3, 9), Bgrx(RGB(255, 0, 0)));
  EXPECT_EQ(BufferPixel(RecordOf(plain), 3, 0), Bgrx(RGB(0, 0, 255)));
  EXPECT_EQ(BufferPixel(RecordOf(reversed), 3, 0), Bgrx(RGB(255, 0, 0)));
  EXPECT_EQ(BufferPixel(RecordOf(reversed), 3, 9), Bgrx(RGB(0, 0, 255)));
  EXPECT_EQ(reversed.GetClientSize().cy, 10);
  plain.CloseWindow();
  reversed.CloseWindow();
}

TEST(BitmapWindow, CloseBoxHidesAndTheWindowCanBeShownAgain) {
  CWindow* maker = NewBound();
  CBitmap bitmap = Striped(20, std::vector<RgbColor>(20, RgbColor(9, 9, 9)));
  CWindow& made = maker->BitmapWindow(bitmap);
  ASSERT_TRUE(made.isVisible());
  // A blocking send: it returns once the window's procedure (and its handler) ran.
  SendMessageW(made.GetWindowHandle(), WM_CLOSE, 0, 0);
  WaitIdle();
  EXPECT_TRUE(made.isValid());
  EXPECT_FALSE(made.isVisible());
  EXPECT_TRUE(made.Show(true));
  EXPECT_TRUE(made.isVisible());
  // Hidden, the window held no pixels on screen; shown again it is painted whole from its buffer.
  WaitIdle();
  HDC dc = GetDC(made.GetWindowHandle());
  for (POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{19, 19}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(9, 9, 9)) << p.x << "," << p.y;
  ReleaseDC(made.GetWindowHandle(), dc);
  made.CloseWindow();
}
