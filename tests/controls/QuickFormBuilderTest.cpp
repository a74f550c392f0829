// QuickForm builder: the default form, the layout kinds, the developer column's width words, the
// label band's placements, the size rules, the colour schemes, and scripts' titles and labels that
// try to break out of their quoted values.
#include <gtest/gtest.h>

#include <string>

#include "app/CQuorkit.h"
#include "controls/QuickForm.h"
#include "controls/QuickFormBuilder.h"
#include "engine/CWinEngine.h"
#include "engine/LiveWindows.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/BitmapPixels.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::Same;
using QuorTest::WaitIdle;

namespace {

// One built form; its main window closes when the test ends.
struct stBuilt_t {
  CQuickFormBuilder builder;
  stQuickForm_t form;
  explicit stBuilt_t(const char* text, const kwType::ckw& options = kwType::kNoOptions,
                     std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt) {
    QuorTest::Engine();
    InitValueMaps();  // module start-up builds the word maps
    builder.BuildForm(form, text, width, height, options);
    WaitIdle();
  }
  ~stBuilt_t() {
    // The engine outlives the builder by design; the test that made the form lets it go.
    delete form.engine;
    if (form.main != &CWindow::Fallback()) form.main->CloseWindow();
    WaitIdle();
  }
  const stFormSection_t* Section(int winType) const {
    if (!form.engine) return nullptr;
    for (const stFormSection_t& s : form.engine->Sections())
      if (s.winType == winType) return &s;
    return nullptr;
  }
};

std::string TitleOf(CWindow* w) {
  wchar_t text[512] = {};
  GetWindowTextW(w->GetWindowHandle(), text, 512);
  std::string out;
  for (wchar_t* p = text; *p; p++) out += (char)*p;  // the tests' titles are ASCII
  return out;
}

POINT At(CWindow* w) { return w->GetWinLocation(); }

}  // namespace

TEST(QuickFormBuilder, DefaultFormIsFilledBlueBlackWithAColumnOnTheLeft) {
  stBuilt_t b("");
  ASSERT_NE(b.form.engine, nullptr);
  ASSERT_TRUE(b.form.main->isValid());
  ASSERT_TRUE(b.form.child->isValid());
  EXPECT_EQ(b.builder.Kind(), kKindFilled);
  EXPECT_EQ(b.builder.StyleName(), "BlueBlack");
  EXPECT_EQ(b.builder.DevColumnWidth(), 275);
  EXPECT_EQ(b.builder.LabelMode(), 0);
  EXPECT_EQ(At(b.form.child).x, 280);
  EXPECT_EQ(b.form.child->GetWindowSize(false).cx, 1200);
  EXPECT_EQ(b.form.child->GetWindowSize(false).cy, 700);
  EXPECT_EQ(TitleOf(b.form.main), "Quorkit Quickform Window");
  const stFormSection_t* dev = b.Section(kFormDev);
  ASSERT_NE(dev, nullptr);
  ASSERT_NE(dev->window, nullptr);
  EXPECT_EQ(At(dev->window).x, 0);
  EXPECT_EQ(dev->window->GetWindowSize(false).cx, 275);
  EXPECT_EQ(b.Section(kFormLabel), nullptr);
  EXPECT_TRUE(b.form.main->isVisible());
  QuorTest::SaveWindowPng(b.form.main->GetWindowHandle(), "quickform-default");
}

TEST(QuickFormBuilder, PlainWithoutLabelDocksTheChildOnEverySide) {
  stBuilt_t b("Plain", kwType::kNoOptions, 640, 480);
  EXPECT_EQ(b.Section(kFormDev), nullptr);
  const stFormSection_t* child = b.Section(kFormChild);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->borderType, 0);
  for (const stFormEdge_t* e : {&child->left, &child->right, &child->top, &child->bottom}) {
    EXPECT_EQ(e->type, kEdgeDocked);
    EXPECT_EQ(e->pad, 0);
  }
  EXPECT_EQ(At(b.form.child).x, 0);
  EXPECT_EQ(At(b.form.child).y, 0);
  EXPECT_EQ(b.form.child->GetWindowSize(false).cx, 640);
  EXPECT_EQ(b.form.main->GetClientSize().cx, 640);
  EXPECT_EQ(b.form.main->GetClientSize().cy, 480);
}

// The column is base - adjustment wide, so that the widening words widen it.
TEST(QuickFormBuilder, WidthWordsAndDevSizeSetTheColumnWidth) {
  struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 275},
      {"small", 250},
      {"smaller", 225},
      {"wide", 300},
      {"wider", 325},
      {"widest", 375},
      {"small,widest", 375},
      {"DevSize=50", 100},
      {"DevSize=900", 500},
      {"widest,DevSize=300", 300},
  };
  for (const auto& c : cases) {
    stBuilt_t b(c.text, kwType::kNoOptions, 400, 300);
    EXPECT_EQ(b.builder.DevColumnWidth(), c.width) << c.text;
    EXPECT_EQ(At(b.form.child).x, c.width + 5) << c.text;
  }
}

TEST(QuickFormBuilder, LabelPlacementsMakeTopAndBottomBands) {
  const int textHeight = (int)(CQuorkit::GetTextSize("17", "Results") >> 32);
  ASSERT_GT(textHeight, 0);
  struct {
    const char* text;
    int mode, just;
  } cases[] = {
      {"Label='Results'", 1, 1},           // no placement: a top band, right-justified
      {"Label='Results',_Just=10", 2, 0},  // a bottom band, left-justified
      {"Label='Results',_Just=11", 2, 2},
      {"Label='Results',_Just=4", 1, 0},
  };
  for (const auto& c : cases) {
    stBuilt_t b(c.text, kwType::kNoOptions, 500, 300);
    EXPECT_EQ(b.builder.LabelMode(), c.mode) << c.text;
    EXPECT_EQ(b.builder.LabelJust(), c.just) << c.text;
    EXPECT_EQ(b.builder.LabelBandHeight(), textHeight + 10) << c.text;
    EXPECT_EQ(TitleOf(b.form.main), "Results") << c.text;
    const stFormSection_t* label = b.Section(kFormLabel);
    ASSERT_NE(label, nullptr) << c.text;
    EXPECT_EQ(label->labelText, "Results");
    if (c.mode == 1) {
      EXPECT_EQ(At(b.form.child).y, textHeight + 10) << c.text;
    } else {
      EXPECT_EQ(b.builder.ChildPadBottom(), textHeight + 10) << c.text;
      // The band sits at the bottom of the main window.
      EXPECT_EQ(At(label->window).y, b.form.main->GetClientSize().cy - (textHeight + 10)) << c.text;
    }
    EXPECT_EQ(b.form.child->GetWindowSize(false).cy, 300) << c.text;
  }
  stBuilt_t shown("Borders,GrayBlue,Label='Results of the run',_Just=5", kwType::kNoOptions, 500, 300);
  QuorTest::SaveWindowPng(shown.form.main->GetWindowHandle(), "quickform-label");
}

// The child gets the form size whatever frame the main window ends with.
TEST(QuickFormBuilder, ChildGetsTheFormSizeWithAnyFrame) {
  for (const char* text : {"", "ResizeOk", "Borders,ResizeOk", "Plain,ResizeOk", "Label='x',Resizable"}) {
    stBuilt_t b(text, kwType::kNoOptions, 500, 300);
    EXPECT_EQ(b.form.child->GetWindowSize(false).cx, 500) << text;
    EXPECT_EQ(b.form.child->GetWindowSize(false).cy, 300) << text;
  }
  stBuilt_t keyword("", kw::ResizeOk(true), 500, 300);
  EXPECT_EQ(keyword.form.child->GetWindowSize(false).cx, 500);
}

TEST(QuickFormBuilder, SizeKeywordIsHeldToTwoHundred) {
  stBuilt_t b("", kw::Size(SIZE{150, 120}));
  EXPECT_EQ(b.builder.FormSize().cx, 200);
  EXPECT_EQ(b.builder.FormSize().cy, 200);
  EXPECT_EQ(b.form.child->GetWindowSize(false).cx, 200);
  EXPECT_EQ(b.form.child->GetWindowSize(false).cy, 200);
}

TEST(QuickFormBuilder, ColourSchemes) {
  struct {
    const char* text;
    RgbColor main1, main2, child;
    const char* devBg;
    const char* labelBg;
  } cases[] = {
      {"Borders,GrayBlue", {58, 58, 58}, {80, 80, 80}, {15, 58, 115}, "Transparent", "Transparent"},
      {"Borders,Gray", {24, 56, 129}, {24, 131, 240}, {64, 64, 64}, "Transparent", "Transparent"},
      {"Borders,blackblue", {0, 0, 0}, {0, 0, 0}, {27, 83, 156}, "Transparent", "Transparent"},
      // Filled paints the column in the scheme's main colours and the rest in the child's.
      {"BlueGray", {64, 64, 64}, {64, 64, 64}, {64, 64, 64}, "\\x813818", "\\x404040"},
      {"Borders,bgColor=\\x0000ff", {255, 0, 0}, {255, 0, 0}, {0, 0, 0}, "Transparent", "Transparent"},
  };
  for (const auto& c : cases) {
    stBuilt_t b(c.text, kwType::kNoOptions, 300, 200);
    EXPECT_TRUE(Same(b.builder.MainColor(1), c.main1)) << c.text;
    EXPECT_TRUE(Same(b.builder.MainColor(2), c.main2)) << c.text;
    EXPECT_TRUE(Same(b.builder.ChildColor(), c.child)) << c.text;
    EXPECT_EQ(b.builder.DevBackground(1), c.devBg) << c.text;
    EXPECT_EQ(b.builder.LabelBackground(), c.labelBg) << c.text;
  }
  EXPECT_STREQ(CQuickFormBuilder::LookupScheme("NOSUCH").name, "");
  EXPECT_TRUE(Same(CQuickFormBuilder::LookupScheme("NOSUCH").main1, RgbColor(0, 0, 0)));
  EXPECT_EQ(CQuickFormBuilder::Schemes().size(), 12u);
}

// A script's title or label cannot add sections or pairs, be taken for a variable or be rewritten
// by a desktop symbol.
TEST(QuickFormBuilder, HostileTitlesAndLabelsStayText) {
  struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"say \"hi\"", "say \"hi\""},
      {"it's", "it's"},
      // The reader has no escape: a text with both quote kinds loses those of the rarer kind.
      {"say \"hi\" and 'bye'", "say hi and 'bye'"},
      {"a;WinType = Child;Pad=0", "a;WinType = Child;Pad=0"},
      {"x\nWinType = Child\r\nPad = 3", "xWinType = ChildPad = 3"},
      {"$MainTitle $LabelText", "MainTitle LabelText"},
      {"my desktopsize demo", "my desktopsize demo"},
      {"IgnoreSection", "IgnoreSection"},
  };
  for (const auto& c : cases) {
    // The label keyword also becomes the title when none is given.
    stBuilt_t b("", kw::Label(c.given), 300, 200);
    ASSERT_NE(b.form.engine, nullptr) << c.given;
    EXPECT_EQ(b.form.engine->Sections().size(), 3u) << c.given;
    EXPECT_EQ(TitleOf(b.form.main), c.shown) << c.given;
    const stFormSection_t* label = b.Section(kFormLabel);
    ASSERT_NE(label, nullptr) << c.given;
    EXPECT_EQ(label->labelText, c.shown) << c.given;
    EXPECT_EQ(b.form.engine->GetChild(0), b.form.engine->GetChild(1)) << c.given;
  }
  for (const auto& c : cases) {
    std::string text = std::string("Title=") + CQuickFormBuilder::QuoteUserText(c.given);
    stBuilt_t b(text.c_str(), kwType::kNoOptions, 300, 200);
    EXPECT_EQ(b.builder.Title(), c.shown) << c.given;
    EXPECT_EQ(TitleOf(b.form.main), c.shown) << c.given;
    EXPECT_EQ(b.form.engine->Sections().size(), 2u) << c.given;
  }
}

TEST(QuickFormBuilder, ChildKeepsItsDockedEdgesAcrossResizes) {
  stBuilt_t b("Borders,ResizeOk", kwType::kNoOptions, 600, 400);
  CWindow* main = b.form.main;
  CWindow* child = b.form.child;
  const SIZE frame{main->GetClientSize().cx - child->GetWindowSize(true).cx,
                   main->GetClientSize().cy - child->GetWindowSize(true).cy};
  for (SIZE client : {SIZE{900, 500}, SIZE{700, 650}, SIZE{800, 300}}) {
    for (int i = 0; i < 2 && main->GetClientSize().cx != client.cx; i++) {
      main->SetWindowSize(client.cx, client.cy, true);
      WaitIdle();
    }
    ASSERT_EQ(main->GetClientSize().cx, client.cx);
    EXPECT_EQ(child->GetWindowSize(true).cx, client.cx - frame.cx);
    EXPECT_EQ(child->GetWindowSize(true).cy, client.cy - frame.cy);
  }
  QuorTest::SaveWindowPng(main->GetWindowHandle(), "quickform-borders-resized");
}

namespace {

stWindowRegEntry_t* HandOver(CWindowRegistry* registry, int* key, const stBitmap24_t* picture) {
  *key = registry->NewTempKey();
  stWindowRegEntry_t* entry = registry->Add(*key);
  if (entry) entry->extra = const_cast<stBitmap24_t*>(picture);
  return entry;
}

kwType::ckw IconFromRegistry(int key, int code) {
  return kwType::ckw(kwId::IconBitmap, [key, code](kwType::ckw& k) { k.Put(stKwIntPair_t{key, code}); });
}

}  // namespace

// The label's icon may be a picture of the caller's own, handed over through the live-window
// registry: the form takes a copy and the entry leaves the registry; the keyword's alignment code
// is mapped as the icon request's. Without a picture in the registry only a requested icon shows,
// the built-in one.
TEST(QuickFormBuilder, IconPictureHandedOverThroughTheRegistry) {
  QuorTest::Engine();
  CWindowRegistry* registry = CQuorkit::GetStaticQuorkit()->GetMainWindow()->GetLiveWindowRegistry();
  ASSERT_NE(registry, nullptr);
  CBitmap picture(stBitmap24_t::Make(40, 20));
  ASSERT_TRUE(picture.Fill(RgbColor(200, 10, 10)));
  int key = 0;
  ASSERT_NE(HandOver(registry, &key, &picture), nullptr);
  {
    stBuilt_t b("Label='Hello'", IconFromRegistry(key, 9));
    ASSERT_NE(b.form.engine, nullptr);
    const stBitmap24_t& icon = b.form.engine->GetLabelIcon();
    ASSERT_EQ(icon.width, 40);
    ASSERT_EQ(icon.height, 20);
    EXPECT_NE(icon.memory, picture.memory);            // a copy of its own
    EXPECT_EQ(icon.pixels[2], 200);                    // red of the first pixel (blue, green, red)
    EXPECT_EQ(b.form.engine->GetLabelIconAlign(), 2);  // code 9: text bottom-aligned
    EXPECT_EQ(registry->Find(key), nullptr);
  }
  // The entry is gone: the same key again brings no picture, and nothing asked for an icon.
  {
    stBuilt_t b("Label='Hello'", IconFromRegistry(key, 3));
    EXPECT_EQ(b.form.engine->GetLabelIcon().memory, nullptr);
  }
  // Asked for, the icon falls back to the built-in one.
  {
    stBuilt_t b("Label='Hello',QuorIcon", IconFromRegistry(key, 3));
    EXPECT_EQ(b.form.engine->GetLabelIcon().width, 32);
    EXPECT_EQ(b.form.engine->GetLabelIconAlign(), 3);
  }
  // A picture past the limits is dropped.
  CBitmap tall(stBitmap24_t::Make(10, 201));
  ASSERT_NE(HandOver(registry, &key, &tall), nullptr);
  {
    stBuilt_t b("Label='Hello'", IconFromRegistry(key, 5));
    EXPECT_EQ(b.form.engine->GetLabelIcon().memory, nullptr);
  }
}

// Keyword 222 caps the main window at the maximum plus what lies around the child, so two forms
// whose maxima differ by (100, 50) get main-window limits that differ by just that; a maximum below
// 200 counts as 200. The form's main window also gets the engine's option switch.
TEST(QuickFormBuilder, MaximumSizeKeywordAndTheMainWindowsOption) {
  auto maximum = [](int width, int height) {
    return kwType::ckw(kwId::MaxSize, [width, height](kwType::ckw& k) {
      stKwSize_t s{};
      s.width = width;
      s.hasWidth = 1;
      s.height = height;
      s.hasHeight = 1;
      k.Put(s);
    });
  };
  auto limitOf = [](const stBuilt_t& b) {
    stEngineControl_t* r = QuorTest::Engine()->FindControl(b.form.main->GetWindowIndex() - 1);
    return r && r->window ? r->window->maxClientSize : SIZE{-1, -1};
  };
  SIZE small{0, 0}, large{0, 0}, held{0, 0};
  {
    stBuilt_t b("", maximum(600, 250), 400, 200);
    small = limitOf(b);
    stEngineControl_t* r = QuorTest::Engine()->FindControl(b.form.main->GetWindowIndex() - 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->window->option340.load(), 1);
  }
  {
    stBuilt_t b("", maximum(700, 300), 400, 200);
    large = limitOf(b);
  }
  {
    stBuilt_t b("", maximum(600, 150), 400, 200);
    held = limitOf(b);
  }
  EXPECT_GE(small.cx, 600);
  EXPECT_GE(small.cy, 250);
  EXPECT_EQ(large.cx - small.cx, 100);
  EXPECT_EQ(large.cy - small.cy, 50);
  EXPECT_EQ(small.cy - held.cy, 50);  // 150 taken as 200
  EXPECT_EQ(held.cx, small.cx);
}
