// The window's drawing hooks: its GDI+ graphics, and the caller's MarkDirty hold, during which the
// same thread keeps drawing and the GUI thread keeps painting.
#include <atomic>
#include <thread>

#include "support/Watchdog.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

// The lock is free, or comes free once a paint of the GUI thread has let it go: taking it returns
// (the test's watchdog ends a hang).
void ExpectLockComesFree(stEngineWindow_t* record) {
  record->LockDraw(1);
  record->UnlockDraw();
}

}  // namespace

TEST(WindowGraphics, MadeOnceAndTheDrawLockIsFreeAfterwards) {
  stDrawWindow_t w;
  stGdiGraphics_t* first = w.window->GetGdiGraphics();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->graphics, nullptr);
  EXPECT_EQ(w.window->GetGdiGraphics(), first);
  ASSERT_TRUE(w.record->TryLockDraw(1));
  w.record->UnlockDraw();
}

TEST(WindowGraphics, AnUnboundWindowGetsTheEmptyHolder) {
  CWindow unbound;
  stGdiGraphics_t* holder = unbound.GetGdiGraphics();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->graphics, nullptr);
  EXPECT_FALSE(unbound.MarkDirty());
  EXPECT_FALSE(unbound.ResetDirty());
  EXPECT_EQ(unbound.GetDrawColor(), RgbColor());
}

// Drawing on the holding thread passes its own hold; a paint meanwhile neither blocks the GUI
// thread nor is lost: it comes when the hold ends.
TEST(WindowGraphics, DrawingAndPaintingGoOnDuringAMarkDirtyHold) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  w.Show();
  ASSERT_TRUE(w.window->MarkDirty());
  EXPECT_TRUE(w.record->drawLock->IsHeld());
  ASSERT_TRUE(w.window->DrawLineFast(10, 30, 200, 30, Solid(255, 0, 0)));
  ASSERT_TRUE(w.window->FillCircleFast(60, 80, 15, Solid(0, 255, 0), Solid(0, 255, 0)));
  ASSERT_TRUE(w.window->FillRectangle(150, 60, 30, 30, Solid(0, 0, 255)));
  EXPECT_TRUE(w.record->drawLock->IsHeld());
  InvalidateRect(w.record->hWnd, nullptr, FALSE);
  QuorTest::WaitIdle();  // returns only when the GUI thread did not wait on the hold
  ASSERT_TRUE(w.window->ResetDirty());
  EXPECT_FALSE(w.record->OwnsDrawHold());
  ExpectLockComesFree(w.record);
  QuorTest::WaitIdle();
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(w.record->hWnd, 100, 30), 255, 0, 0));
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(w.record->hWnd, 60, 80), 0, 255, 0));
  EXPECT_TRUE(Near(QuorTest::ScreenPixel(w.record->hWnd, 165, 75), 0, 0, 255));
}

// Another thread's drawing waits for the hold and completes once it ends.
TEST(WindowGraphics, AnotherThreadDrawsAfterTheHoldEnds) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->MarkDirty());
  std::atomic<bool> started{false}, done{false};
  std::thread other([&] {
    started = true;
    w.window->FillRectangleFast(5, 5, 20, 20, Solid(0, 0, 255), Solid(0, 0, 255));
    done = true;
  });
  while (!started) std::this_thread::yield();
  ASSERT_TRUE(w.window->ResetDirty());
  while (!done) std::this_thread::yield();
  other.join();
  EXPECT_TRUE(Near(w.Pixel(15, 15), 0, 0, 255));
  ExpectLockComesFree(w.record);
}

TEST(WindowGraphics, ASecondMarkDirtyKeepsTheOneHold) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->MarkDirty());
  ASSERT_TRUE(w.window->MarkDirty());
  ASSERT_TRUE(w.window->ResetDirty());
  ExpectLockComesFree(w.record);
  // A ResetDirty without a hold releases nobody's lock.
  w.record->LockDraw(1);
  EXPECT_TRUE(w.window->ResetDirty());
  EXPECT_TRUE(w.record->drawLock->IsHeld());
  w.record->UnlockDraw();
}

// A clip set on the window holds for shapes drawn through its graphics object too, until reset.
TEST(WindowGraphics, ClipHoldsForShapes) {
  stDrawWindow_t w;
  ASSERT_NE(w.window->GetGdiGraphics()->graphics, nullptr);
  ASSERT_TRUE(w.window->ClipWindow(40, 40, 60, 40, false));
  ASSERT_TRUE(w.window->FillRectangle(0, 0, 240, 160, Solid(255, 0, 0)));
  EXPECT_TRUE(Near(w.Pixel(60, 60), 255, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(20, 20), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(120, 60), 0, 0, 0));
  ASSERT_TRUE(w.window->ResetClip());
  ASSERT_TRUE(w.window->FillRectangle(0, 0, 240, 160, Solid(0, 0, 255)));
  EXPECT_TRUE(Near(w.Pixel(20, 20), 0, 0, 255));
}
