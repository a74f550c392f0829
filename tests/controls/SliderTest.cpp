// The slider front end: integer and floating-point positions, rollover that reaches both ends of
// every range (in SetPos and in the wheel stepping alike), moves and thumb double-clicks peeked and
// taken, and the unbound answers.
#include "controls/Slider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FrontEndKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

int TrackbarPos(CSlider* s) { return (int)SendMessageW(s->GetWindowHandle(), TBM_GETPOS, 0, 0); }

TEST(Slider, RolloverWrapsWithTheWholeRangeAsPeriod) {
  struct {
    int low, high, asked, sent;
  } cases[] = {
      {1, 10, 10, 10},
      {1, 10, 11, 1},
      {1, 10, 0, 10},
      {1, 10, 1, 1},
      {1, 10, 20, 10},
      {0, 10, 11, 0},
      {0, 10, -1, 10},
      {0, 10, 3, 3},
      {0, 10, 10, 10},
      {-5, 5, 6, -5},
      {-5, 5, -6, 5},
      // More than one period below the minimum stays below it; the trackbar clamps it.
      {0, 10, -12, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + " asked " + std::to_string(c.asked));
    EXPECT_EQ(CSlider::WrapPosition(c.asked, c.low, c.high), c.sent);
  }
}

TEST(Slider, SetPosReachesBothEndsWithRollover) {
  CWindow* w = NewWindow(320, 200);
  CSlider* a = NewSlider(w, 10, 10, 200, "MinValue=1, MaxValue=10");
  CSlider* b = NewSlider(w, 10, 80, 200, "MinValue=0, MaxValue=10");
  EXPECT_TRUE(a->AllowRollover(true));
  EXPECT_TRUE(b->AllowRollover(true));
  struct {
    CSlider* slider;
    int asked, got;
  } cases[] = {{a, 10, 10}, {a, 11, 1}, {a, 0, 10}, {b, 11, 0}, {b, -1, 10}, {b, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_TRUE(c.slider->SetPos(c.asked));
    EXPECT_EQ(c.slider->GetPos(), c.got);
    EXPECT_DOUBLE_EQ(c.slider->GetPosf(), c.got);
  }
  // Without rollover the trackbar clamps.
  EXPECT_TRUE(a->AllowRollover(false));
  EXPECT_TRUE(a->SetPos(11));
  EXPECT_EQ(a->GetPos(), 10);
  DestroyWindow(w);
}

TEST(Slider, FloatingPositionsMapToTicks) {
  CWindow* w = NewWindow(320, 260);
  CSlider* f = NewSlider(w, 10, 10, 201, "AsFloat, MinValue=-1, MaxValue=1");
  struct {
    double asked, stored;
    int ticks, pos;
  } cases[] = {{0.5, 0.5, 150, 0}, {7.0, 1.0, 200, 1}, {-1.0, -1.0, 0, -1}, {-0.999, -0.999, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_TRUE(f->SetPosf(c.asked));
    EXPECT_DOUBLE_EQ(f->GetPosf(), c.stored);
    EXPECT_EQ(TrackbarPos(f), c.ticks);
    EXPECT_EQ(f->GetPos(), c.pos);
  }
  // A range given high to low clamps between its ends all the same.
  CSlider* reversed = NewSlider(w, 10, 80, 201, "AsFloat, MinValue=1, MaxValue=-1");
  EXPECT_TRUE(reversed->SetPosf(5.0));
  EXPECT_DOUBLE_EQ(reversed->GetPosf(), 1.0);
  EXPECT_EQ(TrackbarPos(reversed), 0);
  // An empty range has one place to be: position 0, with no division by its width.
  CSlider* empty = NewSlider(w, 10, 150, 101, "AsFloat, MinValue=2, MaxValue=2");
  EXPECT_TRUE(empty->SetPosf(3.0));
  EXPECT_DOUBLE_EQ(empty->GetPosf(), 2.0);
  EXPECT_EQ(TrackbarPos(empty), 0);
  // An integer slider answers its floating position from the cached integer.
  CSlider* n = NewSlider(w, 150, 150, 150, "MinValue=0, MaxValue=100");
  EXPECT_TRUE(n->SetPos(40));
  EXPECT_EQ(n->GetPos(), 40);
  EXPECT_DOUBLE_EQ(n->GetPosf(), 40.0);
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "sliders_floating.png");
  DestroyWindow(w);
}

// The value a floating slider was given survives its repaints: the GUI thread paints the value text
// from the slider's state without writing it back, so GetPosf answers what SetPosf stored, not the
// trackbar step it landed on nor an older position.
TEST(Slider, FloatingPositionsSurviveTheRepaint) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CSlider* f = NewSlider(w, 10, 10, 200, "AsFloat, MinValue=0, MaxValue=1, ShowValue");
  struct {
    double asked;
    int ticks;
  } cases[] = {{0.75, 149}, {0.3, 59}, {0.999, 198}, {0.001, 0}, {0.5, 99}, {0.75, 149}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_TRUE(f->SetPosf(c.asked));
    WaitIdle();  // the repaint the move asked for has run
    EXPECT_EQ(f->GetPosf(), c.asked);
    EXPECT_EQ(TrackbarPos(f), c.ticks);
  }
  SaveWindowPng(w->GetWindowHandle(), "slider_floating_repainted.png");
  DestroyWindow(w);
}

// A floating position given to an integer slider is a position in the slider's own range, whatever
// its length in steps and its (unused) floating range: the thumb and both answers agree.
TEST(Slider, FloatingPositionsOfAnIntegerSliderStayInItsRange) {
  CWindow* w = NewWindow(320, 260);
  CSlider* plain = NewSlider(w, 10, 10, 200, "");
  CSlider* ranged = NewSlider(w, 10, 60, 150, "MinValue=-20, MaxValue=20");
  struct {
    CSlider* slider;
    double asked;
    int pos;
  } cases[] = {{plain, 1.0, 1},       {plain, 2.5, 2},          {plain, 40.0, 40},  {plain, 150.0, 100},
               {plain, -5.0, 0},      {plain, std::nan(""), 0}, {ranged, -7.9, -7}, {ranged, 19.99, 19},
               {ranged, -1e300, -20}, {ranged, 1e300, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_TRUE(c.slider->SetPosf(c.asked));
    EXPECT_EQ(TrackbarPos(c.slider), c.pos);
    EXPECT_EQ(c.slider->GetPos(), c.pos);
    EXPECT_DOUBLE_EQ(c.slider->GetPosf(), c.pos);
  }
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "sliders_integer_posf.png");
  DestroyWindow(w);
}

TEST(Slider, MovesAndThumbDoubleClicksArePeekedThenTaken) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CSlider* s = NewSlider(w, 10, 10, 200, "MinValue=0, MaxValue=20");
  EXPECT_FALSE(s->Moved(true).valid);
  FocusOn(s->GetWindowHandle());
  Key(VK_RIGHT);
  stOptionalInt_t peek = s->Moved(true);
  EXPECT_TRUE(peek.valid);
  EXPECT_EQ(peek.value, 1);
  EXPECT_TRUE(s->Moved(true).valid);
  int out = -1;
  EXPECT_TRUE(s->Moved(out, false));
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(s->Moved(false).valid);

  RECT thumb{};
  SendMessageW(s->GetWindowHandle(), TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
  EXPECT_FALSE(s->HandleDoubleClicked(true));
  DoubleClickAt(s->GetWindowHandle(), (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  EXPECT_TRUE(s->HandleDoubleClicked(true));
  EXPECT_TRUE(s->HandleDoubleClicked(false));
  EXPECT_FALSE(s->HandleDoubleClicked(false));
  DestroyWindow(w);
}

// The wheel wraps with the same period as SetPos: past the maximum lands on the minimum.
TEST(Slider, TheWheelRollsOverWithTheSamePeriod) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CSlider* s = NewSlider(w, 10, 10, 200, "MinValue=1, MaxValue=10");
  EXPECT_TRUE(s->AllowRollover(true));
  EXPECT_TRUE(s->SetPos(10));
  s->Moved(false);
  WheelAt(s->GetWindowHandle(), -120);  // a notch toward the user moves toward the maximum
  EXPECT_EQ(s->GetPos(), 1);
  EXPECT_TRUE(s->Moved(false).valid);
  WheelAt(s->GetWindowHandle(), 120);
  EXPECT_EQ(s->GetPos(), 10);
  DestroyWindow(w);
}

TEST(Slider, ValueTextAndTooltipAreTakenWhileBound) {
  CWindow* w = NewWindow(320, 160);
  CSlider* s = NewSlider(w, 10, 10, 240, "MinValue=0, MaxValue=100, ShowValue, Default=25");
  EXPECT_TRUE(s->SetValueText("Volume ", " %"));
  stSliderData_t& b = Engine()->FindById(s->GetID())->Block<stSliderData_t>();
  EXPECT_STREQ(b.valuePrefix, "Volume ");
  EXPECT_STREQ(b.valueSuffix, " %");
  EXPECT_EQ(b.valueTextOn, 1);
  EXPECT_FALSE(s->SetTooltip(""));
  EXPECT_FALSE(s->SetTooltip(nullptr));
  EXPECT_TRUE(s->RefreshBackground());
  EXPECT_TRUE(s->Update());
  EXPECT_TRUE(s->SetLocation(20, 40));
  EXPECT_GT(LowOf(s->GetSize()), 0);
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "slider_value_text.png");
  DestroyWindow(w);
}

TEST(Slider, UnboundSlidersAnswerNeutrally) {
  CWindow* w = NewWindow();
  CSlider* s = NewSlider(w, 10, 10, 120, "");
  EXPECT_NE(s->GetSize(), 0);
  DestroyWindow(w);
  for (CSlider* slider : {s, &CSlider::Empty()}) {
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_DOUBLE_EQ(slider->GetPosf(), 0.0);
    EXPECT_FALSE(slider->SetPos(3));
    EXPECT_FALSE(slider->SetPosf(0.5));
    EXPECT_FALSE(slider->Moved(false).valid);
    EXPECT_FALSE(slider->HandleDoubleClicked(false));
    EXPECT_FALSE(slider->AllowRollover(true));
    EXPECT_FALSE(slider->SetTooltip("tip"));
    EXPECT_FALSE(slider->SetValueText("a", "b"));
    EXPECT_FALSE(slider->SetLocation(1, 1));
    EXPECT_EQ(slider->GetSize(), 0);
    EXPECT_FALSE(slider->RefreshBackground());
    EXPECT_FALSE(slider->Update());
    EXPECT_FALSE(slider->ShowCmd(SW_SHOW));
    EXPECT_EQ(slider->GetWindowHandle(), nullptr);
    EXPECT_TRUE(slider->GetWidget()->Show(true));
    EXPECT_FALSE(slider->GetWidget()->isValid());
  }
}

}  // namespace
