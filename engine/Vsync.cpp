// The vertical-sync thread and the one-frame wait.
// Invariants:
// - The thread sleeps in the frame wait; when the wait fails or comes back within 2 ms of the
//   previous wake (a compositor that returns at once), it sleeps until the next expected frame
//   instead of spinning.
// Thread loop, per turn:
//   lock: stop asked? -> clean up under the lock and end | copy window, reporting = 1
//   wait for a frame; 2 ms or more since the last wake? -> frameArrived, OnVsync, frameCount + 1
//   reporting = 0
#include "engine/Vsync.h"

#include "core/SpinLock.h"
#include "platform/GdiPlus.h"

namespace Quor {

namespace {

constexpr int kMinWakeMs = 2;
constexpr int kLateWakeMs = 18;

struct stVsyncState_t {
  CSpinLock lock;
  HANDLE thread = nullptr;  // guarded by lock
  DWORD threadId = 0;
  bool startFailed = false;
  bool stopRequested = false;
  void* window = nullptr;
  std::atomic<CVsyncHandler*> handler{nullptr};
  std::atomic<CVsync::FrameWait> frameWait{&DwmFlush};
  std::atomic<int> reporting{0};
  std::atomic<long> lastWake{0};
  std::atomic<int> frameCount{0};
  std::atomic<int> missedCount{0};
  std::atomic<uint8_t> frameArrived{0};
};

stVsyncState_t g_vsync;

// The display's frame period in milliseconds, from its refresh rate, read once per process.
long FramePeriodMs() {
  static const long period = [] {
    HDC screen = GetDC(nullptr);
    int rate = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return 1000L / (rate > 0 ? rate : kFrameRate);
  }();
  return period;
}

// Waits for one frame; sleeps out the rest of a frame when the wait fails or returns at once.
// Answers the wake time.
long WaitOneFrame(long lastWake) {
  HRESULT waited = g_vsync.frameWait.load()();
  long now = QuorClockMs();
  if (waited != S_OK || now - lastWake < kMinWakeMs) {
    const long period = FramePeriodMs();
    long rest = period - (now - lastWake);
    Sleep((DWORD)(rest > 0 && rest <= period ? rest : period));
    now = QuorClockMs();
  }
  return now;
}

DWORD WINAPI ThreadProc(LPVOID) {
  for (;;) {
    g_vsync.lock.Lock();
    if (g_vsync.stopRequested) {
      g_vsync.window = nullptr;
      CloseHandle(g_vsync.thread);
      g_vsync.thread = nullptr;
      g_vsync.threadId = 0;
      g_vsync.stopRequested = false;
      g_vsync.lock.Unlock();
      return 0;
    }
    void* window = g_vsync.window;
    g_vsync.reporting = 1;
    g_vsync.lock.Unlock();

    long last = g_vsync.lastWake.load();
    long now = WaitOneFrame(last);
    if (now - last >= kMinWakeMs) {
      if (last != 0 && now - last > kLateWakeMs) g_vsync.missedCount++;
      g_vsync.frameArrived = 1;
      if (CVsyncHandler* handler = g_vsync.handler.load())
        handler->OnVsync(g_vsync.frameCount.load(), window);
      g_vsync.frameCount++;
    }
    g_vsync.lastWake = now;
    g_vsync.reporting = 0;
  }
}

}  // namespace

bool CVsync::Start(void* window) {
  g_vsync.lock.Lock();
  g_vsync.window = window;
  if (g_vsync.startFailed) {
    g_vsync.lock.Unlock();
    return false;
  }
  if (g_vsync.thread) {
    // A stop not yet seen by the thread is taken back: the thread goes on for the new window.
    g_vsync.stopRequested = false;
    g_vsync.lock.Unlock();
    return true;
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ThreadProc, nullptr, 0, &id);
  g_vsync.thread = thread;
  g_vsync.threadId = thread ? id : 0;
  g_vsync.startFailed = thread == nullptr;
  g_vsync.lock.Unlock();
  return thread != nullptr;
}

bool CVsync::Stop() {
  g_vsync.lock.Lock();
  bool running = g_vsync.thread != nullptr;
  DWORD id = g_vsync.threadId;
  if (running) {
    g_vsync.stopRequested = true;
    g_vsync.window = nullptr;
  }
  g_vsync.lock.Unlock();
  // A report in flight may still hold the old window; it is over before the caller frees it.
  // The vsync thread itself (a handler stopping its own thread) cannot wait for itself.
  if (running && GetCurrentThreadId() != id)
    while (g_vsync.reporting.load()) Sleep(0);
  return true;
}

bool CVsync::WaitFrame() {
  const long period = FramePeriodMs();
  if (g_vsync.frameWait.load()() != S_OK) Sleep((DWORD)period);
  return true;
}

void CVsync::SetHandler(CVsyncHandler* handler) { g_vsync.handler = handler; }
void CVsync::SetFrameWait(FrameWait wait) { g_vsync.frameWait = wait ? wait : &DwmFlush; }

bool CVsync::Running() {
  g_vsync.lock.Lock();
  bool running = g_vsync.thread != nullptr && !g_vsync.stopRequested;
  g_vsync.lock.Unlock();
  return running;
}

void* CVsync::Owner() {
  g_vsync.lock.Lock();
  void* owner = g_vsync.window;
  g_vsync.lock.Unlock();
  return owner;
}

bool CVsync::StartFailed() {
  g_vsync.lock.Lock();
  bool failed = g_vsync.startFailed;
  g_vsync.lock.Unlock();
  return failed;
}

int CVsync::FrameCount() { return g_vsync.frameCount.load(); }
int CVsync::MissedCount() { return g_vsync.missedCount.load(); }
bool CVsync::TakeFrameArrived() { return g_vsync.frameArrived.exchange(0) != 0; }
bool CVsync::PeekFrameArrived() { return g_vsync.frameArrived.load() != 0; }

bool StartGdiplusOnce() {
  // The start is never ended: the layer stays up for the process's life.
  static const bool started = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

}  // namespace Quor
