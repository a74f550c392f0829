// The text widget: automatic sizes, placement in the parent, justification, transparent and
// opaque backgrounds, blending, pads, resizing, rewriting, dragging (also while the script's
// thread writes), the widget interface, the empty widget, and the caption-label glue of CWindow.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "controls/EmptyControls.h"
#include "controls/TextWidget.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "support/BitmapPixels.h"
#include "support/ControlInput.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// NewParent paints the parent kYellow, so yellow inside a transparent widget is the parent showing
// through. The other colours serve as text, as opaque boxes or as a second parent colour.
const RgbColor kYellow(250, 220, 0), kWhite(255, 255, 255), kBlack(0, 0, 0), kNavy(20, 30, 120);

CWindow* NewParent(int width = 400, int height = 300) {
  InitValueMaps();
  CWindow* w = NewBoundWindow(70, 70, width, height, "text widget");
  // EXPECT rather than ASSERT, because a fatal gtest assertion can only return from a void
  // function and this helper returns the window.
  EXPECT_TRUE(w->isValid());
  w->Cls(kYellow);
  w->Update(0);
  return w;
}

// The pixel at (x, y) of a bitmap read from a window, as red, green, blue.
RgbColor At(const stBitmap24_t& b, int x, int y) {
  // Rows are stored bottom up, so the top row y = 0 is the last one in memory. In a bitmap 30 rows
  // high, y = 1 reads row 28, and x = 148 starts 444 bytes into it. Rows are stepped by stride,
  // not by width * 3, since they may carry padding. Nothing checks the range here: callers pass
  // coordinates inside the bitmap.
  const unsigned char* p = b.memory + (size_t)(b.height - 1 - y) * b.stride + (size_t)x * 3;
  // The three bytes of a pixel are blue, green, red, hence the reversed indexes.
  return RgbColor(p[2], p[1], p[0]);
}

// The leftmost column holding a pixel far from the background, -1 when there is none.
int FirstInkColumn(const stBitmap24_t& b, RgbColor background) {
  // The columns are the outer loop, so the first hit is the leftmost one whatever its row.
  for (int x = 0; x < b.width; x++)
    for (int y = 0; y < b.height; y++)
      if (!Near(At(b, x, y), background, 60)) return x;
  return -1;
}

// Counts the pixels that differ from the background by more than the tolerance of 60. Faint edges
// of smoothed glyphs fall within it and do not count, so tests compare counts with loose lower
// bounds, or with 0 for a blank box.
int InkCount(const stBitmap24_t& b, RgbColor background) {
  int n = 0;
  for (int x = 0; x < b.width; x++)
    for (int y = 0; y < b.height; y++)
      if (!Near(At(b, x, y), background, 60)) n++;
  return n;
}

// A press at the widget's (x, y), a drag by (dx, dy) in steps, and the release, in screen terms.
void Drag(HWND hwnd, int x, int y, int dx, int dy, int steps = 4) {
  // The press point is turned into screen terms once, before anything moves. The widget travels
  // with the pointer, so converting again at each step would add the distance already covered.
  POINT p = ScreenOf(hwnd, x, y);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  // Multiplying before dividing makes the last step land exactly on the full distance. For dx =
  // 220, dy = 30 and 4 steps the offsets are 55,7 then 110,15 then 165,22 then 220,30.
  for (int i = 1; i <= steps; i++) quor_test_mouse_move(p.x + dx * i / steps, p.y + dy * i / steps);
  quor_test_button_up(0, p.x + dx, p.y + dy);
  WaitIdle();
}

}  // namespace

// A size of 0 takes the measured text. A negative size adds its amount as a margin, up to 5000
// across and 200 down, so -20 gives textWidth + 20 while -9000 gives only textWidth + 5000. A
// positive size is taken as it is.
TEST(TextWidget, AutomaticSizesFollowTheText) {
  CWindow* parent = NewParent();
  // The probe supplies the text width and line height in the default font, so the expected sizes
  // do not depend on the fonts of the machine.
  CTextWidget* probe = parent->NewTextWidget(5, 5, 0, 0, "Sample text");
  ASSERT_TRUE(probe->IsLive());
  const int textWidth = probe->GetTextSize("Sample text").cx;
  const int line = probe->GetCharSize().cy;
  // Guards the comparisons below: with measurements of 0 the expected sizes would say nothing
  // about the text.
  ASSERT_GT(textWidth, 20);
  ASSERT_GT(line, 5);
  struct {
    int width, height, wantWidth, wantHeight;
  } const cases[] = {
      {0, 0, textWidth, line},
      {-20, -10, textWidth + 20, line + 10},
      {-9000, -900, textWidth + 5000, line + 200},
      {120, 30, 120, 30},
  };
  for (const auto& c : cases) {
    CTextWidget* w = parent->NewTextWidget(5, 40, c.width, c.height, "Sample text");
    ASSERT_TRUE(w->IsLive()) << c.width;
    EXPECT_EQ(w->GetSize().cx, c.wantWidth) << c.width;
    EXPECT_EQ(w->GetSize().cy, c.wantHeight) << c.height;
    // The client size equals the whole size, which means the widget has no frame taking room from
    // the text.
    EXPECT_EQ(w->GetClientSize().cx, c.wantWidth) << c.width;
    EXPECT_EQ(w->GetClientSize().cy, c.wantHeight) << c.height;
  }
  // Without a text the width stays the stand-in one.
  EXPECT_EQ(parent->NewTextWidget(5, 80, 0, 0, "")->GetSize().cx, 200);
  // A font option sizes the box in that font.
  CTextWidget* large = parent->NewTextWidget(5, 120, 0, 0, "Sample text", kw::Font("Arial,40"));
  EXPECT_GT(large->GetSize().cy, line * 2);
  EXPECT_GT(large->GetSize().cx, textWidth * 2);
}

TEST(TextWidget, HiddenWidgetWaitsToBeShown) {
  CWindow* parent = NewParent();
  CTextWidget* w = parent->NewTextWidget(10, 10, 0, 0, "later", kw::Hidden(true));
  ASSERT_TRUE(w->IsLive());
  // The widget is live although it is hidden: being bound and being visible are separate states.
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->Show(true));
  EXPECT_TRUE(w->isVisible());
}

TEST(TextWidget, PlacementInTheParent) {
  CWindow* parent = NewParent();
  // Expected places come from the size the parent reports, not from the 400 by 300 asked for. In a
  // room of exactly 400 by 300, a centred box of 100 by 20 would start at x = 150 and a bottom one
  // at y = 280.
  SIZE room = parent->GetWindowSize(false);
  const int w = 100, h = 20;
  struct {
    const char* what;
    kwType::ckw option;
    int x, y;
    int justify;  // 0 left, 1 right, 2 centre
  } cases[] = {
      {"centre", kw::Center(true), (room.cx - w) / 2, 10, 2},
      {"centre x", kw::CenterX(true), (room.cx - w) / 2, 10, 2},
      {"centre y", kw::CenterY(true), 10, (room.cy - h) / 2, 2},
      {"centre both", kw::CenterXY(true), (room.cx - w) / 2, (room.cy - h) / 2, 2},
      {"bottom", kw::JustBottomCenter(true), (room.cx - w) / 2, room.cy - h, 2},
      {"bottom left", kw::JustBottomLeft(true), 0, room.cy - h, 0},
      {"bottom right", kw::JustBottomRight(true), room.cx - w, room.cy - h, 1},
      {"top", kw::JustTopCenter(true), (room.cx - w) / 2, 0, 2},
      {"top left", kw::JustTopLeft(true), 0, 0, 0},
      {"top right", kw::JustTopRight(true), room.cx - w, 0, 1},
  };
  // Centring on one axis keeps the requested 10 on the other, while the corner and edge options
  // replace both coordinates. The placement also sets the justification of the text: even centring
  // in y alone gives 2, and the left and right corners give 0 and 1.
  for (auto& c : cases) {
    kwType::ckw box = kw::BgColor(kWhite);
    kwType::ckw ink = kw::TextColor(kBlack);
    CTextWidget* widget = parent->NewTextWidget(10, 10, w, h, c.what, box + ink + c.option);
    ASSERT_TRUE(widget->IsLive()) << c.what;
    POINT at = widget->GetWinLocation();
    EXPECT_EQ(at.x, c.x) << c.what;
    EXPECT_EQ(at.y, c.y) << c.what;
    EXPECT_EQ(widget->GetJustification(), c.justify) << c.what;
  }
  SaveWindowPng(parent->GetWindowHandle(), "text_widget_placed.png");
  // The text's own placement in the box.
  EXPECT_EQ(parent->NewTextWidget(0, 0, w, h, "t", kw::TextJust("right"))->GetJustification(), 1);
  // Vertical alignment is a value of its own, separate from the justification; 0 is the top.
  EXPECT_EQ(parent->NewTextWidget(0, 0, w, h, "t", kw::TextTop())->GetVerticalAlignment(), 0);
}

TEST(TextWidget, TransparentUnlessABackgroundColourIsGiven) {
  CWindow* parent = NewParent();
  struct {
    const char* what;
    kwType::ckw first, second;
    bool transparent;
    RgbColor corner;
  } cases[] = {
      {"no colour", kw::Hidden(false), kw::Hidden(false), true, kYellow},
      {"colour", kw::BgColor(kNavy), kw::Hidden(false), false, kNavy},
      {"colour by name", kw::BgColor("white"), kw::Hidden(false), false, kWhite},
      {"colour and transparent", kw::BgColor(kNavy), kw::Transparent(true), true, kYellow},
      {"colour that is none", kw::BgColor(RgbColor(-1, -1, -1)), kw::Hidden(false), true, kYellow},
  };
  // Hidden(false) fills the unused option slots, as it changes nothing for a widget that is shown
  // anyway. An explicit Transparent wins over a colour, and a colour of -1, -1, -1 counts as no
  // colour at all.
  for (auto& c : cases) {
    kwType::ckw ink = kw::TextColor(kBlack);
    CTextWidget* w = parent->NewTextWidget(30, 30, 150, 30, "Hello", ink + c.first + c.second);
    ASSERT_TRUE(w->IsLive()) << c.what;
    EXPECT_EQ(w->IsTransparent(), c.transparent) << c.what;
    CBitmap shown = w->GetClientBitmap(false);
    ASSERT_TRUE(shown.IsWalkable()) << c.what;
    // The point (148, 1) is in the top right corner of the 150 wide box, clear of the short
    // left-justified text, so it shows the background alone.
    EXPECT_TRUE(Near(At(shown, 148, 1), c.corner)) << c.what;
    EXPECT_GT(InkCount(shown, c.corner), 10) << c.what << ": the text is drawn";
  }
}

TEST(TextWidget, OpacityMixesWithTheBackground) {
  CWindow* parent = NewParent();
  // Each call returns a copy of the widget's pixels, so the three results can be compared after
  // all the widgets exist. Opacity 0 means no blending, which is why it serves as the reference.
  auto make = [&](int opacity) {
    kwType::ckw bg = kw::BgColor(kWhite);
    kwType::ckw fg = kw::TextColor(kBlack);
    kwType::ckw op = kw::Opacity(opacity);
    CTextWidget* w = parent->NewTextWidget(20, 20, 160, 30, "Blended text", bg + fg + op);
    EXPECT_TRUE(w->IsLive());
    return w->GetClientBitmap(false);
  };
  CBitmap plain = make(0), half = make(50), over = make(250);
  // At reads the bitmap's memory directly, so each bitmap has to be walkable before the loops
  // start.
  ASSERT_TRUE(plain.IsWalkable() && half.IsWalkable() && over.IsWalkable());
  // Without text the test would prove nothing: white blended with white is white again, and a box
  // that was never blended would match too.
  ASSERT_GT(InkCount(plain, kWhite), 20);
  // Half and half with white: d = 127, e = 128, each channel on its own.
  for (int y = 0; y < plain.height; y++) {
    for (int x = 0; x < plain.width; x++) {
      RgbColor p = At(plain, x, y);
      // The sum is divided once and truncated, and the comparison is exact. A black channel gives
      // 255 * 128 / 255 = 128, a channel of 100 gives 45340 / 255 = 177, and 255 stays 255.
      RgbColor want((p.red * 127 + 255 * 128) / 255, (p.green * 127 + 255 * 128) / 255,
                    (p.blue * 127 + 255 * 128) / 255);
      ASSERT_EQ(At(half, x, y), want) << x << "," << y;
      // Above 100 the widget is as opaque as it gets, never garbage.
      ASSERT_EQ(At(over, x, y), p) << x << "," << y;
    }
  }
}

TEST(TextWidget, RightJustifiedTextEndsFivePixelsFromTheEdge) {
  CWindow* parent = NewParent();
  kwType::ckw bg = kw::BgColor(kWhite);
  kwType::ckw fg = kw::TextColor(kBlack);
  kwType::ckw right = kw::TextJust("right");
  CTextWidget* w = parent->NewTextWidget(10, 10, 200, 30, "Right", bg + fg + right);
  ASSERT_TRUE(w->IsLive());
  // The box width less the text and the gap of 5. A text 30 wide would start at column 165, and
  // ink is then accepted from 165 to 168, since a glyph may leave a little space before its first
  // stroke.
  int start = 200 - w->GetTextSize("Right").cx - 5;
  int ink = FirstInkColumn(w->GetClientBitmap(false), kWhite);
  EXPECT_GE(ink, start);
  EXPECT_LE(ink, start + 3);
  // Left justified text starts at the box's edge.
  kwType::ckw bg2 = kw::BgColor(kWhite);
  kwType::ckw fg2 = kw::TextColor(kBlack);
  CTextWidget* left = parent->NewTextWidget(10, 50, 200, 30, "Left", bg2 + fg2);
  EXPECT_LE(FirstInkColumn(left->GetClientBitmap(false), kWhite), 3);
}

TEST(TextWidget, PadsApplyOnceHoweverOftenItIsRedrawn) {
  CWindow* parent = NewParent();
  struct {
    const char* what;
    kwType::ckw place;
    int x, y;
  } const cases[] = {
      {"kept location", kw::Hidden(false), 15, 27},
      {"top left", kw::JustTopLeft(true), 5, 7},
  };
  // The pads are added to the place the other options chose: 10 + 5 and 20 + 7 for the kept
  // location, 0 + 5 and 0 + 7 for the corner. Were they added again at a redraw, the kept location
  // would drift to 20, 34.
  for (const auto& c : cases) {
    kwType::ckw px = kw::PadX(5);
    kwType::ckw py = kw::PadY(7);
    CTextWidget* w = parent->NewTextWidget(10, 20, 80, 20, "pads", px + py + c.place);
    ASSERT_TRUE(w->IsLive());
    for (int i = 0; i < 3; i++) {
      ASSERT_TRUE(w->GetWidget()->Redraw());
      POINT at = w->GetWinLocation();
      EXPECT_EQ(at.x, c.x) << c.what << " redraw " << i;
      EXPECT_EQ(at.y, c.y) << c.what << " redraw " << i;
    }
  }
}

TEST(TextWidget, WriteReplacesTheText) {
  CWindow* parent = NewParent();
  kwType::ckw fg = kw::TextColor(kBlack);
  CTextWidget* w = parent->NewTextWidget(40, 40, 200, 30, "First", fg);
  ASSERT_TRUE(w->IsLive());
  // The widget has no background colour, so it shows the yellow parent behind its text, and ink is
  // whatever is not yellow.
  int first = InkCount(w->GetClientBitmap(false), kYellow);
  w->Write("A much longer second text");
  EXPECT_STREQ(w->GetText(), "A much longer second text");
  CBitmap shown = w->GetClientBitmap(false);
  EXPECT_GT(InkCount(shown, kYellow), first);
  // The old text does not show through: what lies outside the new text is the parent's colour.
  w->Write("");
  // Exactly zero is expected: one pixel left of the previous text would count as ink.
  EXPECT_EQ(InkCount(w->GetClientBitmap(false), kYellow), 0);
  w->SetText("Third");
  // SetText repaints by itself, as no Write or Update comes between it and this reading.
  EXPECT_GT(InkCount(w->GetClientBitmap(false), kYellow), 10);
  std::string png = SaveWindowPng(parent->GetWindowHandle(), "text_widget_write.png");
  EXPECT_FALSE(png.empty());
}

TEST(TextWidget, GrowingTheBoxKeepsTheBlendInside) {
  CWindow* parent = NewParent();
  // The parent shows two colours, so that the copy under the widget is not one colour.
  parent->FillRectangleFast(0, 0, 400, 60, stColorGradient_t::FromRgb(kNavy),
                            stColorGradient_t::FromRgb(kNavy));
  // Both colours have to be in the parent before the widget is made, because the widget blends
  // with a copy of what lies under it.
  parent->Update(0);
  kwType::ckw fg = kw::TextColor(kWhite);
  kwType::ckw op = kw::Opacity(40);
  CTextWidget* w = parent->NewTextWidget(10, 40, 80, 20, "Grow", fg + op);
  ASSERT_TRUE(w->IsLive());
  // The old box covers parent rows 40 to 59, all navy. The new one reaches down to row 99, past
  // the navy strip that ends at row 60, so a copy kept at the old size would lack the yellow part.
  ASSERT_TRUE(w->SetSize(SIZE{240, 60}));
  EXPECT_EQ(w->GetSize().cx, 240);
  w->Write("Grown and blended");
  CBitmap shown = w->GetClientBitmap(false);
  ASSERT_TRUE(shown.IsWalkable());
  EXPECT_EQ(shown.width, 240);
  EXPECT_EQ(shown.height, 60);
  // Far from the text the widget shows what lies under it, in the new part of the box too.
  EXPECT_TRUE(Near(At(shown, 230, 5), kNavy, 2));
  // Widget row 55 is parent row 95, in the yellow, while row 5 above is parent row 45, still navy.
  // Column 230 lies beyond the old width of 80, so both points are in the added area.
  EXPECT_TRUE(Near(At(shown, 230, 55), kYellow, 2));
  SaveWindowPng(parent->GetWindowHandle(), "text_widget_grown.png");
}

TEST(TextWidget, WidgetInterfaceAnswers) {
  CWindow* parent = NewParent();
  kwType::ckw name = kw::Name("caption");
  CTextWidget* w = parent->NewTextWidget(10, 10, 100, 20, "iface", name);
  ASSERT_TRUE(w->IsLive());
  CWidget* iface = w->GetWidget();
  ASSERT_NE(iface, nullptr);
  EXPECT_TRUE(iface->isValid());
  EXPECT_EQ(iface->GetWindow(), w);
  // A live text widget answers -1, just as the empty one does, so the ID cannot tell them apart;
  // isValid can.
  EXPECT_EQ(iface->GetID(), -1);
  EXPECT_STREQ(iface->GetName(), "caption");
  EXPECT_TRUE(iface->SetLocation(60, 70));
  // The location is absolute in the parent: 60, 70 replaces the 10, 10 of creation and is not
  // added to it.
  POINT at = w->GetWinLocation();
  EXPECT_EQ(at.x, 60);
  EXPECT_EQ(at.y, 70);
  EXPECT_TRUE(iface->Hide(true));
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(iface->Show(true));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(iface->Update());
  EXPECT_FALSE(iface->Reserved9());
}

TEST(TextWidget, WidgetsThatNeverLiveDoNothing) {
  CTextWidget& empty = CTextWidget::Empty();
  // Both accessors hand out one shared object, so nothing a caller does to it may stick.
  EXPECT_EQ(&empty, &EmptyTextWidget());
  CWindow unbound;
  // A window that is not bound still returns a widget, never null, so scripts can call its methods
  // without a check. Those calls change nothing and answer false.
  CTextWidget* onUnbound = unbound.NewTextWidget(0, 0, 50, 20, "nothing");
  ASSERT_NE(onUnbound, nullptr);
  for (CTextWidget* w : {&empty, onUnbound}) {
    EXPECT_FALSE(w->IsLive());
    EXPECT_FALSE(w->isValid());
    w->Write("ignored");
    w->SetLocation(5, 5);
    EXPECT_FALSE(w->Update(true));
    EXPECT_FALSE(w->Show(true));
    EXPECT_FALSE(w->SetSize(SIZE{10, 10}));
    ASSERT_NE(w->GetWidget(), nullptr);
    EXPECT_FALSE(w->GetWidget()->isValid());
    EXPECT_FALSE(w->GetWidget()->Redraw());
    EXPECT_EQ(w->GetWidget()->GetID(), -1);
    EXPECT_STREQ(w->GetWidget()->GetName(), "");
  }
  // The Write in the loop left no text behind in the shared empty widget.
  EXPECT_STREQ(empty.GetText(), "");
}

TEST(TextWidget, DraggedWidgetShowsWhatIsUnderItsNewPlace) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewParent();
  // The left half of the parent is navy, the right half stays yellow.
  parent->FillRectangleFast(0, 0, 200, 300, stColorGradient_t::FromRgb(kNavy),
                            stColorGradient_t::FromRgb(kNavy));
  parent->Update(0);
  kwType::ckw fg = kw::TextColor(kWhite);
  kwType::ckw drag = kw::AllowDrag(true);
  CTextWidget* w = parent->NewTextWidget(20, 100, 120, 24, "Drag me", fg + drag);
  ASSERT_TRUE(w->IsLive());
  // The widget covers x from 20 to 139, wholly in the navy half, so its corner starts out navy.
  EXPECT_TRUE(Near(At(w->GetClientBitmap(false), 118, 1), kNavy));
  // The press is inside the 120 by 24 box, and the move adds 220, 30 to the place 20, 100. The
  // widget ends at 240, 130, wholly in the yellow half.
  Drag(w->GetWindowHandle(), 110, 12, 220, 30);
  POINT at = w->GetWinLocation();
  EXPECT_EQ(at.x, 240);
  EXPECT_EQ(at.y, 130);
  // The place the widget remembers has to agree with the one its window really has, or the next
  // redraw would put it back.
  EXPECT_EQ(w->GetLocation().x, 240);
  CBitmap shown = w->GetClientBitmap(false);
  EXPECT_TRUE(Near(At(shown, 118, 1), kYellow));
  EXPECT_GT(InkCount(shown, kYellow), 10);
  SaveWindowPng(parent->GetWindowHandle(), "text_widget_dragged.png");
  // A redraw keeps the place it was dragged to.
  ASSERT_TRUE(w->GetWidget()->Redraw());
  EXPECT_EQ(w->GetWinLocation().x, 240);
}

TEST(TextWidget, DraggingWhileTheScriptWritesNeverStalls) {
  // A deadlock between the two threads would hang the waiting loops below, which have no limit of
  // their own; the watchdog ends such a run.
  QUOR_WATCHDOG(120);
  CWindow* parent = NewParent();
  kwType::ckw fg = kw::TextColor(kBlack);
  kwType::ckw drag = kw::AllowDrag(true);
  // Blending reads the widget's pixels back, which asks the GUI thread for a surface while the
  // writer holds the widget.
  kwType::ckw op = kw::Opacity(60);
  CTextWidget* w = parent->NewTextWidget(20, 20, 140, 24, "0", fg + drag + op);
  ASSERT_TRUE(w->IsLive());
  HWND hwnd = w->GetWindowHandle();
  std::atomic<bool> stop{false};
  std::atomic<int> writes{0};
  // The writer uses stop, writes and w by reference, so it must be joined before they go out of
  // scope. No ASSERT may stand between here and the join: an early return would destroy a joinable
  // thread, which terminates the program.
  std::thread writer([&] {
    char text[32];
    for (int i = 0; !stop.load(); i++) {
      std::snprintf(text, sizeof(text), "count %d", i);
      w->Write(text);
      writes.fetch_add(1);
    }
  });
  // The drag runs on the GUI thread; each step renders the widget there.
  POINT p = ScreenOf(hwnd, 10, 10);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  for (int i = 1; i <= 60; i++) {
    // The count is read before the move, so the wait at the end of the step needs a write that
    // finishes after the step began.
    int seen = writes.load();
    // Each step moves 3 to the right while y swings between 0 and 6, so every step has a place of
    // its own to wait for. Step 10 puts the widget at 50, 23.
    quor_test_mouse_move(p.x + i * 3, p.y + (i % 7));
    // Both threads go on: the step of the drag arrives, and the writer is not held up for good.
    for (POINT at = w->GetWinLocation(); at.x != 20 + i * 3 || at.y != 20 + (i % 7); at = w->GetWinLocation())
      std::this_thread::yield();
    while (writes.load() == seen) std::this_thread::yield();
  }
  // The last move was to 180, 4, and the release comes at 180, 0. The final y of 20 therefore
  // shows that the release point counts as a move too.
  quor_test_button_up(0, p.x + 180, p.y);
  stop = true;
  // Joined before the final checks, so that no write is still running when the place is read.
  writer.join();
  WaitIdle();
  EXPECT_EQ(w->GetWinLocation().x, 200);
  EXPECT_EQ(w->GetWinLocation().y, 20);
}

TEST(TextWidget, CaptionLabelFollowsItsWindow) {
  CWindow* parent = NewParent();
  // The child is created in the engine directly and then bound to a CWindow by InitWindow, so the
  // test can attach a label of its own.
  int id = Engine()->CreateWindow(parent->GetWindowIndex(), 40, 40, 120, 80, "", "child");
  ASSERT_GT(id, 0);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWindow* child = new CWindow();
  child->InitWindow(id, Engine(), app, app->GetEngineHost());
  ASSERT_NE(child->GetExtras(), nullptr);
  CTextWidget* label = parent->NewTextWidget(40, 130, 120, 20, "old caption");
  ASSERT_TRUE(label->IsLive());
  // From here the child owns the label and deletes it with itself. The handle is kept apart
  // because the label pointer must not be used after the child is deleted.
  child->GetExtras()->attachedWidget = label;
  HWND labelWindow = label->GetWindowHandle();

  // The title goes to the attached label as well, and Show hides and shows the label together with
  // its window.
  ASSERT_TRUE(child->SetWindowTitle("New caption"));
  EXPECT_STREQ(label->GetText(), "New caption");
  ASSERT_TRUE(child->Show(false));
  EXPECT_FALSE(label->isVisible());
  ASSERT_TRUE(child->Show(true));
  EXPECT_TRUE(label->isVisible());
  // The label goes with the window object that owns it.
  delete child;
  WaitIdle();
  // IsWindowVisible also answers false for a handle whose window is gone, so this holds whether
  // the label was hidden or destroyed.
  EXPECT_FALSE(IsWindowVisible(labelWindow));

  // Closing a window closes its label, which would otherwise stay in the parent.
  int second = Engine()->CreateWindow(parent->GetWindowIndex(), 200, 40, 120, 80, "", "child");
  ASSERT_GT(second, 0);
  CWindow* closing = new CWindow();
  closing->InitWindow(second, Engine(), app, app->GetEngineHost());
  ASSERT_NE(closing->GetExtras(), nullptr);
  CTextWidget* secondLabel = parent->NewTextWidget(200, 130, 120, 20, "closing");
  closing->GetExtras()->attachedWidget = secondLabel;
  HWND secondLabelWindow = secondLabel->GetWindowHandle();
  ASSERT_TRUE(IsWindowVisible(secondLabelWindow));
  ASSERT_TRUE(closing->CloseWindow());
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(secondLabelWindow));
  // Closing, unlike deleting, leaves the label object in place, so it can still be called. Showing
  // it must fail and must not bring its window back.
  EXPECT_FALSE(secondLabel->Show(true));
  EXPECT_FALSE(IsWindowVisible(secondLabelWindow));
}
