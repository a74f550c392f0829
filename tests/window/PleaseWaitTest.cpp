// The Please Wait window: it stays up without waiting, shows clamped progress, reports its Cancel
// button (kept when peeked), and a second one replaces the first without piling up rows.
#include <gtest/gtest.h>

#include <vector>

#include "controls/DialogBuilder.h"
#include "options/KwFactories.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewOwner() { return NewHostWindow(100, 100, 600, 400, "busy owner"); }

void Destroy(CWindow* w) { DestroyHostWindow(w); }

// One pixel of what the window shows (its client area), as r, g, b.
RgbColor ShownPixel(HWND hwnd, int x, int y) {
  int width = 0, height = 0;
  // Asked twice: with no buffer the call gives the byte count and the size, then the second call
  // fills a buffer of that many bytes, four to a pixel.
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 1, nullptr, 0, &width, &height);
  // A failed snapshot or a point beyond the right or bottom edge gives a default colour. Only the
  // upper bounds are checked, so x and y must not be negative.
  if (bytes <= 0 || x >= width || y >= height) return RgbColor();
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)hwnd, 1, pixels.data(), bytes, &width, &height);
  // Rows follow each other without padding: in a picture 100 wide, the point (2, 1) is pixel 102.
  uint32_t p = pixels[(size_t)y * width + x];
  // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x468CFA reads as 70, 140,
  // 250.
  return RgbColor((int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255));
}

class CPleaseWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { w = NewOwner(); }
  void TearDown() override {
    // The wait window is closed through its owner, so this has to come before the owner is
    // destroyed.
    w->GetDialog().ClosePleaseWait();
    Destroy(w);
  }
  CWindow* w = nullptr;
};

TEST_F(CPleaseWaitTest, ProgressIsClampedAndDrawn) {
  stKwList_t<5> options;
  options.Add(kw::ProgressBar(true)).Add(kw::CancelOk(true));
  w->PleaseWaitWindow("+Backup\nCopying files\nThis takes a minute.", options.Head());
  CWindow* bar = w->GetProgressWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isValid());
  HWND barHwnd = bar->GetWindowHandle();
  SIZE size = bar->GetClientSize();
  // The two colours tell the filled part from the empty one. 150 has to look like a full bar and
  // -5 like an empty one; at 50 the left end is filled and the right end is not.
  const struct {
    int percent;
    RgbColor left, right;
  } cases[] = {
      {150, RgbColor(70, 140, 250), RgbColor(70, 140, 250)},
      {-5, RgbColor(21, 57, 142), RgbColor(21, 57, 142)},
      {50, RgbColor(70, 140, 250), RgbColor(21, 57, 142)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    w->PleaseWaitSetProgress(c.percent);
    // The pixels are read from what the window shows, so the repaint has to be over first, or the
    // colours of the previous case could be compared.
    WaitIdle();
    EXPECT_EQ(ShownPixel(barHwnd, 2, 1), c.left);
    EXPECT_EQ(ShownPixel(barHwnd, size.cx - 3, 1), c.right);
  }
  w->PleaseWaitSetProgress(62, "62 of 100 files");
  WaitIdle();
  CDialogBuilder* layout = w->GetPleaseWaitLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_FALSE(SaveWindowPng(layout->dialogWindow->GetWindowHandle(), "please_wait.png").empty());
  EXPECT_FALSE(SaveWindowPng(barHwnd, "please_wait_bar.png").empty());
}

TEST_F(CPleaseWaitTest, CancelIsKeptWhilePeeked) {
  QUOR_WATCHDOG(60);
  w->PleaseWaitWindow("Working", kw::CancelOk(true));
  CWinDialog& d = w->GetDialog();
  // Passing false takes the press and passing true only peeks. Before any click even the taking
  // call has nothing to report.
  EXPECT_FALSE(d.PleaseWaitCanceled(false));
  ClickControl(WaitForButtonCaption(L"Cancel"));
  while (!d.PleaseWaitCanceled(true)) Sleep(1);
  // The press outlasts repeated peeks; the first call with false still returns true and uses it
  // up, so the next one returns false.
  EXPECT_TRUE(d.PleaseWaitCanceled(true));
  EXPECT_TRUE(d.PleaseWaitCanceled(false));
  EXPECT_FALSE(d.PleaseWaitCanceled(false));
  // Closed: hidden, and no Cancel to report.
  d.ClosePleaseWait();
  // Closing hides the window but keeps the layout and its handle, which is why both can still be
  // asked for here.
  HWND dialog = w->GetPleaseWaitLayout()->dialogWindow->GetWindowHandle();
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_FALSE(d.PleaseWaitCanceled(true));
}

// The second Please Wait replaces the first: the same rows, one progress bar, the old one closed.
TEST_F(CPleaseWaitTest, ASecondOneHasNoDuplicatedRows) {
  stKwList_t<5> options;
  options.Add(kw::ProgressBar(true)).Add(kw::CancelOk(true));
  w->PleaseWaitWindow("First\nsecond line", options.Head());
  CDialogBuilder* layout = w->GetPleaseWaitLayout();
  // The layout pointer is fetched once and used after each later call, so the count compares the
  // same builder before and after its rows are rebuilt.
  int items = layout->itemCount;
  CWindow* firstBar = w->GetProgressWindow();
  w->PleaseWaitWindow("First\nsecond line", options.Head());
  EXPECT_EQ(layout->itemCount, items);
  EXPECT_NE(w->GetProgressWindow(), nullptr);
  EXPECT_NE(w->GetProgressWindow(), firstBar);
  WaitIdle();
  // The replaced bar is hidden, and its CWindow must still be usable after the second call, since
  // its handle is read here.
  EXPECT_FALSE(IsWindowVisible(firstBar->GetWindowHandle()));
  // Without a bar the last one leaves no progress window behind.
  w->PleaseWaitWindow("Plain");
  EXPECT_EQ(w->GetProgressWindow(), nullptr);
  // Setting progress with no bar present must be harmless and leave the wait window up.
  w->PleaseWaitSetProgress(40);
  EXPECT_TRUE(IsWindowVisible(layout->dialogWindow->GetWindowHandle()));
}

// A CWindow that was never given a real window must accept each of these calls, showing nothing,
// reporting no Cancel and having no progress window.
TEST(CPleaseWaitUnbound, DoesNothing) {
  CWindow never;
  never.PleaseWaitWindow("x", kw::ProgressBar(true));
  never.PleaseWaitSetProgress(50);
  EXPECT_EQ(never.GetProgressWindow(), nullptr);
  EXPECT_FALSE(never.GetDialog().PleaseWaitCanceled(false));
  never.GetDialog().ClosePleaseWait();
}

}  // namespace
