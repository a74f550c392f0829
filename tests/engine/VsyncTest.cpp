// The vertical-sync thread: frames at the compositor's pace, start and stop in any order, and no
// spinning when the frame wait returns at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Vsync.h"
#include "platform/gdiplus/Graphics.h"
#include "support/Watchdog.h"

using namespace Quor;

namespace {

class CCounter : public CVsyncHandler {
 public:
  void OnVsync(int, void* w) override {
    frames++;
    window = w;
  }
  std::atomic<int> frames{0};
  std::atomic<void*> window{nullptr};
};

std::atomic<int> g_instantWaits{0};
HRESULT InstantWait() {
  g_instantWaits++;
  return S_OK;
}

void StopAndSettle() {
  CVsync::Stop();
  Sleep(60);  // gives the thread its chance to end; nothing below depends on whether it has
}

// Waits for the frame count to reach n (the watchdog bounds it) and answers the milliseconds it took.
long WaitForFrames(const CCounter& counter, int n) {
  long t0 = QuorClockMs();
  while (counter.frames.load() < n) Sleep(1);
  return QuorClockMs() - t0;
}

// A frame period is 1000/60 ms; frames that come faster than the display would show spinning.
// Slowness proves nothing on a loaded machine, so only the lower bound on time is checked.
constexpr long kMsPerFrame = 16;

TEST(Vsync, ReportsFramesNoFasterThanTheDisplay) {
  QUOR_WATCHDOG(60);
  CCounter counter;
  CVsync::SetHandler(&counter);
  int marker = 7;
  ASSERT_TRUE(CVsync::Start(&marker));
  long took = WaitForFrames(counter, 31);
  StopAndSettle();
  CVsync::SetHandler(nullptr);
  EXPECT_GE(took, 28 * kMsPerFrame);  // the first frame may come at once; a little slack for rounding
  EXPECT_EQ(counter.window.load(), &marker);
  EXPECT_TRUE(CVsync::TakeFrameArrived());
  EXPECT_FALSE(CVsync::TakeFrameArrived());
}

TEST(Vsync, StartDuringAPendingStopKeepsFramesComing) {
  QUOR_WATCHDOG(60);
  CCounter counter;
  CVsync::SetHandler(&counter);
  int first = 1, second = 2;
  ASSERT_TRUE(CVsync::Start(&first));
  ASSERT_TRUE(CVsync::Start(&second));  // one thread, the window replaced
  EXPECT_TRUE(CVsync::Stop());
  ASSERT_TRUE(CVsync::Start(&second));  // at once, while the stop is pending
  EXPECT_TRUE(CVsync::Running());
  WaitForFrames(counter, counter.frames.load() + 6);
  EXPECT_EQ(counter.window.load(), &second);
  // Stop, then start again: frames come again, whether the old thread had ended or not.
  StopAndSettle();
  EXPECT_FALSE(CVsync::Running());
  EXPECT_TRUE(CVsync::Stop());  // nothing runs: nothing happens
  ASSERT_TRUE(CVsync::Start(&first));
  WaitForFrames(counter, counter.frames.load() + 4);
  StopAndSettle();
  // After Stop returns no report names the window any more.
  counter.window = nullptr;
  Sleep(100);
  EXPECT_EQ(counter.window.load(), nullptr);
  CVsync::SetHandler(nullptr);
}

TEST(Vsync, AFrameWaitThatReturnsAtOnceSleepsInsteadOfSpinning) {
  QUOR_WATCHDOG(60);
  CCounter counter;
  CVsync::SetHandler(&counter);
  CVsync::SetFrameWait(&InstantWait);
  g_instantWaits = 0;
  ASSERT_TRUE(CVsync::Start(nullptr));
  long took = WaitForFrames(counter, 21);
  StopAndSettle();
  CVsync::SetFrameWait(nullptr);
  CVsync::SetHandler(nullptr);
  // About one wait per frame, not millions, and frames still at the display's pace.
  EXPECT_LE(g_instantWaits.load(), 2 * counter.frames.load() + 4);
  EXPECT_GE(took, 18 * kMsPerFrame);
}

}  // namespace

namespace {

// Callers on several threads at once all find the drawing layer started, and can draw with it.
TEST(Vsync, DrawingLayerStartsOnceForEveryCaller) {
  QUOR_WATCHDOG(30);
  std::atomic<int> started{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; i++)
    callers.emplace_back([&] {
      if (StartGdiplusOnce()) started++;
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(started.load(), 4);
  EXPECT_TRUE(StartGdiplusOnce());
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ old = SelectObject(dc, bitmap);
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics), Gdiplus::Ok);
  if (graphics) Gdiplus::DllExports::GdipDeleteGraphics(graphics);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
