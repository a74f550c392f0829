// Caption titles: drawn in the caption from the window's text, following its changes.
#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "platform/testing/TestEntry.h"
#include "platform/user/UserInternal.h"
#include "support/GuiThread.h"

namespace {

// Pixels of the caption, between the system menu box and the caption's buttons, that differ from
// the caption's own colour.
int TitlePixels(HWND hwnd) {
  int width, height;
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 0, nullptr, 0, &width, &height);
  std::vector<uint32_t> px((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)hwnd, 0, px.data(), bytes, &width, &height);
  Plat::stCaptionLayout_t l;
  {
    Plat::UserGuard guard(Plat::UserLock());
    l = Plat::CaptionLayout(Plat::WindowUnlocked(hwnd));
  }
  uint32_t background = px[(size_t)(l.caption.top + 1) * width + l.caption.left + 1];
  int n = 0;
  for (int y = l.caption.top; y < l.caption.bottom; y++)
    for (int x = l.sysMenu.right; x < l.minimize.left; x++) n += px[(size_t)y * width + x] != background;
  return n;
}

TEST(CaptionTextTest, TheCaptionShowsTheTitleAsItChanges) {
  QuorTest::RecordingClass(L"QuorCaptionTest");
  HWND w = CreateWindowExW(0, L"QuorCaptionTest", L"Title", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                           200, nullptr, nullptr, nullptr, nullptr);
  int shortTitle = TitlePixels(w);
  EXPECT_GT(shortTitle, 20);
  SetWindowTextA(w, "A much longer title for the same window");
  EXPECT_GT(TitlePixels(w), 2 * shortTitle);
  SetWindowTextW(w, L"");
  EXPECT_EQ(TitlePixels(w), 0);
  DestroyWindow(w);
}

// Glyphs that reach below the baseline, the underscore lowest of all, keep their pixels: a title
// of underscores alone shows them.
TEST(CaptionTextTest, UnderscoresAndDescendersShowInTheCaption) {
  QuorTest::RecordingClass(L"QuorCaptionTest");
  HWND w = CreateWindowExW(0, L"QuorCaptionTest", L"___", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 200,
                           nullptr, nullptr, nullptr, nullptr);
  EXPECT_GT(TitlePixels(w), 10);
  DestroyWindow(w);
}

}  // namespace
