// Trackbars driven with injected input: scroll codes in order with the position already new,
// every gesture ending with SB_ENDSCROLL, no notices for set messages, custom-draw stages.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestEntry.h"
#include "support/ControlFixture.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

// Drives trackbars with injected mouse, wheel and key input and checks the WM_HSCROLL and
// WM_NOTIFY notices that reach the parent. A typical test makes the control, acts on it, then
// reads the record through ScrollCodes or Of. The record keeps growing until Forget is called, so
// a test with several gestures clears it between them. Each notice also holds a probe, compared
// here with the position the trackbar had when the notice arrived. Tests on colours and custom
// draw set m_answer or m_customDraw to choose the parent's replies.
struct TrackbarTest : CControlFixture {
  // The range becomes 0 to 100. Forget comes last, so whatever creation and setup recorded is not
  // counted as part of a test's first gesture.
  HWND MakeTrackbar(DWORD style = TBS_FIXEDLENGTH) {
    HWND t = Make(L"msctls_trackbar32", L"hello there", style, 20, 20, 220, 25);
    SendMessageW(t, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageW(t, TBM_SETRANGEMAX, FALSE, 100);
    Forget();
    return t;
  }
  // The rectangle is in the trackbar's client coordinates and moves with the position, so tests
  // read it again after a gesture.
  RECT Thumb(HWND t) {
    RECT r{};
    SendMessageW(t, TBM_GETTHUMBRECT, 0, (LPARAM)&r);
    return r;
  }
  LRESULT Pos(HWND t) { return SendMessageW(t, TBM_GETPOS, 0, 0); }
  // Every notice saw the position it announces.
  void ExpectPositionsAlreadyNew() {
    for (const stNotice_t& n : Of(WM_HSCROLL)) {
      WORD code = LOWORD(n.wParam);
      // Only these two codes carry the position in the high word of wParam, so the others are left
      // out of the comparison.
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        EXPECT_EQ(HIWORD(n.wParam), n.probe);
      }
    }
  }
};

TEST_F(TrackbarTest, DragGivesTrackCodesEndingWithEndScroll) {
  HWND t = MakeTrackbar();
  RECT th = Thumb(t);
  int x = (th.left + th.right) / 2, y = (th.top + th.bottom) / 2;
  Press(t, x, y);
  EXPECT_EQ(GetCapture(), t);
  EXPECT_EQ(GetFocus(), t);
  Move(t, x + 50, y);
  LRESULT middle = Pos(t);
  // The trackbar is 25 high, so y + 40 lies outside it. The move still arrives because the press
  // took the mouse capture.
  Move(t, x + 100, y + 40);  // off the trackbar across: still dragging
  Release(t, x + 100, y + 40);
  // The press alone gives no code. The two moves give one SB_THUMBTRACK each, and the release
  // gives SB_THUMBPOSITION and then SB_ENDSCROLL.
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  std::vector<stNotice_t> n = Of(WM_HSCROLL);
  EXPECT_GT(middle, 0);
  EXPECT_EQ(n[0].probe, middle);
  EXPECT_GT(n[1].probe, middle);
  EXPECT_EQ(n[3].probe, Pos(t));
  EXPECT_EQ((HWND)n[0].lParam, t);
  ExpectPositionsAlreadyNew();
  EXPECT_EQ(GetCapture(), nullptr);
  // Dragging to the far end stops at the maximum.
  Forget();
  // The first drag moved the thumb, so the old rectangle would make this press land on the channel
  // and page instead of dragging.
  th = Thumb(t);
  Press(t, th.left + 2, y);
  // 400 is well past the control's width of 220, so the position has to be clamped to 100.
  Move(t, 400, y);
  Release(t, 400, y);
  EXPECT_EQ(Pos(t), 100);
}

TEST_F(TrackbarTest, LosingTheCaptureEndsADrag) {
  HWND t = MakeTrackbar();
  RECT th = Thumb(t);
  Press(t, th.left + 2, th.top + 2);
  Move(t, th.left + 30, th.top + 2);
  // Giving the capture to the parent takes it from the trackbar in mid-drag. The trackbar must
  // close the gesture with the same two codes as a release, or the parent would wait for an end
  // that never comes.
  SetCapture(m_parent);
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  Forget();
  // The drag is already over, so the late button release must not send a second SB_ENDSCROLL.
  Release(t, th.left + 30, th.top + 2);
  EXPECT_TRUE(ScrollCodes().empty());
}

TEST_F(TrackbarTest, TooltipsShowThePositionBesideTheThumbWhileDragging) {
  HWND t = MakeTrackbar(TBS_FIXEDLENGTH | TBS_TOOLTIPS);
  HWND plain = MakeTrackbar(TBS_FIXEDLENGTH);
  // MakeTrackbar puts every control at 20, 20. Moved to y 80, this one is clear of the first,
  // which ends at y 45, and each gets its own mouse input.
  SetWindowPos(plain, nullptr, 20, 80, 220, 25, SWP_NOZORDER);
  RECT th = Thumb(t);
  int x = (th.left + th.right) / 2, y = (th.top + th.bottom) / 2;
  Press(t, x, y);
  // The tip is up from the press on, showing the starting position 0 before any move.
  EXPECT_NE(quor_test_find_window("0"), 0u);
  Move(t, x + 60, y);
  std::string shown = std::to_string(Pos(t));
  uintptr_t tip = quor_test_find_window(shown.c_str());
  ASSERT_NE(tip, 0u);
  RECT tipRect{}, bar{};
  GetWindowRect((HWND)tip, &tipRect);
  GetWindowRect(t, &bar);
  // The thumb's top counts from the trackbar's client area, so the bar's screen top is added
  // before comparing it with the tip's screen rectangle.
  EXPECT_LE(tipRect.bottom, bar.top + th.top);  // above the thumb
  EXPECT_NE(GetFocus(), (HWND)tip);             // the tip never takes the focus
  EXPECT_EQ(GetFocus(), t);
  Release(t, x + 60, y);
  EXPECT_EQ(quor_test_find_window(shown.c_str()), 0u);
  // Without the style no tip appears.
  th = Thumb(plain);
  Press(plain, (th.left + th.right) / 2, (th.top + th.bottom) / 2);
  Move(plain, (th.left + th.right) / 2 + 60, (th.top + th.bottom) / 2);
  EXPECT_EQ(quor_test_find_window(std::to_string(Pos(plain)).c_str()), 0u);
  Release(plain, (th.left + th.right) / 2 + 60, (th.top + th.bottom) / 2);
}

TEST_F(TrackbarTest, WheelStepsByLinesAndEnds) {
  HWND t = MakeTrackbar();
  SendMessageW(t, TBM_SETPOS, TRUE, 50);
  SetFocus(t);
  // Each row: wheel delta, scroll codes, position after.
  struct stCase_t {
    int delta;
    std::vector<WORD> codes;
    LRESULT pos;
  };
  // The rows share one trackbar, so each starts where the last one ended: 50 goes up a line to 49,
  // two notches down give 51, and the two halves of 60 add up to one notch of 120 and give 50.
  const stCase_t cases[] = {
      {120, {SB_LINEUP, SB_ENDSCROLL}, 49},
      {-240, {SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}, 51},
      {60, {}, 51},  // half a notch: nothing yet
      {60, {SB_LINEUP, SB_ENDSCROLL}, 50},
  };
  for (const auto& c : cases) {
    Forget();
    Wheel(t, 10, 10, c.delta);
    EXPECT_EQ(ScrollCodes(), c.codes) << c.delta;
    EXPECT_EQ(Pos(t), c.pos);
    // The half notch sends nothing, and back() on an empty vector is not allowed.
    if (!c.codes.empty()) {
      EXPECT_EQ(Of(WM_HSCROLL).back().probe, c.pos);
    }
  }
  // Two notches, two steps: each notice already sees its own step.
  Forget();
  Wheel(t, 10, 10, -240);
  ASSERT_EQ(Of(WM_HSCROLL).size(), 3u);
  // The position was 50. The first notice must see 51 and the second 52, not the final 52 in both;
  // the third notice is SB_ENDSCROLL.
  EXPECT_EQ(Of(WM_HSCROLL)[0].probe, 51);
  EXPECT_EQ(Of(WM_HSCROLL)[1].probe, 52);
  // At the end of the range the gesture still ends, with no step.
  SendMessageW(t, TBM_SETPOS, TRUE, 0);
  Forget();
  Wheel(t, 10, 10, 120);
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_ENDSCROLL}));
  // The wheel stays with the trackbar.
  EXPECT_TRUE(Of(WM_MOUSEWHEEL).empty());
}

TEST_F(TrackbarTest, KeysStepAndEndOnRelease) {
  HWND t = MakeTrackbar();
  SendMessageW(t, TBM_SETPOS, TRUE, 50);
  SetFocus(t);
  struct stCase_t {
    UINT vk;
    WORD code;
    LRESULT pos;
  };
  // The rows build on each other from 50, with a line of 1 and a page of 20: 51, 50, 70, 50, 100,
  // 0. Changing their order changes the expected positions.
  const stCase_t cases[] = {
      {VK_RIGHT, SB_LINEDOWN, 51}, {VK_LEFT, SB_LINEUP, 50}, {VK_NEXT, SB_PAGEDOWN, 70},
      {VK_PRIOR, SB_PAGEUP, 50},   {VK_END, SB_BOTTOM, 100}, {VK_HOME, SB_TOP, 0},
  };
  for (const auto& c : cases) {
    Forget();
    // The key press sends only its own code. SB_ENDSCROLL waits for the key to come up, so the two
    // are checked separately.
    KeyDown(c.vk);
    EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{c.code})) << c.vk;
    KeyUp(c.vk);
    EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{c.code, SB_ENDSCROLL})) << c.vk;
    EXPECT_EQ(Pos(t), c.pos);
  }
}

TEST_F(TrackbarTest, ChannelPressPagesTowardThePointer) {
  HWND t = MakeTrackbar();
  RECT th = Thumb(t);
  Click(t, 200, th.top + 3);
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(Pos(t), 20);
  // Held down, the paging repeats until the thumb reaches the pointer.
  Forget();
  Press(t, 200, th.top + 3);
  // The repeats need messages to be handled, so the test pumps instead of sleeping. From 20, three
  // pages reach 80, which with SB_ENDSCROLL makes the four codes expected below.
  PumpUntil([&] { return Pos(t) >= 80; });
  Release(t, 200, th.top + 3);
  EXPECT_GE(Pos(t), 80);
  std::vector<WORD> codes = ScrollCodes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (WORD)SB_PAGEDOWN), (long)codes.size() - 1);
  ExpectPositionsAlreadyNew();
}

TEST_F(TrackbarTest, SetMessagesClampAndNeverNotify) {
  HWND t = MakeTrackbar();
  SendMessageW(t, TBM_SETPOS, TRUE, 150);
  EXPECT_EQ(Pos(t), 100);
  // The low word is the new minimum and the high word the new maximum. The position 100 now lies
  // outside 10 to 20 and is pulled to 20.
  SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
  EXPECT_EQ(Pos(t), 20);
  EXPECT_EQ(SendMessageW(t, TBM_GETRANGEMIN, 0, 0), 10);
  SendMessageW(t, TBM_SETPOS, TRUE, 5);
  EXPECT_EQ(Pos(t), 10);
  RECT atMin = Thumb(t);
  SendMessageW(t, TBM_SETPOS, TRUE, 20);
  RECT atMax = Thumb(t);
  // The ten steps from 10 to 20 still spread over the length of the control, so the thumb travels
  // more than 150 of its 220 pixels.
  EXPECT_GT(atMax.left, atMin.left + 150);
  EXPECT_LE(atMax.right, 220);
  UpdateWindow(t);
  EXPECT_TRUE(Of(WM_HSCROLL).empty());
  // The thumb length is honoured with TBS_FIXEDLENGTH only.
  SendMessageW(t, TBM_SETTHUMBLENGTH, 19, 0);
  EXPECT_EQ(SendMessageW(t, TBM_GETTHUMBLENGTH, 0, 0), 19);
  EXPECT_EQ(Thumb(t).bottom - Thumb(t).top, 19);
  HWND plain = Make(L"msctls_trackbar32", L"", 0, 20, 60, 220, 25);
  LRESULT before = SendMessageW(plain, TBM_GETTHUMBLENGTH, 0, 0);
  SendMessageW(plain, TBM_SETTHUMBLENGTH, 40, 0);
  EXPECT_EQ(SendMessageW(plain, TBM_GETTHUMBLENGTH, 0, 0), before);
}

TEST_F(TrackbarTest, CustomDrawStagesInOrder) {
  HWND t = MakeTrackbar();
  // Item stages come only because the first stage is answered with CDRF_NOTIFYITEMDRAW. Only the
  // channel asks for a stage after painting, so the ticks and the thumb appear once in the list.
  m_customDraw = [](const NMCUSTOMDRAW& cd) -> LRESULT {
    if (cd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (cd.dwDrawStage == CDDS_ITEMPREPAINT && cd.dwItemSpec == TBCD_CHANNEL) return CDRF_NOTIFYPOSTPAINT;
    return CDRF_DODEFAULT;
  };
  InvalidateRect(t, nullptr, TRUE);
  UpdateWindow(t);
  std::vector<std::pair<DWORD, DWORD_PTR>> stages;
  // The part is kept for item stages only. For the stages of the whole control it is replaced by
  // 0, so that the list compares cleanly.
  for (const stNotice_t& n : Of(WM_NOTIFY)) stages.emplace_back(n.stage, n.stage & CDDS_ITEM ? n.part : 0);
  using S = std::pair<DWORD, DWORD_PTR>;
  EXPECT_EQ(stages, (std::vector<S>{{CDDS_PREPAINT, 0},
                                    {CDDS_ITEMPREPAINT, TBCD_TICS},
                                    {CDDS_ITEMPREPAINT, TBCD_CHANNEL},
                                    {CDDS_ITEMPOSTPAINT, TBCD_CHANNEL},
                                    {CDDS_ITEMPREPAINT, TBCD_THUMB},
                                    {CDDS_POSTPAINT, 0}}));
  // The colour request comes before the first stage; the thumb's rectangle is the one it answers.
  std::vector<UINT> order = Sequence({WM_CTLCOLORSTATIC, WM_NOTIFY});
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), (UINT)WM_CTLCOLORSTATIC);
  RECT th = Thumb(t);
  for (const stNotice_t& n : Of(WM_NOTIFY)) {
    if (n.stage == CDDS_ITEMPREPAINT && n.part == TBCD_THUMB) {
      EXPECT_TRUE(EqualRect(&n.partRect, &th));
    }
  }
  // Answered 0, nothing but the first stage is asked.
  m_customDraw = nullptr;
  Forget();
  InvalidateRect(t, nullptr, TRUE);
  UpdateWindow(t);
  ASSERT_EQ(Of(WM_NOTIFY).size(), 1u);
  EXPECT_EQ(Of(WM_NOTIFY)[0].stage, (DWORD)CDDS_PREPAINT);
}

TEST_F(TrackbarTest, PositionAnsweredAcrossThreads) {
  // SendMessageW to another thread's window blocks until that thread answers, so a failure here
  // could hang without a time limit.
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND t = (HWND)gui.Run([] {
    HWND top =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    return (LRESULT)CreateWindowExW(0, L"msctls_trackbar32", L"hello there", WS_CHILD | TBS_FIXEDLENGTH, 0, 0,
                                    200, 25, top, nullptr, nullptr, nullptr);
  });
  ASSERT_NE(t, nullptr);
  // The maximum is raised before the position is set, because a position beyond the range is
  // clamped.
  SendMessageW(t, TBM_SETRANGEMAX, FALSE, 199);
  SendMessageW(t, TBM_SETPOS, TRUE, 120);
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 120);
  // A window can be destroyed only by the thread that made it. Destroying the parent takes the
  // trackbar with it.
  gui.Run([t] { return (LRESULT)DestroyWindow(GetParent(t)); });
}

}  // namespace

namespace {

TEST_F(TrackbarTest, ThumbAndChannelShowThePosition) {
  const COLORREF accent = RGB(0, 120, 215);
  HWND t = MakeTrackbar();
  SendMessageW(t, TBM_SETPOS, TRUE, 50);
  UpdateWindow(t);
  RECT th = Thumb(t);
  int cx = (th.left + th.right) / 2;
  RECT channel{};
  SendMessageW(t, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
  int cy = (channel.top + channel.bottom) / 2;
  // Filled up to the thumb, plain after it.
  EXPECT_GT(CountNear(t, RECT{channel.left + 2, cy - 1, cx - 10, cy + 1}, accent), 100);
  // The margin of 10 pixels beside the thumb's centre keeps the thumb's own accent pixels out of
  // the count.
  EXPECT_EQ(CountNear(t, RECT{cx + 10, cy - 1, channel.right - 2, cy + 1}, accent), 0);
  EXPECT_GT(CountNear(t, RECT{cx - 3, cy - 3, cx + 3, cy + 3}, accent, 30), 20);
  // The parent's colour is the background.
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  m_answer = [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLORSTATIC) return (LRESULT)green;
    return std::nullopt;
  };
  InvalidateRect(t, nullptr, FALSE);
  UpdateWindow(t);
  // This point is in the bottom left corner, away from the channel and the thumb, so only the
  // background shows there.
  EXPECT_EQ(PixelAt(t, 1, 23), RGB(0, 200, 0));
  // The answer hands out the brush and refers to this local variable, so it is removed before the
  // brush is deleted.
  m_answer = nullptr;
  DeleteObject(green);
  // Disabled, nothing is in the accent colour.
  EnableWindow(t, FALSE);
  UpdateWindow(t);
  RECT all{0, 0, 220, 25};
  EXPECT_EQ(CountNear(t, all, accent, 20), 0);
}

}  // namespace
