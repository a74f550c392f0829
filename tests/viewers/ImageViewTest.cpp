// Image views on the headless display: a view closed by its close box (from its own handler) and
// from the script's thread, the close event reported once, close-all and the counts, the refusal
// past the limit, the zoom box following views. The sanitizer builds run these to catch a view
// freed under its running handler.
#include "viewers/ImageView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/DibCanvas.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "viewers/ZoomBox.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CBitmap Solid(int width, int height, unsigned char shade) {
  CBitmap b(stBitmap24_t::Make(width, height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width * 3; x++) b.pixels[(size_t)b.stride * y + x] = (unsigned char)(shade + x % 7);
  return b;
}

// Runs after everything the GUI thread has queued so far, posted calls included.
void WaitPosted() {
  std::atomic<bool> ran{false};
  auto* call = new GuiCallable([&ran] { ran = true; });
  ASSERT_TRUE(Engine()->PostToGuiThread(call));
  while (!ran.load()) WaitIdle();
}

}  // namespace

TEST(CImageWin, CloseBoxClosesTheViewAndReportsOnce) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Solid(120, 80, 60);
  CImageWin view(bitmap);
  WaitIdle();
  ASSERT_FALSE(view.WindowClosed());
  EXPECT_FALSE(view.WindowCloseEvent());
  HWND hwnd = view.GetWindow()->GetWindowHandle();
  ASSERT_TRUE(hwnd);
  // The close box: the view's own handler asks for its deletion.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  WaitPosted();
  EXPECT_TRUE(view.WindowClosed());
  EXPECT_TRUE(view.WindowCloseEvent());
  EXPECT_FALSE(view.WindowCloseEvent());
  EXPECT_TRUE(view.WindowClosed());
  EXPECT_FALSE(IsWindow(hwnd) && IsWindowVisible(hwnd));
  EXPECT_TRUE(view.WaitforClose());
}

// A view closed while the GUI thread cannot be handed its free (the engine's window is out of reach
// here) is kept only until the next close whose free gets through, which frees both.
TEST(CImageWin, AViewWhoseFreeCannotBePostedIsFreedByTheNextClose) {
  QUOR_WATCHDOG(120);
  StartApp();
  CWinEngine* e = Engine();
  CBitmap bitmap = Solid(60, 40, 90);
  CImageWin first(bitmap), second(bitmap);
  WaitIdle();
  ASSERT_EQ(ImageViewsAwaitingFree(), 0);
  // The close box pressed with the engine's window out of reach, all on the GUI thread.
  HWND hwnd = first.GetWindow()->GetWindowHandle();
  GuiCallable cut = [&] {
    HWND engineWindow = std::exchange(e->hEngineWindow, nullptr);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    e->hEngineWindow = engineWindow;
  };
  e->CallOnGuiThread(&cut);
  EXPECT_TRUE(first.WindowClosed());
  EXPECT_EQ(ImageViewsAwaitingFree(), 1);
  SendMessageW(second.GetWindow()->GetWindowHandle(), WM_CLOSE, 0, 0);
  WaitPosted();
  EXPECT_EQ(ImageViewsAwaitingFree(), 0);
  EXPECT_TRUE(second.WindowClosed());
}

TEST(CImageWin, CloseFromTheScriptThread) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Solid(100, 100, 120);
  const int before = ImgViewOpenCount();
  CImageWin view(bitmap);
  WaitIdle();
  ASSERT_FALSE(view.WindowClosed());
  EXPECT_EQ(ImgViewOpenCount(), before + 1);
  EXPECT_TRUE(view.CloseWindow());
  EXPECT_TRUE(view.WindowClosed());
  EXPECT_EQ(ImgViewOpenCount(), before);
  // Closed by the handle itself: no close event is left to report.
  EXPECT_FALSE(view.WindowCloseEvent());
  WaitPosted();
}

TEST(CImageWin, InvalidBitmapIsClosedAtOnce) {
  StartApp();
  CBitmap empty;
  CImageWin view(empty);
  EXPECT_TRUE(view.WindowClosed());
  EXPECT_TRUE(view.WaitforClose());
  EXPECT_EQ(view.GetWindow(), &CWindow::Fallback());
}

TEST(CImageWin, CloseAllAndCounts) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Solid(60, 40, 30);
  std::vector<std::unique_ptr<CImageWin>> views;
  for (int i = 0; i < 5; i++) views.push_back(std::make_unique<CImageWin>(bitmap));
  WaitIdle();
  EXPECT_EQ(ImgViewWindowWindowCount(), 5);
  EXPECT_TRUE(ImgViewCloseAll());
  EXPECT_EQ(ImgViewWindowWindowCount(), 0);
  EXPECT_EQ(ImgViewOpenCount(), 0);
  for (auto& v : views) EXPECT_TRUE(v->WindowClosed());
  // Nothing visible: both waits return at once.
  EXPECT_TRUE(ImgViewWaitforCloseAny());
  EXPECT_TRUE(ImgViewWaitforCloseAll());
  WaitPosted();
}

TEST(CImageWin, RefusedPastTheLimitLeavesNothingBehind) {
  QUOR_WATCHDOG(600);
  StartApp();
  CBitmap bitmap = Solid(30, 30, 90);
  ASSERT_EQ(ImgViewOpenCount(), 0);
  std::vector<std::unique_ptr<CImageWin>> views;
  for (int i = 0; i < kMaxImageViews; i++) {
    views.push_back(std::make_unique<CImageWin>(bitmap));
    ASSERT_FALSE(views.back()->WindowClosed()) << "view " << i;
  }
  CImageWin refused(bitmap);
  EXPECT_TRUE(refused.WindowClosed());
  EXPECT_TRUE(refused.WindowCloseEvent());
  EXPECT_EQ(ImgViewOpenCount(), kMaxImageViews);
  EXPECT_TRUE(ImgViewCloseAll());
  EXPECT_EQ(ImgViewOpenCount(), 0);
  WaitPosted();
}

// The first view makes the shared zoom box, hidden, following it and named for its zoom; a later
// view that does not ask for the box leaves it as it is.
TEST(CImageWin, FirstViewMakesTheZoomBoxHidden) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap bitmap = Solid(120, 80, 60);
  CImageWin view(bitmap);
  WaitIdle();
  CImageWin second(bitmap);
  WaitIdle();
  struct {
    CQuickZoomer* target = nullptr;
    bool shown = true;
    char title[64] = {};
  } s;
  GuiCallable read = [&s] {
    CImageZoomer* c = ImgViewZoomController();
    if (!c || !c->GetBox() || !c->GetBox()->GetBoxWindow()) return;
    s.target = c->GetTarget();
    CWindow* box = c->GetBox()->GetBoxWindow();
    s.shown = box->isVisible();
    GetWindowTextA(box->GetWindowHandle(), s.title, sizeof(s.title));
  };
  Engine()->CallOnGuiThread(&read);
  EXPECT_EQ(s.target, view.GetZoomerForTest());
  EXPECT_FALSE(s.shown);
  EXPECT_STREQ(s.title, "Image Zoomer (100%)");
  EXPECT_TRUE(ImgViewCloseAll());
  WaitPosted();
}

TEST(CImageWin, ZoomBoxFollowsTheNewestView) {
  QUOR_WATCHDOG(120);
  StartApp();
  CBitmap first = Solid(300, 200, 40), second = Solid(200, 300, 140);
  kwType::ckw box = kw::ZoomBox(true);
  CImageWin a(first, box);
  WaitIdle();
  CGenZoomer* za = a.GetZoomerForTest();
  ASSERT_NE(za, nullptr);
  kwType::ckw box2 = kw::ZoomBox(true);
  CImageWin b(second, box2);
  WaitIdle();
  CGenZoomer* zb = b.GetZoomerForTest();
  ASSERT_NE(zb, nullptr);
  // Read on the GUI thread, where the shared box lives.
  auto state = [] {
    struct {
      CQuickZoomer* target;
      SIZE thumb;
      bool shown;
    } s{nullptr, {0, 0}, false};
    GuiCallable read = [&s] {
      CImageZoomer* c = ImgViewZoomController();
      s.target = c ? c->GetTarget() : nullptr;
      if (c && c->GetBox()) {
        s.thumb = c->GetBox()->GetThumbSize();
        s.shown = c->GetBox()->GetBoxWindow()->isVisible();
      }
    };
    Engine()->CallOnGuiThread(&read);
    return s;
  };
  // The box shows the second, taller image.
  auto s = state();
  EXPECT_EQ(s.target, zb);
  EXPECT_EQ(s.thumb.cx, 133);
  EXPECT_EQ(s.thumb.cy, 200);
  EXPECT_TRUE(s.shown);
  // With the second view gone it goes back to the first; with none left it hides.
  EXPECT_TRUE(b.CloseWindow());
  WaitPosted();
  s = state();
  EXPECT_EQ(s.target, za);
  EXPECT_EQ(s.thumb.cx, 150);
  EXPECT_EQ(s.thumb.cy, 100);
  EXPECT_TRUE(a.CloseWindow());
  WaitPosted();
  s = state();
  EXPECT_EQ(s.target, nullptr);
  EXPECT_FALSE(s.shown);
  // A later view that asks for the box gets it back.
  kwType::ckw box3 = kw::ZoomBox(true);
  CImageWin c(first, box3);
  WaitIdle();
  s = state();
  EXPECT_EQ(s.target, c.GetZoomerForTest());
  EXPECT_TRUE(s.shown);
  EXPECT_TRUE(c.CloseWindow());
  WaitPosted();
}

TEST(CImageWin, ApplicationForwardsOpenViews) {
  QUOR_WATCHDOG(120);
  StartApp();
  // Top row red, the rest blue: the R form shows it with red at the bottom.
  CBitmap bitmap(stBitmap24_t::Make(40, 20));
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 40; x++) {
      unsigned char* p = bitmap.pixels + (size_t)bitmap.stride * (19 - y) + 3 * x;
      p[0] = y == 0 ? 0 : 255;
      p[1] = 0;
      p[2] = y == 0 ? 255 : 0;
    }
  struct stCase_t {
    bool reversed;
    int redRow;  // the client row that shows red
  } cases[] = {{false, 0}, {true, 19}};
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.reversed ? "ImgViewR" : "ImgView");
    CImageWin view;
    if (c.reversed)
      CQuorkit::ImgViewR(view, bitmap);
    else
      CQuorkit::ImgView(view, bitmap);
    WaitIdle();
    ASSERT_FALSE(view.WindowClosed());
    CWindow* w = view.GetWindow();
    // A window can be wider than so small an image: it is centred in it at 100%.
    const POINT origin = view.GetZoomerForTest()->GetImageOrigin();
    CBitmap shot = w->GetClientBitmap(false);
    ASSERT_GE(shot.width, origin.x + 40);
    const int rowFromBottom = std::abs(shot.height) - 1 - (origin.y + c.redRow);
    const unsigned char* p = shot.pixels + (size_t)shot.stride * rowFromBottom + 3 * (origin.x + 20);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 0);
    view.CloseWindow();
    WaitPosted();
  }
}

TEST(ImgViewInstructions, ShownHiddenByItsCloseBoxAndShownAgain) {
  QUOR_WATCHDOG(120);
  StartApp();
  ShowImgViewInstructions();
  WaitIdle();
  CWindow* w = BuildInstructionsWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  const SIZE client = w->GetClientSize();
  EXPECT_LE(client.cx, 640);
  EXPECT_GT(client.cy, 240);
  {
    int width = 0, height = 0;
    const uintptr_t hwnd = (uintptr_t)w->GetWindowHandle();
    const long long need = quor_test_snapshot_window(hwnd, 1, nullptr, 0, &width, &height);
    ASSERT_GT(need, 0);
    std::vector<unsigned char> pixels((size_t)need);
    quor_test_snapshot_window(hwnd, 1, pixels.data(), need, &width, &height);
    CDibCanvas canvas(width, height);
    for (int y = 0; y < height; y++)
      std::memcpy(canvas.Row(y), pixels.data() + (size_t)y * width * 4, (size_t)width * 4);
    canvas.SavePng("/tmp/quor-imgview-instructions.png");
  }
  SendMessageW(w->GetWindowHandle(), WM_CLOSE, 0, 0);
  WaitIdle();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->isValid());
  CQuorkit::ShowImgViewInstructions();
  WaitIdle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(BuildInstructionsWindow(), w);
  w->Hide(true);
}
