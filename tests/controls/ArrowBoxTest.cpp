// The arrow box of an edit box: where it goes beside the box, the notch each arrow sends (and
// keeps sending while held), a disabled box left alone, showing and hiding with the box, the
// white arrows it draws, and the answers of a box without arrows.
#include "controls/ArrowBox.h"

#include <gtest/gtest.h>

#include "FrontEndKit.h"
#include "controls/EmptyControls.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CEditBox* NewSizedEditBox(CWindow* w, int x, int y, int width, int height) {
  int id = Engine()->NewEditBox(w->GetWindowIndex(), x, y, width, height, "", false);
  EXPECT_GT(id, 0);
  auto* e = new CEditBox;
  e->Attach(id, w, Engine());
  // The creator fits the height to the font, and the box answers its inner size (inside a
  // one-pixel border): the window is made that much larger.
  e->SetSize(width + 2, height + 2);
  WaitIdle();
  return e;
}

// The arrows repeat at once while held, and a click's press and release come in two steps: the
// first repeat is put off, so that a click is one press whatever the machine's load.
void OneNotchPerClick(CEditBox* e) {
  e->GetArrowBox()->GetUpButton()->SetAutoRepeat(0, 60000);
  e->GetArrowBox()->GetDownButton()->SetAutoRepeat(0, 60000);
}

HWND UpOf(CEditBox* e) { return e->GetArrowBox()->GetUpButton()->GetWindowHandle(); }
HWND DownOf(CEditBox* e) { return e->GetArrowBox()->GetDownButton()->GetWindowHandle(); }

}  // namespace

TEST(ArrowBox, SitsAtTheRightEdgeCentredOnTheBox) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CEditBox* e = NewSizedEditBox(w, 100, 50, 80, 21);
  ASSERT_EQ(e->GetHeight(), 21);
  ASSERT_EQ(e->GetWidth(), 80);
  ASSERT_TRUE(e->AddArrowBox(nullptr));
  CArrowBox* a = e->GetArrowBox();
  ASSERT_TRUE(a && a->IsReady());
  // The package's masks are 12 x 8: y = 21 / 2 + 50 - 8, and one spare row for the odd height.
  EXPECT_EQ(a->GetLocation(), (int64_t)180 | ((int64_t)52 << 32));
  EXPECT_EQ(a->GetSize(), (int64_t)12 | ((int64_t)17 << 32));
  EXPECT_EQ(a->GetDownButton()->GetLocation(), (int64_t)9 << 32);
  EXPECT_EQ(a->GetUpButton()->GetLocation(), 0);
  // With its arrows the box is wider, as high as before, and starts no higher than they do.
  EXPECT_EQ(e->GetWidth(), 92);
  EXPECT_EQ(e->GetHeight(), 21);
  EXPECT_EQ(e->GetLocation(false), (int64_t)100 | ((int64_t)50 << 32));
  // A second call keeps the arrows it has.
  EXPECT_TRUE(e->AddArrowBox(nullptr));
  EXPECT_EQ(e->GetArrowBox(), a);
  DestroyWindow(w);
}

// The up arrow is a notch away from the user, the down arrow one toward; the box's wheel steps
// decide what each does: here up adds the first step (+1), down the second (-1), within 0..10.
TEST(ArrowBox, EachPressStepsTheBoxOneNotch) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CEditBox* e = NewSizedEditBox(w, 20, 20, 60, 21);
  ASSERT_TRUE(e->SetMouseWheel(1, -1, 0, 10));
  ASSERT_TRUE(e->AddArrowBox(nullptr));
  OneNotchPerClick(e);
  const struct {
    const char* name;
    const char* start;
    bool up;
    const char* after;
    bool returned;
  } cases[] = {
      {"up inside", "5", true, "6", true},
      {"down inside", "5", false, "4", true},
      {"up at the top", "10", true, "10", false},
      {"down at the bottom", "0", false, "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e->ReturnPressed(false);
    e->MouseWheelMoved(false);
    SetWindowTextA(e->GetWindowHandle(), c.start);
    ClickCentre(c.up ? UpOf(e) : DownOf(e));
    EXPECT_EQ(TextOf(e->GetWindowHandle()), c.after);
    // An accepted step counts as a Return; one held at an end only reports the wheel.
    EXPECT_EQ(e->ReturnPressed(false), c.returned);
    EXPECT_EQ(e->MouseWheelMoved(false), !c.returned);
  }
  // A disabled box ignores its arrows.
  SetWindowTextA(e->GetWindowHandle(), "5");
  ASSERT_TRUE(e->Disable(true));
  ClickCentre(UpOf(e));
  ClickCentre(DownOf(e));
  EXPECT_EQ(TextOf(e->GetWindowHandle()), "5");
  EXPECT_FALSE(e->ReturnPressed(true));
  DestroyWindow(w);
}

TEST(ArrowBox, HoldingAnArrowRepeatsItsNotch) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CEditBox* e = NewSizedEditBox(w, 20, 20, 60, 21);
  ASSERT_TRUE(e->SetMouseWheel(1, -1, 0, 1000));
  ASSERT_TRUE(e->AddArrowBox(nullptr));
  SetWindowTextA(e->GetWindowHandle(), "100");
  POINT p = ScreenOf(UpOf(e), 5, 3);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  // The press and at least three repeats; the watchdog ends a wait that never ends.
  while (std::atoi(TextOf(e->GetWindowHandle()).c_str()) < 104) Sleep(1);
  quor_test_button_up(0, p.x, p.y);
  WaitIdle();
  int held = std::atoi(TextOf(e->GetWindowHandle()).c_str());
  // Released, it stays where it got to; each step was one notch up.
  WaitIdle();
  EXPECT_EQ(std::atoi(TextOf(e->GetWindowHandle()).c_str()), held);
  EXPECT_GE(held, 104);
  DestroyWindow(w);
}

TEST(ArrowBox, ShowsWithTheBoxAndStaysWhenTheBoxHides) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(200, 100);
  int id = Engine()->NewEditBox(w->GetWindowIndex(), 20, 20, 60, 21, "", true);
  auto* e = new CEditBox;
  e->Attach(id, w, Engine());
  ASSERT_TRUE(e->AddArrowBox(nullptr));
  HWND arrows = e->GetArrowBox()->GetChildWindow()->GetWindowHandle();
  EXPECT_TRUE(IsWindowVisible(arrows));
  EXPECT_FALSE(IsWindowVisible(e->GetWindowHandle()));
  EXPECT_TRUE(e->Show());
  EXPECT_TRUE(IsWindowVisible(e->GetWindowHandle()));
  EXPECT_TRUE(e->Hide(true));
  EXPECT_FALSE(IsWindowVisible(e->GetWindowHandle()));
  EXPECT_TRUE(IsWindowVisible(arrows));
  DestroyWindow(w);
}

// The arrows are white shapes over the window's own colour.
TEST(ArrowBox, DrawsWhiteArrowsOverTheWindow) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(200, 100);
  w->Cls(RgbColor(22, 44, 133));
  w->Update(0);
  CEditBox* e = NewSizedEditBox(w, 20, 20, 60, 21);
  SetWindowTextA(e->GetWindowHandle(), "128");
  ASSERT_TRUE(e->AddArrowBox(nullptr));
  WaitIdle();
  SaveWindowPng(w->GetWindowHandle(), "arrow_box.png");
  // The up arrow's body (mask column 6, a few rows under its tip) and the window beside it.
  int64_t at = e->GetArrowBox()->GetLocation();
  int ax = (int32_t)at, ay = (int32_t)(at >> 32);
  uint32_t body = ScreenPixel(w->GetWindowHandle(), ax + 6, ay + 5);
  uint32_t downBody = ScreenPixel(w->GetWindowHandle(), ax + 6, ay + 8 + 1 + 3);
  uint32_t corner = ScreenPixel(w->GetWindowHandle(), ax, ay);
  EXPECT_EQ(body, 0xFFFFFFu);
  EXPECT_EQ(downBody, 0xFFFFFFu);
  EXPECT_EQ(corner, Bgrx(RGB(22, 44, 133)));
  DestroyWindow(w);
}

TEST(ArrowBox, WithoutABoxOrWindowNothingIsBuilt) {
  QUOR_WATCHDOG(60);
  EXPECT_FALSE(CEditBox::Empty().AddArrowBox(nullptr));
  EXPECT_EQ(CEditBox::Empty().GetArrowBox(), nullptr);
  CArrowBox lone(nullptr, nullptr);
  EXPECT_FALSE(lone.IsReady());
  EXPECT_EQ(lone.GetLocation(), 0);
  lone.Show();
  EXPECT_TRUE(lone.Refresh());
}
