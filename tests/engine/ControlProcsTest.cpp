// The control procedures: button presses, releases and keys; radio groups; the edit box's filter,
// Escape, Return and wheel; the break key in controls.
#include <gtest/gtest.h>

#include <cstdio>

#include "ControlTestKit.h"
#include "engine/MessageDispatch.h"
#include "support/ChildProcess.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

struct stButton_t {
  int id;
  stEngineControl_t* record;
  stButtonData_t* block;
};

stButton_t MakeButton(CTestWindow& w, int type, int x, int y, const wchar_t* caption, const char* options) {
  int id = Engine()->CreateButton(w.window, type, x, y, 0, 0, caption, options);
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  return {id, r, r ? &r->Block<stButtonData_t>() : nullptr};
}

// The stuck press handler's steps, and the hover tips shown and ended.
std::atomic<bool> g_pressEntered{false}, g_pressRelease{false}, g_pressReturned{false};
std::atomic<int> g_tipsOn{0}, g_tipsOff{0};

// Each test starts with no step taken and nothing counted, whatever ran before it in the process.
class ControlProcs : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pressEntered = g_pressRelease = g_pressReturned = false;
    g_tipsOn = g_tipsOff = 0;
  }
};

TEST_F(ControlProcs, EveryKindOfButtonRecordsItsPressAndRelease) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 420, 320);
  const char* styles[] = {"", "system", "themed", "nothemes", "Style=Panel", "Style=Panel3", "Style=Windows"};
  int row = 0;
  for (const char* style : styles) {
    for (int type = 0; type < 3; type++) {
      SCOPED_TRACE(std::string(style) + " type " + std::to_string(type));
      stButton_t b = MakeButton(w, type, 10 + type * 130, 10 + row * 40, L"Button", style);
      ASSERT_NE(b.block, nullptr);
      TakePending();
      ClickCentre(b.record->hWnd);
      EXPECT_EQ(Flag(b.block->pressed), 1);
      EXPECT_EQ(Flag(b.block->pressedPeek), 1);
      EXPECT_EQ(Flag(b.block->released), 1);
      EXPECT_TRUE(TakePending());
      // A push button toggles its flag too; a first radio click checks.
      EXPECT_EQ(Flag(b.block->checked), 1);
      if (type > 0) {
        EXPECT_EQ(SendMessageW(b.record->hWnd, BM_GETCHECK, 0, 0), BST_CHECKED);
      }
      SetFlag(b.block->pressed, 0);
      ClickCentre(b.record->hWnd);
      // A checked radio button pressed again changes nothing.
      EXPECT_EQ(Flag(b.block->pressed), type == 2 ? 0 : 1);
      EXPECT_EQ(Flag(b.block->checked), type == 2 ? 1 : 0);
    }
    row++;
  }
}

TEST_F(ControlProcs, RadioButtonsOfAButtonGroupUncheckEachOther) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t a = MakeButton(w, 2, 10, 10, L"A", "Group=Colors");
  stButton_t b = MakeButton(w, 2, 10, 40, L"B", "Group=Colors");
  stButton_t c = MakeButton(w, 2, 10, 70, L"C", "GroupID=7");
  stButton_t d = MakeButton(w, 2, 10, 100, L"D", "RadioGroup=R");
  stButton_t e = MakeButton(w, 2, 10, 130, L"E", "RadioGroup=R");
  // The first member of a button group starts checked; a radio group checks nothing.
  EXPECT_EQ(Flag(a.block->checked), 1);
  EXPECT_EQ(Flag(b.block->checked), 0);
  EXPECT_EQ(Flag(c.block->checked), 1);
  EXPECT_EQ(Flag(d.block->checked), 0);
  EXPECT_EQ(a.block->groupId, b.block->groupId);
  EXPECT_EQ(a.block->groupId, -10000);
  EXPECT_EQ(c.block->groupId, -10001);
  ClickCentre(b.record->hWnd);
  EXPECT_EQ(Flag(b.block->checked), 1);
  EXPECT_EQ(Flag(a.block->checked), 0);
  EXPECT_EQ(SendMessageW(a.record->hWnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Flag(c.block->checked), 1);  // another group
  // Buttons sharing only a radio group do not uncheck each other.
  ClickCentre(d.record->hWnd);
  ClickCentre(e.record->hWnd);
  EXPECT_EQ(Flag(d.block->checked), 1);
  EXPECT_EQ(Flag(e.block->checked), 1);
  // A checkbox with Checked starts checked; a radio button outside a group ignores it.
  stButton_t box = MakeButton(w, 1, 150, 10, L"Box", "Checked");
  stButton_t radio = MakeButton(w, 2, 150, 40, L"R", "Checked");
  EXPECT_EQ(Flag(box.block->checked), 1);
  EXPECT_EQ(Flag(radio.block->checked), 0);
}

TEST_F(ControlProcs, HandlerAnswersShapeThePress) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 1, 10, 10, L"Box", "");
  CButtonRecorder h;
  ASSERT_TRUE(Engine()->SetButtonHandler(b.record->index, &h, nullptr));
  h.answer = 2;  // consumed: the state changes, nothing is recorded
  TakePending();
  ClickCentre(b.record->hWnd);
  EXPECT_EQ(h.presses.load(), 1);
  EXPECT_EQ(Flag(b.block->checked), 1);
  EXPECT_EQ(Flag(b.block->pressed), 0);
  h.answer = 0;  // ignored: nothing at all
  ClickCentre(b.record->hWnd);
  EXPECT_EQ(Flag(b.block->checked), 1);
  EXPECT_EQ(Flag(b.block->pressed), 0);
  h.answer = 1;
  ClickCentre(b.record->hWnd);
  EXPECT_EQ(Flag(b.block->checked), 0);
  EXPECT_EQ(Flag(b.block->pressed), 1);
  EXPECT_EQ(h.ups.load(), 3);
  EXPECT_FALSE(Engine()->SetButtonHandler(b.record->index + 1000, &h, nullptr));
  Engine()->SetButtonHandler(b.record->index, nullptr, nullptr);
}

TEST_F(ControlProcs, SpaceOnAFocusedButtonPressesIt) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 0, 10, 10, L"Go", "");
  CButtonRecorder h;
  Engine()->SetButtonHandler(b.record->index, &h, nullptr);
  ClickCentre(b.record->hWnd);
  SetFlag(b.block->pressed, 0);
  int before = h.presses;
  quor_test_type_text("x");
  WaitIdle();
  EXPECT_EQ(h.presses.load(), before);
  EXPECT_EQ(Flag(b.block->pressed), 0);
  ASSERT_FALSE(h.keys.empty());
  EXPECT_EQ(h.keys.back(), 'x');
  quor_test_type_text(" ");
  WaitIdle();
  EXPECT_EQ(h.presses.load(), before + 1);
  EXPECT_EQ(Flag(b.block->pressed), 1);
  Engine()->SetButtonHandler(b.record->index, nullptr, nullptr);
}

// Held down, an auto-repeating push button presses again and again: first after its interval, then
// while the pointer rests; the release or the pointer leaving ends it.
TEST_F(ControlProcs, AutoRepeatPressesWhileHeldUntilReleasedOrLeft) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 0, 10, 10, L"Repeat", "Style=Windows");
  CButtonRecorder h;
  ASSERT_TRUE(Engine()->SetButtonHandler(b.record->index, &h, nullptr));
  GuiCallable arm = [&] {
    b.block->autoRepeat = 1;
    b.block->repeatInterval = 40;
  };
  Engine()->CallOnGuiThread(&arm);
  auto tracking = [&] {
    int on = 0;
    GuiCallable read = [&] { on = b.block->tracking; };
    Engine()->CallOnGuiThread(&read);
    return on;
  };
  // Each row: how the hold ends.
  const struct {
    const char* name;
    bool leave;
  } ends[] = {{"release", false}, {"leave", true}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    POINT p = ScreenOf(b.record->hWnd, 5, 5);
    quor_test_mouse_move(p.x, p.y);
    int before = h.presses;
    quor_test_button_down(0, p.x, p.y);
    // The first press comes with the button going down; three repeats follow.
    while (h.presses < before + 4) Sleep(1);  // the watchdog ends a wait that never ends
    EXPECT_EQ(tracking(), 1);
    EXPECT_EQ(Flag(b.block->pressed), 1);
    if (end.leave) {
      quor_test_mouse_move(p.x + 250, p.y + 150);
      WaitIdle();
      EXPECT_EQ(tracking(), 0);
    }
    quor_test_button_up(0, end.leave ? p.x + 250 : p.x, end.leave ? p.y + 150 : p.y);
    WaitIdle();
    EXPECT_EQ(tracking(), 0);
  }
  EXPECT_EQ(Flag(b.block->released), 1);  // from the release on the button
  Engine()->SetButtonHandler(b.record->index, nullptr, nullptr);
}

// [SECTION] Edit boxes

struct stEdit_t {
  stEngineControl_t* record;
  stEditBoxData_t* block;
  HWND hwnd;
};

stEdit_t MakeEdit(CTestWindow& w, int y, const char* options) {
  int id = Engine()->CreateEditBox(w.window, 10, y, 100, 0, options, false);
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  return {r, r ? &r->Block<stEditBoxData_t>() : nullptr, r ? r->hWnd : nullptr};
}

TEST_F(ControlProcs, NumericBoxesFilterTypingAndEscapeEmptiesAnyBox) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stEdit_t numeric = MakeEdit(w, 10, "numbersonly");
  stEdit_t plain = MakeEdit(w, 50, "");
  ClickCentre(numeric.hwnd);
  quor_test_type_text("1a2-b.3");
  WaitIdle();
  EXPECT_EQ(TextOf(numeric.hwnd), "12-.3");
  Key(VK_BACK);
  EXPECT_EQ(TextOf(numeric.hwnd), "12-.");
  Key(VK_ESCAPE);
  EXPECT_EQ(TextOf(numeric.hwnd), "");
  ClickCentre(plain.hwnd);
  quor_test_type_text("abc");
  WaitIdle();
  EXPECT_EQ(TextOf(plain.hwnd), "abc");
  Key(VK_ESCAPE);
  EXPECT_EQ(TextOf(plain.hwnd), "");
}

TEST_F(ControlProcs, ReturnValidatesAndPressesTheLinkedButtonOnly) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 260);
  stButton_t ok = MakeButton(w, 0, 200, 10, L"OK", "Name=OKButton");
  stEdit_t box = MakeEdit(w, 10, "MinValue=1, MaxValue=10, Button=OKButton");
  // An edit box whose name the other box links to: it must never be treated as a button.
  stEdit_t named = MakeEdit(w, 50, "Name=Target");
  stEdit_t wrong = MakeEdit(w, 90, "Button=Target");

  ClickCentre(box.hwnd);
  quor_test_type_text("5");
  WaitIdle();
  TakePending();
  Key(VK_RETURN);
  EXPECT_EQ(Flag(box.block->returnPressed), 1);
  EXPECT_EQ(Flag(ok.block->pressed), 1);
  EXPECT_EQ(Flag(ok.block->pressedByEdit), box.record->index);
  EXPECT_TRUE(TakePending());

  // Invalid text: the message is shown (and answered) and nothing is pressed.
  SetFlag(ok.block->pressed, 0);
  SetFlag(box.block->returnPressed, uint8_t(0));
  // The press took the focus to the button, as a click does.
  ClickCentre(box.hwnd);
  Key(VK_BACK);
  quor_test_type_text("11");
  WaitIdle();
  quor_test_answer_message_box(IDOK);
  Key(VK_RETURN);
  EXPECT_EQ(TextOf(box.hwnd), "11");
  EXPECT_EQ(Flag(box.block->returnPressed), 0);
  EXPECT_EQ(Flag(ok.block->pressed), 0);

  ClickCentre(wrong.hwnd);
  quor_test_type_text("x");
  Key(VK_RETURN);
  EXPECT_EQ(Flag(wrong.block->returnPressed), 1);
  EXPECT_EQ(wrong.block->linkedButton, nullptr);
  EXPECT_EQ(named.block->handler, nullptr);  // its block was left alone
}

TEST_F(ControlProcs, ValidationExplainsTheRange) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 260);
  struct {
    const char* options;
    const char* text;
    int code;
    const char* title;
    const char* message;
  } cases[] = {
      {"MinValue=1, MaxValue=10", "11", 3, "Value out of Range",
       "Please enter a value between 1 and 10 on selected Edit Box."},
      {"MinValue=1, MaxValue=10", "5", 0, "", ""},
      {"MinValue=1, MaxValue=10", "", 6, "Entry Blank",
       "Please enter a value between 1 and 10 on selected Edit Box."},
      {"MaxValue=10", "12", 3, "Value out of Range",
       "Please enter a value less than or equal to10 on selected Edit Box"},
      {"MinValue=0.5, MaxValue=2.5, floatsonly", "3", 5, "Value out of Range",
       "Please enter a value between 0.5 and 2.5 on selected Edit Box."},
      {"", "anything", 0, "", ""},
      {"", "", 6, "Entry Blank", ""},
      {"__TempEmptyOk", "", 0, "Entry Blank", ""},
  };
  int y = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " / " + c.text);
    stEdit_t e = MakeEdit(w, y, c.options);
    y += 25;
    SetWindowTextA(e.hwnd, c.text);
    EXPECT_EQ(e.block->Validate(false), c.code);
    EXPECT_STREQ(e.block->title.GetText() ? e.block->title.GetText() : "", c.title);
    EXPECT_STREQ(e.block->message.GetText() ? e.block->message.GetText() : "", c.message);
  }
}

TEST_F(ControlProcs, TheWheelStepsAnEditBoxWithinItsRange) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stEdit_t e = MakeEdit(w, 10, "");
  e.block->intWheel = 1;
  e.block->intStep1 = 1;   // per notch away from the user
  e.block->intStep2 = -1;  // per notch towards the user
  e.block->intWheelMin = 0;
  e.block->intWheelMax = 10;
  e.block->hasMin = e.block->hasMax = 1;
  SetWindowTextA(e.hwnd, "10");
  WheelAt(e.hwnd, 120);  // away: 11 is past the end, held at 10 and refused
  EXPECT_EQ(TextOf(e.hwnd), "10");
  EXPECT_EQ(TakeFlag(e.block->wheelMoved), 1);
  EXPECT_EQ(Flag(e.block->returnPressed), 0);
  WheelAt(e.hwnd, -120);  // towards: 9, accepted like a Return
  EXPECT_EQ(TextOf(e.hwnd), "9");
  EXPECT_EQ(Flag(e.block->returnPressed), 1);
  EXPECT_EQ(Flag(e.block->wheelMoved), 0);
  EXPECT_EQ(e.block->wheelSteps, 1);

  stEdit_t f = MakeEdit(w, 50, "");
  f.block->floatWheel = 1;
  f.block->floatStep1 = 0.5;
  f.block->floatStep2 = -0.25;
  SetWindowTextA(f.hwnd, "1");
  WheelAt(f.hwnd, 120);
  EXPECT_EQ(TextOf(f.hwnd), "1.5");
  WheelAt(f.hwnd, -240);
  EXPECT_EQ(TextOf(f.hwnd), "1");
  // Without stepping the wheel is only reported.
  stEdit_t g = MakeEdit(w, 90, "");
  WheelAt(g.hwnd, 120);
  EXPECT_EQ(TakeFlag(g.block->wheelMoved), 1);
}

// [SECTION] The break key

class CSysCommandRecorder : public CWindowHandler {
 public:
  int OnSysCommand(int command) override {
    commands.push_back(command);
    return 0;  // keeps the process alive: the command goes no further
  }
  std::vector<int> commands;
};

TEST_F(ControlProcs, ControlCReachesTheParentOnlyWhenTheSwitchAllowsIt) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  CSysCommandRecorder h;
  h.engineLink = e;
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&h));
  stEdit_t box = MakeEdit(w, 10, "");
  stButton_t button = MakeButton(w, 0, 150, 10, L"B", "");
  bool before = g_ctrlCTerminate.load();
  g_ctrlCTerminate = true;

  ClickCentre(box.hwnd);
  // Control let go elsewhere, then a plain C: nothing.
  ClickCentre(button.record->hWnd);
  quor_test_key_down(VK_CONTROL);
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
  ClickCentre(box.hwnd);
  Key('C');
  // Control with Numpad 3 (0x63, the code of a lower-case c): nothing.
  quor_test_key_down(VK_CONTROL);
  Key(0x63);
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
  EXPECT_TRUE(h.commands.empty());
  // Control+C in the box: the break command reaches the parent.
  quor_test_key_down(VK_CONTROL);
  Key('C');
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
  ASSERT_FALSE(h.commands.empty());
  EXPECT_EQ(h.commands.back(), 32);
  // The application keeps Control+C for itself: nothing.
  h.commands.clear();
  e->SetBreakOverride(true);
  quor_test_key_down(VK_CONTROL);
  Key('C');
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
  EXPECT_TRUE(h.commands.empty());
  e->SetBreakOverride(false);
  g_ctrlCTerminate = false;
  quor_test_key_down(VK_CONTROL);
  Key('C');
  quor_test_key_up(VK_CONTROL);
  WaitIdle();
  EXPECT_TRUE(h.commands.empty());
  g_ctrlCTerminate = before;
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(nullptr));
}

// A real Control+C typed into a control of a process ends that process through the system-command
// path: the control forwards the break to its parent as system command 32, the parent's handler
// hears it and the command ends the process. The child has no accelerator and no keyboard hook,
// so no other break path can end it first.
TEST_F(ControlProcs, ControlCInAChildProcessEndsItThroughTheSystemCommand) {
  if (g_guiState.load() != kGuiStarting)
    GTEST_SKIP() << "needs a process whose engine has not started (run it through ctest)";
  // No watchdog thread here: a fork while a thread of it is still starting can leave the child
  // with a lock nobody releases. The child has a time limit of its own.
  QuorTest::stChildResult_t child = QuorTest::RunInChild(
      [] {
        CTestWindow w("", 300, 200);
        class CLog : public CWindowHandler {
         public:
          int OnSysCommand(int command) override {
            std::printf("system command %d\n", command);
            std::fflush(stdout);
            return 1;  // recorded as usual: the command goes on and ends the process
          }
        } log;
        log.engineLink = Engine();
        StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&log));
        stEdit_t box = MakeEdit(w, 10, "");
        g_ctrlCTerminate = true;
        ClickCentre(box.hwnd);
        quor_test_key_down(VK_CONTROL);
        Key('C');
        quor_test_key_up(VK_CONTROL);
        WaitIdle();
        std::printf("still running\n");
      },
      45);
  EXPECT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 255) << child.output;
  EXPECT_EQ(child.output, "system command 32\n");
}

TEST_F(ControlProcs, TheBreakCommandOfAFocusedControlGoesToItsParent) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t button = MakeButton(w, 0, 10, 10, L"B", "");
  stEdit_t box = MakeEdit(w, 50, "");
  int id = Engine()->CreateListBox(w.window, 150, 10, 80, 60, "");
  // The parent's raw hook takes the command before the break path would act on it.
  class CCommands : public CWindowHandler {
   public:
    int OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT* result) override {
      if (msg != WM_COMMAND || LOWORD(wParam) != kCtrlCCommand) return 0;
      seen++;
      *result = 0;
      return 1;
    }
    int seen = 0;
  } parent;
  parent.engineLink = Engine();
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&parent));
  HWND targets[] = {button.record->hWnd, box.hwnd, Engine()->FindById(id)->hWnd};
  int expected = 0;
  for (HWND target : targets) {
    // As the loop's accelerator sends it to the focused control.
    SendMessageW(target, WM_COMMAND, MAKEWPARAM(kCtrlCCommand, 1), 0);
    EXPECT_EQ(parent.seen, ++expected);
  }
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(nullptr));
}

TEST_F(ControlProcs, SystemCommandsEndTheProcessOrReachTheMenuHandler) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  auto run = [&](int command) {
    return QuorTest::RunInChild([&] {
      stWinMsgContext_t c;
      c.hwnd = w.hwnd;
      c.msg = WM_SYSCOMMAND;
      c.wParam = (WPARAM)command;
      c.record = w.record;
      c.window = w.window;
      c.engine = Engine();
      c.OnSysCommand();
    });
  };
  QuorTest::stChildResult_t end = run(32);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 255);
  EXPECT_EQ(run(16).status, 0);

  class CMenu : public CWindowHandler {
   public:
    int OnSysMenuItem(int id) override {
      items.push_back(id);
      return 1;
    }
    std::vector<int> items;
  } menu;
  menu.engineLink = Engine();
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&menu));
  for (int command : {63, 64, 114, 115}) SendMessageW(w.hwnd, WM_SYSCOMMAND, (WPARAM)command, 0);
  EXPECT_EQ(menu.items, (std::vector<int>{64, 114}));
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(nullptr));
}

}  // namespace

namespace {

// A press handler that stays inside its call until the test lets it go; it keeps its state
// outside the object (g_press*, above), which the test frees while the call runs.
class CStuckPress : public CButtonHandler {
 public:
  int OnButtonPress() override {
    g_pressEntered = true;
    while (!g_pressRelease.load()) Sleep(1);
    g_pressReturned = true;
    return 1;
  }
};

}  // namespace

TEST_F(ControlProcs, DestroyingAControlHandlerGivesUpWaitingForACallThatDoesNotReturn) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 1, 10, 10, L"Stuck", "");
  auto* stuck = new CStuckPress();
  ASSERT_TRUE(Engine()->SetButtonHandler(b.record->index, stuck, nullptr));
  RECT r{};
  GetClientRect(b.record->hWnd, &r);
  PostMessageW(b.record->hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  while (!g_pressEntered.load()) Sleep(1);
  delete stuck;  // returns while the call still runs on the GUI thread
  EXPECT_EQ(b.record->Block<CButtonHandler*>(), nullptr);
  // The call ends after its object is gone: the engine's end of the call must not touch it.
  g_pressRelease = true;
  while (!g_pressReturned.load()) Sleep(1);
  SendMessageW(b.record->hWnd, WM_NULL, 0, 0);  // the GUI thread has left the press
  EXPECT_EQ(Flag(b.block->pressed), 1);
}

namespace {

bool CountTip(CEngineHost*, bool on, const char*) {
  (on ? g_tipsOn : g_tipsOff)++;
  return true;
}

// Counts the erase messages a control's raw hook sees.
template <class H>
class CEraseCounter : public H {
 public:
  int OnMessage(UINT msg, WPARAM, LPARAM, LRESULT*) override {
    if (msg == WM_ERASEBKGND) erases++;
    return 0;
  }
  std::atomic<int> erases{0};
};

}  // namespace

TEST_F(ControlProcs, AButtonsHoverTipEndsWhenTheCaptureGoesElsewhere) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 0, 10, 10, L"Tip", "");
  int host = 0;
  b.record->SetHoverCallback(reinterpret_cast<CEngineHost*>(&host), &CountTip);
  ASSERT_TRUE(b.record->SetHoverText("a tip"));
  const LPARAM at = MAKELPARAM(5, 5);
  SendMessageW(b.record->hWnd, WM_MOUSEMOVE, 0, at);
  SendMessageW(b.record->hWnd, WM_MOUSEHOVER, 0, at);
  ASSERT_EQ(b.record->tipShown, 1);
  ASSERT_EQ(g_tipsOn.load(), 1);
  // The window takes the capture from the button (on the GUI thread, where the button holds it).
  SendMessageW(w.hwnd, kEngineMessage, kRequestCapture, (LPARAM)w.hwnd);
  EXPECT_EQ(b.record->tipShown, 0);
  EXPECT_EQ(g_tipsOff.load(), 1);
  SendMessageW(w.hwnd, kEngineMessage, kRequestReleaseCapture, 0);
  b.record->SetHoverCallback(nullptr, nullptr);
  b.record->hoverText.Free();
}

// A button or slider repainted for a part of it is erased and painted whole.
TEST_F(ControlProcs, APaintOfAButtonOrSliderCoversAllOfIt) {
  QUOR_WATCHDOG(60);
  CTestWindow w("", 300, 200);
  stButton_t b = MakeButton(w, 0, 10, 10, L"Paint", "");
  CEraseCounter<CButtonHandler> button;
  ASSERT_TRUE(Engine()->SetButtonHandler(b.record->index, &button, nullptr));
  int sliderId = Engine()->CreateSlider(w.window, 10, 80, 200, 200, L"", "", 0, nullptr);
  stEngineControl_t* slider = Engine()->FindById(sliderId);
  ASSERT_NE(slider, nullptr);
  ShowWindow(slider->hWnd, SW_SHOW);
  CEraseCounter<CSliderHandler> bar;
  Engine()->SetSliderHandler(slider->index, &bar, nullptr);
  for (HWND hwnd : {b.record->hWnd, slider->hWnd}) {
    // What the controls' creation left to the GUI thread is done before counting: their first
    // paints, and the leave notice a new button gets while the pointer is elsewhere, which repaints it.
    WaitIdle();
    button.erases = bar.erases = 0;
    RECT part{0, 0, 2, 2};
    InvalidateRect(hwnd, &part, FALSE);  // a small part, not to be erased
    UpdateWindow(hwnd);
    // The GUI thread's own loop may have taken the paint first: UpdateWindow then finds nothing to
    // paint and returns while that paint may still be running.
    WaitIdle();
    EXPECT_EQ(button.erases.load() + bar.erases.load(), 1) << (hwnd == slider->hWnd ? "slider" : "button");
  }
  Engine()->SetButtonHandler(b.record->index, nullptr, nullptr);
  Engine()->SetSliderHandler(slider->index, nullptr, nullptr);
}
