// The developer-controls column: its construction defaults, its painted frame and background, the
// close box and Close button, the configuration operations, list-text cleaning, the column's hold
// on the event pump and the application's forwards. The adders' placement is in
// DevControlsAddTest.cpp.
#include "controls/DevControls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FrontEndKit.h"
#include "app/CQuorkit.h"
#include "app/Defaults.h"
#include "engine/Records.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CDevControls* NewColumn(const kwType::ckw& options = kwType::kNoOptions, const char* title = nullptr) {
  Engine();
  auto* dev = new CDevControls(CWindow::GetMainWindow(), title, options);
  WaitIdle();
  return dev;
}

HWND HandleOf(CDevControls* dev) { return dev->GetWindow()->GetWindowHandle(); }

int PrimaryCount() { return Engine()->visibleCounts[0].load(); }
int HeldCount() { return Engine()->visibleCounts[1].load(); }

// Clicks inside the column's close box, at opposite corners in turn: two presses on one spot in
// quick succession are a double click, which a caption ignores.
void ClickCloseBox(CDevControls* dev) {
  static int turn = 0;
  RECT box = dev->GetCloseBoxRect();  // x, y, width, height
  bool first = turn++ % 2 == 0;
  ClickAt(HandleOf(dev), box.left + (first ? 2 : box.right - 3), box.top + (first ? 2 : box.bottom - 3));
}

uint32_t Pixel(CDevControls* dev, int x, int y) { return ScreenPixel(HandleOf(dev), x, y); }

}  // namespace

// Every test starts without columns or windows holding the pump (see CHoldingWindowsTest).
class DevControls : public CHoldingWindowsTest {};

// [SECTION] Construction

TEST_F(DevControls, ASeparateColumnStartsHiddenWithItsDefaults) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  ASSERT_TRUE(dev->IsValid());
  EXPECT_STREQ(dev->GetTitle(), "Dev Controls Window");
  EXPECT_FALSE(dev->IsEmbedded());
  EXPECT_EQ(dev->GetXStart(), 10);
  EXPECT_EQ(dev->GetX(), 10);
  EXPECT_EQ(dev->GetWindowWidth(), 410);
  EXPECT_EQ(dev->GetTitleBarHeight(), 17);
  // The first row sits under the title bar, which is measured in Arial 12.
  SIZE title = dev->GetWindow()->GetTextSize("Arial,12", "Dev Controls Window");
  EXPECT_EQ(dev->GetNextY(), (int)title.cy + 12);
  EXPECT_FALSE(IsWindowVisible(HandleOf(dev)));
  // No primary window keeps it company: the close box is there at once.
  EXPECT_EQ(PrimaryCount(), 0);
  EXPECT_TRUE(dev->HasCloseBox());
  // A column is never a primary window; one of the main window holds the program while visible.
  stEngineWindow_t* record = dev->GetWindow()->GetEngineRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->isPrimary, 0);
  EXPECT_EQ(record->isPrimary2, 1);
  EXPECT_EQ(record->isDevWindow, 1);
}

// A window's columns take the defaults file's developer background and first row.
TEST_F(DevControls, NewColumnsTakeTheDeveloperDefaults) {
  QUOR_WATCHDOG(60);
  Engine();
  stAppDefaults_t& d = AppDefaults();
  ASSERT_TRUE(stBitmap24_t::Allocate(30, 20, d.devBitmap));
  d.devBitmap.Fill(RgbColor(0, 200, 0));
  d.devTopBar = false;
  d.devOffsetSet = true;
  d.devOffset = 60;
  CDevControls* dev = CWindow::GetMainWindow()->NewDevControls();
  CDevControls* placed = CWindow::GetMainWindow()->NewDevControls(200, 150);
  d.devBitmap.Free();
  d.devBitmap.Clear();
  d.devOffsetSet = false;
  d.devOffset = 0;
  d.devTopBar = true;
  ASSERT_TRUE(dev->IsValid());
  EXPECT_FALSE(dev->IsTopBarShown());
  EXPECT_EQ(dev->GetNextY(), 60);  // no bar: nothing added
  dev->AddButton("b");
  WaitIdle();
  EXPECT_EQ(Pixel(dev, 5, 5), Bgrx(RGB(0, 200, 0)));
  RECT r{};
  GetWindowRect(HandleOf(dev), &r);
  EXPECT_EQ(r.left, 1000);
  GetWindowRect(HandleOf(placed), &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
}

TEST_F(DevControls, TitleWidthAndStartOptions) {
  QUOR_WATCHDOG(60);
  struct {
    const char* name;
    const char* title;
    int width;  // 0: no option
    int padX;   // INT32_MIN: no option
    int wantWidth, wantXStart;
    const char* wantTitle;
  } cases[] = {
      {"defaults", "", 0, INT32_MIN, 410, 10, "Dev Controls Window"},
      {"a title", "Tools", 0, INT32_MIN, 410, 10, "Tools"},
      {"narrow width raised", nullptr, 50, INT32_MIN, 100, 10, "Dev Controls Window"},
      {"wide width cut", nullptr, 5000, INT32_MIN, 1000, 10, "Dev Controls Window"},
      {"start x moves the column", nullptr, 0, 30, 430, 30, "Dev Controls Window"},
      {"negative start x ignored", nullptr, 0, -5, 410, 10, "Dev Controls Window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stKwList_t<2> list;
    if (c.width) list.Add(kw::Width(c.width));
    if (c.padX != INT32_MIN) list.Add(kw::PadX(c.padX));
    CDevControls* dev = NewColumn(list.count ? list.Head() : kwType::kNoOptions, c.title);
    ASSERT_TRUE(dev->IsValid());
    EXPECT_EQ(dev->GetWindowWidth(), c.wantWidth);
    EXPECT_EQ(dev->GetXStart(), c.wantXStart);
    EXPECT_STREQ(dev->GetTitle(), c.wantTitle);
  }
}

// An embedded column is a panel of its parent: placed by the start options as given (even a
// negative x), with no bar offset and never a close box.
TEST_F(DevControls, AnEmbeddedColumnIsAPanelWithoutCloseBox) {
  QUOR_WATCHDOG(60);
  CWindow* parent = NewWindow(600, 500);
  stKwList_t<4> list;
  list.Add(kw::Option204(true)).Add(kw::PadX(-5)).Add(kw::PadY(20)).Add(kw::BgColor(RgbColor(10, 80, 10)));
  auto* dev = new CDevControls(parent, "panel", list.Head());
  WaitIdle();
  ASSERT_TRUE(dev->IsValid());
  EXPECT_TRUE(dev->IsEmbedded());
  EXPECT_FALSE(dev->HasCloseBox());
  EXPECT_EQ(dev->GetXStart(), 10);
  EXPECT_EQ(dev->GetNextY(), 20);
  HWND hwnd = HandleOf(dev);
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(parent->GetWindowHandle(), &origin);
  EXPECT_EQ(r.left - origin.x, -5);
  EXPECT_EQ(r.top - origin.y, 20);
  EXPECT_EQ(dev->GetWindow()->GetClientSize().cx, 250);
  EXPECT_TRUE(dev->SetNextY(40));
  EXPECT_EQ(dev->GetNextY(), 40);
  EXPECT_TRUE(dev->SetAutoCloseX(true));  // nothing to change on a panel
  EXPECT_FALSE(dev->HasCloseBox());
  DestroyWindow(parent);
}

// The engine's two switches: flagging a window as a column, and its hold on the program.
TEST_F(DevControls, TheEngineCountsAColumnOnlyWhileItHolds) {
  QUOR_WATCHDOG(60);
  CWinEngine* engine = Engine();
  EXPECT_FALSE(engine->SetDevWindowFlags(-1, true));
  EXPECT_FALSE(engine->SetDevWindowFlags(100000, true));
  EXPECT_FALSE(engine->SetKeepAlive(nullptr, true));
  CWindow* w = NewWindow(200, 100);
  w->Show(true);
  w->SetPrimaryWindow(true);
  WaitIdle();
  const int primary = PrimaryCount(), held = HeldCount();
  ASSERT_GE(primary, 1);
  ASSERT_TRUE(engine->SetDevWindowFlags(w->GetWindowIndex() - 1, false));
  EXPECT_EQ(w->GetEngineRecord()->isDevWindow, 1);
  EXPECT_EQ(PrimaryCount(), primary - 1);
  EXPECT_EQ(HeldCount(), held);
  ASSERT_TRUE(engine->SetKeepAlive(w->GetEngineRecord(), true));
  EXPECT_EQ(HeldCount(), held + 1);
  w->Show(false);
  WaitIdle();
  EXPECT_EQ(HeldCount(), held);
  DestroyWindow(w);
}

TEST_F(DevControls, TheEmptyColumnRefusesEverything) {
  CDevControls& empty = CDevControls::Empty();
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetWindow(), nullptr);
  EXPECT_FALSE(empty.SetLocation(1, 2));
  EXPECT_FALSE(empty.SetNextY(3));
  EXPECT_FALSE(empty.Show(true));
  EXPECT_FALSE(empty.SetBgColor("red", nullptr, true));
  EXPECT_FALSE(empty.SetCloseable(true, true));
  EXPECT_FALSE(empty.WindowClosed(true));
  EXPECT_EQ(empty.AddButton("b"), &CButton::Empty());
  EXPECT_EQ(empty.AddSlider("s"), &CSlider::Empty());
  EXPECT_EQ(empty.AddWindow("w", 2), &CWindow::Fallback());
  ButtonGroup group;
  EXPECT_EQ(empty.AddRadioButtons(group, "a\nb").groupId, 0);
  EXPECT_FALSE(empty.AddBitmap(stBitmap24_t{}, "caption"));
  // An invalid window hands out the same empty column.
  CWindow unbound;
  EXPECT_EQ(unbound.NewDevControls(), &CDevControls::Empty());
}

// [SECTION] Frame and background

TEST_F(DevControls, TheFrameShowsBarTitleCloseBoxAndGradient) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn(kwType::kNoOptions, "Frame");
  CButton* b = dev->AddButton("Go");
  ASSERT_NE(b, &CButton::Empty());
  for (int i = 0; i < 12; i++) dev->AddSlider(nullptr);
  WaitIdle();
  HWND hwnd = HandleOf(dev);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  SIZE client = dev->GetWindow()->GetClientSize();
  EXPECT_EQ(client.cx, 410);
  EXPECT_EQ(client.cy, dev->GetNextY());
  // Bar blue behind the title, the close box at the right end, a grey gradient below.
  EXPECT_EQ(Pixel(dev, 200, 3), Bgrx(RGB(14, 101, 198)));
  RECT box = dev->GetCloseBoxRect();
  EXPECT_EQ(box.left, 410 - 15);
  EXPECT_NE(Pixel(dev, box.left + 7, 8), Bgrx(RGB(14, 101, 198)));
  uint32_t high = Pixel(dev, 400, 30), low = Pixel(dev, 400, std::min<int>(client.cy - 2, 700));
  EXPECT_GT(high & 0xFF, low & 0xFF);  // lighter at the top
  SaveWindowPng(hwnd, "dev_controls_frame.png");
}

TEST_F(DevControls, BackgroundColourTexts) {
  QUOR_WATCHDOG(60);
  struct {
    const char* text;
    bool ok;
    RgbColor top, bottom;
  } cases[] = {
      {"red,blue", true, RgbColor(255, 0, 0), RgbColor(0, 0, 255)},
      {"Red", true, RgbColor(255, 0, 0), RgbColor(255, 0, 0)},
      {"nosuchcolour", false, RgbColor(72, 72, 72), RgbColor(32, 32, 32)},
      {"", false, RgbColor(72, 72, 72), RgbColor(32, 32, 32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CDevControls* dev = NewColumn();
    EXPECT_EQ(dev->SetBgColor(c.text, nullptr, true), c.ok);
    EXPECT_EQ(dev->GetBgColor1().ToColorRef(), c.top.ToColorRef());
    EXPECT_EQ(dev->GetBgColor2().ToColorRef(), c.bottom.ToColorRef());
  }
  // A second text names the bottom colour.
  CDevControls* dev = NewColumn();
  EXPECT_TRUE(dev->SetBgColor("green", "yellow", true));
  EXPECT_EQ(dev->GetBgColor2().ToColorRef(), RgbColor(255, 255, 0).ToColorRef());
  // The GDI background is the two colours' mean, each sum limited to 255 first.
  EXPECT_TRUE(dev->SetBgColor(RgbColor(200, 200, 200), RgbColor(100, 100, 100), true));
  EXPECT_EQ(dev->GetWindow()->GetBgColor().ToColorRef(), RgbColor(127, 127, 127).ToColorRef());
  EXPECT_FALSE(dev->SetBgColor(RgbColor(-1, -1, -1), true));
}

TEST_F(DevControls, ColoursPaintTopAndBottomAndTheBarCanGo) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  const int firstRow = dev->GetNextY();
  ASSERT_TRUE(dev->SetBgColor("red,blue", nullptr, false));
  // Without the bar nothing was placed yet, so the first row moves up by the bar's height.
  EXPECT_EQ(dev->GetNextY(), firstRow - 17);
  for (int i = 0; i < 30; i++) dev->AddSlider(nullptr);
  WaitIdle();
  uint32_t top = Pixel(dev, 405, 1);
  EXPECT_GT((top >> 16) & 0xFF, 240u);  // red
  EXPECT_LT(top & 0xFF, 20u);
  SIZE client = dev->GetWindow()->GetClientSize();
  ASSERT_GT(client.cy, 790);
  uint32_t bottom = Pixel(dev, 405, 797);
  EXPECT_GT((bottom & 0xFF), 200u);  // blue
  EXPECT_LT((bottom >> 16) & 0xFF, 30u);
  SaveWindowPng(HandleOf(dev), "dev_controls_red_blue.png");
}

// Past the gradient's bottom edge the background is left alone: a placement there repaints
// nothing above its own row.
TEST_F(DevControls, APlacementBelowTheGradientPaintsNothingAboveIt) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("first");
  ASSERT_TRUE(dev->SetNextY(790));
  dev->AddButton("+far");  // makes the window tall enough, then a marker goes under the next row
  WaitIdle();
  stColorGradient_t red = stColorGradient_t::FromRgb(RgbColor(255, 0, 0));
  dev->GetWindow()->FillRectangleFast(300, 790, 20, 20, red, red);
  dev->GetWindow()->Update(0);
  ASSERT_TRUE(dev->SetNextY(795));
  dev->AddButton("last");
  WaitIdle();
  EXPECT_EQ(Pixel(dev, 310, 800), Bgrx(RGB(255, 0, 0)));
  if (HasFailure()) SaveWindowPng(HandleOf(dev), "dev_controls_below_gradient.png");
}

// [SECTION] Closing

TEST_F(DevControls, TheCloseBoxReportsAndHidesOnlyWhenForced) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  HWND hwnd = HandleOf(dev);
  ASSERT_TRUE(dev->HasCloseBox());
  EXPECT_FALSE(dev->WindowClosed(false));
  ClickCloseBox(dev);
  EXPECT_TRUE(dev->WindowClosed(false));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // Showing it again clears the closed state.
  EXPECT_TRUE(dev->Show(true));
  EXPECT_FALSE(dev->WindowClosed(false));
  // The application's notice that no visible window is left forces the close.
  Engine()->NotifyAllWindows(-1);
  WaitIdle();
  EXPECT_TRUE(dev->IsCloseBoxForced());
  ClickCloseBox(dev);
  EXPECT_TRUE(dev->WindowClosed(false));
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(DevControls, AClickBesideTheCloseBoxIsNoClose) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  RECT box = dev->GetCloseBoxRect();
  ClickAt(HandleOf(dev), box.left - 3, 5);
  ClickAt(HandleOf(dev), 100, 5);
  EXPECT_FALSE(dev->WindowClosed(false));
}

TEST_F(DevControls, WindowClosedMakesOneCloseButton) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  EXPECT_FALSE(dev->WindowClosed(true));
  CButton* close = dev->GetCloseButton();
  ASSERT_NE(close, nullptr);
  size_t items = dev->GetItems().size();
  EXPECT_FALSE(dev->WindowClosed(true));
  EXPECT_EQ(dev->GetCloseButton(), close);
  EXPECT_EQ(dev->GetItems().size(), items);
  char caption[32] = {};
  GetWindowTextA(close->GetWindowHandle(), caption, sizeof(caption));
  EXPECT_STREQ(caption, "   Close   ");
  ClickCentre(close->GetWindowHandle());
  EXPECT_TRUE(dev->WindowClosed(false));
  EXPECT_FALSE(IsWindowVisible(HandleOf(dev)));
}

TEST_F(DevControls, NotCloseableRemovesTheBoxAndHidesTheButton) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  dev->SetCloseable(true, true);
  ASSERT_NE(dev->GetCloseButton(), nullptr);
  EXPECT_TRUE(dev->SetCloseable(false, false));
  EXPECT_FALSE(dev->HasCloseBox());
  EXPECT_FALSE(IsWindowVisible(dev->GetCloseButton()->GetWindowHandle()));
  // A click where the box was closes nothing.
  ClickAt(HandleOf(dev), 405, 8);
  EXPECT_FALSE(dev->HasCloseBox());
  EXPECT_FALSE(dev->WindowClosed(false));
}

TEST_F(DevControls, CleanListText) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\r\nb\n\n\nc", "a\nb\nc"},
      {"\n\n  a\n", "  a"},
      {"a\r\r\nb", "a\nb"},
      {"\x01x\x02", "x"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in ? c.in : "(null)");
    EXPECT_STREQ(CDevControls::CleanListText(c.in).GetText(), c.out);
  }
  // A long list text comes through whole, its blank lines dropped.
  std::string in, out;
  for (int i = 0; i < 50000; i++) in += "item\r\n\n", out += i ? "\nitem" : "item";
  EXPECT_EQ(std::string(CDevControls::CleanListText(in.c_str()).GetText()), out);
}

// [SECTION] The event pump

// A column of the main window keeps the pump running while it is shown and no primary window is
// open: the pump tells it so (its close box now closes it), goes on through the column's events,
// and ends once the close box hides it.
TEST_F(DevControls, AHeldColumnKeepsGetEventRunningUntilClosed) {
  QUOR_WATCHDOG(120);
  CDevControls* dev = NewColumn();
  CButton* button = dev->AddButton("b");
  ASSERT_EQ(PrimaryCount(), 0);
  ASSERT_EQ(HeldCount(), 1);
  std::atomic<int> events{0};
  std::atomic<bool> ended{false};
  std::thread pump([&] {
    while (CQuorkit::GetEvent(true)) events++;
    ended = true;
  });
  while (events.load() < 1) Sleep(1);
  for (int i = 0; i < 3; i++) {
    int before = events.load();
    ClickCentre(button->GetWindowHandle());
    while (events.load() <= before && !ended.load()) Sleep(1);
    ASSERT_FALSE(ended.load());
  }
  EXPECT_TRUE(dev->IsCloseBoxForced());
  EXPECT_FALSE(dev->WindowClosed(false));
  ClickCloseBox(dev);
  pump.join();
  EXPECT_TRUE(ended.load());
  EXPECT_TRUE(dev->WindowClosed(false));
  EXPECT_FALSE(IsWindowVisible(HandleOf(dev)));
}

TEST_F(DevControls, WaitPendingLastsUntilTheCloseBoxIsClicked) {
  QUOR_WATCHDOG(120);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    CQuorkit::WaitPending(0);
    done = true;
  });
  // The wait tells the column no primary window is left: its close box now closes it.
  while (!dev->IsCloseBoxForced()) Sleep(1);
  EXPECT_FALSE(done.load());
  ClickCloseBox(dev);
  waiter.join();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(IsWindowVisible(HandleOf(dev)));
}

TEST_F(DevControls, WithAutoCloseTheColumnHoldsNothing) {
  QUOR_WATCHDOG(60);
  CDevControls* dev = NewColumn();
  dev->AddButton("b");
  ASSERT_EQ(HeldCount(), 1);
  EXPECT_TRUE(dev->SetAutoClose(true));
  EXPECT_EQ(HeldCount(), 0);
  EXPECT_TRUE(dev->IsAutoClose());
  EXPECT_EQ(CQuorkit::WaitPending(0), 0);
  CQuorkit::GetEvent(true);  // the first call answers at once
  EXPECT_FALSE(CQuorkit::GetEvent(true));
  // With auto-close the close box hides the column at once.
  ClickCloseBox(dev);
  EXPECT_FALSE(IsWindowVisible(HandleOf(dev)));
  EXPECT_TRUE(dev->WindowClosed(false));
  EXPECT_TRUE(dev->SetAutoClose(false));
  EXPECT_EQ(dev->GetWindow()->GetEngineRecord()->isPrimary2, 1);
}

// [SECTION] The application's forwards

TEST_F(DevControls, TheDefaultColumnIsMadeByTheFirstDevCall) {
  QUOR_WATCHDOG(60);
  Engine();
  // The default column is kept for the process: a repeat of this test finds the one it made before
  // and must see it reused.
  CDevControls* earlier = CQuorkit::DefaultDevControls();
  const size_t items = earlier ? earlier->GetItems().size() : 0;
  if (!earlier) {
    EXPECT_FALSE(CQuorkit::DevWindowClosed(false));
  }
  CButton* b = CQuorkit::DevButton("one");
  ASSERT_NE(b, &CButton::Empty());
  CDevControls* dev = CQuorkit::DefaultDevControls();
  ASSERT_NE(dev, nullptr);
  if (earlier) {
    EXPECT_EQ(dev, earlier);
  }
  CQuorkit::DevSlider("two");
  EXPECT_EQ(CQuorkit::DefaultDevControls(), dev);
  EXPECT_EQ(dev->GetItems().size(), items + 2);
  EXPECT_TRUE(CQuorkit::DevSetNextY(100));
  EXPECT_EQ(dev->GetNextY(), 117);
  RgbColor top;
  EXPECT_TRUE(CQuorkit::DevSetBgColor("navy,black", &top, true));
  EXPECT_EQ(top.ToColorRef(), RgbColor(0, 0, 128).ToColorRef());
  // A column stays closed once closed: the round that made it checked its closing.
  if (earlier) return;
  EXPECT_FALSE(CQuorkit::DevWindowClosed(false));
  EXPECT_TRUE(dev->HasCloseBox());
  EXPECT_FALSE(CQuorkit::DevWindowClosed(true));
  EXPECT_NE(dev->GetCloseButton(), nullptr);
  ClickCentre(dev->GetCloseButton()->GetWindowHandle());
  EXPECT_TRUE(CQuorkit::DevWindowClosed(false));
}

TEST_F(DevControls, NewDevWindowPlacesAFurtherColumn) {
  QUOR_WATCHDOG(60);
  Engine();
  // The default column, made by an earlier Dev call in this process or not, is no concern of it.
  CDevControls* defaultColumn = CQuorkit::DefaultDevControls();
  CDevControls* a = CQuorkit::NewDevWindow(100, 120);
  CDevControls* b = CQuorkit::NewDevWindow();
  ASSERT_TRUE(a->IsValid());
  ASSERT_TRUE(b->IsValid());
  EXPECT_NE(a, b);
  RECT r{};
  GetWindowRect(HandleOf(a), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  GetWindowRect(HandleOf(b), &r);
  EXPECT_EQ(r.left, 1000);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(CQuorkit::DefaultDevControls(), defaultColumn);
}
