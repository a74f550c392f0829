// The vertical-sync thread: one background thread per process that waits for each frame of the
// compositor and reports it to a handler, so an animation can pace itself to the display.
// Invariants:
// - Start and stop take the unit's lock, and the thread decides to end under the same lock: a
//   start during a pending stop either keeps the running thread or starts a new one, never neither.
// - The handler gets the window copied under the lock, and Stop (off the vsync thread) waits until
//   a report in flight is over, so a window freed after Stop is never reported to.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Win32.h"

namespace Quor {

class CVsyncHandler {
 public:
  virtual ~CVsyncHandler() = default;
  virtual void Reserved0() {}
  // Called on the vsync thread for each frame, with the window that asked for frames.
  virtual void OnVsync(int frameCount, void* window) = 0;
};

class CVsync {
 public:
  // Records the window and starts the thread; true when it runs (also when it already ran: the
  // window is only replaced). False for good once a thread could not be made.
  static bool Start(void* window);
  // Asks the thread to end and forgets the window. Always true.
  static bool Stop();
  // Waits for the next frame on the calling thread.
  static bool WaitFrame();
  // The handler the thread reports to (null: frames are counted only). Not owned.
  static void SetHandler(CVsyncHandler* handler);
  // The frame wait; replaceable so a compositor that returns at once can be shown.
  using FrameWait = HRESULT (*)();
  static void SetFrameWait(FrameWait wait);

  static bool Running();
  // The window the thread reports to (null when none runs or a stop is pending).
  static void* Owner();
  // True for good once a thread could not be made.
  static bool StartFailed();
  static int FrameCount();
  // Wakes more than 18 ms after the previous one.
  static int MissedCount();
  // Reads and clears the flag set before each report.
  static bool TakeFrameArrived();
  // Reads the flag and leaves it set.
  static bool PeekFrameArrived();
};

// Starts the drawing layer the first time it is called in the process; true when it is started.
// A start that failed is not tried again.
bool StartGdiplusOnce();

}  // namespace Quor
