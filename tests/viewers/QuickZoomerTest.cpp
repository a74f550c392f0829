// The zoomable image window driven by injected wheel, drags and right-clicks on the headless
// display: first size and zoom, zoom about the mouse, the zoom floor and the 100% snap, pans that
// stop at the edges, fitting after a resize, and the title.
#include "viewers/QuickZoomer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/ControlInput.h"
#include "support/DibCanvas.h"
#include "support/EngineFixture.h"
#include "support/ReferenceImage.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Four coloured quarters (red, green / blue, yellow from the top) with a white cross through the
// middle, so a snapshot shows where the image went.
CBitmap Quarters(int width, int height) {
  CBitmap b(stBitmap24_t::Make(width, height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const bool left = x < width / 2, top = y < height / 2;
      RgbColor c = top ? (left ? RgbColor{220, 40, 40} : RgbColor{40, 200, 40})
                       : (left ? RgbColor{40, 60, 220} : RgbColor{230, 220, 40});
      if (x == width / 2 || y == height / 2) c = RgbColor{255, 255, 255};
      // Rows are kept bottom row first.
      unsigned char* p = b.pixels + (size_t)b.stride * (height - 1 - y) + 3 * x;
      p[0] = (unsigned char)c.blue;
      p[1] = (unsigned char)c.green;
      p[2] = (unsigned char)c.red;
    }
  return b;
}

kwType::ckw Flag(int id) {
  return kwType::ckw(id, [](kwType::ckw& e) { e.Put<uint8_t>(1); });
}

std::string TitleOf(CWindow* w) {
  char buffer[256] = {};
  GetWindowTextA(w->GetWindowHandle(), buffer, sizeof(buffer));
  return buffer;
}

// The window's client area as a canvas (and as a PNG under /tmp for a person to look at).
std::unique_ptr<CDibCanvas> Snapshot(CWindow* w, const std::string& name) {
  return SnapshotCanvas(w->GetWindowHandle(), "quor-zoomer-" + name);
}

// Where the tests that move the mouse over the window place it. Unplaced bitmap windows follow a
// cascade that walks right for as long as the process makes them, past the screen's edge after a
// few hundred (a process that runs the tests again makes that many), and no input reaches there.
const int64_t kOnScreen = PackPair(60, 60);

// The bitmap pixel (from the top) that lies under a client point.
POINT PixelUnder(const CQuickZoomer& z, int x, int y) {
  const POINT o = z.GetImageOrigin();
  return POINT{(int)((x - o.x) / z.GetZoom()), (int)((y - o.y) / z.GetZoom())};
}

}  // namespace

TEST(CQuickZoomer, InvalidBitmapGivesAnInvalidZoomer) {
  StartApp();
  CBitmap empty;
  CQuickZoomer none(nullptr, kZoomUnsetPair, kZoomUnsetPair);
  CQuickZoomer blank(&empty, kZoomUnsetPair, kZoomUnsetPair);
  for (CQuickZoomer* z : {&none, &blank}) {
    EXPECT_FALSE(z->isValid());
    EXPECT_FALSE(z->Poll(true));
    EXPECT_EQ(z->GetWindow(), &CWindow::Fallback());
  }
}

TEST(CQuickZoomer, FirstSizeAndZoom) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(200, 100);
  struct stCase_t {
    const char* name;
    int64_t size;
    bool grow;  // let the first zoom pass 100%
    int width, height;
    double zoom;
  } cases[] = {
      {"natural size", kZoomUnsetPair, false, 200, 100, 1.0},
      {"grown to 0.9 of the desktop", kZoomUnsetPair, true, 1728, 864, 8.64},
      {"too small a size is ignored", PackPair(10, 10), false, 200, 100, 1.0},
      {"width alone", PackPair(300, kZoomUnset), false, 300, 150, 1.0},
      {"width alone, height truncated", PackPair(301, kZoomUnset), false, 301, 150, 1.0},
      {"both sides", PackPair(400, 400), false, 400, 400, 1.0},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    kwType::ckw grow = Flag(kwId::GrowFirstZoom);
    CQuickZoomer z(&bitmap, kZoomUnsetPair, c.size, c.grow ? grow : kwType::kNoOptions);
    WaitIdle();
    ASSERT_TRUE(z.isValid());
    const SIZE client = z.GetWindow()->GetClientSize();
    EXPECT_EQ(client.cx, c.width);
    EXPECT_EQ(client.cy, c.height);
    EXPECT_NEAR(z.GetZoom(), c.zoom, 1e-9);
  }
}

TEST(CQuickZoomer, WheelZoomsAboutTheMouse) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(400, 300);
  kwType::ckw self = kw::Option232(true);
  CQuickZoomer z(&bitmap, kOnScreen, PackPair(400, 300), self);
  WaitIdle();
  ASSERT_TRUE(z.isValid());
  CMouse input(z.GetWindow());
  // At the centre of an image the size of the window, one notch changes the zoom by a tenth.
  input.Move(200, 150);
  input.Wheel(200, 150, 120);
  const double step = z.GetZoom() - 1.0;
  EXPECT_NEAR(std::fabs(step), 0.1, 1e-9);
  input.Move(200, 150);
  input.Wheel(200, 150, -120);
  EXPECT_NEAR(z.GetZoom(), 1.0, 1e-9);

  // Zoomed in (so the image covers the window and is not centred), the pixel under the mouse
  // stays under it, at the centre and off it, one notch each way.
  z.SetZoomAt(2.0, PackPair(200, 150));
  z.Redraw(false, true);
  WaitIdle();
  struct stCase_t {
    int x, y, delta;
  } cases[] = {{200, 150, 120}, {260, 90, 120}, {120, 200, -120}, {200, 150, -120}, {330, 250, 120}};
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " delta " << c.delta);
    const POINT pixel = PixelUnder(z, c.x, c.y);
    const double zoom = z.GetZoom();
    input.Move(c.x, c.y);
    input.Wheel(c.x, c.y, c.delta);
    EXPECT_NEAR(z.GetZoom() - zoom, c.delta > 0 ? step : -step, 1e-9);
    const POINT after = PixelUnder(z, c.x, c.y);
    EXPECT_NEAR(after.x, pixel.x, 1);
    EXPECT_NEAR(after.y, pixel.y, 1);
  }
  Snapshot(z.GetWindow(), "wheel-back");
}

TEST(CQuickZoomer, ZoomFloorAndHundredPercentSnap) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(200, 100);
  kwType::ckw title = kw::Title("Floor");
  CQuickZoomer z(&bitmap, kZoomUnsetPair, kZoomUnsetPair, title);
  WaitIdle();
  ASSERT_TRUE(z.isValid());
  z.SetZoomAt(0.01, PackPair(100, 50));
  z.Redraw(false, true);
  EXPECT_DOUBLE_EQ(z.GetZoom(), 0.1);
  EXPECT_EQ(TitleOf(z.GetWindow()), "Floor (10%)");
  z.SetZoomAt(1.04, PackPair(100, 50));
  z.Redraw(false, true);
  EXPECT_DOUBLE_EQ(z.GetZoom(), 1.0);
  EXPECT_EQ(TitleOf(z.GetWindow()), "Floor (100%)");
  z.SetZoomAt(1.5, PackPair(100, 50));
  z.Redraw(false, true);
  EXPECT_EQ(TitleOf(z.GetWindow()), "Floor (150%)");
}

TEST(CQuickZoomer, DragsKeepSmallImagesCentredAndStopAtEdges) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(300, 200);
  kwType::ckw self = kw::Option232(true);
  CQuickZoomer z(&bitmap, kOnScreen, PackPair(300, 200), self);
  WaitIdle();
  ASSERT_TRUE(z.isValid());
  CMouse input(z.GetWindow());

  // At 50% the image is smaller than the window: a drag leaves it centred.
  z.SetZoomAt(0.5, PackPair(150, 100));
  z.Redraw(false, true);
  WaitIdle();
  input.Drag(150, 100, 220, 160);
  EXPECT_EQ(z.GetImageOrigin().x, 75);
  EXPECT_EQ(z.GetImageOrigin().y, 50);
  Snapshot(z.GetWindow(), "small-centred");

  // At 200% a drag moves the image, and one far past the left/top edge stops with the image's
  // corner at the window's corner.
  z.SetZoomAt(2.0, PackPair(150, 100));
  z.Redraw(false, true);
  WaitIdle();
  const POINT start = z.GetImageOrigin();
  input.Drag(150, 100, 130, 90);
  EXPECT_EQ(z.GetImageOrigin().x, start.x - 20);
  EXPECT_EQ(z.GetImageOrigin().y, start.y - 10);
  input.Drag(100, 60, 290, 190);
  EXPECT_EQ(z.GetImageOrigin().x, 0);
  EXPECT_EQ(z.GetImageOrigin().y, 0);
  Snapshot(z.GetWindow(), "drag-top-left");
  input.Drag(290, 190, 5, 5);
  input.Drag(290, 190, 5, 5);
  input.Drag(290, 190, 5, 5);
  EXPECT_EQ(z.GetImageOrigin().x, 300 - 600);
  EXPECT_EQ(z.GetImageOrigin().y, 200 - 400);
  std::unique_ptr<CDibCanvas> shot = Snapshot(z.GetWindow(), "drag-bottom-right");
  // The bottom-right quarter (yellow) fills the window's corner.
  const COLORREF corner = shot->At(290, 190);
  EXPECT_EQ(GetRValue(corner), 230);
  EXPECT_EQ(GetGValue(corner), 220);
  EXPECT_EQ(GetBValue(corner), 40);
}

TEST(CQuickZoomer, WheelDuringADragKeepsThePixelUnderTheMouse) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(600, 400);
  kwType::ckw self = kw::Option232(true);
  CQuickZoomer z(&bitmap, kOnScreen, PackPair(300, 200), self);
  WaitIdle();
  ASSERT_TRUE(z.isValid());
  z.SetZoomAt(1.0, PackPair(150, 100));
  z.Redraw(false, true);
  WaitIdle();
  CMouse input(z.GetWindow());
  // A long drag still held when the wheel turns: the zoom must start from where the image is
  // drawn, drag included, or the image jumps by a tenth of the drag.
  input.Move(200, 150);
  input.Down(200, 150);
  input.Move(150, 125);
  input.Move(100, 100);
  ASSERT_EQ(z.GetViewState().dragX, -100);
  const POINT pixel = PixelUnder(z, 100, 100);
  input.Move(100, 100);
  input.Wheel(100, 100, 120);
  const POINT after = PixelUnder(z, 100, 100);
  EXPECT_NEAR(after.x, pixel.x, 1);
  EXPECT_NEAR(after.y, pixel.y, 1);
  input.Up(100, 100);
}

TEST(CQuickZoomer, ResizeFitsTheWholeImageAndRightClickFills) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(400, 200);
  kwType::ckw self = kw::Option232(true);
  CQuickZoomer z(&bitmap, kOnScreen, PackPair(400, 200), self);
  WaitIdle();
  ASSERT_TRUE(z.isValid());
  CWindow* w = z.GetWindow();
  w->SetWindowSize(300, 300, true);
  WaitIdle();
  ASSERT_EQ(w->GetClientSize().cx, 300);
  // The whole image shows: 400 wide in 300 is 75%.
  EXPECT_NEAR(z.GetZoom(), 0.75, 1e-9);
  Snapshot(w, "resized-fit");
  CMouse input(w);
  input.RightClick(150, 150);
  // The larger fit covers the window: 200 high in 300 is 150%.
  EXPECT_NEAR(z.GetZoom(), 1.5, 1e-9);
  EXPECT_EQ(TitleOf(w), "Image Window (150%)");
  Snapshot(w, "right-click-fill");
}

TEST(CQuickZoomer, DeletingClosesTheWindow) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Quarters(100, 100);
  auto* z = new CQuickZoomer(&bitmap, kZoomUnsetPair, kZoomUnsetPair);
  WaitIdle();
  ASSERT_TRUE(z->isValid());
  HWND hwnd = z->GetWindow()->GetWindowHandle();
  delete z;
  WaitIdle();
  EXPECT_FALSE(IsWindow(hwnd) && IsWindowVisible(hwnd));
}
