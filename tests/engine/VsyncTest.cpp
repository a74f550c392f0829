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

// Stops the thread and waits (bounded) until it has ended.
void StopAndSettle() {
  CVsync::Stop();
  Sleep(60);
}

TEST(Vsync, ReportsAboutSixtyFramesASecond) {
  QUOR_WATCHDOG(30);
  CCounter counter;
  CVsync::SetHandler(&counter);
  int marker = 7;
  ASSERT_TRUE(CVsync::Start(&marker));
  Sleep(1000);
  StopAndSettle();
  CVsync::SetHandler(nullptr);
  EXPECT_GE(counter.frames.load(), 40);
  EXPECT_LE(counter.frames.load(), 75);
  EXPECT_EQ(counter.window.load(), &marker);
  EXPECT_TRUE(CVsync::TakeFrameArrived());
  EXPECT_FALSE(CVsync::TakeFrameArrived());
}

TEST(Vsync, StartDuringAPendingStopKeepsFramesComing) {
  QUOR_WATCHDOG(30);
  CCounter counter;
  CVsync::SetHandler(&counter);
  int first = 1, second = 2;
  ASSERT_TRUE(CVsync::Start(&first));
  ASSERT_TRUE(CVsync::Start(&second));  // one thread, the window replaced
  EXPECT_TRUE(CVsync::Stop());
  ASSERT_TRUE(CVsync::Start(&second));  // at once, while the stop is pending
  EXPECT_TRUE(CVsync::Running());
  int before = counter.frames.load();
  Sleep(300);
  EXPECT_GT(counter.frames.load(), before + 5);
  EXPECT_EQ(counter.window.load(), &second);
  // Stop, settle, start anew: a new thread.
  StopAndSettle();
  EXPECT_FALSE(CVsync::Running());
  EXPECT_TRUE(CVsync::Stop());  // nothing runs: nothing happens
  ASSERT_TRUE(CVsync::Start(&first));
  before = counter.frames.load();
  Sleep(200);
  EXPECT_GT(counter.frames.load(), before + 3);
  StopAndSettle();
  // After Stop returns no report names the window any more.
  counter.window = nullptr;
  Sleep(100);
  EXPECT_EQ(counter.window.load(), nullptr);
  CVsync::SetHandler(nullptr);
}

TEST(Vsync, AFrameWaitThatReturnsAtOnceSleepsInsteadOfSpinning) {
  QUOR_WATCHDOG(30);
  CCounter counter;
  CVsync::SetHandler(&counter);
  CVsync::SetFrameWait(&InstantWait);
  g_instantWaits = 0;
  ASSERT_TRUE(CVsync::Start(nullptr));
  Sleep(500);
  StopAndSettle();
  CVsync::SetFrameWait(nullptr);
  CVsync::SetHandler(nullptr);
  // About one wait per frame period, not millions; frames are still reported at the display's pace.
  EXPECT_LE(g_instantWaits.load(), 80);
  EXPECT_GE(counter.frames.load(), 15);
  EXPECT_LE(counter.frames.load(), 45);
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
