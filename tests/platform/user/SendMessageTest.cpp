// Sent messages within and across threads: replies, nested sends, suspension while waiting,
// time-outs, and windows or threads that go away while a send waits.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

constexpr UINT kAsk = WM_APP + 10;      // answers lParam + 1, records its thread
constexpr UINT kNested = WM_APP + 11;   // sends kAsk to the window in wParam, answers its reply + 100
constexpr UINT kSuspend = WM_APP + 12;  // suspends the thread whose handle is in wParam, answers 7
constexpr UINT kSlow = WM_APP + 13;     // sleeps lParam ms, answers 5

std::atomic<DWORD> g_askThread{0};

std::optional<LRESULT> Answer(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kAsk:
      g_askThread = GetCurrentThreadId();
      return lParam + 1;
    case kNested:
      return SendMessageW((HWND)wParam, kAsk, 0, lParam) + 100;
    case kSuspend:
      SuspendThread((HANDLE)wParam);
      return 7;
    case kSlow:
      Sleep((DWORD)lParam);
      return 5;
  }
  return std::nullopt;
}

struct SendMessageTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    Log().SetAnswer(Answer);
    RecordingClass(L"QuorSendTest");
  }
  HWND MakeWindow() {
    return CreateWindowExW(0, L"QuorSendTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  }
  HWND MakeWindowOn(CGuiThread& gui) {
    return (HWND)gui.Run([this] { return (LRESULT)MakeWindow(); });
  }
  HANDLE DuplicateSelf() {
    HANDLE h = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &h, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return h;
  }
  // Resumes thread `times` times on a helper thread, once `suspended` is set (the suspension
  // itself, not a guess at how long it takes to happen). Each resume is counted in *resumed just
  // before it is made, so a wait that ends early shows as a count that is still short. The pause
  // before each resume gives a wait that would end early the chance to do so.
  HANDLE ResumeOnceSuspended(HANDLE thread, HANDLE suspended, int times, std::atomic<int>* resumed,
                             DWORD pauseMs = 30) {
    struct stArgs_t {
      HANDLE thread, suspended;
      int times;
      std::atomic<int>* resumed;
      DWORD pauseMs;
    };
    return CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          std::unique_ptr<stArgs_t> a((stArgs_t*)p);
          WaitForSingleObject(a->suspended, INFINITE);
          for (int i = 0; i < a->times; i++) {
            Sleep(a->pauseMs);
            a->resumed->fetch_add(1);
            ResumeThread(a->thread);
          }
          return 0;
        },
        new stArgs_t{thread, suspended, times, resumed, pauseMs}, 0, nullptr);
  }
};

TEST_F(SendMessageTest, CrossThreadSendRunsOnOwnerAndReturnsItsResult) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = MakeWindowOn(gui);
  EXPECT_EQ(SendMessageW(w, kAsk, 0, 41), 42);
  EXPECT_EQ(g_askThread.load(), gui.Id());
}

TEST_F(SendMessageTest, SameThreadSendIsADirectNestedCall) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND a = MakeWindowOn(gui), b = MakeWindowOn(gui);
  // The procedure of a sends to b from inside its own call: a plain nested call on the GUI thread.
  LRESULT r = gui.Run([&] { return SendMessageW(a, kNested, (WPARAM)b, 1); });
  EXPECT_EQ(r, 102);
  EXPECT_EQ(g_askThread.load(), gui.Id());
}

TEST_F(SendMessageTest, SenderServesMessagesSentToItWhileWaiting) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND mine = MakeWindow();  // owned by this thread, which is not pumping messages
  HWND theirs = MakeWindowOn(gui);
  // The GUI thread's procedure sends back to this thread's window during our send.
  EXPECT_EQ(SendMessageW(theirs, kNested, (WPARAM)mine, 10), 111);
  EXPECT_EQ(g_askThread.load(), GetCurrentThreadId());
  DestroyWindow(mine);
}

TEST_F(SendMessageTest, SuspendedSenderServesNothingUntilResumed) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND mine = MakeWindow();
  HWND theirs = MakeWindowOn(gui);
  HANDLE self = DuplicateSelf();
  HANDLE suspended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> resumed{0};
  std::atomic<int> resumedWhenServed{-1};
  HANDLE resumer = ResumeOnceSuspended(self, suspended, 1, &resumed);
  // The GUI thread suspends us while we wait, then sends to our window: that send must wait for
  // the resume; our own send returns after it.
  CAnswer answer1([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == kSuspend) {
      SuspendThread((HANDLE)wp);
      SetEvent(suspended);
      LRESULT r = SendMessageW(mine, kAsk, 0, 1);
      resumedWhenServed = resumed.load();
      return r;
    }
    return Answer(h, msg, wp, lp);
  });
  EXPECT_EQ(SendMessageW(theirs, kSuspend, (WPARAM)self, 0), 2);
  EXPECT_EQ(resumedWhenServed.load(), 1);
  WaitForSingleObject(resumer, INFINITE);
  for (HANDLE h : {resumer, self, suspended}) CloseHandle(h);
  DestroyWindow(mine);
}

TEST_F(SendMessageTest, SenderSuspendedByReceiverReturnsOnlyAfterResume) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND theirs = MakeWindowOn(gui);
  // Each row: suspensions by the receiver, resumes it makes itself before replying (the event
  // that comes during the hand-over), and resumes from another thread once the receiver has
  // suspended us. The send returns only when the count is back at 0.
  struct stCase_t {
    int suspends;
    int resumesInside;
    int resumesLater;
  };
  const stCase_t cases[] = {{1, 0, 1}, {2, 0, 2}, {1, 1, 0}, {2, 1, 1}};
  for (const auto& c : cases) {
    HANDLE self = DuplicateSelf();
    HANDLE suspended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> resumed{0};
    CAnswer answer([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (msg == kSuspend) {
        for (int i = 0; i < c.suspends; i++) SuspendThread((HANDLE)wp);
        for (int i = 0; i < c.resumesInside; i++) ResumeThread((HANDLE)wp);
        SetEvent(suspended);
        return 7;
      }
      return Answer(h, msg, wp, lp);
    });
    HANDLE resumer =
        c.resumesLater ? ResumeOnceSuspended(self, suspended, c.resumesLater, &resumed) : nullptr;
    EXPECT_EQ(SendMessageW(theirs, kSuspend, (WPARAM)self, 0), 7);
    EXPECT_EQ(resumed.load(), c.resumesLater) << c.suspends << "/" << c.resumesInside;
    if (resumer) {
      WaitForSingleObject(resumer, INFINITE);
      CloseHandle(resumer);
    }
    EXPECT_EQ(ResumeThread(self), 0u);  // fully resumed: the count is back at 0
    CloseHandle(self);
    CloseHandle(suspended);
  }
}

// A sender suspended by the receiver past its timeout stays parked until it is resumed, and parked
// it uses no processor time: its deadline has passed, so only the resumption can wake it.
TEST_F(SendMessageTest, SenderSuspendedPastItsTimeoutDoesNotSpin) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND theirs = MakeWindowOn(gui);
  HANDLE self = DuplicateSelf();
  HANDLE suspended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> resumed{0};
  CAnswer answer([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == kSuspend) {
      SuspendThread((HANDLE)wp);
      SetEvent(suspended);
      return 7;
    }
    return Answer(h, msg, wp, lp);
  });
  // The resume comes well after the send's deadline: the sender stays parked past it.
  HANDLE resumer = ResumeOnceSuspended(self, suspended, 1, &resumed, 1300);
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  DWORD_PTR result = 99;
  LRESULT sent = SendMessageTimeoutW(theirs, kSuspend, (WPARAM)self, 0, SMTO_NORMAL, 1000, &result);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  double cpuMs =
      (double)(after.tv_sec - before.tv_sec) * 1e3 + (double)(after.tv_nsec - before.tv_nsec) / 1e6;
  EXPECT_EQ(sent, 1);  // the reply came before the timeout; the sender only woke later
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(resumed.load(), 1);
  EXPECT_LT(cpuMs, 100.0) << "processor time used while parked";
  WaitForSingleObject(resumer, INFINITE);
  for (HANDLE h : {resumer, self, suspended}) CloseHandle(h);
}

TEST_F(SendMessageTest, TimeoutGivesUpOnABusyReceiver) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND theirs = MakeWindowOn(gui);
  // The GUI thread serves nothing until the timed send has given up: only giving up can end it.
  HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, nullptr),
         release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gui.Post([busy, release] {
    SetEvent(busy);
    WaitForSingleObject(release, INFINITE);
  });
  WaitForSingleObject(busy, INFINITE);
  CloseHandle(busy);
  DWORD_PTR result = 99;
  EXPECT_EQ(SendMessageTimeoutW(theirs, kAsk, 0, 1, SMTO_NORMAL, 50, &result), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_EQ(result, 99u);
  SetEvent(release);
  CloseHandle(release);
  EXPECT_EQ(SendMessageTimeoutW(theirs, kAsk, 0, 1, SMTO_NORMAL, 5000, &result), 1);
  EXPECT_EQ(result, 2u);
}

TEST_F(SendMessageTest, SendToAWindowThatGoesAwayAnswersZero) {
  QUOR_WATCHDOG(30);
  std::unique_ptr<CGuiThread> gui = std::make_unique<CGuiThread>();
  HWND theirs = MakeWindowOn(*gui);
  // Destroyed before the queued send is handled.
  HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gui->Post([theirs, busy] {
    SetEvent(busy);
    Sleep(100);
    DestroyWindow(theirs);
  });
  WaitForSingleObject(busy, 5000);
  CloseHandle(busy);
  EXPECT_EQ(SendMessageW(theirs, kAsk, 0, 1), 0);
  EXPECT_FALSE(IsWindow(theirs));
  gui.reset();
  EXPECT_EQ(SendMessageW(theirs, kAsk, 0, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

struct stQuietOwner_t {
  HWND window = nullptr;
  HANDLE made = nullptr;
};

DWORD WINAPI OwnAWindowThenEnd(LPVOID p) {
  auto* o = static_cast<stQuietOwner_t*>(p);
  o->window =
      CreateWindowExW(0, L"QuorSendTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetEvent(o->made);
  Sleep(100);  // never retrieves a message: the thread ends with the send still queued
  return 0;
}

TEST_F(SendMessageTest, SendToAThreadThatEndsAnswersZero) {
  QUOR_WATCHDOG(30);
  stQuietOwner_t owner;
  owner.made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, OwnAWindowThenEnd, &owner, 0, nullptr);
  WaitForSingleObject(owner.made, 5000);
  EXPECT_EQ(SendMessageW(owner.window, kAsk, 0, 1), 0);
  WaitForSingleObject(t, 5000);
  // Its windows went with it.
  EXPECT_FALSE(IsWindow(owner.window));
  CloseHandle(t);
  CloseHandle(owner.made);
}

TEST_F(SendMessageTest, InSendMessageTellsCrossThreadFromDirect) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND theirs = MakeWindowOn(gui);
  std::atomic<int> seen{-1};
  CAnswer answer3([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == kAsk) {
      seen = InSendMessage();
      return 0;
    }
    return std::nullopt;
  });
  SendMessageW(theirs, kAsk, 0, 0);
  EXPECT_EQ(seen.load(), 1);
  gui.Run([&] { return SendMessageW(theirs, kAsk, 0, 0); });
  EXPECT_EQ(seen.load(), 0);
}

TEST_F(SendMessageTest, StressHundredThousandCrossThreadSends) {
  QUOR_WATCHDOG(120);
  CGuiThread gui;
  HWND theirs = MakeWindowOn(gui);
  CAnswer answer4([](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    return msg == kAsk ? std::optional<LRESULT>(lp + 1) : std::nullopt;
  });
  long long wrong = 0;
  for (int i = 0; i < 100000; i++)
    if (SendMessageW(theirs, kAsk, 0, i) != i + 1) wrong++;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
