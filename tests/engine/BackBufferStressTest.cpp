// The caller's thread draws into a window's back buffer while the GUI thread resizes and repaints
// the window 10,000 times: nothing crashes, nothing races, and the last picture reaches the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::CTestWindow;
using QuorTest::DrawRect;

namespace {

TEST(BackBufferStress, DrawingSurvivesTenThousandResizesAndRepaints) {
  QUOR_WATCHDOG(600);
  CTestWindow w("", 120, 90);
  stEngineWindow_t* r = w.window;
  r->SetAutoUpdate(true, false);
  r->SetUpdateMode(true);  // every draw copies to the screen, racing the repaints

  constexpr int kRounds = 10000;
  std::atomic<bool> done{false};
  std::thread gui([&] {
    for (int i = 0; i < kRounds; i++) {
      stSizeRequest_t size{100 + i % 60, 70 + (i * 7) % 50};
      SendMessageW(w.hwnd, kEngineMessage, kRequestSize, (LPARAM)&size);
      InvalidateRect(w.hwnd, nullptr, FALSE);
      UpdateWindow(w.hwnd);
    }
    done = true;
  });

  int draws = 0;
  while (!done) {
    COLORREF colour = (draws & 1) ? RGB(200, 30, 30) : RGB(30, 30, 200);
    DrawRect(r, {draws % 40, draws % 30, 60, 50}, colour);
    // Single pixels straight into the DIB, as the fast pixel writers do, under the draw lock.
    r->LockDraw(5);
    if (r->dibBits && r->dibWidth > 10 && r->dibHeight > 10) {
      const int at = draws % 10;
      // Rows lie DibRowWords apart: a canvas wider than its window lays out only what it shows.
      r->dibBits[(size_t)at * r->DibRowWords(at + 1, at + 1) + (size_t)at] = 0x00FFFFFF;
      r->NoteDibWritten(RECT{at, at, at + 1, at + 1});
    }
    r->UnlockDraw();
    // A thin line is written straight into the DIB too; this one runs past the buffer's edges.
    r->DrawLine(-10, draws % 90, 250, (draws * 7) % 120, (int)colour);
    draws++;
  }
  gui.join();
  EXPECT_GT(draws, 0);

  // The last picture, drawn after the storm, is what the window shows.
  DrawRect(r, {0, 0, 40, 30}, RGB(10, 220, 10));
  QuorTest::WaitIdle();
  EXPECT_EQ(QuorTest::ScreenPixel(w.hwnd, 20, 15), Bgrx(RGB(10, 220, 10)));
  EXPECT_EQ(QuorTest::BufferPixel(r, 20, 15), Bgrx(RGB(10, 220, 10)));
  EXPECT_GE(r->backBufferSize.cx, 159);
}

}  // namespace
