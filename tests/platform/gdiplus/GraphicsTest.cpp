// The Graphics object: start-up, pixel centres, surfaces, containers, clip, rebinding and recovery
// from bad input.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "DrawFixture.h"
#include "platform/Win32.h"
#include "platform/gdiplus/Internal.h"
#include "support/DibCanvas.h"

namespace GdiplusTest {
namespace {

// Scattered numbers for test shapes: the same sequence from the same seed, each in [0, range).
struct stScatter_t {
  unsigned seed;
  double operator()(double range) {
    // Unsigned arithmetic wraps, so the step is well defined for any seed. The low 8 bits are
    // dropped and the rest reduced to five decimals: a remainder of 50000 with range 160 gives 80.
    // The range itself is never reached, since the factor stops at 0.99999.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000 / 100000.0 * range;
  }
};

using GpGraphicsTest = DrawFixture;

TEST_F(GpGraphicsTest, StartupChecksItsInput) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  input.GdiplusVersion = 3;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  input.GdiplusVersion = 1;
  // Suppressing the background thread needs an output structure to hand back the notification
  // hooks, so the same input fails with a null output and passes with one.
  input.SuppressBackgroundThread = TRUE;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), InvalidParameter);
  GdiplusStartupOutput output{};
  ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
  EXPECT_NE(output.NotificationHook, nullptr);
  // This pairs with the one start that succeeded here, so the start made by SetUpTestSuite stays
  // in force for the tests that follow.
  GdiplusShutdown(token);
}

TEST_F(GpGraphicsTest, NothingIsMadeBeforeStartup) {
  // Every suite of the program holds a start; take them all away for a moment.
  GpGraphics* g = nullptr;
  GpPen* pen = nullptr;
  int starts = 0;
  // Each round takes one start away and tries to make a pen; success means a start is still held.
  // The break skips the increment, so `starts` ends one below the number of shutdowns: with three
  // starts held it stops at 2, and the loop at the end runs three times to put them back.
  for (; starts < 1000; ++starts) {
    GdiplusShutdown(1);
    if (GdipCreatePen1(kBlack, 1, UnitWorld, &pen) == GdiplusNotInitialized) break;
    GdipDeletePen(pen);
  }
  // A pen from an earlier round is already deleted, so null here also shows that the refused call
  // overwrote the old pointer. These are EXPECTs because an early return would leave later tests
  // without their starts.
  EXPECT_EQ(pen, nullptr);
  EXPECT_EQ(GdiplusLayer::CreateGraphicsOnSurface(Surface(), &g), GdiplusNotInitialized);
  EXPECT_EQ(g, nullptr);
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  for (int i = 0; i <= starts; ++i) ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
}

TEST_F(GpGraphicsTest, SurfacesThatCannotBeDrawnOnAreRefused) {
  BYTE bits[64 * 4];
  struct {
    GdiplusLayer::stSurface_t surface;
    const char* what;
  } cases[] = {
      {{nullptr, 4, 4, 16}, "no pixels"},
      {{bits, 0, 4, 16}, "no width"},
      {{bits, 4, -1, 16}, "negative height"},
      {{bits, 4, 4, 12}, "rows shorter than the width"},
      {{bits, 3, 4, 14}, "stride not a multiple of 4"},
  };
  // Rows of 4 pixels take 16 bytes, so a stride of 12 is too short. For 3 pixels 14 bytes would be
  // enough, and only the multiple-of-4 rule refuses it.
  for (const auto& c : cases) {
    GpGraphics* g = reinterpret_cast<GpGraphics*>(1);
    EXPECT_EQ(GdiplusLayer::CreateGraphicsOnSurface(c.surface, &g), InvalidParameter) << c.what;
    EXPECT_EQ(g, nullptr) << c.what;
  }
}

TEST_F(GpGraphicsTest, OnePixelLineOnIntegerCoordinatesLightsOneRow) {
  for (REAL w : {1.0f, 0.0f}) {
    Clear();
    ASSERT_EQ(GdipDrawLineI(graphics, Pen(kBlack, w), 0, 5, 10, 5), Ok);
    // Pixel centres lie on whole coordinates, so the stroke covers y 4.5 to 5.5, exactly row 5,
    // and width 0 must draw like width 1. Columns 0 and 10 are only half covered by the flat ends
    // and are left out.
    for (int x = 1; x < 10; ++x) {
      EXPECT_GT(Ink(x, 5), 240) << "x " << x << " width " << w;
      EXPECT_LT(Ink(x, 4), 10) << "x " << x << " width " << w;
      EXPECT_LT(Ink(x, 6), 10) << "x " << x << " width " << w;
    }
  }
}

TEST_F(GpGraphicsTest, SmoothingModeSwitchesAntiAliasing) {
  auto greys = [&] {
    int count = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) count += Ink(x, y) > 20 && Ink(x, y) < 235;
    }
    return count;
  };
  ASSERT_EQ(GdipFillEllipse(graphics, Solid(kBlack), 10.3f, 10.3f, 40, 30), Ok);
  EXPECT_GT(greys(), 20);
  Clear();
  ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeNone), Ok);
  ASSERT_EQ(GdipFillEllipse(graphics, Solid(kBlack), 10.3f, 10.3f, 40, 30), Ok);
  EXPECT_EQ(greys(), 0);
  EXPECT_EQ(GdipSetSmoothingMode(graphics, SmoothingMode(9)), InvalidParameter);
}

TEST_F(GpGraphicsTest, ContainersRestoreTransformAndQuality) {
  GraphicsContainer outer = 0, inner = 0;
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 50, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipBeginContainer2(graphics, &outer), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 0, 40, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipBeginContainer2(graphics, &inner), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(graphics, 90, MatrixOrderPrepend), Ok);
  EXPECT_NE(outer, inner);
  // A new container starts without anti-aliasing, like any fresh graphics state.
  ASSERT_EQ(GdipFillEllipse(graphics, Solid(kBlack), 0.3f, 0.3f, 10, 10), Ok);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_TRUE(Ink(x, y) == 0 || Ink(x, y) == 255) << x << "," << y;
  }
  // Ending the outer container ends the inner one too: back to the plain translation.
  ASSERT_EQ(GdipEndContainer(graphics, outer), Ok);
  // The inner handle went with the outer container, so ending it now is an error and not a second
  // restore.
  EXPECT_EQ(GdipEndContainer(graphics, inner), InvalidParameter);
  Clear();
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 0, 0, 10, 10), Ok);
  // The fill covers x 50 to 60 and y 0 to 10, and its edge pixels are half covered, so at a
  // threshold of 200 only 51 to 59 and 1 to 9 count. A leftover inner translation would have moved
  // the box down by 40.
  EXPECT_EQ(InkBox(200), (std::vector<int>{51, 1, 59, 9}));
  EXPECT_GT(Ink(50, 5), 100);  // anti-aliased again: the edge pixel is half covered
  EXPECT_LT(Ink(50, 5), 160);
}

TEST_F(GpGraphicsTest, ClipRectanglesReplaceIntersectAndNarrowInContainers) {
  GpBrush* black = Solid(kBlack);
  ASSERT_EQ(GdipSetClipRectI(graphics, 10, 10, 20, 20, CombineModeReplace), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, black, -5, -5, 200, 200), Ok);
  // Clip edges fall between pixels, not on their centres: 10 plus 20 keeps the whole pixels 10 to
  // 29, with no half-covered rim.
  EXPECT_EQ(InkBox(), (std::vector<int>{10, 10, 29, 29}));

  Clear();
  ASSERT_EQ(GdipSetClipRectI(graphics, 20, 0, 100, 100, CombineModeIntersect), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, black, -5, -5, 200, 200), Ok);
  EXPECT_EQ(InkBox(), (std::vector<int>{20, 10, 29, 29}));

  // Inside a container the clip can only narrow, and its end brings the outer clip back.
  Clear();
  GraphicsContainer c = 0;
  ASSERT_EQ(GdipBeginContainer2(graphics, &c), Ok);
  ASSERT_EQ(GdipSetClipRectI(graphics, 0, 0, 25, 200, CombineModeReplace), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, black, -5, -5, 200, 200), Ok);
  // Replace drops only the container's own clip. Its columns 0 to 24 still meet the outer 20 to
  // 29, which leaves 20 to 24.
  EXPECT_EQ(InkBox(), (std::vector<int>{20, 10, 24, 29}));
  ASSERT_EQ(GdipEndContainer(graphics, c), Ok);

  Clear();
  ASSERT_EQ(GdipResetClip(graphics), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, black, -5, -5, 200, 200), Ok);
  EXPECT_EQ(InkBox(), (std::vector<int>{0, 0, width - 1, height - 1}));
  EXPECT_EQ(GdipSetClipRectI(graphics, 0, 0, 5, 5, CombineMode(4)), NotImplemented);
}

TEST_F(GpGraphicsTest, RebindingToANewSurfaceKeepsTransformAndClip) {
  ASSERT_EQ(GdipTranslateWorldTransform(graphics, 30, 20, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetClipRectI(graphics, 0, 0, 10, 10, CombineModeReplace), Ok);  // (30,20)-(40,30) on screen
  std::vector<DWORD> bigger(200 * 150, 0x00FFFFFF);
  std::swap(bigger, pixels);
  width = 200;
  height = 150;
  ASSERT_EQ(GdiplusLayer::RebindSurface(graphics, Surface()), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), -100, -100, 300, 300), Ok);
  EXPECT_EQ(InkBox(), (std::vector<int>{30, 20, 39, 29}));
  // The local vector owns the larger buffer and frees it at the end of the test. The Graphics is
  // bound back to the fixture's pixels first, so that it doesn't point at freed memory when
  // TearDown deletes it.
  std::swap(bigger, pixels);
  width = 120;
  height = 80;
  ASSERT_EQ(GdiplusLayer::RebindSurface(graphics, Surface()), Ok);
}

TEST_F(GpGraphicsTest, MalformedInputIsRefusedAndTheGraphicsStaysUsable) {
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN(), inf = std::numeric_limits<REAL>::infinity();
  GpPen* pen = Pen(kBlack, 2);
  GpBrush* brush = Solid(kBlack);
  GpPointF far[2] = {{0, 0}, {3e9f, 10}};
  GpPointF none[1] = {{1, 1}};
  // The calls run in order while the array is initialised, before any result is checked. The
  // Blank() below therefore covers them all, including the two that return Ok for a zero or
  // negative width and must draw nothing.
  struct {
    GpStatus status;
    GpStatus expected;
    const char* what;
  } cases[] = {
      {GdipDrawLine(graphics, pen, nan, 0, 10, 10), InvalidParameter, "NaN"},
      {GdipFillEllipse(graphics, brush, 0, 0, inf, 10), InvalidParameter, "infinite size"},
      {GdipFillRectangle(graphics, brush, 1e9f, 1e9f, 10, 10), ValueOverflow, "far away"},
      {GdipDrawLines(graphics, pen, far, 2), ValueOverflow, "far end"},
      {GdipDrawLines(graphics, pen, none, 1), InvalidParameter, "one point"},
      {GdipFillEllipse(graphics, brush, 10, 10, 0, 10), Ok, "zero width"},
      {GdipDrawRectangle(graphics, pen, 10, 10, -5, 10), Ok, "negative width"},
      {GdipDrawLine(nullptr, pen, 0, 0, 1, 1), InvalidParameter, "no graphics"},
      {GdipDrawLine(graphics, nullptr, 0, 0, 1, 1), InvalidParameter, "no pen"},
      {GdipRotateWorldTransform(graphics, nan, MatrixOrderPrepend), InvalidParameter, "NaN angle"},
      {GdipTranslateWorldTransform(graphics, 0, inf, MatrixOrderAppend), InvalidParameter, "infinite move"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  EXPECT_TRUE(Blank());
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 10, 10, 10, 10), Ok);
  // Edge pixels 10 and 20 are half covered, ink about 128, and pass the default threshold of 64.
  // The unmoved box also shows that the refused rotation and translation left the transform alone.
  EXPECT_EQ(InkBox(), (std::vector<int>{10, 10, 20, 20}));
}

TEST_F(GpGraphicsTest, ACairoContextInErrorIsRebuilt) {
  // Without anti-aliasing the fills go through cairo's context.
  ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeNone), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 0, 0, 5, 5), Ok);
  // A singular matrix puts a cairo context into an error state for good.
  cairo_scale(graphics->cr, 0, 0);
  ASSERT_NE(cairo_status(graphics->cr), CAIRO_STATUS_SUCCESS);
  // The first square is wiped so that the box can only come from the fill made after the error.
  Clear();
  ASSERT_EQ(GdipFillRectangle(graphics, Solid(kBlack), 10, 10, 10, 10), Ok);
  EXPECT_EQ(InkBox(), (std::vector<int>{10, 10, 19, 19}));  // whole pixels 10 to 19
}

// A Graphics on a device context, drawing into the DC's selected bitmap.
class GpDeviceContextTest : public DrawFixture {
 protected:
  // MakeSurface calls TearDown too, and the call is virtual, so it also deletes dcGraphics. The
  // pointer isn't cleared here: a test has to call MakeSurface before On, and one that deletes
  // dcGraphics itself must set it to null.
  void TearDown() override {
    if (dcGraphics) GdipDeleteGraphics(dcGraphics);
    DrawFixture::TearDown();
  }
  // Overwrites dcGraphics without deleting the old one, so a caller that loops deletes it first.
  // The checks are EXPECTs because ASSERT needs a function returning void.
  GpGraphics* On(HDC dc) {
    EXPECT_EQ(GdipCreateFromHDC(dc, &dcGraphics), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(dcGraphics, SmoothingModeAntiAlias), Ok);
    return dcGraphics;
  }
  // {left, top, right, bottom} of the canvas pixels that are mostly dark.
  static std::vector<int> Dark(const CDibCanvas& c) {
    std::vector<int> box{c.Width(), c.Height(), -1, -1};
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        // A half-covered edge of black on white comes to about 127 and is skipped, so for shapes
        // on whole coordinates the box lies one pixel inside the drawn edges.
        if (GetGValue(c.At(x, y)) > 100) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    return box;
  }
  GpGraphics* dcGraphics = nullptr;
};

TEST_F(GpDeviceContextTest, DrawsIntoTheSelectedBitmapInEveryLayout) {
  struct {
    int bpp;
    bool bottomUp;
  } layouts[] = {{32, false}, {32, true}, {24, false}};
  for (const auto& l : layouts) {
    CDibCanvas canvas(60, 40, RGB(255, 255, 255), l.bpp, l.bottomUp);
    GpGraphics* g = On(canvas.Dc());
    ASSERT_EQ(GdipFillRectangle(g, Solid(kBlack), 10, 10, 20, 10), Ok);
    EXPECT_EQ(Dark(canvas), (std::vector<int>{11, 11, 29, 19})) << l.bpp << " " << l.bottomUp;
    EXPECT_EQ(canvas.At(20, 15), RGB(0, 0, 0));
    if (l.bpp == 32) {
      // The fourth byte stays 0, as the device-context calls leave it.
      EXPECT_EQ(canvas.Row(15)[20 * 4 + 3], 0);
    }
    // Deleted while the canvas still exists; the null keeps TearDown from deleting it again after
    // the last round.
    GdipDeleteGraphics(dcGraphics);
    dcGraphics = nullptr;
  }
}

TEST_F(GpDeviceContextTest, FollowsTheOriginClipAndBitmapOfTheDc) {
  CDibCanvas canvas(80, 60);
  GpGraphics* g = On(canvas.Dc());
  // The origin moves after the Graphics was made, so it has to be read again at the draw. The 10
  // by 10 square lands on x 5 to 15 and y 7 to 17, and without its half-covered edges that is 6 to
  // 14 and 8 to 16.
  ASSERT_TRUE(SetViewportOrgEx(canvas.Dc(), 5, 7, nullptr));
  ASSERT_EQ(GdipFillRectangle(g, Solid(kBlack), 0, 0, 10, 10), Ok);
  EXPECT_EQ(Dark(canvas), (std::vector<int>{6, 8, 14, 16}));

  // The DC's clip (logical coordinates) and the Graphics clip both apply.
  canvas.Clear(RGB(255, 255, 255));
  IntersectClipRect(canvas.Dc(), 0, 0, 30, 100);
  ASSERT_EQ(GdipSetClipRectI(g, 10, 0, 100, 100, CombineModeReplace), Ok);
  ASSERT_EQ(GdipFillRectangle(g, Solid(kBlack), -50, -50, 200, 200), Ok);
  // In device pixels the DC's clip spans x 5 to 34 and the Graphics clip starts at 10 + 5 = 15,
  // which leaves 15 to 34. Downwards both start at 7 and the canvas ends at 59.
  EXPECT_EQ(Dark(canvas), (std::vector<int>{15, 7, 34, 59}));
  ASSERT_EQ(GdipResetClip(g), Ok);
  SelectClipRgn(canvas.Dc(), nullptr);
  SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);

  // A new bitmap selected into the DC (a back buffer made again at another size) is drawn on with
  // the transform as it was.
  ASSERT_EQ(GdipTranslateWorldTransform(g, 50, 50, MatrixOrderPrepend), Ok);
  CDibCanvas bigger(120, 90);
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, so pixel (x, y) is bits[y * 120 + x].
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -90, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP second = CreateDIBSection(canvas.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(second, nullptr);
  std::fill_n(static_cast<DWORD*>(bits), 120 * 90, 0x00FFFFFF);
  HGDIOBJ first = SelectObject(canvas.Dc(), second);
  canvas.Clear(RGB(255, 255, 255));
  ASSERT_EQ(GdipFillRectangle(g, Solid(kBlack), 10, 10, 10, 10), Ok);
  // The square lies at 60 to 70 both ways. Row 65 doesn't exist in the first bitmap of 60 rows, so
  // a black pixel there shows that the new size is in use.
  EXPECT_EQ(static_cast<DWORD*>(bits)[65 * 120 + 65] & 0xFFFFFF, 0u);
  // The first bitmap goes back before the delete, since a bitmap must not be deleted while it is
  // selected into a DC.
  SelectObject(canvas.Dc(), first);
  DeleteObject(second);
}

// Strokes and fills through a DC clear the fourth byte only along what they may reach, not their
// whole box: every pixel they change must still come out with 0 there, whatever widens the stroke
// (caps, miters, a turned world, the DC's origin) or closes a fill.
TEST_F(GpDeviceContextTest, StrokesLeaveZeroInTheFourthByteOfEveryPixelTheyChange) {
  struct {
    const char* what;
    REAL width;
    // Gets a fresh Graphics and a pen of the width above. Cases that leave the pen unnamed make
    // their own, and the width given for them has no effect.
    std::function<void(GpGraphics*, GpPen*)> draw;
  } cases[] = {
      {"2-px lines at every angle", 2,
       [](GpGraphics* g, GpPen* pen) {
         for (int deg = 0; deg < 360; deg += 7) {
           double a = deg * M_PI / 180;
           GdipDrawLine(g, pen, 80, 60, REAL(80 + 55 * std::cos(a)), REAL(60 + 55 * std::sin(a)));
         }
       }},
      {"wide round caps", 15,
       [](GpGraphics* g, GpPen* pen) {
         GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat);
         GdipDrawLine(g, pen, 20, 20, 140, 90);
         GdipDrawLine(g, pen, 30, 100, 30, 100);  // a dot: only its caps
       }},
      {"square and arrow caps", 6,
       [](GpGraphics* g, GpPen* pen) {
         GdipSetPenLineCap197819(pen, LineCapSquare, LineCapArrowAnchor, DashCapFlat);
         GdipDrawLine(g, pen, 20, 100, 130, 15);
         GdipDrawLine(g, pen, 140, 110, 20, 110);
       }},
      {"sharp miters", 8,
       [](GpGraphics* g, GpPen* pen) {
         GdipSetPenLineJoin(pen, LineJoinMiter);
         // The turn at (40, 20) is about 25 degrees, so a full miter reaches 4 / sin(12.4 degrees)
         // = 18.6 pixels past the point, well beyond the half width of 4.
         GpPointF zigzag[] = {{10, 110}, {40, 20}, {50, 110}, {80, 20}, {150, 30}};
         GdipDrawLines(g, pen, zigzag, 5);
         GpPointF spike[] = {{20, 60}, {150, 64}, {20, 68}};
         GdipDrawPolygon(g, pen, spike, 3);
       }},
      {"turned world", 5,
       [](GpGraphics* g, GpPen* pen) {
         // Prepending the rotation after the move turns the shapes about their own origin, which
         // then sits at (80, 60), the middle of the canvas.
         GdipTranslateWorldTransform(g, 80, 60, MatrixOrderPrepend);
         GdipRotateWorldTransform(g, 33, MatrixOrderPrepend);
         GpPointF box[] = {{-50, -20}, {50, -20}, {50, 20}, {-50, 20}};
         GdipDrawPolygon(g, pen, box, 4);
         GdipDrawLine(g, pen, -60, 0, 60, 5);
         GdipResetWorldTransform(g);
       }},
      {"many fractional lines, thin to wide, flat and round ends", 1,
       [](GpGraphics* g, GpPen*) {
         stScatter_t next{7u};
         for (int i = 0; i < 300; ++i) {
           GpPen* pen = nullptr;
           GdipCreatePen1(0xFF000000, REAL(0.3 + next(6)), UnitWorld, &pen);
           if (i % 2) GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat);
           GdipDrawLine(g, pen, REAL(next(160)), REAL(next(120)), REAL(next(160)), REAL(next(120)));
           GdipDeletePen(pen);
         }
       }},
      {"lines running far past the surface", 3,
       [](GpGraphics* g, GpPen* pen) {
         // Over the canvas these are all but a vertical at x = 80 and a horizontal at y = 60; the
         // ends lie millions of pixels outside.
         GdipDrawLine(g, pen, 60, -3e6, 100, 3e6);
         GdipDrawLine(g, pen, -3e6, 50, 3e6, 70);
       }},
      {"fills: an open figure, a star in both fill modes, a turned box", 1,
       [](GpGraphics* g, GpPen*) {
         GpSolidFill* brush = nullptr;
         GdipCreateSolidFill(0xFF000000, &brush);
         // Open: the fill closes it along the long side, which no drawn side covers.
         GpPath* open = nullptr;
         GdipCreatePath(FillModeAlternate, &open);
         GdipAddPathLine(open, 10.3f, 10.6f, 150.2f, 12.1f);
         GdipAddPathLine(open, 150.2f, 12.1f, 148.7f, 70.4f);
         GdipFillPath(g, brush, open);
         GdipDeletePath(open);
         // The sides cross each other, so the alternate mode leaves the middle of the star empty
         // and the winding mode fills it.
         GpPointF star[] = {{40, 75}, {60, 118}, {15, 90}, {68, 90}, {22, 118}};
         GdipFillPolygon(g, brush, star, 5, FillModeAlternate);
         for (GpPointF& p : star) p.X += 50;
         GdipFillPolygon(g, brush, star, 5, FillModeWinding);
         GdipTranslateWorldTransform(g, 135, 95, MatrixOrderPrepend);
         GdipRotateWorldTransform(g, 29, MatrixOrderPrepend);
         GdipFillRectangle(g, brush, -15.5f, -9.25f, 31, 18.5f);
         GdipResetWorldTransform(g);
         GdipDeleteBrush(brush);
       }},
      {"ellipses of many sizes, outlined thin to wide and filled, flat ones too", 1,
       [](GpGraphics* g, GpPen*) {
         stScatter_t next{11u};
         GpSolidFill* brush = nullptr;
         GdipCreateSolidFill(0xFF000000, &brush);
         for (int i = 0; i < 120; ++i) {
           const REAL x = REAL(next(150) - 10), y = REAL(next(110) - 10);
           // Every 17th width and every 13th height is 0, both at i = 0, so flat ellipses and a
           // single point are tried as well. Positions can be as low as -10, outside the canvas.
           const REAL w = i % 17 == 0 ? 0 : REAL(next(90)), h = i % 13 == 0 ? 0 : REAL(next(70));
           if (i % 3 == 0) {
             GdipFillEllipse(g, brush, x, y, w, h);
             continue;
           }
           GpPen* pen = nullptr;
           GdipCreatePen1(0xFF000000, REAL(0.3 + next(9)), UnitWorld, &pen);
           GdipDrawEllipse(g, pen, x, y, w, h);
           GdipDeletePen(pen);
         }
         GdipDeleteBrush(brush);
       }},
      {"curves", 4,
       [](GpGraphics* g, GpPen* pen) {
         GpPointF bezier[] = {{10, 110}, {10, -40}, {150, 160}, {150, 10}};
         GdipDrawBeziers(g, pen, bezier, 4);
         GdipDrawEllipse(g, pen, 30, 20, 100, 70);
       }},
  };
  for (bool bottomUp : {false, true}) {
    for (bool moved : {false, true}) {
      for (const auto& c : cases) {
        CDibCanvas canvas(160, 120, RGB(255, 255, 255), 32, bottomUp);
        // The fourth byte gets a mark other than 0, since bytes that started at 0 would hide a
        // pixel the clearing missed.
        for (int y = 0; y < canvas.Height(); ++y)
          for (int x = 0; x < canvas.Width(); ++x) canvas.Row(y)[x * 4 + 3] = 0x55;
        if (moved) SetViewportOrgEx(canvas.Dc(), 7, -5, nullptr);
        GpGraphics* g = On(canvas.Dc());
        c.draw(g, Pen(kBlack, c.width));
        int changed = 0, kept = 0;
        for (int y = 0; y < canvas.Height(); ++y) {
          for (int x = 0; x < canvas.Width(); ++x) {
            const BYTE fourth = canvas.Row(y)[x * 4 + 3];
            // Coverage too faint to change the colour still blends into the fourth byte: any value
            // but the one put there before or 0 is a pixel drawn on and missed by the clearing.
            if (fourth != 0 && fourth != 0x55) ++kept;
            if (canvas.At(x, y) == RGB(255, 255, 255)) continue;
            ++changed;
            // A changed pixel still holding the mark was drawn on but not cleared. One with some
            // other value is counted by both checks, which does no harm as only a total of zero
            // passes.
            if (fourth != 0) ++kept;
          }
        }
        // A case that drew nothing would otherwise pass.
        EXPECT_GT(changed, 100) << c.what;
        EXPECT_EQ(kept, 0) << c.what << (bottomUp ? ", bottom-up" : "") << (moved ? ", moved origin" : "");
        if (kept)
          canvas.SavePng(std::string("fourth-byte-") + (bottomUp ? "up-" : "down-") + c.what + ".png");
        GdipDeleteGraphics(dcGraphics);
        dcGraphics = nullptr;
      }
    }
  }
}

// What a call through a DC may reach is narrowed to row spans and a box around them; the drawing
// itself must come out exactly as on a surface of its own, where nothing is narrowed.
TEST_F(GpDeviceContextTest, ShapesThroughADcMatchTheSameShapesOnASurface) {
  auto draw = [](GpGraphics* g) {
    // A new generator with a fixed seed on each call gives both targets the same list of shapes.
    stScatter_t next{23u};
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFF203040, &brush);
    for (int i = 0; i < 60; ++i) {
      GpPen* pen = nullptr;
      GdipCreatePen1(0xFF000000 | (next.seed & 0xFFFFFF), REAL(0.5 + next(12)), UnitWorld, &pen);
      if (i % 3 == 0) GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat);
      const REAL x = REAL(next(170) - 15), y = REAL(next(130) - 15);
      REAL w = i % 11 == 0 ? 0 : REAL(next(80)), h = i % 7 == 0 ? 0 : REAL(next(60));
      if (i % 8 == 0) h = w;  // circles
      switch (i % 4) {
        case 0:
          GdipDrawEllipse(g, pen, x, y, w, h);
          break;
        case 1:
          GdipFillEllipse(g, brush, x, y, w, h);
          break;
        case 2:
          GdipDrawLine(g, pen, x, y, REAL(next(160)), REAL(next(120)));
          break;
        default: {
          GpPointF points[] = {{x, y}, {x + w, y + 5}, {x + w / 2, y + h}, {x - 20, y + h / 2}};
          GdipFillPolygon(g, brush, points, 4, FillModeAlternate);
        }
      }
      GdipDeletePen(pen);
    }
    GdipDeleteBrush(brush);
  };
  MakeSurface(160, 120);
  draw(graphics);
  CDibCanvas canvas(160, 120);
  draw(On(canvas.Dc()));
  int differ = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      const stRgb_t own = At(x, y);
      differ += canvas.At(x, y) != RGB(own.r, own.g, own.b);
    }
  EXPECT_EQ(differ, 0);
  if (differ) {
    WritePng("dc-vs-surface-surface.png");
    canvas.SavePng("dc-vs-surface-dc.png");
  }
}

// Calls through a DC reuse cairo's state over the DC's pixels: what one call set up (a clip, a
// turned world, no smoothing, a wide pen with arrow caps and joins) must not reach the next call,
// from another Graphics on the same DC, after GDI painted over the pixels in between.
TEST_F(GpDeviceContextTest, NothingOfOneCallReachesTheNext) {
  auto plain = [this](GpGraphics* g) {
    ASSERT_EQ(GdipDrawLine(g, Pen(0xFF102030, 2), 5.5f, 7, 70, 41.25f), Ok);
    // The half-transparent fill blends with what lies below it, so a trace left under it would
    // show in the result.
    ASSERT_EQ(GdipFillEllipse(g, Solid(0x80306090), 30, 10, 25, 17), Ok);
  };
  CDibCanvas expected(80, 50, RGB(240, 250, 230));
  GpGraphics* alone = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(expected.Dc(), &alone), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(alone, SmoothingModeAntiAlias), Ok);
  plain(alone);
  GdipDeleteGraphics(alone);

  CDibCanvas canvas(80, 50, RGB(240, 250, 230));
  GpGraphics* odd = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(canvas.Dc(), &odd), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(odd, SmoothingModeNone), Ok);
  ASSERT_EQ(GdipSetClipRectI(odd, 3, 4, 20, 15, CombineModeReplace), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(odd, 30, MatrixOrderPrepend), Ok);
  GpPen* wide = Pen(0xFFFF0000, 9);
  ASSERT_EQ(GdipSetPenLineCap197819(wide, LineCapArrowAnchor, LineCapRound, DashCapFlat), Ok);
  ASSERT_EQ(GdipSetPenLineJoin(wide, LineJoinBevel), Ok);
  ASSERT_EQ(GdipDrawLine(odd, wide, 0, 0, 60, 30), Ok);
  ASSERT_EQ(GdipFillEllipse(odd, Solid(0xFF00FF00), 5, 5, 40, 20), Ok);
  GdipDeleteGraphics(odd);
  // Wiping to the same background leaves the odd call's carried-over state as the only thing that
  // can make the two canvases differ.
  canvas.Clear(RGB(240, 250, 230));
  plain(On(canvas.Dc()));

  int differ = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) differ += canvas.At(x, y) != expected.At(x, y);
  EXPECT_EQ(differ, 0);
  if (differ) {
    canvas.SavePng("after-odd-call.png");
    expected.SavePng("plain-call-alone.png");
  }
}

TEST_F(GpDeviceContextTest, RefusesWhatIsNoDcAndNoticesADeletedOne) {
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), InvalidParameter);
  // A live GDI handle of the wrong kind: the check has to look at the object's type, and not only
  // for null.
  EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<HDC>(CreateSolidBrush(RGB(1, 2, 3))), &g), InvalidParameter);
  EXPECT_EQ(g, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  On(dc);
  ASSERT_TRUE(DeleteDC(dc));
  // The deleted DC is noticed at the draw, with a status of its own. The Graphics stays with the
  // fixture and is still deleted in TearDown.
  EXPECT_EQ(GdipFillRectangle(dcGraphics, Solid(kBlack), 0, 0, 5, 5), WrongState);
}

}  // namespace
}  // namespace GdiplusTest
