// The user-window dispatch driven by real input through the layer: what mouse, keys, wheel, close
// and size record, which events they raise, and how a window's two handlers are asked.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GuiThread.h"
#include "engine/MessageDispatch.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;
using QuorTest::WaitIdle;

namespace {

struct stCall_t {
  std::string op;
  int a, b;
  bool after;
};

// Records every call with its arguments and after flag; answers what the test set per operation.
class CRecorder : public CWindowHandler {
 public:
  explicit CRecorder(std::string tag = "") : m_tag(std::move(tag)) {}
  ~CRecorder() override { DetachFromEngine(); }

  std::vector<stCall_t> Calls() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
  }
  std::vector<stCall_t> Of(const std::string& op) {
    std::vector<stCall_t> out;
    for (const stCall_t& c : Calls())
      if (c.op == op) out.push_back(c);
    return out;
  }
  void Answer(const std::string& op, int answer) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_answers.emplace_back(op, answer);
  }
  std::atomic<int> moveDelayMs{0};

  int OnClose() override { return Note("close", 0, 0); }
  int OnMouseButtonDown(int x, int y) override { return Note("down", x, y); }
  int OnMouseButtonUp(int x, int y) override { return Note("up", x, y); }
  int OnMouseRButtonDown(int x, int y) override { return Note("rdown", x, y); }
  int OnMouseRButtonUp(int x, int y) override { return Note("rup", x, y); }
  int OnMouseMove(int x, int y) override {
    if (int ms = moveDelayMs.load()) Sleep(ms);
    return Note("move", x, y);
  }
  int OnKeyDown(int key, int repeat) override { return Note("keydown", key, repeat); }
  int OnKey(int ch, int repeat) override { return Note("key", ch, repeat); }
  int OnMouseWheel(int steps, int x, int) override { return Note("wheel", steps, x); }
  int OnSize(int width, int height) override { return Note("size", width, height); }

 private:
  int Note(const char* op, int a, int b) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back({m_tag + op, a, b, afterFlag});
    for (auto& [name, answer] : m_answers)
      if (name == op) return answer;
    return 1;
  }
  std::string m_tag;
  std::mutex m_lock;
  std::vector<stCall_t> m_calls;
  std::vector<std::pair<std::string, int>> m_answers;
};

void Attach(CTestWindow& w, CWindowHandler* primary, CWindowHandler* secondary = nullptr) {
  stWindowBlock_t& block = w.record->WindowBlock();
  if (primary) primary->engineLink = Engine();
  if (secondary) secondary->engineLink = Engine();
  StoreHandlerLink(&block.primaryHandler, primary);
  StoreHandlerLink(&block.secondaryHandler, secondary);
}

POINT Screen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void Move(HWND hwnd, int x, int y) {
  POINT p = Screen(hwnd, x, y);
  quor_test_mouse_move(p.x, p.y);
  WaitIdle();
}

void Press(HWND hwnd, int button, int x, int y, bool down) {
  POINT p = Screen(hwnd, x, y);
  if (down)
    quor_test_button_down(button, p.x, p.y);
  else
    quor_test_button_up(button, p.x, p.y);
  WaitIdle();
}

void Wheel(HWND hwnd, int delta) {
  POINT p = Screen(hwnd, 10, 10);
  quor_test_wheel(p.x, p.y, delta);
  WaitIdle();
}

// Brings the window to the front so that keys reach it.
void Focus(HWND hwnd) {
  Move(hwnd, 5, 5);
  Press(hwnd, 0, 5, 5, true);
  Press(hwnd, 0, 5, 5, false);
}

TEST(MessageDispatch, LeftClickAndDragSetTheMouseBitsAndRaiseEvents) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder h;
  Attach(w, &h);
  Move(w.hwnd, 20, 30);
  stEngineWindow_t* r = w.window;
  EXPECT_EQ(r->mousePos.load().x, 20);
  EXPECT_EQ(r->mousePos.load().y, 30);
  EXPECT_EQ(r->mouseSeen.load(), 1);
  EXPECT_TRUE(r->mouseState & kMouseMoved);
  r->mouseState = 0;
  Engine()->eventPending = 0;

  Press(w.hwnd, 0, 20, 30, true);
  EXPECT_EQ(r->mouseState & (kMouseClicked | kMouseLeftDown | kMouseDragArmed),
            kMouseClicked | kMouseLeftDown | kMouseDragArmed);
  EXPECT_EQ(r->clickPos.x, 20);
  EXPECT_EQ(Engine()->eventPending.load(), 1);
  Move(w.hwnd, 25, 33);
  EXPECT_TRUE(r->mouseState & kMouseDragMoved);
  EXPECT_EQ(r->dragPos.x, 25);
  EXPECT_EQ(r->dragStart.x, 20);
  Press(w.hwnd, 0, 25, 33, false);
  EXPECT_FALSE(r->mouseState & kMouseDragArmed);
  EXPECT_TRUE(r->mouseState & kMouseDragEnded);
  EXPECT_EQ(r->dragEndStart.y, 30);
  ASSERT_EQ(h.Of("down").size(), 1u);
  EXPECT_EQ(h.Of("down")[0].a, 20);
  EXPECT_EQ(h.Of("up").size(), 1u);

  // A move to the position already recorded raises nothing.
  Engine()->eventPending = 0;
  r->mouseState = 0;
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(25, 33));
  EXPECT_EQ(Engine()->eventPending.load(), 0);
  EXPECT_FALSE(r->mouseState & kMouseMoved);
  Attach(w, nullptr);
}

TEST(MessageDispatch, HandlerAnswersDecideWhatIsRecorded) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder h;
  Attach(w, &h);
  stEngineWindow_t* r = w.window;
  // A left press answered 2: the click point is recorded and left down set, nothing else.
  h.Answer("down", 2);
  r->mouseState = 0;
  Engine()->eventPending = 0;
  Move(w.hwnd, 11, 12);
  r->mouseState = 0;
  Engine()->eventPending = 0;
  Press(w.hwnd, 0, 11, 12, true);
  EXPECT_EQ(r->mouseState.load(), kMouseLeftDown);
  EXPECT_EQ(r->dragStart.x, 11);
  EXPECT_EQ(Engine()->eventPending.load(), 0);
  Press(w.hwnd, 0, 11, 12, false);
  // A right release answered 2 still clears the right-pressed bit and raises an event.
  h.Answer("rup", 2);
  Press(w.hwnd, 1, 11, 12, true);
  EXPECT_TRUE(r->mouseState & kMouseRightPressed);
  Engine()->eventPending = 0;
  Press(w.hwnd, 1, 11, 12, false);
  EXPECT_FALSE(r->mouseState & kMouseRightPressed);
  EXPECT_TRUE(r->mouseState & kMouseRightClicked);  // the click stays for the script to read
  EXPECT_EQ(Engine()->eventPending.load(), 1);
  Attach(w, nullptr);
}

TEST(MessageDispatch, SecondaryHandlerFirstAnswerTwoStopsAnswerThreeCallsThePrimaryAgain) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder primary("p."), secondary("s.");
  Attach(w, &primary, &secondary);
  Move(w.hwnd, 30, 30);
  std::vector<stCall_t> p = primary.Of("p.move"), s = secondary.Of("s.move");
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(s.size(), 1u);

  // Primary answers 3: both are asked once, then the primary alone again with its after flag.
  primary.Clear();
  secondary.Clear();
  primary.Answer("move", 3);
  Move(w.hwnd, 31, 30);
  p = primary.Of("p.move");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FALSE(p[0].after);
  EXPECT_TRUE(p[1].after);
  EXPECT_EQ(secondary.Of("s.move").size(), 1u);
  // The next message clears the flag and asks both again.
  primary.Clear();
  secondary.Clear();
  Move(w.hwnd, 32, 30);
  EXPECT_FALSE(primary.Of("p.move")[0].after);
  EXPECT_EQ(secondary.Of("s.move").size(), 1u);

  // Secondary answers 2: the primary is not asked and nothing is recorded.
  primary.Clear();
  secondary.Answer("move", 2);
  w.window->mouseState = 0;
  Move(w.hwnd, 40, 30);
  EXPECT_TRUE(primary.Of("p.move").empty());
  EXPECT_FALSE(w.window->mouseState & kMouseMoved);
  Attach(w, nullptr);
}

TEST(MessageDispatch, EachWheelTurnIsRecordedAloneAndKeysPassTheirWholeCodes) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder h;
  Attach(w, &h);
  stEngineWindow_t* r = w.window;
  // Each row: a wheel delta and the steps it is recorded as (whole notches away from the user
  // count down). A delta short of a notch is a turn of 0 steps, and nothing carries over to the
  // next turn: the second 60 is no more a notch than the first.
  const int turns[][2] = {{-120, 1}, {60, 0}, {60, 0}, {240, -2}, {-60, 0}, {119, 0}, {-360, 3}, {-150, 1}};
  for (const auto& t : turns) {
    h.Clear();
    r->wheelPending = 0;
    r->wheelSteps = 99;
    Wheel(w.hwnd, t[0]);
    ASSERT_EQ(h.Of("wheel").size(), 1u) << t[0];
    EXPECT_EQ(h.Of("wheel")[0].a, t[1]) << t[0];
    EXPECT_EQ(r->wheelSteps.load(), t[1]) << t[0];
    EXPECT_EQ(r->wheelPending.load(), 1) << t[0];
  }

  Focus(w.hwnd);
  // Each row: a virtual key and its toolkit code.
  const int keys[][2] = {{VK_LEFT, 7}, {VK_DELETE, 12}, {VK_SHIFT, 0}, {VK_RETURN, 13}};
  for (const auto& k : keys) {
    h.Clear();
    quor_test_key_down(k[0]);
    quor_test_key_up(k[0]);
    WaitIdle();
    ASSERT_FALSE(h.Of("keydown").empty()) << k[0];
    EXPECT_EQ(h.Of("keydown")[0].a, k[1]) << k[0];
    EXPECT_EQ(r->keyDownCode.load(), k[0]);
  }
  h.Clear();
  r->charPending = 0;
  quor_test_type_text("\xC5\x81");  // U+0141
  WaitIdle();
  ASSERT_FALSE(h.Of("key").empty());
  EXPECT_EQ(h.Of("key")[0].a, 0x141);
  EXPECT_EQ(r->charCode.load(), 0x141);
  EXPECT_EQ(r->charPending.load(), 1);
  Attach(w, nullptr);
}

TEST(MessageDispatch, CloseBoxMarksTheWindowAsHandlerAnswersSay) {
  QUOR_WATCHDOG(30);
  {
    CTestWindow w("");
    CRecorder h;
    Attach(w, &h);
    quor_test_click_close_box((uintptr_t)w.hwnd);
    WaitIdle();
    EXPECT_EQ(h.Of("close").size(), 1u);
    EXPECT_EQ(w.window->closeRequested.load(), 1);
    EXPECT_EQ(w.window->closeButtonPressed.load(), 1);
    EXPECT_TRUE(IsWindow(w.hwnd));
    Attach(w, nullptr);
  }
  {
    CTestWindow w("");
    CRecorder h;
    h.Answer("close", 2);
    Attach(w, &h);
    quor_test_click_close_box((uintptr_t)w.hwnd);
    WaitIdle();
    EXPECT_EQ(w.window->closeRequested.load(), 0);
    EXPECT_EQ(w.window->closeButtonPressed.load(), 0);
    Attach(w, nullptr);
  }
  {
    CTestWindow w("noclose");
    quor_test_click_close_box((uintptr_t)w.hwnd);
    WaitIdle();
    EXPECT_EQ(w.window->closeRequested.load(), 0);
    EXPECT_EQ(w.window->closeButtonPressed.load(), 1);
  }
  {
    // Answer 0: the system's default processing destroys the window.
    CTestWindow w("");
    CRecorder h;
    h.Answer("close", 0);
    Attach(w, &h);
    quor_test_click_close_box((uintptr_t)w.hwnd);
    WaitIdle();
    EXPECT_FALSE(IsWindow(w.hwnd));
  }
}

TEST(MessageDispatch, DoubleClicksArePressesExceptOnTheDoubleClickClass) {
  QUOR_WATCHDOG(30);
  // Each row: window options, left presses recorded by one double click.
  const struct {
    const char* options;
    size_t presses;
  } cases[] = {{"", 2u}, {"doubleclick", 1u}};
  for (const auto& c : cases) {
    CTestWindow w(c.options);
    CRecorder h;
    Attach(w, &h);
    Move(w.hwnd, 20, 20);
    POINT p = Screen(w.hwnd, 20, 20);
    quor_test_double_click(0, p.x, p.y);
    WaitIdle();
    EXPECT_EQ(h.Of("down").size(), c.presses) << c.options;
    Attach(w, nullptr);
  }
}

TEST(MessageDispatch, DispatchToWindowRunsTheWindowsProcessing) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder h;
  Attach(w, &h);
  GuiCallable run = [&] { Engine()->DispatchToWindow(w.window, w.record, w.hwnd, WM_CLOSE, 0, 0); };
  Engine()->CallOnGuiThread(&run);
  WaitIdle();
  EXPECT_EQ(h.Of("close").size(), 1u);
  EXPECT_EQ(w.window->closeButtonPressed.load(), 1);
  EXPECT_FALSE(w.window->paintLock->IsHeld());
  Attach(w, nullptr);
}

TEST(MessageDispatch, AnEventWakesTheWaitingCaller) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  e->eventPending = 0;
  std::atomic<int> answer{-1};
  std::thread waiter([&] { answer = e->WaitForEvent(w.id); });
  long start = QuorClockMs();
  while (!(e->suspended && e->waitingThread.load()) && QuorClockMs() - start < 5000) Sleep(1);
  EXPECT_EQ(answer.load(), -1);
  Press(w.hwnd, 0, 15, 15, true);
  Press(w.hwnd, 0, 15, 15, false);
  waiter.join();
  EXPECT_EQ(answer.load(), 0);
}

TEST(MessageDispatch, SizeChangesKeepTheRecordsSizes) {
  QUOR_WATCHDOG(30);
  CTestWindow w("resize");
  CRecorder h;
  Attach(w, &h);
  int before = w.window->resizedCount;
  stSizeRequest_t size{150, 90};
  SendMessageW(w.hwnd, kEngineMessage, kRequestSize, (LPARAM)&size);
  WaitIdle();
  RECT client{0, 0, 0, 0};
  GetClientRect(w.hwnd, &client);
  EXPECT_GT(client.right, 120);  // the request gives the outer size
  EXPECT_EQ(w.window->clientSize.load().cx, client.right);
  EXPECT_EQ(w.window->clientSize.load().cy, client.bottom);
  EXPECT_GT(w.window->resizedCount.load(), before);
  EXPECT_EQ(w.window->resized.load(), 1);
  ASSERT_FALSE(h.Of("size").empty());
  EXPECT_EQ(h.Of("size").back().a, client.right);
  EXPECT_EQ(h.Of("size").back().b, client.bottom);
  Attach(w, nullptr);
}

TEST(Handlers, DestroyingAHandlerUnlinksItAlsoAsSecondaryAndWaitsForItsCall) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CRecorder primary;
  auto* secondary = new CRecorder();
  Attach(w, &primary, secondary);
  delete secondary;
  EXPECT_EQ(w.record->WindowBlock().secondaryHandler, nullptr);
  EXPECT_EQ(w.record->WindowBlock().primaryHandler, &primary);
  Move(w.hwnd, 50, 50);  // would call the freed secondary if it were still linked

  // A handler destroyed while the GUI thread is inside one of its operations outlives the call.
  auto* slow = new CRecorder();
  slow->moveDelayMs = 300;
  Attach(w, slow);
  POINT p = Screen(w.hwnd, 52, 52);
  quor_test_mouse_move(p.x, p.y);
  while (slow->busy.load() == 0) Sleep(1);
  delete slow;  // waits for the running call, however long
  EXPECT_EQ(w.record->WindowBlock().primaryHandler, nullptr);
  WaitIdle();
}

TEST(MessageDispatch, ControlCAcceleratorEndsTheProcessWhenSwitchedOn) {
  QUOR_WATCHDOG(60);
  // The child has no GUI thread of its own (fork copies one thread): it runs the command's
  // processing directly, as the window procedure would.
  CWinEngine* engine = Engine();
  CTestWindow w("");
  auto command = [&](bool on) {
    return QuorTest::RunInChild([&] {
      g_ctrlCTerminate = on;
      stWinMsgContext_t c;
      c.hwnd = w.hwnd;
      c.msg = WM_COMMAND;
      c.wParam = MAKEWPARAM(kCtrlCCommand, 1);
      c.record = w.record;
      c.window = w.window;
      c.engine = engine;
      c.OnCommand();
    });
  };
  QuorTest::stChildResult_t child = command(true);
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 255);
  // Switched off, the same command does nothing.
  QuorTest::stChildResult_t off = command(false);
  EXPECT_TRUE(off.exited);
  EXPECT_EQ(off.status, 0);
}

}  // namespace

namespace {

TEST(MessageDispatch, ControlFromHwndWidensWithTheDestroyingFlag) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  CWinEngine* e = Engine();
  EXPECT_EQ(e->ControlFromHwnd(w.window, nullptr, false), nullptr);
  EXPECT_EQ(e->ControlFromHwnd(w.window, w.hwnd, false), w.record);
  EXPECT_EQ(e->ControlFromHwnd(w.window, w.hwnd, true), w.record);  // a live record counts too
  w.record->destroying = 1;
  EXPECT_EQ(e->ControlFromHwnd(w.window, w.hwnd, false), nullptr);
  EXPECT_EQ(e->ControlFromHwnd(w.window, w.hwnd, true), w.record);
  w.record->destroying = 0;
}

}  // namespace
