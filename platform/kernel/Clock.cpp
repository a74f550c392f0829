// Clocks on CLOCK_MONOTONIC.
#include "platform/kernel/Clock.h"

#include <time.h>

namespace {

ULONGLONG MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (ULONGLONG)ts.tv_sec * 1000000000ull + (ULONGLONG)ts.tv_nsec;
}

}  // namespace

ULONGLONG GetTickCount64() { return MonotonicNs() / 1000000ull; }
DWORD GetTickCount() { return (DWORD)GetTickCount64(); }
DWORD timeGetTime() { return (DWORD)GetTickCount64(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = (LONGLONG)MonotonicNs();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000ll;
  return TRUE;
}

long QuorClockMs() {
  static const ULONGLONG start = MonotonicNs();
  return (long)((MonotonicNs() - start) / 1000000ull);
}
