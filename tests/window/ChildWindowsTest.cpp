// Child windows of a CWindow: placement and centring, borders, colours and a see-through
// background taken from the parent, hidden panels, drawing modes, primary windows, the event link
// to the parent, and the fallback of a parent that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/TextWidget.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// The callers own the returned window and end with DestroyBound on it. Most of them destroy
// nothing else, because Windows takes child and owned windows down together with their parent.
CWindow* NewParent(int width = 400, int height = 300) {
  return NewBoundWindow(50, 50, width, height, "parent");
}

// GetWindowRect answers in screen coordinates and measures the outer edge, border included.
// ScreenToClient then moves that corner into the parent's client area, the same origin
// NewChildWindow counts its x and y from, so the result compares directly with the numbers a test
// passed in.
POINT PlaceInParent(CWindow* child) {
  RECT r{};
  GetWindowRect(child->GetWindowHandle(), &r);
  POINT p{r.left, r.top};
  ScreenToClient(GetParent(child->GetWindowHandle()), &p);
  return p;
}

// Compares the three low bytes one by one and ignores the top byte of the pixel. Each channel may
// be off by up to 3: 203 against 200 passes, 204 does not. The subtraction is done in int, so a
// smaller first value gives a negative difference and not a huge unsigned one.
bool Near(uint32_t pixel, COLORREF colour) {
  uint32_t want = Bgrx(colour);
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (int)((pixel >> shift) & 0xFF), b = (int)((want >> shift) & 0xFF);
    if (a - b > 3 || b - a > 3) return false;
  }
  return true;
}

}  // namespace

// The odd child size makes the rounding visible. Across, (400 - 101) / 2 is 149.5 and must come
// out as 149; down, (300 - 51) / 2 is 124.5 and must come out as 124. An axis without its centring
// option keeps the 9 or 7 passed in.
TEST(ChildWindows, CentringInTheParentsClientArea) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent(400, 300);
  const struct {
    const char* what;
    kwType::ckw placement;
    POINT expected;
  } kCases[] = {
      {"both", kw::Center(true), {149, 124}},
      {"across", kw::CenterX(true), {149, 7}},
      {"down", kw::CenterY(true), {9, 124}},
      {"none", kwType::ckw(), {9, 7}},
  };
  for (const auto& c : kCases) {
    // The children of earlier turns stay alive and overlap this one. That does no harm, since only
    // positions are read and no pixels.
    CWindow* child = parent->NewChildWindow(9, 7, 101, 51, c.placement);
    ASSERT_TRUE(child->isValid()) << c.what;
    POINT p = PlaceInParent(child);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
    EXPECT_EQ(child->GetParentWindow(), parent) << c.what;
  }
  DestroyBound(parent);
}

TEST(ChildWindows, OnlyABorderOptionGivesAnEdge) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  CWindow* plain = parent->NewChildWindow(10, 10, 120, 80);
  CWindow* sunken = parent->NewChildWindow(150, 10, 120, 80, kw::Border(true));
  CWindow* thick = parent->NewChildWindow(10, 150, 120, 80, kw::ThickBorder(true));
  for (CWindow* w : {plain, sunken, thick}) {
    RECT outer{}, inner{};
    GetWindowRect(w->GetWindowHandle(), &outer);
    GetClientRect(w->GetWindowHandle(), &inner);
    // A client rectangle starts at 0, so its right side is already the client width. Any border
    // makes that smaller than the outer width; without one the two are equal.
    bool edge = inner.right < outer.right - outer.left;
    EXPECT_EQ(edge, w != plain);
  }
  DestroyBound(parent);
}

// The parent gets its colours before the children are made, so this covers what a child takes over
// when it is created, not a later change of the parent's colours.
TEST(ChildWindows, ColoursComeFromTheParentUnlessGiven) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  parent->SetBgColor(RgbColor(20, 120, 60));
  parent->SetFgColor(RgbColor(250, 240, 10));
  CWindow* inherits = parent->NewChildWindow(10, 10, 100, 60);
  CWindow* own = parent->NewChildWindow(150, 10, 100, 60, kw::BgColor(RgbColor(200, 30, 30)));
  CWindow* named = parent->NewChildWindow(10, 100, 100, 60, kw::BgColor("blue"));
  // The pixels come from the windows' buffers, so drawing has to settle first. The point (50, 30)
  // is the middle of each 100 by 60 panel, well away from its sides.
  WaitIdle();
  EXPECT_TRUE(Near(BufferPixel(RecordOf(inherits), 50, 30), RGB(20, 120, 60)));
  EXPECT_TRUE(Near(BufferPixel(RecordOf(own), 50, 30), RGB(200, 30, 30)));
  EXPECT_TRUE(Near(BufferPixel(RecordOf(named), 50, 30), RGB(0, 0, 255)));
  // Nothing is drawn in the foreground colour here, so it is asked for and not looked for in the
  // pixels.
  EXPECT_EQ(inherits->GetFgColor().ToColorRef(), RGB(250, 240, 10));
  DestroyBound(parent);
}

// A see-through panel shows what the parent drew under it, and keeps showing it after a clear.
TEST(ChildWindows, TransparentShowsTheParentsPictureAlsoAfterAClear) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  parent->Cls(RgbColor(255, 255, 255));
  // The square must be in the parent before the child is made over it. Seen from the child at (80,
  // 80) it covers 20 to 80 on both axes, so (40, 40) is inside it and (5, 5) falls on the white
  // around it.
  DrawRect(RecordOf(parent), RECT{100, 100, 160, 160}, RGB(0, 0, 200));
  CWindow* child = parent->NewChildWindow(80, 80, 100, 100, kw::Transparent(true));
  WaitIdle();
  stEngineWindow_t* r = RecordOf(child);
  // The child's (40, 40) lies over the parent's (120, 120).
  EXPECT_TRUE(Near(BufferPixel(r, 40, 40), RGB(0, 0, 200)));
  EXPECT_TRUE(Near(BufferPixel(r, 5, 5), RGB(255, 255, 255)));
  // Painting the whole child green first gives the clear something to remove. Without this step
  // the checks below would also pass if Cls did nothing.
  DrawRect(r, RECT{0, 0, 100, 100}, RGB(0, 180, 0));
  ASSERT_TRUE(child->Cls());
  WaitIdle();
  EXPECT_TRUE(Near(BufferPixel(r, 40, 40), RGB(0, 0, 200)));
  EXPECT_TRUE(Near(BufferPixel(r, 5, 5), RGB(255, 255, 255)));
  DestroyBound(parent);
}

TEST(ChildWindows, HiddenStaysHiddenUntilShown) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  CWindow* hidden = parent->NewChildWindow(10, 10, 80, 50, kw::Hidden(true));
  CWindow* shown = parent->NewChildWindow(100, 10, 80, 50);
  // IsWindowVisible also answers false when a parent is hidden. The sibling on the next line shows
  // that the parent is visible, so the false here comes from the child itself.
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindowHandle()));
  EXPECT_TRUE(IsWindowVisible(shown->GetWindowHandle()));
  EXPECT_TRUE(hidden->Show(true));
  EXPECT_TRUE(IsWindowVisible(hidden->GetWindowHandle()));
  DestroyBound(parent);
}

TEST(ChildWindows, DirectDrawAndRealTimeTurnAutomaticUpdateOff) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  const struct {
    const char* what;
    kwType::ckw option;
    bool realTime;
  } kCases[] = {
      {"plain", kwType::ckw(), false},
      {"real time", kw::RealTime(true), true},
      {"direct draw", kw::DirectDraw(true), true},
  };
  for (const auto& c : kCases) {
    // Each option goes through both ways of making a child, since both have to apply it alike.
    for (bool panel : {false, true}) {
      CWindow* child = panel ? parent->NewChildWindow(10, 10, 80, 50, c.option)
                             : parent->ChildWindow(10, 10, 80, 50, "core", c.option);
      stEngineWindow_t* r = RecordOf(child);
      ASSERT_NE(r, nullptr) << c.what;
      EXPECT_EQ(r->realTime.load() != 0, c.realTime) << c.what << (panel ? " panel" : " core");
      // Automatic update is checked just for the two options that must turn it off; the plain case
      // makes no claim about it.
      if (c.realTime) {
        EXPECT_EQ(r->autoUpdate.load(), 0) << c.what << (panel ? " panel" : " core");
      }
    }
  }
  DestroyBound(parent);
}

TEST(ChildWindows, OnlyChildrenOfTheMainWindowArePrimary) {
  QUOR_WATCHDOG(60);
  CWindow* main = CWindow::GetMainWindow();
  ASSERT_NE(main, nullptr);
  CWindow* parent = NewParent();
  CWindow* ofMain = main->ChildWindow(0, 0, 10, 10, "m", kw::Hidden(true));
  CWindow* ofOther = parent->ChildWindow(0, 0, 10, 10, "o");
  EXPECT_TRUE(RecordOf(ofMain)->isPrimary);
  EXPECT_FALSE(RecordOf(ofOther)->isPrimary);
  // The main window outlives this test, so its child has to be destroyed by hand. The other child
  // goes with its parent.
  DestroyBound(ofMain);
  DestroyBound(parent);
}

TEST(ChildWindows, CoreBindsTheObjectHandedInAndLinksEventsToTheParent) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  CWindow* mine = new CWindow;
  CWindow* child = parent->ChildWindowCore(mine, 20, 20, 60, 40, "mine", kw::AllowDrag(true));
  ASSERT_EQ(child, mine);
  ASSERT_TRUE(mine->isValid());
  // GetWindowIndex counts one higher than the index FindControl takes, hence the - 1 here and for
  // the parent below.
  stEngineControl_t* record = Engine()->FindControl(mine->GetWindowIndex() - 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->linkTarget, Engine()->FindControl(parent->GetWindowIndex() - 1));
  // No option asked for this: hiding on close is what a child made this way starts with.
  EXPECT_TRUE(RecordOf(mine)->hideWhenClosed);
  DestroyBound(parent);
}

// The CWindow object is still usable after its window is destroyed, which is what lets the calls
// below be made. They must answer the one shared fallback object, compared by address, and not a
// null pointer.
TEST(ChildWindows, AParentThatIsGoneGivesTheFallback) {
  CWindow* parent = NewParent();
  DestroyBound(parent);
  EXPECT_EQ(parent->ChildWindow(0, 0, 10, 10, "x"), &CWindow::Fallback());
  EXPECT_EQ(parent->NewChildWindow(0, 0, 10, 10), &CWindow::Fallback());
  // The overload with packed pairs: the shift binds tighter than the or, so the first argument
  // holds 5 in its low 32 bits and 6 in its high 32 bits. The cast comes before the shift because
  // shifting a 32-bit int by 32 is undefined.
  EXPECT_EQ(parent->NewChildWindow((int64_t)5 | (int64_t)6 << 32, (int64_t)50 | (int64_t)60 << 32),
            &CWindow::Fallback());
}

// Makes a picture to be judged by eye. The test itself fails only if the snapshot could not be
// saved or the watchdog runs out.
TEST(ChildWindows, PanelsLookRight) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent(420, 300);
  parent->Cls(RgbColor(235, 235, 240));
  DrawRect(RecordOf(parent), RECT{0, 150, 420, 300}, RGB(40, 90, 170));
  parent->NewChildWindow(20, 20, 160, 100, kw::BgColor(RgbColor(255, 250, 220)) + kw::Border(true));
  parent->NewChildWindow(220, 20, 160, 100, kw::BgColor(RgbColor(210, 240, 210)));
  // This panel spans 110 to 230 down, across the edge of the blue band at 150, so the picture
  // shows both parent colours through it.
  parent->NewChildWindow(120, 110, 180, 120, kw::Transparent(true) + kw::Border(true));
  parent->Update();
  WaitIdle();
  std::string path = SaveWindowPng(parent->GetWindowHandle(), "child-windows-panels.png");
  EXPECT_FALSE(path.empty());
  std::printf("snapshot: %s\n", path.c_str());
  DestroyBound(parent);
}

// A window made under another without ResizeOk loses its sizing frame; sizing its client area
// right after must measure the frame it has now, not the one it was made with.
TEST(ChildWindows, AnOwnedWindowSizesItsClientAreaExactly) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  for (bool resizable : {false, true}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed");
    CWindow* owned = parent->ChildWindow(30, 30, 200, 200, "owned", kw::ResizeOk(resizable));
    ASSERT_TRUE(owned->isValid());
    // The size differs from the 200 by 200 the window was made with, so a call that changed
    // nothing would be caught.
    ASSERT_TRUE(owned->SetWindowSize(SIZE{230, 170}, true));
    RECT client{};
    GetClientRect(owned->GetWindowHandle(), &client);
    EXPECT_EQ(client.right - client.left, 230);
    EXPECT_EQ(client.bottom - client.top, 170);
    DestroyBound(owned);
  }
  DestroyBound(parent);
}

namespace {

// Where a panel's caption label sits in the parent, and its size.
RECT LabelRect(CWindow* child) {
  CTextWidget* label = child->GetExtras() ? child->GetExtras()->attachedWidget : nullptr;
  // An empty rectangle stands for "no label"; the caller's check that the height is above 0 then
  // fails.
  if (!label) return RECT{0, 0, 0, 0};
  RECT r{};
  GetWindowRect(label->GetWindowHandle(), &r);
  POINT p{r.left, r.top};
  ScreenToClient(GetParent(label->GetWindowHandle()), &p);
  // Only the corner needs converting, because moving between screen and client coordinates leaves
  // width and height as they are.
  return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

}  // namespace

// The caption label goes under the panel (above it with LabelTop), as wide as the panel up to
// 500, centred on it, with a gap of a third of its height but at least 7, widened by PadX.
TEST(ChildWindows, ACaptionLabelSitsUnderOrAboveItsPanel) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent(900, 500);
  const struct {
    const char* what;
    int x, y, width, height;
    bool top;
    int pad;
  } kCases[] = {
      {"below", 20, 40, 160, 80, false, 0},
      {"above", 220, 120, 140, 60, true, 0},
      {"below with pad", 400, 40, 120, 60, false, 12},
      {"wider than the label may be", 10, 250, 700, 60, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new list each turn keeps one case's options out of the next. LabelTop and PadX are added
    // only where the case sets them, so the other cases test the defaults.
    stKwList_t<4> options;
    options.Add(kw::Label(c.what));
    if (c.top) options.Add(kw::LabelTop(true));
    if (c.pad) options.Add(kw::PadX(c.pad));
    CWindow* child = parent->NewChildWindow(c.x, c.y, c.width, c.height, options.Head());
    ASSERT_TRUE(child->isValid());
    CTextWidget* label = child->GetExtras()->attachedWidget;
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->GetText(), c.what);
    EXPECT_TRUE(label->isVisible());
    RECT r = LabelRect(child);
    const int lh = r.bottom - r.top, lw = r.right - r.left;
    ASSERT_GT(lh, 0);
    // A label 18 high gives 18 / 3 = 6, raised to 7; one 30 high gives 10. A pad of 12 is added
    // after that minimum, making 19 and 22.
    const int gap = std::max(lh / 3, 7) + c.pad;
    EXPECT_EQ(lw, std::min(c.width, 500));
    // This matters for the 700 wide panel: its label stops at 500, so it starts at 10 + (700 -
    // 500) / 2 = 110. The narrower panels have a label of their own width, starting at the panel's
    // x.
    EXPECT_EQ(r.left, c.x + (c.width - lw) / 2);
    if (c.top) {
      EXPECT_EQ(r.bottom, c.y - gap);
    } else {
      EXPECT_EQ(r.top, c.y + c.height + gap);
    }
  }
  DestroyBound(parent);
}

TEST(ChildWindows, AHiddenPanelKeepsItsLabelHiddenUntilShown) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  CWindow* child = parent->NewChildWindow(20, 20, 120, 60, kw::Label("caption") + kw::Hidden(true));
  CTextWidget* label = child->GetExtras()->attachedWidget;
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(child->isVisible());
  EXPECT_FALSE(label->isVisible());
  // Just the panel is shown; the label has to follow without a call of its own.
  ASSERT_TRUE(child->Show(true));
  EXPECT_TRUE(label->isVisible());
  DestroyBound(parent);
}

// A later label replaces the text of the one there is; a null one only draws it again; a window
// that is gone has no label to set.
TEST(ChildWindows, SetWindowLabelReusesTheLabelThereIs) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  CWindow* child = parent->NewChildWindow(20, 20, 120, 60);
  EXPECT_EQ(child->GetExtras()->attachedWidget, nullptr);
  // With no label yet, a null text succeeds and must not create one.
  EXPECT_TRUE(child->SetWindowLabel(nullptr));
  EXPECT_EQ(child->GetExtras()->attachedWidget, nullptr);
  ASSERT_TRUE(child->SetWindowLabel("first"));
  CTextWidget* label = child->GetExtras()->attachedWidget;
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(child->SetWindowLabel("second"));
  // The same pointer proves that the text was replaced in place and no second label was made.
  EXPECT_EQ(child->GetExtras()->attachedWidget, label);
  EXPECT_STREQ(label->GetText(), "second");
  ASSERT_TRUE(child->SetWindowLabel(nullptr));
  EXPECT_STREQ(label->GetText(), "second");
  DestroyBound(parent);
  // Destroying the parent took the child's window too, so the call on the remaining object must
  // answer false.
  EXPECT_FALSE(child->SetWindowLabel("gone"));
}

TEST(ChildWindows, CaptionLabelsLookRight) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent(420, 300);
  parent->SetFgColor(RgbColor(20, 20, 20));
  parent->Cls(RgbColor(235, 235, 240));
  DrawRect(RecordOf(parent), RECT{0, 150, 420, 300}, RGB(40, 90, 170));
  parent->NewChildWindow(20, 40, 160, 80,
                         kw::BgColor(RgbColor(255, 250, 220)) + kw::Border(true) + kw::Label("Below"));
  parent->NewChildWindow(220, 40, 160, 80,
                         kw::BgColor(RgbColor(210, 240, 210)) + kw::Label("Above") + kw::LabelTop(true) +
                             kw::LabelColor(RgbColor(200, 0, 0)) + kw::LabelFont(20));
  // The panel ends at 250, so its caption falls on the blue band. White is given here because the
  // parent's near-black foreground would be hard to read there.
  parent->NewChildWindow(
      120, 180, 180, 70,
      kw::Transparent(true) + kw::Border(true) + kw::Label("On the picture") + kw::LabelColor("White"));
  parent->Update();
  WaitIdle();
  std::string path = SaveWindowPng(parent->GetWindowHandle(), "child-windows-labels.png");
  EXPECT_FALSE(path.empty());
  std::printf("snapshot: %s\n", path.c_str());
  DestroyBound(parent);
}
