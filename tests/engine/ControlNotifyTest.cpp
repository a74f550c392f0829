// Notifications in the parent window: list and combo selections, slider scrolls and drags, the
// slider's wheel, colour requests.
#include <gtest/gtest.h>

#include <functional>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

class CListRecorder : public CListBoxHandler {
 public:
  int OnSelect(int index) override {
    selects.push_back(index);
    return 2;  // ignored: a list box records its selection whatever the answer
  }
  int OnDoubleClick(int index) override {
    doubles.push_back(index);
    return 1;
  }
  std::vector<int> selects, doubles;
};

class CComboRecorder : public CComboBoxHandler {
 public:
  int OnSelect(int index) override {
    selects.push_back(index);
    return answer;
  }
  std::vector<int> selects;
  int answer = 1;
};

TEST(ControlNotify, ListSelectionsByMouseAndKeysNotifyOnce) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  int id = e->CreateListBox(w.window, 10, 10, 120, 120, "");
  stEngineControl_t* r = e->FindById(id);
  for (const wchar_t* item : {L"one", L"two", L"three"}) SendMessageW(r->hWnd, LB_ADDSTRING, 0, (LPARAM)item);
  CListRecorder h;
  ASSERT_TRUE(e->SetListBoxHandler(r->index, &h, nullptr));
  stListBoxData_t& b = r->Block<stListBoxData_t>();
  int itemHeight = (int)SendMessageW(r->hWnd, LB_GETITEMHEIGHT, 0, 0);
  TakePending();
  ClickAt(r->hWnd, 10, itemHeight + itemHeight / 2);
  EXPECT_EQ(h.selects, (std::vector<int>{1}));
  EXPECT_EQ(Flag(b.selection), 1);
  EXPECT_FALSE(TakePending());  // a selection raises no event
  Key(VK_DOWN);
  EXPECT_EQ(h.selects, (std::vector<int>{1, 2}));
  EXPECT_EQ(Flag(b.selection), 2);
  POINT p = ScreenOf(r->hWnd, 10, itemHeight / 2);
  quor_test_double_click(0, p.x, p.y);
  WaitIdle();
  EXPECT_EQ(h.doubles, (std::vector<int>{0}));
  EXPECT_EQ(TakeFlag(b.doubleClickFlag), 1);
  EXPECT_EQ(Flag(b.doubleClicked), 0);
  EXPECT_TRUE(TakePending());
  e->SetListBoxHandler(r->index, nullptr, nullptr);
}

TEST(ControlNotify, ComboSelectionsRecordWhatTheHandlerLetsThrough) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  int id = e->CreateComboBox(w.window, 10, 10, 120, 20, "");
  stEngineControl_t* r = e->FindById(id);
  for (const wchar_t* item : {L"red", L"green", L"blue"})
    SendMessageW(r->hWnd, CB_ADDSTRING, 0, (LPARAM)item);
  CComboRecorder h;
  e->SetComboBoxHandler(r->index, &h, nullptr);
  stComboBoxData_t& b = r->Block<stComboBoxData_t>();
  ClickCentre(r->hWnd);  // focus (and open the list)
  Key(VK_ESCAPE);
  TakePending();
  Key(VK_DOWN);
  EXPECT_EQ(h.selects.size(), 1u);
  EXPECT_EQ(TakeFlag(b.selectionChanged), 1);
  EXPECT_EQ(Flag(b.selection), (int)SendMessageW(r->hWnd, CB_GETCURSEL, 0, 0));
  EXPECT_EQ(Flag(b.selectionAgain), Flag(b.selection));
  EXPECT_TRUE(TakePending());
  for (int answer : {2, 0}) {
    h.answer = answer;
    Key(VK_DOWN);
    EXPECT_EQ(Flag(b.selectionChanged), 0);
    EXPECT_FALSE(TakePending());
  }
  e->SetComboBoxHandler(r->index, nullptr, nullptr);
}

// [SECTION] Sliders

class CSliderRecorder : public CSliderHandler {
 public:
  int OnSliderMove(int position, int previous) override {
    moves.push_back({position, previous});
    return moveAnswer;
  }
  int OnSliderEnd(int position, int previous) override {
    ends.push_back({position, previous});
    return endAnswer;
  }
  std::vector<std::pair<int, int>> moves, ends;
  int moveAnswer = 1, endAnswer = 1;
};

stEngineControl_t* MakeSlider(CTestWindow& w, int y, int width, const char* options) {
  int id = Engine()->CreateSlider(w.window, 10, y, width, width, L"", options, 0, nullptr);
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  if (r) ShowWindow(r->hWnd, SW_SHOW);
  WaitIdle();
  return r;
}

TEST(ControlNotify, SlidersMapValuesBothWays) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 300);
  stEngineControl_t* f = MakeSlider(w, 10, 200, "AsFloat, MinValue=0, MaxValue=1, Default=0.5");
  stSliderData_t& s = f->Block<stSliderData_t>();
  EXPECT_EQ(SendMessageW(f->hWnd, TBM_GETRANGEMAX, 0, 0), 199);
  EXPECT_EQ(SendMessageW(f->hWnd, TBM_GETPOS, 0, 0), 99);
  // The recorded position is where the thumb is, not the integer default.
  EXPECT_EQ(Flag(s.position), 99);
  EXPECT_DOUBLE_EQ(s.value, 0.5);
  EXPECT_TRUE(e->SetSliderValue(f->index, 7.0));
  EXPECT_EQ(SendMessageW(f->hWnd, TBM_GETPOS, 0, 0), 199);
  EXPECT_DOUBLE_EQ(s.value, 1.0);
  s.ValueFromPosition(0);
  EXPECT_DOUBLE_EQ(s.value, 0.0);

  stEngineControl_t* reversed = MakeSlider(w, 60, 100, "AsFloat, MinValue=10, MaxValue=0, Default=20");
  EXPECT_DOUBLE_EQ(reversed->Block<stSliderData_t>().defaultFloat, 10.0);
  // An empty range maps everything to the first position.
  stEngineControl_t* empty = MakeSlider(w, 110, 100, "AsFloat, MinValue=1, MaxValue=1");
  EXPECT_EQ(empty->Block<stSliderData_t>().PositionFromValue(1.0), 0);
  EXPECT_TRUE(e->SetSliderValue(empty->index, 5.0));
  EXPECT_EQ(SendMessageW(empty->hWnd, TBM_GETPOS, 0, 0), 0);
  // A slider too short for a range still has two positions.
  stEngineControl_t* tiny = MakeSlider(w, 160, 1, "AsFloat");
  EXPECT_EQ(SendMessageW(tiny->hWnd, TBM_GETRANGEMAX, 0, 0), 1);

  stEngineControl_t* i = MakeSlider(w, 210, 150, "MinValue=5, MaxValue=50, Default=70");
  EXPECT_EQ(SendMessageW(i->hWnd, TBM_GETPOS, 0, 0), 50);
  EXPECT_TRUE(e->SetSliderPos(i->index, 20));
  EXPECT_EQ(SendMessageW(i->hWnd, TBM_GETPOS, 0, 0), 20);
  EXPECT_FALSE(e->SetSliderPos(w.record->index, 3));  // not a slider
}

TEST(ControlNotify, SliderMovesAndTheEndOfADragAreReported) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* r = MakeSlider(w, 10, 200, "MinValue=0, MaxValue=100, Default=50");
  stSliderData_t& s = r->Block<stSliderData_t>();
  CSliderRecorder h;
  e->SetSliderHandler(r->index, &h, nullptr);
  uint8_t movedLink = 0;
  int32_t positionLink = -1;
  s.linkMoved = &movedLink;
  s.linkPosition = &positionLink;
  TakePending();
  Key(VK_RIGHT);              // nothing focused yet
  ClickAt(r->hWnd, 195, 10);  // a page toward the maximum
  ASSERT_FALSE(h.moves.empty());
  EXPECT_EQ(h.moves.front().second, 50);
  int now = (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0);
  EXPECT_GT(now, 50);
  EXPECT_EQ(Flag(s.position), now);
  EXPECT_EQ(TakeFlag(s.moved), kSliderMovedAll);  // every reader sees the move
  EXPECT_EQ(movedLink, 1);
  EXPECT_EQ(positionLink, now);
  EXPECT_FALSE(h.ends.empty());
  EXPECT_TRUE(TakePending());

  // A handler that ignores the move: the position follows, nothing is recorded.
  h.moveAnswer = h.endAnswer = 0;
  movedLink = 0;
  Key(VK_RIGHT);
  EXPECT_EQ(Flag(s.position), (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0));
  EXPECT_EQ(Flag(s.moved), 0);
  EXPECT_EQ(movedLink, 0);
  h.moveAnswer = h.endAnswer = 1;

  // With Control held a notice moves the slider one position only, and never past an end.
  auto notice = [&](int code) {
    quor_test_key_down(VK_CONTROL);
    WaitIdle();
    SendMessageW(w.hwnd, WM_HSCROLL, MAKEWPARAM(code, 0), (LPARAM)r->hWnd);
    quor_test_key_up(VK_CONTROL);
    WaitIdle();
  };
  int before = (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0);
  SendMessageW(r->hWnd, TBM_SETPOS, TRUE, before + 3);
  notice(TB_THUMBTRACK);
  EXPECT_EQ(SendMessageW(r->hWnd, TBM_GETPOS, 0, 0), before + 1);
  EXPECT_EQ(Flag(s.position), before + 1);
  // A notice without a change steps one back; at the minimum there is no step back.
  e->SetSliderPos(r->index, 0);
  notice(SB_ENDSCROLL);
  EXPECT_EQ(Flag(s.position), 0);
  EXPECT_EQ(positionLink, 0);
  EXPECT_EQ(SendMessageW(r->hWnd, TBM_GETPOS, 0, 0), 0);
  s.linkMoved = nullptr;
  s.linkPosition = nullptr;
  e->SetSliderHandler(r->index, nullptr, nullptr);
}

// Back at its start a floating-point slider records where its thumb is (its value is exactly the
// default): the integer reading of its default text (0 for 0.5) would make the next notice look
// like a move from position 0.
TEST(ControlNotify, AFloatSliderBackAtItsStartRecordsItsThumb) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stEngineControl_t* r = MakeSlider(w, 10, 200, "AsFloat, MinValue=0, MaxValue=1, Default=0.5");
  stSliderData_t& s = r->Block<stSliderData_t>();
  CSliderRecorder h;
  Engine()->SetSliderHandler(r->index, &h, nullptr);
  const int start = s.startPosition;
  ASSERT_NE(start, s.defaultInt);
  for (int to : {start + 5, start}) {
    SendMessageW(r->hWnd, TBM_SETPOS, TRUE, to);
    SendMessageW(w.hwnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0), (LPARAM)r->hWnd);
  }
  EXPECT_EQ(Flag(s.position), start);
  EXPECT_DOUBLE_EQ(s.value, 0.5);
  h.moves.clear();
  SendMessageW(w.hwnd, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)r->hWnd);
  EXPECT_TRUE(h.moves.empty());
  Engine()->SetSliderHandler(r->index, nullptr, nullptr);
}

// A wheel turn over the control with Control held, then the GUI thread idle.
void ControlWheelAt(HWND hwnd, int delta) {
  quor_test_key_down(VK_CONTROL);
  WheelAt(hwnd, delta);
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
}

// Whatever moves the thumb of a floating slider without text (whose paint computes nothing) leaves
// its value at the thumb's position, and the position recorded is the one the trackbar took.
TEST(ControlNotify, EveryMoveOfAFloatingSliderSetsItsValue) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* r = MakeSlider(w, 10, 200, "AsFloat, MinValue=0, MaxValue=1");
  stSliderData_t& s = r->Block<stSliderData_t>();
  auto pos = [&] { return (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0); };
  auto controlWheel = [&](int delta) { ControlWheelAt(r->hWnd, delta); };
  struct {
    const char* move;
    std::function<void()> make;
    int thumb;
  } cases[] = {
      {"set position", [&] { e->SetSliderPos(r->index, 50); }, 50},
      {"set past the end", [&] { e->SetSliderPos(r->index, 500); }, 199},
      {"control wheel", [&] { controlWheel(120); }, 198},
      {"plain wheel", [&] { WheelAt(r->hWnd, 120); }, 197},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    c.make();
    WaitIdle();
    EXPECT_EQ(pos(), c.thumb);
    EXPECT_EQ(Flag(s.position), c.thumb);
    EXPECT_DOUBLE_EQ(Flag(s.value), c.thumb / 199.0);
  }
}

TEST(ControlNotify, TheWheelStepsASliderAndWrapsWhenAsked) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stEngineControl_t* r = MakeSlider(w, 10, 200, "MinValue=1, MaxValue=10, Default=10");
  stSliderData_t& s = r->Block<stSliderData_t>();
  auto pos = [&] { return (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0); };
  auto controlWheel = [&](int delta) { ControlWheelAt(r->hWnd, delta); };
  // Without wrap the ends hold and nothing is reported.
  TakeFlag(s.moved);
  controlWheel(-120);
  EXPECT_EQ(pos(), 10);
  EXPECT_EQ(Flag(s.moved), 0);
  s.wrap = 1;
  controlWheel(-120);  // towards the user: past 10 to 1
  EXPECT_EQ(pos(), 1);
  EXPECT_EQ(TakeFlag(s.moved), kSliderMovedAll);
  controlWheel(120);  // away: past 1 to 10
  EXPECT_EQ(pos(), 10);
  // Without Control the trackbar steps itself; wrapping makes no second step.
  WheelAt(r->hWnd, 120);
  EXPECT_EQ(pos(), 9);
  Engine()->SetSliderPos(r->index, 1);
  WheelAt(r->hWnd, 120);
  EXPECT_EQ(pos(), 10);
  WheelAt(r->hWnd, -120);
  EXPECT_EQ(pos(), 1);
}

TEST(ControlNotify, ColourRequestsAnswerTheControlsBrushes) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  int list = e->CreateListBox(w.window, 10, 10, 80, 60, "bgColor=Red");
  int edit = e->CreateEditBox(w.window, 100, 10, 80, 0, "", false);
  int colored = e->CreateEditBox(w.window, 100, 40, 80, 0, "bgColor=Blue", false);
  HDC dc = GetDC(w.hwnd);
  HWND listHwnd = e->FindById(list)->hWnd;
  LRESULT brush = SendMessageW(w.hwnd, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)listHwnd);
  EXPECT_EQ((HBRUSH)brush, e->FindById(list)->Block<stListBoxData_t>().hBrush);
  EXPECT_NE(brush, 0);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 0, 0));
  // The system's colours: no brush of the box's own.
  EXPECT_EQ(SendMessageW(w.hwnd, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)e->FindById(edit)->hWnd),
            DefWindowProcW(w.hwnd, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)e->FindById(edit)->hWnd));
  LRESULT blue = SendMessageW(w.hwnd, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)e->FindById(colored)->hWnd);
  EXPECT_EQ((HBRUSH)blue, e->FindById(colored)->Block<stEditBoxData_t>().hBrush);
  EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 255));
  ReleaseDC(w.hwnd, dc);
}

}  // namespace

namespace {

TEST(ControlNotify, SliderTextShowsTheDisplayMapping) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  w.window->ClsBuffer((int)RGB(255, 255, 255), -1);
  stEngineControl_t* r = MakeSlider(w, 10, 200,
                                    "MinValue=0, MaxValue=10, Default=4, ShowValue, TextColor=Black, "
                                    "ValueColor=Red, Color=White");
  stSliderData_t& s = r->Block<stSliderData_t>();
  ASSERT_TRUE(s.SetValueDisplay("x", "%", 0.5, 10, true));
  EXPECT_STREQ(s.valuePrefix, "x");
  EXPECT_TRUE(e->NudgeSlider(r->index, true));
  WaitIdle();
  // The value is drawn in its colour at the right end, under the channel.
  RECT client{};
  GetClientRect(r->hWnd, &client);
  int red = 0;
  int width = 0, height = 0;
  long long bytes = quor_test_snapshot_window((uintptr_t)r->hWnd, 1, nullptr, 0, &width, &height);
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)r->hWnd, 1, pixels.data(), bytes, &width, &height);
  for (uint32_t p : pixels)
    if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) red++;
  EXPECT_GT(red, 5);
  EXPECT_TRUE(e->MoveSlider(r->index, 20, 60));
  EXPECT_EQ(r->x, 20);
  EXPECT_EQ(r->y, 60);
  EXPECT_FALSE(e->MoveSlider(w.record->index, 0, 0));
}

}  // namespace
