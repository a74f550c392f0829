// CWindow's settings: the application and main window, hide on close, widget posts, the canvas
// size, the pen-gradient area, menu and button-group queries, the data buffer record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// The size can be chosen because some tests need room for a child window or for buttons.
CWindow* NewBound(int width = 160, int height = 100) { return NewBoundWindow(30, 30, width, height, "set"); }

// Records each widget message in the order of arrival, with its sender, so that a test can check
// both count and order. It has to be linked into a window's record as the primary handler, and
// unlinked before it goes out of scope.
class CWidgetLog : public CWindowHandler {
 public:
  int OnWidgetMessage(void* sender, int message) override {
    got.push_back({sender, message});
    return 1;
  }
  std::vector<std::pair<void*, int>> got;
};

}  // namespace

TEST(CWindowSettings, AppAndMainWindow) {
  CWindow* w = NewBound();
  // The binding gives the window its application, and the loss of the window takes it away again,
  // as the last check shows.
  EXPECT_EQ(w->GetApp(), CQuorkit::Current());
  EXPECT_EQ(CWindow::GetMainWindow(), CQuorkit::Current()->GetMainWindow());
  EXPECT_NE(CWindow::GetMainWindow(), nullptr);
  DestroyBound(w);
  EXPECT_EQ(w->GetApp(), nullptr);
}

// A window hidden by its close box gives back the room of its empty scratch texts, keeps one that
// holds text, and has the room again once shown; the debug output's scratch text is made again
// when it is used meanwhile.
TEST(CWindowSettings, AWindowHiddenByItsCloseBoxGivesBackItsEmptyScratchTexts) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewBound();
  stEngineControl_t* record = Engine()->FindById(w->GetWindowIndex());
  ASSERT_NE(record, nullptr);
  stEngineWindow_t* r = record->window;
  // With this set, the close box hides the window and does not destroy it, which lets both rows
  // below use the same window one after the other.
  ASSERT_TRUE(w->SetHideOnClosePress(1));
  const int reserve = stEngineWindow_t::kTextReserve;
  const struct {
    const char* name;
    const char* held;  // put in the second text before the close box (null: none)
  } cases[] = {{"both empty", nullptr}, {"the second holds text", "kept text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Also checks the row before: the second row only starts if showing the window gave both texts
    // their room back.
    ASSERT_GE(r->textBuffer1.GetCapacity(), reserve);
    ASSERT_GE(r->textBuffer2.GetCapacity(), reserve);
    // Assigning a text, even an empty one, must not shrink the buffer. The next line makes sure of
    // it, so that a smaller capacity later can only come from the close.
    r->textBuffer2 = c.held ? c.held : "";
    ASSERT_GE(r->textBuffer2.GetCapacity(), reserve);
    // WM_CLOSE is handed straight to the engine's dispatcher on the GUI thread, so no real click
    // on the close box is needed.
    GuiCallable close = [&] { Engine()->DispatchToWindow(r, record, record->hWnd, WM_CLOSE, 0, 0); };
    Engine()->CallOnGuiThread(&close);
    WaitIdle();
    ASSERT_FALSE(IsWindowVisible(record->hWnd));
    // The first text is empty in both rows, so its room is given back each time. What happens to
    // the second depends on whether it holds text.
    EXPECT_LT(r->textBuffer1.GetCapacity(), reserve);
    if (c.held) {
      EXPECT_GE(r->textBuffer2.GetCapacity(), reserve);
      EXPECT_STREQ(r->textBuffer2.GetText(), c.held);
    } else {
      EXPECT_LT(r->textBuffer2.GetCapacity(), reserve);
    }
    // Showing the window restores the reserve of both texts, and a text that was kept must come
    // through unchanged.
    ASSERT_TRUE(w->Show(true));
    WaitIdle();
    EXPECT_GE(r->textBuffer1.GetCapacity(), reserve);
    EXPECT_GE(r->textBuffer2.GetCapacity(), reserve);
    if (c.held) {
      EXPECT_STREQ(r->textBuffer2.GetText(), c.held);
    }
  }
  DestroyBound(w);
}

TEST(CWindowSettings, HideOnClosePressSetsTheRecordFlag) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  EXPECT_TRUE(w->SetHideOnClosePress(1));
  EXPECT_TRUE(r->hideWhenClosed);
  EXPECT_TRUE(w->SetHideOnClosePress(0));
  EXPECT_FALSE(r->hideWhenClosed);
  DestroyBound(w);
  // Once the window is gone the setting is refused.
  EXPECT_FALSE(w->SetHideOnClosePress(1));
}

TEST(CWindowSettings, TwoPostsInARowBothArrive) {
  QUOR_WATCHDOG(60);
  CWindow* sender = NewBound();
  CTestWindow target("", 120, 80, 400, 400, "target");
  CWidgetLog log;
  log.engineLink = Engine();
  // The log is turned into its handler base before it is stored, because the link is typed as a
  // CWindowHandler pointer.
  StoreHandlerLink(&target.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&log));
  // Both posted before the GUI thread handles either.
  CQuorkit::RunOnGuiThread([&] {
    // The lambda keeps the GUI thread busy, so its queue is not read until both posts are in. If
    // the second post overwrote the data of the first, the log would hold the wrong numbers.
    EXPECT_TRUE(sender->PostWidgetMessage(target.hwnd, nullptr, 1));
    EXPECT_TRUE(sender->PostWidgetMessage(target.hwnd, nullptr, 2));
  });
  WaitIdle();
  // The size is asserted first, since the lines below index into the vector. The sender must be
  // the CWindow object itself and the numbers must arrive in the order of posting, 1 before 2.
  ASSERT_EQ(log.got.size(), 2u);
  EXPECT_EQ(log.got[0], std::make_pair((void*)sender, 1));
  EXPECT_EQ(log.got[1], std::make_pair((void*)sender, 2));
  // A post without a target window is refused at once.
  EXPECT_FALSE(sender->PostWidgetMessage(nullptr, nullptr, 3));
  // The log is declared after the target and so is destroyed before it. Without this line the
  // record would for a moment point at a handler that no longer exists.
  StoreHandlerLink(&target.record->WindowBlock().primaryHandler, (CWindowHandler*)nullptr);
  DestroyBound(sender);
}

TEST(CWindowSettings, CanvasSizeRefusesSidesBelowOne) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  // Kept to show that a refused size leaves the canvas as it was. One good side does not help: 0 x
  // 50 and 50 x -1 are both refused.
  SIZE before = r->backBufferSize;
  EXPECT_FALSE(w->SetCanvasSize(0, 50, false));
  EXPECT_FALSE(w->SetCanvasSize(50, -1, false));
  EXPECT_EQ(r->backBufferSize.cx, before.cx);
  EXPECT_EQ(r->backBufferSize.cy, before.cy);
  EXPECT_TRUE(w->SetCanvasSize(400, 300, true));
  WaitIdle();
  // The canvas may end up larger than asked for here, so the check is for at least 400 x 300.
  EXPECT_GE(r->backBufferSize.cx, 400);
  EXPECT_GE(r->backBufferSize.cy, 300);
  DestroyBound(w);
}

// A panel laid out at 300 x 200 and made smaller: fitting cuts its canvas to the client area and
// keeps what the area shows; drawing goes on there. A canvas no larger than its client area stays.
TEST(CWindowSettings, FittingTheCanvasKeepsWhatTheClientAreaShows) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewBound(400, 300);
  CWindow* child = parent->NewChildWindow(10, 10, 300, 200);
  ASSERT_TRUE(child->isValid());
  stEngineWindow_t* r = Engine()->FindWindowById(child->GetWindowIndex());
  const RgbColor ground(20, 40, 200), mark(250, 200, 10), late(5, 180, 90);
  child->Cls(ground);
  // Covers x 10 to 29 and y 12 to 19, well inside the later 120 x 80 area, so it must survive the
  // fitting.
  child->FillRectangleFast(10, 12, 20, 8, stColorGradient_t::FromRgb(mark), stColorGradient_t::FromRgb(mark));
  // Starts at (250, 150), outside the later area, so the fitting cuts it off.
  child->FillRectangleFast(250, 150, 30, 30, stColorGradient_t::FromRgb(mark),
                           stColorGradient_t::FromRgb(mark));
  ASSERT_TRUE(child->SetWindowSize(SIZE{120, 80}, true));
  // Making the window smaller does not shrink its canvas; the canvas stays 300 wide until
  // FitCanvasToClient is called.
  EXPECT_EQ(r->backBufferSize.cx, 300);
  ASSERT_TRUE(child->FitCanvasToClient());
  EXPECT_EQ(r->backBufferSize.cx, 120);
  EXPECT_EQ(r->backBufferSize.cy, 80);
  // Drawn after the fitting at x 100 to 109 and y 60 to 69, to show that drawing reaches the new,
  // smaller canvas.
  child->FillRectangleFast(100, 60, 10, 10, stColorGradient_t::FromRgb(late),
                           stColorGradient_t::FromRgb(late));
  CBitmap shown = child->GetWindowBitmap(POINT{0, 0}, SIZE{120, 80}, false);
  ASSERT_EQ(shown.width, 120);
  ASSERT_EQ(shown.height, 80);
  auto at = [&](int x, int y) {
    // The rows are stored bottom up with three bytes a pixel in the order blue, green, red. For
    // (15, 15) in a picture 80 high this is row 80 - 1 - 15 = 64, and 45 bytes into that row.
    const unsigned char* p = shown.memory + (size_t)(shown.height - 1 - y) * shown.stride + (size_t)x * 3;
    return RgbColor(p[2], p[1], p[0]);
  };
  // The points sit on the edges: (29, 19) is the last pixel of the first mark and (30, 20) lies
  // just past its corner, while (119, 79) is the last pixel of the fitted canvas. (105, 65) lies
  // in the rectangle drawn after the fitting.
  const struct {
    int x, y;
    RgbColor want;
  } pixels[] = {{0, 0, ground},   {15, 15, mark},    {29, 19, mark},
                {30, 20, ground}, {119, 79, ground}, {105, 65, late}};
  for (const auto& p : pixels) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    RgbColor got = at(p.x, p.y);
    EXPECT_EQ(got.red, p.want.red);
    EXPECT_EQ(got.green, p.want.green);
    EXPECT_EQ(got.blue, p.want.blue);
  }
  // A second fitting finds nothing to cut, still succeeds and leaves the width at 120.
  ASSERT_TRUE(child->FitCanvasToClient());
  EXPECT_EQ(r->backBufferSize.cx, 120);
  // The child needs no call of its own, as Windows destroys child windows with their parent.
  DestroyBound(parent);
}

TEST(CWindowSettings, PenGradientDefaultsToTheCanvasOrTheWindowGradient) {
  CWindow* w = NewBound();
  stEngineWindow_t* r = Engine()->FindWindowById(w->GetWindowIndex());
  stWinExtras_t* x = w->GetExtras();
  // No brush gradient area has been set yet, so the pen's area becomes the whole canvas, from (0,
  // 0) to its width and height.
  ASSERT_TRUE(w->SetPenGradientDefault(30));
  EXPECT_EQ(x->penGradientArea[0], 0);
  EXPECT_EQ(x->penGradientArea[1], 0);
  EXPECT_EQ(x->penGradientArea[2], r->backBufferSize.cx);
  EXPECT_EQ(x->penGradientArea[3], r->backBufferSize.cy);
  EXPECT_EQ(x->penGradientAngle, 30);
  // Once a brush gradient area is set it takes the place of the canvas: the pen gets 5, 6, 70, 80
  // for the angle of 45 as well.
  int brush[4] = {5, 6, 70, 80};
  for (int i = 0; i < 4; ++i) x->brushGradientArea[i] = brush[i];
  ASSERT_TRUE(w->SetPenGradientDefault(45));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(x->penGradientArea[i], brush[i]);
  // An area given outright goes before the brush area, which is still set at this point.
  ASSERT_TRUE(w->SetPenGradientDefault(RECT{1, 2, 3, 4}, 9));
  EXPECT_EQ(x->penGradientArea[3], 4);
  EXPECT_EQ(x->penGradientAngle, 9);
  DestroyBound(w);
  EXPECT_FALSE(w->SetPenGradientDefault(1));
}

TEST(CWindowSettings, MenuPathNotInTheMenuIsNotSelected) {
  CWindow* w = NewBound();
  // The window has no menu at all, so a path, an empty text and a null must all answer false.
  EXPECT_FALSE(w->IsMenuItemSelected("File:Save"));
  EXPECT_FALSE(w->IsMenuItemSelected(""));
  EXPECT_FALSE(w->IsMenuItemSelected(nullptr));
  EXPECT_TRUE(w->SetBottomMost());
  DestroyBound(w);
  EXPECT_FALSE(w->SetBottomMost());
}

TEST(CWindowSettings, ButtonGroupPressWithAndWithoutPeek) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound(300, 200);
  CWinEngine* e = Engine();
  stEngineWindow_t* r = e->FindWindowById(w->GetWindowIndex());
  // Both buttons join group 77 through their option text, and the record's group calls find them
  // by that number.
  int first = e->CreateButton(r, 0, 10, 10, 80, 30, L"one", "GroupID=77");
  int second = e->CreateButton(r, 0, 10, 50, 80, 30, L"two", "GroupID=77");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  stEngineControl_t* b2 = e->FindById(second);
  // Only the second button gets a value, so a 42 read back later tells which of the two was
  // pressed.
  ASSERT_TRUE(r->SetGroupMemberValue(77, b2, 42));
  int value = -1;
  // Nothing is pressed yet in group 77, and no button was put into group 78; both give the same
  // false.
  EXPECT_FALSE(w->GetButtonGroupPressed(77, false, &value));
  EXPECT_FALSE(w->GetButtonGroupPressed(78, false, &value));
  // The GUI thread marks a press as the button procedure does.
  CQuorkit::RunOnGuiThread([&] { SetFlag(b2->Block<stButtonData_t>().pressed, int32_t(1)); });
  // With true the press is only looked at and stays. The next call passes false and takes it, and
  // shows that the value pointer may be null. The call after that finds nothing.
  EXPECT_TRUE(w->GetButtonGroupPressed(77, true, &value));
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(w->GetButtonGroupPressed(77, false, nullptr));
  EXPECT_FALSE(w->GetButtonGroupPressed(77, false, &value));
  DestroyBound(w);
}

TEST(CWindowSettings, DataBufferFreeEmptiesTheRecord) {
  // The memory comes from malloc and is handed over with the record; the test does not free it
  // itself.
  stDataBuffer_t buffer{16, static_cast<uint8_t*>(std::malloc(16))};
  DataBufferFree(buffer);
  EXPECT_EQ(buffer.size, 0);
  EXPECT_EQ(buffer.data, nullptr);
  // Works on the record emptied just before, with a size of 0 and a null pointer, so that calling
  // twice does no harm.
  DataBufferFree(buffer);
}
