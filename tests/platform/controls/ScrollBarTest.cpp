// Scroll bars: what SetScrollInfo keeps and GetScrollInfo answers, and the notices of injected
// gestures (the bar never moves itself; the parent does, by answering the notice).
#include <gtest/gtest.h>

#include "support/ControlFixture.h"

using namespace QuorTest;

namespace {

constexpr int kX = 20, kY = 20, kWidth = 12, kHeight = 200;
constexpr COLORREF kThumb = RGB(166, 166, 166);  // the flat look's thumb

SCROLLINFO Asking(UINT mask) {
  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  si.fMask = mask;
  return si;
}

struct ScrollBarTest : CControlFixture {
  HWND MakeBar(int min, int max, UINT page, int pos) {
    HWND b = Make(L"SCROLLBAR", L"", SBS_VERT, kX, kY, kWidth, kHeight);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0};
    SetScrollInfo(b, SB_CTL, &si, TRUE);
    Pump();
    Forget();
    return b;
  }
  static SCROLLINFO Info(HWND b) {
    SCROLLINFO si = Asking(SIF_ALL);
    EXPECT_TRUE(GetScrollInfo(b, SB_CTL, &si));
    return si;
  }
  // The thumb's middle, along the bar, for the bar of 0..99 with a page of 10 (a thumb of 20 of
  // the 200 pixels, 90 positions over the other 180).
  static int ThumbMiddle(int pos) { return pos * 180 / 90 + 10; }
  // The parent answers every notice as a real owner does: it moves the bar where asked.
  void FollowNotices() {
    m_answer = [](UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (msg != WM_VSCROLL) return std::nullopt;
      HWND bar = (HWND)lParam;
      SCROLLINFO si = Asking(SIF_ALL);
      GetScrollInfo(bar, SB_CTL, &si);
      int pos = si.nPos;
      switch (LOWORD(wParam)) {
        case SB_PAGEUP:
          pos -= (int)si.nPage;
          break;
        case SB_PAGEDOWN:
          pos += (int)si.nPage;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          pos = HIWORD(wParam);
          break;
      }
      si.fMask = SIF_POS;
      si.nPos = pos;
      SetScrollInfo(bar, SB_CTL, &si, TRUE);
      return 0;
    };
  }
};

TEST_F(ScrollBarTest, SetInfoClampsAndGetInfoAnswersByMask) {
  HWND b = MakeBar(0, 9, 0, 0);
  // Each row: what is set, the position SetScrollInfo answers, then range, page and position kept.
  struct stCase_t {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int answer;
    int keptMin, keptMax;
    UINT keptPage;
  };
  const stCase_t cases[] = {
      {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 50, 0, 99, 10},
      {SIF_POS, 0, 0, 0, 95, 90, 0, 99, 10},  // the last page starts at 90
      {SIF_POS, 0, 0, 0, -4, 0, 0, 99, 10},
      {SIF_PAGE, 0, 0, 500, 0, 0, 0, 99, 100},                         // a page past the range is the range
      {SIF_RANGE | SIF_PAGE | SIF_POS, 10, 20, 0, 30, 20, 10, 20, 0},  // page 0: up to max
      {SIF_RANGE, 10, 5, 0, 0, 10, 10, 10, 0},                         // max below min: an empty range
      {SIF_RANGE | SIF_POS, -50, 50, 0, -60, -50, -50, 50, 0},
  };
  for (const stCase_t& c : cases) {
    SCROLLINFO si{sizeof(SCROLLINFO), c.mask, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(b, SB_CTL, &si, TRUE), c.answer) << c.mask << " " << c.pos;
    SCROLLINFO got = Info(b);
    EXPECT_EQ(got.nMin, c.keptMin);
    EXPECT_EQ(got.nMax, c.keptMax);
    EXPECT_EQ(got.nPage, c.keptPage);
    EXPECT_EQ(got.nPos, c.answer);
    EXPECT_EQ(got.nTrackPos, c.answer);  // no drag: the track position is the position
  }
  // Only the fields asked for are written.
  SCROLLINFO some{sizeof(SCROLLINFO), SIF_POS, 1234, 1234, 1234, 0, 1234};
  EXPECT_TRUE(GetScrollInfo(b, SB_CTL, &some));
  EXPECT_EQ(some.nMin, 1234);
  EXPECT_EQ(some.nPage, 1234u);
  EXPECT_EQ(some.nTrackPos, 1234);
  EXPECT_EQ(some.nPos, -50);
}

TEST_F(ScrollBarTest, RefusesOtherBarsSizesAndWindows) {
  HWND b = MakeBar(0, 99, 10, 40);
  SCROLLINFO si = Asking(SIF_ALL);
  SetLastError(0);
  EXPECT_FALSE(GetScrollInfo(b, SB_VERT, &si));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  SCROLLINFO set{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 70, 0};
  EXPECT_EQ(SetScrollInfo(b, SB_HORZ, &set, TRUE), 0);
  SCROLLINFO wrongSize{sizeof(SCROLLINFO) + 4, SIF_POS, 0, 0, 0, 70, 0};
  EXPECT_EQ(SetScrollInfo(b, SB_CTL, &wrongSize, TRUE), 0);
  EXPECT_EQ(Info(b).nPos, 40);  // nothing changed
  EXPECT_FALSE(GetScrollInfo(b, SB_CTL, nullptr));
  // A window of another class has no bar to answer for.
  HWND s = Make(L"STATIC", L"x", 0, 100, 20, 50, 20);
  EXPECT_FALSE(GetScrollInfo(s, SB_CTL, &si));
  EXPECT_FALSE(GetScrollInfo(nullptr, SB_CTL, &si));
}

TEST_F(ScrollBarTest, ThumbDragTracksWithoutMovingUntilTheParentDoes) {
  HWND b = MakeBar(0, 99, 10, 0);
  int y = ThumbMiddle(0);
  Press(b, 6, y);
  EXPECT_EQ(GetCapture(), b);
  Move(b, 6, y + 60);  // 30 positions down
  EXPECT_EQ(Info(b).nTrackPos, 30);
  EXPECT_EQ(Info(b).nPos, 0);  // nobody moved it
  Move(b, 6, y + 400);         // far past the end: the last position
  Release(b, 6, y + 400);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL),
            (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  std::vector<stNotice_t> n = Of(WM_VSCROLL);
  EXPECT_EQ(HIWORD(n[0].wParam), 30);
  EXPECT_EQ(HIWORD(n[1].wParam), 90);
  EXPECT_EQ(HIWORD(n[2].wParam), 90);
  EXPECT_EQ((HWND)n[0].lParam, b);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Of(WM_HSCROLL).empty());
  // After the gesture the track position is the position again.
  EXPECT_EQ(Info(b).nTrackPos, 0);

  // With a parent that follows, the bar ends where the thumb was let go.
  FollowNotices();
  Forget();
  Press(b, 6, y);
  Move(b, 6, y + 100);
  Release(b, 6, y + 100);
  EXPECT_EQ(Info(b).nPos, 50);
  // Each notice comes after the parent's answer to the one before.
  std::vector<stNotice_t> followed = Of(WM_VSCROLL);
  ASSERT_EQ(followed.size(), 3u);
  EXPECT_EQ(followed[0].probe, 0);
  EXPECT_EQ(followed[1].probe, 50);
  EXPECT_EQ(followed[2].probe, 50);
}

TEST_F(ScrollBarTest, TrackPressPagesTowardThePointer) {
  HWND b = MakeBar(0, 99, 10, 40);
  FollowNotices();
  int thumb = ThumbMiddle(40);
  // Each row: where the press lands along the bar, the code, the position after.
  struct stCase_t {
    int y;
    WORD code;
    int pos;
  };
  const stCase_t cases[] = {
      {thumb + 40, SB_PAGEDOWN, 50}, {2, SB_PAGEUP, 40}, {kHeight - 2, SB_PAGEDOWN, 50}};
  for (const stCase_t& c : cases) {
    Forget();
    Click(b, 6, c.y);
    EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<WORD>{c.code, SB_ENDSCROLL})) << c.y;
    EXPECT_EQ(Info(b).nPos, c.pos);
  }
}

TEST_F(ScrollBarTest, LosingTheCaptureEndsTheDrag) {
  HWND b = MakeBar(0, 99, 10, 0);
  Press(b, 6, ThumbMiddle(0));
  Move(b, 6, ThumbMiddle(0) + 20);
  SetCapture(m_parent);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  Forget();
  Release(b, 6, ThumbMiddle(0) + 20);
  EXPECT_TRUE(ScrollCodes(WM_VSCROLL).empty());
}

TEST_F(ScrollBarTest, WheelGoesToTheParent) {
  HWND b = MakeBar(0, 99, 10, 0);
  Wheel(b, 6, 50, -120);
  EXPECT_EQ(Of(WM_MOUSEWHEEL).size(), 1u);
  EXPECT_TRUE(ScrollCodes(WM_VSCROLL).empty());
}

TEST_F(ScrollBarTest, ThumbIsDrawnAtThePosition) {
  HWND b = MakeBar(0, 99, 10, 0);
  // Each row: position, then the thumb's band along the bar.
  for (int pos : {0, 45, 90}) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(b, SB_CTL, &si, TRUE);
    Pump();
    int top = ThumbMiddle(pos) - 10;
    RECT thumb{3, top + 3, kWidth - 3, top + 17};
    RECT above{3, 0, kWidth - 3, std::max(top - 2, 0)};
    RECT below{3, top + 22, kWidth - 3, kHeight};
    int thumbArea = (thumb.right - thumb.left) * (thumb.bottom - thumb.top);
    EXPECT_EQ(CountNear(b, thumb, kThumb), thumbArea) << pos;
    EXPECT_EQ(CountNear(b, above, kThumb), 0) << pos;
    EXPECT_EQ(CountNear(b, below, kThumb), 0) << pos;
  }
}

}  // namespace
