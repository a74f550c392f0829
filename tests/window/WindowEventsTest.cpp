// CWindow's events and waiting from the caller's thread: GetEvent's rules, WaitforEvent's
// statuses, close state, widget messages and wake-ups, handlers, and the vertical-sync calls.
// Waits are ended by injected input or wake-ups sent from a helper thread once the caller is
// parked in the engine; every test runs under a watchdog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Vsync.h"
#include "options/KwFactories.h"
#include "platform/user/MessageBox.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CWindow* NewBound(const char* options = "") { return NewBoundWindow(80, 80, 160, 100, "events", options); }

// Clears what earlier steps left pending, so that the next wait really waits.
void ClearPending() {
  WaitIdle();
  Engine()->eventPending = 0;
}

// Runs fn on a helper thread as soon as the caller is parked in the engine's wait.
class CWhenParked {
 public:
  template <class Fn>
  explicit CWhenParked(Fn fn)
      : m_thread([fn] {
          while (!Engine()->waitingThread.load()) std::this_thread::yield();
          fn();
        }) {}
  ~CWhenParked() { m_thread.join(); }

 private:
  std::thread m_thread;
};

POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void ClickAt(HWND hwnd, int x, int y) {
  POINT p = ScreenPoint(hwnd, x, y);
  quor_test_click(0, p.x, p.y);
}

// Every event and mouse operation of an unbound window answers its neutral value; one that was open
// answers as closing, so that a loop waiting for its close ends.
void ExpectEventsNeutral(CWindow& w, bool wasOpen) {
  int status = -1;
  EXPECT_FALSE(w.GetEvent(&status));
  EXPECT_EQ(status, 4);
  EXPECT_EQ(w.WaitforEvent(), 4);
  EXPECT_EQ(w.WaitforClose(7), -1);
  EXPECT_EQ(w.WindowClosing(), wasOpen);
  EXPECT_FALSE(w.CloseButtonPressed(false));
  EXPECT_FALSE(w.ResetClosing());
  CWindow::stResizeEvents_t resize = w.GetResizeEvents();
  EXPECT_EQ(resize.resizedCount, 0);
  EXPECT_FALSE(resize.resized);
  EXPECT_FALSE(w.SendWidgetMessage((HWND) nullptr, nullptr, 1));
  EXPECT_FALSE(w.SendWidgetMessage(&w, nullptr, 1));
  EXPECT_FALSE(w.SendWidgetEvent(nullptr));
  CWindowHandler handler;
  EXPECT_FALSE(w.SetMessageHandler(&handler, nullptr));
  EXPECT_FALSE(w.AddMessageHandler(&handler, nullptr));
  EXPECT_FALSE(w.VsyncWait(0));
  EXPECT_FALSE(w.MouseButtonDown());
  EXPECT_FALSE(w.MouseRButtonDown());
  EXPECT_FALSE(w.MouseClicked(false));
  EXPECT_FALSE(w.MouseMoved(false));
  EXPECT_FALSE(w.MouseRClicked(false));
  EXPECT_FALSE(w.MouseDragEnded(0));
  EXPECT_FALSE(w.MouseDragPending(0));
  EXPECT_FALSE(w.MouseDragEvent(true, 0));
  EXPECT_FALSE(w.ResetMouseDrag());
  int steps = 99;
  EXPECT_FALSE(w.MouseWheelMoved(steps, false));
  EXPECT_EQ(steps, 99);
  EXPECT_FALSE(w.MouseWheelMoved(false).present);
  for (POINT p :
       {w.MouseDragPos(), w.MouseDragPrev(), w.GetMousePos(), w.GetMouseClickPos(), w.GetDragStartPos()}) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
  EXPECT_FALSE(w.CaptureMouse(true));
  EXPECT_FALSE(w.ReleaseCapture());
  EXPECT_FALSE(w.CaptureReleased(false));
  EXPECT_FALSE(w.ReportMouseEvents(true));
}

// Records what the engine calls on a handler.
class CEventRecorder : public CWindowHandler {
 public:
  int OnWidgetMessage(void* sender, int message) override {
    lastSender = sender;
    lastMessage = message;
    messages++;
    return 1;
  }
  int OnBroadcast(int value) override {
    lastBroadcast = value;
    broadcasts++;
    return 1;
  }
  std::atomic<void*> lastSender{nullptr};
  std::atomic<int> lastMessage{0}, messages{0}, lastBroadcast{0}, broadcasts{0};
};

// The widget message test's handler: it outlives the window, as handlers must.
CEventRecorder g_widgetRecorder;

// Each test starts with nothing recorded, whatever ran before it in the process.
class CWindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    g_widgetRecorder.lastSender = nullptr;
    g_widgetRecorder.lastMessage = g_widgetRecorder.messages = 0;
    g_widgetRecorder.lastBroadcast = g_widgetRecorder.broadcasts = 0;
  }
};

}  // namespace

TEST_F(CWindowEvents, UnboundWindowAnswersNeutrally) {
  QUOR_WATCHDOG(60);
  CWindow w;
  ExpectEventsNeutral(w, false);
}

TEST_F(CWindowEvents, FirstGetEventReturnsAtOnceThenWaitsForAnEvent) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  ASSERT_TRUE(w->isValid());
  Engine()->eventPending = 1;  // the first call must not consume this
  EXPECT_TRUE(w->GetEvent());
  EXPECT_EQ(Engine()->eventPending.load(), 1);
  ClearPending();
  HWND hwnd = w->GetWindowHandle();
  int status = -1;
  {
    CWhenParked click([hwnd] { ClickAt(hwnd, 30, 20); });
    EXPECT_TRUE(w->GetEvent(&status));
  }
  EXPECT_EQ(status, 0);
  WaitIdle();
  EXPECT_TRUE(w->MouseClicked(false));
  w->CloseWindow();
}

TEST_F(CWindowEvents, CloseBoxDuringAWaitEndsTheLoopAfterOneMoreTrue) {
  QUOR_WATCHDOG(120);
  CWindow* w = NewBound();
  EXPECT_TRUE(w->GetEvent());
  ClearPending();
  HWND hwnd = w->GetWindowHandle();
  int status = -1;
  {
    CWhenParked close([hwnd] { quor_test_click_close_box((uintptr_t)hwnd); });
    EXPECT_TRUE(w->GetEvent(&status));
  }
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(w->WindowClosing());
  // The first 2001 calls on a closing window return at once; every later one sleeps first.
  for (int i = 0; i < 2001; i++) ASSERT_FALSE(w->GetEvent()) << i;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(w->GetEvent());
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));

  // Once the closing flag is reset, GetEvent waits for events again.
  EXPECT_TRUE(w->ResetClosing());
  EXPECT_FALSE(w->WindowClosing());
  ClearPending();
  {
    CWhenParked click([hwnd] { ClickAt(hwnd, 10, 10); });
    EXPECT_TRUE(w->GetEvent(&status));
  }
  EXPECT_EQ(status, 0);
  w->CloseWindow();
}

TEST_F(CWindowEvents, WindowThatHidesOnCloseNeverBecomesClosing) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  ASSERT_TRUE(w->SetHideOnClose(true));
  HWND hwnd = w->GetWindowHandle();
  for (int press = 0; press < 2; press++) {
    ASSERT_TRUE(IsWindowVisible(hwnd)) << press;
    // A click elsewhere first, so that the second press is not taken for a double click.
    ClickAt(hwnd, 5, 5);
    ASSERT_EQ(quor_test_click_close_box((uintptr_t)hwnd), 1) << press;
    WaitIdle();
    EXPECT_FALSE(w->WindowClosing()) << press;
    EXPECT_TRUE(w->CloseButtonPressed(true)) << press;
    EXPECT_TRUE(w->CloseButtonPressed(true)) << press;
    EXPECT_TRUE(w->CloseButtonPressed(false)) << press;
    EXPECT_FALSE(w->CloseButtonPressed(false)) << press;
  }
  w->CloseWindow();
}

TEST_F(CWindowEvents, HaltedEngineCountsQuickReturnsAndWarnsOnce) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  EXPECT_TRUE(w->GetEvent());
  Engine()->halted = 1;
  int boxes = GetLastMessageBoxForTest().count;
  for (int i = 1; i < 1000; i++) ASSERT_EQ(w->WaitforEvent(), 1) << i;
  EXPECT_EQ(GetLastMessageBoxForTest().count, boxes);
  EXPECT_EQ(w->WaitforEvent(), 2);
  stMessageBoxRecord_t box = GetLastMessageBoxForTest();
  EXPECT_EQ(box.count, boxes + 1);
  EXPECT_EQ(box.caption, "CQuorWin -- WaitforEvent Error");
  EXPECT_NE(box.text.find("running too fast"), std::string::npos);
  EXPECT_EQ(w->WaitforEvent(), 1);
  EXPECT_EQ(GetLastMessageBoxForTest().count, boxes + 1);
  // A halted engine ends the script's loop instead of spinning it.
  int status = -1;
  EXPECT_FALSE(w->GetEvent(&status));
  EXPECT_EQ(status, 1);
  Engine()->halted = 0;
  w->CloseWindow();
}

TEST_F(CWindowEvents, WindowTheEngineCannotWaitOnShowsItsBoxEveryTimeAndEndsTheLoop) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  EXPECT_TRUE(w->GetEvent());
  // The GUI thread cannot park itself: the engine answers "no window to wait on" (4) there.
  int boxes = GetLastMessageBoxForTest().count;
  int statuses[3] = {};
  bool results[3] = {};
  testing::internal::CaptureStderr();
  CQuorkit::RunOnGuiThread([&] {
    statuses[0] = w->WaitforEvent();
    statuses[1] = w->WaitforEvent();
    results[2] = w->GetEvent(&statuses[2]);
  });
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(statuses[0], 4);
  EXPECT_EQ(statuses[1], 4);
  EXPECT_EQ(statuses[2], 4);
  EXPECT_FALSE(results[2]);
  // One box per call, each answering itself on the headless display with its own line.
  stMessageBoxRecord_t box = GetLastMessageBoxForTest();
  EXPECT_EQ(box.count, boxes + 3);
  EXPECT_EQ(box.caption, "CQuorWin -- WaitforEvent Error");
  EXPECT_NE(box.text.find("not a window"), std::string::npos);
  int lines = 0;
  for (size_t at = said.find("[CQuorWin -- WaitforEvent Error]"); at != std::string::npos;
       at = said.find("[CQuorWin -- WaitforEvent Error]", at + 1))
    lines++;
  EXPECT_EQ(lines, 3) << said;
  w->CloseWindow();
}

TEST_F(CWindowEvents, WindowDestroyedUnderAWaitingCallerEndsItsLoopAndAnswersNeutrally) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  EXPECT_TRUE(w->GetEvent());
  ClearPending();
  HWND hwnd = w->GetWindowHandle();
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  {
    CWhenParked destroy([hwnd, main] {
      DestroyOnGuiThread(hwnd);
      main->SendWidgetEvent(nullptr);
    });
    EXPECT_FALSE(w->GetEvent());
  }
  EXPECT_FALSE(w->isValid());
  ExpectEventsNeutral(*w, true);
}

TEST_F(CWindowEvents, WidgetEventFromAnotherThreadWakesTheWaiter) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CWindow* other = NewBound();
  EXPECT_TRUE(w->GetEvent());
  ClearPending();
  {
    CWhenParked wake([other, w] { EXPECT_TRUE(other->SendWidgetEvent(w)); });
    int status = -1;
    EXPECT_TRUE(w->GetEvent(&status));
    EXPECT_EQ(status, 0);
  }
  other->CloseWindow();
  w->CloseWindow();
}

TEST_F(CWindowEvents, WidgetMessagesReachTheTargetsHandler) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  CWindow* target = NewBound();
  CEventRecorder& recorder = g_widgetRecorder;
  ASSERT_TRUE(target->SetMessageHandler(&recorder, nullptr));
  EXPECT_EQ(recorder.ownerObject, target);
  ClearPending();
  EXPECT_TRUE(w->SendWidgetMessage(target, nullptr, 42));
  EXPECT_EQ(recorder.messages.load(), 1);
  EXPECT_EQ(recorder.lastMessage.load(), 42);
  EXPECT_EQ(recorder.lastSender.load(), w);
  // A message from another window raises an event there.
  EXPECT_EQ(Engine()->eventPending.load(), 1);
  EXPECT_TRUE(w->SendWidgetMessage(target->GetWindowHandle(), target, 43));
  EXPECT_EQ(recorder.lastSender.load(), target);
  EXPECT_EQ(recorder.lastMessage.load(), 43);
  // A null target sends nothing but the sender is valid.
  EXPECT_TRUE(w->SendWidgetMessage((HWND) nullptr, nullptr, 44));
  EXPECT_FALSE(w->SendWidgetMessage((CWindow*)nullptr, nullptr, 44));
  EXPECT_EQ(recorder.messages.load(), 2);
  target->CloseWindow();
  w->CloseWindow();
}

TEST_F(CWindowEvents, ResizeEventsFollowTheEnginesCounters) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound("resizable");
  CWindow::stResizeEvents_t before = w->GetResizeEvents();
  // A size change from outside the toolkit's own requests, as a person's resize is.
  HWND hwnd = w->GetWindowHandle();
  CQuorkit::RunOnGuiThread(
      [hwnd] { SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER); });
  WaitIdle();
  CWindow::stResizeEvents_t after = w->GetResizeEvents();
  EXPECT_GT(after.resizedCount, before.resizedCount);
  EXPECT_TRUE(after.resized);
  w->CloseWindow();
}

TEST_F(CWindowEvents, WaitforCloseShowsTheWindowAndReturnsItsValueOnTheCloseBox) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound("hidden");
  HWND hwnd = w->GetWindowHandle();
  ASSERT_FALSE(IsWindowVisible(hwnd));
  ASSERT_TRUE(w->SetHideOnClose(true));  // the close box then only reports the press
  ClearPending();
  {
    CWhenParked close([hwnd] { quor_test_click_close_box((uintptr_t)hwnd); });
    EXPECT_EQ(w->WaitforClose(17), 17);
  }
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(w->CloseButtonPressed(true));  // taken by the wait
  // A window already closing returns at once.
  EXPECT_TRUE(w->SetWindowClosing(true));
  EXPECT_EQ(w->WaitforClose(3), 3);
  w->CloseWindow();
}

TEST_F(CWindowEvents, StickyWindowClosedFlag) {
  ClearWindowClosedFlag();
  EXPECT_FALSE(SetWindowClosedFlag(false));
  EXPECT_TRUE(SetWindowClosedFlag(true));
  EXPECT_TRUE(SetWindowClosedFlag(false));  // false leaves it set
  ClearWindowClosedFlag();
  EXPECT_FALSE(SetWindowClosedFlag(false));
}

// [SECTION] Vertical sync

namespace {

// A frame wait the test opens one frame at a time.
struct stFrameGate_t {
  std::mutex lock;
  std::condition_variable cv;
  int tickets = 0;
};
stFrameGate_t g_gate;

HRESULT GatedFrame() {
  std::unique_lock<std::mutex> hold(g_gate.lock);
  // Bounded, so that a thread left running after the test ends still comes round to its stop.
  g_gate.cv.wait_for(hold, std::chrono::milliseconds(200), [] { return g_gate.tickets > 0; });
  if (g_gate.tickets > 0) {
    g_gate.tickets--;
    return S_OK;
  }
  return E_FAIL;
}

void OpenOneFrame() {
  std::lock_guard<std::mutex> hold(g_gate.lock);
  g_gate.tickets++;
  g_gate.cv.notify_all();
}

}  // namespace

TEST_F(CWindowEvents, VsyncThreadWakesTheOwnersWaitingCallerEachFrame) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  EXPECT_TRUE(w->GetEvent());
  ASSERT_TRUE(w->VsyncStartThread());
  EXPECT_EQ(CVsync::Owner(), w);
  EXPECT_TRUE(w->VsyncStartThread());  // already running for this window
  // Each GetEvent below returns only because a frame woke it; nothing else happens meanwhile.
  int frames = CVsync::FrameCount();
  for (int i = 0; i < 10; i++) {
    int status = -1;
    ASSERT_TRUE(w->GetEvent(&status)) << i;
    EXPECT_EQ(status, 0);
  }
  EXPECT_GT(CVsync::FrameCount(), frames);
  CVsync::Stop();
  w->CloseWindow();
}

TEST_F(CWindowEvents, VsyncReadyPeeksOrTakesTheFrameFlagAndSwitchesOwners) {
  QUOR_WATCHDOG(60);
  CWindow* first = NewBound();
  CWindow* second = NewBound();
  CVsync::SetFrameWait(&GatedFrame);
  ASSERT_TRUE(first->VsyncStartThread());
  EXPECT_EQ(CVsync::Owner(), first);
  // Another window asking takes the thread over at once; the thread keeps running.
  second->VsyncReady(false);
  EXPECT_EQ(CVsync::Owner(), second);
  EXPECT_TRUE(CVsync::Running());
  ASSERT_TRUE(first->VsyncStartThread());
  EXPECT_EQ(CVsync::Owner(), first);
  EXPECT_TRUE(CVsync::Running());

  CVsync::TakeFrameArrived();
  int frames = CVsync::FrameCount();
  OpenOneFrame();
  while (CVsync::FrameCount() == frames) std::this_thread::yield();
  EXPECT_TRUE(first->VsyncReady(true));
  EXPECT_TRUE(first->VsyncReady(true));
  EXPECT_TRUE(first->VsyncReady(false));
  EXPECT_FALSE(first->VsyncReady(false));
  CVsync::Stop();
  CVsync::SetFrameWait(nullptr);
  second->CloseWindow();
  first->CloseWindow();
}

TEST_F(CWindowEvents, VsyncWaitStopsTheThreadAndReportsClosing) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  ASSERT_TRUE(w->VsyncStartThread());
  EXPECT_TRUE(w->VsyncWait(0));
  EXPECT_FALSE(CVsync::Running());
  EXPECT_TRUE(w->SetWindowClosing(true));
  EXPECT_FALSE(w->VsyncWait(0));
  w->CloseWindow();
}

TEST_F(CWindowEvents, DestroyedOwnerStopsTheVsyncThread) {
  QUOR_WATCHDOG(60);
  auto* w = new CWindow();
  kwType::ckw text = kw::Options("");
  EngineHost()->CreateWindow(w, 80, 80, 100, 60, "owner", &text);
  WaitIdle();
  ASSERT_TRUE(w->VsyncStartThread());
  delete w;
  EXPECT_FALSE(CVsync::Running());
  EXPECT_EQ(CVsync::Owner(), nullptr);
}
