// Turtle shells: moves and turns, speed and its pauses, circles, fill shapes and the replay of
// their strokes, and turtles that outlive their windows.
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "draw/TurtleShell.h"
#include "support/Watchdog.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

int g_pauses = 0;
void CountPause(int) { g_pauses++; }

stColorGradient_t Rgba(int r, int g, int b, int a) {
  return stColorGradient_t::FromRgba(RgbaColor{r, g, b, a});
}

// A turtle that does not animate, on the fixture's window.
std::unique_ptr<CTurtleShell> StillTurtle(stDrawWindow_t& w) {
  auto t = std::make_unique<CTurtleShell>(w.window);
  t->SetSpeed(0);
  return t;
}

}  // namespace

TEST(TurtleShell, StartsAtTheCentreFacingRight) {
  stDrawWindow_t w;
  auto t = StillTurtle(w);
  const int cx = w.width / 2, cy = w.height / 2;
  t->Forward(100);
  EXPECT_TRUE(Near(w.Pixel(cx + 50, cy), 255, 255, 255, 40));
  EXPECT_TRUE(Near(w.Pixel(cx + 50, cy + 3), 0, 0, 0));
  EXPECT_EQ(t->GetPosition().x, 100);
  EXPECT_EQ(t->GetPosition().y, 0);
  t->TurnRight(90);
  t->Forward(50);
  EXPECT_EQ(t->GetPosition().x, 100);
  EXPECT_EQ(t->GetPosition().y, 50);
  EXPECT_TRUE(Near(w.Pixel(cx + 100, cy + 25), 255, 255, 255, 40));
  CTurtleShell left(w.window);
  left.TurnLeft(450);
  EXPECT_EQ(left.GetHeading(), -90);
}

// The position is kept in floats: a closed figure of slanted moves ends where it began, and a
// long walk of small slanted steps goes as far as one long step.
TEST(TurtleShell, SlantedMovesKeepTheirFractions) {
  struct Case {
    int side, turn, sides;
  } cases[] = {{100, 144, 5}, {37, 72, 5}, {50, 60, 6}, {80, 135, 8}};
  for (const Case& c : cases) {
    CTurtleShell t(nullptr);
    t.PenUp();
    for (int i = 0; i < c.sides; i++) {
      t.Forward(c.side);
      t.TurnRight((float)c.turn);
    }
    EXPECT_NEAR(t.GetPosition().x, 0, 1e-2) << c.side << " " << c.turn;
    EXPECT_NEAR(t.GetPosition().y, 0, 1e-2) << c.side << " " << c.turn;
  }
  CTurtleShell walker(nullptr);
  walker.PenUp();
  walker.SetHeading(30);
  for (int i = 0; i < 100; i++) walker.Forward(1);
  EXPECT_NEAR(walker.GetPosition().x, 86.60f, 1e-2);
  EXPECT_NEAR(walker.GetPosition().y, 50.0f, 1e-2);
}

TEST(TurtleShell, SpeedAndPauses) {
  struct Case {
    float speed;
    int delay, divisor;
  } cases[] = {{0.1f, 1, 10}, {0.001f, 0, 0}, {50, 50, 0}, {0, 0, 0}, {-3, 0, 0}, {2.9f, 2, 0}};
  CTurtleShell t(nullptr);
  t.SetSpeed(0.25f);
  for (const Case& c : cases) {
    t.SetSpeed(c.speed);
    EXPECT_EQ(t.Delay(), c.delay) << c.speed;
    EXPECT_EQ(t.Divisor(), c.divisor) << c.speed;
  }
  // Speed 0.1 pauses once every 11 moves.
  t.SetSpeed(0.1f);
  t.m_pauseHook = CountPause;
  g_pauses = 0;
  for (int i = 0; i < 22; i++) t.Forward(1);
  EXPECT_EQ(g_pauses, 2);
  // A raised pen does not pause.
  t.PenUp();
  for (int i = 0; i < 22; i++) t.Forward(1);
  EXPECT_EQ(g_pauses, 2);
}

TEST(TurtleShell, CircleLiesOnTheRightAndLeavesTheTurtleWhereItWas) {
  stDrawWindow_t w(320, 240);
  auto t = StillTurtle(w);
  const int cx = w.width / 2, cy = w.height / 2;
  t->Circle(50, 360, 0);
  EXPECT_GT(Red(w.Pixel(cx, cy + 100)), 150);
  EXPECT_GT(Red(w.Pixel(cx + 50, cy + 50)), 150);
  EXPECT_TRUE(Near(w.Pixel(cx, cy + 50), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(cx, cy - 10), 0, 0, 0));
  EXPECT_NEAR(t->GetPosition().x, 0, 1e-3);
  EXPECT_NEAR(t->GetPosition().y, 0, 1e-3);
  EXPECT_EQ(t->GetHeading(), 0);
  // Four steps over a full turn: a square standing on the turtle's corner.
  w.Clear(RGB(0, 0, 0));
  t->SetPenSize(6);
  t->Circle(40, 360, 4);
  EXPECT_GT(Red(w.Pixel(cx + 20, cy + 20)), 150);    // on the first side, from (0,0) to (40,40)
  EXPECT_TRUE(Near(w.Pixel(cx, cy + 40), 0, 0, 0));  // the centre
}

// The length of each chord when an arc of this radius and sweep (degrees) is cut into n steps.
double ChordLength(int radius, int sweep, long long n) {
  return 2 * std::fabs((double)radius) * std::sin(std::fabs((double)sweep) * M_PI / 180 / 2 / (double)n);
}

// What a stepped arc from the origin, heading 0, draws: n lines with the turtle's pen through the
// corners, which lie on the circle to the right of the heading, the last one where the arc ends.
void DrawChords(stDrawWindow_t& w, int radius, int sweep, int n) {
  auto deg = [](float d) { return d * 3.1415927f / 180.0f; };
  const float ox = (float)(w.width / 2), oy = (float)(w.height / 2), start = -90;
  const float r = (float)radius, mx = r * std::cos(deg(90)), my = r * std::sin(deg(90));
  const float cx = ox + mx, cy = oy + my;
  const float ex = mx + r * std::cos(deg(start + (float)sweep)),
              ey = my + r * std::sin(deg(start + (float)sweep));
  const CfPointf end{ox + ex, oy + ey};
  kwType::ckw pen = kw::PenSize(2);
  CfPointf prev{ox, oy};
  for (int i = 1; i <= n; i++) {
    const float t = deg(start + (float)i * (float)sweep / (float)n);
    const CfPointf next = i == n ? end : CfPointf{cx + r * std::cos(t), cy + r * std::sin(t)};
    w.window->DrawLine(CPoint((int)prev.x, (int)prev.y), CPoint((int)next.x, (int)next.y),
                       Rgba(255, 255, 255, 255), pen);
    prev = next;
  }
}

// A stepped arc draws no more chords than it can show: at the last count that shows anything new
// the chords are a pixel long, one step more and they are all shorter. Every count up to it draws
// its own chords, as before; any larger count, up to the largest int (a count read from 1e308),
// draws what that last count draws, and returns.
TEST(TurtleShell, StepsPastWhatTheArcCanShowDrawTheLastCountThatShows) {
  QUOR_WATCHDOG(300);
  stDrawWindow_t drawn(200, 160), expected(200, 160);
  struct Case {
    int radius, sweep;
  } cases[] = {{17, 0}, {17, 90}, {6, 360}, {40, -135}, {3, 720}, {0, 180}};
  for (const Case& c : cases) {
    const int last = CTurtleShell::VisibleSteps(c.radius, c.sweep);
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", sweep " << c.sweep << ", last " << last);
    ASSERT_GE(last, 2);
    ASSERT_LT(last, 1000);
    if (last > 2) {
      EXPECT_GE(ChordLength(c.radius, c.sweep, last), 1.0);
    }
    EXPECT_LT(ChordLength(c.radius, c.sweep, last + 1), 1.0);
    auto draw = [&](int steps) {
      drawn.Clear(RGB(0, 0, 0));
      auto t = StillTurtle(drawn);
      t->Circle(c.radius, c.sweep, steps);
    };
    for (int n = 2; n <= last; n++) {
      draw(n);
      expected.Clear(RGB(0, 0, 0));
      DrawChords(expected, c.radius, c.sweep, n);
      EXPECT_TRUE(SamePixels(drawn, expected)) << n << " steps";
    }
    for (int n : {last + 1, last + 2, 2 * last + 1, 100000, INT_MAX}) {
      draw(n);
      EXPECT_TRUE(SamePixels(drawn, expected)) << n << " steps";
    }
  }
  // With a translucent pen (its chords drawn as one path) and into a fill outline alike.
  auto translucent = [](stDrawWindow_t& w, int steps) {
    w.Clear(RGB(0, 0, 0));
    auto t = StillTurtle(w);
    t->SetPenColor(Rgba(0, 255, 0, 160));
    t->BeginFill(Rgba(255, 0, 0, 100));
    t->Circle(30, 300, steps);
    t->FillShape();
  };
  const int last = CTurtleShell::VisibleSteps(30, 300);
  translucent(expected, last);
  for (int n : {last + 1, 50000, INT_MAX}) {
    translucent(drawn, n);
    EXPECT_TRUE(SamePixels(drawn, expected)) << n << " steps";
  }
}

TEST(TurtleShell, FillShapeFillsThenDrawsItsStrokesOnTop) {
  stDrawWindow_t w;
  auto t = StillTurtle(w);
  const int cx = w.width / 2, cy = w.height / 2;
  t->BeginFill(Rgba(255, 0, 0, 128));
  for (int i = 0; i < 4; i++) {
    t->Forward(60);
    t->TurnRight(90);
  }
  // Without animation nothing shows before the fill.
  EXPECT_TRUE(Near(w.Pixel(cx + 30, cy), 0, 0, 0));
  EXPECT_EQ(t->HistoryCount(), 4u);
  t->FillShape();
  EXPECT_FALSE(t->Filling());
  EXPECT_TRUE(Near(w.Pixel(cx + 30, cy + 30), 128, 0, 0, 8));
  EXPECT_TRUE(Near(w.Pixel(cx + 30, cy), 255, 255, 255, 40));
  EXPECT_TRUE(Near(w.Pixel(cx + 30, cy - 20), 0, 0, 0));
}

// Translucent strokes of one colour but different widths are replayed each at its own width.
TEST(TurtleShell, ReplayKeepsEachStrokesWidth) {
  stDrawWindow_t w(320, 240);
  auto t = StillTurtle(w);
  const int cx = w.width / 2, cy = w.height / 2;
  t->SetPenColor(Rgba(0, 255, 0, 200));
  t->BeginFill(Rgba(0, 0, 0, 0));
  t->Forward(50);
  t->SetPenSize(12);
  t->Forward(50);
  t->SetPenSize(12);
  t->Forward(50);
  t->FillShape();
  EXPECT_TRUE(Near(w.Pixel(cx + 25, cy + 4), 0, 0, 0)) << "the thin stroke stays thin";
  EXPECT_GT(Green(w.Pixel(cx + 75, cy + 4)), 150) << "the wide stroke is wide";
  EXPECT_GT(Green(w.Pixel(cx + 125, cy + 4)), 150);
}

TEST(TurtleShell, ManyTurtlesAndATurtleThatOutlivesItsWindow) {
  std::vector<std::unique_ptr<CTurtleShell>> many;
  for (int i = 0; i < 2000; i++) many.push_back(std::make_unique<CTurtleShell>(nullptr));
  for (auto& t : many) EXPECT_EQ(t->HistoryCount(), 0u);
  many.clear();

  auto w = std::make_unique<stDrawWindow_t>();
  CTurtleShell t(w->window);
  t.SetSpeed(0);
  w.reset();
  t.Forward(30);
  t.Circle(10, 90, 0);
  t.BeginFill(Rgba(255, 0, 0, 128));
  t.Forward(10);
  t.FillShape();
  EXPECT_NEAR(t.GetPosition().x, 40, 1.0);
}

TEST(TurtleShell, Snapshot) {
  stDrawWindow_t w(320, 240);
  auto t = StillTurtle(w);
  t->PenUp();
  t->MoveTo(-100, -60);
  t->PenDown();
  t->SetPenColor(Rgba(255, 220, 0, 255));
  t->BeginFill(Rgba(0, 120, 255, 160));
  for (int i = 0; i < 5; i++) {
    t->Forward(120);
    t->TurnRight(144);
  }
  t->FillShape();
  t->PenUp();
  t->MoveTo(60, -20);
  t->PenDown();
  t->SetPenSize(4);
  t->SetPenColor(Rgba(255, 80, 80, 180));
  t->BeginFill(Rgba(255, 80, 80, 90));
  t->Circle(50, 270, 0);
  t->Circle(20, 180, 6);
  t->FillShape();
  w.Show();
  w.Snapshot("turtle.png");
}
