// QuickForm engine: cutting form text into sections (LF and CRLF alike), symbols replaced outside
// quoted values only, the enumerations, and the sub-windows placed by their edge rules at creation
// and after the main window is resized.
#include <gtest/gtest.h>

#include <string>

#include "app/CQuorkit.h"
#include "controls/DevControls.h"
#include "controls/QuickForm.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::WaitIdle;

namespace {

// Builds a form and closes its main window when the test ends.
struct stForm_t {
  QuickFormEngine* engine;
  explicit stForm_t(const std::string& text) {
    QuorTest::Engine();
    engine = new QuickFormEngine(text.c_str());
    WaitIdle();
  }
  ~stForm_t() {
    CWindow* main = engine->GetMainWindow();
    delete engine;
    if (main && main != &CWindow::Fallback()) main->CloseWindow();
    WaitIdle();
  }
};

RECT RectOf(CWindow* w) {
  if (!w) {
    ADD_FAILURE() << "no window";
    return RECT{};
  }
  POINT at = w->GetWinLocation();
  SIZE size = w->GetWindowSize(true);
  return RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
}

void ExpectRect(CWindow* w, RECT want) {
  RECT got = RectOf(w);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

// Resizes the main window's client area as a user's drag ends, and waits for the form to follow.
void ResizeClient(CWindow* main, int width, int height) {
  // A window just made resizable shows its sizing frame from its next move on, so the first resize
  // can miss the client size by the frame's growth; the second one then lands.
  for (int i = 0; i < 2 && main->GetClientSize().cx != width; i++) {
    main->SetWindowSize(width, height, true);
    WaitIdle();
  }
  if (main->GetClientSize().cy != height) main->SetWindowSize(width, height, true);
  WaitIdle();
  ASSERT_EQ(main->GetClientSize().cx, width);
  ASSERT_EQ(main->GetClientSize().cy, height);
}

const char kMain[] = "Title = 'form' ; Defaults.Size = 1200,700\n";

}  // namespace

TEST(QuickFormText, SectionsAreCutAfterEachLineFeedAndCrlfEqualsLf) {
  struct {
    const char* text;
    std::vector<std::string> sections;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb", {"a\n", "b"}},
      {"a\n\nb\n", {"a\n", "\n", "b\n"}},
      {"a\r\nb\r\n", {"a\n", "b\n"}},
      {"a\r\n\r\nb", {"a\n", "\n", "b"}},
      {"x = 'c\rd'\n", {"x = 'c\rd'\n"}},  // a lone CR is text
  };
  for (const auto& c : cases) EXPECT_EQ(QuickFormEngine::SplitSections(c.text), c.sections) << c.text;
}

TEST(QuickFormText, SymbolsAreReplacedOutsideQuotedValuesOnly) {
  struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"Size = DesktopSize", "Size = 1920,1080"},
      {"Size = desktopsize; b = DESKTOPSIZE", "Size = 1920,1080; b = 1920,1080"},
      {"Title = \"my desktopsize demo\"; S = DesktopSize", "Title = \"my desktopsize demo\"; S = 1920,1080"},
      {"Title = 'a \"DesktopSize\" b'; S=DesktopSize", "Title = 'a \"DesktopSize\" b'; S=1920,1080"},
      {"Title =   \"DesktopSize", "Title =   \"DesktopSize"},  // an open quote runs to the end
      {"comment = 'DesktopSize'", "comment = 'DesktopSize'"},
      {"x DesktopSize 'DesktopSize'", "x 1920,1080 '1920,1080'"},  // a quote not after '=' is no value
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    QuickFormEngine::SubstituteOutsideQuotes(text, "DesktopSize", "1920,1080");
    EXPECT_EQ(text, c.want) << c.text;
  }
}

TEST(QuickFormText, EnumerationsCompareExactlyAndFallBack) {
  struct {
    const char* text;
    const stFormEnum_t* table;
    int count, absent, want;
  } cases[] = {
      {"Child", QuickFormEngine::kWinTypes, 4, 0, 2},    {"child", QuickFormEngine::kWinTypes, 4, 0, 0},
      {"", QuickFormEngine::kWinTypes, 4, 0, 0},         {"Inset", QuickFormEngine::kBorderTypes, 3, 2, 1},
      {"None", QuickFormEngine::kBorderTypes, 3, 2, 0},  {"Scale", QuickFormEngine::kEdgeTypes, 3, 0, 2},
      {"Docked ", QuickFormEngine::kEdgeTypes, 3, 0, 0}, {"Transparent", QuickFormEngine::kBgWords, 2, 2, 1},
      {"Bottom", QuickFormEngine::kDividers, 3, 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuickFormEngine::LookupEnum(c.text, c.table, c.count, c.absent), c.want) << c.text;
  EXPECT_STREQ(QuickFormEngine::EdgeName(1), "Docked");
  EXPECT_STREQ(QuickFormEngine::DividerName(2), "Bottom");
  EXPECT_STREQ(QuickFormEngine::JustName(2), "Center");
}

TEST(QuickForm, OneLineMakesTheMainWindowAlone) {
  stForm_t form("Title = \"Only\" ; Defaults.Size = 400,300");
  ASSERT_FALSE(form.engine->Failed());
  CWindow* main = form.engine->GetMainWindow();
  ASSERT_TRUE(main->isValid());
  EXPECT_EQ(main->GetClientSize().cx, 400);
  EXPECT_EQ(main->GetClientSize().cy, 300);
  stQuickForm_t result = stQuickForm_t::FromEngine(form.engine);
  EXPECT_EQ(result.main, main);
  EXPECT_EQ(result.child, &CWindow::Fallback());
  EXPECT_EQ(result.dev, &CDevControls::Empty());
  EXPECT_TRUE(form.engine->Sections().empty());
}

TEST(QuickForm, IgnoredSectionsAndUnknownTypesMakeNoWindow) {
  stForm_t form(std::string(kMain) + "WinType = Child ; IgnoreSection = True\n" + "WinType = child\n" +
                "WinType = Child ; IgnoreSection = False ; Location = 5,6 ; Size = 70,80\n");
  ASSERT_EQ(form.engine->Sections().size(), 2u);
  EXPECT_EQ(form.engine->Sections()[0].window, nullptr);
  CWindow* child = form.engine->GetChild(0);
  ASSERT_NE(child, nullptr);
  ExpectRect(child, RECT{5, 6, 75, 86});
}

TEST(QuickForm, CrlfTextGivesTheSameForm) {
  const std::string lf =
      std::string(kMain) + "WinType = Child ; LeftEdgeType = Docked ; PadLeft = 33 ; Size = 50,60\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  stForm_t a(lf), b(crlf);
  ASSERT_EQ(a.engine->SectionTexts(), b.engine->SectionTexts());
  ExpectRect(a.engine->GetChild(0), RectOf(b.engine->GetChild(0)));
  ExpectRect(b.engine->GetChild(0), RECT{33, 0, 83, 60});
  EXPECT_EQ(b.engine->Title(), "form");
}

TEST(QuickForm, DockedChildFollowsTheMainWindowAcrossResizes) {
  stForm_t form(std::string(kMain) +
                "WinType = Child ; Pad = 15 ; LeftEdgeType = Docked ; RightEdgeType = Docked ; "
                "TopEdgeType = Docked ; BottomEdgeType = Docked\n");
  CWindow* main = form.engine->GetMainWindow();
  CWindow* child = form.engine->GetChild(0);
  ASSERT_TRUE(child && child->isValid());
  ExpectRect(child, RECT{15, 15, 1185, 685});
  ResizeClient(main, 1000, 600);
  ExpectRect(child, RECT{15, 15, 985, 585});
  ResizeClient(main, 1000, 500);  // only the height changes
  ExpectRect(child, RECT{15, 15, 985, 485});
  ResizeClient(main, 1300, 750);
  ExpectRect(child, RECT{15, 15, 1285, 735});
}

TEST(QuickForm, ScaledAndNegativeDockedEdges) {
  stForm_t form(
      std::string(kMain) +
      "WinType = Child ; Location = 300,0 ; Size = 600,100 ; LeftEdgeType = Scale ; RightEdgeType = Scale\n" +
      "WinType = Child ; TopEdgeType = Docked ; PadTop = -100 ; Size = 200,100\n");
  CWindow* main = form.engine->GetMainWindow();
  CWindow* scaled = form.engine->GetChild(0);
  CWindow* bottom = form.engine->GetChild(1);
  ASSERT_NE(scaled, bottom);
  ExpectRect(scaled, RECT{300, 0, 900, 100});
  ExpectRect(bottom, RECT{0, 600, 200, 700});
  ResizeClient(main, 1000, 600);
  ExpectRect(scaled, RECT{250, 0, 750, 100});
  // The top follows the bottom edge; the static bottom edge stays where the window's bottom was.
  ExpectRect(bottom, RECT{0, 500, 200, 700});
  // The first child stays the form's child window.
  EXPECT_EQ(stQuickForm_t::FromEngine(form.engine).child, scaled);
}

TEST(QuickForm, QuotedTextsReachTheirWindowsAsWritten) {
  stForm_t form(
      "Title = \"Desktopsize ; WinType = Child, Pad=3\" ; Defaults.Size = 500,400\n"
      "WinType = Label ; LabelText = 'say \"DesktopWidth\" ; Size=9,9' ; Location = 0,0 ; Size = 300,40\n");
  EXPECT_EQ(form.engine->Title(), "Desktopsize ; WinType = Child, Pad=3");
  ASSERT_EQ(form.engine->Sections().size(), 1u);
  const stFormSection_t& label = form.engine->Sections()[0];
  EXPECT_EQ(label.labelText, "say \"DesktopWidth\" ; Size=9,9");
  EXPECT_EQ(label.size.cx, 300);
  EXPECT_EQ(label.size.cy, 40);
}

TEST(QuickForm, DeletingTheEngineLeavesItsWindowsUnserved) {
  QuorTest::Engine();
  auto* engine = new QuickFormEngine(
      (std::string(kMain) + "WinType = Child ; Pad = 10 ; RightEdgeType = Docked ; LeftEdgeType = Docked\n")
          .c_str());
  CWindow* main = engine->GetMainWindow();
  CWindow* child = engine->GetChild(0);
  WaitIdle();
  delete engine;
  // A resize after the engine went reaches no handler: the child keeps its place.
  RECT before = RectOf(child);
  ResizeClient(main, 900, 500);
  ExpectRect(child, before);
  main->CloseWindow();
  WaitIdle();
}

namespace {

// The first and last rows of the label window holding green text pixels between x0 and x1.
std::pair<int, int> TextRows(CWindow* label, int x0, int x1, int height) {
  int first = -1, last = -1;
  for (int y = 0; y < height; y++)
    for (int x = x0; x < x1; x++) {
      uint32_t p = QuorTest::BufferPixel(label->GetEngineRecord(), x, y);
      if (((p >> 8) & 0xFF) > 120 && ((p >> 16) & 0xFF) < 100) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return {first, last};
}

}  // namespace

// A 32-pixel icon beside a smaller text: code 1 puts the text at the top, 2 on the icon's bottom
// line, 5 in the middle.
TEST(QuickForm, LabelTextFollowsTheIconAlignment) {
  struct {
    int align;
    int firstMax, lastMin, lastMax;
  } cases[] = {{1, 3, 0, 60}, {2, 60, 40, 46}, {5, 60, 0, 60}};
  for (const auto& c : cases) {
    stForm_t form(std::string(kMain) +
                  "WinType = Label ; LabelText = 'Tg' ; LabelFont = '14' ; LabelJust = Left ; "
                  "bgColor = \\x000000 ; LabelColor = \\x00ff00 ; Location = 0,0 ; Size = 300,60\n");
    CWindow* label = form.engine->GetLabelWindow();
    ASSERT_TRUE(label && label->isValid());
    CBitmap icon;
    ASSERT_TRUE(icon.SetSize(32, 32));
    icon.Fill(RgbColor(0, 0, 255));
    form.engine->SetLabelIcon(std::move(icon), c.align);
    form.engine->Layout();  // no resize runs meanwhile, so the caller may lay out here
    WaitIdle();
    // The icon sits in the middle on the left.
    EXPECT_EQ(QuorTest::BufferPixel(label->GetEngineRecord(), 10, 30), 0x0000FFu) << c.align;
    auto [first, last] = TextRows(label, 32, 80, 60);
    ASSERT_GE(first, 0) << c.align;
    EXPECT_LE(first, c.firstMax) << c.align;
    EXPECT_GE(last, c.lastMin) << c.align;
    EXPECT_LE(last, c.lastMax) << c.align;
    if (c.align == 5) {
      EXPECT_GT(first, 10);
      EXPECT_LT(last, 50);
    }
  }
}

// A window of type 1 owns a form engine: the engine goes with the window object, and the form it
// laid out is no longer followed.
TEST(QuickForm, WindowOfTypeOneDeletesItsEngine) {
  QuorTest::Engine();
  auto* engine = new QuickFormEngine(
      (std::string(kMain) + "WinType = Child ; Pad = 10 ; RightEdgeType = Docked ; LeftEdgeType = Docked\n")
          .c_str());
  CWindow* main = engine->GetMainWindow();
  CWindow* child = engine->GetChild(0);
  WaitIdle();
  CWindow* owner = CQuorkit::NewWindow(kw::Hidden(true));
  ASSERT_TRUE(owner->isValid());
  owner->GetExtras()->windowType = 1;
  owner->GetExtras()->ownedObject = engine;
  delete owner;
  WaitIdle();
  RECT before = RectOf(child);
  ResizeClient(main, 900, 500);
  ExpectRect(child, before);
  main->CloseWindow();
  WaitIdle();
}
