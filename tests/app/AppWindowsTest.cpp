// The application's top-level windows: the creation defaults (place, size, shown, primary, no
// sizing frame), the options that change them, the two forms' size rules, the defaults taken from
// the defaults file, the desktop size and the main window's wake-up.
#include <gtest/gtest.h>

#include "app/CQuorkit.h"
#include "app/Defaults.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "platform/testing/TestEntry.h"
#include "support/WaitIdle.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::WaitIdle;

namespace {

// Closes a test's window, so that counts of visible windows start from nothing in the next test.
struct stClosing_t {
  CWindow* window;
  // Runs at scope exit, so a fatal ASSERT that returns early still closes the window. The fallback
  // window is a shared object and is left alone. When a test holds several of these, they close in
  // reverse order of creation.
  ~stClosing_t() {
    if (window && window != &CWindow::Fallback()) window->CloseWindow();
    WaitIdle();
  }
};

bool HasSizingFrame(CWindow* w) {
  return (GetWindowLongW(w->GetWindowHandle(), GWL_STYLE) & WS_THICKFRAME) != 0;
}

// A window without an engine record counts as not primary. A test that expects false must
// therefore check isValid() first, or a failed creation would pass as a non-primary window.
bool IsPrimary(CWindow* w) {
  stEngineWindow_t* record = w->GetEngineRecord();
  return record && record->isPrimary;
}

SIZE Client(CWindow* w) { return w->GetWindowSize(false); }

// A size option written with float cells only, as a caller holding floats writes it.
kwType::ckw FloatSize(float width, float height) {
  // The record starts zeroed and just the two float cells are flagged as present, so the reader of
  // the option has to take the size from them and not from integer cells.
  return kwType::ckw(kwId::Size, [&](kwType::ckw& e) {
    stKwSize_t s{};
    s.floatWidth = width, s.hasFloatWidth = 1;
    s.floatHeight = height, s.hasFloatHeight = 1;
    e.Put(s);
  });
}

// Created with no options, so each value checked here is a built-in default: a client area of 1200
// by 800 at (50, 50).
TEST(AppWindows, PlainWindowIsPlacedSizedShownPrimaryAndFixed) {
  CWindow* w = CQuorkit::NewWindow();
  stClosing_t closing{w};
  ASSERT_TRUE(w->isValid());
  WaitIdle();
  EXPECT_EQ(Client(w).cx, 1200);
  EXPECT_EQ(Client(w).cy, 800);
  POINT at = w->GetWinLocation();
  EXPECT_EQ(at.x, 50);
  EXPECT_EQ(at.y, 50);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(IsPrimary(w));
  EXPECT_FALSE(HasSizingFrame(w));
}

TEST(AppWindows, OptionsChangeFrameVisibilityAndPlace) {
  CWindow* resizable = CQuorkit::NewWindow(kw::ResizeOk(true));
  stClosing_t c1{resizable};
  EXPECT_TRUE(HasSizingFrame(resizable));

  CWindow* hidden = CQuorkit::NewWindow(kw::Hidden(true));
  stClosing_t c2{hidden};
  WaitIdle();
  EXPECT_FALSE(hidden->isVisible());

  CWindow* placed = CQuorkit::NewWindow(kw::Pos(POINT{70, 90}));
  stClosing_t c3{placed};
  POINT at = placed->GetWinLocation();
  EXPECT_EQ(at.x, 70);
  EXPECT_EQ(at.y, 90);
}

// Both sources give a title to the first window, and looking it up by the argument's text shows
// which one won. The second window has just the option, which must then be used.
TEST(AppWindows, TitleFormTakesTheTitleArgumentBeforeTheOption) {
  CWindow* titled = CQuorkit::NewWindow("Argument title", kw::Title("Option title"));
  stClosing_t c1{titled};
  WaitIdle();
  EXPECT_EQ(quor_test_find_window("Argument title"), (uintptr_t)titled->GetWindowHandle());

  CWindow* fromOption = CQuorkit::NewWindow(kw::Title("Option title"));
  stClosing_t c2{fromOption};
  WaitIdle();
  EXPECT_EQ(quor_test_find_window("Option title"), (uintptr_t)fromOption->GetWindowHandle());
}

TEST(AppWindows, NonPrimaryWindowIsNotCountedAsPrimary) {
  CWindow* w = CQuorkit::NewNonPrimaryWindow();
  stClosing_t closing{w};
  ASSERT_TRUE(w->isValid());
  EXPECT_FALSE(IsPrimary(w));
}

// One row of the size table. Width and height are passed on just when positionForm is set; the
// other form takes its size from the options or the defaults.
struct stSizeCase_t {
  const char* name;
  bool positionForm;
  int width, height;  // the position form's arguments
  bool sizeOption, floatSize, fullScreen;
  int expectWidth, expectHeight;  // 0: the desktop's
};

TEST(AppWindows, SizeRules) {
  SIZE desktop = CQuorkit::GetDesktopSize();
  const stSizeCase_t cases[] = {
      {"full screen takes the desktop", false, 0, 0, false, false, true, 0, 0},
      {"full screen keeps an explicit size", false, 0, 0, true, false, true, 640, 480},
      {"float size is truncated", false, 0, 0, true, true, false, 640, 480},
      {"position form: 0 width becomes 1200", true, 0, 500, false, false, false, 1200, 500},
      {"position form: size option wins", true, 300, 200, true, false, false, 640, 480},
      {"position form: arguments", true, 300, 200, false, false, false, 300, 200},
  };
  // Each pass opens one window and closes it before the next. For example, the float row passes
  // 640.7 by 480.2 and expects 640 by 480, where rounding would give a width of 641.
  for (const stSizeCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    stKwList_t<5> options;
    if (c.sizeOption) options.Add(c.floatSize ? FloatSize(640.7f, 480.2f) : kw::Size(SIZE{640, 480}));
    if (c.fullScreen) options.Add(kw::FullScreen(true));
    // An empty list has no first option to pass, so the shared "no options" value stands in for
    // it.
    const kwType::ckw& head = options.count ? options.Head() : kwType::kNoOptions;
    CWindow* w =
        c.positionForm ? CQuorkit::NewWindowAt(10, 10, c.width, c.height, head) : CQuorkit::NewWindow(head);
    stClosing_t closing{w};
    ASSERT_TRUE(w->isValid());
    WaitIdle();
    // Full screen without a size option is compared with the desktop, so it is measured with
    // GetWindowSize(true). The other rows, including full screen with an explicit size, state a
    // client size.
    SIZE size = c.fullScreen && !c.sizeOption ? w->GetWindowSize(true) : Client(w);
    EXPECT_EQ(size.cx, c.expectWidth ? c.expectWidth : desktop.cx);
    EXPECT_EQ(size.cy, c.expectHeight ? c.expectHeight : desktop.cy);
  }
}

TEST(AppWindows, DefaultsFileTitleReachesNewWindows) {
  // This is a reference to settings shared by the process. They are put back right after the
  // creation call and before the first check, so a failure cannot leak the title into later tests.
  // The title from the defaults wins even over the title argument.
  stAppDefaults_t& d = AppDefaults();
  d.titleSet = true;
  d.title = "Title from defaults";
  CWindow* w = CQuorkit::NewWindow("Own title");
  d.titleSet = false;
  d.title = "";
  stClosing_t closing{w};
  WaitIdle();
  EXPECT_EQ(quor_test_find_window("Title from defaults"), (uintptr_t)w->GetWindowHandle());
}

TEST(AppWindows, PendingOptionTextOfTheMainWindowShapesTheWindow) {
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  main->SetOptionText("AutoUpdate=3");
  CWindow* w = CQuorkit::NewWindow();
  // The text stays on the shared main window until it is cleared, so it is removed before the
  // checks. Otherwise windows made by later tests would pick up the same option.
  main->SetOptionText(nullptr);
  stClosing_t closing{w};
  ASSERT_TRUE(w->isValid());
  // The option's value 3 is not stored as it stands: it shows in the new window's record as
  // immediateUpdate being 1.
  EXPECT_EQ(w->GetEngineRecord()->immediateUpdate.load(), 1);
}

TEST(AppWindows, DesktopSizeIsTheDesktopClientArea) {
  RECT rc{};
  ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &rc));
  SIZE size = CQuorkit::GetDesktopSize();
  EXPECT_EQ(size.cx, rc.right - rc.left);
  EXPECT_EQ(size.cy, rc.bottom - rc.top);
  EXPECT_GT(size.cx, 0);
}

TEST(AppWindows, MainWindowWakeUpRaisesAnEvent) {
  ASSERT_NE(CQuorkit::GetStaticQuorkit()->GetMainWindow(), nullptr);
  // Takes an event that an earlier test may have left, so that the true answer below comes from
  // this wake-up. Passing true just peeks, and the last call takes the event so that later tests
  // do not see it.
  CQuorkit::EventPending(false);
  EXPECT_TRUE(CQuorkit::PostMainWindowEvent());
  EXPECT_TRUE(CQuorkit::EventPending(true));
  CQuorkit::EventPending(false);
}

}  // namespace
