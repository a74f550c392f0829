// Vectors: cap words and option texts, rotation, the body and its caps, label, centre dot, and the
// window state a vector leaves as it found it, and what making its caps writes to the debug output.
#include "draw/VectorLine.h"

#include <string>
#include <vector>

#include "app/ProcessWindow.h"
#include "options/ValueMaps.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

const stColorGradient_t kRed = Solid(255, 0, 0);

// A vector of the window with the chain's options applied, not drawn.
struct stApplied_t {
  CVectorLine vector;
  stApplied_t(CWindow* w, const vkwType::ckw& chain) : vector(w) {
    InitValueMaps();  // module start-up builds the word maps
    vector.SetPoints(CfPoint{100, 80}, CfPoint{200, 80});
    vector.SetLineSize(4);
    stVkwTable_t table;
    vkwType::BuildVkwTable(&chain, &table);
    vector.ApplyOptions(table);
  }
};

}  // namespace

TEST(VectorLine, CapWords) {
  const struct {
    const char* word;
    int id;
  } cases[] = {{"AnchorRound", 7},  {"roundanchor", 7}, {"round", 3},
               {"Round Anchor", 7}, {" flat", 1},       {"Arrow-Anchor", 6},
               {"Default", 0},      {"bogus", -1},      {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(CVectorLine::CapIdOfWord(c.word), c.id) << c.word;
  EXPECT_EQ(CVectorLine::CapIdToLineCap(9), (int)Gdiplus::LineCapDiamondAnchor);
  EXPECT_EQ(CVectorLine::CapIdToLineCap(12), (int)Gdiplus::LineCapFlat);
}

TEST(VectorLine, OptionTexts) {
  stDrawWindow_t w;
  {
    stApplied_t a(w.window, vkw::LineCaps("arrow"));
    EXPECT_EQ(a.vector.BegCapId(), 2);
    EXPECT_EQ(a.vector.EndCapId(), 2);
  }
  {
    stApplied_t a(w.window, vkw::LineCaps("arrow, bogus"));
    EXPECT_EQ(a.vector.BegCapId(), 2);
    EXPECT_EQ(a.vector.EndCapId(), CVectorLine::kDefaultEndCap);
  }
  {
    stApplied_t a(w.window, vkw::LabelAngle("static"));
    EXPECT_EQ(a.vector.LabelOrientation(), 0);
    EXPECT_FALSE(a.vector.StaticLabel());
  }
  {
    stApplied_t a(w.window, vkw::LabelAngle("vertical, static"));
    EXPECT_EQ(a.vector.LabelOrientation(), 1);
    EXPECT_TRUE(a.vector.StaticLabel());
  }
  const struct {
    const char* text;
    int code;
  } just[] = {{"right center bottom", 9}, {"middle, left", 11}, {"top", 0}, {"bottom", 5}, {"nothing", 0}};
  for (const auto& j : just) {
    stApplied_t a(w.window, vkw::Just(j.text));
    EXPECT_EQ(a.vector.Alignment(), j.code) << j.text;
  }
  {
    stApplied_t a(w.window, vkw::TextSize("X Large"));
    EXPECT_EQ(a.vector.TextSizeIndex(), 5);
  }
  {
    // One more than the common size; a side's own size wins.
    vkwType::ckw common = vkw::CapSize(3);
    vkwType::ckw own = vkw::EndCapSize(0.5f);
    common + own;
    stApplied_t a(w.window, common);
    EXPECT_EQ(a.vector.BegCapSize(), 4.0);
    EXPECT_EQ(a.vector.EndCapSize(), 2.0);
  }
}

// Angle 90 turns the line clockwise on the screen about its midpoint.
TEST(VectorLine, AngleTurnsAboutTheMidpoint) {
  stDrawWindow_t w;
  stApplied_t a(w.window, vkw::Angle(90));
  EXPECT_NEAR(a.vector.Start().x, 150, 1e-4);
  EXPECT_NEAR(a.vector.Start().y, 30, 1e-4);
  EXPECT_NEAR(a.vector.End().x, 150, 1e-4);
  EXPECT_NEAR(a.vector.End().y, 130, 1e-4);
  stApplied_t none(w.window, vkw::Angle(0));
  EXPECT_EQ(none.vector.Start().x, 100);
}

TEST(VectorLine, DefaultVectorHasARoundStartAndAnArrowHead) {
  stDrawWindow_t w;
  ASSERT_TRUE(w.window->DrawVector(CfPoint{40, 80}, CfPoint{200, 80}, kRed, 6));
  EXPECT_TRUE(Near(w.Pixel(120, 80), 255, 0, 0));
  // The arrow is two pen widths long and wide: it is 12 px long and 12 px across its base.
  EXPECT_GT(Red(w.Pixel(190, 83)), 200);
  EXPECT_TRUE(Near(w.Pixel(192, 92), 0, 0, 0));
  EXPECT_TRUE(Near(w.Pixel(120, 86), 0, 0, 0));
  // The round start reaches half a pen width behind the start point.
  EXPECT_GT(Red(w.Pixel(38, 80)), 150);
}

// A cap of another colour is a filled shape; under a translucent line the body stops where the
// cap begins, so the two do not blend twice.
TEST(VectorLine, CapOfAnotherColourIsASeparateShape) {
  for (int opacity : {255, 128}) {
    stDrawWindow_t w;
    vkwType::ckw green = vkw::BegCapColor(RgbColor(0, 255, 0));
    vkwType::ckw see = vkw::Opacity(opacity);
    green + see;
    CVectorLine v(w.window);
    v.SetColor(kRed);
    v.SetPoints(CfPoint{40, 80}, CfPoint{200, 80});
    v.SetLineSize(12);
    ASSERT_TRUE(v.Draw(green));
    EXPECT_FALSE(v.CapDrawnByPen(true));
    EXPECT_TRUE(v.CapDrawnByPen(false));
    EXPECT_GT(Green(w.Pixel(36, 80)), opacity / 2) << opacity;
    EXPECT_GT(Red(w.Pixel(80, 80)), opacity - 20) << opacity;
    if (opacity < 255) {
      EXPECT_LT(Red(w.Pixel(41, 80)), 20) << "body under the cap";
    }
  }
}

// A cap is drawn by the pen only when the line's colour is also the colour the cap is checked
// against: the call's colour or a cap colour of its own. A line colour given by keyword over the
// call's colour leaves both caps to be drawn as shapes, in that colour.
TEST(VectorLine, CapsAreCheckedAgainstTheCallsColour) {
  const vkwType::ckw green = vkw::Color(RgbColor(0, 255, 0));
  const vkwType::ckw redByKeyword = vkw::Color(RgbColor(255, 0, 0));
  vkwType::ckw greenWithCaps = vkw::Color(RgbColor(0, 255, 0)),
               begGreen = vkw::BegCapColor(RgbColor(0, 255, 0)), endGreen = vkw::EndCapColor("green");
  greenWithCaps + begGreen;
  greenWithCaps + endGreen;
  struct stCase_t {
    const char* name;
    const vkwType::ckw& options;
    bool byPen;
    int red, green;  // the body's and the caps' colour
  } cases[] = {
      {"line colour by keyword", green, false, 0, 255},
      {"the call's colour again by keyword", redByKeyword, true, 255, 0},
      {"cap colours given too", greenWithCaps, true, 0, 255},
  };
  for (const stCase_t& c : cases) {
    stDrawWindow_t w;
    CVectorLine v(w.window);
    v.SetColor(kRed);
    v.SetPoints(CfPoint{40, 80}, CfPoint{200, 80});
    v.SetLineSize(6);
    ASSERT_TRUE(v.Draw(c.options)) << c.name;
    EXPECT_EQ(v.CapDrawnByPen(true), c.byPen) << c.name;
    EXPECT_EQ(v.CapDrawnByPen(false), c.byPen) << c.name;
    EXPECT_TRUE(Near(w.Pixel(120, 80), c.red, c.green, 0)) << c.name;
    // The round start and the arrow head, drawn either way, in the body's colour.
    EXPECT_TRUE(Near(w.Pixel(39, 80), c.red, c.green, 0)) << c.name;
    EXPECT_TRUE(Near(w.Pixel(194, 81), c.red, c.green, 0)) << c.name;
  }
}

TEST(VectorLine, NothingDrawnLeavesTheWindowAsItWas) {
  stDrawWindow_t w;
  EXPECT_FALSE(w.window->DrawVector(CfPoint{40, 80}, CfPoint{200, 80}, kRed, 0));
  EXPECT_FALSE(w.window->DrawVector(CfPoint{40, 80}, CfPoint{200, 80}, kRed, -3));
  EXPECT_TRUE(Near(w.Pixel(120, 80), 0, 0, 0));
  const int before = w.window->GetDrawOpacity();
  ASSERT_TRUE(w.window->DrawVector(CfPoint{40, 80}, CfPoint{200, 80}, kRed, 4, vkw::Opacity(90)));
  EXPECT_EQ(w.window->GetDrawOpacity(), before);
  CWindow unbound;
  EXPECT_FALSE(unbound.DrawVector(CfPoint{0, 0}, CfPoint{10, 10}, kRed, 2));
}

TEST(VectorLine, LabelAboveTheLineAndCentreDot) {
  stDrawWindow_t w;
  vkwType::ckw title = vkw::Title("Label");
  vkwType::ckw colour = vkw::LabelColor(RgbColor(255, 255, 0));
  vkwType::ckw dot = vkw::ShowCenter(RgbColor(0, 0, 255));
  title + colour;
  title + dot;
  ASSERT_TRUE(w.window->DrawVector(CfPoint{30, 100}, CfPoint{210, 100}, kRed, 4, title));
  int yellow = 0, below = 0;
  for (int y = 60; y < 98; y++)
    for (int x = 60; x < 180; x++) yellow += Red(w.Pixel(x, y)) > 200 && Green(w.Pixel(x, y)) > 200;
  for (int y = 104; y < 150; y++)
    for (int x = 60; x < 180; x++) below += Green(w.Pixel(x, y)) > 200;
  EXPECT_GT(yellow, 20);
  EXPECT_EQ(below, 0);
  EXPECT_TRUE(Near(w.Pixel(120, 100), 0, 0, 255));
}

TEST(VectorLine, Snapshot) {
  InitValueMaps();
  stDrawWindow_t w(320, 240);
  const char* caps[] = {"round,arrowanchor", "flat,arrow", "square,diamond", "roundanchor,squareanchor",
                        "diamondanchor,anchorarrow"};
  int y = 30;
  for (const char* c : caps) {
    vkwType::ckw chain = vkw::LineCaps(c);
    vkwType::ckw green = vkw::EndCapColor(RgbColor(0, 255, 120));
    chain + green;
    ASSERT_TRUE(
        w.window->DrawVector(CfPoint{40, (double)y}, CfPoint{280, (double)y}, Solid(255, 80, 80), 5, chain));
    y += 36;
  }
  vkwType::ckw title = vkw::Title("turned");
  vkwType::ckw turn = vkw::Angle(-20);
  title + turn;
  ASSERT_TRUE(w.window->DrawVector(CfPoint{60, 215}, CfPoint{260, 215}, Solid(120, 160, 255), 3, title));
  w.Show();
  w.Snapshot("vectors.png");
}

namespace {

// The characters of the debug output's lines from index first on, their colour and place items
// left out.
std::vector<std::string> DebugLinesFrom(const CProcessWindow* out, int first) {
  std::vector<std::string> lines;
  for (int n = first; n < out->LinesWritten(); ++n) {
    const stProcessLine_t& line = out->Ring()[n % CProcessWindow::kRingLines];
    std::string text;
    for (int i = 0; i < stProcessLine_t::kLineCodeMax && line.code[i];) {
      unsigned char c = line.code[i];
      if (c == CProcessWindow::kItemColour)
        i += 4;
      else if (c == CProcessWindow::kItemX || c == CProcessWindow::kItemTabPos)
        i += 3;
      else if (c < 32)
        i++;
      else
        text += (char)line.code[i++];
    }
    lines.push_back(text);
  }
  return lines;
}

}  // namespace

// An anchor cap the pen draws is made afresh for every vector, and each making is written to the
// application's debug output; arrow caps and caps drawn as separate shapes write nothing.
TEST(VectorLine, MakingAnAnchorCapIsWrittenToTheDebugOutput) {
  InitValueMaps();  // module start-up builds the cap words
  stDrawWindow_t w;
  CProcessWindow* out = CQuorkit::GetStaticQuorkit()->GetProcessWindow();
  ASSERT_NE(out, nullptr);
  const struct {
    const char* caps;
    bool greenBegin;  // a begin cap of another colour: a shape of its own, not the pen's
    std::vector<std::string> lines;
  } cases[] = {
      {"roundanchor,squareanchor", false, {"Allocating startCap", "Allocating endCap"}},
      {"round,diamondanchor", false, {"Allocating endCap"}},
      {"squareanchor,round", false, {"Allocating startCap"}},
      {"roundanchor", true, {"Allocating endCap"}},
      {"arrow,arrowanchor", false, {}},
      {"flat,round", false, {}},
  };
  for (const auto& c : cases) {
    QuorTest::WaitIdle();
    const int before = out->LinesWritten();
    vkwType::ckw caps = vkw::LineCaps(c.caps);
    vkwType::ckw green = vkw::BegCapColor(RgbColor(0, 255, 0));
    if (c.greenBegin) caps + green;
    ASSERT_TRUE(w.window->DrawVector(CfPoint{40, 80}, CfPoint{200, 80}, kRed, 6, caps)) << c.caps;
    QuorTest::WaitIdle();
    EXPECT_EQ(DebugLinesFrom(out, before), c.lines) << c.caps;
  }
}
