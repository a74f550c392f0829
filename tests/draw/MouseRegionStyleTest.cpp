// Mouse-region style text: keys, bare colours and shape words, the comma rules of value lists, and
// the process-wide default style that regions and points start from.
#include <atomic>
#include <string>
#include <thread>

#include "draw/MouseRegion.h"
#include "support/Watchdog.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

constexpr RgbColor kRed{255, 0, 0}, kYellow{255, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr RgbColor kGreen{0, 255, 0};

// A base unlike the built-in style in every field a text may leave alone.
stMouseRegionStyle_t Base() {
  stMouseRegionStyle_t s;
  s.shape = 0;
  for (int i = 0; i < 3; i++) {
    s.fill[i] = RgbColor(10 + i, 20 + i, 30 + i);
    s.fillOpacity[i] = 100 + i;
    s.pen[i] = RgbColor(40 + i, 50 + i, 60 + i);
    s.penOpacity[i] = 150 + i;
    s.penSize[i] = 0;
  }
  return s;
}

// The engine registers the colour-text parser that style colours go through.
class MouseRegionStyle : public ::testing::Test {
 protected:
  void SetUp() override { QuorTest::Engine(); }
  void TearDown() override { CMouseRegion::ReplaceDefaultStyle("", true); }
};

}  // namespace

TEST_F(MouseRegionStyle, FillColourListsFollowTheCommaRules) {
  const stMouseRegionStyle_t base = Base();
  const struct {
    const char* text;
    RgbColor fill[3];
    int opacity[3];
  } cases[] = {
      // A comma followed by a letter separates; the third state takes the second's colour.
      {"color red,yellow", {kRed, kYellow, kYellow}, {255, 255, 255}},
      // A comma and a blank is an empty value: the hovered state keeps the base.
      {"color red, yellow", {kRed, base.fill[1], kYellow}, {255, base.fillOpacity[1], 255}},
      // One value gives all three states.
      {"colors blue", {kBlue, kBlue, kBlue}, {255, 255, 255}},
      // A bare colour starts a list of its own; opacity in brackets is kept.
      {"red(100)", {kRed, kRed, kRed}, {100, 100, 100}},
      {"{0,255,0},red,blue", {kGreen, kRed, kBlue}, {255, 255, 255}},
      // none hides a state; default leaves it.
      {"color none,default,blue", {base.fill[0], base.fill[1], kBlue}, {0, base.fillOpacity[1], 255}},
      // Case, underscores and runs of blanks do not matter.
      {"  COL_OR   =  Yellow ", {kYellow, kYellow, kYellow}, {255, 255, 255}},
      // Not a colour and not a key: nothing changes.
      {"bogus words",
       {base.fill[0], base.fill[1], base.fill[2]},
       {base.fillOpacity[0], base.fillOpacity[1], base.fillOpacity[2]}},
  };
  for (const auto& c : cases) {
    stMouseRegionStyle_t s = CMouseRegion::ParseStyle(c.text, base);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(s.fill[i], c.fill[i]) << c.text << " state " << i;
      EXPECT_EQ(s.fillOpacity[i], c.opacity[i]) << c.text << " state " << i;
    }
  }
}

TEST_F(MouseRegionStyle, KeysShapesPensAndItemsThatFollow) {
  const stMouseRegionStyle_t base = Base();
  const struct {
    const char* text;
    int shape;
    float penSize[3];
    int hidden;
  } cases[] = {
      {"color red,yellow; pensize 2", 0, {2, 2, 2}, 0},
      // A comma followed by a digit is an empty value: 2 and 3 land on normal and selected.
      {"pensize 2,3", 0, {2, 0, 3}, 0},
      {"bordersizes 1.5,x2", 0, {1.5f, 1.5f, 1.5f}, 0},
      {"shape circle", 1, {0, 0, 0}, 0},
      {"circle", 1, {0, 0, 0}, 0},
      {"shapes=none", 2, {0, 0, 0}, 0},
      {"shape triangle", 0, {0, 0, 0}, 0},
      // A comma and a letter after an item starts the next item.
      {"shape circle,hide", 1, {0, 0, 0}, 1},
      {"hide;on", 0, {0, 0, 0}, 0},
      {"disabled", 0, {0, 0, 0}, 1},
      // A pen colour where there was no pen brings a pen of one pixel.
      {"pencolor white", 0, {1, 1, 1}, 0},
      {"pensize 3; pencolor white", 0, {3, 3, 3}, 0},
      // A list that meets a word ends there, and the word is read as the next item.
      {"color blue, shape circle", 1, {0, 0, 0}, 0},
      {"pensize 4,hide", 0, {4, 4, 4}, 1},
      {"size 40; default; none", 0, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    stMouseRegionStyle_t s = CMouseRegion::ParseStyle(c.text, base);
    EXPECT_EQ(s.shape, c.shape) << c.text;
    EXPECT_EQ(s.hidden, c.hidden) << c.text;
    for (int i = 0; i < 3; i++) EXPECT_EQ(s.penSize[i], c.penSize[i]) << c.text << " state " << i;
  }
  stMouseRegionStyle_t pen = CMouseRegion::ParseStyle("bordercolors white,red(90)", base);
  EXPECT_EQ(pen.pen[0], kWhite);
  EXPECT_EQ(pen.pen[2], kRed);
  EXPECT_EQ(pen.penOpacity[2], 90);
  stMouseRegionStyle_t blue = CMouseRegion::ParseStyle("color blue, shape circle", base);
  EXPECT_EQ(blue.fill[0], kBlue);
  EXPECT_EQ(blue.fill[2], base.fill[2]);
  EXPECT_EQ(CMouseRegion::ParseStyle(nullptr, base).fill[0], base.fill[0]);
  // A long chain of items, as a script might build by mistake, is read item by item.
  std::string chain;
  for (int i = 0; i < 200000; i++) chain += "on,hide,";
  chain += "shape circle";
  stMouseRegionStyle_t chained = CMouseRegion::ParseStyle(chain.c_str(), base);
  EXPECT_EQ(chained.hidden, 1);
  EXPECT_EQ(chained.shape, 1);
}

// Style text with a region's options starts from the built-in style; SetAutoDraw builds on the
// current default. Either way every point of the region takes the result, and points added later
// in any region start from it.
TEST_F(MouseRegionStyle, DefaultStyleIsSharedAndPointsTakeIt) {
  QUOR_WATCHDOG(60);
  stDrawWindow_t a, b;
  CMouseRegion* first = a.window->GetDrawObject();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->AddPointRect(POINT{10, 10}, POINT{30, 30}), 0);
  CMouseRegion* again = a.window->GetDrawObject(kw::AutoDraw("color red;pensize 2"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(CMouseRegion::CurrentDefaultStyle().fill[0], kRed);
  first->SetAutoDraw("shape circle");
  stMouseRegionStyle_t now = CMouseRegion::CurrentDefaultStyle();
  EXPECT_EQ(now.shape, 1);
  EXPECT_EQ(now.fill[0], kRed);  // built on the current default
  EXPECT_EQ(now.penSize[1], 2);
  // Options text starts again from the built-in style.
  first->SetOptions(kw::AutoDraw("color blue"));
  now = CMouseRegion::CurrentDefaultStyle();
  EXPECT_EQ(now.shape, 0);
  EXPECT_EQ(now.fill[0], kBlue);
  EXPECT_EQ(now.penSize[0], 0);

  // A point's own text leaves the default alone.
  CMouseRegion* second = b.window->GetDrawObject();
  ASSERT_EQ(second->AddPointRect(POINT{60, 10}, POINT{30, 30}, kw::AutoDraw("color yellow")), 0);
  const int plain = second->AddPointRect(POINT{100, 10}, POINT{30, 30});
  EXPECT_EQ(CMouseRegion::CurrentDefaultStyle().fill[0], kBlue);

  // Drawn: the first region's point took the default when it changed; the second region's points
  // show their own styles.
  ASSERT_TRUE(first->AutoDraw());
  ASSERT_TRUE(second->AutoDraw());
  EXPECT_TRUE(Near(a.Pixel(25, 25), 0, 0, 255, 12));
  EXPECT_TRUE(Near(b.Pixel(75, 25), 255, 255, 0, 12));
  EXPECT_TRUE(Near(b.Pixel(115, 25), 0, 0, 255, 12));
  b.Show();
  b.Snapshot("mouse_region_styles.png");

  // One point restyled, then back to the default; an empty text for the region restores the
  // built-in style for all its points.
  EXPECT_TRUE(second->SetAutoDraw(plain, "color {0,255,0}"));
  EXPECT_FALSE(second->SetAutoDraw(7, "color red"));
  b.Clear(RGB(0, 0, 0));
  second->AutoDraw();
  EXPECT_TRUE(Near(b.Pixel(115, 25), 0, 255, 0, 12));
  EXPECT_TRUE(second->SetAutoDraw(plain, ""));
  EXPECT_TRUE(second->SetAutoDraw(""));
  EXPECT_EQ(CMouseRegion::CurrentDefaultStyle().fill[0], CMouseRegion::BuiltInStyle().fill[0]);
  b.Clear(RGB(0, 0, 0));
  second->AutoDraw();
  EXPECT_TRUE(Near(b.Pixel(75, 25), 0, 170, 170, 12));  // built-in normal fill over black

  // A round point with an outline: the corners of its square stay clear.
  ASSERT_TRUE(second->SetPointRect(0, POINT{40, 40}, POINT{60, 60}));
  EXPECT_TRUE(second->SetAutoDraw(0, "circle,pencolor white;color red;pensize 3"));
  b.Clear(RGB(0, 0, 0));
  second->AutoDraw();
  EXPECT_TRUE(Near(b.Pixel(70, 70), 255, 0, 0, 12));
  EXPECT_TRUE(Near(b.Pixel(43, 43), 0, 0, 0, 12));
  EXPECT_TRUE(Near(b.Pixel(70, 41), 255, 255, 255, 60));  // the outline at the top
  b.Show();
  b.Snapshot("mouse_region_round.png");
}

// Regions on two threads replace the shared default style and restyle their points at once; each
// sees a whole style, one of the two, never a mixture.
TEST_F(MouseRegionStyle, DefaultStyleReplacedFromTwoThreads) {
  QUOR_WATCHDOG(120);
  stDrawWindow_t a, b;
  CMouseRegion* regions[2] = {a.window->GetDrawObject(), b.window->GetDrawObject()};
  regions[0]->AddPointRect(POINT{10, 10}, POINT{20, 20});
  regions[1]->AddPointRect(POINT{10, 10}, POINT{20, 20});
  const char* texts[2] = {"color red;shape circle", "color blue;shape square"};
  std::atomic<int> mixed{0};
  auto work = [&](int side) {
    for (int i = 0; i < 400; i++) {
      regions[side]->SetAutoDraw(texts[(i + side) % 2]);
      regions[side]->AddPointRect(POINT{i % 100, 40}, POINT{5, 5});
      const stMouseRegionStyle_t s = CMouseRegion::CurrentDefaultStyle();
      if ((s.fill[0] == kRed) != (s.shape == 1)) mixed.fetch_add(1);
      if (i % 50 == 49) regions[side]->ResetPoints();
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  EXPECT_EQ(mixed.load(), 0);
}
