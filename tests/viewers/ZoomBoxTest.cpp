// The zoom box and its controller on the headless display: thumbnail and box sizes, the box
// staying hidden until shown and hiding on its close button, the view rectangle following the
// image window, drags on the thumbnail panning the image and stopping inside its edge, and the
// slider zooming the image.
#include "viewers/ZoomBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/Slider.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/ControlInput.h"
#include "support/DibCanvas.h"
#include "support/EngineFixture.h"
#include "support/ReferenceImage.h"
#include "support/Watchdog.h"
#include "viewers/QuickZoomer.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// A diagonal colour ramp, so the thumbnail shows whether it is upright.
CBitmap Ramp(int width, int height) {
  CBitmap b(stBitmap24_t::Make(width, height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      unsigned char* p = b.pixels + (size_t)b.stride * (height - 1 - y) + 3 * x;
      p[0] = (unsigned char)(255 * y / height);
      p[1] = 90;
      p[2] = (unsigned char)(255 * x / width);
    }
  return b;
}

void SavePng(CWindow* w, const std::string& name) {
  SnapshotCanvas(w->GetWindowHandle(), "quor-zoombox-" + name);
}

}  // namespace

TEST(CZoomBox, ThumbnailAndBoxSizes) {
  QUOR_WATCHDOG(120);
  StartApp();
  struct stCase_t {
    int width, height, thumbW, thumbH, boxW, boxH;
  } cases[] = {{1500, 1000, 150, 100, 200, 180}, {100, 400, 50, 200, 100, 280}};
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    CBitmap bitmap = Ramp(c.width, c.height);
    CZoomBox box(&bitmap);
    WaitIdle();
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(box.GetThumbSize().cx, c.thumbW);
    EXPECT_EQ(box.GetThumbSize().cy, c.thumbH);
    EXPECT_EQ(box.GetBoxWindow()->GetClientSize().cx, c.boxW);
    EXPECT_EQ(box.GetBoxWindow()->GetClientSize().cy, c.boxH);
    box.GetBoxWindow()->CloseWindow();
  }
}

TEST(CZoomBox, InvalidBitmapGivesAnInvalidBox) {
  StartApp();
  CBitmap empty;
  CZoomBox box(&empty);
  EXPECT_FALSE(box.isValid());
  EXPECT_FALSE(box.Show(true));
  EXPECT_FALSE(box.Update());
}

TEST(CZoomBox, HiddenUntilShownAndTheCloseButtonHides) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Ramp(300, 200);
  CZoomBox box(&bitmap);
  WaitIdle();
  ASSERT_TRUE(box.isValid());
  EXPECT_FALSE(box.GetBoxWindow()->isVisible());
  box.Show(true);
  WaitIdle();
  EXPECT_TRUE(box.GetBoxWindow()->isVisible());
  SendMessageW(box.GetBoxWindow()->GetWindowHandle(), WM_CLOSE, 0, 0);
  WaitIdle();
  box.Update();
  WaitIdle();
  EXPECT_FALSE(box.GetBoxWindow()->isVisible());
  EXPECT_TRUE(box.IsHiddenByUser());
  EXPECT_TRUE(box.GetBoxWindow()->isValid());
  box.GetBoxWindow()->CloseWindow();
}

TEST(CImageZoomer, RectangleFollowsTheImageWindow) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Ramp(600, 400);
  CQuickZoomer zoomer(&bitmap, kZoomUnsetPair, PackPair(300, 200));
  WaitIdle();
  ASSERT_TRUE(zoomer.isValid());
  CImageZoomer controller(&zoomer);
  CZoomBox* box = controller.GetBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isValid());
  box->Show(true);
  // The whole image in the window: the rectangle covers the thumbnail less a pixel right and
  // below.
  controller.UpdateViewRect();
  RECT r = box->GetViewRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 149);
  EXPECT_EQ(r.bottom, 99);

  // At 100% the window shows half the image each way, in the middle.
  zoomer.SetZoomAt(1.0, PackPair(150, 100));
  zoomer.Redraw(false, true);
  controller.UpdateViewRect();
  r = box->GetViewRect();
  EXPECT_EQ(r.left, 37);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right, 75);
  EXPECT_EQ(r.bottom, 50);
  controller.UpdateTitle();
  box->RedrawThumb(true);
  WaitIdle();
  SavePng(box->GetBoxWindow(), "centre-100");
  box->GetBoxWindow()->CloseWindow();
}

TEST(CImageZoomer, ThumbnailDragPansAndStopsInsideTheEdge) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Ramp(600, 400);
  CQuickZoomer zoomer(&bitmap, kZoomUnsetPair, PackPair(300, 200));
  WaitIdle();
  ASSERT_TRUE(zoomer.isValid());
  CImageZoomer controller(&zoomer);
  CZoomBox* box = controller.GetBox();
  ASSERT_TRUE(box && box->isValid());
  box->Show(true);
  zoomer.SetZoomAt(1.0, PackPair(150, 100));
  zoomer.Redraw(false, true);
  controller.Poll(true);
  WaitIdle();

  // Dragging the rectangle to the thumbnail's top-left centres that point of the image.
  HWND thumb = box->GetThumbWindow()->GetWindowHandle();
  CMouse(thumb).DragHeld(75, 50, 40, 30);
  controller.Poll(false);
  WaitIdle();
  POINT origin = zoomer.GetImageOrigin();
  EXPECT_EQ(origin.x, -(40 * 600 / 150 - 150));
  EXPECT_EQ(origin.y, -(30 * 400 / 100 - 100));

  // Far into the bottom-right corner: the rectangle stops one pixel inside the thumbnail.
  CMouse(thumb).DragHeld(40, 30, 149, 99);
  controller.Poll(false);
  WaitIdle();
  const RECT r = box->GetViewRect();
  EXPECT_EQ(r.left + r.right, 150 - 1);
  EXPECT_EQ(r.top + r.bottom, 100 - 1);
  origin = zoomer.GetImageOrigin();
  EXPECT_EQ(origin.x, 300 - 600);
  EXPECT_EQ(origin.y, 200 - 400);
  CMouse(thumb).Up(149, 99);
  controller.Poll(false);
  WaitIdle();
  SavePng(box->GetBoxWindow(), "corner");
  box->GetBoxWindow()->CloseWindow();
}

TEST(CImageZoomer, SliderSetsTheZoom) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Ramp(600, 400);
  CQuickZoomer zoomer(&bitmap, kZoomUnsetPair, PackPair(300, 200));
  WaitIdle();
  CImageZoomer controller(&zoomer);
  CZoomBox* box = controller.GetBox();
  ASSERT_TRUE(box && box->isValid());
  EXPECT_EQ(box->GetSlider()->GetPos(), 50);
  // A wheel notch over the box zooms the image by a tenth about its centre.
  box->Show(true);
  WaitIdle();
  POINT p{20, 20};
  ClientToScreen(box->GetThumbWindow()->GetWindowHandle(), &p);
  quor_test_mouse_move(p.x, p.y);
  WaitIdle();
  quor_test_wheel(p.x, p.y, 120);
  WaitIdle();
  controller.Poll(false);
  EXPECT_NEAR(std::fabs(zoomer.GetZoom() - 0.5), 0.1, 1e-9);
  EXPECT_EQ(box->GetSlider()->GetPos(), (int)(zoomer.GetZoom() * 100));
  box->GetBoxWindow()->CloseWindow();
}
