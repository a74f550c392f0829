// The before/after compare window on the headless display: bitmaps it refuses, the window's size
// on a 1920 x 1080 desktop, panes that follow each other under injected wheel and drags with the
// zoom box in step, and the ways it closes (its own close box, the zoom box's, the handle, a wait,
// and NoClose), which the sanitizer build checks for use after free.
#include "viewers/BeforeAfter.h"

#include <gtest/gtest.h>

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
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Red on the left, blue on the right, a white cross in the middle; tint tells the two apart.
CBitmap Picture(int width, int height, int tint) {
  // The cross is painted over both halves: at 640 x 480 it takes column 320 and row 240, so the
  // columns left of it are red and those right of it blue.
  CBitmap b(stBitmap24_t::Make(width, height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // Rows are stride bytes apart, which can be more than 3 * width. The cast comes first so
      // that the product is computed as size_t and not as int.
      unsigned char* p = b.pixels + (size_t)b.stride * y + 3 * x;
      const bool cross = x == width / 2 || y == height / 2;
      // Bytes run blue, green, red, so the left half gets 40 in the first and 220 in the third.
      p[0] = cross ? 255 : (unsigned char)(x < width / 2 ? 40 : 220);
      p[1] = cross ? 255 : (unsigned char)tint;
      p[2] = cross ? 255 : (unsigned char)(x < width / 2 ? 220 : 40);
    }
  return b;
}

// The point is in client pixels of hwnd. Windows sends wheel messages to the focused window, so
// the focus is set before the wheel turns. In these tests a negative delta zooms in.
void WheelIn(HWND hwnd, int x, int y, int delta) {
  FocusOn(hwnd);
  CMouse mouse(hwnd);
  mouse.Move(x, y);
  mouse.Wheel(x, y, delta);
}

std::unique_ptr<CDibCanvas> Snapshot(HWND hwnd, const std::string& name) {
  return SnapshotCanvas(hwnd, "quor-beforeafter-" + name);
}

// The viewer is dereferenced unchecked, so this needs an open window. Tests that look at the
// window after closing it keep the HWND they took beforehand.
HWND WindowOf(ImgBeforeAfter& h) { return h.GetViewerForTest()->GetWindowHandle(); }

}  // namespace

TEST(ImgBeforeAfter, RefusedBitmapsGiveAHandleClosedAtOnce) {
  QUOR_WATCHDOG(120);
  StartApp();
  // The sizes differ by a single row or column, so each mismatch case fails on one dimension while
  // the other agrees.
  CBitmap a = Picture(640, 480, 0), b = Picture(640, 481, 0), c = Picture(641, 480, 0), empty;
  struct stCase_t {
    const char* name;
    const stBitmap24_t* before;
    const stBitmap24_t* after;
    const char* error;
  } cases[] = {
      {"one row more", &a, &b, "Bitmaps must be the same size."},
      {"one column more", &c, &a, "Bitmaps must be the same size."},
      {"empty before", &empty, &a, "Either Before or After Image was not valid."},
      {"empty after", &a, &empty, "Either Before or After Image was not valid."},
  };
  for (const stCase_t& k : cases) {
    SCOPED_TRACE(k.name);
    ImgBeforeAfter h;
    CQuorkit::ImgBeforeAfter(h, *k.before, *k.after);
    // No WaitIdle comes first: the refusal and its text have to be there as soon as the call
    // returns.
    EXPECT_STREQ(h.GetErrorText(), k.error);
    EXPECT_TRUE(h.WindowClosed());
    EXPECT_FALSE(h.CloseWindow());
    // The close event is reported once and then used up. The refusal itself leaves it pending, and
    // the failed CloseWindow just before does not consume it.
    EXPECT_TRUE(h.WindowCloseEvent());
    EXPECT_FALSE(h.WindowCloseEvent());
    // There is no window that could ever be closed here, so a wait that did not return at once
    // would hang the test.
    EXPECT_TRUE(h.WaitforClose());
  }
}

TEST(ImgBeforeAfter, WindowSizeOnTheDesktop) {
  QUOR_WATCHDOG(120);
  StartApp();
  // The sizes in the table are shares of this desktop, so on another one the comparisons below
  // would mean nothing.
  ASSERT_EQ(CQuorkit::GetDesktopSize().cx, 1920);
  ASSERT_EQ(CQuorkit::GetDesktopSize().cy, 1080);
  CBitmap before = Picture(640, 480, 0), after = Picture(640, 480, 160);
  // Width and height are the same share of the desktop: 0.85 gives 1632 x 918, 0.35 gives 672 x
  // 378 and 0.5 gives 960 x 540. The maximized row holds zeros that are not compared.
  struct stCase_t {
    const char* name;
    int percent;  // 0: not given
    int width, height;
    bool maximized;
  } cases[] = {
      {"default factor", 0, 1632, 918, false},
      {"percent 20 is raised to 35", 20, 672, 378, false},
      {"percent 50", 50, 960, 540, false},
      {"percent 100 maximizes", 100, 0, 0, true},
  };
  for (const stCase_t& k : cases) {
    SCOPED_TRACE(k.name);
    kwType::ckw percent = kw::Percent(k.percent);
    ImgBeforeAfter h;
    // The option is passed when the row names a percentage. A 0 must become kNoOptions, or the
    // default factor would not be what is tested.
    CQuorkit::ImgBeforeAfter(h, before, after, k.percent ? percent : kwType::kNoOptions);
    WaitIdle();
    ASSERT_FALSE(h.WindowClosed()) << h.GetErrorText();
    const HWND hwnd = WindowOf(h);
    EXPECT_EQ(IsZoomed(hwnd) != 0, k.maximized);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    if (!k.maximized) {
      RECT r{};
      // A client rectangle starts at 0, 0, so right and bottom are its width and height.
      GetClientRect(hwnd, &r);
      EXPECT_EQ(r.right, k.width);
      EXPECT_EQ(r.bottom, k.height);
    }
    char title[128] = {};
    GetWindowTextA(hwnd, title, sizeof(title));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The zoom after the bracket differs between cases and is left open.
    EXPECT_EQ(std::string(title).rfind("Quorkit Before & After Image (", 0), 0u) << title;
    if (k.percent == 0) Snapshot(hwnd, "default");
    // True here, against false for a refused handle: the result tells whether there was an open
    // window to close. The window must be hidden by the time the call returns, as nothing waits in
    // between.
    EXPECT_TRUE(h.CloseWindow());
    EXPECT_TRUE(h.WindowClosed());
    EXPECT_FALSE(IsWindowVisible(hwnd));
  }
}

// Opens an 800 x 600 pair and zooms the right pane in five notches about its centre.
struct stZoomedPair_t {
  // Members are destroyed in reverse order, so the handle goes before the bitmaps it was opened
  // with.
  CBitmap before = Picture(800, 600, 0), after = Picture(800, 600, 160);
  ImgBeforeAfter h;
  // This and the two views are borrowed from the viewer and null until Open succeeds. They must
  // not be used once the viewer is closed, which is why the tests call CloseWindow last.
  Primerlets::ImageZoomerBeforeAfter* v = nullptr;
  stZoomView_t* left = nullptr;
  stZoomView_t* right = nullptr;
  // Size of the right pane when opened. It goes stale on a resize, so the resize test reads the
  // panes again.
  SIZE pane{};
  double fit = 0;
  RECT boxBefore{};

  // A failed ASSERT returns from this function alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE. Otherwise they would go on with null pointers.
  void Open() {
    kwType::ckw title = kw::DialogName("Compare");
    CQuorkit::ImgBeforeAfter(h, before, after, title);
    WaitIdle();
    ASSERT_FALSE(h.WindowClosed()) << h.GetErrorText();
    v = h.GetViewerForTest();
    left = v->GetLeftView();
    right = v->GetRightView();
    pane = right->GetClientSize();
    // Zoom and box rectangle are read before the wheel turns, as the state the tests compare with
    // or return to.
    fit = right->GetZoom();
    boxBefore = v->GetController()->GetBox()->GetViewRect();
    // One event carries all five notches. Each 120 is worth 0.1 of zoom, so the zoom ends at fit +
    // 0.5.
    WheelIn(v->GetRightPane()->GetWindowHandle(), pane.cx / 2, pane.cy / 2, -120 * 5);
  }
};

TEST(ImgBeforeAfter, WheelInTheRightPaneZoomsBothAndTheZoomBoxFollows) {
  QUOR_WATCHDOG(120);
  StartApp();
  stZoomedPair_t p;
  ASSERT_NO_FATAL_FAILURE(p.Open());
  // The image has to start out reduced. If the panes are (1632 - 120) / 2 = 756 wide, as the
  // resize test lays them out, 800 pixels fit at 0.945 at most.
  EXPECT_LT(p.fit, 1.0);
  EXPECT_NEAR(p.right->GetZoom(), p.fit + 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(p.left->GetZoom(), p.right->GetZoom());
  EXPECT_EQ(p.left->GetImageOrigin().x, p.right->GetImageOrigin().x);
  EXPECT_EQ(p.left->GetImageOrigin().y, p.right->GetImageOrigin().y);
  // The box's rectangle (left, top, width, height) shrank about the middle of the thumbnail.
  const RECT box = p.v->GetController()->GetBox()->GetViewRect();
  EXPECT_LT(box.right, p.boxBefore.right);
  EXPECT_GT(box.left, 0);
  // Slider and titles show whole percent, cut off and not rounded: a zoom of 1.445 reads 144. The
  // expected values use the same cast.
  EXPECT_EQ(p.v->GetController()->GetBox()->GetSlider()->GetPos(), (int)(p.left->GetZoom() * 100));
  char boxTitle[128] = {};
  GetWindowTextA(p.v->GetController()->GetBox()->GetBoxWindow()->GetWindowHandle(), boxTitle,
                 sizeof(boxTitle));
  EXPECT_EQ(std::string(boxTitle), "Image Zoomer (" + std::to_string((int)(p.left->GetZoom() * 100)) + "%)");
  char title[128] = {};
  GetWindowTextA(WindowOf(p.h), title, sizeof(title));
  EXPECT_EQ(std::string(title),
            "Quorkit Before & After Image (" + std::to_string((int)(p.right->GetZoom() * 100)) + "%)");
  Snapshot(WindowOf(p.h), "zoomed");
  Snapshot(p.v->GetController()->GetBox()->GetBoxWindow()->GetWindowHandle(), "zoombox");
  p.h.CloseWindow();
}

TEST(ImgBeforeAfter, DragInTheRightPaneMovesTheLeftAndTheZoomBox) {
  QUOR_WATCHDOG(120);
  StartApp();
  stZoomedPair_t p;
  ASSERT_NO_FATAL_FAILURE(p.Open());
  const HWND rightPane = p.v->GetRightPane()->GetWindowHandle();
  const POINT start = p.right->GetImageOrigin();
  const RECT boxStart = p.v->GetController()->GetBox()->GetViewRect();
  // The image must follow the mouse pixel for pixel, so it needs room to move. At a zoom near
  // 1.445 it is about 1156 wide in a pane of 756, which leaves some 200 pixels hidden on each
  // side.
  CMouse(rightPane).Drag(p.pane.cx / 2, p.pane.cy / 2, p.pane.cx / 2 + 30, p.pane.cy / 2 + 20);
  EXPECT_EQ(p.right->GetImageOrigin().x, start.x + 30);
  EXPECT_EQ(p.right->GetImageOrigin().y, start.y + 20);
  EXPECT_EQ(p.left->GetImageOrigin().x, p.right->GetImageOrigin().x);
  EXPECT_EQ(p.left->GetImageOrigin().y, p.right->GetImageOrigin().y);
  // Moving the image right brings parts further left into view, so the box's rectangle goes the
  // other way from the drag.
  EXPECT_LT(p.v->GetController()->GetBox()->GetViewRect().left, boxStart.left);
  Snapshot(WindowOf(p.h), "dragged");
  // A drag in the left pane moves the right one back.
  CMouse(p.v->GetLeftPane()->GetWindowHandle())
      .Drag(p.pane.cx / 2, p.pane.cy / 2, p.pane.cx / 2 - 30, p.pane.cy / 2 - 20);
  // The second drag is the exact opposite of the first, so the origin must return to start with no
  // rounding left over.
  EXPECT_EQ(p.right->GetImageOrigin().x, start.x);
  EXPECT_EQ(p.right->GetImageOrigin().y, start.y);
  p.h.CloseWindow();
}

TEST(ImgBeforeAfter, ADragOnTheZoomBoxThumbnailMovesBothPanes) {
  QUOR_WATCHDOG(120);
  StartApp();
  stZoomedPair_t p;
  ASSERT_NO_FATAL_FAILURE(p.Open());
  const POINT start = p.right->GetImageOrigin();
  const HWND thumb = p.v->GetController()->GetBox()->GetThumbWindow()->GetWindowHandle();
  // The visible rectangle shrank about the middle of the thumbnail, so a drag from the centre
  // begins inside it.
  const SIZE size = p.v->GetController()->GetBox()->GetThumbSize();
  // Towards the thumbnail's top-left corner: the image moves right and down in both panes.
  CMouse(thumb).Drag(size.cx / 2, size.cy / 2, size.cx / 2 - 15, size.cy / 2 - 10);
  // Just the direction is checked, because one thumbnail pixel stands for several image pixels.
  // The two panes must still agree exactly.
  EXPECT_GT(p.left->GetImageOrigin().x, start.x);
  EXPECT_GT(p.left->GetImageOrigin().y, start.y);
  EXPECT_EQ(p.right->GetImageOrigin().x, p.left->GetImageOrigin().x);
  EXPECT_EQ(p.right->GetImageOrigin().y, p.left->GetImageOrigin().y);
  p.h.CloseWindow();
}

TEST(ImgBeforeAfter, ARightClickFitsBothPanesAgain) {
  QUOR_WATCHDOG(120);
  StartApp();
  stZoomedPair_t p;
  ASSERT_NO_FATAL_FAILURE(p.Open());
  const HWND rightPane = p.v->GetRightPane()->GetWindowHandle();
  // The view is moved as well as zoomed before the right click, so the fit has both to undo.
  CMouse(rightPane).Drag(p.pane.cx / 2, p.pane.cy / 2, p.pane.cx / 2 + 30, p.pane.cy / 2 + 20);
  // The injected buttons take screen coordinates, unlike CMouse, which is given client ones. Press
  // and release share one point, so no drag comes of it.
  const POINT at = ScreenOf(rightPane, p.pane.cx / 2, p.pane.cy / 2);
  quor_test_button_down(1, at.x, at.y);
  quor_test_button_up(1, at.x, at.y);
  WaitIdle();
  EXPECT_DOUBLE_EQ(p.right->GetZoom(), p.fit);
  EXPECT_DOUBLE_EQ(p.left->GetZoom(), p.fit);
  EXPECT_EQ(p.left->GetImageOrigin().x, p.right->GetImageOrigin().x);
  EXPECT_EQ(p.left->GetImageOrigin().y, p.right->GetImageOrigin().y);
  p.h.CloseWindow();
}

TEST(ImgBeforeAfter, AWheelOverThePaneMarginZoomsAboutTheCentre) {
  QUOR_WATCHDOG(120);
  StartApp();
  // At 100% the image leaves a margin round it. The pixel under the mouse there is off the image,
  // so the zoom keeps the image centred, even once it is wider than the pane (anchoring on a pixel
  // left of the image would push it to the pane's left edge).
  CBitmap before = Picture(600, 450, 0), after = Picture(600, 450, 160);
  ImgBeforeAfter h;
  CQuorkit::ImgBeforeAfter(h, before, after);
  WaitIdle();
  ASSERT_FALSE(h.WindowClosed());
  Primerlets::ImageZoomerBeforeAfter* v = h.GetViewerForTest();
  stZoomView_t* right = v->GetRightView();
  const SIZE pane = right->GetClientSize();
  ASSERT_DOUBLE_EQ(right->GetZoom(), 1.0);
  // At 150% the image is 600 * 1.5 = 900 wide. The pane must be narrower, or the case of an image
  // wider than its pane would not be reached.
  ASSERT_LT(pane.cx, 900);
  WheelIn(v->GetRightPane()->GetWindowHandle(), 10, 10, -120 * 5);
  EXPECT_NEAR(right->GetZoom(), 1.5, 1e-9);
  // Centred means half the pane less half of 900: a pane 756 wide gives 378 - 450 = -72.
  EXPECT_EQ(right->GetImageOrigin().x, (int)(pane.cx / 2 - 450));
  EXPECT_EQ(v->GetLeftView()->GetImageOrigin().x, right->GetImageOrigin().x);
  EXPECT_EQ(v->GetLeftView()->GetImageOrigin().y, right->GetImageOrigin().y);
  h.CloseWindow();
}

TEST(ImgBeforeAfter, AResizeLaysThePanesOutAgainAndFitsBoth) {
  QUOR_WATCHDOG(120);
  StartApp();
  stZoomedPair_t p;
  ASSERT_NO_FATAL_FAILURE(p.Open());
  const HWND hwnd = WindowOf(p.h);
  ShowWindow(hwnd, SW_MAXIMIZE);
  WaitIdle();
  // Any event of the window makes it look at its size; a forced poll is one.
  CWindow::GetMainWindow()->SendWidgetMessage(hwnd, nullptr, 101);
  WaitIdle();
  RECT client{};
  GetClientRect(hwnd, &client);
  // 1632 is the default client width, so this proves that the window really grew before the layout
  // is judged.
  ASSERT_GT(client.right, 1632);
  // The panes share equally what 120 fixed pixels leave: a client width of 1920 would give 900
  // each.
  const int paneWidth = (client.right - 120) / 2;
  const SIZE left = p.v->GetLeftPane()->GetClientSize(), right = p.v->GetRightPane()->GetClientSize();
  EXPECT_EQ(left.cx, paneWidth);
  EXPECT_EQ(right.cx, paneWidth);
  EXPECT_EQ(left.cy, right.cy);
  RECT leftOuter{}, rightOuter{};
  GetWindowRect(p.v->GetLeftPane()->GetWindowHandle(), &leftOuter);
  GetWindowRect(p.v->GetRightPane()->GetWindowHandle(), &rightOuter);
  POINT rightAt{rightOuter.left, rightOuter.top};
  // GetWindowRect answers in screen coordinates, while the expected position counts from the
  // client area's left edge: the left pane's outer width plus 62.
  ScreenToClient(hwnd, &rightAt);
  EXPECT_EQ(rightAt.x, leftOuter.right - leftOuter.left + 62);
  // Both fitted again to the whole image (the zoom that was wheeled in is gone).
  const double fit = std::min(1.0, std::min((double)right.cx / 800, (double)right.cy / 600));
  // The fit may differ from the plain quotient by up to 0.006, far less than the 0.5 wheeled in.
  // Between the panes no difference is allowed.
  EXPECT_NEAR(p.right->GetZoom(), fit, 0.006);
  EXPECT_DOUBLE_EQ(p.left->GetZoom(), p.right->GetZoom());
  Snapshot(hwnd, "maximized");
  p.h.CloseWindow();
}

TEST(ImgBeforeAfter, ClosingTheZoomBoxClosesTheViewer) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap before = Picture(320, 240, 0), after = Picture(320, 240, 160);
  ImgBeforeAfter h;
  CQuorkit::ImgBeforeAfter(h, before, after);
  WaitIdle();
  ASSERT_FALSE(h.WindowClosed());
  // Both handles are taken while the viewer is open, since the checks after the close can no
  // longer ask it for them.
  const HWND hwnd = WindowOf(h);
  const HWND box = h.GetViewerForTest()->GetController()->GetBox()->GetBoxWindow()->GetWindowHandle();
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_FALSE(h.WindowCloseEvent());
  // SendMessageW returns after the box has handled the close. WaitIdle then gives the GUI thread
  // time for what follows from it.
  SendMessageW(box, WM_CLOSE, 0, 0);
  WaitIdle();
  EXPECT_TRUE(h.WindowClosed());
  EXPECT_TRUE(h.WindowCloseEvent());
  EXPECT_FALSE(h.WindowCloseEvent());
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_FALSE(IsWindowVisible(box));
  // Waiting on a closed viewer returns at once and frees it.
  EXPECT_TRUE(h.WaitforClose());
  WaitIdle();
  EXPECT_EQ(Primerlets::ImageZoomerBeforeAfter::LiveCount(), 0);
}

TEST(ImgBeforeAfter, NoCloseKeepsTheWindowShownButReportsItClosed) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap before = Picture(320, 240, 0), after = Picture(320, 240, 160);
  kwType::ckw noClose = kw::NoClose(true);
  struct stCase_t {
    const char* name;
    bool noClose;
    bool visibleAfter;
  } cases[] = {{"plain", false, false}, {"NoClose", true, true}};
  for (const stCase_t& k : cases) {
    SCOPED_TRACE(k.name);
    ImgBeforeAfter h;
    CQuorkit::ImgBeforeAfter(h, before, after, k.noClose ? noClose : kwType::kNoOptions);
    WaitIdle();
    ASSERT_FALSE(h.WindowClosed());
    const HWND hwnd = WindowOf(h);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    WaitIdle();
    EXPECT_TRUE(h.WindowClosed());
    // With NoClose the handle counts as closed although the window is still on screen, so
    // WindowClosed says nothing about visibility.
    EXPECT_EQ(IsWindowVisible(hwnd) != 0, k.visibleAfter);
    EXPECT_TRUE(h.WindowCloseEvent());
    h.CloseWindow();
    WaitIdle();
    // The handle is still in scope, so the viewer must be gone without the help of its destructor.
    EXPECT_EQ(Primerlets::ImageZoomerBeforeAfter::LiveCount(), 0);
  }
}

TEST(ImgBeforeAfter, AWaitEndsWhenTheWindowIsClosedAndTheViewerGoes) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap before = Picture(320, 240, 0), after = Picture(320, 240, 160);
  ImgBeforeAfter h;
  CQuorkit::ImgBeforeAfterR(h, before, after);
  WaitIdle();
  ASSERT_FALSE(h.WindowClosed());
  const HWND hwnd = WindowOf(h);
  // The close arrives while the caller waits: the viewer is freed from its own handler's
  // aftermath on the GUI thread.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(h.WaitforClose());
  WaitIdle();
  EXPECT_TRUE(h.WindowClosed());
  EXPECT_EQ(Primerlets::ImageZoomerBeforeAfter::LiveCount(), 0);
}

TEST(ImgBeforeAfter, AReleasedHandleLeavesTheViewerUntilItIsClosed) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap before = Picture(320, 240, 0), after = Picture(320, 240, 160);
  // Declared outside the block because the window has to be reached after the handle is destroyed.
  HWND hwnd = nullptr;
  {
    ImgBeforeAfter h;
    CQuorkit::ImgBeforeAfter(h, before, after);
    WaitIdle();
    ASSERT_FALSE(h.WindowClosed());
    hwnd = WindowOf(h);
  }
  WaitIdle();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  WaitIdle();
  // No handle is left to free the viewer, so closing the window must do it alone.
  EXPECT_EQ(Primerlets::ImageZoomerBeforeAfter::LiveCount(), 0);
}
