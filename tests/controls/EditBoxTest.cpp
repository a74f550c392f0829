// The edit box front end: Return and wheel flags peeked and taken, a Return consumed together with
// the press it gave its button (from either side), validation results and their messages, wheel
// stepping in both directions, number reads, the Return mirror, and the unbound answers.
#include "controls/EditBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "FrontEndKit.h"
#include "controls/EmptyControls.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

stEditBoxData_t& BlockOf(CEditBox* e) {
  return Engine()->FindControl(e->GetControlId() - 1)->Block<stEditBoxData_t>();
}

// Gives the box the focus with a click, replaces its text by typing, then presses Return.
void EnterText(CEditBox* e, const char* text) {
  ClickCentre(e->GetWindowHandle());
  SetWindowTextA(e->GetWindowHandle(), "");
  if (*text) Type(text);
  Key(VK_RETURN);
}

TEST(EditBox, ReturnIsPeekedThenTakenWithItsKeyEvent) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  EXPECT_FALSE(e->ReturnPressed(true));
  ClickCentre(e->GetWindowHandle());
  Type("x");
  // A key other than Return sets only the key event.
  EXPECT_FALSE(e->ReturnPressed(true));
  EXPECT_EQ(Flag(BlockOf(e).keyEvent), 1);
  Key(VK_RETURN);
  EXPECT_TRUE(e->ReturnPressed(true));
  EXPECT_TRUE(e->ReturnPressed(true));
  EXPECT_TRUE(e->ReturnPressed(false));
  EXPECT_EQ(Flag(BlockOf(e).keyEvent), 0);
  EXPECT_FALSE(e->ReturnPressed(false));
  EXPECT_FALSE(e->ReturnPressed(true));
  DestroyWindow(w);
}

// A Return that presses the box's button is one event: taking it from either side takes both.
TEST(EditBox, TakingTheReturnOrThePressConsumesBoth) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CButton* ok = NewButton(w, 0, 200, 10, L"OK", "Name=OKButton");
  CEditBox* e = NewEditBox(w, 10, 10, "Button=OKButton");
  struct {
    const char* side;
    bool (*take)(CEditBox*, CButton*);
    bool (*other)(CEditBox*, CButton*);
  } cases[] = {
      {"Return taken", [](CEditBox* box, CButton*) { return box->ReturnPressed(false); },
       [](CEditBox*, CButton* b) { return b->Pressed(true); }},
      {"press taken", [](CEditBox*, CButton* b) { return b->Pressed(false); },
       [](CEditBox* box, CButton*) { return box->ReturnPressed(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    EnterText(e, "7");
    EXPECT_TRUE(e->ReturnPressed(true));
    EXPECT_TRUE(ok->Pressed(true));
    EXPECT_TRUE(c.take(e, ok));
    EXPECT_FALSE(c.other(e, ok));
  }
  // A press by mouse is the button's own: taking a later Return leaves it.
  EnterText(e, "8");
  ok->Pressed(false);
  ClickCentre(ok->GetWindowHandle());
  EnterText(e, "9");
  EXPECT_TRUE(e->ReturnPressed(false));
  DestroyWindow(w);
}

// Takes the box's Return at the moment its button is being pressed: the caller's take landing
// between the Return and the press it gives.
class CTakeReturnOnPress : public CButtonHandler {
 public:
  // The box whose Return it takes; a repeat round hands it its own box.
  void Watch(CEditBox* box) {
    m_box = box;
    taken = false;
  }
  int OnButtonPress() override {
    taken = m_box->ReturnPressed(false);
    return 1;
  }
  std::atomic<bool> taken{false};

 private:
  CEditBox* m_box = nullptr;
};

TEST(EditBox, AReturnTakenBeforeItsPressArrivesTakesThePressToo) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 200);
  CButton* ok = NewButton(w, 0, 200, 10, L"OK", "Name=GoButton");
  CEditBox* e = NewEditBox(w, 10, 10, "Button=GoButton");
  // Outlives the button, as the front ends do.
  static CTakeReturnOnPress handler;
  handler.Watch(e);
  EXPECT_TRUE(ok->SetHandler(&handler, nullptr));
  EnterText(e, "1");
  EXPECT_TRUE(handler.taken.load());
  EXPECT_FALSE(ok->Pressed(true));
  EXPECT_FALSE(e->ReturnPressed(true));
  // A click of its own still presses the button.
  ok->SetHandler(nullptr, nullptr);
  ClickCentre(ok->GetWindowHandle());
  EXPECT_TRUE(ok->Pressed(false));
  DestroyWindow(w);
}

TEST(EditBox, AnInvalidReturnExplainsItselfAndSetsNothing) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 420);
  // Each range case: how the box is limited, the text entered, the box's caption and text.
  struct {
    const char* name;
    void (*limit)(CEditBox*);
    const char* text;
    const char* caption;
    const char* message;
  } cases[] = {
      {"integers 1..10, above", [](CEditBox* e) { e->SetMin(1), e->SetMax(10); }, "11", "Value out of Range",
       "Please enter a value between 1 and 10 on selected Edit Box."},
      {"integers 1..10, below", [](CEditBox* e) { e->SetMin(1), e->SetMax(10); }, "0", "Value out of Range",
       "Please enter a value between 1 and 10 on selected Edit Box."},
      {"integers 1..10, blank", [](CEditBox* e) { e->SetMin(1), e->SetMax(10); }, "", "Entry Blank",
       "Please enter a value between 1 and 10 on selected Edit Box."},
      {"integer minimum only", [](CEditBox* e) { e->SetMin(3); }, "2", "Value out of Range",
       "Please enter a value greater than or equal to 3 on selected Edit Box"},
      {"integer maximum only", [](CEditBox* e) { e->SetMax(10); }, "12", "Value out of Range",
       "Please enter a value less than or equal to10 on selected Edit Box"},
      {"reals 0.5..2.5", [](CEditBox* e) { e->SetMin(0.5), e->SetMax(2.5); }, "3", "Value out of Range",
       "Please enter a value between 0.5 and 2.5 on selected Edit Box."},
      {"reals 0.5..2.5, below", [](CEditBox* e) { e->SetMin(0.5), e->SetMax(2.5); }, "0.25",
       "Value out of Range", "Please enter a value between 0.5 and 2.5 on selected Edit Box."},
      {"no range, blank", [](CEditBox*) {}, "", "Entry Blank",
       "Blank Entry\n\nPlease input a valid entry into the Input Window\n(or press Cancel if available)."},
  };
  int y = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEditBox* e = NewEditBox(w, 10, y);
    y += 40;
    c.limit(e);
    int boxesBefore = GetLastMessageBoxForTest().count;
    quor_test_answer_message_box(IDOK);
    EnterText(e, c.text);
    stMessageBoxRecord_t box = GetLastMessageBoxForTest();
    EXPECT_EQ(box.count, boxesBefore + 1);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.message);
    EXPECT_FALSE(e->ReturnPressed(true));
    bool valid = true;
    EXPECT_EQ(e->GetInteger(&valid), 0);
    EXPECT_FALSE(valid);
  }
  // Inside the range the Return is accepted without a box.
  CEditBox* e = NewEditBox(w, 10, y);
  e->SetMin(1);
  e->SetMax(10);
  int boxesBefore = GetLastMessageBoxForTest().count;
  EnterText(e, "5");
  EXPECT_EQ(GetLastMessageBoxForTest().count, boxesBefore);
  EXPECT_TRUE(e->ReturnPressed(false));
  SaveWindowPng(w->GetWindowHandle(), "edit_boxes_validated.png");
  DestroyWindow(w);
}

TEST(EditBox, NumbersAreReadOnlyFromTextsThatValidate) {
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  struct {
    const char* text;
    int integer;
    double real;
    bool valid;
  } cases[] = {
      {"42abc", 42, 42.0, true},
      {"-7", -7, -7.0, true},
      {"2.75", 2, 2.75, true},
      {"", 0, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetWindowTextA(e->GetWindowHandle(), c.text);
    bool valid = !c.valid;
    EXPECT_EQ(e->GetInteger(&valid), c.integer);
    EXPECT_EQ(valid, c.valid);
    valid = !c.valid;
    EXPECT_DOUBLE_EQ(e->GetFloat(&valid), c.real);
    EXPECT_EQ(valid, c.valid);
  }
  EXPECT_EQ(e->GetText(), "");
  EXPECT_FALSE(e->SetText(""));
  EXPECT_TRUE(e->SetInteger(-15));
  EXPECT_EQ(e->GetText(), "-15");
  EXPECT_TRUE(e->ClearText());
  EXPECT_EQ(e->GetText(), "");
  DestroyWindow(w);
}

// Wheel notches as the layer delivers them (+120 away from the user): away adds the first step,
// toward the second; a step past an end is held at the end, refused and only reported.
TEST(EditBox, TheWheelStepsWithinTheRangeAndStopsAtItsEnds) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(320, 300);
  struct {
    const char* name;
    bool real;
    const char* start;
    int delta;
    const char* after;
    bool accepted;
    int steps;
  } cases[] = {
      {"integer, away inside", false, "5", 120, "6", true, -1},
      {"integer, toward inside", false, "5", -120, "4", true, 1},
      {"integer, away at the top", false, "10", 120, "10", false, -1},
      {"integer, toward at the top", false, "10", -120, "9", true, 1},
      {"integer, toward at the bottom", false, "0", -120, "0", false, 1},
      {"integer, two notches away", false, "3", 240, "5", true, -2},
      {"real, away inside", true, "1", 120, "1.5", true, -1},
      {"real, toward inside", true, "1", -120, "0.75", true, 1},
      {"real, away at the top", true, "2", 120, "2", false, -1},
      {"real, toward at the bottom", true, "0", -120, "0", false, 1},
  };
  int y = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEditBox* e = NewEditBox(w, 10, y);
    y += 28;
    if (c.real)
      EXPECT_TRUE(e->SetMouseWheel(0.5, -0.25, 0.0, 2.0));
    else
      EXPECT_TRUE(e->SetMouseWheel(1, -1, 0, 10));
    char mirror[CEditBox::kReturnMirrorSize] = {};
    EXPECT_TRUE(e->SetReturnMirror(mirror, sizeof(mirror)));
    SetWindowTextA(e->GetWindowHandle(), c.start);
    WheelAt(e->GetWindowHandle(), c.delta);
    EXPECT_EQ(TextOf(e->GetWindowHandle()), c.after);
    EXPECT_EQ(Engine()->EditGetWheelSteps(e->GetControlId() - 1), c.steps);
    EXPECT_EQ(e->ReturnPressed(true), c.accepted);
    EXPECT_EQ(e->MouseWheelMoved(true), !c.accepted);
    EXPECT_EQ(e->MouseWheelMoved(false), !c.accepted);
    EXPECT_FALSE(e->MouseWheelMoved(true));
    // An accepted step writes the mirror as a Return does.
    EXPECT_EQ(std::atomic_ref<char>(mirror[0]).load(), c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_STREQ(mirror + 1, c.after);
    }
    e->SetReturnMirror(nullptr, 0);
  }
  // Without stepping the wheel is only reported.
  CEditBox* plain = NewEditBox(w, 150, 10);
  SetWindowTextA(plain->GetWindowHandle(), "4");
  WheelAt(plain->GetWindowHandle(), 120);
  EXPECT_EQ(TextOf(plain->GetWindowHandle()), "4");
  EXPECT_TRUE(plain->MouseWheelMoved(false));
  EXPECT_FALSE(plain->ReturnPressed(true));
  SaveWindowPng(w->GetWindowHandle(), "edit_boxes_wheel.png");
  DestroyWindow(w);
}

TEST(EditBox, TheWheelRangeIsNarrowedToTheBoxRange) {
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  e->SetMax(50);
  EXPECT_TRUE(e->SetMouseWheel(1, 1, 0, 100));
  EXPECT_EQ(BlockOf(e).intWheelMax, 50);
  EXPECT_EQ(BlockOf(e).intWheelMin, 0);
  EXPECT_EQ(BlockOf(e).intWheel, 1);
  // A step of 0 leaves the wheel off.
  EXPECT_TRUE(e->SetMouseWheel(0, 1, 0, 100));
  EXPECT_EQ(BlockOf(e).intWheel, 0);
  DestroyWindow(w);
}

TEST(EditBox, TheReturnMirrorMustHoldTheByteAndTheText) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  static char small[CEditBox::kReturnMirrorSize - 1];
  EXPECT_FALSE(e->SetReturnMirror(small, sizeof(small)));
  EXPECT_EQ(BlockOf(e).returnMirror, nullptr);
  static char mirror[CEditBox::kReturnMirrorSize];
  std::memset(mirror, 'z', sizeof(mirror));
  mirror[0] = 0;
  EXPECT_TRUE(e->SetReturnMirror(mirror, sizeof(mirror)));
  EXPECT_EQ(mirror[1], 0);
  // A text longer than the mirror arrives cut, still ended. (Typing stops at the box's width: a
  // box without horizontal scrolling takes no more than it shows.)
  std::string text(60, '4');
  ClickCentre(e->GetWindowHandle());
  EXPECT_TRUE(e->SetText(text.c_str()));
  Key(VK_RETURN);
  EXPECT_EQ(std::atomic_ref<char>(mirror[0]).load(), 1);
  EXPECT_EQ(std::string(mirror + 1), std::string(39, '4'));
  // The mirror is withdrawn when the box goes: the GUI thread never writes there again.
  stEditBoxData_t& block = BlockOf(e);
  DestroyWindow(w);
  EXPECT_EQ(block.returnMirror, nullptr);
  EXPECT_EQ(block.textMirror, nullptr);
  EXPECT_FALSE(e->SetReturnMirror(mirror, sizeof(mirror)));
}

// Tab moves to the next box with its whole text selected, so typing replaces it; a click places the
// caret and selects nothing.
TEST(EditBox, TabSelectsTheNextBoxsWholeText) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow();
  CEditBox* first = NewEditBox(w, 10, 10);
  CEditBox* second = NewEditBox(w, 10, 50);
  EXPECT_TRUE(first->SetText("1280"));
  EXPECT_TRUE(second->SetText("720"));
  ClickAt(first->GetWindowHandle(), 3, 3);
  Type("9");
  EXPECT_EQ(first->GetText(), "91280");
  Key(VK_TAB);
  Type("600");
  EXPECT_EQ(second->GetText(), "600");
  // Back by Shift+Tab: the first box's text is selected whole in turn.
  quor_test_key_down(VK_SHIFT);
  Key(VK_TAB);
  quor_test_key_up(VK_SHIFT);
  Type("8");
  EXPECT_EQ(first->GetText(), "8");
  DestroyWindow(w);
}

TEST(EditBox, AfterItsWindowWentEveryCallAnswersUnbound) {
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  EXPECT_TRUE(e->SetText("3"));
  DestroyWindow(w);
  for (CEditBox* box : {e, &CEditBox::Empty()}) {
    EXPECT_EQ(box->GetText(), "");
    EXPECT_FALSE(box->SetText("1"));
    bool valid = true;
    EXPECT_EQ(box->GetInteger(&valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_FALSE(box->ReturnPressed(true));
    EXPECT_FALSE(box->MouseWheelMoved(false));
    EXPECT_FALSE(box->SetMouseWheel(1, 1, 0, 5));
    EXPECT_EQ(box->GetLocation(false), 0);
    EXPECT_EQ(box->GetSize(), 0);
    EXPECT_EQ(box->GetWindowHandle(), nullptr);
    EXPECT_FALSE(box->Show());
    EXPECT_FALSE(box->SetLabel(1, 0, "label", "", RgbColor()));
    EXPECT_FALSE(box->ClearText());
  }
}

// The caller reads numbers (validating on its thread) while Returns validate the same box on the
// GUI thread; every read sees the whole text.
TEST(EditBox, NumberReadsRaceReturnsSafely) {
  QUOR_WATCHDOG(120);
  CWindow* w = NewWindow();
  CEditBox* e = NewEditBox(w, 10, 10);
  e->SetMin(1);
  e->SetMax(999);
  ClickCentre(e->GetWindowHandle());
  Type("123");
  constexpr int kReturns = 40;
  std::atomic<bool> done{false};
  std::thread typist([&] {
    for (int i = 0; i < kReturns; i++) {
      quor_test_key_down(VK_RETURN);
      quor_test_key_up(VK_RETURN);
      // Waits for the Return itself before the next one.
      while (!e->ReturnPressed(false)) std::this_thread::yield();
    }
    done = true;
  });
  int reads = 0;
  while (!done.load()) {
    bool valid = false;
    EXPECT_EQ(e->GetInteger(&valid), 123);
    EXPECT_TRUE(valid);
    reads++;
  }
  typist.join();
  EXPECT_GT(reads, 0);
  DestroyWindow(w);
}

}  // namespace

namespace {

// Whether a back-buffer area holds a reddish pixel (label text in red over white).
bool RedIn(CWindow* w, RECT area) {
  stEngineWindow_t* record = Engine()->FindWindowById(w->GetWindowIndex());
  for (int y = area.top; y < area.bottom; y++)
    for (int x = area.left; x < area.right; x++) {
      uint32_t p = BufferPixel(record, x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 150 && g < 120 && b < 120) return true;
    }
  return false;
}

// The label is drawn beside the box on the side its placement names, in its colour, when the box
// is shown; a placement of 0 or an empty text sets none.
TEST(EditBox, LabelsAreWrittenBesideTheBoxOnTheirSide) {
  QUOR_WATCHDOG(60);
  struct {
    int placement;
    RECT expected;   // where red must show (client coordinates)
    RECT elsewhere;  // where it must not
  } cases[] = {
      {4, RECT{0, 70, 140, 100}, RECT{0, 20, 320, 65}},     // left of the box
      {1, RECT{140, 40, 300, 78}, RECT{0, 100, 320, 140}},  // above it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    CWindow* w = NewWindow(320, 160);
    Engine()->FindWindowById(w->GetWindowIndex())->Cls((int)RGB(255, 255, 255), -1);
    CEditBox* e = NewEditBox(w, 150, 78);
    EXPECT_FALSE(e->SetLabel(0, 0, "Name:", "", RgbColor(220, 0, 0)));
    EXPECT_FALSE(e->SetLabel(c.placement, 0, "", "", RgbColor(220, 0, 0)));
    EXPECT_FALSE(RedIn(w, RECT{0, 0, 320, 160}));
    EXPECT_TRUE(e->SetLabel(c.placement, 0, "Name:", "Arial,16", RgbColor(220, 0, 0)));
    WaitIdle();
    EXPECT_TRUE(RedIn(w, c.expected));
    EXPECT_FALSE(RedIn(w, c.elsewhere));
    w->Update(0);
    WaitIdle();
    SaveWindowPng(w->GetWindowHandle(),
                  c.placement == 4 ? "editbox-label-left.png" : "editbox-label-above.png");
    DestroyWindow(w);
  }
}

}  // namespace
