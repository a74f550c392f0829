// Clocks: tick counts, the performance counter and the toolkit's millisecond clock, all on the
// monotonic clock so that they never jump with the wall-clock time and keep running while the
// process is idle.
#pragma once

#include "platform/base/Types.h"

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

// Milliseconds of the monotonic clock; GetTickCount wraps after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Elapsed milliseconds since the layer first read its clock: the toolkit's "processor clock" for
// intervals and time limits. Real time, not CPU time: an idle process's clock still advances.
long QuorClockMs();
